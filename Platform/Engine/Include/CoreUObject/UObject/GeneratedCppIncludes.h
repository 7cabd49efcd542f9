// Stand-in for the engine's UObject/GeneratedCppIncludes.h: what every generated .gen.cpp includes:
// the table types the header tool fills in, and the code that turns the tables into UClass,
// UScriptStruct, UEnum and FProperty objects.
#pragma once

#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "Templates/SubclassOf.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

namespace UE4CodeGen_Private
{
// One metadata entry; tables pass arrays of these as a pointer plus a count
// (MetaData/NumMetaData), and a count of zero means no entries.
struct FMetaDataPairParam
{
    const TCHAR* Key;
    const TCHAR* Value;
};

struct FPropertyParams;
// Each table row names its own factory, so the code that reads a table never has to know the
// member's C++ type; the factory creates the property under Owner.
typedef FProperty* (*FPropertyFactory)(FFieldVariant Owner, const FPropertyParams& Params);

// One reflected member or parameter. The factory knows the C++ type; the rest is as declared.
struct FPropertyParams
{
    const TCHAR* Name;
    EPropertyFlags Flags;
    // Byte offset of the value inside its owner's memory: the object, the struct, or the parameter
    // block of a function.
    int32 Offset;
    // In generated tables this points at TPropertyFactory<DeclType, Desc>::Create, which reads
    // Name, Flags, Offset and the metadata fields of this same row.
    FPropertyFactory Factory;
    const FMetaDataPairParam* MetaData;
    int32 NumMetaData;
};

struct FFunctionParams
{
    const TCHAR* Name;
    EFunctionFlags Flags;
    FNativeFuncPtr Func;
    // Size of the single block that Func receives as Parms; each parameter property's Offset lies
    // inside it.
    int32 ParmsSize;
    // Parameters in declaration order, the return value ("ReturnValue") last.
    const FPropertyParams* Properties;
    int32 NumProperties;
    const FMetaDataPairParam* MetaData;
    int32 NumMetaData;
};

struct FClassParams
{
    const TCHAR* Name; // without its prefix
    // Kept apart from Name so that the reflected name and the C++ spelling can both be rebuilt
    // from the table.
    const TCHAR* CppPrefix;
    const TCHAR* PackageName;
    // A function rather than a pointer, so the super class can be fetched, and built if needed,
    // only when this class is built.
    UClass* (*SuperClassFn)();
    UClass::ClassConstructorType Constructor;
    int32 Size;
    int32 Alignment;
    EClassFlags Flags;
    const FMetaDataPairParam* MetaData;
    int32 NumMetaData;
    const FPropertyParams* Properties;
    int32 NumProperties;
    // An array of pointers, so each function's table can be its own static object.
    const FFunctionParams* const* Functions;
    int32 NumFunctions;
};

struct FStructParams
{
    const TCHAR* Name; // without its prefix
    const TCHAR* PackageName;
    UScriptStruct* (*SuperStructFn)();
    // In generated tables this is MakeStructOps<T>, which hands back one shared ops object per
    // struct type.
    UScriptStruct::ICppStructOps* (*StructOpsFn)();
    EStructFlags Flags;
    const FMetaDataPairParam* MetaData;
    int32 NumMetaData;
    const FPropertyParams* Properties;
    int32 NumProperties;
};

struct FEnumeratorParam
{
    const TCHAR* Name; // "EFoo::A" for a scoped enum
    // int64 so that every underlying type, signed or unsigned, fits.
    int64 Value;
};

struct FEnumParams
{
    const TCHAR* Name;
    const TCHAR* PackageName;
    const FEnumeratorParam* Enumerators;
    int32 NumEnumerators;
    UEnum::ECppForm CppForm;
    // Enum metadata, and entry metadata under "<ShortName>.<Key>".
    const FMetaDataPairParam* MetaData;
    int32 NumMetaData;
};

// Where a reflected type's object is kept: published once complete; while it is being built, the
// building thread (which holds the object system's lock) sees it as in progress, so that a type
// whose properties refer back to it gets the object being built.
template <class T>
struct TSingleton
{
    std::atomic<T*> Published{nullptr};
    // Plain rather than atomic: per the comment above, only the building thread, holding the lock,
    // reads or writes it.
    T* InProgress = nullptr;
};

// Each generated type passes its own static TSingleton, so every call for that type uses the same
// slot.
COREUOBJECT_API UClass* ConstructUClass(TSingleton<UClass>& Singleton, const FClassParams& Params);
COREUOBJECT_API UScriptStruct* ConstructUScriptStruct(TSingleton<UScriptStruct>& Singleton, const FStructParams& Params);
COREUOBJECT_API UEnum* ConstructUEnum(TSingleton<UEnum>& Singleton, const FEnumParams& Params);
// Copies a table's metadata onto a property.
COREUOBJECT_API void ApplyMetaData(FProperty* Property, const FMetaDataPairParam* MetaData, int32 NumMetaData);

// No-argument builders; FRegisterCompiledInInfo records arrays of these, and calling one yields
// the built type.
typedef UClass* (*FClassRegisterFn)();
typedef UScriptStruct* (*FStructRegisterFn)();
typedef UEnum* (*FEnumRegisterFn)();

// A module's types, recorded when its library loads and built by ProcessNewlyLoadedUObjects (or
// sooner, on first use).
struct COREUOBJECT_API FRegisterCompiledInInfo
{
    // Takes three parallel array/count pairs, one for each kind of type; a count of zero leaves
    // that kind empty.
    FRegisterCompiledInInfo(const FClassRegisterFn* Classes, int32 NumClasses, const FStructRegisterFn* Structs, int32 NumStructs,
                            const FEnumRegisterFn* Enums, int32 NumEnums);
};

// The class constructor a UClass calls: T(const FObjectInitializer&) when T has one, else T().
template <class T>
void InternalConstructor(const FObjectInitializer& X)
{
    // The abstract branch's static_assert depends on T, so it fires only when this template is
    // instantiated for an abstract class. The other branches construct in place, in memory that
    // X.GetObj() already provides.
    if constexpr (std::is_abstract_v<T>)
    {
        static_assert(!std::is_abstract_v<T>, "a reflected class must be constructible (use UCLASS(Abstract) instead of pure virtuals)");
    }
    else if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
    {
        ::new (static_cast<void*>(X.GetObj())) T(X);
    }
    else
    {
        ::new (static_cast<void*>(X.GetObj())) T();
    }
}

// The function-local static gives one ops object per T, built on first call, and the returned
// pointer stays valid for the rest of the program.
template <class T>
UScriptStruct::ICppStructOps* MakeStructOps()
{
    static UScriptStruct::TCppStructOps<T> Ops;
    return &Ops;
}

// How a property's C++ type is described to the factory. The C++ type itself says almost
// everything; object and class references also name their class, which may be incomplete where the
// table is written.
struct FAuto
{
};
// Empty tag types: all their information sits in template arguments. The class is reached through
// a function pointer and looked up only when the property is made, so the referenced class may
// still be incomplete where the table is written.
template <UClass* (*ClassFn)()>
struct TObjectRef
{
};
template <UClass* (*MetaClassFn)()>
struct TClassRef
{
};
template <class InnerDesc>
struct TArrayOf
{
};
template <class KeyDesc, class ValueDesc>
struct TMapOf
{
};

namespace Detail
{
// Primary templates answer false. The partial specialisations answer true and expose the
// container's element, key or enum type, which the property makers read.
template <class T>
struct TArrayTraits : std::false_type
{
};
template <class E>
struct TArrayTraits<TArray<E>> : std::true_type
{
    using Element = E;
};

template <class T>
struct TMapTraits : std::false_type
{
};
template <class K, class V>
struct TMapTraits<TMap<K, V>> : std::true_type
{
    using Key = K;
    using Value = V;
};

template <class T>
struct TEnumAsByteTraits : std::false_type
{
};
template <class E>
struct TEnumAsByteTraits<TEnumAsByte<E>> : std::true_type
{
    using Enum = E;
};

template <class T>
struct TSubclassOfTraits : std::false_type
{
};
template <class C>
struct TSubclassOfTraits<TSubclassOf<C>> : std::true_type
{
};

// Detection idiom: the specialisation is chosen only when T::StaticStruct() is a valid expression,
// otherwise void_t fails and the primary template answers false.
template <class T, class = void>
struct THasStaticStruct : std::false_type
{
};
template <class T>
struct THasStaticStruct<T, std::void_t<decltype(T::StaticStruct())>> : std::true_type
{
};
template <class T, class = void>
struct THasBaseStructure : std::false_type
{
};
template <class T>
struct THasBaseStructure<T, std::void_t<decltype(TBaseStructure<T>::Get())>> : std::true_type
{
};
// True for a USTRUCT with StaticStruct, or for a core struct that TBaseStructure covers.
template <class T>
constexpr bool CReflectedStruct = THasStaticStruct<T>::value || THasBaseStructure<T>::value;

// Depends on T, so a static_assert on it fires only if the branch that holds it is actually
// instantiated.
template <class T>
inline constexpr bool TAlwaysFalse = false;

// Type-erased access to a TArray<E> through void*, so the array property can work on elements
// without knowing E.
template <class E>
struct TArrayOps
{
    static int32 Num(const void* A) { return static_cast<const TArray<E>*>(A)->Num(); }
    static void* GetData(void* A) { return static_cast<TArray<E>*>(A)->GetData(); }
    static void SetNum(void* A, int32 NewNum) { static_cast<TArray<E>*>(A)->SetNum(NewNum); }
    static void RemoveAt(void* A, int32 Index, int32 Count) { static_cast<TArray<E>*>(A)->RemoveAt(Index, Count); }
    // Construct needs raw memory. Copy assigns, so Dest must already be a constructed array.
    static void Construct(void* A) { ::new (A) TArray<E>(); }
    static void Destruct(void* A) { static_cast<TArray<E>*>(A)->~TArray<E>(); }
    static void Copy(void* Dest, const void* Src) { *static_cast<TArray<E>*>(Dest) = *static_cast<const TArray<E>*>(Src); }

