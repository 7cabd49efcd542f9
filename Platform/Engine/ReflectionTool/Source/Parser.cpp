/*
 * Builds an FHeader model from one lexed header. FParser walks the token vector with one cursor,
 * Pos, skipping plain C++ until it meets a markup macro. UCLASS, USTRUCT and UENUM hand off to
 * ParseClassOrStruct or ParseEnum, and the class path continues through ParseBody, ParseProperty
 * and ParseFunction. Each of these starts at a macro name, reads its list with ParseSpecifiers,
 * passes it to the matching Apply* function, reads the C++ declaration, and appends the flag names
 * that the declaration itself implies. Every error goes through Fail, which throws FParseError, so
 * parsing stops at the first problem; CheckGeneratedInclude runs last.
 */
#include "Parser.h"

#include "Diagnostics.h"
#include "MarkupKeywords.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Uht
{
// Builds Name, then the template arguments, then one '*' per PointerDepth level. Each argument
// goes through ToCpp, so it keeps its own const and reference. The outer reference is never added
// here, and the outer const only for a pointer. Example: const TArray<FName>& gives
// "TArray<FName>", while const UObject* gives "const UObject*".
std::string FTypeRef::ToValueCpp() const
{
    std::string Text = Name;
    if (!Args.empty())
    {
        Text += '<';
        for (std::size_t I = 0; I < Args.size(); ++I)
        {
            if (I > 0)
            {
                Text += ", ";
            }
            Text += Args[I].ToCpp();
        }
        // "> >" keeps nested arguments readable to any compiler.
        Text += Text.back() == '>' ? " >" : ">";
    }
    // PointerDepth 2 on Name "UObject" appends "**"; depth 0 appends nothing.
    Text += std::string(static_cast<std::size_t>(PointerDepth), '*');
    // A pointer to const keeps its const: it is part of the pointee, not of the parameter.
    if (bConst && PointerDepth > 0)
    {
        // The const is always placed in front, so source written as "UObject const*" also prints
        // as "const UObject*".
        Text = "const " + Text;
    }
    return Text;
}

// Adds back what ToValueCpp leaves off: a const on a non-pointer type, then the reference, with &&
// winning over &. Example: bConst with Name "FString" and bReference gives "const FString&". A
// const pointer gets its const from ToValueCpp alone, so the const is never written twice.
std::string FTypeRef::ToCpp() const
{
    std::string Text = ToValueCpp();
    if (bConst && PointerDepth == 0)
    {
        Text = "const " + Text;
    }
    if (bRValueReference)
    {
        Text += "&&";
    }
    else if (bReference)
    {
        Text += '&';
    }
    return Text;
}

namespace
{
// Run, ParseBody, StartsAnotherMember and the skipping loops treat every name here as a boundary
// that a declaration cannot run past. That includes the body macros, and UINTERFACE and UDELEGATE,
// which Run rejects.
bool IsMarkupMacro(const FToken& T)
{
    static const char* const Names[] = {"UCLASS", "USTRUCT", "UENUM", "UPROPERTY", "UFUNCTION", "UMETA", "UPARAM",
                                        "UINTERFACE", "UDELEGATE", "GENERATED_BODY", "GENERATED_UCLASS_BODY",
                                        "GENERATED_USTRUCT_BODY", "GENERATED_BODY_LEGACY"};
    if (!T.IsIdentifier())
    {
        return false;
    }
    for (const char* Name : Names)
    {
        if (T.Text == Name)
        {
            return true;
        }
    }
    return false;
}

// GENERATED_UCLASS_BODY and GENERATED_BODY_LEGACY are the two spellings that ParseBody marks as a
// legacy body.
bool IsGeneratedBodyMacro(const FToken& T)
{
    return T.IsIdentifier("GENERATED_BODY") || T.IsIdentifier("GENERATED_UCLASS_BODY") ||
           T.IsIdentifier("GENERATED_USTRUCT_BODY") || T.IsIdentifier("GENERATED_BODY_LEGACY");
}

bool EndsWith(const std::string& S, const char* Suffix)
{
    const std::size_t N = std::strlen(Suffix);
    // The size test comes first, so a string shorter than the suffix returns false instead of
    // computing a wrapped offset.
    return S.size() >= N && S.compare(S.size() - N, N, Suffix) == 0;
}

bool IsApiMacro(const std::string& S)
{
    // Only the suffix is tested, so any identifier ending in _API, such as CORE_API, counts as an
    // export macro.
    return EndsWith(S, "_API");
}

// Object references: a pointer to a U- or A-prefixed class.
bool IsObjectClassName(const std::string& Name)
{
    // Looks only at the first two characters. "UObject" and "AActor" pass. "Uobject", "FVector"
    // and a lone "U" fail.
    return Name.size() >= 2 && (Name[0] == 'U' || Name[0] == 'A') && std::isupper(static_cast<unsigned char>(Name[1]));
}

// Holds references to the lexed file and its tokens, so the FLexedFile must outlive the parser.
// Every method advances the shared cursor Pos. Run moves Header out at the end, so each parser
// serves one Run call.
class FParser
{
public:
    explicit FParser(const FLexedFile& InFile) : File(InFile), Tokens(InFile.Tokens) {}

    FHeader Run()
    {
        // BaseName drops the directories (either kind of slash) and the last extension.
        // "Source/Game/MyActor.h" gives "MyActor", and "a.b.h" gives "a.b".
        Header.Path = File.Path;
        std::string Base = File.Path;
        const std::size_t Slash = Base.find_last_of("/\\");
        if (Slash != std::string::npos)
        {
            Base = Base.substr(Slash + 1);
        }
        const std::size_t Dot = Base.find_last_of('.');
        Header.BaseName = Dot == std::string::npos ? Base : Base.substr(0, Dot);

        // Depth counts only braces outside reflected types, so a UCLASS inside a namespace or
        // function is seen at Depth above zero and refused. A reflected body's own braces are
        // consumed by Expect and ParseBody, so they never reach this counter.
        int Depth = 0;
        while (Pos < Tokens.size())
        {
            const FToken& T = Tokens[Pos];
            if (T.IsSymbol("{"))
            {
                ++Depth;
                ++Pos;
                continue;
            }
            if (T.IsSymbol("}"))
            {
                --Depth;
                ++Pos;
                continue;
            }
            if (!IsMarkupMacro(T))
            {
                ++Pos;
                continue;
            }
            if (T.IsIdentifier("UCLASS") || T.IsIdentifier("USTRUCT") || T.IsIdentifier("UENUM"))
            {
                if (Depth != 0)
                {
                    Fail(T.Line, T.Text + " must be declared at global scope (not inside a namespace, class or function)");
                }
                if (T.IsIdentifier("UENUM"))
                {
                    ParseEnum();
                }
                else
                {
                    ParseClassOrStruct(T.IsIdentifier("UCLASS") ? EStructKind::Class : EStructKind::Struct);
                }
                // The sub-parsers leave Pos just past the whole declaration, including its ';', so
                // the loop resumes without advancing.
                continue;
            }
            if (T.IsIdentifier("UINTERFACE") || T.IsIdentifier("UDELEGATE"))
            {
                Fail(T.Line, T.Text + " is not supported by this header tool yet");
            }
            if (T.IsIdentifier("UMETA"))
            {
                Fail(T.Line, "UMETA outside a UENUM");
            }
            if (T.IsIdentifier("UPARAM"))
            {
                Fail(T.Line, "UPARAM outside a UFUNCTION parameter list");
            }
            // Reached for UPROPERTY, UFUNCTION and the body macros when they appear outside a
            // reflected body, for example in an unreflected class.
            Fail(T.Line, T.Text + " outside a UCLASS or USTRUCT body");
        }
        // Runs after the scan because whether the include is required depends on the enums and
        // exported structs found.
        CheckGeneratedInclude();
        return std::move(Header);
    }

private:
    // Being [[noreturn]], it lets callers such as Current return a token only on the in-range
    // path, without a dummy value after the call.
    [[noreturn]] void Fail(int Line, const std::string& Message) const { throw FParseError(File.Path, Line, Message); }

    bool AtEnd() const { return Pos >= Tokens.size(); }

    const FToken& Current() const
    {
        if (AtEnd())
        {
            Fail(Tokens.empty() ? 1 : Tokens.back().Line, "unexpected end of file");
        }
        return Tokens[Pos];
    }

    // Error messages use this because they may be raised after the last token has been consumed.
    int CurrentLine() const { return AtEnd() ? (Tokens.empty() ? 1 : Tokens.back().Line) : Tokens[Pos].Line; }

    // Consumes exactly one symbol token or fails, naming what was found, e.g. "expected ';' after
    // the body of FFoo, found 'int'".
    void Expect(const char* Symbol, const std::string& Context)
    {
        if (AtEnd() || !Tokens[Pos].IsSymbol(Symbol))
        {
            Fail(CurrentLine(), std::string("expected '") + Symbol + "' " + Context +
                                    (AtEnd() ? std::string(", found the end of the file") : ", found '" + Tokens[Pos].Text + "'"));
        }
        ++Pos;
    }

    // From an opening bracket at Pos to just after its match.
    void SkipBalanced()
    {
        // Callers place Pos on an opening bracket; the loop then runs until the bracket stack
        // empties. A closer must match the top of the stack, so "( ]" fails at ']'. Example: from
        // '(' in "alignas(16)" it consumes three tokens and leaves Pos after ')'. A missing closer
        // is reported at the opener's line.
        const FToken& Open = Current();
        const int StartLine = Open.Line;
        std::vector<char> Stack;
        do
        {
            if (AtEnd())
            {
                Fail(StartLine, "missing closing bracket for '" + Open.Text + "'");
            }
            const FToken& T = Tokens[Pos];
            if (T.IsSymbol("(") || T.IsSymbol("[") || T.IsSymbol("{"))
            {
                Stack.push_back(T.Text[0]);
            }
            else if (T.IsSymbol(")") || T.IsSymbol("]") || T.IsSymbol("}"))
            {
                const char Expected = T.Text[0] == ')' ? '(' : T.Text[0] == ']' ? '[' : '{';
                if (Stack.empty() || Stack.back() != Expected)
                {
                    Fail(T.Line, "mismatched '" + T.Text + "'");
                }
                Stack.pop_back();
            }
            ++Pos;
        } while (!Stack.empty());
    }

    // The comment block written directly before Tokens[Index]: on the lines just above (no blank
    // line between) or earlier on the same line, each on a line of its own.
    std::string CommentBefore(std::size_t Index) const
    {
        const FToken& T = Tokens[Index];
        // For the first token PrevEnd is 0, so no earlier token can cut the block short.
        const std::size_t PrevEnd = Index > 0 ? Tokens[Index - 1].End : 0;
        std::vector<const FComment*> Block;
        int NextLine = T.Line;
        for (auto It = File.Comments.rbegin(); It != File.Comments.rend(); ++It)
        {
            const FComment& C = *It;
            if (C.Begin >= T.Begin)
            {
                continue;
            }
            if (C.Begin < PrevEnd || !C.bStartsLine || C.EndLine < NextLine - 1)
            {
                break;
            }
            Block.push_back(&C);
            NextLine = C.StartLine;
        }
        // Block was filled newest first, so it is read in reverse to restore source order, with
        // blocks joined by newlines.
        std::string Raw;
        for (auto It = Block.rbegin(); It != Block.rend(); ++It)
        {
            if (!Raw.empty())
            {
                Raw += '\n';
            }
            Raw += (*It)->Raw;
        }
        return Raw;
    }

    // Every caller runs its Apply* function first, so a ToolTip given in the markup is kept and
    // the comment only fills Comment. An empty tooltip, e.g. from a comment holding only markers,
    // is not stored.
    void ApplyComment(FMetaData& Meta, std::size_t Index) const
    {
        const std::string Raw = CommentBefore(Index);
        if (Raw.empty())
        {
            return;
        }
        SetMeta(Meta, "Comment", Raw);
        const std::string ToolTip = CommentToToolTip(Raw);
        if (!ToolTip.empty() && !FindMeta(Meta, "ToolTip"))
        {
            SetMeta(Meta, "ToolTip", ToolTip);
        }
    }

    // The source text of tokens [Begin, End), as written.
    std::string SourceText(std::size_t Begin, std::size_t End) const
    {
        // Puts a single space back wherever the source had any gap between tokens, so "FVector(1,
        // 2)" reads back unchanged and "a   +  b" becomes "a + b".
        std::string Text;
        for (std::size_t I = Begin; I < End; ++I)
        {
            if (I > Begin && Tokens[I].Begin > Tokens[I - 1].End)
            {
                Text += ' ';
            }
            Text += Tokens[I].Text;
        }
        return Text;
    }

    // At the macro name; reads "( item, item, ... )". Item: Key | Key=Value | Key=(list).
    std::vector<FSpecifier> ParseSpecifiers()
    {
        // Starts at the macro name and ends just past the closing ')'. Example:
        // UPROPERTY(EditAnywhere, Category="A|B", meta=(ClampMin=0)) yields three items.
        // EditAnywhere is a flag, Category has Value "A|B", and meta is a list holding ClampMin
        // with "0". "()" yields an empty vector.
        const FToken& Macro = Tokens[Pos++];
        const std::string Unclosed = "missing ')' to close " + Macro.Text + "(";
        if (AtEnd() || !Tokens[Pos].IsSymbol("("))
        {
            Fail(Macro.Line, "expected '(' after " + Macro.Text);
        }
        ++Pos;
        std::vector<FSpecifier> Result;
        auto Stop = [&](const FToken& T) {
            // A ';' or a brace cannot appear in markup: the list was left open.
            if (T.IsSymbol(";") || T.IsSymbol("{") || T.IsSymbol("}"))
            {
                Fail(Macro.Line, Unclosed);
            }
        };
        while (true)
        {
            if (AtEnd())
            {
                Fail(Macro.Line, Unclosed);
            }
            if (Tokens[Pos].IsSymbol(")"))
            {
                ++Pos;
                break;
            }
            // Checked before reading a key, so a list cut off by ';' or a brace is reported as
            // unclosed on the macro's line, not as an odd token.
            Stop(Tokens[Pos]);
            FSpecifier Spec;
            Spec.Line = Tokens[Pos].Line;
            // A quoted key takes the literal's Value rather than its Text.
            if (Tokens[Pos].Kind == ETokenKind::String)
            {
                Spec.Key = Tokens[Pos].Value;
            }
            else if (Tokens[Pos].IsIdentifier())
            {
                Spec.Key = Tokens[Pos].Text;
            }
            else
            {
                Fail(Tokens[Pos].Line, "unexpected '" + Tokens[Pos].Text + "' in " + Macro.Text + " specifiers");
            }
            ++Pos;
            // Without '=' the item stays a flag: bHasValue and bIsList are false and Value is
            // empty.
            if (!AtEnd() && Tokens[Pos].IsSymbol("="))
            {
                ++Pos;
                Spec.bHasValue = true;
                if (AtEnd())
                {
                    Fail(Macro.Line, Unclosed);
                }
                if (Tokens[Pos].IsSymbol("("))
                {
                    Spec.bIsList = true;
                    Spec.List = ParseMetaList(Macro, Unclosed);
                }
                else
                {
                    Spec.Value = ParseValue(Macro, Unclosed);
                }
            }
            Result.push_back(std::move(Spec));
            if (AtEnd())
            {
                Fail(Macro.Line, Unclosed);
            }
            // After ',' the loop starts again, so a trailing comma as in "(A,)" is accepted: the
            // next pass meets ')' and stops.
            if (Tokens[Pos].IsSymbol(","))
            {
                ++Pos;
                continue;
            }
            if (!Tokens[Pos].IsSymbol(")"))
            {
                Fail(Macro.Line, Unclosed + " (found '" + Tokens[Pos].Text + "' on line " + std::to_string(Tokens[Pos].Line) + ")");
            }
        }
        return Result;
    }

    // A value up to the next ',' or ')' at this level: one string, or the tokens as written
    // (Category=Foo|Bar, ClampMin=0.5, UIMax=-1).
    std::string ParseValue(const FToken& Macro, const std::string& Unclosed)
    {
        // Leaves Pos on the ',' or ')' that ends the value. Adjacent string literals are joined.
        // Other tokens are joined with no spaces, so "-" then "1" gives "-1" and "Foo | Bar" gives
        // "Foo|Bar". A '(' in an unquoted value is refused.
        if (Tokens[Pos].Kind == ETokenKind::String)
        {
            std::string Value = Tokens[Pos++].Value;
            // Adjacent literals concatenate, as in C++.
            while (!AtEnd() && Tokens[Pos].Kind == ETokenKind::String)
            {
                Value += Tokens[Pos++].Value;
            }
            return Value;
        }
        const std::size_t Begin = Pos;
        while (true)
        {
            if (AtEnd())
            {
                Fail(Macro.Line, Unclosed);
            }
            const FToken& T = Tokens[Pos];
            if (T.IsSymbol(",") || T.IsSymbol(")"))
            {
                break;
            }
            if (T.IsSymbol(";") || T.IsSymbol("{") || T.IsSymbol("}") || T.IsSymbol("("))
            {
                Fail(Macro.Line, Unclosed);
            }
            ++Pos;
        }
        // The loop only exits on ',' or ')', so Tokens[Pos] is valid here; "Key=," and "Key=)"
        // fail here.
        if (Begin == Pos)
        {
            Fail(Tokens[Pos].Line, "missing value after '=' in " + Macro.Text);
        }
        std::string Value;
        for (std::size_t I = Begin; I < Pos; ++I)
        {
            Value += Tokens[I].Text;
        }
        return Value;
    }

    // At '(': Key, Key=Value items up to the matching ')'.
    FMetaData ParseMetaList(const FToken& Macro, const std::string& Unclosed)
    {
        // Called with Pos on '('; returns just past the matching ')'. A key without '=' is stored
        // with an empty value, like a flag, and SetMeta settles repeated keys. Values come from
        // ParseValue, which refuses '(', so lists cannot nest.
        ++Pos;
        FMetaData List;
        while (true)
        {
            if (AtEnd())
            {
                Fail(Macro.Line, Unclosed);
            }
            if (Tokens[Pos].IsSymbol(")"))
            {
                ++Pos;
                return List;
            }
            const FToken& KeyToken = Tokens[Pos];
            if (KeyToken.IsSymbol(";") || KeyToken.IsSymbol("{") || KeyToken.IsSymbol("}"))
            {
                Fail(Macro.Line, Unclosed);
            }
            if (!KeyToken.IsIdentifier() && KeyToken.Kind != ETokenKind::String)
            {
                Fail(KeyToken.Line, "expected a metadata key in " + Macro.Text + ", found '" + KeyToken.Text + "'");
            }
            const std::string Key = KeyToken.Kind == ETokenKind::String ? KeyToken.Value : KeyToken.Text;
            ++Pos;
            std::string Value;
            if (!AtEnd() && Tokens[Pos].IsSymbol("="))
            {
                ++Pos;
                if (AtEnd())
                {
                    Fail(Macro.Line, Unclosed);
                }
                Value = ParseValue(Macro, Unclosed);
            }
            SetMeta(List, Key, Value);
            if (AtEnd())
            {
                Fail(Macro.Line, Unclosed);
            }
            if (Tokens[Pos].IsSymbol(","))
            {
                ++Pos;
            }
            else if (!Tokens[Pos].IsSymbol(")"))
            {
                Fail(Tokens[Pos].Line, "expected ',' or ')' in " + Macro.Text + " metadata, found '" + Tokens[Pos].Text + "'");
            }
        }
    }

    // Reads one type in order: leading const or volatile (only const kept), then an optional
    // class, struct, enum or typename keyword, which is dropped. Next comes an optional leading
    // "::", then the name, template arguments, and trailing const, '*' and '&'. Example: "const
    // TMap<FName, int32>&" gives Name "TMap", two Args, bConst and bReference.
    FTypeRef ParseType()
    {
        FTypeRef Type;
        Type.Line = CurrentLine();
        while (!AtEnd() && (Tokens[Pos].IsIdentifier("const") || Tokens[Pos].IsIdentifier("volatile")))
        {
            Type.bConst = Type.bConst || Tokens[Pos].IsIdentifier("const");
            ++Pos;
        }
        if (!AtEnd() && (Tokens[Pos].IsIdentifier("class") || Tokens[Pos].IsIdentifier("struct") ||
                         Tokens[Pos].IsIdentifier("enum") || Tokens[Pos].IsIdentifier("typename")))
        {
            ++Pos;
        }
        if (!AtEnd() && Tokens[Pos].IsSymbol("::"))
        {
            Type.Name = "::";
            ++Pos;
        }
        if (AtEnd() || !Tokens[Pos].IsIdentifier())
        {
            Fail(CurrentLine(), "expected a type" + (AtEnd() ? std::string() : ", found '" + Tokens[Pos].Text + "'"));
        }
        // Lists only words that combine into multi-word builtins such as "unsigned long long";
        // single words such as float and bool take the name branch.
        static const char* const BuiltinWords[] = {"unsigned", "signed", "long", "short", "int", "char", "double"};
        auto IsBuiltinWord = [&](const FToken& T) {
            return T.IsIdentifier() &&
                   std::any_of(std::begin(BuiltinWords), std::end(BuiltinWords), [&](const char* W) { return T.Text == W; });
        };
        if (IsBuiltinWord(Tokens[Pos]))
        {
            Type.Name += Tokens[Pos++].Text;
            while (!AtEnd() && IsBuiltinWord(Tokens[Pos]))
            {
                Type.Name += " " + Tokens[Pos++].Text;
            }
        }
        else
        {
            Type.Name += Tokens[Pos++].Text;
            // Joins a qualified name, e.g. "UE::Math::TVector". A "::" not followed by an
            // identifier is left for the caller.
            while (Pos + 1 < Tokens.size() && Tokens[Pos].IsSymbol("::") && Tokens[Pos + 1].IsIdentifier())
            {
                Type.Name += "::" + Tokens[Pos + 1].Text;
                Pos += 2;
            }
        }
        if (!AtEnd() && Tokens[Pos].IsSymbol("<"))
        {
            ++Pos;
            while (true)
            {
                if (AtEnd())
                {
                    Fail(Type.Line, "missing '>' after the template arguments of " + Type.Name);
                }
                // A numeric template argument becomes an FTypeRef with only Name set, e.g. the "4"
                // of TStaticArray<int32, 4>.
                if (Tokens[Pos].Kind == ETokenKind::Number)
                {
                    FTypeRef Constant;
                    Constant.Name = Tokens[Pos++].Text;
                    Type.Args.push_back(Constant);
                }
                else
                {
                    // The recursive call reads nested arguments with their own qualifiers, e.g.
                    // the AActor* inside TArray<AActor*>.
                    Type.Args.push_back(ParseType());
                }
                if (AtEnd())
                {
                    Fail(Type.Line, "missing '>' after the template arguments of " + Type.Name);
                }
                if (Tokens[Pos].IsSymbol(","))
                {
                    ++Pos;
                    continue;
                }
                if (Tokens[Pos].IsSymbol(">"))
                {
                    ++Pos;
                    break;
                }
                Fail(Tokens[Pos].Line, "unexpected '" + Tokens[Pos].Text + "' in the template arguments of " + Type.Name);
            }
        }
        while (!AtEnd())
        {
            const FToken& T = Tokens[Pos];
            if (T.IsIdentifier("const"))
            {
                // "T const&" is "const T&"; a const after '*' makes the pointer itself const.
                Type.bConst = Type.bConst || Type.PointerDepth == 0;
            }
            else if (T.IsSymbol("*"))
            {
                ++Type.PointerDepth;
            }
            else if (T.IsSymbol("&"))
            {
                // "&&" arrives as two '&' tokens with no gap between them; a spaced "& &" is read
                // as two plain references.
                if (Pos + 1 < Tokens.size() && Tokens[Pos + 1].IsSymbol("&") && Tokens[Pos + 1].Begin == T.End)
                {
                    Type.bRValueReference = true;
                    ++Pos;
                }
                else
                {
                    Type.bReference = true;
                }
            }
            else
            {
                break;
            }
            ++Pos;
        }
        return Type;
    }

    // Rejects what a reflected property cannot be: pointers to anything but objects, references,
    // and the engine types this stand-in does not reflect yet.
    void ValidatePropertyType(const FTypeRef& Type, bool bParameter) const
    {
        // Used for properties, and also for parameters and return values, where bParameter allows
        // references. Container arguments are checked recursively with bParameter false, so
        // TArray<FString&> fails. Examples: "AActor*" passes, "FVector*" fails on its '*',
        // "TMap<FName>" fails the argument count, and TArray<TArray<int32>> fails as nested.
        static const char* const Unsupported[] = {"TSet", "TWeakObjectPtr", "TSoftObjectPtr", "TSoftClassPtr",
                                                  "TLazyObjectPtr", "TScriptInterface", "TFieldPath", "TMulticastDelegate"};
        for (const char* Name : Unsupported)
        {
            if (Type.Name == Name)
            {
                Fail(Type.Line, Type.Name + " properties are not supported by this header tool yet");
            }
        }
        if (Type.Name == "void" && Type.PointerDepth == 0)
        {
            Fail(Type.Line, "a property cannot have type void");
        }
        if (!bParameter && (Type.bReference || Type.bRValueReference))
        {
            Fail(Type.Line, "a reference cannot be a property");
        }
        if (Type.PointerDepth > 1)
        {
            Fail(Type.Line, "a pointer to a pointer cannot be a property");
        }
        // A void pointer lands here too, since "void" has no U or A prefix.
        if (Type.PointerDepth == 1 && !IsObjectClassName(Type.Name))
        {
            Fail(Type.Line, "inappropriate '*' on a variable of type '" + Type.Name +
                                "': only pointers to UObject classes can be reflected");
        }
        if ((Type.Name == "TArray" && Type.Args.size() != 1) || (Type.Name == "TMap" && Type.Args.size() != 2) ||
            ((Type.Name == "TSubclassOf" || Type.Name == "TEnumAsByte") && Type.Args.size() != 1))
        {
            Fail(Type.Line, "wrong number of template arguments for " + Type.Name);
        }
        // The count check above comes first, so Args[0] exists when TSubclassOf is examined.
        if (Type.Name == "TSubclassOf" && !IsObjectClassName(Type.Args[0].Name))
        {
            Fail(Type.Line, "TSubclassOf needs a UObject class (U or A prefix), found '" + Type.Args[0].Name + "'");
        }
        if (Type.Name == "TArray" || Type.Name == "TMap")
        {
            for (const FTypeRef& Arg : Type.Args)
            {
                if (Arg.Name == "TArray" || Arg.Name == "TMap")
                {
                    Fail(Type.Line, "nested containers (" + Type.Name + " of " + Arg.Name + ") cannot be reflected");
                }
                ValidatePropertyType(Arg, false);
            }
        }
    }

    // At the first token of the class/struct keyword (after the specifiers).
    void ParseClassOrStruct(EStructKind Kind)
    {
        // Starts at the macro. Specifiers and the comment are applied before the declaration is
        // read. Example: "class ENGINE_API AMyActor final : public AActor, public IFoo {" gives
        // Name AMyActor, bHasApiMacro true and SuperName "AActor"; IFoo is passed over.
        const std::size_t MacroIndex = Pos;
        const char* Macro = Kind == EStructKind::Class ? "UCLASS" : "USTRUCT";
        FStruct S;
        S.Kind = Kind;
        S.Line = Tokens[MacroIndex].Line;
        const std::vector<FSpecifier> Specs = ParseSpecifiers();
        if (Kind == EStructKind::Class)
        {
            ApplyClassSpecifiers(File.Path, Specs, S);
        }
        else
        {
            ApplyStructSpecifiers(File.Path, Specs, S);
        }
        ApplyComment(S.Meta, MacroIndex);

        if (AtEnd() || !(Tokens[Pos].IsIdentifier("class") || Tokens[Pos].IsIdentifier("struct")))
        {
            Fail(CurrentLine(), std::string("expected a class or struct declaration after ") + Macro);
        }
        ++Pos;
        // Collects the words between the keyword and ':', '{' or ';'. Words followed by '(' are
        // skipped together with their arguments, and "final" is dropped.
        std::vector<std::string> Words;
        while (!AtEnd() && !Tokens[Pos].IsSymbol(":") && !Tokens[Pos].IsSymbol("{") && !Tokens[Pos].IsSymbol(";"))
        {
            if (Tokens[Pos].IsIdentifier() && Pos + 1 < Tokens.size() && Tokens[Pos + 1].IsSymbol("("))
            {
                ++Pos; // alignas(16), a deprecation macro
                SkipBalanced();
                continue;
            }
            if (!Tokens[Pos].IsIdentifier())
            {
                Fail(Tokens[Pos].Line, "unexpected '" + Tokens[Pos].Text + "' in the declaration after " + Macro);
            }
            if (!Tokens[Pos].IsIdentifier("final"))
            {
                Words.push_back(Tokens[Pos].Text);
            }
            ++Pos;
        }
        if (Words.empty())
        {
            Fail(S.Line, std::string("expected a name in the declaration after ") + Macro);
        }
        // The last word is the name, and only the words before it are checked for an _API macro.
        S.Name = Words.back();
        S.bHasApiMacro = std::any_of(Words.begin(), Words.end() - 1, [](const std::string& W) { return IsApiMacro(W); });
        if (AtEnd() || Tokens[Pos].IsSymbol(";"))
        {
            Fail(S.Line, std::string(Macro) + " must be followed by a class definition, not a declaration");
        }
        if (Tokens[Pos].IsSymbol(":"))
        {
            ++Pos;
            while (!AtEnd() && (Tokens[Pos].IsIdentifier("public") || Tokens[Pos].IsIdentifier("protected") ||
                                Tokens[Pos].IsIdentifier("private") || Tokens[Pos].IsIdentifier("virtual")))
            {
                ++Pos;
            }
            // Only the first base is parsed, after any access or virtual keywords, and its ToCpp
            // text becomes SuperName.
            const FTypeRef Base = ParseType();
            S.SuperName = Base.ToCpp();
            // Further bases (interfaces) are C++ only.
            while (!AtEnd() && !Tokens[Pos].IsSymbol("{"))
            {
                if (Tokens[Pos].IsSymbol(";"))
                {
                    Fail(Tokens[Pos].Line, "expected '{' after the base classes of " + S.Name);
                }
                ++Pos;
            }
        }

        // A class needs a U or A prefix and a base. CLASS_Native goes in front of the specifier
        // flags, and CLASS_RequiredAPI is added last when an export macro was written.
        if (Kind == EStructKind::Class)
        {
            if (!IsObjectClassName(S.Name))
            {
                Fail(S.Line, "class '" + S.Name + "' has an invalid Unreal prefix, expecting 'U' or 'A'");
            }
            if (S.SuperName.empty())
            {
                Fail(S.Line, "class '" + S.Name + "' must derive from UObject or a UObject subclass");
            }
            S.ClassFlagNames.insert(S.ClassFlagNames.begin(), "CLASS_Native");
            if (S.bHasApiMacro)
            {
                S.ClassFlagNames.push_back("CLASS_RequiredAPI");
            }
        }
        else if (S.Name.size() < 2 || S.Name[0] != 'F')
        {
            // Only the first letter and a length of two are tested: "FVector" passes, and "F"
            // alone fails.
            Fail(S.Line, "struct '" + S.Name + "' has an invalid Unreal prefix, expecting 'F'");
        }

        // ParseBody consumes the closing '}', so the ';' is the next token here.
        Expect("{", "to open the body of " + S.Name);
        ParseBody(S);
        Expect(";", "after the body of " + S.Name);

        // An exported type needs exactly one body macro (ParseBody refuses a second). A noexport
        // struct must have none and, being a struct, no UFUNCTIONs.
        if (!S.bNoExport && S.GeneratedBodyLine == 0)
        {
            Fail(S.Line, "expected a GENERATED_BODY() in the body of " + S.Name);
        }
        if (S.bNoExport && S.GeneratedBodyLine != 0)
        {
            Fail(S.GeneratedBodyLine, "a noexport struct has no GENERATED_BODY()");
        }
        if (S.bNoExport && !S.Functions.empty())
        {
            Fail(S.Functions.front().Line, "a noexport struct cannot have UFUNCTIONs");
        }
        Header.Structs.push_back(std::move(S));
    }

    // Access starts private for classes and public for structs, as in C++. Depth counts braces of
    // inline function bodies and nested types. Markup inside those braces fails, and other tokens
    // in them are skipped. The '}' at Depth 0 ends the body and is consumed.
    void ParseBody(FStruct& S)
    {
        EAccess Access = S.Kind == EStructKind::Class ? EAccess::Private : EAccess::Public;
        int Depth = 0;
        while (true)
        {
            if (AtEnd())
            {
                Fail(S.Line, "missing '}' at the end of the body of " + S.Name);
            }
            const FToken& T = Tokens[Pos];
            if (T.IsSymbol("{"))
            {
                ++Depth;
                ++Pos;
                continue;
            }
            if (T.IsSymbol("}"))
            {
                if (Depth == 0)
                {
                    ++Pos;
                    return;
                }
                --Depth;
                ++Pos;
                continue;
            }
            if (IsMarkupMacro(T) && Depth > 0)
            {
                Fail(T.Line, T.Text + " inside a nested scope (a function body or a nested type) cannot be reflected");
            }
            if (Depth > 0)
            {
                ++Pos;
                continue;
            }
            // An access label counts only when followed by ':', so a word like "public" elsewhere
            // is not taken as a label.
            if ((T.IsIdentifier("public") || T.IsIdentifier("protected") || T.IsIdentifier("private")) &&
                Pos + 1 < Tokens.size() && Tokens[Pos + 1].IsSymbol(":"))
            {
                Access = T.IsIdentifier("public") ? EAccess::Public : T.IsIdentifier("protected") ? EAccess::Protected : EAccess::Private;
                Pos += 2;
                continue;
            }
            if (T.IsIdentifier("UPROPERTY"))
            {
                if (S.Kind == EStructKind::Struct && S.bNoExport && Access == EAccess::Private)
                {
                    Fail(T.Line, "a noexport struct cannot reflect a private member");
                }
                S.Properties.push_back(ParseProperty(Access));
                continue;
            }
            if (T.IsIdentifier("UFUNCTION"))
            {
                if (S.Kind == EStructKind::Struct)
                {
                    Fail(T.Line, "UFUNCTION is only allowed in a UCLASS");
                }
                S.Functions.push_back(ParseFunction(Access));
                continue;
            }
            if (IsGeneratedBodyMacro(T))
            {
                if (S.GeneratedBodyLine != 0)
                {
                    Fail(T.Line, "a second " + T.Text + "() in " + S.Name);
                }
                // Records the macro's line, which also marks that the body macro was seen, and the
                // access in force there.
                S.GeneratedBodyLine = T.Line;
                S.AccessAtGeneratedBody = Access;
                S.bLegacyBody = T.IsIdentifier("GENERATED_UCLASS_BODY") || T.IsIdentifier("GENERATED_BODY_LEGACY");
                ++Pos;
                Expect("(", "after " + T.Text);
                Expect(")", "after " + T.Text + "(");
                // Afterwards a class continues public for a legacy body and private for
                // GENERATED_BODY.
                if (S.Kind == EStructKind::Class)
                {
                    // The body macro leaves the class the way the engine's does.
                    Access = S.bLegacyBody ? EAccess::Public : EAccess::Private;
                }
                continue;
            }
            if (IsMarkupMacro(T))
            {
                // The specifiers are read and dropped, and the parameter's own tokens are then
                // skipped one by one.
                if (T.IsIdentifier("UPARAM"))
                {
                    // UPARAM on a function that is not a UFUNCTION has no effect.
                    ParseSpecifiers();
                    continue;
                }
                Fail(T.Line, T.Text + " cannot be nested inside " + S.Name);
            }
            // Any top-level identifier before '(' is recorded, e.g. a constructor, a method
            // declaration or a macro call.
            if (T.IsIdentifier() && Pos + 1 < Tokens.size() && Tokens[Pos + 1].IsSymbol("("))
            {
                S.DeclaredMemberFunctions.push_back(T.Text);
            }
            ++Pos;
        }
    }

    // Checked right after UPROPERTY or UFUNCTION specifiers. True at the end of input, at '}', at
    // another markup macro or at an access label, each meaning the macro has no declaration of its
    // own.
    bool StartsAnotherMember() const
    {
        if (AtEnd())
        {
            return true;
        }
        const FToken& T = Tokens[Pos];
        return T.IsSymbol("}") || IsMarkupMacro(T) ||
               ((T.IsIdentifier("public") || T.IsIdentifier("protected") || T.IsIdentifier("private")) && Pos + 1 < Tokens.size() &&
                Tokens[Pos + 1].IsSymbol(":"));
    }

    static const char* AccessFlag(EAccess Access)
    {
        switch (Access)
        {
        case EAccess::Public: return "CPF_NativeAccessSpecifierPublic";
        case EAccess::Protected: return "CPF_NativeAccessSpecifierProtected";
        case EAccess::Private: return "CPF_NativeAccessSpecifierPrivate";
        }
        // Reached only for a value outside the three enumerators.
        return "CPF_NativeAccessSpecifierPublic";
    }

    // Example: UPROPERTY(EditAnywhere) TArray<AActor*> Targets = {}; gives Type TArray with one
    // AActor* argument and Name Targets, and the initializer is skipped. The type is validated
    // only after the whole declaration is consumed. The access flag and CPF_UObjectWrapper come
    // after the specifier flags.
    FProperty ParseProperty(EAccess Access)
    {
        const std::size_t MacroIndex = Pos;
        const int MacroLine = Tokens[Pos].Line;
        FProperty Prop;
        Prop.Access = Access;
        Prop.Line = MacroLine;
        const std::vector<FSpecifier> Specs = ParseSpecifiers();
        if (StartsAnotherMember())
        {
            Fail(MacroLine, "UPROPERTY must be followed by a variable declaration");
        }
        // mutable is accepted and left out of the model.
        while (!AtEnd() && Tokens[Pos].IsIdentifier("mutable"))
        {
            ++Pos;
        }
        if (!AtEnd() && Tokens[Pos].IsIdentifier("static"))
        {
            Fail(Tokens[Pos].Line, "a static variable cannot be a UPROPERTY");
        }
        if (!AtEnd() && (Tokens[Pos].IsIdentifier("virtual") || Tokens[Pos].IsIdentifier("using") ||
                         Tokens[Pos].IsIdentifier("typedef") || Tokens[Pos].IsIdentifier("friend")))
        {
            Fail(Tokens[Pos].Line, "UPROPERTY must be followed by a variable declaration, found '" + Tokens[Pos].Text + "'");
        }
        Prop.Type = ParseType();
        if (AtEnd() || !Tokens[Pos].IsIdentifier())
        {
            Fail(Prop.Type.Line, "expected a variable name after the type in the UPROPERTY declaration" +
                                     (AtEnd() ? std::string() : ", found '" + Tokens[Pos].Text + "'"));
        }
        Prop.Name = Tokens[Pos].Text;
        // From here on, errors point at the variable's name rather than the macro.
        Prop.Line = Tokens[Pos].Line;
        ++Pos;
        if (!AtEnd() && Tokens[Pos].IsSymbol("("))
        {
            Fail(Prop.Line, "UPROPERTY must be followed by a variable declaration, found a function (use UFUNCTION)");
        }
        // For "int32 Values[4]" bStaticArray is set, and the bracketed size is skipped without
        // being stored.
        if (!AtEnd() && Tokens[Pos].IsSymbol("["))
        {
            Prop.bStaticArray = true;
            SkipBalanced();
        }
        if (!AtEnd() && Tokens[Pos].IsSymbol(":"))
        {
            Fail(Prop.Line, "bitfield properties are not supported by this header tool; use bool");
        }
        if (!AtEnd() && Tokens[Pos].IsSymbol(","))
        {
            Fail(Prop.Line, "declare one variable per UPROPERTY");
        }
        if (!AtEnd() && Tokens[Pos].IsSymbol("{"))
        {
            SkipBalanced();
        }
        else if (!AtEnd() && Tokens[Pos].IsSymbol("="))
        {
            // Skips an '=' initializer up to ';', jumping over bracketed parts, so the '}' of "=
            // {1, 2}" cannot end the scan early.
            while (!AtEnd() && !Tokens[Pos].IsSymbol(";"))
            {
                if (Tokens[Pos].IsSymbol("(") || Tokens[Pos].IsSymbol("{") || Tokens[Pos].IsSymbol("["))
                {
                    SkipBalanced();
                    continue;
                }
                if (Tokens[Pos].IsSymbol("}") || IsMarkupMacro(Tokens[Pos]))
                {
                    break;
                }
                ++Pos;
            }
        }
        if (AtEnd() || !Tokens[Pos].IsSymbol(";"))
        {
            Fail(Prop.Line, "missing ';' after the declaration of " + Prop.Name);
        }
        ++Pos;

        ValidatePropertyType(Prop.Type, false);
        ApplyPropertySpecifiers(File.Path, Specs, Prop);
        Prop.FlagNames.push_back(AccessFlag(Access));
        if (Prop.Type.Name == "TSubclassOf")
        {
            Prop.FlagNames.push_back("CPF_UObjectWrapper");
        }
        ApplyComment(Prop.Meta, MacroIndex);
        return Prop;
    }

    // A default argument's tokens: up to ',' or ')' outside brackets.
    std::vector<FToken> ParseDefaultArgument(int ParamLine)
    {
        // Gathers the argument's tokens and leaves Pos on the ',' or ')' that ends it. Those stop
        // the scan only when no bracket or angle is open, so "FVector(1, 2, 3)" is one argument. A
        // '<' opens an angle only after an identifier, so "TMap<FName, int32>()" keeps its comma.
        std::vector<FToken> Result;
        int Depth = 0;
        int AngleDepth = 0;
        while (true)
        {
            if (AtEnd())
            {
                Fail(ParamLine, "missing ')' at the end of the parameter list");
            }
            const FToken& T = Tokens[Pos];
            if (Depth == 0 && AngleDepth == 0 && (T.IsSymbol(",") || T.IsSymbol(")")))
            {
                break;
            }
            if (T.IsSymbol(";") || T.IsSymbol("}"))
            {
                Fail(ParamLine, "missing ')' at the end of the parameter list");
            }
            if (T.IsSymbol("(") || T.IsSymbol("{") || T.IsSymbol("["))
            {
                ++Depth;
            }
            else if (T.IsSymbol(")") || T.IsSymbol("]"))
            {
                --Depth;
            }
            else if (T.IsSymbol("<") && !Result.empty() && Result.back().IsIdentifier())
            {
                ++AngleDepth; // TArray<int32>() as a default
            }
            else if (T.IsSymbol(">") && AngleDepth > 0)
            {
                --AngleDepth;
            }
            Result.push_back(T);
            ++Pos;
        }
        if (Result.empty())
        {
            Fail(ParamLine, "missing default value after '='");
        }
        return Result;
    }

    // Specifiers are applied first, and the event kind checked later comes from them. Then come
    // the leading keywords, return type, name and '(', the parameters, the trailing qualifiers or
    // body, the event and purity checks, and finally the derived FUNC_ flags, appended after the
    // specifier flags.
    FFunction ParseFunction(EAccess Access)
    {
        const std::size_t MacroIndex = Pos;
        const int MacroLine = Tokens[Pos].Line;
        FFunction Func;
        Func.Access = Access;
        Func.Line = MacroLine;
        const std::vector<FSpecifier> Specs = ParseSpecifiers();
        if (StartsAnotherMember())
        {
            Fail(MacroLine, "UFUNCTION must be followed by a function declaration");
        }
        ApplyFunctionSpecifiers(File.Path, Specs, Func);

        // virtual and static are recorded, while inline-style words and _API macros are skipped.
        // The first other identifier starts the return type, and a const is read by ParseType.
        while (!AtEnd() && Tokens[Pos].IsIdentifier())
        {
            const FToken& T = Tokens[Pos];
            if (T.IsIdentifier("virtual"))
            {
                Func.bVirtual = true;
            }
            else if (T.IsIdentifier("static"))
            {
                Func.bStatic = true;
            }
            else if (!(T.IsIdentifier("inline") || T.IsIdentifier("FORCEINLINE") || T.IsIdentifier("FORCENOINLINE") ||
                       T.IsIdentifier("explicit") || T.IsIdentifier("constexpr") || IsApiMacro(T.Text)))
            {
                break;
            }
            ++Pos;
        }
        Func.ReturnType = ParseType();
        // Only plain void means no return value; "void*" counts as one.
        Func.bHasReturn = !(Func.ReturnType.Name == "void" && Func.ReturnType.PointerDepth == 0);
        if (AtEnd() || !Tokens[Pos].IsIdentifier() || Pos + 1 >= Tokens.size() || !Tokens[Pos + 1].IsSymbol("("))
        {
            Fail(Func.ReturnType.Line, "UFUNCTION must be followed by a function declaration");
        }
        Func.Name = Tokens[Pos].Text;
        Func.Line = Tokens[Pos].Line;
        Pos += 2;

        // "()" and "(void)" both mean no parameters.
        const bool bNoParams = !AtEnd() && (Tokens[Pos].IsSymbol(")") ||
                                            (Tokens[Pos].IsIdentifier("void") && Pos + 1 < Tokens.size() && Tokens[Pos + 1].IsSymbol(")")));
        if (bNoParams)
        {
            Pos += Tokens[Pos].IsSymbol(")") ? 1 : 2;
        }
        else
        {
            while (true)
            {
                FFunctionParam Param;
                std::vector<FSpecifier> ParamSpecs;
                if (!AtEnd() && Tokens[Pos].IsIdentifier("UPARAM"))
                {
                    ParamSpecs = ParseSpecifiers();
                }
                Param.Property.Type = ParseType();
                Param.Property.Line = Param.Property.Type.Line;
                if (AtEnd() || !Tokens[Pos].IsIdentifier())
                {
                    Fail(Param.Property.Line, "missing parameter name in the declaration of " + Func.Name);
                }
                Param.Property.Name = Tokens[Pos++].Text;
                if (!AtEnd() && Tokens[Pos].IsSymbol("["))
                {
                    Fail(Param.Property.Line, "array parameters cannot be reflected");
                }
                if (!AtEnd() && Tokens[Pos].IsSymbol("="))
                {
                    ++Pos;
                    const std::vector<FToken> Default = ParseDefaultArgument(Param.Property.Line);
                    // ParseDefaultArgument returns each token it passed, so the argument is
                    // exactly the last Default.size() tokens. Example: "float Scale = 1.5f" keeps
                    // DefaultValue "1.5f" and sets CPP_Default_Scale to "1.500000".
                    Param.DefaultValue = SourceText(Pos - Default.size(), Pos);
                    SetMeta(Func.Meta, "CPP_Default_" + Param.Property.Name, NormalizeDefaultValue(Param.Property.Type, Default));
                }
                ValidatePropertyType(Param.Property.Type, true);
                Param.Property.FlagNames.push_back("CPF_Parm");
                // A const value or const reference gets CPF_ConstParm, so "const FString&" is not
                // an output. A non-const lvalue reference gets CPF_OutParm. Pointers, plain values
                // and && references get neither.
                const FTypeRef& PT = Param.Property.Type;
                if (PT.bConst && PT.PointerDepth == 0)
                {
                    Param.Property.FlagNames.push_back("CPF_ConstParm");
                }
                else if (PT.bReference)
                {
                    Param.Property.FlagNames.push_back("CPF_OutParm");
                }
                // UPARAM specifiers are applied after the flags derived from the type.
                ApplyParamSpecifiers(File.Path, ParamSpecs, Param.Property);
                Func.Params.push_back(std::move(Param));
                if (AtEnd())
                {
                    Fail(Func.Line, "missing ')' at the end of the parameter list of " + Func.Name);
                }
                if (Tokens[Pos].IsSymbol(","))
                {
                    ++Pos;
                    continue;
                }
                Expect(")", "at the end of the parameter list of " + Func.Name);
                break;
            }
        }

        // Reads the qualifiers after ')': const sets bConst, and override or final set bVirtual.
        // Macro calls such as PURE_VIRTUAL(...) are skipped whole. An inline body ends the
        // declaration without a ';'.
        bool bHasBody = false;
        while (true)
        {
            if (AtEnd())
            {
                Fail(Func.Line, "missing ';' after the declaration of " + Func.Name);
            }
            const FToken& T = Tokens[Pos];
            if (T.IsSymbol(";"))
            {
                ++Pos;
                break;
            }
            if (T.IsSymbol("{"))
            {
                SkipBalanced();
                bHasBody = true;
                break;
            }
            if (T.IsIdentifier("const"))
            {
                Func.bConst = true;
            }
            else if (T.IsIdentifier("override") || T.IsIdentifier("final"))
            {
                Func.bVirtual = true;
            }
            else if (T.IsIdentifier() && Pos + 1 < Tokens.size() && Tokens[Pos + 1].IsSymbol("("))
            {
                ++Pos; // PURE_VIRTUAL(...), noexcept(...)
                SkipBalanced();
                continue;
            }
            else if (T.IsSymbol("}") || IsMarkupMacro(T))
            {
                Fail(Func.Line, "missing ';' after the declaration of " + Func.Name);
            }
            ++Pos;
        }

        // Events are refused when static, virtual or given an inline body.
        if (Func.Event != EEventKind::None)
        {
            if (Func.bStatic)
            {
                Fail(Func.Line, "a Blueprint event cannot be static");
            }
            if (Func.bVirtual)
            {
                Fail(Func.Line, "a Blueprint event cannot be virtual: declare " + Func.Name +
                                    "_Implementation virtual instead");
            }
            if (bHasBody)
            {
                Fail(Func.Line, "a Blueprint event has no body of its own: implement " + Func.Name + "_Implementation");
            }
        }

        // A return value already counts as an output. Otherwise any parameter with CPF_OutParm
        // counts, including one set by its UPARAM.
        bool bHasOutParms = Func.bHasReturn;
        bool bHasDefaults = false;
        for (const FFunctionParam& P : Func.Params)
        {
            bHasOutParms = bHasOutParms || std::find(P.Property.FlagNames.begin(), P.Property.FlagNames.end(), "CPF_OutParm") !=
                                               P.Property.FlagNames.end();
            bHasDefaults = bHasDefaults || !P.DefaultValue.empty();
        }
        // The purity check relies on the specifiers having set FUNC_BlueprintPure.
        const bool bPure = std::find(Func.FlagNames.begin(), Func.FlagNames.end(), "FUNC_BlueprintPure") != Func.FlagNames.end();
        if (bPure && !bHasOutParms)
        {
            Fail(Func.Line, "BlueprintPure is not allowed for a function with no return value and no output parameters");
        }
        if (Func.bHasReturn)
        {
            // bParameter is true, so a returned reference passes this check.
            ValidatePropertyType(Func.ReturnType, true);
        }

        // An ImplementableEvent has no native body, so it gets no FUNC_Native. FUNC_Final goes to
        // non-events that are static or not virtual. Example: a public "void Fire();" gets
        // FUNC_Native, FUNC_Final and FUNC_Public, while "virtual void Fire() override;" gets
        // FUNC_Native and FUNC_Public.
        if (Func.Event != EEventKind::ImplementableEvent)
        {
            Func.FlagNames.push_back("FUNC_Native");
        }
        if (Func.Event == EEventKind::None && (Func.bStatic || !Func.bVirtual))
        {
            Func.FlagNames.push_back("FUNC_Final");
        }
        if (Func.bStatic)
        {
            Func.FlagNames.push_back("FUNC_Static");
        }
        if (Func.bConst)
        {
            Func.FlagNames.push_back("FUNC_Const");
        }
        Func.FlagNames.push_back(Access == EAccess::Public ? "FUNC_Public" : Access == EAccess::Protected ? "FUNC_Protected" : "FUNC_Private");
        if (bHasOutParms)
        {
            Func.FlagNames.push_back("FUNC_HasOutParms");
        }
        if (bHasDefaults)
        {
            Func.FlagNames.push_back("FUNC_HasDefaults");
        }
        ApplyComment(Func.Meta, MacroIndex);
        return Func;
    }

    // Specifiers and the comment are applied before the declaration. Example: UENUM() enum class
    // EMode : uint8 { A, B = 2 UMETA(DisplayName="Bee"), }; yields two enumerators, B carrying
    // DisplayName. Values are skipped and not stored, and a trailing comma is accepted.
    void ParseEnum()
    {
        const std::size_t MacroIndex = Pos;
        FEnum E;
        E.Line = Tokens[MacroIndex].Line;
        const std::vector<FSpecifier> Specs = ParseSpecifiers();
        ApplyEnumSpecifiers(File.Path, Specs, E);
        ApplyComment(E.Meta, MacroIndex);

        if (!AtEnd() && Tokens[Pos].IsIdentifier("namespace"))
        {
            Fail(CurrentLine(), "namespaced UENUMs (namespace E { enum Type }) are not supported; use enum class");
        }
        if (AtEnd() || !Tokens[Pos].IsIdentifier("enum"))
        {
            Fail(CurrentLine(), "expected an enum declaration after UENUM");
        }
        ++Pos;
        if (!AtEnd() && (Tokens[Pos].IsIdentifier("class") || Tokens[Pos].IsIdentifier("struct")))
        {
            E.bScoped = true;
            ++Pos;
        }
        if (AtEnd() || !Tokens[Pos].IsIdentifier())
        {
            Fail(E.Line, "expected the enum's name after UENUM");
        }
        E.Name = Tokens[Pos++].Text;
        if (!AtEnd() && Tokens[Pos].IsSymbol(":"))
        {
            ++Pos;
            // The underlying type is stored as C++ text, e.g. "uint8".
            E.UnderlyingType = ParseType().ToCpp();
        }
        if (!E.bScoped && E.UnderlyingType.empty())
        {
            // The generated header declares the enum ahead of its definition, which C++ allows only
            // with a fixed underlying type.
            Fail(E.Line, "UENUM " + E.Name + " needs an underlying type (enum " + E.Name + " : uint8) or enum class");
        }
        Expect("{", "to open the enumerators of " + E.Name);
        while (true)
        {
            if (AtEnd())
            {
                Fail(E.Line, "missing '}' at the end of the enumerators of " + E.Name);
            }
            if (Tokens[Pos].IsSymbol("}"))
            {
                ++Pos;
                break;
            }
            if (!Tokens[Pos].IsIdentifier() || IsMarkupMacro(Tokens[Pos]))
            {
                Fail(Tokens[Pos].Line, "expected an enumerator name in " + E.Name + ", found '" + Tokens[Pos].Text + "'");
            }
            FEnumerator Entry;
            Entry.Name = Tokens[Pos].Text;
            Entry.Line = Tokens[Pos].Line;
            const std::size_t NameIndex = Pos;
            ++Pos;
            std::vector<FSpecifier> EntrySpecs;
            if (!AtEnd() && Tokens[Pos].IsSymbol("="))
            {
                ++Pos;
                int Depth = 0;
                // Skips a value up to ',', '}' or UMETA at parenthesis depth 0, so "= (1 << 2)" is
                // skipped whole.
                while (!AtEnd() && !(Depth == 0 && (Tokens[Pos].IsSymbol(",") || Tokens[Pos].IsSymbol("}") ||
                                                    Tokens[Pos].IsIdentifier("UMETA"))))
                {
                    if (Tokens[Pos].IsSymbol(";") || Tokens[Pos].IsSymbol("{"))
                    {
                        Fail(E.Line, "missing '}' at the end of the enumerators of " + E.Name);
                    }
                    Depth += Tokens[Pos].IsSymbol("(") ? 1 : Tokens[Pos].IsSymbol(")") ? -1 : 0;
                    ++Pos;
                }
            }
            if (!AtEnd() && Tokens[Pos].IsIdentifier("UMETA"))
            {
                EntrySpecs = ParseSpecifiers();
            }
            ApplyEnumeratorSpecifiers(File.Path, EntrySpecs, Entry);
            // The comment is looked up before the enumerator's name, not before its value or
            // UMETA.
            ApplyComment(Entry.Meta, NameIndex);
            E.Enumerators.push_back(std::move(Entry));
            if (AtEnd())
            {
                Fail(E.Line, "missing '}' at the end of the enumerators of " + E.Name);
            }
            if (Tokens[Pos].IsSymbol(","))
            {
                ++Pos;
            }
            else if (!Tokens[Pos].IsSymbol("}"))
            {
                Fail(Tokens[Pos].Line, "expected ',' or '}' after enumerator " + E.Enumerators.back().Name + ", found '" +
                                           Tokens[Pos].Text + "'");
            }
        }
        Expect(";", "after the enumerators of " + E.Name);
        Header.Enums.push_back(std::move(E));
    }

    void CheckGeneratedInclude()
    {
        // Only the part after the last '/' is compared, so "Game/MyActor.generated.h" matches for
        // base name "MyActor". Once that include has been seen, any other include after it fails.
        const std::string Generated = Header.BaseName + ".generated.h";
        // Needed when there is any enum or any struct not marked noexport; a header of noexport
        // structs alone needs none.
        const bool bNeedsInclude =
            !Header.Enums.empty() || std::any_of(Header.Structs.begin(), Header.Structs.end(), [](const FStruct& S) { return !S.bNoExport; });
        int GeneratedLine = 0;
        for (const FInclude& Include : File.Includes)
        {
            const std::size_t Slash = Include.Path.find_last_of('/');
            const std::string Name = Slash == std::string::npos ? Include.Path : Include.Path.substr(Slash + 1);
            if (Name == Generated)
            {
                GeneratedLine = Include.Line;
            }
            else if (GeneratedLine != 0)
            {
                Fail(Include.Line, "#include found after " + Generated + ": the .generated.h file must be the last #include");
            }
        }
        Header.bIncludesGenerated = GeneratedLine != 0;
        if (bNeedsInclude && GeneratedLine == 0)
        {
            // If no struct was found, bNeedsInclude being true means an enum exists, so
            // Enums.front() is valid.
            const int Line = !Header.Structs.empty() ? Header.Structs.front().Line : Header.Enums.front().Line;
            Fail(Line, "expected #include \"" + Generated + "\" as the last include of this header");
        }
    }

    const FLexedFile& File;
    const std::vector<FToken>& Tokens;
    // The one cursor that every method reads and advances.
    std::size_t Pos = 0;
    // Filled as reflected types are found, in file order.
    FHeader Header;
};
}

FHeader ParseHeader(const FLexedFile& File)
{
    // A fresh parser per call, so no state carries over between files; the first error leaves as
    // FParseError.
    return FParser(File).Run();
}
}
