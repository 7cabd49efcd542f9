// Stand-in for the engine's UObject/ObjectMacros.h: the reflection markup, GENERATED_BODY, and the
// object, class, struct and property flags.
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

// What the compiler sees; the header tool reads regions under "#if !CPP" too.
#ifndef CPP
#define CPP 1
#endif

class UClass;
class UEnum;
class UScriptStruct;
class UObject;

// Markup: read by the header tool, nothing to the compiler.
#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UMETA(...)
#define UPARAM(...)
#define UINTERFACE(...)
#define UDELEGATE(...)

// Each reflected type's body is a macro the header tool writes into <Header>.generated.h, named
// after the header (CURRENT_FILE_ID, defined by that file) and the line of GENERATED_BODY().
#define BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
#define BODY_MACRO_COMBINE(A, B, C, D) BODY_MACRO_COMBINE_INNER(A, B, C, D)
#define GENERATED_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_BODY_LEGACY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY_LEGACY)
#define GENERATED_UCLASS_BODY(...) GENERATED_BODY_LEGACY()
#define GENERATED_USTRUCT_BODY(...) GENERATED_BODY()

// The reflected struct of a C++ struct: T::StaticStruct() for a USTRUCT; the engine's core structs
// (FVector, FRotator, ...) are specialised in UObject/Class.h.
template <typename T>
UScriptStruct* StaticStruct()
{
    return T::StaticStruct();
}

// The reflected enum of a UENUM; the header tool declares the specialisation in the enum's
// .generated.h and defines it in the module's .gen.cpp.
template <typename T>
UEnum* StaticEnum();

enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_Public = 1u << 0,
    RF_Standalone = 1u << 1,
    RF_MarkAsNative = 1u << 2,
    RF_Transactional = 1u << 3,
    RF_ClassDefaultObject = 1u << 4,
    RF_ArchetypeObject = 1u << 5,
    RF_Transient = 1u << 6,
    RF_MarkAsRootSet = 1u << 7,
    RF_NeedInitialization = 1u << 8,
    RF_NeedLoad = 1u << 9,
    RF_NeedPostLoad = 1u << 10,
    RF_BeginDestroyed = 1u << 11,
    RF_FinishDestroyed = 1u << 12,
    RF_DefaultSubObject = 1u << 13,
    RF_WasLoaded = 1u << 14,
    RF_DuplicateTransient = 1u << 15,
    RF_LoadCompleted = 1u << 16,

    RF_AllFlags = (1u << 17) - 1,
};
ENUM_CLASS_FLAGS(EObjectFlags)

// State the object system keeps about an object beside its EObjectFlags.
enum class EInternalObjectFlags : int32
{
    None = 0,
    // Marked for destruction: still in memory, but no longer to be used (IsValid is false).
    PendingKill = 1 << 29,
};
ENUM_CLASS_FLAGS(EInternalObjectFlags)

// How StaticLoadObject / StaticLoadClass behave.
enum ELoadFlags : uint32
{
    LOAD_None = 0,
    // No warning when the object is not found.
    LOAD_NoWarn = 1u << 1,
    LOAD_Quiet = 1u << 13,
};

enum EClassFlags : uint32
{
    CLASS_None = 0,
    CLASS_Abstract = 1u << 0,
    CLASS_DefaultConfig = 1u << 1,
    CLASS_Config = 1u << 2,
    CLASS_Transient = 1u << 3,
    CLASS_Native = 1u << 4,
    CLASS_NotPlaceable = 1u << 5,
    CLASS_PerObjectConfig = 1u << 6,
    CLASS_EditInlineNew = 1u << 7,
    CLASS_CollapseCategories = 1u << 8,
    CLASS_Interface = 1u << 9,
    CLASS_Const = 1u << 10,
    CLASS_CompiledFromBlueprint = 1u << 11,
    CLASS_MinimalAPI = 1u << 12,
    CLASS_RequiredAPI = 1u << 13,
    CLASS_DefaultToInstanced = 1u << 14,
    CLASS_HideDropDown = 1u << 15,
    CLASS_Deprecated = 1u << 16,
    CLASS_Intrinsic = 1u << 17,
    CLASS_Constructed = 1u << 18,

