/*
 * Turns the specifier lists parsed from UCLASS, USTRUCT, UENUM, UMETA, UPROPERTY, UFUNCTION and
 * UPARAM markup into flag names and metadata key/value pairs on the parsed class, struct, enum,
 * enumerator, property, function and parameter records. Each Apply function walks its specifiers
 * in source order, so a later specifier can overwrite metadata or remove a flag set by an earlier
 * one. Specifier names are matched without regard to case through Is, but metadata keys are
 * compared exactly. Anything unknown or malformed throws FParseError with the specifier's line.
 * Raw comments are turned into tool-tip text, and a parameter's default-value tokens are rewritten
 * into a normalized text form.
 */
#include "MarkupKeywords.h"

#include "Diagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace Uht
{
// FMetaData is an ordered list of pairs. For an existing key only the value is replaced and its
// position is kept; a new key is appended. Keys therefore stay unique and keep the order of their
// first use.
void SetMeta(FMetaData& Meta, const std::string& Key, const std::string& Value)
{
    for (auto& Pair : Meta)
    {
        if (Pair.first == Key)
        {
            Pair.second = Value;
            return;
        }
    }
    Meta.emplace_back(Key, Value);
}

// Returns a pointer into Meta that is valid until Meta is next changed, or nullptr when the key is
// absent.
const std::string* FindMeta(const FMetaData& Meta, const std::string& Key)
{
    for (const auto& Pair : Meta)
    {
        if (Pair.first == Key)
        {
            return &Pair.second;
        }
    }
    return nullptr;
}

namespace
{
// The engine reads specifier names without regard to case ("meta", "Meta", "hidecategories").
bool Is(const FSpecifier& Spec, const char* Name)
{
    const std::string& Key = Spec.Key;
    std::size_t I = 0;
    // Compares lowercased bytes along Name. The final check rejects a longer Key, so "metadata"
    // does not match "meta" while "META" does.
    for (; Name[I] != '\0'; ++I)
    {
        if (I >= Key.size() || std::tolower(static_cast<unsigned char>(Key[I])) != std::tolower(static_cast<unsigned char>(Name[I])))
        {
            return false;
        }
    }
    return I == Key.size();
}

// Appends each name only when it is absent, so flag lists hold no duplicates and keep their
// first-added order. Immutable after Atomic adds only STRUCT_Immutable.
void AddFlags(std::vector<std::string>& Flags, std::initializer_list<const char*> Names)
{
    for (const char* Name : Names)
    {
        if (std::find(Flags.begin(), Flags.end(), Name) == Flags.end())
        {
            Flags.emplace_back(Name);
        }
    }
}

// Removes every occurrence. A flag that was never added makes this a no-op, so NonTransient on its
// own does nothing.
void RemoveFlag(std::vector<std::string>& Flags, const char* Name)
{
    Flags.erase(std::remove(Flags.begin(), Flags.end(), Name), Flags.end());
}

// Always throws, so an unmatched specifier ends the whole Apply call with, for example, "unknown
// UCLASS specifier 'Foo'".
[[noreturn]] void Unknown(const std::string& File, const FSpecifier& Spec, const char* Macro)
{
    throw FParseError(File, Spec.Line, "unknown " + std::string(Macro) + " specifier '" + Spec.Key + "'");
}

// Requires the Key=Value form; both a bare flag and a parenthesized list are rejected.
void RequireValue(const std::string& File, const FSpecifier& Spec)
{
    if (!Spec.bHasValue || Spec.bIsList)
    {
        throw FParseError(File, Spec.Line, "specifier '" + Spec.Key + "' needs a value (" + Spec.Key + "=...)");
    }
}

// Rejects any specifier that carries a value, so every flag-only specifier must be written bare.
void RequireFlag(const std::string& File, const FSpecifier& Spec)
{
    if (Spec.bHasValue)
    {
        throw FParseError(File, Spec.Line, "specifier '" + Spec.Key + "' takes no value");
    }
}

// Each list item goes through SetMeta, so when a key appears twice the later item wins.
void ApplyMetaList(const std::string& File, const FSpecifier& Spec, FMetaData& Meta)
{
    if (!Spec.bIsList)
    {
        throw FParseError(File, Spec.Line, "meta needs a list: meta=(Key=\"Value\", Flag)");
    }
    for (const auto& Item : Spec.List)
    {
        SetMeta(Meta, Item.first, Item.second);
    }
}

// For a list such as HideCategories=(Rendering, Physics) only the item keys are used, giving
// "Rendering Physics". A single value is returned as written.
std::string JoinList(const FSpecifier& Spec)
{
    if (!Spec.bIsList)
    {
        return Spec.Value;
    }
    std::string Joined;
    for (const auto& Item : Spec.List)
    {
        if (!Joined.empty())
        {
            Joined += ' ';
        }
        Joined += Item.first;
    }
    return Joined;
}
}

void ApplyClassSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FStruct& Class)
{
    auto& Flags = Class.ClassFlagNames;
    for (const FSpecifier& Spec : Specs)
    {
        if (Is(Spec, "meta"))
        {
            ApplyMetaList(File, Spec, Class.Meta);
            continue;
        }
        if (Is(Spec, "ClassGroup") || Is(Spec, "HideCategories") || Is(Spec, "ShowCategories") ||
            Is(Spec, "AutoExpandCategories") || Is(Spec, "AutoCollapseCategories") || Is(Spec, "HideFunctions"))
        {
            // Either a single value or a list is accepted here, unlike RequireValue, which rejects
            // lists.
            if (!Spec.bHasValue)
            {
                throw FParseError(File, Spec.Line, "specifier '" + Spec.Key + "' needs a value");
            }
            // ClassGroup is stored under "ClassGroupNames". The other keys keep the spelling used
            // in the source, so "hidecategories" becomes a lowercase metadata key.
            SetMeta(Class.Meta, Is(Spec, "ClassGroup") ? "ClassGroupNames" : Spec.Key, JoinList(Spec));
            continue;
        }
        if (Is(Spec, "Config"))
        {
            RequireValue(File, Spec);
            // Only the flag is recorded here; the config name is checked for presence but is not
            // stored.
            AddFlags(Flags, {"CLASS_Config"});
            continue;
        }
        // From here on, a specifier with a value is an error even when its name is unknown, in
        // which case "takes no value" is reported instead of "unknown".
        RequireFlag(File, Spec);
        if (Is(Spec, "Abstract"))
        {
            AddFlags(Flags, {"CLASS_Abstract"});
        }
        else if (Is(Spec, "Blueprintable"))
        {
            // Blueprintable sets both keys. A later NotBlueprintable overwrites IsBlueprintBase
            // with "false" but leaves BlueprintType in place.
            SetMeta(Class.Meta, "IsBlueprintBase", "true");
            SetMeta(Class.Meta, "BlueprintType", "true");
        }
        else if (Is(Spec, "NotBlueprintable"))
        {
            SetMeta(Class.Meta, "IsBlueprintBase", "false");
        }
        else if (Is(Spec, "BlueprintType"))
        {
            SetMeta(Class.Meta, "BlueprintType", "true");
        }
        else if (Is(Spec, "NotBlueprintType"))
        {
            SetMeta(Class.Meta, "NotBlueprintType", "true");
            // NotBlueprintType also erases any earlier BlueprintType entry. A BlueprintType
            // written after it adds the key back, and both keys are then present.
            Class.Meta.erase(std::remove_if(Class.Meta.begin(), Class.Meta.end(),
                                            [](const auto& P) { return P.first == "BlueprintType"; }),
                             Class.Meta.end());
        }
        else if (Is(Spec, "MinimalAPI"))
        {
            AddFlags(Flags, {"CLASS_MinimalAPI"});
        }
        else if (Is(Spec, "Transient"))
        {
            AddFlags(Flags, {"CLASS_Transient"});
        }
        else if (Is(Spec, "NonTransient"))
        {
            // The negating specifiers only undo flags set earlier in the same list; a flag added
            // after them stays.
            RemoveFlag(Flags, "CLASS_Transient");
        }
        else if (Is(Spec, "EditInlineNew"))
        {
            AddFlags(Flags, {"CLASS_EditInlineNew"});
        }
        else if (Is(Spec, "NotEditInlineNew"))
        {
            RemoveFlag(Flags, "CLASS_EditInlineNew");
        }
        else if (Is(Spec, "DefaultToInstanced"))
        {
            AddFlags(Flags, {"CLASS_DefaultToInstanced"});
        }
        else if (Is(Spec, "HideDropdown"))
        {
            AddFlags(Flags, {"CLASS_HideDropDown"});
        }
        else if (Is(Spec, "CollapseCategories"))
        {
            AddFlags(Flags, {"CLASS_CollapseCategories"});
        }
        else if (Is(Spec, "DontCollapseCategories"))
        {
            RemoveFlag(Flags, "CLASS_CollapseCategories");
        }
        else if (Is(Spec, "Const"))
        {
            AddFlags(Flags, {"CLASS_Const"});
        }
        else if (Is(Spec, "Deprecated"))
        {
            AddFlags(Flags, {"CLASS_Deprecated"});
        }
        else if (Is(Spec, "NotPlaceable"))
        {
            AddFlags(Flags, {"CLASS_NotPlaceable"});
        }
        else if (Is(Spec, "Placeable"))
        {
            RemoveFlag(Flags, "CLASS_NotPlaceable");
        }
        else if (Is(Spec, "DefaultConfig"))
        {
            AddFlags(Flags, {"CLASS_DefaultConfig"});
        }
        else if (Is(Spec, "PerObjectConfig"))
        {
            AddFlags(Flags, {"CLASS_PerObjectConfig"});
        }
        else
        {
            Unknown(File, Spec, "UCLASS");
        }
    }
}

