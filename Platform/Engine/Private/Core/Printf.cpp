// The engine's printf dialect over UTF-16: %s takes a TCHAR*, %hs a char*, %c a TCHAR; numbers are
// formatted by the C library so that every flag, width and precision means what it means there.
#include "Containers/UnrealString.h"
#include "Containers/StringConv.h"

#include <cstdio>
#include <string>

namespace UE::StandIn
{
namespace
{
// Widens each byte of the C library's output to one UTF-16 code unit by zero extension; no
// multi-byte decoding happens here.
void AppendAscii(std::u16string& Out, const char* Text, int Len)
{
    for (int i = 0; i < Len; ++i)
    {
        Out.push_back(static_cast<unsigned char>(Text[i]));
    }
}

// Pads with spaces only, so a 0 flag has no effect on %c and %s; bLeft puts the padding after the
// text instead of before it.
void AppendPadded(std::u16string& Out, const char16_t* Text, size_t Len, int Width, bool bLeft)
{
    // A width of -1 (none), or one not above Len, gives no padding; Width 5 and Len 2 give three
    // spaces.
    const size_t Pad = Width > 0 && static_cast<size_t>(Width) > Len ? Width - Len : 0;
    if (!bLeft)
    {
        Out.append(Pad, u' ');
    }
    Out.append(Text, Len);
    if (bLeft)
    {
        Out.append(Pad, u' ');
    }
}
}

// Appends to Out rather than replacing it, and consumes Args in the order the specifiers appear,
// so each conversion and each * must match one passed argument.
void FormatInto(std::u16string& Out, const TCHAR* Fmt, va_list Args)
{
    if (!Fmt)
    {
        return;
    }
    const TCHAR* P = Fmt;
    while (*P)
    {
        if (*P != u'%')
        {
            Out.push_back(*P++);
            continue;
        }
        // SpecStart stays on the % so that an unfinished or unknown specifier can be copied back
        // out verbatim.
        const TCHAR* SpecStart = P++;
        if (*P == u'%')
        {
            Out.push_back(u'%');
            ++P;
            continue;
        }
        // Flags are kept as narrow text and later joined with width and precision into a C format
        // string for snprintf.
        std::string Flags;
        while (*P == u'-' || *P == u'+' || *P == u' ' || *P == u'#' || *P == u'0')
        {
            Flags.push_back(static_cast<char>(*P++));
        }
        int Width = -1;
        if (*P == u'*')
        {
            Width = va_arg(Args, int);
            // As in C, a negative * width means left-justify with the absolute value, so -8
            // becomes the - flag and width 8.
            if (Width < 0)
            {
                Flags.push_back('-');
                Width = -Width;
            }
            ++P;
        }
        else if (*P >= u'0' && *P <= u'9')
        {
            Width = 0;
            while (*P >= u'0' && *P <= u'9')
            {
                Width = Width * 10 + (*P++ - u'0');
            }
        }
        int Precision = -1;
        if (*P == u'.')
        {
            ++P;
            Precision = 0;
            if (*P == u'*')
            {
                // A negative * precision stays below zero, which later reads as no precision at
                // all: nothing is added to Spec, and %s is not cut.
                Precision = va_arg(Args, int);
                ++P;
            }
            else
            {
                while (*P >= u'0' && *P <= u'9')
                {
                    Precision = Precision * 10 + (*P++ - u'0');
                }
            }
        }
        std::string Length;
        while (*P == u'h' || *P == u'l' || *P == u'L' || *P == u'z' || *P == u'j' || *P == u't' || *P == u'q')
        {
            Length.push_back(static_cast<char>(*P++));
        }
        if (Length == "I64")
        {
            Length = "ll";
        }
        const TCHAR Conv = *P;
        if (!Conv)
        {
            // A lone % at the end is written as it stands.
            Out.append(SpecStart, P);
            break;
        }
        ++P;
        // Only %c and %s need this, because they pad by hand; numeric conversions pass the - flag
        // to snprintf inside Spec.
        const bool bLeft = Flags.find('-') != std::string::npos;

        std::string Spec = "%" + Flags;
        if (Width >= 0)
        {
            Spec += std::to_string(Width);
        }
        if (Precision >= 0)
        {
            Spec += "." + std::to_string(Precision);
        }
        // Large enough for any double in %f plus the requested width and precision.
        std::string Storage(400 + (Width > 0 ? Width : 0) + (Precision > 0 ? Precision : 0), '\0');
        char* Buffer = Storage.data();
        const size_t BufferSize = Storage.size();
        int Written = 0;
        switch (Conv)
        {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
        {
            const bool bSigned = Conv == u'd' || Conv == u'i';
            Spec += Length + static_cast<char>(Conv);
            // All three length spellings read a 64-bit argument. The tail of Spec is swapped for
            // ll, so %5qd becomes %5lld.
            if (Length == "ll" || Length == "q" || Length == "j")
            {
                Spec = Spec.substr(0, Spec.size() - 1 - Length.size()) + "ll" + static_cast<char>(Conv);
                Written = bSigned ? std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, long long))
                                  : std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, unsigned long long));
            }
            else if (Length == "l")
            {
                Written = bSigned ? std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, long))
                                  : std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, unsigned long));
            }
            else if (Length == "z" || Length == "t")
            {
                Written = bSigned ? std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, ptrdiff_t))
                                  : std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, size_t));
            }
            else
            {
                // int, short and char all arrive promoted to int.
                Written = bSigned ? std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, int))
                                  : std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, unsigned int));
            }
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            Spec += static_cast<char>(Conv);
            // Only L changes the argument type; any other length, such as the l in %lf, is dropped
            // from Spec and a double is read, which matches float promotion.
            if (Length == "L")
            {
                Spec.insert(Spec.size() - 1, "L");
                Written = std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, long double));
            }
            else
            {
                Written = std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, double));
            }
            break;
        case u'p':
            // %p ignores any length modifier and passes the pointer straight to snprintf, so the
            // text is whatever the C library prints.
            Spec += 'p';
            Written = std::snprintf(Buffer, BufferSize, Spec.c_str(), va_arg(Args, void*));
            break;
        case u'c':
        {
            // The character arrives promoted to int and is truncated to one UTF-16 unit; precision
            // is ignored.
            const char16_t C = static_cast<char16_t>(va_arg(Args, int));
            AppendPadded(Out, &C, 1, Width, bLeft);
            // continue skips the snprintf output step at the bottom of the loop, since the text is
            // already appended.
            continue;
        }
        case u's':
        case u'S':
        {
            std::u16string Converted;
            const char16_t* Text;
            // %hs takes a narrow UTF-8 string and converts it first; %s and %S both take a TCHAR
            // string.
            if (Length == "h")
            {
                const char* Narrow = va_arg(Args, const char*);
                Converted = Utf8ToUtf16(Narrow ? Narrow : "(null)");
                Text = Converted.c_str();
            }
            else
            {
                Text = va_arg(Args, const TCHAR*);
                if (!Text)
                {
                    Text = u"(null)";
                }
            }
            size_t Len = 0;
            // Precision counts UTF-16 code units, so %.3s on u"hello" writes "hel".
            while (Text[Len] && (Precision < 0 || Len < static_cast<size_t>(Precision)))
            {
                ++Len;
            }
            AppendPadded(Out, Text, Len, Width, bLeft);
            continue;
        }
        default:
            // Unknown conversion: keep the text so the mistake is visible in the output.
            Out.append(SpecStart, P);
            continue;
        }
        if (Written > 0)
        {
            // snprintf returns the length it wanted. If that reaches BufferSize the output was
            // cut, so only the BufferSize - 1 bytes before the terminator are copied. A negative
            // error return or empty output appends nothing.
            AppendAscii(Out, Buffer, Written < static_cast<int>(BufferSize) ? Written : static_cast<int>(BufferSize) - 1);
        }
    }
}
}

