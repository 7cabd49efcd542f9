// The engine's printf must agree with the C library on every numeric format the plugin writes, and
// take TCHAR* for %s.
#include "Containers/UnrealString.h"

#include "EngineTestHelpers.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace
{
// Formats the same arguments with the C library's snprintf into a 1024-character buffer, which
// holds the widest case below, 400 characters.
template <typename... Types>
std::string CFormat(const char* Fmt, Types... Args)
{
    char Buffer[1024];
    std::snprintf(Buffer, sizeof(Buffer), Fmt, Args...);
    return Buffer;
}
}

// Each case formats the same arguments with the wide and the narrow format and compares the text.
#define EXPECT_PRINTF_LIKE_C(Fmt, ...) \
    EXPECT_EQ(Utf8(FString::Printf(TEXT(Fmt), __VA_ARGS__)), CFormat(Fmt, __VA_ARGS__)) << "format " << Fmt

// The cases cover widths and flags, the 64-bit extremes, %.17g values that need every significant
// digit, the smallest subnormal double, negative zero, infinities, and widths taken from
// arguments; each must give the C library's text.
TEST(PrintfTest, NumbersMatchTheCLibrary)
{
    EXPECT_PRINTF_LIKE_C("%d", 42);
    EXPECT_PRINTF_LIKE_C("[%5d]", -7);
    EXPECT_PRINTF_LIKE_C("[%-5d]", 7);
    EXPECT_PRINTF_LIKE_C("[%05d]", -42);
    EXPECT_PRINTF_LIKE_C("%+d %i", 3, -3);
    EXPECT_PRINTF_LIKE_C("%u", 4294967295u);
    EXPECT_PRINTF_LIKE_C("%x %X %#x %o", 255u, 255u, 255u, 8u);
    EXPECT_PRINTF_LIKE_C("%lld", static_cast<long long>(INT64_MIN));
    EXPECT_PRINTF_LIKE_C("%llu", static_cast<unsigned long long>(UINT64_MAX));
    EXPECT_PRINTF_LIKE_C("%.17g", 0.1);
    EXPECT_PRINTF_LIKE_C("%.17g", -1523.0);
    EXPECT_PRINTF_LIKE_C("%.17g", 1e300);
    EXPECT_PRINTF_LIKE_C("%.17g", 5e-324);
    EXPECT_PRINTF_LIKE_C("%g %e %E", 0.0001234, 123456.789, 1.5);
    EXPECT_PRINTF_LIKE_C("[%5.2f]", 3.14159);
    EXPECT_PRINTF_LIKE_C("[%5.2f]", 1234.5);
    EXPECT_PRINTF_LIKE_C("%.3f", 16777216.0625);
    EXPECT_PRINTF_LIKE_C("%.1f%%", 99.95);
    EXPECT_PRINTF_LIKE_C("%f", -0.0);
    // 2.5 and 3.5 are exact in binary, so ties must be settled the way the C library settles them.
    EXPECT_PRINTF_LIKE_C("%.0f %.0f", 2.5, 3.5);
    EXPECT_PRINTF_LIKE_C("[%*d] [%-*d]", 6, 12, 6, 12);
    EXPECT_PRINTF_LIKE_C("[%10.4f]", static_cast<double>(1.0f / 3.0f));
    EXPECT_PRINTF_LIKE_C("%f %f", 1.0 / 0.0, -1.0 / 0.0);
    EXPECT_PRINTF_LIKE_C("[%400.2f]", 1.0); // wider than any fixed buffer
}

TEST(PrintfTest, StringsAreWideAndPaddedLikeTheCLibrary)
{
    const TCHAR* Wide = TEXT("abc");
    // %s takes a TCHAR pointer here and is padded and cut like the narrow C version.
    EXPECT_EQ(Utf8(FString::Printf(TEXT("[%-16s]"), Wide)), CFormat("[%-16s]", "abc"));
    EXPECT_EQ(Utf8(FString::Printf(TEXT("[%16s]"), Wide)), CFormat("[%16s]", "abc"));
    EXPECT_EQ(Utf8(FString::Printf(TEXT("[%.2s]"), Wide)), CFormat("[%.2s]", "abc"));
    // %hs takes a narrow char string.
    EXPECT_EQ(Utf8(FString::Printf(TEXT("[%hs]"), "narrow")), "[narrow]");
    // A null TCHAR pointer prints as "(null)".
    EXPECT_EQ(Utf8(FString::Printf(TEXT("%s"), static_cast<const TCHAR*>(nullptr))), "(null)");
    EXPECT_EQ(Utf8(FString::Printf(TEXT("%c%c"), TEXT('o'), TEXT('k'))), "ok");
}

TEST(PrintfTest, NonAsciiTextPassesThroughUnchanged)
{
    const FString Japanese(TEXT("左人指１"));
    const FString Out = FString::Printf(TEXT("[%s]=%d"), *Japanese, 22);
    EXPECT_EQ(Out.GetStdString(), std::u16string(u"[左人指１]=22"));
    // Padding counts UTF-16 units, as the engine does.
    EXPECT_EQ(FString::Printf(TEXT("%-6s|"), *Japanese).GetStdString(), std::u16string(u"左人指１  |"));
}

TEST(PrintfTest, FixedBufferCutsLongOutput)
{
    TCHAR Buffer[8];
    const FString Long(TEXT("0123456789"));
    // The 10 characters do not fit in 8, so 7 are written plus the terminator and the return is
    // -1. Output that fits returns its length, here 2.
    EXPECT_EQ(FCString::Snprintf(Buffer, 8, TEXT("%s"), *Long), -1);
    EXPECT_EQ(FString(Buffer), FString(TEXT("0123456")));
    EXPECT_EQ(FCString::Snprintf(Buffer, 8, TEXT("%d"), 12), 2);
    EXPECT_EQ(FString(Buffer), FString(TEXT("12")));
}
