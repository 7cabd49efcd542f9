/*
 * Tests check reflected functions on the fixture classes: the flags their specifiers produce,
 * their metadata including default arguments, their parameter properties, lookup through the super
 * class, and calls made through ProcessEvent. FParms builds a parameter block from reflection data
 * alone. It allocates ParmsSize bytes, constructs every parameter property in place, lets tests
 * read and write parameters by name, and destroys them again when the test scope ends. The tests
 * then check values written back into that block by the call.
 */
#include "ReflectionFixture.h"

#include "ReflectionTestUtils.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace
{
// Without a flag the lookup also searches super classes, as the
// FunctionsAreFoundThroughTheSuperClass test relies on, and it returns null when nothing matches.
UFunction* FindFunction(const UClass* Class, const TCHAR* Name)
{
    return Class->FindFunctionByName(FName(Name));
}

// A parameter block for Function, constructed and destroyed through its parameter properties, as
// a caller without the C++ signature prepares one.
class FParms
{
public:
    explicit FParms(const UFunction* InFunction) : Function(InFunction)
    {
        // The block is 16-byte aligned, and Size returns at least 1, so a function without
        // parameters still gets a valid allocation.
        Memory = static_cast<uint8*>(::operator new(Size(), std::align_val_t(16)));
        // Each parameter is constructed at its offset, so non-trivial types such as FString and
        // TArray are valid objects before Get hands out references to them.
        for (TFieldIterator<FProperty> It(Function); It; ++It)
        {
            It->InitializeValue_InContainer(Memory);
        }
    }
    ~FParms()
    {
        // Parameters are destroyed through the same properties before the raw memory is released,
        // which frees any heap storage held by strings or arrays.
        for (TFieldIterator<FProperty> It(Function); It; ++It)
        {
            It->DestroyValue_InContainer(Memory);
        }
        ::operator delete(Memory, std::align_val_t(16));
    }
    // The check halts the run if Function has no parameter with this name. T is not checked
    // against the property's type, so the caller must use the parameter's real C++ type.
    template <typename T>
    T& Get(const TCHAR* Name)
    {
        FProperty* Property = Function->FindPropertyByName(FName(Name));
        check(Property);
        return *Property->ContainerPtrToValuePtr<T>(Memory);
    }
    uint8* Data() { return Memory; }

private:
    // A zero ParmsSize becomes 1 byte so the aligned allocation never has size zero.
    size_t Size() const { return Function->ParmsSize > 0 ? Function->ParmsSize : 1; }
    const UFunction* Function;
    uint8* Memory = nullptr;
};
}

// Every flag in Set must be present and none in Unset. For example, OnScripted has no native body,
// so it carries neither FUNC_Native nor FUNC_BlueprintCallable.
TEST(FunctionReflection, SpecifiersSetTheEngineFunctionFlags)
{
    struct FCase
    {
        const UClass* Class;
        const TCHAR* Name;
        EFunctionFlags Set;
        EFunctionFlags Unset;
    };
    const FCase Cases[] = {
        {UFixtureAsset::StaticClass(), TEXT("ApplyPreset"), FUNC_BlueprintCallable | FUNC_Native | FUNC_Public | FUNC_Final,
         FUNC_Static | FUNC_BlueprintPure | FUNC_Const | FUNC_BlueprintEvent | FUNC_HasOutParms},
        {UFixtureAsset::StaticClass(), TEXT("CopyNames"), FUNC_BlueprintCallable | FUNC_Native | FUNC_Const | FUNC_HasOutParms,
         FUNC_Static | FUNC_BlueprintPure | FUNC_HasDefaults},
        {UFixtureBaseAsset::StaticClass(), TEXT("GetRemapped"),
         FUNC_Event | FUNC_BlueprintEvent | FUNC_Native | FUNC_BlueprintCallable | FUNC_Const, FUNC_Final | FUNC_Static},
        {UFixtureBaseAsset::StaticClass(), TEXT("OnScripted"), FUNC_Event | FUNC_BlueprintEvent, FUNC_Native | FUNC_BlueprintCallable},
        {UFixtureLibrary::StaticClass(), TEXT("ConnectToSource"), FUNC_Static | FUNC_BlueprintCallable | FUNC_Native | FUNC_HasDefaults,
         FUNC_BlueprintPure | FUNC_HasOutParms},
        {UFixtureLibrary::StaticClass(), TEXT("GetRate"), FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_HasOutParms,
         FUNC_HasDefaults},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Utf8(FString(Case.Name)));
        const UFunction* Function = FindFunction(Case.Class, Case.Name);
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(Utf8(Function->GetName()), Utf8(FString(Case.Name)));
        EXPECT_TRUE(Function->HasAllFunctionFlags(Case.Set));
        EXPECT_FALSE(Function->HasAnyFunctionFlags(Case.Unset));
        // The outer is the declaring class, so GetRemapped belongs to the base asset class even
        // though the derived class overrides it.
        EXPECT_EQ(Function->GetOuterUClass(), Case.Class);
    }
}

