// Tokenizer for C++ headers as the header tool needs them: identifiers, numbers, string and character
// literals (decoded to UTF-8), punctuation, comments kept aside with their lines, and #include lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Uht
{
enum class ETokenKind
{
    Identifier,
    Number,
    String,
    Char,
    Symbol,
};

struct FToken
{
    ETokenKind Kind = ETokenKind::Symbol;
    std::string Text;  // exactly as written
    std::string Value; // String tokens: the decoded text (UTF-8), escapes resolved
    int Line = 0;
    std::size_t Begin = 0; // byte offsets into the source
    std::size_t End = 0;

    bool Is(const char* S) const { return Text == S; }
    bool IsIdentifier() const { return Kind == ETokenKind::Identifier; }
    bool IsIdentifier(const char* S) const { return Kind == ETokenKind::Identifier && Text == S; }
    bool IsSymbol(const char* S) const { return Kind == ETokenKind::Symbol && Text == S; }
};

struct FComment
{
    std::string Raw; // with its markers
    int StartLine = 0;
    int EndLine = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;
    bool bStartsLine = false; // nothing but white space before it on its line
};

struct FInclude
{
    std::string Path;
    int Line = 0;
};

struct FLexedFile
{
    std::string Path;
    std::vector<FToken> Tokens;
    std::vector<FComment> Comments;
    std::vector<FInclude> Includes;
};

// Reads Source (the file's bytes). Regions under "#if 0" and "#if CPP" are dropped, as the engine's
// tool does; every other conditional branch is read as if taken, and an #else branch after a taken
// one is dropped. Throws FParseError on malformed input (unterminated literal or comment, bad UTF-8).
FLexedFile Lex(const std::string& Path, const std::string& Source);
}
