// What the editor shows of the pose node: its settings in declaration order with their flags,
// categories, names, tooltips, clamps and pins, and the body map's 24 bone references.
#include "kivamot_pose_node.h"

#include "EngineTestHelpers.h"
#include "kivamot_body_remap_asset.h"
#include "kivamot_bones.h"

#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Walks the body map's reflected fields in declaration order and checks three things: each field
// is an editable bone reference, the field names run in the same order as KivamotJoints, and slot
// indexes line up with those fields.
TEST(PoseNodeReflection, BodyMapHoldsOneBoneReferencePerJointInJointOrder)
{
    const UScriptStruct* BodyMap = FKivamotBodyMap::StaticStruct();
    std::vector<std::string> Names;
    for (TFieldIterator<FProperty> It(BodyMap); It; ++It)
    {
        // ASSERT here ends the whole test at the first field that is not a struct property; the
        // streamed name shows which field it was.
        const FStructProperty* Reference = CastField<FStructProperty>(*It);
        ASSERT_NE(Reference, nullptr) << Utf8(It->GetName());
        EXPECT_EQ(Reference->Struct, FBoneReference::StaticStruct());
        EXPECT_TRUE(It->HasAllPropertyFlags(CPF_Edit));
        // Editable in the details panel but invisible to Blueprint graphs and not greyed out, so
        // the 24 names are set only in the node's details.
        EXPECT_FALSE(It->HasAnyPropertyFlags(CPF_BlueprintVisible | CPF_EditConst));
#if WITH_EDITORONLY_DATA
        EXPECT_EQ(Utf8(It->GetMetaData(TEXT("Category"))), "SkeletalControl");
#endif
        Names.push_back(Utf8(It->GetName()));
    }
    std::vector<std::string> Expected;
    // The expected order comes from the joint table, so a field added, removed or moved in the
    // struct without the same change to KivamotJoints fails the comparison below.
    for (const FKivamotJointInfo& Joint : KivamotJoints)
    {
        Expected.push_back(Utf8(FString(Joint.BodyMapProperty)));
    }
    EXPECT_EQ(Names, Expected);
#if WITH_EDITORONLY_DATA
    EXPECT_EQ(Utf8(BodyMap->GetMetaData(TEXT("ToolTip"))), "1. Bone definitions");
#endif

    // A default map is 24 unset references, and GetSlot walks them in joint order.
    FKivamotBodyMap Map;
    // Every slot of a fresh map must be unresolved: no name, no skeleton index, no compact pose
    // index; nothing is bound until bones are cached.
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        const FBoneReference& Ref = Map.GetSlot(Slot);
        EXPECT_TRUE(Ref.BoneName.IsNone());
        EXPECT_EQ(Ref.BoneIndex, INDEX_NONE);
        EXPECT_FALSE(Ref.bUseSkeletonIndex);
        EXPECT_EQ(Ref.CachedCompactPoseIndex.GetInt(), INDEX_NONE);
    }
    // Naming only L_Collar and reading slot 13 back shows that GetSlot's slot 13 is that field,
    // which the joint order puts at index 13.
    Map.L_Collar.BoneName = FName(TEXT("clavicle_l"));
    EXPECT_EQ(Map.GetSlot(13).BoneName, FName(TEXT("clavicle_l")));
}

