// The specifiers of UCLASS, USTRUCT, UENUM, UPROPERTY, UFUNCTION, UPARAM and UMETA, and what each one
// sets: engine flag names (CLASS_*, STRUCT_*, CPF_*, FUNC_*) and metadata.
#pragma once

#include "Lexer.h"
#include "Model.h"

#include <string>
#include <vector>

namespace Uht
{
// One item of a markup list: Key, Key=Value, or Key=(a, b=c, ...).
struct FSpecifier
{
    std::string Key;
    std::string Value;
    bool bHasValue = false;
    bool bIsList = false;
    FMetaData List; // a flag item has an empty value
    int Line = 0;
};

// Each Apply* throws FParseError (File, specifier's line) for a specifier the engine does not know
// in that position, or for a combination it refuses.
void ApplyClassSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FStruct& Class);
void ApplyStructSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FStruct& Struct);
void ApplyEnumSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FEnum& Enum);
void ApplyEnumeratorSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FEnumerator& Enumerator);
void ApplyPropertySpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FProperty& Property);
void ApplyFunctionSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FFunction& Function);
void ApplyParamSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FProperty& Param);

// The engine's tooltip text of a comment: markers and leading '*' removed, lines trimmed, blank
// lines at both ends dropped, joined with "\n".
std::string CommentToToolTip(const std::string& RawComment);

// The engine's CPP_Default_ text for a default argument written as Tokens, for a parameter of type
// Type: numbers as the engine prints them (floats "%f"), strings and names without quotes or
// TEXT(), enumerators without their enum, null and NAME_None as "None".
std::string NormalizeDefaultValue(const FTypeRef& Type, const std::vector<FToken>& Tokens);
}
