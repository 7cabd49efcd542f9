/*
 * Implements FString's operations over its UTF-16 std::u16string Data: UTF-8 construction, path
 * joining, comparison, case mapping, search, slicing, trimming, splitting, joining and number
 * text. Left, Right and Mid clamp their bounds, so the trim calls and the search-based helpers
 * (Split, ReplaceInline and the ParseIntoArray family) can pass them computed indices without
 * range checks. Find is the substring search that Split, ReplaceInline and ParseIntoArray build
 * on. Case-insensitive paths defer to FCString's case-insensitive compares, and the hash
 * lowercases through FChar::ToLower.
 */
#include "Containers/UnrealString.h"

#include <cmath>
#include <cstdio>

// A null pointer yields an empty string, because Utf8ToUtf16 returns empty for null; the bytes are
// decoded as UTF-8, and bad sequences become U+FFFD.
FString::FString(const ANSICHAR* Str) : Data(UE::StandIn::Utf8ToUtf16(Str)) {}

// Joins with one slash at the seam: "a" + "b" gives "a/b", "a/" + "/b" gives "a/b", and an empty
// Data takes Str as it is. StrLength 0 only makes sure a non-empty path ends in a slash. Str[0] is
// read when StrLength is non-zero and Data is non-empty.
FString& FString::PathAppend(const TCHAR* Str, int32 StrLength)
{
    if (StrLength == 0)
    {
        if (!Data.empty() && Data.back() != u'/')
        {
            Data.push_back(u'/');
        }
        return *this;
    }
    if (!Data.empty() && Data.back() != u'/' && Str[0] != u'/')
    {
        Data.push_back(u'/');
    }
    else if (!Data.empty() && Data.back() == u'/' && Str[0] == u'/')
    {
        ++Str;
        --StrLength;
    }
    Data.append(Str, StrLength);
    return *this;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
    if (Len() != Other.Len())
    {
        return false;
    }
    return SearchCase == ESearchCase::CaseSensitive ? Data == Other.Data
                                                     : FCString::Stricmp(**this, *Other) == 0;
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
    return SearchCase == ESearchCase::CaseSensitive ? FCString::Strcmp(**this, *Other)
                                                     : FCString::Stricmp(**this, *Other);
}

FString FString::ToLower() const
{
    FString R(*this);
    R.ToLowerInline();
    return R;
}

FString FString::ToUpper() const
{
    FString R(*this);
    R.ToUpperInline();
    return R;
}

void FString::ToLowerInline()
{
    for (TCHAR& C : Data)
    {
        C = FChar::ToLower(C);
    }
}

void FString::ToUpperInline()
{
    for (TCHAR& C : Data)
    {
        C = FChar::ToUpper(C);
    }
}

int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
                    int32 StartPosition) const
{
    if (!SubStr)
    {
        return INDEX_NONE;
    }
    const int32 SubLen = FCString::Strlen(SubStr);
    const int32 MyLen = Len();
    // Compares exactly SubLen units starting at i; both loops keep i + SubLen within the string.
    auto MatchesAt = [&](int32 i) {
        return SearchCase == ESearchCase::CaseSensitive ? FCString::Strncmp(Data.c_str() + i, SubStr, SubLen) == 0
                                                         : FCString::Strnicmp(Data.c_str() + i, SubStr, SubLen) == 0;
    };
    if (SearchDir == ESearchDir::FromStart)
    {
        // INDEX_NONE or any negative start means the beginning; an empty SubStr matches at Start
        // whenever Start <= MyLen.
        const int32 Start = StartPosition == INDEX_NONE ? 0 : (StartPosition < 0 ? 0 : StartPosition);
        for (int32 i = Start; i + SubLen <= MyLen; ++i)
        {
            if (MatchesAt(i))
            {
                return i;
            }
        }
    }
    else
    {
        // Searching backwards, a match must end at or before StartPosition: in "abcabc" looking
        // for "bc" from 4, Start drops from 4 to 2 and the result is 1.
        int32 Start = MyLen - SubLen;
        if (StartPosition != INDEX_NONE && StartPosition - SubLen < Start)
        {
            Start = StartPosition - SubLen;
        }
        for (int32 i = Start; i >= 0; --i)
        {
            if (MatchesAt(i))
            {
                return i;
            }
        }
    }
    return INDEX_NONE;
}