TEST(PoseNodeReflection, SettingsCarryTheirFlagsCategoriesNamesTooltipsAndPins)
{
    const UScriptStruct* Node = FKivamotPoseNode::StaticStruct();
    // The node must derive directly from the skeletal control base, not through another node type.
    EXPECT_EQ(Node->GetSuperStruct(), FAnimNode_SkeletalControlBase::StaticStruct());

    // An empty string in a row means the metadata key must be absent, because MetaOrEmpty below
    // turns a missing key into "".
    struct FSetting
    {
        const char* Name;
        EPropertyFlags Required;   // flags it must have
        EPropertyFlags Forbidden;  // flags it must not have
        const char* Category;      // "" = none
        const char* DisplayName;   // "" = none
        const char* Pin;           // "PinShownByDefault", "PinHiddenByDefault" or ""
        const char* ToolTip;       // "" = none
    };
    // Editable settings need both flags: shown in the details panel and reachable from Blueprint,
    // so their pins can be wired.
    const EPropertyFlags Editable = CPF_Edit | CPF_BlueprintVisible;
    // Forbidden on every pin setting, so that a wired pin can write the value.
    const EPropertyFlags ReadOnly = CPF_EditConst | CPF_BlueprintReadOnly;
    const char* Kivamot = "Kivamot Settings";
    const char* Experimental = "Experimental / Performance (Default OFF)";
    // Rows are in declaration order. bone_map_ has no edit, Blueprint or transient flag, so it is
    // saved with the node but not shown. current_retarget_asset_ is transient and hidden, and its
    // tooltip is a dashed line.
    const FSetting Settings[] = {
        {"bone_map_", CPF_None, CPF_Edit | CPF_BlueprintVisible | CPF_Transient, "", "", "", ""},
        {"LiveLinkSubjectName", CPF_Edit, CPF_BlueprintVisible | ReadOnly, "SourceData", "LiveLink Subject Name", "PinHiddenByDefault",
         "Live Link subject name (defaults to kivamot)."},
        {"bAutoSkeleton", Editable, ReadOnly, Kivamot, "Auto Submit Skeleton Data", "PinShownByDefault",
         "Automatically submit character T-Pose skeleton data back to Kivamot."},
        {"bAutoConnect", Editable, ReadOnly, Kivamot, "Connect Kivamot", "PinShownByDefault",
         "Controls whether to automatically connect to Kivamot mocap service."},
        {"bEnableInterpolation", Editable, ReadOnly, Kivamot, "Enable Frame Interpolation", "PinShownByDefault",
         "Smoothly interpolates mocap data across high-framerate rendering to eliminate stuttering and judder."},
        {"InterpolationSpeed", Editable, ReadOnly, Kivamot, "Interpolation Speed", "PinShownByDefault", "Interpolation smoothing speed"},
        {"bHoldPoseOnDropout", Editable, ReadOnly, Kivamot, "Hold Pose On Dropout", "PinShownByDefault",
         "When enabled, automatically holds the last valid pose during packet drops or lag spikes to prevent flickering into T-Pose."},
        {"DropoutTimeout", Editable, ReadOnly, Kivamot, "Dropout Timeout (s)", "PinHiddenByDefault",
         "Timeout in seconds before dropping out of pose hold protection."},
        {"StaleFrameTimeout", Editable, ReadOnly, Kivamot, "Stale Frame Timeout (s)", "PinHiddenByDefault",
         "Frames older than this are treated as dropped. / 超过该时间的帧视为掉帧。"},
        {"ResumeBlendSeconds", Editable, ReadOnly, Kivamot, "Resume Blend (s)", "PinHiddenByDefault",
         "Smoothing window applied when the stream resumes after a dropout. / 掉线恢复时的过渡时间。"},
        {"bShowDebugHUD", Editable, ReadOnly, Kivamot, "Show Viewport Debug HUD", "PinShownByDefault",
         "Displays real-time mocap input rate (Hz), viewport rendering FPS, and stream diagnostics on screen."},
        {"bThrottleSkeletonRegistration", Editable, ReadOnly, Experimental, "Throttle Skeleton Registration", "PinHiddenByDefault",
         "[Experimental] Throttles skeleton and vertex registration to at most once per 2 seconds to eliminate per-frame CPU hitches."},
        {"bZeroAllocStaticSubject", Editable, ReadOnly, Experimental, "Zero-Alloc Static Subject", "PinHiddenByDefault",
         "[Experimental] Skips redundant 60Hz LiveLink static skeleton allocations when subject is already registered."},
        {"bOptimizeFrameEvaluation", Editable, ReadOnly, Experimental, "Optimize Frame Evaluation", "PinHiddenByDefault",
         "[Experimental] Caches LiveLink subject role to reduce per-frame lock contention on animation evaluation thread."},
        {"current_retarget_asset_", CPF_Transient, CPF_Edit | CPF_BlueprintVisible, "", "", "", "-----------------------------"},
        {"retarget_asset_", Editable | CPF_NoClear | CPF_UObjectWrapper, ReadOnly, "Retarget", "Retarget Asset", "PinShownByDefault",
         "Bone mapping and retarget asset for character skeletal binding."},
    };

    std::vector<std::string> Names;
    // ExcludeSuper leaves out the skeletal control base's own properties, so only the node's
    // fields are listed.
    for (TFieldIterator<FProperty> It(Node, EFieldIteratorFlags::ExcludeSuper); It; ++It)
    {
        Names.push_back(Utf8(It->GetName()));
    }
    std::vector<std::string> Expected;
    for (const FSetting& Setting : Settings)
    {
        Expected.push_back(Setting.Name);
    }
    // A new or reordered field fails here before any per-setting check runs.
    EXPECT_EQ(Names, Expected) << "declaration order is the details panel's and the pin list's";

    for (const FSetting& Setting : Settings)
    {
        SCOPED_TRACE(Setting.Name);
        // Looked up by name, so these checks do not depend on order; SCOPED_TRACE tags every
        // failure in this iteration with the setting's name.
        const FProperty* Property = Node->FindPropertyByName(FName(UTF8_TO_TCHAR(Setting.Name)));
        ASSERT_NE(Property, nullptr);
        // A row with CPF_None as Required passes this check trivially; only its Forbidden flags
        // constrain it.
        EXPECT_TRUE(Property->HasAllPropertyFlags(Setting.Required));
        EXPECT_FALSE(Property->HasAnyPropertyFlags(Setting.Forbidden));
#if WITH_EDITORONLY_DATA
        auto MetaOrEmpty = [Property](const TCHAR* Key) { return Property->HasMetaData(Key) ? Utf8(Property->GetMetaData(Key)) : ""; };
        EXPECT_EQ(MetaOrEmpty(TEXT("Category")), Setting.Category);
        EXPECT_EQ(MetaOrEmpty(TEXT("DisplayName")), Setting.DisplayName);
        EXPECT_EQ(MetaOrEmpty(TEXT("ToolTip")), Setting.ToolTip);
        const std::string Pin = Setting.Pin;
        // Each setting carries exactly the pin key its row names, or neither key when the row's
        // pin is "".
        EXPECT_EQ(Property->HasMetaData(TEXT("PinShownByDefault")), Pin == "PinShownByDefault");
        EXPECT_EQ(Property->HasMetaData(TEXT("PinHiddenByDefault")), Pin == "PinHiddenByDefault");
#endif
    }

    // The three object-typed settings differ in kind: a struct holding the 24 references, a class
    // property limited to UKivamotMapData and its subclasses, and an object property holding an
    // instance of that class.
    const FStructProperty* BoneMap = CastField<FStructProperty>(Node->FindPropertyByName(FName(TEXT("bone_map_"))));
    ASSERT_NE(BoneMap, nullptr);
    EXPECT_EQ(BoneMap->Struct, FKivamotBodyMap::StaticStruct());
    const FClassProperty* Asset = CastField<FClassProperty>(Node->FindPropertyByName(FName(TEXT("retarget_asset_"))));
    ASSERT_NE(Asset, nullptr);
    EXPECT_EQ(Asset->MetaClass, UKivamotMapData::StaticClass());
    const FObjectProperty* Instance = CastField<FObjectProperty>(Node->FindPropertyByName(FName(TEXT("current_retarget_asset_"))));
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->PropertyClass, UKivamotMapData::StaticClass());

