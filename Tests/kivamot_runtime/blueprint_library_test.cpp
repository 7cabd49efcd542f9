// What a Blueprint editor sees of the connection functions, and a call made the way a graph makes it.
#include "KivamotLivelinkBluePrintManager.h"

#include "kivamot_profiler.h"

#include "EngineTestHelpers.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "RuntimeModuleFixture.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

// Reads the manager's reflected class as a Blueprint editor would. The class must derive from the
// Blueprint function library. Each listed function must be static, Blueprint-callable and native,
// pure only where the case says, and carry the expected category, display name and tooltip.
TEST(BlueprintLibrary, FunctionsCarryTheirKindCategoryNameAndTooltip)
{
    const UClass* Class = UKivamotLivelinkBluePrintManager::StaticClass();
    EXPECT_TRUE(Class->IsChildOf(UBlueprintFunctionLibrary::StaticClass()));
    struct FCase
    {
        const TCHAR* Name;
        bool bPure;
        const char* Category;
        const char* DisplayName;
        const char* ToolTip;
    };
    const FCase Cases[] = {
        {TEXT("ConnectToKivamotLivelinkSource"), false, "Kivamot|LiveLink", "Connect Kivamot LiveLink",
         "Manually start the Kivamot Live Link mocap connection."},
        {TEXT("DisconnectToKivamotLivelinkSource"), false, "Kivamot|LiveLink", "Disconnect Kivamot LiveLink",
         "Manually disconnect the Kivamot Live Link connection and release resources."},
        {TEXT("GetMocapFrameRate"), true, "Kivamot|Diagnostics", "Get Kivamot Mocap Frame Rate (Hz)",
         "Gets the actual receive rate (Hz) of the current Kivamot mocap stream."},
        {TEXT("IsConnectedToKivamot"), true, "Kivamot|LiveLink", "Is Kivamot Connected",
         "Returns true while the Kivamot Live Link connection is actively receiving."},
        {TEXT("IsDiagnosticRecording"), true, "Kivamot|Diagnostics", "Is Kivamot Diagnostic Recording",
         "Returns true while a diagnostic recording is running."},
        {TEXT("StartDiagnosticRecording"), false, "Kivamot|Diagnostics", "Start Kivamot Diagnostic Recording",
         "Start a diagnostic recording; a report is exported and opened automatically when it finishes."},
    };
    for (const FCase& Case : Cases)
    {
        // Names the function in any failure, so a mismatch reports which of the six cases broke.
        SCOPED_TRACE(Utf8(FString(Case.Name)));
        const UFunction* Function = Class->FindFunctionByName(FName(Case.Name));
        ASSERT_NE(Function, nullptr);
        // All three flags are required together. A function that is only callable or not native
        // fails.
        EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_Static | FUNC_BlueprintCallable | FUNC_Native));
        // Pure functions have no execution pins.
        EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintPure), Case.bPure);
#if WITH_EDITORONLY_DATA
        // Metadata exists only where an editor shows it.
        EXPECT_EQ(Utf8(Function->GetMetaData(TEXT("Category"))), Case.Category);
        EXPECT_EQ(Utf8(Function->GetDisplayNameText().ToString()), Case.DisplayName);
        EXPECT_EQ(Utf8(Function->GetToolTipText().ToString()), Case.ToolTip);
#endif
    }
#if WITH_EDITORONLY_DATA
    // The CPP_Default_ metadata holds each default argument as text: the port reads "7690", and
    // the float duration 10 is written with six decimals as "10.000000".
    EXPECT_EQ(Utf8(Class->FindFunctionByName(FName(TEXT("ConnectToKivamotLivelinkSource")))->GetMetaData(TEXT("CPP_Default_Port"))), "7690");
    EXPECT_EQ(Utf8(Class->FindFunctionByName(FName(TEXT("StartDiagnosticRecording")))->GetMetaData(TEXT("CPP_Default_DurationSeconds"))),
              "10.000000");
#endif
}

using FBlueprintLibraryCallTest = FRuntimeModuleFixture;

// Calls the functions through reflection, as a graph node does: ProcessEvent on the class default
// object with a raw parameter buffer.
TEST_F(FBlueprintLibraryCallTest, AGraphCallReachesTheRecorder)
{
    UClass* Class = UKivamotLivelinkBluePrintManager::StaticClass();
    UObject* Defaults = Class->GetDefaultObject();
    UFunction* Start = Class->FindFunctionByName(FName(TEXT("StartDiagnosticRecording")));
    UFunction* IsRecording = Class->FindFunctionByName(FName(TEXT("IsDiagnosticRecording")));
    ASSERT_NE(Start, nullptr);
    ASSERT_NE(IsRecording, nullptr);

    alignas(16) uint8 StartParms[16] = {};
    *Start->FindPropertyByName(FName(TEXT("DurationSeconds")))->ContainerPtrToValuePtr<float>(StartParms) = 30.f;
    Defaults->ProcessEvent(Start, StartParms);
    EXPECT_TRUE(FKivamotProfiler::Get().IsRecording());
    // 30 lies inside the 1 to 3600 second range the profiler allows, so it is stored unchanged.
    EXPECT_EQ(FKivamotProfiler::Get().GetDuration(), 30.f);

    alignas(16) uint8 ResultParms[16] = {};
    Defaults->ProcessEvent(IsRecording, ResultParms);
    // IsDiagnosticRecording writes its result into the buffer at the return property's offset,
    // where the test reads it back as a bool.
    EXPECT_TRUE(*IsRecording->GetReturnProperty()->ContainerPtrToValuePtr<bool>(ResultParms));

    FKivamotProfiler::Get().StopRecordingAndGenerateReport(); // into the fixture's project
}
