// Helpers for exact-text JSON tests: texts are written as lines and joined with CR LF, the way the
// pretty writer ends its lines, so every byte of an expected text is visible in the test source.
#pragma once

#include "CoreMinimal.h"

#include <vector>
#include <string>

inline FString JoinCrLf(const std::vector<const char*>& Lines)
{
    std::string Joined;
    bool bFirst = true;
    for (const char* Line : Lines)
    {
        if (!bFirst)
        {
            Joined += "\r\n";
        }
        bFirst = false;
        Joined += Line;
    }
    return FString(UTF8_TO_TCHAR(Joined.c_str()));
}

// Bytes of an FString as UTF-8, for byte-for-byte comparison with readable failure output.
inline std::string Bytes(const FString& Text) { return TCHAR_TO_UTF8(*Text); }
