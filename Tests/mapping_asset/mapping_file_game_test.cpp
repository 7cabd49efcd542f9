// A packaged game has no file dialogs and no mapping files: the two Blueprint functions still exist
// there, say that they are editor-only and leave the asset as it was.
#include "kivamot_body_remap_asset.h"

#include "EngineTestHelpers.h"
#include "MappingAssetTestUtils.h"
#include "StandIn/DialogHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static_assert(!WITH_EDITOR, "this suite is the game build's");

namespace
{
struct FGameFileCase
{
    const char* Operation;
    void (UKivamotMapData::*Call)();
};

class MappingFileInAGame : public testing::TestWithParam<FGameFileCase>
{
};

TEST_P(MappingFileInAGame, SaysItIsEditorOnlyAndChangesNothing)
{
    UE::StandIn::ResetDialogs();
    // A file answer waits in case the function wrongly opens a dialog; it must never be taken.
    UE::StandIn::QueueFileDialogAnswer({TEXT("/nonexistent/kivamot_bone_mapping.json")});
    UKivamotMapData* Asset = KivamotMappingTest::NewSavedAsset();
    Asset->FootIndices[3] = 42;
    const FString Before = KivamotMappingTest::Snapshot(Asset);

    FLogCapture Log;
    (Asset->*GetParam().Call)();

    const std::string Operation = GetParam().Operation;
    EXPECT_EQ(Log.Matching("DesktopPlatform unavailable", ELogVerbosity::Error),
              std::vector<std::string>{"DesktopPlatform unavailable for " + Operation});
    EXPECT_EQ(Log.Matching("editor-only", ELogVerbosity::Warning),
              std::vector<std::string>{"[Kivamot] " + Operation +
                                       " is editor-only: a packaged game reads and writes no bone mapping files; "
                                       "the asset is unchanged."});
    EXPECT_EQ(KivamotMappingTest::Snapshot(Asset), Before);
    EXPECT_EQ(UE::StandIn::GetShownDialogs().Num(), 0);
    UE::StandIn::ResetDialogs();
}

INSTANTIATE_TEST_SUITE_P(BothFunctions, MappingFileInAGame,
                         testing::Values(FGameFileCase{"ExportToJson", &UKivamotMapData::ExportToJson},
                                         FGameFileCase{"ImportFromJson", &UKivamotMapData::ImportFromJson}),
                         [](const testing::TestParamInfo<FGameFileCase>& Info) { return std::string(Info.param.Operation); });
}
