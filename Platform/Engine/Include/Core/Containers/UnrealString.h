// Stand-in for the engine's Containers/UnrealString.h: FString, a UTF-16 string.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/StringConv.h"
#include "Misc/CString.h"
#include "Templates/UnrealTemplate.h"

#include <string>
#include <type_traits>

// Text is a std::u16string, so lengths and indices count UTF-16 code units, not user-visible
// characters.
class ENGINE_API FString
{
public:
    FString() = default;
    // A null pointer gives an empty string.
    FString(const TCHAR* Str) : Data(Str ? Str : u"") {}
    FString(const ANSICHAR* Str);
    // Copies exactly Len code units, embedded NULs included; a null Str gives an empty string
    // whatever Len is.
    FString(int32 Len, const TCHAR* Str) : Data(Str, Str ? Len : 0) {}
    explicit FString(const std::u16string& Str) : Data(Str) {}
    explicit FString(std::u16string&& Str) : Data(std::move(Str)) {}

    // Pointer to the NUL-terminated text; never null.
    FORCEINLINE const TCHAR* operator*() const { return Data.c_str(); }
    // A character outside the basic plane is a surrogate pair and counts as 2.
    FORCEINLINE int32 Len() const { return static_cast<int32>(Data.size()); }
    FORCEINLINE bool IsEmpty() const { return Data.empty(); }
    FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
    FORCEINLINE TCHAR& operator[](int32 Index)
    {
        // The terminator at index Len() is not a valid index, so it fails the check.
        check(IsValidIndex(Index));
        return Data[Index];
    }
    FORCEINLINE const TCHAR& operator[](int32 Index) const
    {
        check(IsValidIndex(Index));
        return Data[Index];
    }
    // Empty releases the buffer before reserving Slack, while Reset keeps the current capacity, so
    // its Slack only ever grows it.
    void Empty(int32 Slack = 0)
    {
        Data.clear();
        Data.shrink_to_fit();
        Data.reserve(Slack);
    }
    void Reset(int32 Slack = 0)
    {
        Data.clear();
        Data.reserve(Slack);
    }
    void Reserve(int32 Slack) { Data.reserve(Slack); }
    void Shrink() { Data.shrink_to_fit(); }

    // Copies Count units from Str as given, with no null check; compare the one-argument overload,
    // which treats null as empty.
    FString& Append(const TCHAR* Str, int32 Count)
    {
        Data.append(Str, Count);
        return *this;
    }
    FString& Append(const FString& Str)
    {
        Data.append(Str.Data);
        return *this;
    }
    FString& Append(const TCHAR* Str)
    {
        // Null appends nothing.
        Data.append(Str ? Str : u"");
        return *this;
    }
    FString& AppendChar(TCHAR C)
    {
        Data.push_back(C);
        return *this;
    }
    void AppendChars(const TCHAR* Str, int32 Count) { Data.append(Str, Count); }
    FString& operator+=(const FString& Str) { return Append(Str); }
    FString& operator+=(const TCHAR* Str) { return Append(Str); }
    FString& operator+=(TCHAR C) { return AppendChar(C); }
    FString& operator/=(const FString& Str) { return PathAppend(*Str, Str.Len()); }
    FString& operator/=(const TCHAR* Str) { return PathAppend(Str, FCString::Strlen(Str)); }
    FString& PathAppend(const TCHAR* Str, int32 StrLength);

    // Engine strings compare case-insensitively unless asked otherwise.
    bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
    // Compare defaults to case-sensitive, while operator< passes IgnoreCase.
    int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

    FString ToLower() const;
    FString ToUpper() const;
    void ToLowerInline();
    void ToUpperInline();