// Only meta may carry a value here; every other struct specifier must be a bare flag.
void ApplyStructSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FStruct& Struct)
{
    for (const FSpecifier& Spec : Specs)
    {
        if (Is(Spec, "meta"))
        {
            ApplyMetaList(File, Spec, Struct.Meta);
            continue;
        }
        RequireFlag(File, Spec);
        if (Is(Spec, "BlueprintType"))
        {
            SetMeta(Struct.Meta, "BlueprintType", "true");
        }
        else if (Is(Spec, "BlueprintInternalUseOnly"))
        {
            // Usable from Blueprints internally (graph nodes), hidden from users: both keys, as the
            // engine's header tool writes them.
            SetMeta(Struct.Meta, "BlueprintInternalUseOnly", "true");
            SetMeta(Struct.Meta, "BlueprintType", "true");
        }
        else if (Is(Spec, "Atomic"))
        {
            AddFlags(Struct.StructFlagNames, {"STRUCT_Atomic"});
        }
        else if (Is(Spec, "Immutable"))
        {
            // Immutable implies atomic. If Atomic also appears, AddFlags keeps a single
            // STRUCT_Atomic.
            AddFlags(Struct.StructFlagNames, {"STRUCT_Atomic", "STRUCT_Immutable"});
        }
        else if (Is(Spec, "NoExport"))
        {
            // NoExport is kept both as a field and as a flag name.
            Struct.bNoExport = true;
            AddFlags(Struct.StructFlagNames, {"STRUCT_NoExport"});
        }
        else
        {
            Unknown(File, Spec, "USTRUCT");
        }
    }
}

void ApplyEnumSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FEnum& Enum)
{
    for (const FSpecifier& Spec : Specs)
    {
        if (Is(Spec, "meta"))
        {
            ApplyMetaList(File, Spec, Enum.Meta);
            continue;
        }
        RequireFlag(File, Spec);
        if (Is(Spec, "BlueprintType"))
        {
            SetMeta(Enum.Meta, "BlueprintType", "true");
        }
        else if (Is(Spec, "Flags"))
        {
            // Flags is recorded as the metadata key Bitflags with an empty value, not as a flag
            // name.
            SetMeta(Enum.Meta, "Bitflags", "");
        }
        else
        {
            Unknown(File, Spec, "UENUM");
        }
    }
}

void ApplyEnumeratorSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FEnumerator& Enumerator)
{
    // UMETA's items are all metadata: DisplayName, ToolTip, Hidden, ...
    for (const FSpecifier& Spec : Specs)
    {
        // Every item other than a list is stored as metadata with its source spelling, so any key
        // is accepted. A bare flag item stores whatever Value the parser left in it.
        if (Spec.bIsList)
        {
            throw FParseError(File, Spec.Line, "UMETA takes Key=\"Value\" or Flag items, not a list");
        }
        SetMeta(Enumerator.Meta, Spec.Key, Spec.Value);
    }
}

void ApplyPropertySpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FProperty& Property)
{
    auto& Flags = Property.FlagNames;
    // Both pointers point into Specs and remember the first specifier of each group, so they can
    // be named in the error for a second one.
    const FSpecifier* EditSpecifier = nullptr;
    const FSpecifier* BlueprintSpecifier = nullptr;
    for (const FSpecifier& Spec : Specs)
    {
        if (Is(Spec, "meta"))
        {
            ApplyMetaList(File, Spec, Property.Meta);
            continue;
        }
        if (Is(Spec, "Category") || Is(Spec, "BlueprintGetter") || Is(Spec, "BlueprintSetter"))
        {
            RequireValue(File, Spec);
            // BlueprintGetter and BlueprintSetter keep their source spelling as metadata keys, and
            // they also add CPF_BlueprintVisible.
            SetMeta(Property.Meta, Is(Spec, "Category") ? "Category" : Spec.Key, Spec.Value);
            if (!Is(Spec, "Category"))
            {
                AddFlags(Flags, {"CPF_BlueprintVisible"});
            }
            continue;
        }
        RequireFlag(File, Spec);

        // The engine allows one edit/visibility specifier and one Blueprint access specifier.
        const bool bEdit = Is(Spec, "EditAnywhere") || Is(Spec, "EditDefaultsOnly") || Is(Spec, "EditInstanceOnly") ||
                           Is(Spec, "VisibleAnywhere") || Is(Spec, "VisibleDefaultsOnly") || Is(Spec, "VisibleInstanceOnly");
        if (bEdit)
        {
            // A second edit/visibility specifier throws even when it repeats the first, so
            // EditAnywhere written twice reports both names.
            if (EditSpecifier)
            {
                throw FParseError(File, Spec.Line, "found more than one edit/visibility specifier (" + EditSpecifier->Key + ", " +
                                                       Spec.Key + "), only one is allowed");
            }
            EditSpecifier = &Spec;
        }
        const bool bBlueprint = Is(Spec, "BlueprintReadWrite") || Is(Spec, "BlueprintReadOnly");
        if (bBlueprint)
        {
            // BlueprintReadWrite and BlueprintReadOnly exclude each other. BlueprintGetter and
            // BlueprintSetter return earlier in the loop, so they are not counted in this check.
            if (BlueprintSpecifier)
            {
                throw FParseError(File, Spec.Line, "cannot combine " + BlueprintSpecifier->Key + " and " + Spec.Key);
            }
            BlueprintSpecifier = &Spec;
        }

        if (Is(Spec, "EditAnywhere"))
        {
            AddFlags(Flags, {"CPF_Edit"});
        }
        else if (Is(Spec, "EditDefaultsOnly"))
        {
            AddFlags(Flags, {"CPF_Edit", "CPF_DisableEditOnInstance"});
        }
        else if (Is(Spec, "EditInstanceOnly"))
        {
            AddFlags(Flags, {"CPF_Edit", "CPF_DisableEditOnTemplate"});
        }
        else if (Is(Spec, "VisibleAnywhere"))
        {
            AddFlags(Flags, {"CPF_Edit", "CPF_EditConst"});
        }
        else if (Is(Spec, "VisibleDefaultsOnly"))
        {
            AddFlags(Flags, {"CPF_Edit", "CPF_EditConst", "CPF_DisableEditOnInstance"});
        }
        else if (Is(Spec, "VisibleInstanceOnly"))
        {
            AddFlags(Flags, {"CPF_Edit", "CPF_EditConst", "CPF_DisableEditOnTemplate"});
        }
        else if (Is(Spec, "BlueprintReadWrite"))
        {
            AddFlags(Flags, {"CPF_BlueprintVisible"});
        }
        else if (Is(Spec, "BlueprintReadOnly"))
        {
            AddFlags(Flags, {"CPF_BlueprintVisible", "CPF_BlueprintReadOnly"});
        }
        else if (Is(Spec, "Transient"))
        {
            AddFlags(Flags, {"CPF_Transient"});
        }
        else if (Is(Spec, "DuplicateTransient"))
        {
            AddFlags(Flags, {"CPF_DuplicateTransient"});
        }
        else if (Is(Spec, "NonPIEDuplicateTransient"))
        {
            AddFlags(Flags, {"CPF_NonPIEDuplicateTransient"});
        }
        else if (Is(Spec, "TextExportTransient"))
        {
            AddFlags(Flags, {"CPF_TextExportTransient"});
        }
        else if (Is(Spec, "NoClear"))
        {
            AddFlags(Flags, {"CPF_NoClear"});
        }
        else if (Is(Spec, "EditFixedSize"))
        {
            AddFlags(Flags, {"CPF_EditFixedSize"});
        }
        else if (Is(Spec, "Config"))
        {
            AddFlags(Flags, {"CPF_Config"});
        }
        else if (Is(Spec, "GlobalConfig"))
        {
            AddFlags(Flags, {"CPF_Config", "CPF_GlobalConfig"});
        }
        else if (Is(Spec, "SaveGame"))
        {
            AddFlags(Flags, {"CPF_SaveGame"});
        }
        else if (Is(Spec, "AdvancedDisplay"))
        {
            AddFlags(Flags, {"CPF_AdvancedDisplay"});
        }
        else if (Is(Spec, "SimpleDisplay"))
        {
            AddFlags(Flags, {"CPF_SimpleDisplay"});
        }
        else if (Is(Spec, "Instanced"))
        {
            // Instanced adds three flags and the EditInline metadata in one step.
            AddFlags(Flags, {"CPF_PersistentInstance", "CPF_ExportObject", "CPF_InstancedReference"});
            SetMeta(Property.Meta, "EditInline", "true");
        }
        else if (Is(Spec, "Export"))
        {
            AddFlags(Flags, {"CPF_ExportObject"});
        }
        else if (Is(Spec, "Interp"))
        {
            // Interp also makes the property editable and Blueprint-visible, the same flags
            // EditAnywhere and BlueprintReadWrite add.
            AddFlags(Flags, {"CPF_Edit", "CPF_BlueprintVisible", "CPF_Interp"});
        }
        else if (Is(Spec, "NonTransactional"))
        {
            AddFlags(Flags, {"CPF_NonTransactional"});
        }
        else if (Is(Spec, "AssetRegistrySearchable"))
        {
            AddFlags(Flags, {"CPF_AssetRegistrySearchable"});
        }
        else if (Is(Spec, "SkipSerialization"))
        {
            AddFlags(Flags, {"CPF_SkipSerialization"});
        }
        else
        {
            Unknown(File, Spec, "UPROPERTY");
        }
    }
}

void ApplyFunctionSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FFunction& Function)
{
    auto& Flags = Function.FlagNames;
    for (const FSpecifier& Spec : Specs)
    {
        if (Is(Spec, "meta"))
        {
            ApplyMetaList(File, Spec, Function.Meta);
            continue;
        }
        if (Is(Spec, "Category"))
        {
            RequireValue(File, Spec);
            SetMeta(Function.Meta, "Category", Spec.Value);
            continue;
        }
        // BlueprintPure=true acts like the bare flag, and BlueprintPure=false adds only
        // FUNC_BlueprintCallable. Any other value throws.
        if (Is(Spec, "BlueprintPure") && Spec.bHasValue)
        {
            // BlueprintPure=false makes a const function callable with execution pins.
            AddFlags(Flags, {"FUNC_BlueprintCallable"});
            if (Spec.Value == "true")
            {
                AddFlags(Flags, {"FUNC_BlueprintPure"});
            }
            else if (Spec.Value != "false")
            {
                throw FParseError(File, Spec.Line, "BlueprintPure takes true or false");
            }
            continue;
        }
        RequireFlag(File, Spec);
        if (Is(Spec, "BlueprintCallable"))
        {
            AddFlags(Flags, {"FUNC_BlueprintCallable"});
        }
        else if (Is(Spec, "BlueprintPure"))
        {
            AddFlags(Flags, {"FUNC_BlueprintCallable", "FUNC_BlueprintPure"});
        }
        else if (Is(Spec, "BlueprintNativeEvent") || Is(Spec, "BlueprintImplementableEvent"))
        {
            // This relies on Event being None before the first event specifier. A second event
            // specifier throws, even when it repeats the first.
            if (Function.Event != EEventKind::None)
            {
                throw FParseError(File, Spec.Line, "a function can be only one of BlueprintNativeEvent and BlueprintImplementableEvent");
            }
            Function.Event = Is(Spec, "BlueprintNativeEvent") ? EEventKind::NativeEvent : EEventKind::ImplementableEvent;
            AddFlags(Flags, {"FUNC_Event", "FUNC_BlueprintEvent"});
        }
        else if (Is(Spec, "CallInEditor"))
        {
            SetMeta(Function.Meta, "CallInEditor", "true");
        }
        else if (Is(Spec, "BlueprintAuthorityOnly"))
        {
            AddFlags(Flags, {"FUNC_BlueprintAuthorityOnly"});
        }
        else if (Is(Spec, "BlueprintCosmetic"))
        {
            AddFlags(Flags, {"FUNC_BlueprintCosmetic"});
        }
        else if (Is(Spec, "Exec"))
        {
            AddFlags(Flags, {"FUNC_Exec"});
        }
        else
        {
            Unknown(File, Spec, "UFUNCTION");
        }
    }
}

