// The AnimGraph editor module loaded as the editor loads it, with helpers that make what an animator
// works with: bone mapping Blueprint classes, Animation Blueprints on the built-in mannequin, nodes
// placed in their AnimGraph, and the Blueprint editor's preview.
#pragma once

#include "AnimGraphNode_KivamotA2T.h"
#include "AnimGraphNode_KivamotPose.h"
#include "Animation/AnimBlueprint.h"
#include "Animation/Skeleton.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "CoreMinimal.h"
#include "EngineTestHelpers.h"
#include "Modules/ModuleManager.h"
#include "StandIn/AnimGraphHooks.h"
#include "StandIn/AnimHooks.h"
#include "StandIn/BlueprintHooks.h"
#include "StandIn/DialogHooks.h"
#include "kivamot_body_remap_asset.h"

#include <gtest/gtest.h>

#include <string>

class FEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UE::StandIn::ResetDialogs();
        ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot_editor"))), nullptr);
    }

    void TearDown() override
    {
        FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_editor")));
        UE::StandIn::ResetDialogs();
    }

    // A bone mapping Blueprint whose class defaults start from the Unreal Engine preset and take
    // Edits ({"spine3_", "None"}); its class is "<Name>_C". Names are unique per process.
    static UClass* MakeMapping(const std::string& Name, const TArray<UE::StandIn::FBlueprintDefaultEdit>& Edits = {})
    {
        UClass* Class = UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(), FString(TEXT("/Game/Mappings/")) + UTF8_TO_TCHAR(Name.c_str()),
                                                        Edits);
        EXPECT_NE(Class, nullptr) << Name;
        return Class;
    }

    // An Animation Blueprint for Skeleton (may be null) at a path no other test uses.
    static UAnimBlueprint* MakeBlueprint(USkeleton* Skeleton)
    {
        static int32 Counter = 0;
        return UE::StandIn::MakeAnimBlueprint(FString::Printf(TEXT("/Game/Animation/ABP_Test_%d"), ++Counter), Skeleton);
    }

    static std::string Str(const FText& Text) { return TCHAR_TO_UTF8(*Text.ToString()); }
    static std::string Str(const FString& Text) { return TCHAR_TO_UTF8(*Text); }
};
