// Reflection fixture: every markup form the plugin's headers use, run through the header tool at
// build time. The tests compare what reflection reports with what is written here, so the exact
// texts below (comments included) are part of the tests.
#pragma once

#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "ReflectionFixture.generated.h"

// Declared ahead because FFixtureNode holds a pointer and a class reference to it before its
// definition.
class UFixtureAsset;
struct FPropertyChangedEvent;

/** Fixture presets */
UENUM(BlueprintType)
enum class EFixturePreset : uint8
{
    Unreal_Engine UMETA(DisplayName = "Unreal Engine (UE4 / UE5)"),
    // The MMD naming.
    MMD_Japanese UMETA(DisplayName = "MMD Japanese (センター, 上半身)"),
    Spaced = 4 UMETA(DisplayName = "Spaced \"Four\"", ToolTip = "An explicit tooltip."),
    // Custom takes 5, one past the explicit Spaced = 4. The first two values are 0 and 1.
    Custom,
    // Internal follows as 6.
    Internal UMETA(Hidden),
};

UENUM()
enum EFixtureLegacy : uint8
{
    Legacy_First,
    // Legacy_First is 0, so the values are not contiguous. This unscoped enum is stored through
    // TEnumAsByte in FFixtureNode.
    Legacy_Second = 7,
};

/*
 * Shared by the node structs.
 * Second line of the comment.
 */
USTRUCT(BlueprintType)
struct REFLECTIONFIXTURE_API FFixtureNodeBase
{
    GENERATED_BODY()

    // Alpha (shared).
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Settings", meta = (ClampMin = "0.0", ClampMax = "1.0", PinShownByDefault))
    float Alpha = 1.0f;

    // The destructor is virtual so that a derived node deleted through a base pointer runs its own
    // destructor.
    virtual ~FFixtureNodeBase() = default;
};

// 3. Anim node
USTRUCT(BlueprintType, meta = (BlueprintInternalUseOnly = "true"))
struct REFLECTIONFIXTURE_API FFixtureNode : public FFixtureNodeBase
{
    GENERATED_BODY()

public:
    // Only the subject name needs the constructor; every other member has an in-class default.
    FFixtureNode() : LiveLinkSubjectName(TEXT("kivamot")) {}

    UPROPERTY(EditAnywhere, Category = "SourceData", meta = (DisplayName = "LiveLink Subject Name", PinHiddenByDefault))
    FName LiveLinkSubjectName;

    // Controls whether to automatically connect.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings", meta = (DisplayName = "Connect Kivamot", PinShownByDefault))
    bool bAutoConnect = true;

    /** Interpolation smoothing speed */
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (ClampMin = "1.0", ClampMax = "120.0", UIMin = "1.0", UIMax = "120.0", PinShownByDefault))
    float InterpolationSpeed = 45.0f;

    // Frames older than this are treated as dropped. / 超过该时间的帧视为掉帧。
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Dropout Timeout (s)", EditCondition = "bAutoConnect && (InterpolationSpeed > 1)", PinHiddenByDefault))
    float DropoutTimeout = 2.0f;

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Kivamot Settings")
    EFixturePreset Preset = EFixturePreset::MMD_Japanese;

    // TEnumAsByte stores the unscoped enum in one byte; its default exports by name.
    UPROPERTY(EditAnywhere, Category = "Kivamot Settings")
    TEnumAsByte<EFixtureLegacy> LegacyPreset = Legacy_Second;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Offsets")
    FRotator LeftUpperArmOffset = FRotator(40.f, 0.f, 0.f);

    // -----------------------------
    UPROPERTY(Transient)
    UFixtureAsset* current_asset_ = nullptr;

    // Text import accepts only classes derived from UFixtureAsset.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, NoClear, Category = "Retarget", meta = (DisplayName = "Retarget Asset"))
    TSubclassOf<UFixtureAsset> retarget_asset_;

    // With no in-class default, this is the identity transform: zero translation, unit quaternion
    // and unit scale.
    UPROPERTY()
    FTransform Reference;

    // Not reflected: the header tool must skip it and its braces.
    int32 Hidden[3] = {1, 2, 3};
    // Touch and Hidden are plain C++; the whole-struct export lists no Hidden field.
    void Touch()
    {
        if (Hidden[0] > 0)
        {
            Hidden[0] = 0;
        }
    }
};

UCLASS(Abstract)
class REFLECTIONFIXTURE_API UFixtureAbstract : public UObject
{
    GENERATED_BODY()
};

// Base of the fixture assets.
UCLASS(BlueprintType)
class REFLECTIONFIXTURE_API UFixtureBaseAsset : public UObject
{
    GENERATED_BODY()

public:
    // This member is inherited by every asset class below and exports as 3.
    UPROPERTY(EditAnywhere, Category = "Base")
    int32 BaseCount = 3;

    // Remaps a bone; subclasses override the native body.
    UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Remap")
    FName GetRemapped(FName BoneName) const;
    // The native body behind GetRemapped, which each subclass overrides with its own prefix.
    virtual FName GetRemapped_Implementation(FName BoneName) const;

    // OnScripted has no native body and is declared for script to implement.
    UFUNCTION(BlueprintImplementableEvent)
    int32 OnScripted(int32 Value);

    // Not reflected. PostInitProperties increments it after the parent's initialization, so a test
    // can count the runs.
    int32 PostInitCalls = 0;
    void PostInitProperties() override;
};

/**
 * Fixture bone mapping asset
 * with a two-line doc comment.
 */
