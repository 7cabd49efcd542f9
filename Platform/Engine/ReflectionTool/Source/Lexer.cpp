/*
 * Turns one header's text into tokens, comments and #include paths, and drops whatever lies in a
 * false #if branch. Lex runs a single FLexer once: Run scans the text byte by byte and hands each
 * construct to a reader that advances Pos and Line. A stack of open conditionals decides whether
 * tokens, comments and includes are recorded. String and character literals keep their raw text
 * plus a decoded UTF-8 value. Every error throws FParseError with the file path and a line.
 */
#include "Lexer.h"

#include "Diagnostics.h"

#include <cctype>
#include <cstdint>

namespace Uht
{
namespace
{
// The cast to unsigned char keeps std::isalpha defined for bytes of 0x80 and up, so such bytes
// never start or continue an identifier.
bool IsIdentStart(char C)
{
    return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
}

bool IsIdentChar(char C)
{
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

// Callers pass only characters that std::isxdigit accepted; for example 'B' lowers to 'b' and
// gives 'b' - 'a' + 10 = 11.
std::uint32_t HexValue(char C)
{
    if (C >= '0' && C <= '9')
    {
        return static_cast<std::uint32_t>(C - '0');
    }
    return static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(C)) - 'a' + 10);
}

// Writes the code point as one to four UTF-8 bytes; for example 0xE9 is below 0x800, so it becomes
// 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& Out, std::uint32_t CodePoint)
{
    if (CodePoint < 0x80)
    {
        Out += static_cast<char>(CodePoint);
    }
    else if (CodePoint < 0x800)
    {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    else if (CodePoint < 0x10000)
    {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    else
    {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

// One conditional block (#if ... #endif) being read.
struct FConditional
{
    bool bOuterActive = true; // whether the enclosing region is read at all
    bool bActive = true;      // whether the current branch is read
    // Set once any branch of the block has been read, so that every later #elif or #else in the
    // same block stays dropped.
    bool bBranchTaken = false;
};

class FLexer
{
public:
    FLexer(const std::string& InPath, const std::string& InSource) : Source(InSource)
    {
        Result.Path = InPath;
        // A UTF-8 byte order mark is not part of the text.
        if (Source.compare(0, 3, "\xEF\xBB\xBF") == 0)
        {
            Pos = 3;
        }
    }

    // Newlines, line splices, directives and comments are handled before the activity check, so
    // line numbers stay correct inside dropped regions and their #else and #endif are still seen.
    // Result is moved out at the end, so Run is meant to be called only once.
    FLexedFile Run()
    {
        while (Pos < Source.size())
        {
            const char C = Source[Pos];
            if (C == '\n')
            {
                ++Line;
                ++Pos;
                bLineHasContent = false;
                continue;
            }
            if (C == ' ' || C == '\t' || C == '\r' || C == '\f' || C == '\v')
            {
                ++Pos;
                continue;
            }
            // A spliced line keeps bLineHasContent, so a '#' on the continued line is not read as
            // a directive.
            if (C == '\\' && Peek(1) == '\n')
            {
                Pos += 2;
                ++Line;
                continue;
            }
            // A '#' starts a directive only if it is the first content on its line.
            if (C == '#' && !bLineHasContent)
            {
                Directive();
                continue;
            }
            if (C == '/' && Peek(1) == '/')
            {
                LineComment();
                continue;
            }
            if (C == '/' && Peek(1) == '*')
            {
                BlockComment();
                continue;
            }
            if (!IsActive())
            {
                SkipInactiveChar();
                continue;
            }
            bLineHasContent = true;
            if (IsIdentStart(C))
            {
                IdentifierOrPrefixedLiteral();
            }
            else if (std::isdigit(static_cast<unsigned char>(C)) || (C == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
            {
                Number();
            }
            else if (C == '"')
            {
                StringLiteral(Pos, Pos);
            }
            else if (C == '\'')
            {
                CharLiteral(Pos);
            }
            else if (static_cast<unsigned char>(C) >= 0x80)
            {
                // Non-ASCII bytes are rejected only in read regions; in dropped regions
                // SkipInactiveChar consumes them.
                Fail(Line, "unexpected non-ASCII character outside a string or comment");
            }
            else
            {
                Symbol();
            }
        }
        // An #if still open at the end of the text is reported at the last line counted.
        if (!Conditionals.empty())
        {
            Fail(Line, "unterminated #if block");
        }
        return std::move(Result);
    }

private:
    // Being [[noreturn]] lets callers go on after a failed check without a return of their own.
    [[noreturn]] void Fail(int AtLine, const std::string& Message) const { throw FParseError(Result.Path, AtLine, Message); }

    // Returns '\0' past the end of the text, so lookahead near the end simply fails to match '/',
    // '\n' or '*'.
    char Peek(std::size_t Ahead) const { return Pos + Ahead < Source.size() ? Source[Pos + Ahead] : '\0'; }

    // A block nested inside a dropped branch records bOuterActive as false, so none of its
    // branches, including its #else, can be read.
    bool IsActive() const { return Conditionals.empty() || (Conditionals.back().bOuterActive && Conditionals.back().bActive); }

    // Inside a dropped region only line structure, comments and literals matter (a quote in a
    // dropped region must not swallow the #endif).
    void SkipInactiveChar()
    {
        bLineHasContent = true;
        ++Pos;
    }

    // Text is the raw slice of source, prefix and quotes included; Value holds the decoded content
    // of literals and is empty for other tokens; Begin and End are byte offsets into Source.
    void AddToken(ETokenKind Kind, std::size_t Begin, std::size_t End, int TokenLine, std::string Value = std::string())
    {
        FToken Token;
        Token.Kind = Kind;
        Token.Text = Source.substr(Begin, End - Begin);
        Token.Value = std::move(Value);
        Token.Line = TokenLine;
        Token.Begin = Begin;
        Token.End = End;
        Result.Tokens.push_back(std::move(Token));
    }

    // Checks each multi-byte sequence for a valid lead byte, the right number of continuation
    // bytes, no overlong form, no value past 0x10FFFF and no surrogate. For example C0 80 decodes
    // to 0, which is below the 0x80 minimum for two bytes, so it fails.
    void ValidateUtf8(std::size_t Begin, std::size_t End, int StartLine) const
    {
        int At = StartLine;
        for (std::size_t I = Begin; I < End;)
        {
            const unsigned char C = static_cast<unsigned char>(Source[I]);
            if (C == '\n')
            {
                ++At;
            }
            if (C < 0x80)
            {
                ++I;
                continue;
            }
            std::size_t Length = 0;
            std::uint32_t CodePoint = 0;
            if ((C & 0xE0) == 0xC0)
            {
                Length = 2;
                CodePoint = C & 0x1F;
            }
            else if ((C & 0xF0) == 0xE0)
            {
                Length = 3;
                CodePoint = C & 0x0F;
            }
            else if ((C & 0xF8) == 0xF0)
            {
                Length = 4;
                CodePoint = C & 0x07;
            }
            else
            {
                Fail(At, "invalid UTF-8 byte sequence");
            }
            if (I + Length > End)
            {
                Fail(At, "invalid UTF-8 byte sequence");
            }
            for (std::size_t K = 1; K < Length; ++K)
            {
                const unsigned char Next = static_cast<unsigned char>(Source[I + K]);
                if ((Next & 0xC0) != 0x80)
                {
                    Fail(At, "invalid UTF-8 byte sequence");
                }
                CodePoint = (CodePoint << 6) | (Next & 0x3F);
            }
            // Indexed by sequence length; entries 0 and 1 are never used because lengths run from
            // 2 to 4.
            const std::uint32_t MinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
            if (CodePoint < MinForLength[Length] || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
            {
                Fail(At, "invalid UTF-8 byte sequence");
            }
            I += Length;
        }
    }

    // Stops at the newline and leaves it for Run to count. Trailing carriage returns are trimmed,
    // so a CRLF file records the same text as an LF file. Comments in dropped regions are
    // validated but not recorded.
    void LineComment()
    {
        const std::size_t Begin = Pos;
        const bool bStartsLine = !bLineHasContent;
        while (Pos < Source.size() && Source[Pos] != '\n')
        {
            ++Pos;
        }
        std::size_t End = Pos;
        while (End > Begin && Source[End - 1] == '\r')
        {
            --End;
        }
        ValidateUtf8(Begin, End, Line);
        if (IsActive())
        {
            Result.Comments.push_back({Source.substr(Begin, End - Begin), Line, Line, Begin, End, bStartsLine});
        }
    }

    // The comment is recorded with its start and end lines, and an unterminated comment is
    // reported at the line where it opened.
    void BlockComment()
    {
        const std::size_t Begin = Pos;
        const int StartLine = Line;
        const bool bStartsLine = !bLineHasContent;
        Pos += 2;
        while (Pos < Source.size() && !(Source[Pos] == '*' && Peek(1) == '/'))
        {
            if (Source[Pos] == '\n')
            {
                ++Line;
            }
            ++Pos;
        }
        if (Pos >= Source.size())
        {
            Fail(StartLine, "unterminated /* comment");
        }
        Pos += 2;
        ValidateUtf8(Begin, Pos, StartLine);
        if (IsActive())
        {
            Result.Comments.push_back({Source.substr(Begin, Pos - Begin), StartLine, Line, Begin, Pos, bStartsLine});
        }
        // Code after the comment on the same line still counts as the line's first content only if
        // the comment started the line; a directive cannot follow a comment.
        bLineHasContent = true;
    }

    // Reads one preprocessor directive (with continuation lines). Only #include and the
    // conditionals matter to the tool.
    void Directive()
    {
        // Gathers the directive's text up to the end of its line, turning each continuation (LF or
        // CRLF) and each block comment into a space and leaving the final newline for Run. For
        // example "#  if ( 0 ) // x" gives Name "if" and Rest "( 0 )".
        const int StartLine = Line;
        ++Pos;
        std::string Text;
        while (Pos < Source.size())
        {
            const char C = Source[Pos];
            if (C == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n')))
            {
                Pos += Peek(1) == '\r' ? 3 : 2;
                ++Line;
                Text += ' ';
                continue;
            }
            if (C == '\n')
            {
                break;
            }
            // A trailing line comment ends the directive; comments inside directives never reach
            // Result.Comments.
            if (C == '/' && Peek(1) == '/')
            {
                while (Pos < Source.size() && Source[Pos] != '\n')
                {
                    ++Pos;
                }
                break;
            }
            if (C == '/' && Peek(1) == '*')
            {
                const int CommentLine = Line;
                Pos += 2;
                while (Pos < Source.size() && !(Source[Pos] == '*' && Peek(1) == '/'))
                {
                    if (Source[Pos] == '\n')
                    {
                        ++Line;
                    }
                    ++Pos;
                }
                if (Pos >= Source.size())
                {
                    Fail(CommentLine, "unterminated /* comment");
                }
                Pos += 2;
                Text += ' ';
                continue;
            }
            Text += C;
            ++Pos;
        }

        std::size_t I = 0;
        auto SkipSpace = [&]() {
            while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t' || Text[I] == '\r'))
            {
                ++I;
            }
        };
        SkipSpace();
        std::size_t NameBegin = I;
        while (I < Text.size() && IsIdentChar(Text[I]))
        {
            ++I;
        }
        const std::string Name = Text.substr(NameBegin, I - NameBegin);
        SkipSpace();
        std::string Rest = Text.substr(I);
        while (!Rest.empty() && (Rest.back() == ' ' || Rest.back() == '\t' || Rest.back() == '\r'))
        {
            Rest.pop_back();
        }

        // There is no macro table, so #ifdef and #ifndef always open a read branch, and only #if
        // has its condition evaluated.
        if (Name == "if" || Name == "ifdef" || Name == "ifndef")
        {
            FConditional Cond;
            Cond.bOuterActive = IsActive();
            Cond.bActive = Name != "if" || EvaluateCondition(Rest);
            Cond.bBranchTaken = Cond.bActive;
            Conditionals.push_back(Cond);
        }
        else if (Name == "elif")
        {
            if (Conditionals.empty())
            {
                Fail(StartLine, "#elif without #if");
            }
            FConditional& Cond = Conditionals.back();
            // Reads the branch only if no earlier branch was taken and the condition holds; for
            // #if 0, #elif 1, #else, only the #elif branch is read.
            Cond.bActive = !Cond.bBranchTaken && EvaluateCondition(Rest);
            Cond.bBranchTaken = Cond.bBranchTaken || Cond.bActive;
        }
        else if (Name == "else")
        {
            if (Conditionals.empty())
            {
                Fail(StartLine, "#else without #if");
            }
            FConditional& Cond = Conditionals.back();
            Cond.bActive = !Cond.bBranchTaken;
            Cond.bBranchTaken = true;
        }
        else if (Name == "endif")
        {
            if (Conditionals.empty())
            {
                Fail(StartLine, "#endif without #if");
            }
            Conditionals.pop_back();
        }
        else if (Name == "include" && IsActive())
        {
            if (Rest.size() >= 2 && ((Rest.front() == '"' && Rest.find('"', 1) != std::string::npos) ||
                                     (Rest.front() == '<' && Rest.find('>', 1) != std::string::npos)))
            {
                const char Close = Rest.front() == '"' ? '"' : '>';
                Result.Includes.push_back({Rest.substr(1, Rest.find(Close, 1) - 1), StartLine});
            }
        }
        // Resets so that a '#' at the start of the next line can begin another directive.
        bLineHasContent = false;
    }

    // The engine's tool knows these conditions; every other one is read as true (an editor build).
    static bool EvaluateCondition(std::string Condition)
    {
        // Dropping spaces, tabs and parentheses makes "( 0 )" compare equal to "0".
        std::string Compact;
        for (char C : Condition)
        {
            if (C != ' ' && C != '\t' && C != '(' && C != ')')
            {
                Compact += C;
            }
        }
        return !(Compact == "0" || Compact == "CPP" || Compact == "false");
    }

    // Reads the whole word first and only then checks for a literal prefix directly followed by a
    // quote, so u8"x" becomes one string token whose Text includes u8, while a variable named u
    // stays an identifier.
    void IdentifierOrPrefixedLiteral()
    {
        const std::size_t Begin = Pos;
        while (Pos < Source.size() && IsIdentChar(Source[Pos]))
        {
            ++Pos;
        }
        const std::string Word = Source.substr(Begin, Pos - Begin);
        const bool bStringPrefix = Word == "u8" || Word == "u" || Word == "U" || Word == "L";
        const bool bRawPrefix = Word == "R" || Word == "u8R" || Word == "uR" || Word == "UR" || Word == "LR";
        if (Pos < Source.size() && Source[Pos] == '"' && bStringPrefix)
        {
            StringLiteral(Begin, Pos);
            return;
        }
        if (Pos < Source.size() && Source[Pos] == '"' && bRawPrefix)
        {
            RawStringLiteral(Begin);
            return;
        }
        if (Pos < Source.size() && Source[Pos] == '\'' && bStringPrefix)
        {
            CharLiteral(Begin);
            return;
        }
        AddToken(ETokenKind::Identifier, Begin, Pos, Line);
    }

    // Reads a number loosely: digits, letters, dots and digit separators (a quote followed by an
    // identifier character, as in 1'000). A sign continues the number only after a decimal
    // exponent or after p or P, so 1e+5 is one token but 0x1e+5 splits into 0x1e, + and 5.
    void Number()
    {
        const std::size_t Begin = Pos;
        while (Pos < Source.size())
        {
            const char C = Source[Pos];
            if ((C == '+' || C == '-') && Pos > Begin)
            {
                const char Prev = Source[Pos - 1];
                const bool bHex = Source.compare(Begin, 2, "0x") == 0 || Source.compare(Begin, 2, "0X") == 0;
                if ((!bHex && (Prev == 'e' || Prev == 'E')) || Prev == 'p' || Prev == 'P')
                {
                    ++Pos;
                    continue;
                }
                break;
            }
            if (IsIdentChar(C) || C == '.' || (C == '\'' && IsIdentChar(Peek(1))))
            {
                ++Pos;
                continue;
            }
            break;
        }
        AddToken(ETokenKind::Number, Begin, Pos, Line);
    }

    // Decodes one escape sequence at Pos (just after the backslash) into Out.
    void Escape(std::string& Out, int StartLine)
    {
        if (Pos >= Source.size())
        {
            Fail(StartLine, "unterminated string literal");
        }
        const char C = Source[Pos++];
        switch (C)
        {
        case 'n': Out += '\n'; return;
        case 't': Out += '\t'; return;
        case 'r': Out += '\r'; return;
        case 'a': Out += '\a'; return;
        case 'b': Out += '\b'; return;
        case 'f': Out += '\f'; return;
        case 'v': Out += '\v'; return;
        case '\\': Out += '\\'; return;
        case '"': Out += '"'; return;
        case '\'': Out += '\''; return;
        case '?': Out += '?'; return;
        // A backslash followed by a newline inside a literal adds nothing to the value.
        case '\n':
            ++Line; // a line splice inside a literal
            return;
        case 'x':
        {
            std::uint32_t Value = 0;
            int Digits = 0;
            while (Pos < Source.size() && std::isxdigit(static_cast<unsigned char>(Source[Pos])))
            {
                Value = Value * 16 + HexValue(Source[Pos]);
                ++Pos;
                ++Digits;
            }
            if (Digits == 0)
            {
                Fail(Line, "\\x used with no following hex digits");
            }
            // The \x value has no digit limit and is stored as UTF-8, so \xE9 adds the two bytes
            // C3 A9.
            AppendUtf8(Out, Value);
            return;
        }
        case 'u':
        case 'U':
        {
            const int Count = C == 'u' ? 4 : 8;
            std::uint32_t Value = 0;
            for (int K = 0; K < Count; ++K)
            {
                if (Pos >= Source.size() || !std::isxdigit(static_cast<unsigned char>(Source[Pos])))
                {
                    Fail(Line, "incomplete universal character name");
                }
                Value = Value * 16 + HexValue(Source[Pos]);
                ++Pos;
            }
            if (Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF))
            {
                Fail(Line, "invalid universal character name");
            }
            AppendUtf8(Out, Value);
            return;
        }
        default:
            // An octal escape takes at most three digits, so \101 gives 65 and \1012 gives 65
            // followed by '2'.
            if (C >= '0' && C <= '7')
            {
                std::uint32_t Value = static_cast<std::uint32_t>(C - '0');
                for (int K = 0; K < 2 && Pos < Source.size() && Source[Pos] >= '0' && Source[Pos] <= '7'; ++K)
                {
                    Value = Value * 8 + static_cast<std::uint32_t>(Source[Pos++] - '0');
                }
                AppendUtf8(Out, Value);
                return;
            }
            Fail(Line, std::string("unknown escape sequence '\\") + C + "'");
        }
    }

    // Begin: where the token starts (its prefix); QuotePos: the opening quote.
    void StringLiteral(std::size_t Begin, std::size_t QuotePos)
    {
        // A raw newline ends the literal with an error; only spliced newlines are allowed. Only
        // the raw bytes between escapes are checked for valid UTF-8, never the bytes that escapes
        // decode to.
        const int StartLine = Line;
        Pos = QuotePos + 1;
        std::string Value;
        std::size_t ChunkBegin = Pos;
        while (true)
        {
            if (Pos >= Source.size() || Source[Pos] == '\n')
            {
                Fail(StartLine, "unterminated string literal");
            }
            const char C = Source[Pos];
            if (C == '"')
            {
                break;
            }
            if (C == '\\')
            {
                ValidateUtf8(ChunkBegin, Pos, StartLine);
                ++Pos;
                Escape(Value, StartLine);
                ChunkBegin = Pos;
                continue;
            }
            Value += C;
            ++Pos;
        }
        ValidateUtf8(ChunkBegin, Pos, StartLine);
        ++Pos;
        AddToken(ETokenKind::String, Begin, Pos, StartLine, std::move(Value));
    }

    void RawStringLiteral(std::size_t Begin)
    {
        // The body is copied as it stands, with no escape processing. For R"x(a)b)x" the closing
        // text is )x" and the value is a)b. Line advances over newlines in the body, and the token
        // keeps the line where it starts.
        const int StartLine = Line;
        ++Pos; // the quote
        const std::size_t DelimBegin = Pos;
        while (Pos < Source.size() && Source[Pos] != '(')
        {
            // The delimiter may not hold a newline, quote or space, and a delimiter that runs too
            // long fails before the scan reaches a '('.
            if (Source[Pos] == '\n' || Source[Pos] == '"' || Source[Pos] == ' ' || Pos - DelimBegin > 16)
            {
                Fail(StartLine, "invalid raw string delimiter");
            }
            ++Pos;
        }
        if (Pos >= Source.size())
        {
            Fail(StartLine, "unterminated string literal");
        }
        const std::string Closing = ")" + Source.substr(DelimBegin, Pos - DelimBegin) + "\"";
        ++Pos;
        const std::size_t ContentBegin = Pos;
        const std::size_t Found = Source.find(Closing, Pos);
        if (Found == std::string::npos)
        {
            Fail(StartLine, "unterminated string literal");
        }
        for (std::size_t I = Pos; I < Found; ++I)
        {
            if (Source[I] == '\n')
            {
                ++Line;
            }
        }
        ValidateUtf8(ContentBegin, Found, StartLine);
        Pos = Found + Closing.size();
        AddToken(ETokenKind::String, Begin, Pos, StartLine, Source.substr(ContentBegin, Found - ContentBegin));
    }

    // Begin is either the prefix or the quote itself, and the first loop moves past any prefix to
    // the quote. The value is decoded, so '\n' gives a single newline byte; an empty '' gives an
    // empty value.
    void CharLiteral(std::size_t Begin)
    {
        const int StartLine = Line;
        while (Pos < Source.size() && Source[Pos] != '\'')
        {
            ++Pos;
        }
        ++Pos;
        std::string Value;
        while (true)
        {
            if (Pos >= Source.size() || Source[Pos] == '\n')
            {
                Fail(StartLine, "unterminated character literal");
            }
            if (Source[Pos] == '\'')
            {
                break;
            }
            if (Source[Pos] == '\\')
            {
                ++Pos;
                Escape(Value, StartLine);
                continue;
            }
            Value += Source[Pos++];
        }
        ++Pos;
        AddToken(ETokenKind::Char, Begin, Pos, StartLine, std::move(Value));
    }

    // Only :: and ... are read as multi-character symbols, so -> becomes the two tokens - and >.
    void Symbol()
    {
        const std::size_t Begin = Pos;
        if (Source[Pos] == ':' && Peek(1) == ':')
        {
            Pos += 2;
        }
        else if (Source[Pos] == '.' && Peek(1) == '.' && Peek(2) == '.')
        {
            Pos += 3;
        }
        else
        {
            ++Pos;
        }
        AddToken(ETokenKind::Symbol, Begin, Pos, Line);
    }

    // Held by reference, so the source string must outlive the lexer; Lex keeps it alive for the
    // whole run.
    const std::string& Source;
    std::size_t Pos = 0;
    int Line = 1;
    // Stays false until a character on the current line is read as content; Run uses it to decide
    // whether a '#' starts a directive.
    bool bLineHasContent = false;
    // Open #if blocks, innermost last; Run fails if any are left open at the end of the text.
    std::vector<FConditional> Conditionals;
    FLexedFile Result;
};
}

FLexedFile Lex(const std::string& Path, const std::string& Source)
{
    return FLexer(Path, Source).Run();
}
}
