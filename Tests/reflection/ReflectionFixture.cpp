/*
 * Defines the native bodies behind the fixture header's declarations. The remap overrides each tag
 * the bone name with a per-class prefix. The constructors set the defaults that the text tests
 * expect. The library functions store or return fixed values, so calls made through reflection can
 * be observed.
 */
#include "ReflectionFixture.h"

#include "UObject/UnrealType.h"

#include <cstddef>

void UFixtureBaseAsset::PostInitProperties()
{
    Super::PostInitProperties();
    // Counts completed property initializations per object.
    ++PostInitCalls;
}

// Each class returns a different prefix, so a caller can tell which override was dispatched.
FName UFixtureBaseAsset::GetRemapped_Implementation(FName BoneName) const
{
    return FName(*(TEXT("base:") + BoneName.ToString()));
}

UFixtureAsset::UFixtureAsset(const FObjectInitializer& ObjectInitializer) : UFixtureBaseAsset()
{
    // These twelve -1 entries and the single pelvis pair are the defaults that the export and copy
    // tests compare against.
    FootIndices.Init(-1, 12);
    name_mapping_.Add(FName(TEXT("pelvis")), FName(TEXT("Hips")));
}

void UFixtureAsset::ApplyPreset(EFixturePreset InPreset)
{
    PresetTemplate = InPreset;
}

void UFixtureAsset::InitializeTMap()
{
    name_mapping_.Empty();
}

int32 UFixtureAsset::CopyNames(TArray<FName>& OutNames, const FString& Prefix) const
{
    // Reset clears what the caller passed in, so the returned count equals the map's size.
    OutNames.Reset();
    for (const auto& Pair : name_mapping_)
    {
        OutNames.Add(FName(*(Prefix + Pair.Value.ToString())));
    }
    return OutNames.Num();
}

FName UFixtureAsset::GetRemapped_Implementation(FName BoneName) const
{
    return FName(*(TEXT("asset:") + BoneName.ToString()));
}

#if WITH_EDITOR
void UFixtureAsset::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent)
{
    Super::PostEditChangeProperty(PropertyChangedEvent);
    LastChangedProperty = PropertyChangedEvent.GetPropertyName();
    LastChangedMemberProperty = PropertyChangedEvent.GetMemberPropertyName();
}
#endif

int32 UFixtureAsset::OffsetOfPrivateSecret()
{
    // offsetof can name the private member here because this is a member function.
    return static_cast<int32>(offsetof(UFixtureAsset, PrivateSecret));
}

UFixtureDefaultConstructed::UFixtureDefaultConstructed() : UFixtureAsset(FObjectInitializer::Get())
{
    // This flag lets a test see that the default constructor ran.
    bDefaultConstructorRan = true;
}

FName UFixtureDefaultConstructed::GetRemapped_Implementation(FName BoneName) const
{
    return FName(*(TEXT("default:") + BoneName.ToString()));
}

UFixtureLegacy::UFixtureLegacy(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer), Value(42) {}

int32 UFixtureLibrary::LastPort = 0;

void UFixtureLibrary::ConnectToSource(int32 Port)
{
    // A static store, so a test can read the argument a reflected call passed.
    LastPort = Port;
}

float UFixtureLibrary::GetRate()
{
    return 60.0f;
}

void UFixtureLibrary::StartRecording(float DurationSeconds, FName Subject, FString Tag, EFixturePreset Preset, bool bLoud, int32 Hex) {}
