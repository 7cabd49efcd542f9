// Stand-in for the engine's Containers/StringConv.h: UTF-8 <-> TCHAR (UTF-16) conversion.
#pragma once

#include "CoreTypes.h"

#include <string>

namespace UE::StandIn
{
ENGINE_API std::string Utf16ToUtf8(const TCHAR* Str, int32 Len = -1);
ENGINE_API std::u16string Utf8ToUtf16(const char* Str, int32 Len = -1);
}

// Owns the converted text for the lifetime of the converter object.
class FTCHARToUTF8
{
public:
    // A null Source yields an empty string, so Get never returns null.
    explicit FTCHARToUTF8(const TCHAR* Source, int32 SourceLen = -1)
        : Converted(Source ? UE::StandIn::Utf16ToUtf8(Source, SourceLen) : std::string())
    {
    }
    // The pointer belongs to this object and is valid only while the converter is alive and
    // unchanged.
    const ANSICHAR* Get() const { return Converted.c_str(); }
    int32 Length() const { return static_cast<int32>(Converted.size()); }

private:
    std::string Converted;
};

class FUTF8ToTCHAR
{
public:
    explicit FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLen = -1)
        : Converted(Source ? UE::StandIn::Utf8ToUtf16(Source, SourceLen) : std::u16string())
    {
    }
    const TCHAR* Get() const { return Converted.c_str(); }
    int32 Length() const { return static_cast<int32>(Converted.size()); }

private:
    std::u16string Converted;
};

// The ANSI names are aliases of the UTF-8 converters, so non-ASCII text comes out as multi-byte
// UTF-8 rather than a code page.
typedef FTCHARToUTF8 FTCHARToANSI;
typedef FUTF8ToTCHAR FANSIToTCHAR;

// The converter is a temporary that dies at the end of the full expression, so the pointer may
// only be used within that expression, such as a direct argument to a call.
#define TCHAR_TO_UTF8(Str) ((ANSICHAR*)FTCHARToUTF8((const TCHAR*)(Str)).Get())
#define UTF8_TO_TCHAR(Str) ((TCHAR*)FUTF8ToTCHAR((const ANSICHAR*)(Str)).Get())
#define TCHAR_TO_ANSI(Str) TCHAR_TO_UTF8(Str)
#define ANSI_TO_TCHAR(Str) UTF8_TO_TCHAR(Str)