TEST(FunctionReflection, MetadataIncludesDefaultArgumentsAsTheEngineWritesThem)
{
    const UFunction* Connect = FindFunction(UFixtureLibrary::StaticClass(), TEXT("ConnectToSource"));
    ASSERT_NE(Connect, nullptr);
    EXPECT_EQ(Utf8(Connect->GetMetaData(TEXT("Category"))), "Kivamot|LiveLink");
    EXPECT_EQ(Utf8(Connect->GetDisplayNameText()), "Connect Kivamot LiveLink");
    EXPECT_EQ(Utf8(Connect->GetToolTipText()), "Manually start the Kivamot Live Link mocap connection.");
    EXPECT_EQ(Utf8(Connect->GetMetaData(TEXT("CPP_Default_Port"))), "7690");

    const UFunction* Record = FindFunction(UFixtureLibrary::StaticClass(), TEXT("StartRecording"));
    ASSERT_NE(Record, nullptr);
    struct FCase
    {
        const TCHAR* Key;
        const char* Value;
    };
    const FCase Defaults[] = {
        {TEXT("CPP_Default_DurationSeconds"), "10.000000"}, {TEXT("CPP_Default_Subject"), "None"},
        {TEXT("CPP_Default_Tag"), "a \"b\""},               {TEXT("CPP_Default_Preset"), "Spaced"},
        {TEXT("CPP_Default_bLoud"), "false"},               {TEXT("CPP_Default_Hex"), "16"},
    };
    for (const FCase& Case : Defaults)
    {
        EXPECT_EQ(Utf8(Record->GetMetaData(Case.Key)), Case.Value) << Utf8(FString(Case.Key));
    }
    // Prefix on CopyNames has no default, so no key exists for it at all.
    EXPECT_FALSE(FindFunction(UFixtureAsset::StaticClass(), TEXT("CopyNames"))->HasMetaData(TEXT("CPP_Default_Prefix")));

    EXPECT_EQ(Utf8(FindFunction(UFixtureLibrary::StaticClass(), TEXT("GetRate"))->GetDisplayNameText()), "Get Kivamot Mocap Frame Rate (Hz)");
    EXPECT_EQ(Utf8(FindFunction(UFixtureAsset::StaticClass(), TEXT("ApplyPreset"))->GetDisplayNameText()), "Apply Bone Preset");
    EXPECT_EQ(Utf8(FindFunction(UFixtureAsset::StaticClass(), TEXT("InitializeTMap"))->GetMetaData(TEXT("CallInEditor"))), "true");
    EXPECT_EQ(Utf8(FindFunction(UFixtureAsset::StaticClass(), TEXT("CopyNames"))->GetToolTipText()), "Copies the names out.");
    EXPECT_EQ(Utf8(FindFunction(UFixtureBaseAsset::StaticClass(), TEXT("GetRemapped"))->GetToolTipText()),
              "Remaps a bone; subclasses override the native body.");
}

