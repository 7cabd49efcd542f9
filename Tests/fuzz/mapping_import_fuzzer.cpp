// Arbitrary bytes as the file a user picks for the mapping asset's import, through the dialog
// provider and a real file. A file that is refused must show the read or parse message and leave the
// asset exactly as it was; one that is accepted must show the success message and leave a consistent
// asset (Custom, a full map in joint order, at least twelve foot indices, entries past the twelfth
// untouched, package dirty). Anything else, or a crash, fails.
#include "kivamot_body_remap_asset.h"

#include "Dom/JsonObject.h"
#include "MappingAssetTestUtils.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonSerializer.h"
#include "StandIn/DialogHooks.h"
#include "StandIn/PathHooks.h"
#include "kivamot_bones.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
[[noreturn]] void Fail(const char* Why)
{
    std::fprintf(stderr, "fuzz_mapping_import: %s\n", Why);
    __builtin_trap();
}

struct FFixture
{
    std::string Folder;
    FString Path;
    UKivamotMapData* Asset = nullptr;

    FFixture()
    {
        char Template[] = "/tmp/kivamot_fuzz_mapping_XXXXXX";
        if (!mkdtemp(Template))
        {
            Fail("no temporary folder");
        }
        Folder = Template;
        UE::StandIn::SetProjectDir(FString(UTF8_TO_TCHAR(Template)));
        Path = FString(UTF8_TO_TCHAR(Template)) + TEXT("/input.json");
        Asset = KivamotMappingTest::NewSavedAsset(TEXT("FuzzMap"));
        // Millions of imports: keep their Display lines out of the output.
        LogTemp.SetVerbosity(ELogVerbosity::Error);
    }

    ~FFixture()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
    }

    // The same starting point for every input: a preset, fifteen foot indices.
    void Reset() const
    {
        Asset->ApplyPreset(EKivamotBonePreset::Mixamo_Prefix);
        Asset->FootIndices.Empty();
        for (int32 Index = 0; Index < 15; ++Index)
        {
            Asset->FootIndices.Add(100 + Index);
        }
        Asset->GetOutermost()->SetDirtyFlag(false);
        UE::StandIn::ResetDialogs();
    }
};

FString ShownKey()
{
    const TArray<UE::StandIn::FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    if (Shown.Num() != 2 || Shown[0].Kind != UE::StandIn::EDialogKind::OpenFile || Shown[1].Kind != UE::StandIn::EDialogKind::MessageBox)
    {
        Fail("expected one open dialog and one message box");
    }
    if (Shown[1].MessageKey.IsSet())
    {
        return Shown[1].MessageKey.GetValue();
    }
    TArray<FHistoricTextFormatData> History;
    Shown[1].Message.GetHistoricFormatData(History);
    return History.Num() == 1 ? FTextInspector::GetKey(History[0].SourceFmt).Get(FString()) : FString();
}

void CheckAccepted(const UKivamotMapData* Asset)
{
    if (Asset->PresetTemplate != EKivamotBonePreset::Custom || !Asset->GetOutermost()->IsDirty())
    {
        Fail("accepted file did not set Custom and dirty the package");
    }
    if (Asset->name_mapping_.Num() != KivamotJointCount)
    {
        Fail("map does not hold 24 entries");
    }
    int32 Joint = 0;
    for (const auto& Pair : Asset->name_mapping_)
    {
        if (Pair.Key != *KivamotJoints[Joint++].Name)
        {
            Fail("map out of joint order");
        }
    }
    if (Asset->FootIndices.Num() != 15)
    {
        Fail("foot indices resized");
    }
    for (int32 Index = 12; Index < 15; ++Index)
    {
        if (Asset->FootIndices[Index] != 100 + Index)
        {
            Fail("entry past the twelfth changed");
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > (1u << 20))
    {
        return 0; // past a megabyte only slows the run
    }
    static FFixture Fixture;
    Fixture.Reset();

    TArray<uint8> Bytes;
    Bytes.Append(Data, static_cast<int32>(Size));
    if (!FFileHelper::SaveArrayToFile(Bytes, *Fixture.Path))
    {
        Fail("could not write the input file");
    }
    // Whether the engine's own reader takes the file as a JSON object, decided apart from the asset.
    FString Text;
    FFileHelper::BufferToString(Text, Data, static_cast<int32>(Size));
    TSharedPtr<FJsonObject> Parsed;
    const bool bIsJsonObject = FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Parsed);

    const FString Before = KivamotMappingTest::Snapshot(Fixture.Asset);
    UE::StandIn::QueueFileDialogAnswer({Fixture.Path});
    Fixture.Asset->ImportFromJson();
    const FString Key = ShownKey();

    if (Key == TEXT("ImportJsonSuccess"))
    {
        if (!bIsJsonObject)
        {
            Fail("a file that is no JSON object was accepted");
        }
        CheckAccepted(Fixture.Asset);
    }
    else if (Key == TEXT("ImportJsonParseFailed") || Key == TEXT("ImportJsonReadFailed"))
    {
        if (bIsJsonObject)
        {
            Fail("a JSON object was refused");
        }
        if (KivamotMappingTest::Snapshot(Fixture.Asset) != Before)
        {
            Fail("a refused file changed the asset");
        }
    }
    else
    {
        Fail("unexpected message");
    }
    return 0;
}
