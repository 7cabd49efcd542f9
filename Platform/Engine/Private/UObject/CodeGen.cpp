/*
 * Builds the reflection objects for classes, script structs and enums from the parameter tables
 * that generated code supplies, and builds the object system's eight built-in classes. During
 * static initialisation each FRegisterCompiledInInfo only appends its arrays of registration
 * functions to a pending list that has its own mutex. ProcessNewlyLoadedUObjects later drains that
 * list and calls each entry's enum, struct and class functions in that order. ConstructUClass,
 * ConstructUScriptStruct and ConstructUEnum create each type object at most once under the object
 * system's recursive lock, then let FConstruction fill it from its table. Every StaticClass and
 * Z_Construct_UClass_ function here forwards to GetIntrinsicClass, which builds all eight built-in
 * classes on its first call.
 */
#include "UObject/GeneratedCppIncludes.h"

#include "ObjectSystem.h"
#include "UObject/NoExportTypes.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

using namespace UE::StandIn;

namespace UE4CodeGen_Private
{
// Friend of UStruct, UScriptStruct, UClass and UEnum: fills in what the tables say.
struct FConstruction
{
    static void InitClass(UClass* NewClass, const FClassParams& Params);
    static void InitStruct(UScriptStruct* NewStruct, const FStructParams& Params);
    static void InitEnum(UEnum* NewEnum, const FEnumParams& Params);
    // InitClass and GetIntrinsicClass both call this, so generated and built-in classes get their
    // super, size, alignment, constructor and flags written the same way.
    static void SetClassLayout(UClass* Class, UClass* Super, int32 Size, int32 Alignment, UClass::ClassConstructorType Constructor,
                               EClassFlags Flags)
    {
        Class->SetSuperStruct(Super);
        Class->PropertiesSize = Size;
        Class->MinAlignment = Alignment;
        Class->ClassConstructor = Constructor;
        Class->ClassFlags = Flags;
    }
};

namespace
{
// Works for any type with a SetMetaData(Key, Value) member: UClass, UFunction, UScriptStruct,
// UEnum, and FProperty through ApplyMetaData. Pairs are applied in table order.
template <class T>
void SetMetaData(T* Field, const FMetaDataPairParam* MetaData, int32 NumMetaData)
{
    // A game keeps no metadata: the engine's generated code does not even carry it there.
#if WITH_EDITORONLY_DATA
    for (int32 Index = 0; Index < NumMetaData; ++Index)
    {
        Field->SetMetaData(MetaData[Index].Key, MetaData[Index].Value);
    }
#endif
}

// Creates the object for a reflected type in its module's package, outside any lookup.
template <class T>
T* NewTypeObject(UClass* TypeClass, UObject* Outer, const TCHAR* Name)
{
    FStaticConstructObjectParameters Params(TypeClass);
    Params.Outer = Outer;
    Params.Name = FName(Name);
    // These are the same flags GetIntrinsicClass gives the built-in classes, so generated and
    // built-in type objects carry one flag set.
    Params.SetFlags = RF_Public | RF_Standalone | RF_Transient | RF_MarkAsNative;
    return static_cast<T*>(StaticConstructObject_Internal(Params));
}

// Builds the object of a type once, publishing it only when complete (see TSingleton).
template <class T, class ParamsType, class InitFn>
T* ConstructOnce(TSingleton<T>& Singleton, const ParamsType& Params, UClass* TypeClass, InitFn Init)
{
    // Fast path with no lock. This acquire load pairs with the release store below, so a thread
    // that sees the pointer also sees everything Init wrote into the object.
    if (T* Done = Singleton.Published.load(std::memory_order_acquire))
    {
        return Done;
    }
    // Slow path. Because the lock orders access, a relaxed re-check is enough to catch another
    // thread that finished while this one waited.
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    if (T* Done = Singleton.Published.load(std::memory_order_relaxed))
    {
        return Done;
    }
    // Only the thread that holds the recursive lock can get here. A re-entrant request for the
    // same type while Init runs, for example through a property or super function that names it,
    // receives the half-built object instead of recursing forever.
    if (Singleton.InProgress)
    {
        return Singleton.InProgress;
    }
    // CreatePackage returns the existing package of that name, so all types of one module share a
    // single outer.
    T* NewObject = NewTypeObject<T>(TypeClass, CreatePackage(Params.PackageName), Params.Name);
    Singleton.InProgress = NewObject;
    // Init runs before publishing. Other threads therefore either block on the lock or see a
    // finished object, never a partly filled one.
    Init(NewObject, Params);
    Singleton.Published.store(NewObject, std::memory_order_release);
    return NewObject;
}

// Holds one FRegisterCompiledInInfo's arrays. Only the pointers are stored, so the arrays must
// stay alive until ProcessNewlyLoadedUObjects calls them.
struct FPendingRegistration
{
    const FClassRegisterFn* Classes;
    int32 NumClasses;
    const FStructRegisterFn* Structs;
    int32 NumStructs;
    const FEnumRegisterFn* Enums;
    int32 NumEnums;
};

// Filled while libraries load (static initialisation), so guarded by a lock of its own.
std::mutex& PendingMutex()
{
    // Allocated on the heap and never deleted. Any static initialiser can use it whatever the
    // initialisation order, and static teardown never destroys it.
    static std::mutex* Mutex = new std::mutex();
    return *Mutex;
}

std::vector<FPendingRegistration>& Pending()
{
    // Same lifetime rule as PendingMutex, for the same reason.
    static std::vector<FPendingRegistration>* List = new std::vector<FPendingRegistration>();
    return *List;
}
}

// Resolves the super class, merges flags, then adds the properties and functions in table order.
// Each function becomes a UFunction whose outer is the class.
void FConstruction::InitClass(UClass* NewClass, const FClassParams& Params)
{
    // A table without a super function gives a class with no super. Its inherited flags are then
    // CLASS_None.
    UClass* Super = Params.SuperClassFn ? Params.SuperClassFn() : nullptr;
    // Only the super's bits inside CLASS_Inherit pass down. The table's own flags and
    // CLASS_Constructed are added on top.
    const EClassFlags Inherited = Super ? (Super->ClassFlags & CLASS_Inherit) : CLASS_None;
    SetClassLayout(NewClass, Super, Params.Size, Params.Alignment, Params.Constructor, Params.Flags | Inherited | CLASS_Constructed);
    NewClass->CppPrefix = Params.CppPrefix;
    SetMetaData(NewClass, Params.MetaData, Params.NumMetaData);
    for (int32 Index = 0; Index < Params.NumProperties; ++Index)
    {
        // Each property entry's Factory builds the property with the class as owner.
        NewClass->AddCppProperty(Params.Properties[Index].Factory(NewClass, Params.Properties[Index]));
    }
    UField* LastFunction = nullptr;
    for (int32 Index = 0; Index < Params.NumFunctions; ++Index)
    {
        const FFunctionParams& FuncParams = *Params.Functions[Index];
        UFunction* Function = NewTypeObject<UFunction>(UFunction::StaticClass(), NewClass, FuncParams.Name);
        Function->FunctionFlags = FuncParams.Flags;
        Function->SetNativeFunc(FuncParams.Func);
        // ParmsSize is narrowed to 16 bits, while PropertiesSize keeps the full int32.
        Function->ParmsSize = static_cast<uint16>(FuncParams.ParmsSize);
        Function->PropertiesSize = FuncParams.ParmsSize;
        for (int32 ParamIndex = 0; ParamIndex < FuncParams.NumProperties; ++ParamIndex)
        {
            FProperty* Param = FuncParams.Properties[ParamIndex].Factory(Function, FuncParams.Properties[ParamIndex]);
            Function->AddCppProperty(Param);
            // Every property in a function's table counts as a parameter, including the return
            // value.
            ++Function->NumParms;
            if (Param->HasAnyPropertyFlags(CPF_ReturnParm))
            {
                // The offset of the parameter flagged CPF_ReturnParm is recorded, narrowed to 16
                // bits.
                Function->ReturnValueOffset = static_cast<uint16>(Param->GetOffset_ForUFunction());
            }
        }
        SetMetaData(Function, FuncParams.MetaData, FuncParams.NumMetaData);
        // The conditional assignment below appends to a list. The first function is written to
        // Children, and each later one to the previous function's Next, so the chain follows table
        // order.
        NewClass->AddFunctionToFunctionMap(Function, Function->GetFName());
        (LastFunction ? LastFunction->Next : NewClass->Children) = Function;
        LastFunction = Function;
    }
}

// Size and alignment come from the struct's C++ ops, not from the table. StructOpsFn must return a
// non-null ops object because it is dereferenced at once.
void FConstruction::InitStruct(UScriptStruct* NewStruct, const FStructParams& Params)
{
    NewStruct->CppStructOps = Params.StructOpsFn();
    NewStruct->PropertiesSize = NewStruct->CppStructOps->GetSize();
    NewStruct->MinAlignment = NewStruct->CppStructOps->GetAlignment();
    NewStruct->StructFlags = Params.Flags;
    // A missing super function leaves the struct without a super.
    NewStruct->SetSuperStruct(Params.SuperStructFn ? Params.SuperStructFn() : nullptr);
    SetMetaData(NewStruct, Params.MetaData, Params.NumMetaData);
    for (int32 Index = 0; Index < Params.NumProperties; ++Index)
    {
        NewStruct->AddCppProperty(Params.Properties[Index].Factory(NewStruct, Params.Properties[Index]));
    }
}

void FConstruction::InitEnum(UEnum* NewEnum, const FEnumParams& Params)
{
    NewEnum->CppType = Params.Name;
    NewEnum->CppForm = Params.CppForm;
    for (int32 Index = 0; Index < Params.NumEnumerators; ++Index)
    {
        // Enumerators keep table order, and each value is stored exactly as given.
        NewEnum->Names.Emplace(FName(Params.Enumerators[Index].Name), Params.Enumerators[Index].Value);
    }
    // The engine ends every enum with <Enum>_MAX, one above the largest value, unless the enum
    // declares it itself.
    const FString MaxShortName = FString(Params.Name) + TEXT("_MAX");
    // If the last enumerator already carries the _MAX short name, nothing is added. An empty enum
    // always gets one.
    if (NewEnum->NumEnums() == 0 || NewEnum->GetNameStringByIndex(NewEnum->NumEnums() - 1) != MaxShortName)
    {
        // Example for an enum named EFoo: in Regular form the entry is EFoo_MAX; in any other form
        // it is EFoo::EFoo_MAX.
        const FString MaxName = Params.CppForm == UEnum::ECppForm::Regular ? MaxShortName : FString(Params.Name) + TEXT("::") + MaxShortName;
        // Example: enumerators A = 0 and B = 5 give EFoo_MAX = 6. An enum with no enumerators gets
        // EFoo_MAX = 0.
        const int64 MaxValue = NewEnum->NumEnums() == 0 ? 0 : NewEnum->GetMaxEnumValue() + 1;
        NewEnum->Names.Emplace(FName(*MaxName), MaxValue);
    }
    SetMetaData(NewEnum, Params.MetaData, Params.NumMetaData);
}

UClass* ConstructUClass(TSingleton<UClass>& Singleton, const FClassParams& Params)
{
    // Each wrapper only picks the type's class and its Init function. The once-only rules live in
    // ConstructOnce.
    return ConstructOnce(Singleton, Params, UClass::StaticClass(), &FConstruction::InitClass);
}

UScriptStruct* ConstructUScriptStruct(TSingleton<UScriptStruct>& Singleton, const FStructParams& Params)
{
    return ConstructOnce(Singleton, Params, UScriptStruct::StaticClass(), &FConstruction::InitStruct);
}

UEnum* ConstructUEnum(TSingleton<UEnum>& Singleton, const FEnumParams& Params)
{
    return ConstructOnce(Singleton, Params, UEnum::StaticClass(), &FConstruction::InitEnum);
}

// Lets code outside this file give a property its table metadata under the same editor-only rule.
void ApplyMetaData(FProperty* Property, const FMetaDataPairParam* MetaData, int32 NumMetaData)
{
    SetMetaData(Property, MetaData, NumMetaData);
}

// Runs during static initialisation. It only records the arrays and creates no objects, so it does
// not depend on the object system being ready.
FRegisterCompiledInInfo::FRegisterCompiledInInfo(const FClassRegisterFn* Classes, int32 NumClasses, const FStructRegisterFn* Structs,
                                                 int32 NumStructs, const FEnumRegisterFn* Enums, int32 NumEnums)
{
    std::lock_guard<std::mutex> Guard(PendingMutex());
    Pending().push_back({Classes, NumClasses, Structs, NumStructs, Enums, NumEnums});
}
}

