// Stand-in for the engine's UObject/UnrealType.h: reflected properties (FProperty and its kinds),
// TFieldIterator, the container helpers and FPropertyChangedEvent.
#pragma once

#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "UObject/Class.h"
#include "UObject/Field.h"
#include "UObject/PropertyPortFlags.h"
#include "Templates/SubclassOf.h"

#include <new>
#include <type_traits>

class FOutputDevice;

// Describes one reflected value: where it sits in its container (Offset_Internal), how many
// elements it has (ArrayDim) and of what size, and how to construct, destroy, clear, copy, compare
// and convert it to and from text. The public non-virtual members work out addresses and then call
// the protected virtuals, which each kind of property implements for its own C++ type.
class COREUOBJECT_API FProperty : public FField
{
    DECLARE_FIELD(FProperty, FField, 0)

public:
    // InElementSize is the size of one element; TProperty passes sizeof of its C++ type, so an
    // int32 property gets 4.
    FProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
              int32 InElementSize);

    // Element count of a fixed-size C array member; 1 for a plain value. For a float[3] member
    // ArrayDim is 3, ElementSize 4 and GetSize() 12.
    int32 ArrayDim = 1;
    int32 ElementSize = 0;
    EPropertyFlags PropertyFlags = CPF_None;

    // Byte offset of the value inside its container (object, struct or parameter block).
    int32 GetOffset_ForInternal() const { return Offset_Internal; }
    // Returns the same offset as GetOffset_ForInternal; when the container is a function's
    // parameter block, the offset is measured from the start of that block.
    int32 GetOffset_ForUFunction() const { return Offset_Internal; }
    int32 GetSize() const { return ArrayDim * ElementSize; }

    EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
    // Adds to the flags already present instead of replacing them; use ClearPropertyFlags to
    // remove bits.
    void SetPropertyFlags(EPropertyFlags NewFlags) { PropertyFlags |= NewFlags; }
    void ClearPropertyFlags(EPropertyFlags FlagsToClear) { PropertyFlags &= ~FlagsToClear; }
    // Raw uint64 bits, so any combination of CPF_ values can be tested; HasAll requires every bit
    // of FlagsToCheck, HasAny at least one.
    bool HasAnyPropertyFlags(uint64 FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) != 0; }
    bool HasAllPropertyFlags(uint64 FlagsToCheck) const { return (PropertyFlags & FlagsToCheck) == FlagsToCheck; }

    // The value's address is container + Offset_Internal + ElementSize * ArrayIndex, so Offset 16,
    // ElementSize 4 and index 2 give container + 24. ArrayIndex is not checked here and must stay
    // within 0..ArrayDim-1.
    template <typename ValueType>
    ValueType* ContainerPtrToValuePtr(void* ContainerPtr, int32 ArrayIndex = 0) const
    {
        return reinterpret_cast<ValueType*>(static_cast<uint8*>(ContainerPtr) + Offset_Internal + ElementSize * ArrayIndex);
    }
    // Const twin of the overload above, with the same arithmetic and the same range rule for
    // ArrayIndex.
    template <typename ValueType>
    const ValueType* ContainerPtrToValuePtr(const void* ContainerPtr, int32 ArrayIndex = 0) const
    {
        return reinterpret_cast<const ValueType*>(static_cast<const uint8*>(ContainerPtr) + Offset_Internal + ElementSize * ArrayIndex);
    }

    // The C++ type: "float", "FVector", "UKivamotMapData*", "TSubclassOf<UKivamotMapData>";
    // containers return "TArray"/"TMap" and put "<int32>" / "<FName,FName>" into ExtendedTypeText.
    virtual FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const = 0;

    // A and B point at single values, not containers. In TProperty a null B is compared with a
    // default-constructed value, so a zero int32 is identical to null.
    virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const = 0;
    bool Identical_InContainer(const void* A, const void* B, int32 ArrayIndex = 0, uint32 PortFlags = 0) const;

    // Dest must be raw, unconstructed storage. For TProperty this constructs all ArrayDim elements
    // starting at Dest.
    void InitializeValue(void* Dest) const { InitializeValueInternal(Dest); }
    // Index 0 is used, so the whole fixed array is initialized from its first element.
    void InitializeValue_InContainer(void* Container) const { InitializeValue(ContainerPtrToValuePtr<void>(Container)); }
    // Ends the lifetime of the value(s) at Dest. The memory must be initialized again before any
    // other call that reads or assigns it.
    void DestroyValue(void* Dest) const { DestroyValueInternal(Dest); }
    void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr<void>(Container)); }
    // Resets one element to its default. For TProperty only the element at Data is reset, so a
    // fixed array needs one call per index.
    void ClearValue(void* Data) const { ClearValueInternal(Data); }
    void ClearValue_InContainer(void* Container, int32 ArrayIndex = 0) const
    {
        ClearValue(ContainerPtrToValuePtr<void>(Container, ArrayIndex));
    }
    // Copies by assignment, so Dest must already be initialized. CopySingleValue copies one
    // element, while CopyCompleteValue copies ArrayDim elements.
    void CopySingleValue(void* Dest, const void* Src) const { CopyValuesInternal(Dest, Src, 1); }
    void CopyCompleteValue(void* Dest, const void* Src) const { CopyValuesInternal(Dest, Src, ArrayDim); }
    void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
    {
        CopyCompleteValue(ContainerPtrToValuePtr<void>(Dest), ContainerPtrToValuePtr<void>(Src));
    }

    // One value as text: bool "True"/"False", numbers "%d"/"%f" (45.000000), names and strings
    // plain (quoted under PPF_Delimited), enums by short name, structs "(X=...,Y=...)", arrays
    // "(a,b)", maps "((k, v),(k, v))", objects "Class'/Path.Name'" or "None".
    virtual void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
                                int32 PortFlags, UObject* ExportRootScope = nullptr) const = 0;
    bool ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags,
                           UObject* ExportRootScope = nullptr) const;
    bool ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent,
                                int32 PortFlags, UObject* ExportRootScope = nullptr) const;
    // Reads one value in the form ExportTextItem writes; returns the text after it, or null when
    // the text does not hold a value of this property (ErrorText, if given, says why).
    const TCHAR* ImportText(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                            FOutputDevice* ErrorText = nullptr) const
    {
        // Simply forwards to the protected ImportText_Internal of the concrete property kind.
        return ImportText_Internal(Buffer, Data, PortFlags, OwnerObject, ErrorText);
    }

