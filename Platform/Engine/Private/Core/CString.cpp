/*
 * Null-terminated TCHAR string helpers: length, ordered and case-insensitive comparison, substring
 * and character search, bounded copy, and text-to-number conversion. The comparers return the
 * difference of the first differing characters, so only the sign carries meaning. The searchers
 * build on Strlen and the bounded comparers, and ToBool falls back to Atoi when no word matches.
 * Of these, only Strlen accepts a null pointer.
 */
#include "Misc/CString.h"
#include "Containers/StringConv.h"

#include <cstdlib>
#include <string>

int32 FCString::Strlen(const TCHAR* S)
{
    int32 Len = 0;
    // A null pointer counts as length 0.
    while (S && S[Len])
    {
        ++Len;
    }
    return Len;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
    for (;; ++A, ++B)
    {
        // Stops at the first mismatch or at the shared terminator; e.g. "ab" vs "ac" returns 'b' -
        // 'c' = -1, and equal strings return 0.
        if (*A != *B || !*A)
        {
            return static_cast<int32>(*A) - static_cast<int32>(*B);
        }
    }
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
    for (;; ++A, ++B)
    {
        const TCHAR CA = FChar::ToLower(*A);
        const TCHAR CB = FChar::ToLower(*B);
        // Both characters are lowered before comparing, so "ABC" and "abc" compare equal.
        if (CA != CB || !CA)
        {
            return static_cast<int32>(CA) - static_cast<int32>(CB);
        }
    }
}

int32 FCString::Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
    // Count 0 returns 0 at once; a terminator ends the comparison early even when Count is larger.
    for (; Count > 0; --Count, ++A, ++B)
    {
        if (*A != *B || !*A)
        {
            return static_cast<int32>(*A) - static_cast<int32>(*B);
        }
    }
    return 0;
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
    for (; Count > 0; --Count, ++A, ++B)
    {
        const TCHAR CA = FChar::ToLower(*A);
        const TCHAR CB = FChar::ToLower(*B);
        if (CA != CB || !CA)
        {
            return static_cast<int32>(CA) - static_cast<int32>(CB);
        }
    }
    return 0;
}

const TCHAR* FCString::Strstr(const TCHAR* Str, const TCHAR* Find)
{
    const int32 FindLen = Strlen(Find);
    for (; *Str; ++Str)
    {
        // An empty Find has length 0, so the very first position matches.
        if (Strncmp(Str, Find, FindLen) == 0)
        {
            return Str;
        }
    }
    // Reached only when nothing matched, or when Str was already empty.
    return FindLen == 0 ? Str : nullptr;
}

const TCHAR* FCString::Stristr(const TCHAR* Str, const TCHAR* Find)
{
    const int32 FindLen = Strlen(Find);
    for (; *Str; ++Str)
    {
        if (Strnicmp(Str, Find, FindLen) == 0)
        {
            return Str;
        }
    }
    return FindLen == 0 ? Str : nullptr;
}

const TCHAR* FCString::Strchr(const TCHAR* Str, TCHAR C)
{
    for (; *Str; ++Str)
    {
        if (*Str == C)
        {
            return Str;
        }
    }
    // Searching for the terminator itself returns a pointer to the end of Str.
    return C == 0 ? Str : nullptr;
}

TCHAR* FCString::Strncpy(TCHAR* Dest, const TCHAR* Src, int32 MaxLen)
{
    int32 i = 0;
    // Copies at most MaxLen - 1 characters so the terminator still fits; with MaxLen 4 and Src
    // "hello", Dest gets "hel". MaxLen 0 or less writes nothing.
    for (; i < MaxLen - 1 && Src[i]; ++i)
    {
        Dest[i] = Src[i];
    }
    if (MaxLen > 0)
    {
        Dest[i] = 0;
    }
    return Dest;
}

// strtol parses leading digits and stops at the first other character: "12abc" gives 12, and "abc"
// gives 0.
int32 FCString::Atoi(const TCHAR* S) { return static_cast<int32>(std::strtol(TCHAR_TO_UTF8(S), nullptr, 10)); }
int64 FCString::Atoi64(const TCHAR* S) { return std::strtoll(TCHAR_TO_UTF8(S), nullptr, 10); }
float FCString::Atof(const TCHAR* S) { return static_cast<float>(Atod(S)); }

double FCString::Atod(const TCHAR* S)
{
    // strtod follows the C locale, which is what engine text files use.
    return std::strtod(TCHAR_TO_UTF8(S), nullptr);
}

bool FCString::ToBool(const TCHAR* S)
{
    if (Stricmp(S, u"true") == 0 || Stricmp(S, u"yes") == 0 || Stricmp(S, u"on") == 0)
    {
        return true;
    }
    if (Stricmp(S, u"false") == 0 || Stricmp(S, u"no") == 0 || Stricmp(S, u"off") == 0)
    {
        return false;
    }
    // Words other than the six listed go through Atoi: "2" is true, while "0" and "maybe" are
    // false.
    return Atoi(S) != 0;
}

bool FCString::IsNumeric(const TCHAR* S)
{
    // Only the characters are checked: "", "-" and "." pass, as in the engine.
    if (*S == u'-' || *S == u'+')
    {
        ++S;
    }
    bool bDot = false;
    for (; *S; ++S)
    {
        if (*S == u'.')
        {
            if (bDot)
            {
                return false;
            }
            bDot = true;
        }
        else if (!FChar::IsDigit(*S))
        {
            return false;
        }
    }
    return true;
}