// Called by StaticFindObject and GetObjectsOfClass before they search, so types of newly loaded
// modules exist by then.
void ProcessNewlyLoadedUObjects()
{
    using namespace UE4CodeGen_Private;
    std::vector<FPendingRegistration> Work;
    {
        std::lock_guard<std::mutex> Guard(PendingMutex());
        // The swap takes the whole list under the lock, and the registration functions then run
        // without it. Entries added while they run stay pending for the next call.
        Work.swap(Pending());
    }
    for (const FPendingRegistration& Entry : Work)
    {
        // Within each entry, enums go first, then structs, then classes.
        for (int32 Index = 0; Index < Entry.NumEnums; ++Index)
        {
            Entry.Enums[Index]();
        }
        for (int32 Index = 0; Index < Entry.NumStructs; ++Index)
        {
            Entry.Structs[Index]();
        }
        for (int32 Index = 0; Index < Entry.NumClasses; ++Index)
        {
            Entry.Classes[Index]();
        }
    }
}

// ---- The object system's own classes

namespace
{
// Super is an EIntrinsic index rather than a pointer, because no class object exists while the
// table is written.
struct FIntrinsicClassDesc
{
    const TCHAR* Name;
    ObjectSystem::EIntrinsic Super;
    int32 Size;
    int32 Alignment;
    UClass::ClassConstructorType Constructor;
    EClassFlags Flags;
};

// Size, alignment and constructor come from the C++ type T. T::StaticClassFlags is OR-ed onto the
// given flags.
template <class T>
FIntrinsicClassDesc Describe(const TCHAR* Name, ObjectSystem::EIntrinsic Super, EClassFlags Flags)
{
    return {Name, Super, static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)), &UE4CodeGen_Private::InternalConstructor<T>,
            Flags | T::StaticClassFlags};
}
}