protected:
    // Each kind implements these for its own storage. The public wrappers above are the only
    // callers shown, and they decide how many elements a call covers.
    virtual void InitializeValueInternal(void* Dest) const = 0;
    virtual void DestroyValueInternal(void* Dest) const = 0;
    virtual void ClearValueInternal(void* Data) const = 0;
    virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const = 0;
    virtual const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                             FOutputDevice* ErrorText) const = 0;

    // Read by both GetOffset accessors and by every ContainerPtrToValuePtr call, so the
    // _InContainer helpers all depend on it.
    int32 Offset_Internal = 0;
};

// Storage operations of a property whose value is the C++ type T.
// Whether two values of a property's type can be compared with ==; FText cannot.
template <typename T, typename = void>
struct THasEqualityOperator : std::false_type
{
};
// Chosen by SFINAE when `a == b` compiles for two const T. Otherwise the primary template, which
// derives from false_type, is used and Identical falls back to its else branch.
template <typename T>
struct THasEqualityOperator<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
    : std::true_type
{
};

// Supplies the generic storage operations for one C++ type: placement construction, explicit
// destruction, assignment and ==. TInPropertyBaseClass is FProperty, or FNumericProperty for
// numbers, and ElementSize is always sizeof(TCppType).
template <typename InTCppType, class TInPropertyBaseClass>
class TProperty : public TInPropertyBaseClass
{
public:
    typedef InTCppType TCppType;

    TProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
        : TInPropertyBaseClass(InOwner, InName, InObjectFlags, InOffset, InFlags, sizeof(TCppType))
    {
    }

    // These statics take the address of a value rather than of a container, and GetPropertyValue
    // returns a copy.
    static TCppType GetPropertyValue(const void* A) { return *static_cast<const TCppType*>(A); }
    // The default is value-initialized: 0 for numbers, false for bool, and an empty FName or
    // FString.
    static TCppType GetDefaultPropertyValue() { return TCppType(); }
    static TCppType* GetPropertyValuePtr(void* A) { return static_cast<TCppType*>(A); }
    static const TCppType* GetPropertyValuePtr(const void* A) { return static_cast<const TCppType*>(A); }
    // Assigns, so A must already hold a constructed value; use InitializeValue first on raw
    // memory.
    static void SetPropertyValue(void* A, const TCppType& Value) { *static_cast<TCppType*>(A) = Value; }