bool FString::FindChar(TCHAR C, int32& Index) const
{
    const size_t Pos = Data.find(C);
    // Index is always written, INDEX_NONE on a miss, and the return value mirrors it.
    Index = Pos == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Pos);
    return Index != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR C, int32& Index) const
{
    const size_t Pos = Data.rfind(C);
    Index = Pos == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Pos);
    return Index != INDEX_NONE;
}

bool FString::StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase) const
{
    const int32 PrefixLen = FCString::Strlen(Prefix);
    // An empty prefix never matches, so RemoveFromStart with an empty prefix returns false and
    // changes nothing.
    if (PrefixLen == 0 || PrefixLen > Len())
    {
        return false;
    }
    return SearchCase == ESearchCase::CaseSensitive ? FCString::Strncmp(Data.c_str(), Prefix, PrefixLen) == 0
                                                     : FCString::Strnicmp(Data.c_str(), Prefix, PrefixLen) == 0;
}

bool FString::EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase) const
{
    const int32 SuffixLen = FCString::Strlen(Suffix);
    if (SuffixLen == 0 || SuffixLen > Len())
    {
        return false;
    }
    const TCHAR* Tail = Data.c_str() + Len() - SuffixLen;
    return SearchCase == ESearchCase::CaseSensitive ? FCString::Strcmp(Tail, Suffix) == 0
                                                     : FCString::Stricmp(Tail, Suffix) == 0;
}

FString FString::Left(int32 Count) const
{
    // Count is clamped into [0, Len()], so an out-of-range request returns the nearest valid slice
    // instead of failing.
    Count = Count < 0 ? 0 : (Count > Len() ? Len() : Count);
    return FString(Count, Data.c_str());
}

// A Count larger than the length makes the argument negative, which Left clamps to an empty
// result.
FString FString::LeftChop(int32 Count) const { return Left(Len() - (Count < 0 ? 0 : Count)); }

FString FString::Right(int32 Count) const
{
    Count = Count < 0 ? 0 : (Count > Len() ? Len() : Count);
    return FString(Count, Data.c_str() + Len() - Count);
}

FString FString::RightChop(int32 Count) const { return Right(Len() - (Count < 0 ? 0 : Count)); }

FString FString::Mid(int32 Start, int32 Count) const
{
    if (Count <= 0)
    {
        return FString();
    }
    // End is computed in 64 bits so that Start + Count cannot overflow. A negative Start then
    // shrinks the slice: Mid(-2, 5) on "abcdef" gives End 3 and returns "abc".
    int64 End = static_cast<int64>(Start) + Count;
    Start = Start < 0 ? 0 : (Start > Len() ? Len() : Start);
    End = End < Start ? Start : (End > Len() ? Len() : End);
    return FString(static_cast<int32>(End - Start), Data.c_str() + Start);
}

bool FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase)
{
    if (!StartsWith(Prefix, SearchCase))
    {
        return false;
    }
    Data.erase(0, Prefix.Len());
    return true;
}

bool FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase)
{
    if (!EndsWith(Suffix, SearchCase))
    {
        return false;
    }
    Data.erase(Len() - Suffix.Len());
    return true;
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
    FString R(*this);
    R.ReplaceInline(From, To, SearchCase);
    return R;
}