    int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
    int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
    {
        return Find(*SubStr, SearchCase, SearchDir, StartPosition);
    }
    // Passes no start position, so the search uses Find's INDEX_NONE default.
    bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
                  ESearchDir::Type SearchDir = ESearchDir::FromStart) const
    {
        return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
    }
    bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
                  ESearchDir::Type SearchDir = ESearchDir::FromStart) const
    {
        return Find(*SubStr, SearchCase, SearchDir) != INDEX_NONE;
    }
    bool FindChar(TCHAR C, int32& Index) const;
    bool FindLastChar(TCHAR C, int32& Index) const;
    bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
    {
        return StartsWith(*Prefix, SearchCase);
    }
    bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
    {
        return EndsWith(*Suffix, SearchCase);
    }

    FString Left(int32 Count) const;
    FString LeftChop(int32 Count) const;
    FString Right(int32 Count) const;
    FString RightChop(int32 Count) const;
    // Count defaults to the largest int32.
    FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
    // Each Inline variant builds the result with the const version and assigns it back over this
    // string.
    void LeftInline(int32 Count) { *this = Left(Count); }
    void LeftChopInline(int32 Count) { *this = LeftChop(Count); }
    void RightChopInline(int32 Count) { *this = RightChop(Count); }
    void MidInline(int32 Start, int32 Count = 0x7fffffff) { *this = Mid(Start, Count); }
    // The Index is not checked; it must lie from 0 to Len(), and an insert at Len() appends.
    void InsertAt(int32 Index, const FString& Str) { Data.insert(Data.begin() + Index, Str.Data.begin(), Str.Data.end()); }
    void InsertAt(int32 Index, TCHAR C) { Data.insert(Data.begin() + Index, C); }
    // std::u16string::erase limits Count to what remains, so "abc" with RemoveAt(1, 10) becomes
    // "a"; an Index past Len() throws std::out_of_range.
    void RemoveAt(int32 Index, int32 Count = 1) { Data.erase(Index, Count); }
    bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
    bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

    FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
    int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
    FString ReplaceCharWithEscapedChar() const;

    FString TrimStart() const;
    FString TrimEnd() const;
    FString TrimStartAndEnd() const;
    void TrimStartInline() { *this = TrimStart(); }
    void TrimEndInline() { *this = TrimEnd(); }
    void TrimStartAndEndInline() { *this = TrimStartAndEnd(); }
    FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
    FString LeftPad(int32 ChCount) const;
    FString RightPad(int32 ChCount) const;
    FString Reverse() const;

    bool Split(const FString& InS, FString* LeftS, FString* RightS,
               ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
               ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
    int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty = true) const;
    int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty = true) const;
    int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim = nullptr, bool bCullEmpty = true) const;
    static FString Join(const TArray<FString>& Parts, const TCHAR* Separator);

    // An empty string is not numeric here, though FCString::IsNumeric("") is.
    bool IsNumeric() const { return !IsEmpty() && FCString::IsNumeric(**this); }
    // Reads **this, which is always a terminated string, so an empty FString passes an empty C
    // string.
    bool ToBool() const { return FCString::ToBool(**this); }

    static FString FromInt(int32 Num);
    static FString SanitizeFloat(double InFloat, int32 InMinFractionalDigits = 1);
    // Builds the string from a one-unit span at C's address, so a NUL character gives a string of
    // length 1, not an empty one.
    static FString Chr(TCHAR C) { return FString(1, &C); }
    static FString ChrN(int32 NumCharacters, TCHAR C) { return FString(std::u16string(NumCharacters, C)); }

    // The engine's printf: %s takes a TCHAR*, %hs a char*; passing an FString itself is refused.
    template <typename FmtType, typename... Types>
    static FString Printf(const FmtType& Fmt, Types... Args)
    {
        // FString is not trivially copyable, so passing one directly fails to compile; arguments
        // then travel by value through C varargs to PrintfImpl.
        static_assert((std::is_trivially_copyable_v<Types> && ...),
                      "Printf arguments must be plain values: pass *Str for an FString");
        // Fmt must convert to const TCHAR*, as a TEXT literal does; FString has no such
        // conversion, so a format held in an FString must be passed as *Fmt.
        return PrintfImpl(static_cast<const TCHAR*>(Fmt), Args...);
    }
    static FString PrintfImpl(const TCHAR* Fmt, ...);
    static FString FormatV(const TCHAR* Fmt, va_list Args);

    // The non-const overload lets callers edit the buffer directly, bypassing every check in this
    // class.
    const std::u16string& GetStdString() const { return Data; }
    std::u16string& GetStdString() { return Data; }

    // Equality ignores case, so "Abc" == "aBC" is true; GetTypeHash ignores case too, which makes
    // the two one key in TMap and one element in TSet.
    bool operator==(const FString& Other) const { return Equals(Other, ESearchCase::IgnoreCase); }
    bool operator!=(const FString& Other) const { return !Equals(Other, ESearchCase::IgnoreCase); }
    // Goes through Stricmp on the terminated text, so a null Other compares as an empty string.
    bool operator==(const TCHAR* Other) const { return FCString::Stricmp(**this, Other ? Other : u"") == 0; }
    bool operator!=(const TCHAR* Other) const { return !(*this == Other); }
    // Sorting by operator< is case-insensitive, so strings that differ only in case compare as
    // equal here.
    bool operator<(const FString& Other) const { return Compare(Other, ESearchCase::IgnoreCase) < 0; }

    friend FString operator+(const FString& A, const FString& B)
    {
        FString R(A);
        R += B;
        return R;
    }
    // The rvalue overloads append into the temporary and move it out, so a chain such as A + B + C
    // reuses a single buffer rather than copying at each step.
    friend FString operator+(FString&& A, const FString& B)
    {
        A += B;
        return MoveTemp(A);
    }
    friend FString operator+(const FString& A, const TCHAR* B)
    {
        FString R(A);
        R += B;
        return R;
    }
    friend FString operator+(FString&& A, const TCHAR* B)
    {
        A += B;
        return MoveTemp(A);
    }
    friend FString operator+(const TCHAR* A, const FString& B)
    {
        FString R(A);
        R += B;
        return R;
    }
    // Copies A, then joins B through operator/=, which calls PathAppend.
    friend FString operator/(const FString& A, const FString& B)
    {
        FString R(A);
        R /= B;
        return R;
    }
    friend FString operator/(const FString& A, const TCHAR* B)
    {
        FString R(A);
        R /= B;
        return R;
    }
    friend FString operator/(const TCHAR* A, const FString& B)
    {
        FString R(A);
        R /= B;
        return R;
    }

    // Iterators run over UTF-16 code units.
    auto begin() { return Data.begin(); }
    auto end() { return Data.end(); }
    auto begin() const { return Data.begin(); }
    auto end() const { return Data.end(); }