    // Applies the property's offset and ArrayIndex before reading, so A is the owning object or
    // struct.
    TCppType GetPropertyValue_InContainer(const void* A, int32 ArrayIndex = 0) const
    {
        return GetPropertyValue(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex));
    }
    void SetPropertyValue_InContainer(void* A, const TCppType& Value, int32 ArrayIndex = 0) const
    {
        SetPropertyValue(this->template ContainerPtrToValuePtr<void>(A, ArrayIndex), Value);
    }

    // With B null, A is compared against GetDefaultPropertyValue(). For an int32 holding 0 that
    // gives true, and for one holding 5 it gives false.
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override
    {
        if constexpr (THasEqualityOperator<TCppType>::value)
        {
            return *GetPropertyValuePtr(A) == (B ? *GetPropertyValuePtr(B) : GetDefaultPropertyValue());
        }
        else
        {
            // Types without == (FText) compare in their own property class.
            return false;
        }
    }

protected:
    // Placement-new over ArrayDim slots, with no destruction of whatever was there before; calling
    // it on live FString storage would overwrite the strings without releasing them.
    void InitializeValueInternal(void* Dest) const override
    {
        for (int32 Index = 0; Index < this->ArrayDim; ++Index)
        {
            ::new (static_cast<TCppType*>(Dest) + Index) TCppType();
        }
    }
    // Destroys all ArrayDim elements. Afterwards the slots hold no objects until InitializeValue
    // runs again.
    void DestroyValueInternal(void* Dest) const override
    {
        for (int32 Index = 0; Index < this->ArrayDim; ++Index)
        {
            (static_cast<TCppType*>(Dest) + Index)->~TCppType();
        }
    }
    // Resets only the single element at Data, which matches ClearValue_InContainer picking one
    // ArrayIndex.
    void ClearValueInternal(void* Data) const override { *static_cast<TCppType*>(Data) = TCppType(); }
    // Element-wise assignment over Count slots. CopySingleValue passes 1 and CopyCompleteValue
    // passes ArrayDim; both ranges must already be constructed.
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            static_cast<TCppType*>(Dest)[Index] = static_cast<const TCppType*>(Src)[Index];
        }
    }
};

// Lets callers read and write any numeric property through int64, uint64 or double without knowing
// its exact C++ type, and tells integer and floating-point kinds apart.
class COREUOBJECT_API FNumericProperty : public FProperty
{
    DECLARE_FIELD(FNumericProperty, FProperty, 0)

public:
    using FProperty::FProperty;

    // Derived from the C++ type in TProperty_Numeric; exactly one of IsFloatingPoint and IsInteger
    // is true for each numeric kind declared below.
    virtual bool IsFloatingPoint() const = 0;
    virtual bool IsInteger() const = 0;
    // The enum a byte property stands for (TEnumAsByte), else null.
    virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
    // There are two overloads, one for uint64 and one for int64, so a plain int literal argument
    // needs a cast to pick one.
    virtual void SetIntPropertyValue(void* Data, uint64 Value) const = 0;
    virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
    virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
    virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
    virtual uint64 GetUnsignedIntPropertyValue(const void* Data) const = 0;
    virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
    virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
    // Parses a number (or, for an enum byte, an enumerator name) into Data.
    virtual void SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const = 0;
};

// Implements the numeric interface with static_cast, so C++ conversion rules apply. 300 stored
// into a uint8 wraps to 44, and 2.7 stored into an int32 becomes 2. A floating value outside an
// integer type's range must not be stored.
template <typename InTCppType>
class TProperty_Numeric : public TProperty<InTCppType, FNumericProperty>
{
public:
    typedef TProperty<InTCppType, FNumericProperty> Super;
    using Super::Super;