// Consumes Args, so a caller that needs the list again must pass a copy made with va_copy.
FString FString::FormatV(const TCHAR* Fmt, va_list Args)
{
    std::u16string Out;
    UE::StandIn::FormatInto(Out, Fmt, Args);
    return FString(std::move(Out));
}

FString FString::PrintfImpl(const TCHAR* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    FString Result = FormatV(Fmt, Args);
    va_end(Args);
    return Result;
}

// Returns the number of TCHARs written, not counting the terminator, or -1 when Dest is null,
// DestSize is zero or the text did not fit.
int32 FCString::GetVarArgs(TCHAR* Dest, SIZE_T DestSize, const TCHAR* Fmt, va_list ArgPtr)
{
    if (!Dest || DestSize == 0)
    {
        return -1;
    }
    std::u16string Out;
    UE::StandIn::FormatInto(Out, Fmt, ArgPtr);
    // DestSize includes the terminator: with DestSize 4, "hello" is cut to "hel" plus 0 and -1 is
    // returned, while "abc" fits exactly and returns 3.
    const bool bCut = Out.size() >= DestSize;
    const size_t Count = bCut ? DestSize - 1 : Out.size();
    Out.copy(Dest, Count);
    Dest[Count] = 0;
    return bCut ? -1 : static_cast<int32>(Count);
}

int32 FCString::Snprintf(TCHAR* Dest, int32 DestSize, const TCHAR* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    const int32 Result = GetVarArgs(Dest, DestSize, Fmt, Args);
    va_end(Args);
    return Result;
}
