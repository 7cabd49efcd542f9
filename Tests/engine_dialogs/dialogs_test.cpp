// The headless dialog provider: queued answers come back in order, every dialog and message box is
// recorded as shown, and the desktop platform and UI framework can be taken away.
#include "DesktopPlatformModule.h"

#include "Framework/Application/SlateApplication.h"
#include "Misc/MessageDialog.h"
#include "StandIn/DialogHooks.h"

#include "EngineTestHelpers.h"

#include <thread>
#include <vector>

namespace
{
using UE::StandIn::EDialogKind;
using UE::StandIn::FShownDialog;

// Each test starts and ends with ResetDialogs, so queued answers and the record of shown dialogs
// never carry over from one test into the next.
class DialogProvider : public ::testing::Test
{
protected:
    void SetUp() override { UE::StandIn::ResetDialogs(); }
    void TearDown() override { UE::StandIn::ResetDialogs(); }
};

// Converts to std::vector<std::string> so that EXPECT_EQ can compare whole lists and print them
// readably when a check fails.
std::vector<std::string> Names(const TArray<FString>& Files)
{
    std::vector<std::string> Out;
    for (const FString& File : Files)
    {
        Out.push_back(Utf8(File));
    }
    return Out;
}
}

TEST_F(DialogProvider, FileDialogsTakeQueuedAnswersInOrderAndRecordWhatTheyShowed)
{
    IDesktopPlatform* Desktop = FDesktopPlatformModule::Get();
    ASSERT_NE(Desktop, nullptr);
    ASSERT_TRUE(FSlateApplication::IsInitialized());
    const void* Parent = FSlateApplication::Get().FindBestParentWindowHandleForDialogs(nullptr);
    EXPECT_EQ(Parent, UE::StandIn::GetMainWindowHandle());
    EXPECT_NE(Parent, nullptr);

    // Answers are used in queue order: a two-name answer, a cancel, a two-name answer, and an
    // accepted answer with no names. The fifth dialog finds the queue empty.
    UE::StandIn::QueueFileDialogAnswer({TEXT("/p/Saved/out.json"), TEXT("/p/Saved/second.json")});
    UE::StandIn::QueueFileDialogCancel();
    UE::StandIn::QueueFileDialogAnswer({TEXT("/p/a.json"), TEXT("/p/b.json")});
    UE::StandIn::QueueFileDialogAnswer({});

    const FString Filter = TEXT("JSON files (*.json)|*.json");
    TArray<FString> Saved;
    // A save dialog returns only the first queued name, so "/p/Saved/second.json" is dropped.
    EXPECT_TRUE(Desktop->SaveFileDialog(Parent, TEXT("Export title"), TEXT("/p/Saved/"), TEXT("map_MyAsset.json"), Filter,
                                        EFileDialogFlags::None, Saved));
    EXPECT_EQ(Names(Saved), std::vector<std::string>{"/p/Saved/out.json"}) << "a save dialog names one file";

    // The array starts non-empty to show that a cancelled dialog returns false and leaves the
    // caller's array as it was.
    TArray<FString> Cancelled{TEXT("kept")};
    EXPECT_FALSE(Desktop->OpenFileDialog(Parent, TEXT("Import title"), TEXT("/p/Saved/"), TEXT(""), Filter,
                                         EFileDialogFlags::None, Cancelled));
    EXPECT_EQ(Names(Cancelled), std::vector<std::string>{"kept"});

    TArray<FString> Several;
    // With the Multiple flag and a null parent, both queued names come back. This call is recorded
    // as Shown[2].
    EXPECT_TRUE(Desktop->OpenFileDialog(nullptr, TEXT("Pick"), TEXT(""), TEXT(""), Filter, EFileDialogFlags::Multiple, Several));
    EXPECT_EQ(Names(Several), (std::vector<std::string>{"/p/a.json", "/p/b.json"}));

    TArray<FString> NoName;
    // An empty answer still counts as acceptance, so the call returns true with zero names.
    EXPECT_TRUE(Desktop->OpenFileDialog(nullptr, TEXT("Pick"), TEXT(""), TEXT(""), Filter, EFileDialogFlags::None, NoName));
    EXPECT_EQ(NoName.Num(), 0) << "accepted, yet no file named";

    TArray<FString> Unanswered;
    // Nothing is left in the queue, so this dialog behaves like a cancel. The flags are passed as
    // a plain 0.
    EXPECT_FALSE(Desktop->SaveFileDialog(nullptr, TEXT("Nothing queued"), TEXT(""), TEXT(""), Filter, 0, Unanswered));
    EXPECT_EQ(Unanswered.Num(), 0);

    // Every call adds one record in call order, cancelled and unanswered ones included, which
    // makes five in all.
    const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    ASSERT_EQ(Shown.Num(), 5);
    EXPECT_EQ(Shown[0].Kind, EDialogKind::SaveFile);
    EXPECT_EQ(Shown[0].ParentWindowHandle, Parent);
    EXPECT_EQ(Utf8(Shown[0].Title), "Export title");
    EXPECT_TRUE(Shown[0].bHasTitle);
    EXPECT_EQ(Utf8(Shown[0].DefaultPath), "/p/Saved/");
    EXPECT_EQ(Utf8(Shown[0].DefaultFile), "map_MyAsset.json");
    EXPECT_EQ(Utf8(Shown[0].FileTypes), "JSON files (*.json)|*.json");
    EXPECT_EQ(Shown[0].Flags, uint32(EFileDialogFlags::None));
    EXPECT_TRUE(Shown[0].bAccepted);
    // The record keeps the names that were actually returned, not the two that were queued.
    EXPECT_EQ(Names(Shown[0].Filenames), std::vector<std::string>{"/p/Saved/out.json"});

    EXPECT_EQ(Shown[1].Kind, EDialogKind::OpenFile);
    EXPECT_EQ(Utf8(Shown[1].Title), "Import title");
    EXPECT_EQ(Utf8(Shown[1].DefaultFile), "");
    EXPECT_FALSE(Shown[1].bAccepted);
    EXPECT_EQ(Shown[1].Filenames.Num(), 0);

    EXPECT_EQ(Shown[2].Flags, uint32(EFileDialogFlags::Multiple));
    EXPECT_EQ(Shown[2].ParentWindowHandle, nullptr);
    EXPECT_EQ(Shown[2].Filenames.Num(), 2);
    EXPECT_TRUE(Shown[3].bAccepted);
    EXPECT_EQ(Shown[4].Kind, EDialogKind::SaveFile);
    EXPECT_FALSE(Shown[4].bAccepted);
}