    // Type traits, so float and double report floating point and every integer type reports
    // integer.
    bool IsFloatingPoint() const override { return std::is_floating_point_v<InTCppType>; }
    bool IsInteger() const override { return std::is_integral_v<InTCppType>; }
    void SetIntPropertyValue(void* Data, uint64 Value) const override { *static_cast<InTCppType*>(Data) = static_cast<InTCppType>(Value); }
    void SetIntPropertyValue(void* Data, int64 Value) const override { *static_cast<InTCppType*>(Data) = static_cast<InTCppType>(Value); }
    void SetFloatingPointPropertyValue(void* Data, double Value) const override
    {
        *static_cast<InTCppType*>(Data) = static_cast<InTCppType>(Value);
    }
    // Integers widen unchanged, and floating values lose their fraction, so 2.75f reads back as 2.
    int64 GetSignedIntPropertyValue(const void* Data) const override { return static_cast<int64>(*static_cast<const InTCppType*>(Data)); }
    uint64 GetUnsignedIntPropertyValue(const void* Data) const override
    {
        return static_cast<uint64>(*static_cast<const InTCppType*>(Data));
    }
    // Integers with a magnitude above 2^53 may not convert exactly to double.
    double GetFloatingPointPropertyValue(const void* Data) const override
    {
        return static_cast<double>(*static_cast<const InTCppType*>(Data));
    }
    FString GetNumericPropertyValueToString(const void* Data) const override;
    void SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const override;
    // Appends to ValueStr rather than replacing it, so callers can build lists. DefaultValue,
    // Parent and PortFlags play no part in the numeric text.
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override
    {
        ValueStr += GetNumericPropertyValueToString(PropertyValue);
    }

protected:
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

// Declares one concrete numeric property class per C++ type. GetCPPType returns the literal type
// name, and the offset and flags default to 0 and CPF_None.
#define UE_STANDIN_DECLARE_NUMERIC_PROPERTY(TClass, TCppType, CppName)                                                 \
    class COREUOBJECT_API TClass : public TProperty_Numeric<TCppType>                                                  \
    {                                                                                                                  \
        DECLARE_FIELD(TClass, FNumericProperty, 0)                                                                     \
    public:                                                                                                            \
        TClass(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset = 0,             \
               EPropertyFlags InFlags = CPF_None)                                                                      \
            : TProperty_Numeric<TCppType>(InOwner, InName, InObjectFlags, InOffset, InFlags)                           \
        {                                                                                                              \
        }                                                                                                              \
        FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override              \
        {                                                                                                              \
            return TEXT(CppName);                                                                                      \
        }                                                                                                              \
    };

// uint8 has no line here; FByteProperty below covers it and adds optional enum support.
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FInt8Property, int8, "int8")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FInt16Property, int16, "int16")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FIntProperty, int32, "int32")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FInt64Property, int64, "int64")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FUInt16Property, uint16, "uint16")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FUInt32Property, uint32, "uint32")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FUInt64Property, uint64, "uint64")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FFloatProperty, float, "float")
UE_STANDIN_DECLARE_NUMERIC_PROPERTY(FDoubleProperty, double, "double")

#undef UE_STANDIN_DECLARE_NUMERIC_PROPERTY

// uint8, or TEnumAsByte<E> when Enum is set.
class COREUOBJECT_API FByteProperty : public TProperty_Numeric<uint8>
{
    DECLARE_FIELD(FByteProperty, FNumericProperty, 0)

public:
    FByteProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset = 0,
                  EPropertyFlags InFlags = CPF_None, UEnum* InEnum = nullptr);

    UEnum* Enum = nullptr;

    // Returns the TEnumAsByte enum, or null for a plain uint8, which is what FNumericProperty's
    // default also gives.
    UEnum* GetIntPropertyEnum() const override { return Enum; }
    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;
    void SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const override;

protected:
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

// A C++ bool (bitfield bools are not reflected by this stand-in).
class COREUOBJECT_API FBoolProperty : public TProperty<bool, FProperty>
{
    DECLARE_FIELD(FBoolProperty, FProperty, 0)

public:
    FBoolProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset = 0,
                  EPropertyFlags InFlags = CPF_None);

    // Because only whole C++ bools are reflected, callers that branch on bitfield storage always
    // take the native path.
    bool IsNativeBool() const { return true; }
    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("bool"); }
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FNameProperty : public TProperty<FName, FProperty>
{
    DECLARE_FIELD(FNameProperty, FProperty, 0)

public:
    FNameProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset = 0,
                  EPropertyFlags InFlags = CPF_None);

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FName"); }
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FStrProperty : public TProperty<FString, FProperty>
{
    DECLARE_FIELD(FStrProperty, FProperty, 0)

public:
    FStrProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset = 0,
                 EPropertyFlags InFlags = CPF_None);

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FString"); }
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

class COREUOBJECT_API FTextProperty : public TProperty<FText, FProperty>
{
    DECLARE_FIELD(FTextProperty, FProperty, 0)

public:
    FTextProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset = 0,
                  EPropertyFlags InFlags = CPF_None);

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override { return TEXT("FText"); }
    // Texts are identical when their strings are, letter case included.
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

// An enum class (or enum with a fixed type) held in its underlying integer.
class COREUOBJECT_API FEnumProperty : public FProperty
{
    DECLARE_FIELD(FEnumProperty, FProperty, 0)

public:
    FEnumProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                  UEnum* InEnum);
    // Releases the underlying numeric property that AddCppProperty took ownership of.
    ~FEnumProperty() override;

    // Takes ownership of the underlying numeric property (named "UnderlyingType").
    void AddCppProperty(FNumericProperty* Inner);
    // Null until AddCppProperty has been called.
    FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
    UEnum* GetEnum() const { return Enum; }

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    void InitializeValueInternal(void* Dest) const override;
    // The value is a plain integer, so there is nothing to destroy.
    void DestroyValueInternal(void* Dest) const override {}
    void ClearValueInternal(void* Data) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;

