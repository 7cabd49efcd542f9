// What editor code relies on when it changes a node: the Blueprint found and marked dirty, compiles
// and the results log that reports what the nodes said, weak pointers to objects going away.
#include "Animation/AnimBlueprint.h"
#include "EdGraph/EdGraph.h"
#include "EdGraph/EdGraphNode.h"
#include "Kismet2/BlueprintEditorUtils.h"
#include "Kismet2/CompilerResultsLog.h"
#include "Kismet2/KismetEditorUtilities.h"
#include "StandIn/AnimGraphHooks.h"
#include "UObject/Package.h"
#include "UObject/WeakObjectPtrTemplates.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Converts a text to UTF-8 so it can be compared with string literals.
std::string Str(const FText& Text)
{
    return TCHAR_TO_UTF8(*Text.ToString());
}

// A node with two pins, named by its graph.
UEdGraphNode* MakeNode(UEdGraph* Graph)
{
    // The node is outered to the graph and added to it, so it can be traced back to its Blueprint.
    // Its pins are a float input "Speed" and a struct output "Pose".
    UEdGraphNode* Node = NewObject<UEdGraphNode>(Graph);
    Node->CreatePin(EGPD_Input, TEXT("float"), TEXT("Speed"));
    Node->CreatePin(EGPD_Output, TEXT("struct"), TEXT("Pose"));
    Graph->AddNode(Node);
    return Node;
}
}

TEST(GraphEditorTest, ModifyAndStructuralChangesDirtyTheBlueprintsPackage)
{
    UAnimBlueprint* Blueprint = UE::StandIn::MakeAnimBlueprint(TEXT("/Game/Editor/ABP_Dirty"), nullptr);
    UEdGraphNode* Node = MakeNode(UE::StandIn::GetAnimGraph(Blueprint));
    UPackage* Package = Blueprint->GetOutermost();
    // The dirty flag is cleared before each check, so a dirty package proves the call itself
    // marked it.
    Package->SetDirtyFlag(false);
    EXPECT_TRUE(Node->Modify());
    EXPECT_TRUE(Package->IsDirty());
    EXPECT_EQ(FBlueprintEditorUtils::FindBlueprintForNode(Node), Blueprint);

    Package->SetDirtyFlag(false);
    Blueprint->Status = BS_UpToDate;
    // A structural modification sets the status to BS_Dirty, dirties the package and adds one to
    // the counter. Compiling returns the status to BS_UpToDate.
    FBlueprintEditorUtils::MarkBlueprintAsStructurallyModified(Blueprint);
    EXPECT_EQ(Blueprint->Status, BS_Dirty);
    EXPECT_TRUE(Package->IsDirty());
    EXPECT_EQ(UE::StandIn::GetStructuralModificationCount(Blueprint), 1);

    FKismetEditorUtilities::CompileBlueprint(Blueprint);
    EXPECT_EQ(Blueprint->Status, BS_UpToDate);

    // A transient object is never saved, so nothing is marked.
    UEdGraphNode* Loose = NewObject<UEdGraphNode>(GetTransientPackage());
    EXPECT_FALSE(Loose->Modify());
}

TEST(GraphEditorTest, ResultsLogLinksEachAtAtToTheNextObject)
{
    UAnimBlueprint* Blueprint = UE::StandIn::MakeAnimBlueprint(TEXT("/Game/Editor/ABP_Log"), nullptr);
    UEdGraphNode* Node = MakeNode(UE::StandIn::GetAnimGraph(Blueprint));
    FCompilerResultsLog Log;
    // Each @@ links to the next object argument in order. This message becomes three tokens: a
    // graph link to the node, " - needs ", and the Blueprint. As text, the node shows as its class
    // name and the Blueprint as its asset name.
    Log.Warning(TEXT("@@ - needs @@"), Node, Blueprint);
    // A Note is Info severity and raises neither NumWarnings nor NumErrors.
    Log.Note(TEXT("plain"));
    Log.Error(TEXT("bad @@"), Node);
    ASSERT_EQ(Log.Messages.Num(), 3);
    EXPECT_EQ(Log.NumWarnings, 1);
    EXPECT_EQ(Log.NumErrors, 1);
    const TArray<TSharedRef<IMessageToken>>& Tokens = Log.Messages[0]->GetMessageTokens();
    ASSERT_EQ(Tokens.Num(), 3);
    EXPECT_EQ(Tokens[0]->GetType(), EMessageToken::EdGraph);
    EXPECT_EQ(Str(Tokens[1]->ToText()), " - needs ");
    EXPECT_EQ(Str(Log.Messages[0]->ToText()), "EdGraphNode - needs ABP_Log");
    EXPECT_EQ(Log.Messages[1]->GetSeverity(), EMessageSeverity::Info);
    EXPECT_EQ(Log.Messages[2]->GetSeverity(), EMessageSeverity::Error);
}

TEST(GraphEditorTest, WeakPointerReadsNullOncePendingKill)
{
    UEdGraph* Graph = NewObject<UEdGraph>(GetTransientPackage());
    TWeakObjectPtr<UEdGraph> Weak(Graph);
    EXPECT_EQ(Weak.Get(), Graph);
    Graph->MarkPendingKill();
    EXPECT_EQ(Weak.Get(), nullptr);
    // Get(true) still returns an object that is pending kill, and IsStale reports the state. A
    // default-constructed weak pointer is not stale.
    EXPECT_EQ(Weak.Get(true), Graph);
    EXPECT_TRUE(Weak.IsStale());
    EXPECT_FALSE(TWeakObjectPtr<UEdGraph>().IsStale());
}