    // Aggregate initialisation is positional, so this order must match the member order of
    // FScriptArrayOps.
    static constexpr FScriptArrayOps Ops = {&Num, &GetData, &SetNum, &RemoveAt, &Construct, &Destruct, &Copy};
};

template <class K, class V>
struct TMapOps
{
    using MapType = TMap<K, V>;
    static int32 Num(const void* M) { return static_cast<const MapType*>(M)->Num(); }
    // Treats the map's iteration order as indexable, so Index must lie in [0, Num()).
    static void* GetKey(void* M, int32 Index) { return &static_cast<MapType*>(M)->begin()[Index].Key; }
    static void* GetValue(void* M, int32 Index) { return &static_cast<MapType*>(M)->begin()[Index].Value; }
    // Linear scan using K's operator==, so lookups cost O(Num). Returns INDEX_NONE when the key is
    // absent, including for an empty map.
    static int32 FindIndex(const void* M, const void* Key)
    {
        const MapType& Map = *static_cast<const MapType*>(M);
        for (int32 Index = 0; Index < Map.Num(); ++Index)
        {
            if (Map.begin()[Index].Key == *static_cast<const K*>(Key))
            {
                return Index;
            }
        }
        return INDEX_NONE;
    }
    static int32 Add(void* M, const void* Key, const void* Value)
    {
        static_cast<MapType*>(M)->Add(*static_cast<const K*>(Key), *static_cast<const V*>(Value));
        // Searches for the key again rather than assuming where Add put the entry.
        return FindIndex(M, Key);
    }
    static void Empty(void* M) { static_cast<MapType*>(M)->Empty(); }
    static void Construct(void* M) { ::new (M) MapType(); }
    static void Destruct(void* M) { static_cast<MapType*>(M)->~MapType(); }
    static void Copy(void* Dest, const void* Src) { *static_cast<MapType*>(Dest) = *static_cast<const MapType*>(Src); }