private:
    FNumericProperty* UnderlyingProp = nullptr;
    UEnum* Enum = nullptr;
};

class COREUOBJECT_API FStructProperty : public FProperty
{
    DECLARE_FIELD(FStructProperty, FProperty, 0)

public:
    FStructProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                    UScriptStruct* InStruct);

    // The struct type whose layout and members the value follows; the storage operations are
    // declared here and defined out of line.
    UScriptStruct* Struct = nullptr;

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    void InitializeValueInternal(void* Dest) const override;
    void DestroyValueInternal(void* Dest) const override;
    void ClearValueInternal(void* Data) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

// Stores a raw UObject* at the value address. The storage operations work on that pointer only,
// never on the object it points to.
class COREUOBJECT_API FObjectPropertyBase : public FProperty
{
    DECLARE_FIELD(FObjectPropertyBase, FProperty, 0)

public:
    FObjectPropertyBase(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset,
                        EPropertyFlags InFlags, UClass* InClass);

    // The class (or a subclass) every referenced object must be.
    UClass* PropertyClass = nullptr;

    void SetPropertyClass(UClass* NewPropertyClass) { PropertyClass = NewPropertyClass; }
    // Takes the address of the pointer slot, not the container; use the _InContainer form for an
    // owning object.
    UObject* GetObjectPropertyValue(const void* PropertyValueAddress) const
    {
        return *static_cast<UObject* const*>(PropertyValueAddress);
    }
    UObject* GetObjectPropertyValue_InContainer(const void* ContainerAddress, int32 ArrayIndex = 0) const
    {
        return GetObjectPropertyValue(ContainerPtrToValuePtr<void>(ContainerAddress, ArrayIndex));
    }
    // Writes the pointer with no class check. The PropertyClass test applies only to values read
    // from text, through AllowObjectTypeReinterpretationTo.
    void SetObjectPropertyValue(void* PropertyValueAddress, UObject* Value) const { *static_cast<UObject**>(PropertyValueAddress) = Value; }
    void SetObjectPropertyValue_InContainer(void* ContainerAddress, UObject* Value, int32 ArrayIndex = 0) const
    {
        SetObjectPropertyValue(ContainerPtrToValuePtr<void>(ContainerAddress, ArrayIndex), Value);
    }

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    void InitializeValueInternal(void* Dest) const override;
    // Dropping a pointer slot needs no work; the referenced object is not touched.
    void DestroyValueInternal(void* Dest) const override {}
    // Clearing an object reference means storing null.
    void ClearValueInternal(void* Data) const override { SetObjectPropertyValue(Data, nullptr); }
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
    // Whether a value read from text may be stored (the object's class fits).
    virtual bool AllowObjectTypeReinterpretationTo(const UObject* Value) const;
};

// UObject* (or a pointer to a subclass).
class COREUOBJECT_API FObjectProperty : public FObjectPropertyBase
{
    DECLARE_FIELD(FObjectProperty, FObjectPropertyBase, 0)

public:
    using FObjectPropertyBase::FObjectPropertyBase;
};

// UClass* or TSubclassOf<T>: a class that must be MetaClass or a subclass of it.
class COREUOBJECT_API FClassProperty : public FObjectProperty
{
    // Stored like any object pointer. MetaClass is the class the referenced class must derive
    // from, and the override below applies that test to imported values.
    DECLARE_FIELD(FClassProperty, FObjectProperty, 0)

public:
    FClassProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                   UClass* InMetaClass);

    // The required base class. For TSubclassOf<UKivamotMapData> it is UKivamotMapData's class.
    UClass* MetaClass = nullptr;

    void SetMetaClass(UClass* NewMetaClass) { MetaClass = NewMetaClass; }
    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;

protected:
    bool AllowObjectTypeReinterpretationTo(const UObject* Value) const override;
};

// The type-specific part of a TArray property, written for each element type by the generated code.
struct FScriptArrayOps
{
    // Every entry takes the address of the TArray itself, not its element buffer. The generated
    // code fills one table per element type.
    int32 (*Num)(const void* Array);
    void* (*GetData)(void* Array);
    // New elements are default-constructed.
    void (*SetNum)(void* Array, int32 NewNum);
    void (*RemoveAt)(void* Array, int32 Index, int32 Count);
    void (*Construct)(void* Array);
    void (*Destruct)(void* Array);
    void (*Copy)(void* Dest, const void* Src);
};

