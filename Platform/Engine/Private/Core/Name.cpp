/*
 * Interns name strings into one process-wide table and builds FName values from table indices plus
 * a number parsed from a trailing "_N" suffix. Each name holds a comparison index, shared by all
 * spellings that match regardless of case, and a display index for its exact spelling.
 * Constructors split off the suffix, check the length and call Lookup; ToString, Compare and
 * equality read the text back through Text. Entries are only ever appended, so indices stay valid
 * for the life of the process.
 */
#include "UObject/NameTypes.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// One process-wide table. Entry 0 is "None". Comparison entries are keyed by the lower-case text,
// display entries by the exact text.
class FNameTable
{
public:
    static FNameTable& Get()
    {
        static FNameTable* Table = new FNameTable(); // never destroyed: names outlive static destructors
        return *Table;
    }

    // Returns false when FindType is FNAME_Find and the name is unknown.
    bool Lookup(const std::u16string& Plain, EFindName FindType, uint32& OutComparison, uint32& OutDisplay)
    {
        std::u16string Lower = Plain;
        for (char16_t& C : Lower)
        {
            C = FChar::ToLower(C);
        }
        {
            // Most lookups hit existing names, so they take only the shared lock first.
            std::shared_lock<std::shared_mutex> Read(Mutex);
            if (Find(Lower, Plain, OutComparison, OutDisplay))
            {
                return true;
            }
        }
        std::unique_lock<std::shared_mutex> Write(Mutex);
        // Checked again under the exclusive lock, since another thread may have added the name
        // between the two locks.
        if (Find(Lower, Plain, OutComparison, OutDisplay))
        {
            return true;
        }
        auto ComparisonIt = ByLower.find(Lower);
        if (ComparisonIt == ByLower.end())
        {
            // FNAME_Find gives up only when no spelling is known. If another casing exists, the
            // new exact spelling still gets a display entry below.
            if (FindType == FNAME_Find)
            {
                return false;
            }
            ComparisonIt = ByLower.emplace(Lower, Add(Plain)).first;
        }
        OutComparison = ComparisonIt->second;
        auto DisplayIt = ByExact.find(Plain);
        if (DisplayIt == ByExact.end())
        {
            // The first spelling seen shares one entry for both indices, and later spellings get
            // their own display entry. With "Foo" then "FOO", "Foo" is entry 1 for both, while
            // "FOO" keeps comparison 1 and gets display 2.
            DisplayIt = ByExact.emplace(Plain, Plain == Entries[OutComparison] ? OutComparison : Add(Plain)).first;
        }
        OutDisplay = DisplayIt->second;
        return true;
    }

    std::u16string Text(uint32 Index)
    {
        std::shared_lock<std::shared_mutex> Read(Mutex);
        // Returns a copy made under the lock, since a later Add may reallocate the vector.
        return Entries[Index];
    }

private:
    FNameTable()
    {
        // Entry 0 is "None", which matches in any casing.
        Entries.push_back(u"None");
        ByLower.emplace(u"none", 0);
        ByExact.emplace(u"None", 0);
    }

    bool Find(const std::u16string& Lower, const std::u16string& Plain, uint32& OutComparison, uint32& OutDisplay) const
    {
        const auto ComparisonIt = ByLower.find(Lower);
        const auto DisplayIt = ByExact.find(Plain);
        if (ComparisonIt == ByLower.end() || DisplayIt == ByExact.end())
        {
            return false;
        }
        OutComparison = ComparisonIt->second;
        OutDisplay = DisplayIt->second;
        return true;
    }

    uint32 Add(const std::u16string& Text)
    {
        Entries.push_back(Text);
        return static_cast<uint32>(Entries.size() - 1);
    }

    std::shared_mutex Mutex;
    std::vector<std::u16string> Entries;
    std::unordered_map<std::u16string, uint32> ByLower;
    std::unordered_map<std::u16string, uint32> ByExact;
};

