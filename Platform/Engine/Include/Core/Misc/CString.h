// Stand-in for the engine's Misc/CString.h and Misc/Char.h: C-string helpers over TCHAR.
#pragma once

#include "CoreTypes.h"

#include <cstdarg>

// Only ASCII is handled. Letters outside A-Z and a-z, digits and whitespace beyond these six are
// never changed and never match, so an accented letter or a no-break space makes IsAlpha, IsAlnum
// and IsWhitespace false.
struct ENGINE_API FChar
{
    // The case is changed by subtracting 32, the distance from 'a' to 'A'. For example, 'q' (113)
    // becomes 'Q' (81), and any character outside a-z comes back as it was.
    static TCHAR ToUpper(TCHAR C) { return (C >= u'a' && C <= u'z') ? static_cast<TCHAR>(C - 32) : C; }
    // This is the mirror of ToUpper: 'Q' (81) becomes 'q' (113) by adding 32, and only A-Z is
    // changed.
    static TCHAR ToLower(TCHAR C) { return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C; }
    static bool IsWhitespace(TCHAR C)
    {
        return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\v' || C == u'\f';
    }
    static bool IsDigit(TCHAR C) { return C >= u'0' && C <= u'9'; }
    static bool IsAlpha(TCHAR C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
    static bool IsAlnum(TCHAR C) { return IsAlpha(C) || IsDigit(C); }
    static bool IsUpper(TCHAR C) { return C >= u'A' && C <= u'Z'; }
    static bool IsLower(TCHAR C) { return C >= u'a' && C <= u'z'; }
};
// TChar is the same struct as FChar under the other name, so calls through either name behave
// alike.
typedef FChar TChar;

// These helpers are only static and keep no state, so they can be called without an instance.
struct ENGINE_API FCString
{
    static int32 Strlen(const TCHAR* S);
    static int32 Strcmp(const TCHAR* A, const TCHAR* B);
    static int32 Stricmp(const TCHAR* A, const TCHAR* B);
    static int32 Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
    static int32 Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
    static const TCHAR* Strstr(const TCHAR* Str, const TCHAR* Find);
    static const TCHAR* Stristr(const TCHAR* Str, const TCHAR* Find);
    static const TCHAR* Strchr(const TCHAR* Str, TCHAR C);
    static TCHAR* Strncpy(TCHAR* Dest, const TCHAR* Src, int32 MaxLen);
    static int32 Atoi(const TCHAR* S);
    static int64 Atoi64(const TCHAR* S);
    static float Atof(const TCHAR* S);
    static double Atod(const TCHAR* S);
    static bool ToBool(const TCHAR* S);
    static bool IsNumeric(const TCHAR* S);
    // printf into a fixed buffer of DestSize characters; longer output is cut. Returns the length
    // written, or -1 when the output was cut.
    static int32 GetVarArgs(TCHAR* Dest, SIZE_T DestSize, const TCHAR* Fmt, va_list ArgPtr);
    static int32 Snprintf(TCHAR* Dest, int32 DestSize, const TCHAR* Fmt, ...);
};