// Inner describes each element and Ops does the type-specific array work, so this class can handle
// a TArray of any element type.
class COREUOBJECT_API FArrayProperty : public FProperty
{
    DECLARE_FIELD(FArrayProperty, FProperty, 0)

public:
    FArrayProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                   const FScriptArrayOps* InOps);
    ~FArrayProperty() override;

    // Null until AddCppProperty is called. FScriptArrayHelper::GetRawPtr reads Inner->ElementSize,
    // so the element property must be added before the helper is used.
    FProperty* Inner = nullptr;
    const FScriptArrayOps* Ops = nullptr;

    // Takes ownership of the element property.
    void AddCppProperty(FProperty* Property);

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    void InitializeValueInternal(void* Dest) const override;
    void DestroyValueInternal(void* Dest) const override;
    void ClearValueInternal(void* Data) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

// The type-specific part of a TMap property (pairs kept in insertion order).
struct FScriptMapOps
{
    // All function entries take the address of the TMap. Indices run from 0 to Num-1 in insertion
    // order, and KeySize, ValueSize and ValueAlignment describe one key and one value.
    int32 (*Num)(const void* Map);
    void* (*GetKey)(void* Map, int32 Index);
    void* (*GetValue)(void* Map, int32 Index);
    // Adds or replaces; returns the pair's index.
    int32 (*Add)(void* Map, const void* Key, const void* Value);
    // Returns INDEX_NONE when the key is absent; FindValueFromHash relies on this.
    int32 (*FindIndex)(const void* Map, const void* Key);
    void (*Empty)(void* Map);
    void (*Construct)(void* Map);
    void (*Destruct)(void* Map);
    void (*Copy)(void* Dest, const void* Src);
    int32 KeySize;
    int32 ValueSize;
    int32 ValueAlignment;
};

class COREUOBJECT_API FMapProperty : public FProperty
{
    DECLARE_FIELD(FMapProperty, FProperty, 0)

public:
    FMapProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                 const FScriptMapOps* InOps);
    ~FMapProperty() override;

    // Both are null until AddCppProperty has been called twice, first for the key and then for the
    // value.
    FProperty* KeyProp = nullptr;
    FProperty* ValueProp = nullptr;
    const FScriptMapOps* Ops = nullptr;

    // Takes ownership: the first call sets the key property, the second the value property.
    void AddCppProperty(FProperty* Property);

    FString GetCPPType(FString* ExtendedTypeText = nullptr, uint32 CPPExportFlags = 0) const override;
    bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
    void ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                        UObject* ExportRootScope = nullptr) const override;

protected:
    void InitializeValueInternal(void* Dest) const override;
    void DestroyValueInternal(void* Dest) const override;
    void ClearValueInternal(void* Data) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
    const TCHAR* ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                     FOutputDevice* ErrorText) const override;
};

// Reads and edits a TArray through its property, without knowing its element type.
class FScriptArrayHelper
{
public:
    // InArray is the TArray itself. The const is cast away so one helper serves both reading and
    // editing, so editing through a helper built on a truly const array must be avoided.
    FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
        : Property(InProperty), Array(const_cast<void*>(InArray))
    {
    }

    int32 Num() const { return Property->Ops->Num(Array); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    // The element address is data + Index * Inner->ElementSize, so index 3 of an int32 array is
    // data + 12. SIZE_T keeps the product from overflowing int32. The index is not checked, and
    // pointers fetched earlier may move after AddValues, Resize or RemoveValues.
    uint8* GetRawPtr(int32 Index = 0) const
    {
        return static_cast<uint8*>(Property->Ops->GetData(Array)) + static_cast<SIZE_T>(Index) * Property->Inner->ElementSize;
    }
    // Appends default-constructed values; returns the index of the first.
    int32 AddValues(int32 Count)
    {
        const int32 OldNum = Num();
        Property->Ops->SetNum(Array, OldNum + Count);
        return OldNum;
    }
    int32 AddValue() { return AddValues(1); }
    // Growing default-constructs the new tail and shrinking drops it, both through Ops->SetNum.
    void Resize(int32 NewNum) { Property->Ops->SetNum(Array, NewNum); }
    void RemoveValues(int32 Index, int32 Count = 1) { Property->Ops->RemoveAt(Array, Index, Count); }
    // Empties the array through SetNum(0).
    void EmptyValues() { Property->Ops->SetNum(Array, 0); }

private:
    const FArrayProperty* Property;
    void* Array;
};

class FScriptArrayHelper_InContainer : public FScriptArrayHelper
{
public:
    // Finds the TArray inside an object or struct through the property's offset, with ArrayIndex
    // choosing the element of a fixed array of arrays.
    FScriptArrayHelper_InContainer(const FArrayProperty* InProperty, const void* InContainer, int32 ArrayIndex = 0)
        : FScriptArrayHelper(InProperty, InProperty->ContainerPtrToValuePtr<void>(InContainer, ArrayIndex))
    {
    }
};

// Reads and edits a TMap through its property, without knowing its key and value types.
class FScriptMapHelper
{
public:
    FScriptMapHelper(const FMapProperty* InProperty, const void* InMap) : Property(InProperty), Map(const_cast<void*>(InMap)) {}