namespace UE::StandIn::ObjectSystem
{
UClass* GetIntrinsicClass(EIntrinsic Which)
{
    // bReady publishes the finished array to lock-free readers. bStarted, read only under the
    // lock, stops a re-entrant call on the building thread from starting a second build.
    static std::atomic<bool> bReady{false};
    static bool bStarted = false;
    static UClass* Classes[static_cast<int>(EIntrinsic::Count)] = {};
    if (bReady.load(std::memory_order_acquire))
    {
        return Classes[static_cast<int>(Which)];
    }
    // Re-entry example: CreatePackage below calls UPackage::StaticClass, which comes back here on
    // the same thread. The recursive lock lets it in, bStarted skips the build, and Classes
    // already holds Package.
    std::lock_guard<std::recursive_mutex> Guard(Lock());
    if (!bStarted)
    {
        bStarted = true;
        using E = EIntrinsic;
        const FIntrinsicClassDesc Descs[] = {
            Describe<UObject>(TEXT("Object"), E::Object, CLASS_None),
            Describe<UField>(TEXT("Field"), E::Object, CLASS_None),
            Describe<UStruct>(TEXT("Struct"), E::Field, CLASS_None),
            Describe<UScriptStruct>(TEXT("ScriptStruct"), E::Struct, CLASS_None),
            Describe<UClass>(TEXT("Class"), E::Struct, CLASS_None),
            Describe<UFunction>(TEXT("Function"), E::Struct, CLASS_None),
            Describe<UEnum>(TEXT("Enum"), E::Field, CLASS_None),
            Describe<UPackage>(TEXT("Package"), E::Object, CLASS_None),
        };
        // Only the count is checked. Rows must still follow EIntrinsic order, because Classes is
        // indexed by Which.
        static_assert(sizeof(Descs) / sizeof(Descs[0]) == static_cast<size_t>(EIntrinsic::Count));
        const EObjectFlags Flags = RF_Public | RF_Standalone | RF_Transient | RF_MarkAsNative;

        // The class of a class is Class, which does not exist yet: make all eight first, then
        // connect them, then put them in their package (whose class is one of them).
        for (int Index = 0; Index < static_cast<int>(EIntrinsic::Count); ++Index)
        {
            // Memory is allocated with UClass alignment and zeroed, and the object is made with no
            // class and no outer, since neither exists yet.
            void* Memory = ::operator new(sizeof(UClass), std::align_val_t(alignof(UClass)));
            std::memset(Memory, 0, sizeof(UClass));
            FObjectConstruction::ConstructWith(Memory, nullptr, nullptr, FName(Descs[Index].Name), Flags, [Memory]() { ::new (Memory) UClass(); });
            Classes[Index] = static_cast<UClass*>(Memory);
        }
        for (int Index = 0; Index < static_cast<int>(EIntrinsic::Count); ++Index)
        {
            const FIntrinsicClassDesc& Desc = Descs[Index];
            UClass* Class = Classes[Index];
            // Every built-in class, Class itself included, gets Class as its class.
            FUObjectRegistryAccess::SetClass(Class, Classes[static_cast<int>(EIntrinsic::Class)]);
            // Index 0, Object, gets no super, so the E::Object in its row is never used.
            UE4CodeGen_Private::FConstruction::SetClassLayout(Class, Index == 0 ? nullptr : Classes[static_cast<int>(Desc.Super)], Desc.Size,
                                                             Desc.Alignment, Desc.Constructor,
                                                             Desc.Flags | CLASS_Native | CLASS_Intrinsic | CLASS_RequiredAPI | CLASS_Constructed);
        }
        UPackage* CorePackage = CreatePackage(TEXT("/Script/CoreUObject"));
        for (UClass* Class : Classes)
        {
            FUObjectRegistryAccess::SetOuter(Class, CorePackage);
            // Outers are set before Register, so each class is registered under the package.
            Register(Class);
        }
        // This release store pairs with the acquire load above. Until it runs, other threads take
        // the lock and wait.
        bReady.store(true, std::memory_order_release);
    }
    return Classes[static_cast<int>(Which)];
}
}