UCLASS(Blueprintable, BlueprintType,
       meta = (ToolTip = "Explicit class tooltip: \"quoted\" and\nsplit."))
class REFLECTIONFIXTURE_API UFixtureAsset : public UFixtureBaseAsset
{
    GENERATED_BODY()

public:
    // The body fills FootIndices and name_mapping_ with the defaults the tests compare against.
    explicit UFixtureAsset(const FObjectInitializer& ObjectInitializer);

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Actions",
              meta = (DisplayName = "Select Bone Preset", ToolTip = "Select a bone preset."))
    EFixturePreset PresetTemplate = EFixturePreset::Unreal_Engine;

    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "0. Mapping Preview", meta = (DisplayName = "Name Mapping"))
    TMap<FName, FName> name_mapping_;

    // --- 6. Foot Sole Collision Indices ---
    UPROPERTY()
    TArray<int32> FootIndices;

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head", meta = (DisplayName = "Pelvis / Hips"))
    FName kivamot_pelvis_;

    // The default holds a real tab character, which export writes unescaped.
    UPROPERTY(EditDefaultsOnly, Category = "Misc")
    FString Label = TEXT("tab\there");

    UPROPERTY(EditInstanceOnly, Category = "Misc")
    FText Title;

    // -5000000000 is below the int32 minimum of -2147483648, so it needs int64.
    UPROPERTY(VisibleDefaultsOnly, Category = "Misc")
    int64 Big = -5000000000LL;

    // 0xFF is 255, which is the text the export test expects.
    UPROPERTY(VisibleInstanceOnly, Category = "Misc")
    uint32 Mask = 0xFFu;

    UPROPERTY(EditAnywhere, Category = "Misc")
    double Precise = 0.25;

    // The uint8 range is 0 to 255, so importing 300 is refused.
    UPROPERTY(EditAnywhere, Category = "Misc")
    uint8 Byte = 200;

    UPROPERTY(EditAnywhere, Category = "Misc")
    FVector Location = FVector(1.f, 2.f, 3.f);

    // An element may point at the owning asset itself.
    UPROPERTY(EditAnywhere, Category = "Misc")
    TArray<UFixtureAsset*> Others;

    // Unlike TSubclassOf, any class may be stored here.
    UPROPERTY(EditAnywhere, Category = "Misc")
    UClass* AnyClass = nullptr;

    UFUNCTION(BlueprintCallable, Category = "BoneRemapping", meta = (DisplayName = "Apply Bone Preset"))
    void ApplyPreset(EFixturePreset InPreset);

    UFUNCTION(BlueprintCallable, CallInEditor, Category = "BoneRemapping")
    void InitializeTMap();

    // Copies the names out.
    UFUNCTION(BlueprintCallable, Category = "BoneRemapping")
    int32 CopyNames(TArray<FName>& OutNames, const FString& Prefix) const;

    FName GetRemapped_Implementation(FName BoneName) const override;

#if WITH_EDITOR
    void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
#endif

    // Set only by PostEditChangeProperty in editor builds, from the changed property and from the
    // member that contains it.
    FName LastChangedProperty;
    FName LastChangedMemberProperty;

    // Returns the byte offset of the private PrivateSecret, which outside code cannot name in
    // offsetof.
    static int32 OffsetOfPrivateSecret();

private:
    UPROPERTY(EditAnywhere, Category = "Misc", meta = (AllowPrivateAccess = "true"))
    float PrivateSecret = 7.5f;
};

// A class with only a default constructor.
UCLASS()
class REFLECTIONFIXTURE_API UFixtureDefaultConstructed : public UFixtureAsset
{
    GENERATED_BODY()

public:
    // No FObjectInitializer constructor is declared. The body passes FObjectInitializer::Get() up
    // to UFixtureAsset.
    UFixtureDefaultConstructed();

    FName GetRemapped_Implementation(FName BoneName) const override;

    // Set to true only by this class's constructor body.
    bool bDefaultConstructorRan = false;
};

// A class in the engine's older body form, with the constructor it declares.
UCLASS()
class REFLECTIONFIXTURE_API UFixtureLegacy : public UObject
{
    // This body form declares the FObjectInitializer constructor that the .cpp defines, and that
    // constructor sets Value to 42.
    GENERATED_UCLASS_BODY()

    UPROPERTY(EditAnywhere, Category = "Legacy")
    int32 Value;
};

UCLASS()
class REFLECTIONFIXTURE_API UFixtureLibrary : public UBlueprintFunctionLibrary
{
    GENERATED_BODY()

public:
    // When called without an argument the port is 7690, and the body only stores it in LastPort.
    UFUNCTION(BlueprintCallable, Category = "Kivamot|LiveLink",
              meta = (DisplayName = "Connect Kivamot LiveLink", ToolTip = "Manually start the Kivamot Live Link mocap connection."))
    static void ConnectToSource(int32 Port = 7690);

    UFUNCTION(BlueprintPure, Category = "Kivamot|Diagnostics", meta = (DisplayName = "Get Kivamot Mocap Frame Rate (Hz)"))
    static float GetRate();

    // The defaults cover a float, a None name, a string with escaped quotes, a scoped enum, a bool
    // and a hex integer (16). The body ignores every parameter.
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Diagnostics")
    static void StartRecording(float DurationSeconds = 10.0f, FName Subject = NAME_None, FString Tag = TEXT("a \"b\""),
                               EFixturePreset Preset = EFixturePreset::Spaced, bool bLoud = false, int32 Hex = 0x10);

    // A static member, so it is shared across all calls and keeps the last port between tests.
    static int32 LastPort;
};