private:
    // Holds no stored terminator; operator* depends on c_str to supply one.
    std::u16string Data;
};

// Case-insensitive, matching the engine's string equality.
ENGINE_API uint32 GetTypeHash(const FString& S);

inline FString LexToString(const FString& S) { return S; }
// Formats through Printf, so the TEXT format reaches PrintfImpl as a const TCHAR*.
inline FString LexToString(int32 V) { return FString::Printf(TEXT("%d"), V); }
inline FString LexToString(uint32 V) { return FString::Printf(TEXT("%u"), V); }
inline FString LexToString(int64 V) { return FString::Printf(TEXT("%lld"), static_cast<long long>(V)); }
inline FString LexToString(uint64 V) { return FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(V)); }
// The float is widened to double and formatted with SanitizeFloat's default of at least one
// fractional digit.
inline FString LexToString(float V) { return FString::SanitizeFloat(V); }
inline FString LexToString(double V) { return FString::SanitizeFloat(V); }
inline FString LexToString(bool V) { return V ? FString(TEXT("true")) : FString(TEXT("false")); }
// Returns the same pointer with no copy, so its lifetime is the caller's.
inline const TCHAR* LexToString(const TCHAR* S) { return S; }

inline void LexFromString(int32& Out, const TCHAR* S) { Out = FCString::Atoi(S); }
inline void LexFromString(float& Out, const TCHAR* S) { Out = FCString::Atof(S); }
inline void LexFromString(double& Out, const TCHAR* S) { Out = FCString::Atod(S); }
inline void LexFromString(bool& Out, const TCHAR* S) { Out = FCString::ToBool(S); }
// Assignment goes through FString(const TCHAR*), so a null S gives an empty string.
inline void LexFromString(FString& Out, const TCHAR* S) { Out = S; }
