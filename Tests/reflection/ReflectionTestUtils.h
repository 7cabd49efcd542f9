// Helpers shared by the reflection tests.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

#include <string>

inline std::string Utf8(const FString& Text)
{
    return std::string(TCHAR_TO_UTF8(*Text));
}

inline std::string Utf8(const FText& Text)
{
    return Utf8(Text.ToString());
}

inline std::string Utf8(const FName& Name)
{
    return Utf8(Name.ToString());
}

// The full C++ type a property reports: "TMap" + "<FName,FName>".
inline std::string FullCppType(const FProperty* Property)
{
    FString Extended;
    const FString Type = Property->GetCPPType(&Extended);
    return Utf8(Type + Extended);
}