TEST_F(DialogProvider, MessageBoxesAnswerQueuedButtonsOrOkAndKeepTheTextsOrigin)
{
    // Only one answer is queued for two message boxes. The YesNo box takes No, and the Ok box
    // finds the queue empty and gets Ok.
    UE::StandIn::QueueMessageBoxAnswer(EAppReturnType::No);
    const FText Title = FText::FromString(TEXT("Kivamot"));
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString(TEXT("Replace?")), &Title), EAppReturnType::No);
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::Ok, NSLOCTEXT("KivamotMapData", "ImportJsonParseFailed",
                                                              "Failed to parse JSON: invalid file format!")),
              EAppReturnType::Ok);

    const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    ASSERT_EQ(Shown.Num(), 2);
    EXPECT_EQ(Shown[0].Kind, EDialogKind::MessageBox);
    EXPECT_EQ(Shown[0].MessageType, EAppMsgType::YesNo);
    EXPECT_EQ(Utf8(Shown[0].Message.ToString()), "Replace?");
    EXPECT_TRUE(Shown[0].bHasTitle);
    EXPECT_EQ(Utf8(Shown[0].Title), "Kivamot");
    EXPECT_EQ(Shown[0].Return, EAppReturnType::No);
    EXPECT_FALSE(Shown[0].MessageKey.IsSet());

    EXPECT_EQ(Shown[1].MessageType, EAppMsgType::Ok);
    // No title pointer was passed, so bHasTitle is false and Title is empty.
    EXPECT_FALSE(Shown[1].bHasTitle);
    EXPECT_EQ(Utf8(Shown[1].Title), "");
    EXPECT_EQ(Utf8(Shown[1].Message.ToString()), "Failed to parse JSON: invalid file format!");
    ASSERT_TRUE(Shown[1].MessageNamespace.IsSet());
    ASSERT_TRUE(Shown[1].MessageKey.IsSet());
    EXPECT_EQ(Utf8(Shown[1].MessageNamespace.GetValue()), "KivamotMapData");
    EXPECT_EQ(Utf8(Shown[1].MessageKey.GetValue()), "ImportJsonParseFailed");
    EXPECT_EQ(Shown[1].Return, EAppReturnType::Ok);
}

