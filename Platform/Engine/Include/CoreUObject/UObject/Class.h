// Stand-in for the engine's UObject/Class.h: the reflected types themselves: UField, UStruct,
// UScriptStruct, UClass, UFunction and UEnum, plus the engine's core structs (TBaseStructure).
#pragma once

#include "CoreMinimal.h"
#include "UObject/Field.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Script.h"

#include <atomic>
#include <new>
#include <type_traits>

class FOutputDevice;
class FProperty;

namespace UE4CodeGen_Private
{
struct FConstruction;
}

namespace EIncludeSuperFlag
{
enum Type
{
    ExcludeSuper,
    IncludeSuper,
};
}

// A reflected member of the object system (function, struct, class, enum), with editor metadata.
class COREUOBJECT_API UField : public UObject
{
    DECLARE_CLASS(UField, UObject, CLASS_Abstract | CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    UField() = default;

    // The class or struct this field belongs to (its outer), if any.
    UClass* GetOwnerClass() const;
    UStruct* GetOwnerStruct() const;

#if WITH_EDITORONLY_DATA
    // Editor metadata (BlueprintType, IsBlueprintBase, ToolTip, DisplayName, ...): an empty string
    // when absent.
    const FString& GetMetaData(const TCHAR* Key) const;
    const FString& GetMetaData(const FName& Key) const;
    const FString* FindMetaData(const TCHAR* Key) const;
    const FString* FindMetaData(const FName& Key) const;
    bool HasMetaData(const TCHAR* Key) const { return FindMetaData(Key) != nullptr; }
    bool HasMetaData(const FName& Key) const { return FindMetaData(Key) != nullptr; }
    bool GetBoolMetaData(const TCHAR* Key) const;
    bool GetBoolMetaData(const FName& Key) const;
    int32 GetIntMetaData(const TCHAR* Key) const;
    float GetFloatMetaData(const TCHAR* Key) const;
    void SetMetaData(const TCHAR* Key, const TCHAR* InValue);
    void SetMetaData(const FName& Key, FString InValue);
    void RemoveMetaData(const TCHAR* Key);

    // DisplayName metadata, else the friendly form of the name.
    FText GetDisplayNameText() const;
    // ToolTip metadata (ShortToolTip first when asked), else the display name.
    FText GetToolTipText(bool bShortTooltip = false) const;
#endif

    UField* Next = nullptr;

protected:
#if WITH_EDITORONLY_DATA
    TMap<FName, FString> MetaDataMap;
#endif
};

// A reflected aggregate: properties in declaration order, a super struct, a C++ size.
class COREUOBJECT_API UStruct : public UField
{
    DECLARE_CLASS(UStruct, UField, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    UStruct() = default;
    ~UStruct() override;

    UStruct* GetSuperStruct() const { return SuperStruct; }
    void SetSuperStruct(UStruct* NewSuperStruct) { SuperStruct = NewSuperStruct; }
    // True for this struct itself and for every struct derived from SomeBase.
    bool IsChildOf(const UStruct* SomeBase) const;
    template <class T>
    bool IsChildOf() const
    {
        return IsChildOf(T::StaticClass());
    }

    // The C++ size of the struct and its alignment.
    int32 GetPropertiesSize() const { return PropertiesSize; }
    int32 GetMinAlignment() const { return MinAlignment; }
    int32 GetStructureSize() const { return (PropertiesSize + MinAlignment - 1) / MinAlignment * MinAlignment; }

    // Searches this struct's properties, then its super structs'; names compare without case.
    FProperty* FindPropertyByName(FName InName) const;

#if WITH_EDITORONLY_DATA
    // Metadata of this struct or, failing that, of the nearest super struct that has it.
    bool HasMetaDataHierarchical(const FName& Key) const;
    bool GetBoolMetaDataHierarchical(const FName& Key) const;
    bool GetStringMetaDataHierarchical(const FName& Key, FString* OutValue = nullptr) const;
#endif

    // Appends a property; registration adds them in declaration order.
    void AddCppProperty(FProperty* Property);

    // This struct's own properties (linked through FField::Next), declaration order.
    FField* ChildProperties = nullptr;
    // This struct's own functions (linked through UField::Next).
    UField* Children = nullptr;

protected:
    friend struct UE4CodeGen_Private::FConstruction;

    UStruct* SuperStruct = nullptr;
    int32 PropertiesSize = 0;
    int32 MinAlignment = 1;
    FField* LastChildProperty = nullptr;
};

// A reflected C++ struct (USTRUCT and the engine's core structs).
class COREUOBJECT_API UScriptStruct : public UStruct
{
    DECLARE_CLASS(UScriptStruct, UStruct, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    // The native operations of the C++ type behind the struct.
    struct COREUOBJECT_API ICppStructOps
    {
        ICppStructOps(int32 InSize, int32 InAlignment) : Size(InSize), Alignment(InAlignment) {}
        virtual ~ICppStructOps() = default;

        int32 GetSize() const { return Size; }
        int32 GetAlignment() const { return Alignment; }
        // Default-constructs one value in place.
        virtual void Construct(void* Dest) = 0;
        virtual void Destruct(void* Dest) = 0;
        // Copy-assigns ArrayDim values; returns true (the copy was native).
        virtual bool Copy(void* Dest, const void* Src, int32 ArrayDim) = 0;

    private:
        int32 Size;
        int32 Alignment;
    };

    template <class CPPSTRUCT>
    struct TCppStructOps final : public ICppStructOps
    {
        TCppStructOps() : ICppStructOps(sizeof(CPPSTRUCT), alignof(CPPSTRUCT)) {}
        void Construct(void* Dest) override { ::new (Dest) CPPSTRUCT(); }
        void Destruct(void* Dest) override { static_cast<CPPSTRUCT*>(Dest)->~CPPSTRUCT(); }
        bool Copy(void* Dest, const void* Src, int32 ArrayDim) override
        {
            for (int32 Index = 0; Index < ArrayDim; ++Index)
            {
                static_cast<CPPSTRUCT*>(Dest)[Index] = static_cast<const CPPSTRUCT*>(Src)[Index];
            }
            return true;
        }
    };

    UScriptStruct() = default;
    ~UScriptStruct() override;

    EStructFlags StructFlags = STRUCT_NoFlags;

    ICppStructOps* GetCppStructOps() const { return CppStructOps; }
    // "F" + the name, as C++ spells the struct.
    FString GetStructCPPName() const { return TEXT("F") + GetName(); }

    // Default-constructs ArrayDim values in place (uninitialised memory).
    void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
    void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;
    // Copy-assigns ArrayDim values.
    void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
    // Resets ArrayDim values to a default-constructed value.
    void ClearScriptStruct(void* Dest, int32 ArrayDim = 1) const;
    // Whether every reflected property of A and B is identical.
    bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const;

    // "(Name=Value,...)" over the reflected properties; with Defaults, only those that differ.
    void ExportText(FString& ValueStr, const void* Value, const void* Defaults, UObject* OwnerObject, int32 PortFlags,
                    UObject* ExportRootScope, bool bAllowNativeOverride = true) const;
    // Reads "(Name=Value,...)"; returns the text after it, or null (with ErrorText told) on failure.
    const TCHAR* ImportText(const TCHAR* Buffer, void* Value, UObject* OwnerObject, int32 PortFlags, FOutputDevice* ErrorText,
                            const FString& StructName, bool bAllowNativeOverride = true) const;

protected:
    friend struct UE4CodeGen_Private::FConstruction;
    ICppStructOps* CppStructOps = nullptr;
};

// A reflected function: its flags, its parameters as properties (return value last) and its thunk.
class COREUOBJECT_API UFunction : public UStruct
{
    DECLARE_CLASS(UFunction, UStruct, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    UFunction() = default;

    EFunctionFlags FunctionFlags = FUNC_None;
    uint8 NumParms = 0;
    uint16 ParmsSize = 0;
    // INDEX_NONE-like 0xFFFF when the function returns nothing.
    uint16 ReturnValueOffset = 0xFFFF;

    bool HasAnyFunctionFlags(EFunctionFlags FlagsToCheck) const { return (FunctionFlags & FlagsToCheck) != 0; }
    bool HasAllFunctionFlags(EFunctionFlags FlagsToCheck) const { return (FunctionFlags & FlagsToCheck) == FlagsToCheck; }
    FProperty* GetReturnProperty() const;
    UClass* GetOuterUClass() const;

    FNativeFuncPtr GetNativeFunc() const { return Func; }
    void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }
    // Runs the function on Obj with the parameter block Parms.
    void Invoke(UObject* Obj, void* Parms) const;

private:
    FNativeFuncPtr Func = nullptr;
};

// A reflected class: flags, constructor, class default object and functions.
class COREUOBJECT_API UClass : public UStruct
{
    DECLARE_CLASS(UClass, UStruct, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    typedef void (*ClassConstructorType)(const FObjectInitializer&);

    UClass() = default;

    ClassConstructorType ClassConstructor = nullptr;
    EClassFlags ClassFlags = CLASS_None;
    // Counter for the engine-chosen names of this class's objects.
    int32 ClassUnique = 0;

    UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
    bool HasAnyClassFlags(EClassFlags FlagsToCheck) const { return (ClassFlags & FlagsToCheck) != 0; }
    bool HasAllClassFlags(EClassFlags FlagsToCheck) const { return (ClassFlags & FlagsToCheck) == FlagsToCheck; }
    EClassFlags GetClassFlags() const { return ClassFlags; }

    // "U" or "A", as C++ spells the class.
    const TCHAR* GetPrefixCPP() const { return CppPrefix; }

    // The class default object, constructed with the class's constructor on first use (the super
    // class's first).
    UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
    template <class T>
    T* GetDefaultObject() const
    {
        return static_cast<T*>(GetDefaultObject());
    }

    UFunction* FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper = EIncludeSuperFlag::IncludeSuper) const;
    void AddFunctionToFunctionMap(UFunction* Function, FName FuncName);

private:
    friend struct UE4CodeGen_Private::FConstruction;

