/*
 * Converts text between UTF-16 and UTF-8 in both directions. Each function returns an empty string
 * for a null pointer and measures the input up to its terminator when Len is negative. Each writes
 * U+FFFD in place of any unit or byte sequence it cannot map, so neither reports failure.
 */
#include "Containers/StringConv.h"

namespace UE::StandIn
{
std::string Utf16ToUtf8(const TCHAR* Str, int32 Len)
{
    std::string Out;
    if (!Str)
    {
        return Out;
    }
    if (Len < 0)
    {
        Len = 0;
        while (Str[Len])
        {
            ++Len;
        }
    }
    Out.reserve(Len);
    for (int32 i = 0; i < Len; ++i)
    {
        uint32 C = Str[i];
        // A high surrogate followed by a low one combines into a single code point above 0xFFFF,
        // and both units are consumed.
        if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Len && Str[i + 1] >= 0xDC00 && Str[i + 1] <= 0xDFFF)
        {
            C = 0x10000 + ((C - 0xD800) << 10) + (Str[i + 1] - 0xDC00);
            ++i;
        }
        else if (C >= 0xD800 && C <= 0xDFFF)
        {
            C = 0xFFFD; // lone surrogate
        }
        // Code points below 0x80, 0x800 and 0x10000 take 1, 2 and 3 bytes; all others take 4.
        if (C < 0x80)
        {
            Out.push_back(static_cast<char>(C));
        }
        else if (C < 0x800)
        {
            Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
            Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
        }
        else if (C < 0x10000)
        {
            Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
            Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
        }
        else
        {
            Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
            Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
        }
    }
    return Out;
}

std::u16string Utf8ToUtf16(const char* Str, int32 Len)
{
    std::u16string Out;
    if (!Str)
    {
        return Out;
    }
    const unsigned char* S = reinterpret_cast<const unsigned char*>(Str);
    if (Len < 0)
    {
        Len = 0;
        while (S[Len])
        {
            ++Len;
        }
    }
    Out.reserve(Len);
    int32 i = 0;
    while (i < Len)
    {
        const uint32 B0 = S[i];
        uint32 C = 0xFFFD;
        int32 Extra = 0;
        uint32 Min = 0;
        if (B0 < 0x80)
        {
            C = B0;
        }
        else if ((B0 & 0xE0) == 0xC0)
        {
            C = B0 & 0x1F;
            Extra = 1;
            Min = 0x80;
        }
        else if ((B0 & 0xF0) == 0xE0)
        {
            C = B0 & 0x0F;
            Extra = 2;
            Min = 0x800;
        }
        else if ((B0 & 0xF8) == 0xF0)
        {
            C = B0 & 0x07;
            Extra = 3;
            Min = 0x10000;
        }
        else
        {
            // Bytes 0x80 to 0xBF and 0xF8 or above cannot start a sequence, so each becomes one
            // U+FFFD.
            Extra = -1;
        }
        ++i;
        if (Extra < 0)
        {
            Out.push_back(0xFFFD);
            continue;
        }
        bool bValid = true;
        for (int32 k = 0; k < Extra; ++k)
        {
            // A byte that is not a continuation is left unconsumed, so after the U+FFFD it begins
            // the next sequence.
            if (i >= Len || (S[i] & 0xC0) != 0x80)
            {
                bValid = false;
                break;
            }
            C = (C << 6) | (S[i] & 0x3F);
            ++i;
        }
        // Rejects overlong forms such as C0 80 (value 0 is below Min 0x80), values past 0x10FFFF
        // and encoded surrogates.
        if (!bValid || C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
        {
            Out.push_back(0xFFFD);
            continue;
        }
        // Code points above 0xFFFF split into a pair: U+1F600 minus 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (C >= 0x10000)
        {
            C -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
        }
        else
        {
            Out.push_back(static_cast<char16_t>(C));
        }
    }
    return Out;
}
}