    // What a subclass takes over from its super class.
    CLASS_Inherit = CLASS_Transient | CLASS_DefaultConfig | CLASS_Config | CLASS_PerObjectConfig | CLASS_NotPlaceable |
                    CLASS_Const | CLASS_Deprecated | CLASS_DefaultToInstanced,
};
ENUM_CLASS_FLAGS(EClassFlags)

enum EStructFlags : uint32
{
    STRUCT_NoFlags = 0,
    STRUCT_Native = 1u << 0,
    STRUCT_Atomic = 1u << 1,
    STRUCT_Immutable = 1u << 2,
    STRUCT_NoExport = 1u << 3,
};
ENUM_CLASS_FLAGS(EStructFlags)

enum EPropertyFlags : uint64
{
    CPF_None = 0,
    CPF_Edit = 1ull << 0,
    CPF_ConstParm = 1ull << 1,
    CPF_BlueprintVisible = 1ull << 2,
    CPF_ExportObject = 1ull << 3,
    CPF_BlueprintReadOnly = 1ull << 4,
    CPF_EditFixedSize = 1ull << 5,
    CPF_Parm = 1ull << 6,
    CPF_OutParm = 1ull << 7,
    CPF_ZeroConstructor = 1ull << 8,
    CPF_ReturnParm = 1ull << 9,
    CPF_DisableEditOnTemplate = 1ull << 10,
    CPF_Transient = 1ull << 11,
    CPF_Config = 1ull << 12,
    CPF_DisableEditOnInstance = 1ull << 13,
    CPF_EditConst = 1ull << 14,
    CPF_GlobalConfig = 1ull << 15,
    CPF_InstancedReference = 1ull << 16,
    CPF_DuplicateTransient = 1ull << 17,
    CPF_SaveGame = 1ull << 18,
    CPF_NoClear = 1ull << 19,
    CPF_ReferenceParm = 1ull << 20,
    CPF_BlueprintAssignable = 1ull << 21,
    CPF_Deprecated = 1ull << 22,
    CPF_IsPlainOldData = 1ull << 23,
    CPF_Interp = 1ull << 24,
    CPF_NonTransactional = 1ull << 25,
    CPF_EditorOnly = 1ull << 26,
    CPF_NoDestructor = 1ull << 27,
    CPF_AssetRegistrySearchable = 1ull << 28,
    CPF_SimpleDisplay = 1ull << 29,
    CPF_AdvancedDisplay = 1ull << 30,
    CPF_Protected = 1ull << 31,
    CPF_TextExportTransient = 1ull << 32,
    CPF_NonPIEDuplicateTransient = 1ull << 33,
    CPF_PersistentInstance = 1ull << 34,
    CPF_UObjectWrapper = 1ull << 35,
    CPF_NativeAccessSpecifierPublic = 1ull << 36,
    CPF_NativeAccessSpecifierProtected = 1ull << 37,
    CPF_NativeAccessSpecifierPrivate = 1ull << 38,
    CPF_SkipSerialization = 1ull << 39,

    CPF_NativeAccessSpecifiers = CPF_NativeAccessSpecifierPublic | CPF_NativeAccessSpecifierProtected | CPF_NativeAccessSpecifierPrivate,
    CPF_ParmFlags = CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_ReferenceParm | CPF_ConstParm,
};
ENUM_CLASS_FLAGS(EPropertyFlags)

// The declaration a hand-registered (intrinsic) engine class puts at the top of its body; classes
// read by the header tool get the same from GENERATED_BODY().
#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TStaticCastFlags, TPackage, TRequiredAPI)                       \
public:                                                                                                                \
    typedef TSuperClass Super;                                                                                         \
    typedef TClass ThisClass;                                                                                          \
    TRequiredAPI static UClass* StaticClass();                                                                         \
    static const TCHAR* StaticPackage() { return TPackage; }                                                           \
    static constexpr EClassFlags StaticClassFlags = EClassFlags(TStaticFlags);