TEST_F(DialogProvider, DesktopPlatformAndUiCanBeTakenAwayAndReset)
{
    // This is what code without a desktop platform or UI sees: Get returns null and IsInitialized
    // returns false.
    UE::StandIn::SetDesktopPlatformAvailable(false);
    EXPECT_EQ(FDesktopPlatformModule::Get(), nullptr);
    UE::StandIn::SetSlateInitialized(false);
    EXPECT_FALSE(FSlateApplication::IsInitialized());

    // The queues are filled and a box is shown before the reset. The checks that follow prove
    // ResetDialogs clears both queues and the record, and restores the platform and the UI.
    UE::StandIn::QueueFileDialogAnswer({TEXT("/stale.json")});
    UE::StandIn::QueueMessageBoxAnswer(EAppReturnType::Cancel);
    FMessageDialog::Open(EAppMsgType::OkCancel, FText::FromString(TEXT("x")));
    UE::StandIn::ResetDialogs();

    EXPECT_NE(FDesktopPlatformModule::Get(), nullptr);
    EXPECT_TRUE(FSlateApplication::IsInitialized());
    EXPECT_EQ(UE::StandIn::GetShownDialogs().Num(), 0);
    TArray<FString> Files;
    EXPECT_FALSE(FDesktopPlatformModule::Get()->OpenFileDialog(nullptr, TEXT(""), TEXT(""), TEXT(""), TEXT(""), 0, Files))
        << "the queued answer was forgotten";
    // The queued Cancel was dropped by the reset, so the box falls back to Ok.
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::OkCancel, FText::FromString(TEXT("x"))), EAppReturnType::Ok);
}

// Each queued answer goes to exactly one dialog and every dialog is recorded, whichever thread asks.
TEST_F(DialogProvider, ConcurrentDialogsShareTheQueuesWithoutLoss)
{
    // 4 threads × 200 = 800 answers of each kind are queued before any thread starts. Each thread
    // shows 200 boxes and 200 file dialogs, which uses up both queues exactly.
    constexpr int32 Threads = 4;
    constexpr int32 PerThread = 200;
    for (int32 Index = 0; Index < Threads * PerThread; ++Index)
    {
        // Odd indices queue Yes. 400 of the 800 indices are odd, so the expected TotalYes is 800 /
        // 2 = 400.
        UE::StandIn::QueueMessageBoxAnswer(Index % 2 ? EAppReturnType::Yes : EAppReturnType::No);
        UE::StandIn::QueueFileDialogAnswer({FString::Printf(TEXT("/f%d.json"), Index)});
    }
    // Each thread writes only its own slot, so the counters need no lock. They are summed only
    // after every thread has been joined.
    std::vector<int32> Yes(Threads, 0);
    std::vector<int32> Files(Threads, 0);
    std::vector<std::thread> Workers;
    for (int32 Thread = 0; Thread < Threads; ++Thread)
    {
        Workers.emplace_back([Thread, &Yes, &Files] {
            for (int32 Index = 0; Index < PerThread; ++Index)
            {
                // The comparison adds 1 when the answer is Yes and 0 otherwise.
                Yes[Thread] += FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString(TEXT("q"))) == EAppReturnType::Yes;
                TArray<FString> Chosen;
                // Only accepted dialogs that return exactly one name are counted. Every queued
                // answer holds one file, so all 800 should count.
                Files[Thread] += FDesktopPlatformModule::Get()->OpenFileDialog(nullptr, TEXT(""), TEXT(""), TEXT(""), TEXT(""), 0, Chosen) &&
                                 Chosen.Num() == 1;
            }
        });
    }
    for (std::thread& Worker : Workers)
    {
        Worker.join();
    }
    int32 TotalYes = 0;
    int32 TotalFiles = 0;
    for (int32 Thread = 0; Thread < Threads; ++Thread)
    {
        TotalYes += Yes[Thread];
        TotalFiles += Files[Thread];
    }
    EXPECT_EQ(TotalYes, Threads * PerThread / 2);
    EXPECT_EQ(TotalFiles, Threads * PerThread);
    // Every dialog is recorded: 800 message boxes plus 800 file dialogs make 1600 records.
    EXPECT_EQ(UE::StandIn::GetShownDialogs().Num(), 2 * Threads * PerThread);
    // Both queues are empty now, so one more box gets the Ok fallback.
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString(TEXT("q"))), EAppReturnType::Ok) << "queue drained";
}