    int32 Num() const { return Property->Ops->Num(Map); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    // Index is a pair position from 0 to Num-1 in insertion order, not a hash bucket.
    uint8* GetKeyPtr(int32 Index) const { return static_cast<uint8*>(Property->Ops->GetKey(Map, Index)); }
    uint8* GetValuePtr(int32 Index) const { return static_cast<uint8*>(Property->Ops->GetValue(Map, Index)); }
    // Adds or replaces the value for Key (both copied); returns the pair's index.
    int32 AddPair(const void* KeyPtr, const void* ValuePtr) { return Property->Ops->Add(Map, KeyPtr, ValuePtr); }
    // The value stored for Key, or null.
    uint8* FindValueFromHash(const void* KeyPtr) const
    {
        // Looks the key up through Ops->FindIndex and turns INDEX_NONE into null; otherwise
        // returns the value at that index.
        const int32 Index = Property->Ops->FindIndex(Map, KeyPtr);
        return Index == INDEX_NONE ? nullptr : GetValuePtr(Index);
    }
    void EmptyValues() { Property->Ops->Empty(Map); }

private:
    const FMapProperty* Property;
    void* Map;
};

class FScriptMapHelper_InContainer : public FScriptMapHelper
{
public:
    FScriptMapHelper_InContainer(const FMapProperty* InProperty, const void* InContainer, int32 ArrayIndex = 0)
        : FScriptMapHelper(InProperty, InProperty->ContainerPtrToValuePtr<void>(InContainer, ArrayIndex))
    {
    }
};

namespace EFieldIteratorFlags
{
// ExcludeSuper limits TFieldIterator to the given struct's own fields, while IncludeSuper also
// walks every super struct.
enum SuperClassFlags
{
    ExcludeSuper,
    IncludeSuper,
};
enum DeprecatedPropertyFlags
{
    ExcludeDeprecated,
    IncludeDeprecated,
};
enum InterfaceClassFlags
{
    ExcludeInterfaces,
    IncludeInterfaces,
};
}

// Walks the properties (FProperty and its kinds) or the functions (UFunction) of a struct. With
// IncludeSuper the super structs' come first, from the root down, each in declaration order.
template <class T>
class TFieldIterator
{
public:
    // Builds Chain root-first and starts at the root's first field. For C deriving from B, which
    // derives from A, Chain is [A, B, C]; with ExcludeSuper it is [C]. A null InStruct leaves
    // Chain empty, so the iterator is false at once.
    explicit TFieldIterator(const UStruct* InStruct,
                            EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper,
                            EFieldIteratorFlags::DeprecatedPropertyFlags DeprecatedFlags = EFieldIteratorFlags::IncludeDeprecated,
                            EFieldIteratorFlags::InterfaceClassFlags InterfaceFlags = EFieldIteratorFlags::ExcludeInterfaces)
    {
        for (const UStruct* S = InStruct; S; S = SuperClassFlags == EFieldIteratorFlags::IncludeSuper ? S->GetSuperStruct() : nullptr)
        {
            // Inserting at index 0 reverses the walk up the hierarchy, which is why super fields
            // come first.
            Chain.Insert(S, 0);
        }
        // Guards the case of a null InStruct, where Chain has no entry to read.
        if (Chain.Num() > 0)
        {
            Current = First(Chain[0]);
        }
        // Needed because the first field may not be a T, or the root struct may have no fields at
        // all.
        SkipToMatch();
    }

