// Arbitrary bytes as a calibration file's text, decoded as the editor's import decodes a file, through
// the node's reader. A text the engine's reader does not take as a JSON object must be refused and
// leave the node exactly as it was; one it takes must be accepted, make the preset Custom, leave only
// finite offsets and alpha, never touch the override pin, and describe a node whose own text reads
// back to the same node. Anything else, or a crash, fails.
#include "kivamot_a2t_node.h"

#include "A2TTestUtils.h"
#include "Dom/JsonObject.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonSerializer.h"
#include "kivamot_body_remap_asset.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
[[noreturn]] void Fail(const char* Why)
{
    std::fprintf(stderr, "fuzz_a2t_import: %s\n", Why);
    __builtin_trap();
}

// The same starting point for every input: settings no preset writes, and a class on the pin.
FAnimNode_KivamotA2T StartingNode()
{
    FAnimNode_KivamotA2T Node;
    Node.ApplyPreset(EKivamotA2TPreset::MMD_Standard);
    Node.bMirrorInvertPitch = true;
    Node.Alpha = 0.75f;
    Node.retarget_asset_override_ = UKivamotMapData::StaticClass();
    KivamotA2TTest::Bone(Node, 7).BoneName = NAME_None;
    return Node;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > (1u << 20))
    {
        return 0; // past a megabyte only slows the run
    }
    static const FAnimNode_KivamotA2T Start = StartingNode();
    static const FString StartText = KivamotA2TTest::Snapshot(Start);

    FString Text;
    FFileHelper::BufferToString(Text, Data, static_cast<int32>(Size));
    TSharedPtr<FJsonObject> Parsed;
    const bool bIsJsonObject = FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Parsed);

    FAnimNode_KivamotA2T Node = Start;
    const bool bAccepted = Node.FromJsonString(Text);
    if (bAccepted != bIsJsonObject)
    {
        Fail(bAccepted ? "a text that is no JSON object was accepted" : "a JSON object was refused");
    }
    if (!bAccepted)
    {
        if (KivamotA2TTest::Snapshot(Node) != StartText)
        {
            Fail("a refused text changed the node");
        }
        return 0;
    }
    if (Node.PresetTemplate != EKivamotA2TPreset::Custom)
    {
        Fail("an accepted text left a preset");
    }
    if (Node.retarget_asset_override_.Get() != UKivamotMapData::StaticClass())
    {
        Fail("the override pin was touched");
    }
    bool bFinite = std::isfinite(Node.Alpha);
    for (int32 Row = 0; Row < 20; ++Row)
    {
        const FRotator& Offset = KivamotA2TTest::Offset(Node, Row);
        bFinite = bFinite && std::isfinite(Offset.Pitch) && std::isfinite(Offset.Yaw) && std::isfinite(Offset.Roll);
    }
    if (!bFinite)
    {
        Fail("an accepted text left a non-finite offset or alpha");
    }
    FAnimNode_KivamotA2T Copy = Start;
    if (!Copy.FromJsonString(Node.ToJsonString()) || KivamotA2TTest::Snapshot(Copy) != KivamotA2TTest::Snapshot(Node))
    {
        Fail("the node's own text does not read back to the same node");
    }
    return 0;
}