// "Bone_12" splits into "Bone" and internal number 13. A suffix with a leading zero ("Bone_01") or
// too many digits stays part of the plain name, so that such names round-trip unchanged.
void SplitNumber(const std::u16string& Full, std::u16string& Plain, int32& Number)
{
    Plain = Full;
    Number = NAME_NO_NUMBER_INTERNAL;
    const size_t Underscore = Full.rfind(u'_');
    // No underscore, a leading underscore such as "_5", or a trailing one such as "Bone_" leaves
    // the whole text as the plain name.
    if (Underscore == std::u16string::npos || Underscore == 0 || Underscore + 1 == Full.size())
    {
        return;
    }
    const size_t Digits = Full.size() - Underscore - 1;
    // A single "0" is accepted: "Bone_0" splits into "Bone" with external number 0.
    if (Digits > 9 || (Digits > 1 && Full[Underscore + 1] == u'0'))
    {
        return;
    }
    int64 Value = 0;
    for (size_t i = Underscore + 1; i < Full.size(); ++i)
    {
        if (!FChar::IsDigit(Full[i]))
        {
            return;
        }
        Value = Value * 10 + (Full[i] - u'0');
    }
    if (Value >= 0x7ffffffe)
    {
        return;
    }
    Plain = Full.substr(0, Underscore);
    Number = static_cast<int32>(NAME_EXTERNAL_TO_INTERNAL(Value));
}
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
    if (!Name || !*Name)
    {
        // Null or empty text leaves the name at its default members.
        return;
    }
    std::u16string Plain;
    int32 ParsedNumber;
    SplitNumber(Name, Plain, ParsedNumber);
    // Finding as well as adding: the engine checks the length before it looks anything up.
    checkf(Plain.size() < NAME_SIZE, TEXT("FName's %d max length exceeded."), NAME_SIZE - 1);
    if (FNameTable::Get().Lookup(Plain, FindType, ComparisonIndex, DisplayIndex))
    {
        Number = ParsedNumber;
    }
    else
    {
        // An unknown name under FNAME_Find becomes "None", and the parsed number is not stored.
        ComparisonIndex = DisplayIndex = 0;
    }
}

FName::FName(const ANSICHAR* Name, EFindName FindType) : FName(*FString(Name), FindType) {}

FName::FName(const TCHAR* Name, int32 InNumber)
{
    if (!Name || !*Name)
    {
        return;
    }
    checkf(FCString::Strlen(Name) < NAME_SIZE, TEXT("FName's %d max length exceeded."), NAME_SIZE - 1);
    // The whole text is the plain name: no suffix is split off, and InNumber is used as given.
    if (FNameTable::Get().Lookup(Name, FNAME_Add, ComparisonIndex, DisplayIndex))
    {
        Number = InNumber;
    }
}

FString FName::GetPlainNameString() const { return FString(FNameTable::Get().Text(DisplayIndex)); }

FString FName::ToString() const
{
    if (Number == NAME_NO_NUMBER_INTERNAL)
    {
        return GetPlainNameString();
    }
    // Reattaches the suffix in external form, so "Bone_12" prints back as "Bone_12".
    return FString::Printf(TEXT("%s_%d"), *GetPlainNameString(), NAME_INTERNAL_TO_EXTERNAL(Number));
}

// Compares the full text, suffix included, regardless of case: a name built from "Bone_12" equals
// "bone_12".
bool FName::operator==(const TCHAR* Other) const { return ToString().Equals(FString(Other), ESearchCase::IgnoreCase); }

int32 FName::Compare(const FName& Other) const
{
    // Equal comparison indices mean the same text regardless of case, so only the numbers decide.
    // Otherwise the texts are compared regardless of case.
    if (ComparisonIndex != Other.ComparisonIndex)
    {
        const int32 Diff = FString(FNameTable::Get().Text(ComparisonIndex))
                               .Compare(FString(FNameTable::Get().Text(Other.ComparisonIndex)), ESearchCase::IgnoreCase);
        if (Diff != 0)
        {
            return Diff;
        }
    }
    return Number - Other.Number;
}