// Replaces non-overlapping matches from left to right and resumes after each one, so replacement
// text is never searched again: "aaa" with "aa" to "b" gives "ba" and a count of 1. A null To
// deletes the matches; an empty From or an empty string changes nothing and returns 0.
int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
    const int32 FromLen = FCString::Strlen(From);
    if (FromLen == 0 || IsEmpty())
    {
        return 0;
    }
    std::u16string Out;
    int32 Count = 0;
    int32 Pos = 0;
    for (;;)
    {
        const int32 Found = Find(From, SearchCase, ESearchDir::FromStart, Pos);
        if (Found == INDEX_NONE)
        {
            break;
        }
        Out.append(Data, Pos, Found - Pos);
        Out.append(To ? To : u"");
        Pos = Found + FromLen;
        ++Count;
    }
    Out.append(Data, Pos, std::u16string::npos);
    Data = std::move(Out);
    return Count;
}

FString FString::ReplaceCharWithEscapedChar() const
{
    FString R;
    // Escapes one unit at a time into a new string, so a backslash added by one case is never
    // escaped again.
    for (TCHAR C : Data)
    {
        switch (C)
        {
        case u'\\': R += u"\\\\"; break;
        case u'\n': R += u"\\n"; break;
        case u'\r': R += u"\\r"; break;
        case u'\t': R += u"\\t"; break;
        case u'"': R += u"\\\""; break;
        case u'\'': R += u"\\'"; break;
        default: R.AppendChar(C);
        }
    }
    return R;
}

FString FString::TrimStart() const
{
    int32 i = 0;
    while (i < Len() && FChar::IsWhitespace(Data[i]))
    {
        ++i;
    }
    return RightChop(i);
}

FString FString::TrimEnd() const
{
    int32 End = Len();
    while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
    {
        --End;
    }
    return Left(End);
}

FString FString::TrimStartAndEnd() const { return TrimStart().TrimEnd(); }

// At most one quote is removed from each end, independently. For a lone quote both tests see the
// same character, so only the first applies; the result is empty and bQuotesRemoved is true.
FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
    int32 Start = 0;
    int32 End = Len();
    bool bRemoved = false;
    if (End > 0 && Data[0] == u'"')
    {
        ++Start;
        bRemoved = true;
    }
    if (End > Start && Data[End - 1] == u'"')
    {
        --End;
        bRemoved = true;
    }
    if (bQuotesRemoved)
    {
        *bQuotesRemoved = bRemoved;
    }
    return Mid(Start, End - Start);
}