    mutable std::atomic<UObject*> ClassDefaultObject{nullptr};
    TMap<FName, UFunction*> FuncMap;
    const TCHAR* CppPrefix = TEXT("U");
};

// A reflected enumeration. Entries are (name, value); the last one is the <Enum>_MAX entry the
// engine adds (one above the largest value).
class COREUOBJECT_API UEnum : public UField
{
    DECLARE_CLASS(UEnum, UField, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    enum class ECppForm
    {
        Regular,    // enum EFoo : uint8 { A }: names "A"
        Namespaced, // namespace EFoo { enum Type { A }; }: names "EFoo::A"
        EnumClass,  // enum class EFoo { A }: names "EFoo::A"
    };

    UEnum() = default;

    // The C++ name ("EKivamotBonePreset").
    FString CppType;

    ECppForm GetCppForm() const { return CppForm; }
    int32 NumEnums() const { return Names.Num(); }

    // Full names: "EFoo::A" for scoped enums.
    FName GetNameByIndex(int32 Index) const;
    FName GetNameByValue(int64 InValue) const;
    // Short names: "A".
    FString GetNameStringByIndex(int32 Index) const;
    FString GetNameStringByValue(int64 InValue) const;
    int64 GetValueByIndex(int32 Index) const;
    int32 GetIndexByValue(int64 InValue) const;
    // Accept the full or the short name; INDEX_NONE when unknown.
    int32 GetIndexByName(FName InName) const;
    int64 GetValueByName(FName InName) const;
    int32 GetIndexByNameString(const FString& SearchString) const;
    int64 GetValueByNameString(const FString& SearchString) const;
    int64 GetMaxEnumValue() const;
    bool IsValidEnumValue(int64 InValue) const;
    bool IsValidEnumName(FName InName) const { return GetIndexByName(InName) != INDEX_NONE; }

#if WITH_EDITORONLY_DATA
    // The entry's DisplayName metadata, else its short name.
    FText GetDisplayNameTextByIndex(int32 Index) const;
    FText GetDisplayNameTextByValue(int64 InValue) const;
    FText GetToolTipTextByIndex(int32 Index) const;
    // Metadata of the enum (NameIndex INDEX_NONE) or of one entry (stored as "<ShortName>.<Key>").
    FString GetMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE, bool bAllowRemap = true) const;
    bool HasMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
    void SetMetaData(const TCHAR* Key, const TCHAR* InValue, int32 NameIndex = INDEX_NONE);
#endif

