// Stand-in for the engine's UObject/NameTypes.h: FName, a case-insensitive interned name with an
// optional number suffix ("Bone_3"). Editor builds preserve the casing each name was made with.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "UObject/UnrealNames.h"

// The longest name text is NAME_SIZE - 1 characters (the number suffix not counted): making an FName
// from longer text fails a check, which stops the editor.
enum
{
    NAME_SIZE = 1024
};

enum EFindName
{
    FNAME_Find,
    FNAME_Add,
};

class ENGINE_API FName
{
public:
    FName() = default;
    FName(EName) {}
    FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
    FName(const ANSICHAR* Name, EFindName FindType = FNAME_Add);
    FName(const FString& Name, EFindName FindType = FNAME_Add) : FName(*Name, FindType) {}
    // The plain name with an explicit internal number (0 = no suffix).
    FName(const TCHAR* Name, int32 InNumber);
    FName(FName Other, int32 InNumber) : ComparisonIndex(Other.ComparisonIndex), DisplayIndex(Other.DisplayIndex), Number(InNumber) {}

    bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER_INTERNAL; }
    bool IsValid() const { return true; }

    FString ToString() const;
    void ToString(FString& Out) const { Out = ToString(); }
    void AppendString(FString& Out) const { Out += ToString(); }
    FString GetPlainNameString() const;
    int32 GetNumber() const { return Number; }
    void SetNumber(int32 InNumber) { Number = InNumber; }
    uint32 GetComparisonIndex() const { return ComparisonIndex; }
    uint32 GetDisplayIndex() const { return DisplayIndex; }

    // Case-insensitive, as everywhere in the engine.
    bool operator==(const FName& Other) const { return ComparisonIndex == Other.ComparisonIndex && Number == Other.Number; }
    bool operator!=(const FName& Other) const { return !(*this == Other); }
    bool operator==(EName Other) const { return *this == FName(Other); }
    bool operator!=(EName Other) const { return !(*this == FName(Other)); }
    bool operator==(const TCHAR* Other) const;
    bool operator!=(const TCHAR* Other) const { return !(*this == Other); }
    bool IsEqual(const FName& Other) const { return *this == Other; }

    // Alphabetical order ignoring case, then by number.
    int32 Compare(const FName& Other) const;
    bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
    bool FastLess(const FName& Other) const
    {
        return ComparisonIndex != Other.ComparisonIndex ? ComparisonIndex < Other.ComparisonIndex : Number < Other.Number;
    }
    bool operator<(const FName& Other) const { return Compare(Other) < 0; }

    // The editor's friendly form of a code name: words split at case changes, digits and '_', the
    // first letter capitalised, and for a bool the leading 'b' dropped ("bAutoConnect" -> "Auto
    // Connect", "L_Hip" -> "L Hip").
    static FString NameToDisplayString(const FString& InDisplayName, const bool bIsBool);

private:
    uint32 ComparisonIndex = 0;
    uint32 DisplayIndex = 0;
    int32 Number = NAME_NO_NUMBER_INTERNAL;
};

inline uint32 GetTypeHash(const FName& Name) { return Name.GetComparisonIndex() + (static_cast<uint32>(Name.GetNumber()) << 16); }
inline FString LexToString(const FName& Name) { return Name.ToString(); }
inline void LexFromString(FName& Out, const TCHAR* S) { Out = FName(S); }

struct FNameLexicalLess
{
    bool operator()(const FName& A, const FName& B) const { return A.LexicalLess(B); }
};
struct FNameFastLess
{
    bool operator()(const FName& A, const FName& B) const { return A.FastLess(B); }
};