FString FString::LeftPad(int32 ChCount) const
{
    // Pads to ChCount total units with leading spaces and never shortens a longer string.
    const int32 Pad = ChCount - Len();
    return Pad > 0 ? ChrN(Pad, u' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
    const int32 Pad = ChCount - Len();
    return Pad > 0 ? *this + ChrN(Pad, u' ') : *this;
}

FString FString::Reverse() const { return FString(std::u16string(Data.rbegin(), Data.rend())); }

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase,
                    ESearchDir::Type SearchDir) const
{
    // An empty delimiter returns false, even though Find reports a match for it.
    const int32 Pos = Find(*InS, SearchCase, SearchDir);
    if (Pos == INDEX_NONE || InS.IsEmpty())
    {
        return false;
    }
    if (LeftS)
    {
        *LeftS = Left(Pos);
    }
    if (RightS)
    {
        *RightS = Mid(Pos + InS.Len());
    }
    return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty) const
{
    OutArray.Reset();
    const int32 DelimLen = FCString::Strlen(Delim);
    if (DelimLen == 0)
    {
        if (!bCullEmpty || !IsEmpty())
        {
            OutArray.Add(*this);
        }
        return OutArray.Num();
    }
    // Consecutive delimiters yield empty pieces unless bCullEmpty is set: "a,,b" split on ","
    // gives a, empty and b, or just a and b when culling. A trailing delimiter adds one more empty
    // piece.
    int32 Start = 0;
    for (;;)
    {
        const int32 Found = Find(Delim, ESearchCase::CaseSensitive, ESearchDir::FromStart, Start);
        const int32 End = Found == INDEX_NONE ? Len() : Found;
        if (!bCullEmpty || End > Start)
        {
            OutArray.Add(Mid(Start, End - Start));
        }
        if (Found == INDEX_NONE)
        {
            break;
        }
        Start = Found + DelimLen;
    }
    return OutArray.Num();
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty) const
{
    OutArray.Reset();
    int32 Start = 0;
    // i == Len() acts as a final break so that the last line is emitted. CR, LF and CRLF each end
    // one line, and the ++i skips the LF of a CRLF, so "a\r\nb" gives a and b while "a\r\rb" gives
    // a, empty and b.
    for (int32 i = 0; i <= Len(); ++i)
    {
        if (i == Len() || Data[i] == u'\n' || Data[i] == u'\r')
        {
            if (!bCullEmpty || i > Start)
            {
                OutArray.Add(Mid(Start, i - Start));
            }
            if (i < Len() && Data[i] == u'\r' && i + 1 < Len() && Data[i + 1] == u'\n')
            {
                ++i;
            }
            Start = i + 1;
        }
    }
    return OutArray.Num();
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim, bool bCullEmpty) const
{
    OutArray.Reset();
    int32 Start = 0;
    auto IsDelim = [ExtraDelim](TCHAR C) {
        // Each delimiter unit is a break of its own, so a run of spaces produces empty pieces
        // unless bCullEmpty is set. The C != 0 test keeps a NUL unit from counting as an extra
        // delimiter.
        return FChar::IsWhitespace(C) || (ExtraDelim && *ExtraDelim && FCString::Strchr(ExtraDelim, C) && C != 0);
    };
    for (int32 i = 0; i <= Len(); ++i)
    {
        if (i == Len() || IsDelim(Data[i]))
        {
            if (!bCullEmpty || i > Start)
            {
                OutArray.Add(Mid(Start, i - Start));
            }
            Start = i + 1;
        }
    }
    return OutArray.Num();
}

FString FString::Join(const TArray<FString>& Parts, const TCHAR* Separator)
{
    FString R;
    for (int32 i = 0; i < Parts.Num(); ++i)
    {
        if (i > 0)
        {
            // The separator goes only between parts; an empty array gives an empty string.
            R += Separator;
        }
        R += Parts[i];
    }
    return R;
}

FString FString::FromInt(int32 Num) { return Printf(TEXT("%d"), Num); }

FString FString::SanitizeFloat(double InFloat, int32 InMinFractionalDigits)
{
    if (std::isnan(InFloat))
    {
        return FString(TEXT("nan"));
    }
    if (std::isinf(InFloat))
    {
        return FString(InFloat > 0 ? TEXT("inf") : TEXT("-inf"));
    }
    if (InFloat == 0.0)
    {
        // -0.0 compares equal to 0.0, so this assignment turns negative zero into positive zero.
        InFloat = 0.0; // no "-0"
    }
    // Shortest text that still shows the value, with at least the requested fractional digits.
    FString R = Printf(TEXT("%f"), InFloat);
    int32 Dot = INDEX_NONE;
    R.FindChar(u'.', Dot);
    int32 End = R.Len();
    // Trailing zeros are dropped, but never into the required digits. 2.5 prints as "2.500000"
    // with Dot 1 and ends as "2.5"; with InMinFractionalDigits 0, 3.0 also loses its dot and
    // becomes "3". %f yields six digits, so a minimum above six gets no further padding.
    while (End > Dot + 1 + InMinFractionalDigits && R[End - 1] == u'0')
    {
        --End;
    }
    if (InMinFractionalDigits == 0 && End == Dot + 1)
    {
        --End;
    }
    return R.Left(End);
}

uint32 GetTypeHash(const FString& S)
{
    uint32 Hash = 2166136261u;
    for (TCHAR C : S)
    {
        // Uses the 32-bit FNV-1a offset basis and prime on each lowercased UTF-16 unit, so strings
        // that differ only in case, as FChar::ToLower maps it, hash alike.
        Hash = (Hash ^ FChar::ToLower(C)) * 16777619u;
    }
    return Hash;
}