    // "EFoo::A" for a scoped enum.
    template <typename T>
    static FString GetValueAsString(const T EnumeratorValue)
    {
        return StaticEnum<T>()->GetNameByValue(static_cast<int64>(EnumeratorValue)).ToString();
    }
    template <typename T>
    static FName GetValueAsName(const T EnumeratorValue)
    {
        return StaticEnum<T>()->GetNameByValue(static_cast<int64>(EnumeratorValue));
    }
#if WITH_EDITORONLY_DATA
    template <typename T>
    static FText GetDisplayValueAsText(const T EnumeratorValue)
    {
        return StaticEnum<T>()->GetDisplayNameTextByValue(static_cast<int64>(EnumeratorValue));
    }
#endif

private:
    friend struct UE4CodeGen_Private::FConstruction;

    TArray<TPair<FName, int64>> Names;
    ECppForm CppForm = ECppForm::Regular;
};

// The reflected struct of an engine core type that is not a USTRUCT in C++ (FVector, FRotator, ...).
template <typename T>
struct TBaseStructure
{
};

#define UE_STANDIN_DECLARE_BASE_STRUCTURE(Type)                                                                        \
    struct Type;                                                                                                       \
    template <>                                                                                                        \
    struct TBaseStructure<Type>                                                                                        \
    {                                                                                                                  \
        COREUOBJECT_API static UScriptStruct* Get();                                                                   \
    };                                                                                                                 \
    template <>                                                                                                        \
    COREUOBJECT_API UScriptStruct* StaticStruct<Type>();

UE_STANDIN_DECLARE_BASE_STRUCTURE(FVector)
UE_STANDIN_DECLARE_BASE_STRUCTURE(FRotator)
UE_STANDIN_DECLARE_BASE_STRUCTURE(FQuat)
UE_STANDIN_DECLARE_BASE_STRUCTURE(FTransform)
UE_STANDIN_DECLARE_BASE_STRUCTURE(FLinearColor)
UE_STANDIN_DECLARE_BASE_STRUCTURE(FColor)
UE_STANDIN_DECLARE_BASE_STRUCTURE(FGuid)

#undef UE_STANDIN_DECLARE_BASE_STRUCTURE