void ApplyParamSpecifiers(const std::string& File, const std::vector<FSpecifier>& Specs, FProperty& Param)
{
    for (const FSpecifier& Spec : Specs)
    {
        // There is no continue after meta here, but the else chain reaches no other branch, so the
        // result is the same as in the other Apply functions.
        if (Is(Spec, "meta"))
        {
            ApplyMetaList(File, Spec, Param.Meta);
        }
        else if (Is(Spec, "DisplayName"))
        {
            RequireValue(File, Spec);
            SetMeta(Param.Meta, "DisplayName", Spec.Value);
        }
        else if (Is(Spec, "ref"))
        {
            RequireFlag(File, Spec);
            // ref is valid only on a non-const reference such as "TArray<int32>& Out"; a const
            // reference or a by-value parameter throws.
            if (!Param.Type.bReference || Param.Type.bConst)
            {
                throw FParseError(File, Spec.Line, "UPARAM(ref) needs a non-const reference parameter");
            }
            AddFlags(Param.FlagNames, {"CPF_ReferenceParm"});
        }
        else
        {
            Unknown(File, Spec, "UPARAM");
        }
    }
}

std::string CommentToToolTip(const std::string& RawComment)
{
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    // Because the loop runs while Start is at most the size, text ending in '\n' gets a final
    // empty line and an empty comment yields one empty line; both are removed at the end.
    while (Start <= RawComment.size())
    {
        std::size_t End = RawComment.find('\n', Start);
        if (End == std::string::npos)
        {
            End = RawComment.size();
        }
        Lines.push_back(RawComment.substr(Start, End - Start));
        Start = End + 1;
    }

    auto Trim = [](std::string S) {
        const char* Space = " \t\r";
        const std::size_t First = S.find_first_not_of(Space);
        if (First == std::string::npos)
        {
            return std::string();
        }
        return S.substr(First, S.find_last_not_of(Space) - First + 1);
    };

    std::vector<std::string> Cleaned;
    bool bInBlock = false;
    for (std::string Line : Lines)
    {
        Line = Trim(Line);
        // "//" and "///" lines are recognized only outside a block, and the text after the slashes
        // is kept. A line outside a block that starts with neither marker is dropped.
        if (!bInBlock && Line.compare(0, 2, "//") == 0)
        {
            std::size_t Skip = 0;
            while (Skip < Line.size() && Line[Skip] == '/')
            {
                ++Skip;
            }
            Cleaned.push_back(Trim(Line.substr(Skip)));
            continue;
        }
        if (!bInBlock && Line.compare(0, 2, "/*") == 0)
        {
            bInBlock = true;
            std::size_t Skip = 2;
            while (Skip < Line.size() && Line[Skip] == '*')
            {
                ++Skip;
            }
            Line = Line.substr(Skip);
        }
        else if (bInBlock)
        {
            // A continuation line's leading '*' is decoration, unless it starts the closing marker.
            std::size_t Skip = 0;
            while (Skip < Line.size() && Line[Skip] == '*' && !(Skip + 1 < Line.size() && Line[Skip + 1] == '/'))
            {
                ++Skip;
            }
            Line = Line.substr(Skip);
        }
        if (bInBlock)
        {
            const std::size_t Close = Line.find("*/");
            if (Close != std::string::npos)
            {
                std::size_t Cut = Close;
                while (Cut > 0 && Line[Cut - 1] == '*')
                {
                    --Cut;
                }
                Line = Line.substr(0, Cut);
                bInBlock = false;
            }
            Cleaned.push_back(Trim(Line));
        }
    }

    // Blank lines inside the comment are kept as empty lines between paragraphs.
    while (!Cleaned.empty() && Cleaned.front().empty())
    {
        Cleaned.erase(Cleaned.begin());
    }
    while (!Cleaned.empty() && Cleaned.back().empty())
    {
        Cleaned.pop_back();
    }
    std::string Result;
    for (std::size_t I = 0; I < Cleaned.size(); ++I)
    {
        if (I > 0)
        {
            Result += '\n';
        }
        Result += Cleaned[I];
    }
    return Result;
}