#if WITH_EDITORONLY_DATA
    EXPECT_EQ(Utf8(Node->GetMetaData(TEXT("ToolTip"))), "3. Anim node");
    // Marks the node struct as internal to Blueprint's own machinery rather than a type users pick
    // directly.
    EXPECT_EQ(Utf8(Node->GetMetaData(TEXT("BlueprintInternalUseOnly"))), "true");
    struct FClamp
    {
        const char* Name;
        const char* Key;
        const char* Value;
    };
    // Values are compared as metadata text, so "1.0" must be written exactly, not as "1".
    const FClamp Clamps[] = {
        {"InterpolationSpeed", "ClampMin", "1.0"},  {"InterpolationSpeed", "ClampMax", "120.0"},
        {"InterpolationSpeed", "UIMin", "1.0"},     {"InterpolationSpeed", "UIMax", "120.0"},
        {"DropoutTimeout", "ClampMin", "0.1"},      {"DropoutTimeout", "ClampMax", "10.0"},
        {"DropoutTimeout", "EditCondition", "bHoldPoseOnDropout"},
        {"StaleFrameTimeout", "ClampMin", "0.05"},  {"StaleFrameTimeout", "ClampMax", "2.0"},
        {"ResumeBlendSeconds", "ClampMin", "0.0"},  {"ResumeBlendSeconds", "ClampMax", "1.0"},
    };
    for (const FClamp& Clamp : Clamps)
    {
        SCOPED_TRACE(std::string(Clamp.Name) + " " + Clamp.Key);
        const FProperty* Property = Node->FindPropertyByName(FName(UTF8_TO_TCHAR(Clamp.Name)));
        EXPECT_EQ(Utf8(Property->GetMetaData(UTF8_TO_TCHAR(Clamp.Key))), Clamp.Value);
    }
    // These three are clamped but have no UIMin, unlike InterpolationSpeed, which has both clamp
    // and UI limits.
    for (const char* Unclamped : {"StaleFrameTimeout", "ResumeBlendSeconds", "DropoutTimeout"})
    {
        EXPECT_FALSE(Node->FindPropertyByName(FName(UTF8_TO_TCHAR(Unclamped)))->HasMetaData(TEXT("UIMin"))) << Unclamped;
    }
