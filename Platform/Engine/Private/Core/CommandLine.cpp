/*
 * Holds the process command line and parses switches and key=value pairs out of any such text. Set
 * and Append each push a new text onto a mutex-guarded list whose last entry is current, so
 * pointers handed out by Get stay valid. FindValueStart locates a case-insensitive match at a
 * token start. The Value overloads read the text after that match and convert it, and Param looks
 * for a bare -Name or /Name switch.
 */
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Containers/UnrealString.h"

#include <deque>
#include <mutex>

namespace
{
std::mutex& CommandLineMutex()
{
    static std::mutex M;
    return M;
}

// Get() hands out a pointer, so each Set keeps its text alive for the rest of the process: every text
// stays in this list (a deque never moves its elements), the last one current. The list itself is
// never freed, so that no static destructor pulls a text from under a late caller, and it stays
// reachable, so the leak checker does not count the replaced texts as lost.
std::deque<FString>& CommandLineTexts()
{
    // Starts with one empty text, so Get before any Set returns an empty string.
    static std::deque<FString>* Texts = new std::deque<FString>(1);
    return *Texts;
}

bool bCommandLineInitialized = false;

bool IsTokenDelimiter(TCHAR C) { return C == 0 || FChar::IsWhitespace(C); }

const TCHAR* FindValueStart(const TCHAR* Stream, const TCHAR* Match)
{
    const int32 MatchLen = FCString::Strlen(Match);
    if (!Stream || MatchLen == 0)
    {
        return nullptr;
    }
    for (const TCHAR* P = Stream; *P; ++P)
    {
        // A match counts only at the start of the stream or after whitespace, '-', '/' or '"'.
        // With Match "Port=", the stream "-Port=7777" yields a pointer to "7777", while
        // "-MyPort=1" does not match.
        const bool bAtTokenStart = P == Stream || FChar::IsWhitespace(P[-1]) || P[-1] == u'-' || P[-1] == u'/' || P[-1] == u'"';
        if (bAtTokenStart && FCString::Strnicmp(P, Match, MatchLen) == 0)
        {
            return P + MatchLen;
        }
    }
    return nullptr;
}
}

const TCHAR* FCommandLine::Get()
{
    std::lock_guard<std::mutex> Lock(CommandLineMutex());
    return *CommandLineTexts().back();
}

bool FCommandLine::Set(const TCHAR* NewCommandLine)
{
    std::lock_guard<std::mutex> Lock(CommandLineMutex());
    // A null argument is stored as an empty text.
    CommandLineTexts().emplace_back(NewCommandLine ? NewCommandLine : TEXT(""));
    bCommandLineInitialized = true;
    return true;
}

void FCommandLine::Append(const TCHAR* AppendString)
{
    std::lock_guard<std::mutex> Lock(CommandLineMutex());
    // Builds from the current text and stores the result as a new entry instead of changing the
    // old one in place; Append does not mark the command line initialized.
    FString Appended = CommandLineTexts().back() + AppendString;
    CommandLineTexts().push_back(MoveTemp(Appended));
}

bool FCommandLine::IsInitialized()
{
    std::lock_guard<std::mutex> Lock(CommandLineMutex());
    return bCommandLineInitialized;
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
    if (!Stream || !Param || !*Param)
    {
        return false;
    }
    const int32 ParamLen = FCString::Strlen(Param);
    for (const TCHAR* P = Stream; *P; ++P)
    {
        // The switch character must itself begin a token, and the name must be followed by
        // whitespace or the end: "-log" matches Param "log", but "-logfile" does not.
        const bool bAtTokenStart = (P == Stream || FChar::IsWhitespace(P[-1])) && (*P == u'-' || *P == u'/');
        if (bAtTokenStart && FCString::Strnicmp(P + 1, Param, ParamLen) == 0 && IsTokenDelimiter(P[1 + ParamLen]))
        {
            return true;
        }
    }
    return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
    const TCHAR* Start = FindValueStart(Stream, Match);
    if (!Start)
    {
        return false;
    }
    Value.Reset();
    // A quoted value runs to the closing quote, spaces included; an unclosed quote takes the rest
    // of the stream.
    if (*Start == u'"')
    {
        ++Start;
        while (*Start && *Start != u'"')
        {
            Value.AppendChar(*Start++);
        }
        return true;
    }
    // An unquoted value ends at whitespace, and also at ',' or ')' when bShouldStopOnSeparator is
    // set.
    while (*Start && !FChar::IsWhitespace(*Start) && !(bShouldStopOnSeparator && (*Start == u',' || *Start == u')')))
    {
        Value.AppendChar(*Start++);
    }
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
    FString Text;
    if (!FParse::Value(Stream, Match, Text))
    {
        return false;
    }
    Value = FCString::Atoi(*Text);
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint16& Value)
{
    int32 Wide = 0;
    if (!FParse::Value(Stream, Match, Wide))
    {
        return false;
    }
    // A plain narrowing cast keeps the low 16 bits: 70000 becomes 4464.
    Value = static_cast<uint16>(Wide);
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
    FString Text;
    if (!FParse::Value(Stream, Match, Text))
    {
        return false;
    }
    Value = FCString::Atof(*Text);
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
    FString Text;
    if (!FParse::Value(Stream, Match, Text))
    {
        return false;
    }
    Value = FCString::Atod(*Text);
    return true;
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
    FString Text;
    if (!FParse::Value(Stream, Match, Text))
    {
        return false;
    }
    OnOff = Text.ToBool();
    return true;
}