namespace
{
bool IsFloatType(const std::string& Name)
{
    return Name == "float" || Name == "double";
}

bool IsIntegerType(const std::string& Name)
{
    // Only exact names match: "int32" matches, while "size_t" and "Int32" do not.
    static const char* const Names[] = {"int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64",
                                        "int", "unsigned", "short", "long", "char"};
    for (const char* N : Names)
    {
        if (Name == N)
        {
            return true;
        }
    }
    return false;
}

std::string JoinTokens(const std::vector<FToken>& Tokens)
{
    std::string Joined;
    // The original spacing is lost: the tokens of "FVector ( 1 , 2 )" join to "FVector(1,2)".
    for (std::size_t I = 0; I < Tokens.size(); ++I)
    {
        // Keep a space only where two words would otherwise merge ("unsigned int").
        if (I > 0 && Tokens[I - 1].Kind == ETokenKind::Identifier && Tokens[I].Kind == ETokenKind::Identifier)
        {
            Joined += ' ';
        }
        Joined += Tokens[I].Text;
    }
    return Joined;
}

// A number literal without its suffix, or nothing when the text is not one.
bool ParseNumber(const std::string& Text, bool bNegative, double& OutFloat, long long& OutInt, bool& bOutIsFloat)
{
    // Digit separators are removed first, so "1'000'000" becomes "1000000".
    std::string Digits;
    for (char C : Text)
    {
        if (C != '\'')
        {
            Digits += C;
        }
    }
    // Hex literals keep f and F because they are hex digits; otherwise "0xFF" would lose both Fs.
    // Only l, L, u and U are stripped from them, while "1.5f" becomes "1.5".
    const bool bHex = Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X');
    if (!bHex)
    {
        while (!Digits.empty() && std::strchr("fFlLuU", Digits.back()))
        {
            Digits.pop_back();
        }
    }
    else
    {
        while (!Digits.empty() && std::strchr("lLuU", Digits.back()))
        {
            Digits.pop_back();
        }
    }
    if (Digits.empty())
    {
        return false;
    }
    char* End = nullptr;
    // Hex literals are always integers, since 'e' and 'E' are hex digits ("0x1E" is 30). Base 0
    // accepts the 0x prefix and reads a leading 0 as octal, so "010" gives 8.
    bOutIsFloat = !bHex && Digits.find_first_of(".eE") != std::string::npos;
    if (bOutIsFloat)
    {
        OutFloat = std::strtod(Digits.c_str(), &End);
    }
    else
    {
        OutInt = std::strtoll(Digits.c_str(), &End, 0);
        OutFloat = static_cast<double>(OutInt);
    }
    // The whole text must be consumed. "1.5.2" fails, and so does "0b101", where strtoll stops
    // after the "0".
    if (End == nullptr || *End != '\0')
    {
        return false;
    }
    // The sign is applied after parsing, to both the float and the integer result.
    if (bNegative)
    {
        OutFloat = -OutFloat;
        OutInt = -OutInt;
    }
    return true;
}
}