#endif
}

TEST(PoseNodeReflection, ANewNodeHasTheDocumentedDefaults)
{
    // A default-constructed node must carry these values. The other tests rely on them, for
    // example the 0.25 s stale timeout, the 2 s dropout timeout and 45 as the interpolation speed.
    const FKivamotPoseNode Node;
    EXPECT_EQ(Node.LiveLinkSubjectName.Name, FName(TEXT("kivamot")));
    EXPECT_TRUE(Node.bAutoSkeleton);
    EXPECT_TRUE(Node.bAutoConnect);
    EXPECT_FALSE(Node.bEnableInterpolation);
    EXPECT_EQ(Node.InterpolationSpeed, 45.f);
    EXPECT_TRUE(Node.bHoldPoseOnDropout);
    EXPECT_EQ(Node.DropoutTimeout, 2.f);
    EXPECT_EQ(Node.StaleFrameTimeout, 0.25f);
    EXPECT_EQ(Node.ResumeBlendSeconds, 0.15f);
    EXPECT_FALSE(Node.bShowDebugHUD);
    EXPECT_FALSE(Node.bThrottleSkeletonRegistration);
    EXPECT_FALSE(Node.bZeroAllocStaticSubject);
    EXPECT_FALSE(Node.bOptimizeFrameEvaluation);
    EXPECT_EQ(Node.current_retarget_asset_, nullptr);
    // The default retarget class is UKivamotMapData itself, which has the built-in bone names.
    EXPECT_EQ(Node.retarget_asset_.Get(), UKivamotMapData::StaticClass());
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        EXPECT_TRUE(Node.bone_map_.GetSlot(Slot).BoneName.IsNone());
    }

    // A default capture pose is neutral: identity root and joint rotations, with a zero root
    // location.
    FKivamotCapturePose Pose;
    EXPECT_TRUE(Pose.RootRotation.Equals(FQuat::Identity, 0.f));
    EXPECT_EQ(Pose.RootLocation, FVector::ZeroVector);
    for (const FQuat& Rotation : Pose.Rotations)
    {
        EXPECT_TRUE(Rotation.Equals(FQuat::Identity, 0.f));
    }

    // The enum's values 0 to 3 map to these texts in this order; the node_state trace lines print
    // the same texts.
    const TCHAR* const States[] = {TEXT("LIVE"), TEXT("HOLD(cached pose)"), TEXT("DROPOUT(->base pose)"), TEXT("NO_SUBJECT(->base pose)")};
    for (int32 Value = 0; Value < 4; ++Value)
    {
        EXPECT_EQ(Utf8(GetKivamotNodeStateText(static_cast<EKivamotNodeState>(Value))), Utf8(States[Value]));
    }
}