// Parameters iterate in declaration order with the return value last. ReturnValue carries
// CPF_OutParm as well as CPF_ReturnParm.
TEST(FunctionReflection, ParametersArePropertiesWithTheReturnValueLast)
{
    const UFunction* CopyNames = FindFunction(UFixtureAsset::StaticClass(), TEXT("CopyNames"));
    ASSERT_NE(CopyNames, nullptr);
    struct FCase
    {
        const char* Name;
        const char* CppType;
        uint64 Set;
        uint64 Unset;
    };
    const FCase Cases[] = {
        {"OutNames", "TArray<FName>", CPF_Parm | CPF_OutParm, CPF_ReturnParm | CPF_ConstParm},
        {"Prefix", "FString", CPF_Parm | CPF_ConstParm, CPF_OutParm | CPF_ReturnParm},
        {"ReturnValue", "int32", CPF_Parm | CPF_OutParm | CPF_ReturnParm, CPF_ConstParm},
    };
    int32 Index = 0;
    for (TFieldIterator<FProperty> It(CopyNames); It; ++It, ++Index)
    {
        ASSERT_LT(Index, 3);
        SCOPED_TRACE(Cases[Index].Name);
        EXPECT_EQ(Utf8(It->GetName()), Cases[Index].Name);
        EXPECT_EQ(FullCppType(*It), Cases[Index].CppType);
        EXPECT_TRUE(It->HasAllPropertyFlags(Cases[Index].Set));
        EXPECT_FALSE(It->HasAnyPropertyFlags(Cases[Index].Unset));
        EXPECT_EQ(It->GetOwnerStruct(), CopyNames);
        // Every parameter must lie entirely within the block that ParmsSize describes, which
        // FParms depends on.
        EXPECT_LE(It->GetOffset_ForUFunction() + It->GetSize(), static_cast<int32>(CopyNames->ParmsSize));
    }
    EXPECT_EQ(Index, 3);
    EXPECT_EQ(CopyNames->NumParms, 3);
    ASSERT_NE(CopyNames->GetReturnProperty(), nullptr);
    // ReturnValueOffset must agree with the offset of the return property itself.
    EXPECT_EQ(CopyNames->ReturnValueOffset, CopyNames->GetReturnProperty()->GetOffset_ForUFunction());
    // A function with no return value has no return property.
    EXPECT_EQ(FindFunction(UFixtureAsset::StaticClass(), TEXT("InitializeTMap"))->GetReturnProperty(), nullptr);
    EXPECT_EQ(Utf8(CopyNames->GetPathName()), "/Script/ReflectionFixture.FixtureAsset:CopyNames");
}

// Lookup through the subclass ignores case and finds the base-class object itself. ExcludeSuper
// hides it, and the _Implementation body is not registered as a function.
TEST(FunctionReflection, FunctionsAreFoundThroughTheSuperClass)
{
    const UClass* Asset = UFixtureAsset::StaticClass();
    UFunction* Inherited = FindFunction(Asset, TEXT("getremapped"));
    ASSERT_NE(Inherited, nullptr);
    EXPECT_EQ(Inherited, FindFunction(UFixtureBaseAsset::StaticClass(), TEXT("GetRemapped")));
    EXPECT_EQ(Asset->FindFunctionByName(FName(TEXT("GetRemapped")), EIncludeSuperFlag::ExcludeSuper), nullptr);
    EXPECT_EQ(FindFunction(Asset, TEXT("GetRemapped_Implementation")), nullptr);

    std::vector<std::string> Names;
    // Iterating functions includes inherited ones, and the expected order lists the base class's
    // two functions before the asset's own three.
    for (TFieldIterator<UFunction> It(Asset); It; ++It)
    {
        Names.push_back(Utf8(It->GetName()));
    }
    EXPECT_EQ(Names, (std::vector<std::string>{"GetRemapped", "OnScripted", "ApplyPreset", "InitializeTMap", "CopyNames"}));
}