std::string NormalizeDefaultValue(const FTypeRef& Type, const std::vector<FToken>& Tokens)
{
    // Tries the forms in this order: one string inside known wrappers, null-like names, booleans,
    // a signed number formatted for the type, and a qualified enumerator. Anything else gives the
    // joined tokens, and no tokens give "".
    if (Tokens.empty())
    {
        return std::string();
    }

    // "x", TEXT("x"), FName(TEXT("x")), FString(TEXT("x")), FText::FromString(...): the text itself.
    std::vector<const FToken*> Strings;
    bool bOnlyWrappers = true;
    for (const FToken& T : Tokens)
    {
        if (T.Kind == ETokenKind::String)
        {
            Strings.push_back(&T);
        }
        else if (!(T.IsSymbol("(") || T.IsSymbol(")") || T.IsSymbol("::") || T.IsIdentifier("TEXT") || T.IsIdentifier("FName") ||
                   T.IsIdentifier("FString") || T.IsIdentifier("FText") || T.IsIdentifier("FromString") ||
                   T.IsIdentifier("INVTEXT")))
        {
            bOnlyWrappers = false;
        }
    }
    // TEXT("a") and FText::FromString(TEXT("a")) both give "a". Two strings, or any other token
    // such as "+", fall through to the later forms.
    if (Strings.size() == 1 && bOnlyWrappers)
    {
        return Strings[0]->Value;
    }

    // NAME_None, nullptr and NULL all become "None".
    if (Tokens.size() == 1 && (Tokens[0].IsIdentifier("NAME_None") || Tokens[0].IsIdentifier("nullptr") || Tokens[0].IsIdentifier("NULL")))
    {
        return "None";
    }
    if (Tokens.size() == 1 && (Tokens[0].IsIdentifier("true") || Tokens[0].IsIdentifier("false")))
    {
        return Tokens[0].Text;
    }

    // A number, possibly signed; printed the way the engine prints the parameter's type.
    std::size_t First = 0;
    bool bNegative = false;
    // At most one leading sign is taken, and only when exactly one token follows it.
    if (Tokens.size() == 2 && (Tokens[0].IsSymbol("-") || Tokens[0].IsSymbol("+")))
    {
        bNegative = Tokens[0].IsSymbol("-");
        First = 1;
    }
    if (Tokens.size() == First + 1 && Tokens[First].Kind == ETokenKind::Number)
    {
        double Float = 0.0;
        long long Int = 0;
        bool bIsFloat = false;
        if (ParseNumber(Tokens[First].Text, bNegative, Float, Int, bIsFloat))
        {
            char Buffer[64];
            // Float types print with "%f": "1.5f" becomes "1.500000", and "2" for a double
            // parameter becomes "2.000000".
            if (IsFloatType(Type.Name))
            {
                std::snprintf(Buffer, sizeof(Buffer), "%f", Float);
                return Buffer;
            }
            // For integer types, "-3" stays "-3" and "0x10" becomes "16". A float literal here, or
            // a number for any other type, falls through to the joined tokens.
            if (IsIntegerType(Type.Name) && !bIsFloat)
            {
                std::snprintf(Buffer, sizeof(Buffer), "%lld", Int);
                return Buffer;
            }
        }
    }

    // EFoo::Bar (or EFoo::Type::Bar): the enumerator's own name.
    if (Tokens.size() >= 3 && Tokens.back().Kind == ETokenKind::Identifier && Tokens[Tokens.size() - 2].IsSymbol("::"))
    {
        // Tokens must alternate name and "::", beginning and ending with a name. "EColor::Red" and
        // "EColor::Type::Red" both give "Red" when the type name starts with 'E'.
        // "FVector::ZeroVector" for an FVector parameter stays as written.
        bool bQualifiedName = true;
        for (std::size_t I = 0; I < Tokens.size(); ++I)
        {
            const bool bExpectName = I % 2 == 0;
            if (bExpectName != (Tokens[I].Kind == ETokenKind::Identifier) || (!bExpectName && !Tokens[I].IsSymbol("::")))
            {
                bQualifiedName = false;
            }
        }
        if (bQualifiedName && !Type.Name.empty() && Type.Name[0] == 'E')
        {
            return Tokens.back().Text;
        }
    }
    return JoinTokens(Tokens);
}
}
