// Editor scripting functions over every loaded Kivamot graph node: assign one mapping class to all of
// them, set the port automatically created sources use, rebuild pin data, and dump what the nodes,
// their tooltips and the plugin's localized strings hold. Callable from editor Python and editor
// Blueprints; editor main thread only.
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "KivamotA2TEditorLibrary.generated.h"

/**
 * Editor helper for attaching / inspecting the Retarget Asset on Kivamot A2T anim nodes in bulk.
 * Lives in the editor module so it can be called from editor Python and Blueprints, and makes it easy
 * to check what the bone names actually map to.
 */
UCLASS()
class KIVAMOT_EDITOR_API UKivamotA2TEditorLibrary : public UBlueprintFunctionLibrary
{
    GENERATED_BODY()

public:
    /**
     * Assigns the same Retarget Asset to every Kivamot A-To-T node in the currently loaded Blueprints
     * and immediately refreshes the 20 bone names from its mapping table.
     * Returns the number of nodes processed (-1 if the asset could not be found).
     * @param RetargetAssetPath Asset path, e.g. /Game/Kivamot/KivamotMapData_UE; a bare asset name is also accepted.
     */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Apply Retarget Asset To All A2T Nodes"))
    static int32 ApplyRetargetAssetToAllA2TNodes(const FString& RetargetAssetPath);

    /**
     * Assigns a Retarget Asset to every loaded Kivamot Body Pose node and re-resolves its 24 bone
     * names immediately. Returns the number of nodes updated (-1 when the asset cannot be found).
     */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Apply Retarget Asset To All Pose Nodes"))
    static int32 ApplyRetargetAssetToAllPoseNodes(const FString& RetargetAssetPath);

    /** Lists the bone mapping state of the currently loaded A2T nodes (one line per node) to verify the mapping matches expectations. */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Describe A2T Nodes"))
    static TArray<FString> DescribeA2TNodes();

    /** Dumps the node tooltip (including the pin description section) of loaded Kivamot anim graph nodes. */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Dump Kivamot Node Tooltips"))
    static TArray<FString> DumpKivamotNodeTooltips();

    /**
     * Dumps the cached PinToolTip string of every pin on loaded Kivamot anim-graph nodes, so
     * blank pin tooltips can be diagnosed without hovering the graph by hand.
     */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Dump Kivamot Pin Tooltips"))
    static TArray<FString> DumpKivamotPinTooltips();

    /** Dumps the runtime configuration of loaded Kivamot Body Pose nodes (bone map, subject, flags). */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Dump Kivamot Pose Nodes"))
    static TArray<FString> DumpKivamotPoseNodes();

    /**
     * Diagnostic helper: resolves the plugin's localized strings for the current culture and returns them,
     * so localization problems can be checked without eyeballing the UI.
     */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Localized Text Probe"))
    static TArray<FString> GetLocalizedTextProbe();

    /**
     * Forces every loaded Anim Blueprint that contains Kivamot nodes to be marked structurally
     * modified and recompiled, so the anim-graph pin data (including pin tooltips) is rebuilt
     * from the current property metadata. Returns the number of blueprints recompiled.
     */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Rebuild Kivamot Pin Data"))
    static int32 RebuildKivamotPinData();

    /**
     * Sets the port used when the plugin creates a mocap source on its own (anim node auto-connect).
     * The control panel writes the same value when the user connects on a custom port.
     */
    UFUNCTION(BlueprintCallable, Category = "Kivamot|Editor", meta = (DisplayName = "Set Mocap Source Port"))
    static void SetMocapSourcePort(int32 Port);
};