// All three objects are held through a base-class pointer, so the direct calls dispatch to the
// most derived override.
TEST(FunctionReflection, NativeEventCallsTheMostDerivedImplementation)
{
    UFixtureBaseAsset* Base = NewObject<UFixtureBaseAsset>();
    UFixtureBaseAsset* Asset = NewObject<UFixtureAsset>();
    UFixtureBaseAsset* Derived = NewObject<UFixtureDefaultConstructed>();
    const FName Bone(TEXT("pelvis"));
    EXPECT_EQ(Utf8(Base->GetRemapped(Bone)), "base:pelvis");
    EXPECT_EQ(Utf8(Asset->GetRemapped(Bone)), "asset:pelvis");
    EXPECT_EQ(Utf8(Derived->GetRemapped(Bone)), "default:pelvis");

    // The same through reflection: the thunk reaches the virtual _Implementation too.
    UFunction* Function = Derived->FindFunctionChecked(FName(TEXT("GetRemapped")));
    FParms Parms(Function);
    Parms.Get<FName>(TEXT("BoneName")) = FName(TEXT("l_hip"));
    // ProcessEvent reads BoneName from the block and writes the result into the ReturnValue slot
    // of the same block.
    Derived->ProcessEvent(Function, Parms.Data());
    EXPECT_EQ(Utf8(Parms.Get<FName>(TEXT("ReturnValue"))), "default:l_hip");
}

TEST(FunctionReflection, ProcessEventPassesParametersAndResults)
{
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    UFunction* CopyNames = Asset->FindFunctionChecked(FName(TEXT("CopyNames")));
    FParms Parms(CopyNames);
    Parms.Get<FString>(TEXT("Prefix")) = TEXT("mixamorig:");
    // OutNames is pre-filled with one entry, and after the call it holds exactly one. This shows
    // the function replaced the array's contents instead of appending to them.
    Parms.Get<TArray<FName>>(TEXT("OutNames")).Add(FName(TEXT("stale")));
    Asset->ProcessEvent(CopyNames, Parms.Data());
    EXPECT_EQ(Parms.Get<int32>(TEXT("ReturnValue")), 1);
    ASSERT_EQ(Parms.Get<TArray<FName>>(TEXT("OutNames")).Num(), 1);
    EXPECT_EQ(Utf8(Parms.Get<TArray<FName>>(TEXT("OutNames"))[0]), "mixamorig:Hips");

    UFunction* Apply = Asset->FindFunctionChecked(FName(TEXT("ApplyPreset")));
    FParms ApplyParms(Apply);
    ApplyParms.Get<EFixturePreset>(TEXT("InPreset")) = EFixturePreset::Custom;
    Asset->ProcessEvent(Apply, ApplyParms.Data());
    EXPECT_EQ(Asset->PresetTemplate, EFixturePreset::Custom);

    // A static function runs on any object of its class, the default object included.
    UFunction* Connect = UFixtureLibrary::StaticClass()->FindFunctionByName(FName(TEXT("ConnectToSource")));
    FParms ConnectParms(Connect);
    ConnectParms.Get<int32>(TEXT("Port")) = 1234;
    // The call goes through the class default object, and LastPort is static state that records
    // the port the function received.
    UFixtureLibrary::StaticClass()->GetDefaultObject()->ProcessEvent(Connect, ConnectParms.Data());
    EXPECT_EQ(UFixtureLibrary::LastPort, 1234);
}

// OnScripted has no native function pointer. Calling its C++ wrapper with no script implementation
// returns 0 rather than failing.
TEST(FunctionReflection, ImplementableEventWithoutAScriptReturnsTheDefault)
{
    UFixtureBaseAsset* Asset = NewObject<UFixtureBaseAsset>();
    EXPECT_EQ(FindFunction(UFixtureBaseAsset::StaticClass(), TEXT("OnScripted"))->GetNativeFunc(), nullptr);
    EXPECT_EQ(Asset->OnScripted(5), 0);
}