    explicit operator bool() const { return Current != nullptr; }
    bool operator!() const { return Current == nullptr; }
    TFieldIterator& operator++()
    {
        Current = NextOf(Current);
        SkipToMatch();
        return *this;
    }
    // The static_cast holds because SkipToMatch only stops on fields for which
    // IsA(T::StaticClass()) is true.
    T* operator*() const { return static_cast<T*>(Current); }
    T* operator->() const { return static_cast<T*>(Current); }
    // The struct that declares the current field.
    const UStruct* GetStruct() const { return Chain.IsValidIndex(ChainIndex) ? Chain[ChainIndex] : nullptr; }

private:
    // If T derives from FField, the walk follows ChildProperties; otherwise it follows the UField
    // Children chain, which is where UFunction lives.
    static constexpr bool bIsProperty = std::is_base_of_v<FField, T>;
    using FieldBase = std::conditional_t<bIsProperty, FField, UField>;

    static FieldBase* First(const UStruct* S)
    {
        if constexpr (bIsProperty)
        {
            return S->ChildProperties;
        }
        else
        {
            return S->Children;
        }
    }
    // Returns null for a null field, so advancing past the end of a chain stays at null.
    static FieldBase* NextOf(FieldBase* Field) { return Field ? Field->Next : nullptr; }

    // IsA accepts subclasses, so TFieldIterator<FProperty> visits every property while
    // TFieldIterator<FFloatProperty> visits only float properties.
    static bool Matches(FieldBase* Field) { return Field->IsA(T::StaticClass()); }

    // Skips fields that are not a T in the current struct, and whenever a struct runs out moves on
    // to the next one in Chain. If A has no match and B's first field matches, the walk stops
    // there with ChainIndex 1.
    void SkipToMatch()
    {
        while (true)
        {
            while (Current && !Matches(Current))
            {
                Current = NextOf(Current);
            }
            // Once the last struct is exhausted, Current stays null, which ends the iteration, and
            // ChainIndex stays at the last struct.
            if (Current || ChainIndex + 1 >= Chain.Num())
            {
                return;
            }
            Current = First(Chain[++ChainIndex]);
        }
    }

    TArray<const UStruct*> Chain;
    int32 ChainIndex = 0;
    FieldBase* Current = nullptr;
};

// For range-based for loops: for (FProperty* Property : TFieldRange<FProperty>(Struct)).
template <class T>
struct TFieldRange
{
    // Prepares the iterator once; only the super-struct choice is exposed, and the deprecated and
    // interface flags keep their defaults.
    explicit TFieldRange(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperClassFlags = EFieldIteratorFlags::IncludeSuper)
        : Begin(InStruct, SuperClassFlags)
    {
    }

    struct FSentinel
    {
    };
    struct FIterator
    {
        TFieldIterator<T> It;
        T* operator*() const { return *It; }
        FIterator& operator++()
        {
            ++It;
            return *this;
        }
        // Comparison with the sentinel only asks whether the wrapped iterator still has a field,
        // so the loop runs until it is exhausted.
        bool operator!=(FSentinel) const { return static_cast<bool>(It); }
    };

    // Each call copies the prepared iterator, Chain included, so the same range can be walked more
    // than once.
    FIterator begin() const { return FIterator{Begin}; }
    FSentinel end() const { return FSentinel{}; }

private:
    TFieldIterator<T> Begin;
};

namespace EPropertyChangeType
{
// These are distinct bits that can be combined; ValueSet | Interactive is 16 + 64 = 80.
typedef uint32 Type;
const Type Unspecified = 1 << 0;
const Type ArrayAdd = 1 << 1;
const Type ArrayRemove = 1 << 2;
const Type ArrayClear = 1 << 3;
const Type ValueSet = 1 << 4;
const Type Duplicate = 1 << 5;
const Type Interactive = 1 << 6;
const Type Redirected = 1 << 7;
const Type ArrayMove = 1 << 8;
}

// What the editor tells an object after changing one of its properties: the property changed (may
// be a member of a struct) and the object's own property that contains it.
struct FPropertyChangedEvent
{
    // Property and MemberProperty both start as InProperty. When the changed property sits inside
    // a struct member, call SetActiveMemberProperty with the object's own property.
    explicit FPropertyChangedEvent(FProperty* InProperty, EPropertyChangeType::Type InChangeType = EPropertyChangeType::Unspecified)
        : Property(InProperty), MemberProperty(InProperty), ChangeType(InChangeType)
    {
    }

    void SetActiveMemberProperty(FProperty* InActiveMemberProperty) { MemberProperty = InActiveMemberProperty; }
    // Returns NAME_None when Property is null, so callers can compare names without checking for
    // null first.
    FName GetPropertyName() const { return Property ? Property->GetFName() : FName(NAME_None); }
    FName GetMemberPropertyName() const { return MemberProperty ? MemberProperty->GetFName() : FName(NAME_None); }

    FProperty* Property;
    FProperty* MemberProperty;
    EPropertyChangeType::Type ChangeType;
};