    // Positional, like the array ops. The trailing sizes and alignment let the map property step
    // through keys and values without knowing K or V.
    static constexpr FScriptMapOps Ops = {&Num,     &GetKey,   &GetValue, &Add,      &FindIndex,           &Empty,
                                          &Construct, &Destruct, &Copy,   sizeof(K), static_cast<int32>(sizeof(V)), alignof(V)};
};
}

// Builds the property for one value of C++ type T, described by Desc.
template <class T, class Desc>
struct TPropertyMaker;

template <class T>
struct TPropertyMaker<T, FAuto>
{
    // The branches are tested in order and the first match wins. Exact types come first, then
    // enums, containers and structs, so for example uint8 becomes a plain FByteProperty with no
    // enum.
    static FProperty* Make(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 Offset)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            return new FBoolProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, int8>)
        {
            return new FInt8Property(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, int16>)
        {
            return new FInt16Property(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, int32>)
        {
            return new FIntProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, int64>)
        {
            return new FInt64Property(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, uint8>)
        {
            return new FByteProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, uint16>)
        {
            return new FUInt16Property(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, uint32>)
        {
            return new FUInt32Property(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, uint64>)
        {
            return new FUInt64Property(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            return new FFloatProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, double>)
        {
            return new FDoubleProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, FName>)
        {
            return new FNameProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, FString>)
        {
            return new FStrProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_same_v<T, FText>)
        {
            return new FTextProperty(Owner, Name, RF_Public, Offset, Flags);
        }
        else if constexpr (std::is_enum_v<T>)
        {
            // For enum class E : uint8, the enum property gets an inner FByteProperty named
            // UnderlyingType at offset 0, built by recursing with the underlying type.
            FEnumProperty* Property = new FEnumProperty(Owner, Name, RF_Public, Offset, Flags, StaticEnum<T>());
            FProperty* Underlying = TPropertyMaker<std::underlying_type_t<T>, FAuto>::Make(Property, FName(TEXT("UnderlyingType")), CPF_None, 0);
            Property->AddCppProperty(static_cast<FNumericProperty*>(Underlying));
            return Property;
        }
        else if constexpr (Detail::TEnumAsByteTraits<T>::value)
        {
            return new FByteProperty(Owner, Name, RF_Public, Offset, Flags, StaticEnum<typename Detail::TEnumAsByteTraits<T>::Enum>());
        }
        else if constexpr (Detail::TArrayTraits<T>::value)
        {
            // Containers whose parts all use FAuto are forwarded to the container makers; nesting
            // such as TArray<TArray<int32>> recurses naturally.
            return TPropertyMaker<T, TArrayOf<FAuto>>::Make(Owner, Name, Flags, Offset);
        }
        else if constexpr (Detail::TMapTraits<T>::value)
        {
            return TPropertyMaker<T, TMapOf<FAuto, FAuto>>::Make(Owner, Name, Flags, Offset);
        }
        else if constexpr (std::is_pointer_v<T> || Detail::TSubclassOfTraits<T>::value)
        {
            // Pointers and TSubclassOf can't be described by FAuto: their class has to come from
            // TObjectRef or TClassRef.
            static_assert(Detail::TAlwaysFalse<T>, "object and class references are described by TObjectRef/TClassRef");
            return nullptr;
        }
        else if constexpr (Detail::CReflectedStruct<T>)
        {
            FStructProperty* Property = new FStructProperty(Owner, Name, RF_Public, Offset, Flags, StaticStruct<T>());
            // ElementSize is set from the C++ type here, rather than taken from the reflected
            // struct.
            Property->ElementSize = sizeof(T);
            return Property;
        }
        else
        {
            static_assert(Detail::TAlwaysFalse<T>,
                          "this C++ type cannot be a reflected property: it is not a supported engine type, an enum with "
                          "StaticEnum, or a struct with StaticStruct (USTRUCT)");
            return nullptr;
        }
    }
};

template <class T, UClass* (*ClassFn)()>
struct TPropertyMaker<T, TObjectRef<ClassFn>>
{
    static_assert(std::is_pointer_v<T>, "TObjectRef describes an object pointer");
    static FProperty* Make(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 Offset)
    {
        // ClassFn runs now, while the property is made, not where the table is defined.
        return new FObjectProperty(Owner, Name, RF_Public, Offset, Flags, ClassFn());
    }
};

template <class T, UClass* (*MetaClassFn)()>
struct TPropertyMaker<T, TClassRef<MetaClassFn>>
{
    static_assert(std::is_pointer_v<T> || Detail::TSubclassOfTraits<T>::value, "TClassRef describes UClass* or TSubclassOf<T>");
    static FProperty* Make(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 Offset)
    {
        if constexpr (Detail::TSubclassOfTraits<T>::value)
        {
            // Only TSubclassOf members get CPF_UObjectWrapper; a raw UClass* keeps its flags
            // unchanged.
            Flags |= CPF_UObjectWrapper;
        }
        return new FClassProperty(Owner, Name, RF_Public, Offset, Flags, MetaClassFn());
    }
};

template <class T, class InnerDesc>
struct TPropertyMaker<T, TArrayOf<InnerDesc>>
{
    static FProperty* Make(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 Offset)
    {
        static_assert(Detail::TArrayTraits<T>::value, "TArrayOf describes a TArray");
        using Element = typename Detail::TArrayTraits<T>::Element;
        FArrayProperty* Property = new FArrayProperty(Owner, Name, RF_Public, Offset, Flags, &Detail::TArrayOps<Element>::Ops);
        // ElementSize is sizeof(TArray<Element>), the size of the container itself. The inner
        // property reuses Name, sits at offset 0 and has no flags.
        Property->ElementSize = sizeof(T);
        Property->AddCppProperty(TPropertyMaker<Element, InnerDesc>::Make(Property, Name, CPF_None, 0));
        return Property;
    }
};

template <class T, class KeyDesc, class ValueDesc>
struct TPropertyMaker<T, TMapOf<KeyDesc, ValueDesc>>
{
    static FProperty* Make(FFieldVariant Owner, FName Name, EPropertyFlags Flags, int32 Offset)
    {
        static_assert(Detail::TMapTraits<T>::value, "TMapOf describes a TMap");
        using K = typename Detail::TMapTraits<T>::Key;
        using V = typename Detail::TMapTraits<T>::Value;
        FMapProperty* Property = new FMapProperty(Owner, Name, RF_Public, Offset, Flags, &Detail::TMapOps<K, V>::Ops);
        Property->ElementSize = sizeof(T);
        // The key is added before the value. For a map named Scores, the key property is
        // Scores_Key and the value property is Scores.
        Property->AddCppProperty(TPropertyMaker<K, KeyDesc>::Make(Property, FName(*(Name.ToString() + TEXT("_Key"))), CPF_None, 0));
        Property->AddCppProperty(TPropertyMaker<V, ValueDesc>::Make(Property, Name, CPF_None, 0));
        return Property;
    }
};

// The factory a table row points at. DeclType is the member's declared type (a C array gives the
// property its ArrayDim).
template <class DeclType, class Desc>
struct TPropertyFactory
{
    // The element type has all extents and cv-qualifiers removed before the makers see it, so
    // const members and C arrays still match their type's branch.
    static FProperty* Create(FFieldVariant Owner, const FPropertyParams& Params)
    {
        using Element = std::remove_cv_t<std::remove_all_extents_t<DeclType>>;
        FProperty* Property = TPropertyMaker<Element, Desc>::Make(Owner, FName(Params.Name), Params.Flags, Params.Offset);
        // For int32 Values[4]: 16 / 4 = 4. A plain int32 gives 1, and int32 Grid[2][3] gives 24 /
        // 4 = 6, flattening both dimensions into one count.
        Property->ArrayDim = static_cast<int32>(sizeof(DeclType) / sizeof(Element));
        // Metadata is applied last, once the property is complete with its ArrayDim.
        ApplyMetaData(Property, Params.MetaData, Params.NumMetaData);
        return Property;
    }
};
}
