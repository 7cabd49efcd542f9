// Blueprint functions that connect and disconnect the capture stream, read its state and start a
// diagnostic recording. Every function works on the current Live Link source and on the recorder;
// like every Blueprint call they run on the game thread. The editor's control panel calls the
// connect and disconnect functions too.
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "KivamotLivelinkBluePrintManager.generated.h"

UCLASS()
class KIVAMOT_RUNTIME_API UKivamotLivelinkBluePrintManager : public UBlueprintFunctionLibrary
{
    GENERATED_BODY()

public:
    /** Manually start the Kivamot Live Link mocap connection. */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|LiveLink", meta = (DisplayName = "Connect Kivamot LiveLink"))
    static void ConnectToKivamotLivelinkSource(int32 Port = 7690);

    /** Manually disconnect the Kivamot Live Link connection and release resources. */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|LiveLink", meta = (DisplayName = "Disconnect Kivamot LiveLink"))
    static void DisconnectToKivamotLivelinkSource();

    /** Gets the actual receive rate (Hz) of the current Kivamot mocap stream. */
    UFUNCTION(BlueprintPure, Category = "Kivamot|Diagnostics", meta = (DisplayName = "Get Kivamot Mocap Frame Rate (Hz)"))
    static float GetMocapFrameRate();

    /** Returns true while the Kivamot Live Link connection is actively receiving. */
    UFUNCTION(BlueprintPure, Category = "Kivamot|LiveLink", meta = (DisplayName = "Is Kivamot Connected"))
    static bool IsConnectedToKivamot();

    /** Returns true while a diagnostic recording is running. */
    UFUNCTION(BlueprintPure, Category = "Kivamot|Diagnostics", meta = (DisplayName = "Is Kivamot Diagnostic Recording"))
    static bool IsDiagnosticRecording();

    /** Start a diagnostic recording; a report is exported and opened automatically when it finishes. */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Diagnostics", meta = (DisplayName = "Start Kivamot Diagnostic Recording"))
    static void StartDiagnosticRecording(float DurationSeconds = 10.0f);
};