// Each StaticClass forwards to GetIntrinsicClass, so the first call from anywhere builds all eight
// built-in classes.
UClass* UObject::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Object);
}
UClass* UField::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Field);
}
UClass* UStruct::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Struct);
}
UClass* UScriptStruct::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::ScriptStruct);
}
UClass* UClass::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Class);
}
UClass* UFunction::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Function);
}
UClass* UEnum::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Enum);
}
UClass* UPackage::StaticClass()
{
    return ObjectSystem::GetIntrinsicClass(ObjectSystem::EIntrinsic::Package);
}

// What generated tables name when a property refers to one of these classes.
COREUOBJECT_API UClass* Z_Construct_UClass_UObject()
{
    return UObject::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UField()
{
    return UField::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UStruct()
{
    return UStruct::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UClass()
{
    return UClass::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UPackage()
{
    return UPackage::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UScriptStruct()
{
    return UScriptStruct::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UEnum()
{
    return UEnum::StaticClass();
}
COREUOBJECT_API UClass* Z_Construct_UClass_UFunction()
{
    return UFunction::StaticClass();
}

// ---- The engine's core structs (their tables come from UObject/NoExportTypes.h)

#define UE_STANDIN_DEFINE_BASE_STRUCTURE(Type)                                                                         \
    UScriptStruct* TBaseStructure<Type>::Get()                                                                         \
    {                                                                                                                  \
        return StaticStruct<Type>();                                                                                   \
    }

// For each listed core struct, TBaseStructure<T>::Get returns StaticStruct<T>().
UE_STANDIN_DEFINE_BASE_STRUCTURE(FVector)
UE_STANDIN_DEFINE_BASE_STRUCTURE(FRotator)
UE_STANDIN_DEFINE_BASE_STRUCTURE(FQuat)
UE_STANDIN_DEFINE_BASE_STRUCTURE(FTransform)
UE_STANDIN_DEFINE_BASE_STRUCTURE(FLinearColor)
UE_STANDIN_DEFINE_BASE_STRUCTURE(FColor)
UE_STANDIN_DEFINE_BASE_STRUCTURE(FGuid)
