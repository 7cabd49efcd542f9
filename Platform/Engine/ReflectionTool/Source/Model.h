// What the header tool learns from one header: the reflected classes, structs and enums with their
// properties, functions and metadata, ready for the code generator.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Uht
{
// Ordered metadata, as the engine keeps it (key, value); a flag such as PinShownByDefault has "".
using FMetaData = std::vector<std::pair<std::string, std::string>>;

void SetMeta(FMetaData& Meta, const std::string& Key, const std::string& Value);
const std::string* FindMeta(const FMetaData& Meta, const std::string& Key);

enum class EAccess
{
    Public,
    Protected,
    Private,
};

// A C++ type as written in a declaration: const Name<Args...> * & (one level of the tree).
struct FTypeRef
{
    bool bConst = false;
    std::string Name; // possibly qualified, without template arguments
    std::vector<FTypeRef> Args;
    int PointerDepth = 0;
    bool bReference = false;
    bool bRValueReference = false;
    int Line = 0;

    // The type as C++ text, e.g. "const TArray<FName>&".
    std::string ToCpp() const;
    // The same without the outer const and reference: the type a parameter block stores.
    std::string ToValueCpp() const;
};

struct FProperty
{
    std::string Name;
    FTypeRef Type;
    std::vector<std::string> FlagNames; // CPF_* names
    FMetaData Meta;
    EAccess Access = EAccess::Public;
    bool bStaticArray = false;
    int Line = 0;
};

struct FFunctionParam
{
    FProperty Property;
    std::string DefaultValue; // as written; empty when none
};

enum class EEventKind
{
    None,
    NativeEvent,         // BlueprintNativeEvent: native body Foo_Implementation
    ImplementableEvent,  // BlueprintImplementableEvent: no native body
};

struct FFunction
{
    std::string Name;
    std::vector<std::string> FlagNames; // FUNC_* names
    FMetaData Meta;
    std::vector<FFunctionParam> Params;
    bool bHasReturn = false;
    FTypeRef ReturnType;
    bool bStatic = false;
    bool bConst = false;
    bool bVirtual = false;
    EEventKind Event = EEventKind::None;
    EAccess Access = EAccess::Public;
    int Line = 0;
};

struct FEnumerator
{
    std::string Name;
    FMetaData Meta; // keys without the enumerator prefix; the generator adds it
    int Line = 0;
};

struct FEnum
{
    std::string Name;
    std::string UnderlyingType; // empty: none written
    bool bScoped = false;       // enum class
    std::vector<FEnumerator> Enumerators;
    FMetaData Meta;
    int Line = 0;
};

enum class EStructKind
{
    Class,
    Struct,
};

struct FStruct
{
    EStructKind Kind = EStructKind::Struct;
    std::string Name;      // C++ name, with prefix
    std::string SuperName; // first base as written; empty for none
    std::vector<std::string> ClassFlagNames;  // CLASS_* (classes)
    std::vector<std::string> StructFlagNames; // STRUCT_* (structs)
    FMetaData Meta;
    std::vector<FProperty> Properties;
    std::vector<FFunction> Functions;
    std::vector<std::string> DeclaredMemberFunctions; // names followed by '(' in the body
    bool bNoExport = false;
    bool bHasApiMacro = false;
    int GeneratedBodyLine = 0; // 0: none
    bool bLegacyBody = false;  // GENERATED_UCLASS_BODY
    EAccess AccessAtGeneratedBody = EAccess::Public;
    int Line = 0;
};

struct FHeader
{
    std::string Path;
    std::string BaseName; // file name without extension
    std::vector<FStruct> Structs; // classes and structs, in file order
    std::vector<FEnum> Enums;
    bool bIncludesGenerated = false;
};
}
