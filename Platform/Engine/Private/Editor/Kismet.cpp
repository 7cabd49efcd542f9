// The Blueprint side of UnrealEd: the compiler results log, marking Blueprints modified and
// compiling them. An Animation Blueprint's compile runs, for each node of its graphs, what the
// animation compiler asks of anim graph nodes: preload, validation against the target skeleton and
// the copy of the pins' defaults into the runtime node.
#include "Kismet2/BlueprintEditorUtils.h"
#include "Kismet2/CompilerResultsLog.h"
#include "Kismet2/KismetEditorUtilities.h"

#include "AnimGraphNode_Base.h"
#include "Animation/AnimBlueprint.h"
#include "EdGraph/EdGraph.h"
#include "EdGraph/EdGraphNode.h"
#include "Engine/Blueprint.h"
#include "StandIn/AnimGraphHooks.h"
#include "Templates/Casts.h"

#include <mutex>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogBlueprint, Log, All);

FEdGraphToken::FEdGraphToken(const UObject* InObject, const FText& InText) : IMessageToken(InText), GraphObject(InObject) {}

// The token shows a graph node by its list-view title and any other object by its name; a null
// object gives a token with empty text.
TSharedRef<IMessageToken> FEdGraphToken::Create(const UObject* InObject)
{
    FText Text;
    if (const UEdGraphNode* Node = Cast<UEdGraphNode>(InObject))
    {
        Text = Node->GetNodeTitle(ENodeTitleType::ListView);
    }
    else if (InObject)
    {
        Text = FText::FromString(InObject->GetName());
    }
    return MakeShareable(new FEdGraphToken(InObject, Text));
}

FCompilerResultsLog::FCompilerResultsLog(bool bIsCompatibleWithEvents) {}

FCompilerResultsLog::~FCompilerResultsLog() = default;

// Splits Format at each "@@": text runs become text tokens, and each "@@" takes the next object in
// order. For "@@ has no link to @@" with one node, the tokens are the node, then " has no link to
// ", and nothing for the second "@@". A lone "@" stays text.
TSharedRef<FTokenizedMessage> FCompilerResultsLog::AddTokenizedMessage(EMessageSeverity::Type Severity, const TCHAR* Format,
                                                                       std::initializer_list<const UObject*> Objects)
{
    TSharedRef<FTokenizedMessage> Message = FTokenizedMessage::Create(Severity);
    const FString Text(Format);
    const UObject* const* NextObject = Objects.begin();
    FString Pending;
    for (int32 Index = 0; Index < Text.Len(); ++Index)
    {
        if (Text[Index] == TEXT('@') && Index + 1 < Text.Len() && Text[Index + 1] == TEXT('@'))
        {
            if (!Pending.IsEmpty())
            {
                Message->AddToken(FTextToken::Create(FText::FromString(Pending)));
                Pending.Empty();
            }
            // A "@@" without an object left reads as nothing, as the engine's does.
            if (NextObject != Objects.end())
            {
                Message->AddToken(FEdGraphToken::Create(*NextObject++));
            }
            ++Index;
            continue;
        }
        Pending.AppendChar(Text[Index]);
    }
    if (!Pending.IsEmpty())
    {
        Message->AddToken(FTextToken::Create(FText::FromString(Pending)));
    }
    Messages.Add(Message);
    return Message;
}

namespace
{
// One mutex guards both count maps, for reads and writes alike. Entries are keyed by pointer and
// only ever incremented, never erased.
std::mutex& ModificationMutex()
{
    static std::mutex Mutex;
    return Mutex;
}
std::unordered_map<const UBlueprint*, int32>& Compilations()
{
    static std::unordered_map<const UBlueprint*, int32> Counts;
    return Counts;
}

std::unordered_map<const UBlueprint*, int32>& StructuralModifications()
{
    static std::unordered_map<const UBlueprint*, int32> Counts;
    return Counts;
}
}

void FBlueprintEditorUtils::MarkBlueprintAsStructurallyModified(UBlueprint* Blueprint)
{
    check(Blueprint);
    {
        std::lock_guard<std::mutex> Guard(ModificationMutex());
        ++StructuralModifications()[Blueprint];
    }
    // The structural count is taken first, and the general modification then also leaves the
    // Blueprint dirty.
    MarkBlueprintAsModified(Blueprint);
}

void FBlueprintEditorUtils::MarkBlueprintAsModified(UBlueprint* Blueprint, FPropertyChangedEvent PropertyChangedEvent)
{
    check(Blueprint);
    // The status stays BS_Dirty until a later CompileBlueprint sets it again.
    Blueprint->Status = BS_Dirty;
    Blueprint->MarkPackageDirty();
}

UBlueprint* FBlueprintEditorUtils::FindBlueprintForNode(const UEdGraphNode* Node)
{
    // Starts at the node's outer and climbs the outer chain, returning the nearest Blueprint. A
    // null node, or a chain with no Blueprint, gives null.
    for (UObject* Outer = Node ? Node->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    {
        if (UBlueprint* Blueprint = Cast<UBlueprint>(Outer))
        {
            return Blueprint;
        }
    }
    return nullptr;
}

UBlueprint* FBlueprintEditorUtils::FindBlueprintForNodeChecked(const UEdGraphNode* Node)
{
    UBlueprint* Blueprint = FindBlueprintForNode(Node);
    check(Blueprint);
    return Blueprint;
}

void FKismetEditorUtilities::CompileBlueprint(UBlueprint* BlueprintObj, EBlueprintCompileOptions CompileFlags, FCompilerResultsLog* pResults)
{
    check(BlueprintObj);
    {
        std::lock_guard<std::mutex> Guard(ModificationMutex());
        // Counted on entry, so a compile counts even when it reports errors.
        ++Compilations()[BlueprintObj];
    }
    // With no log from the caller, messages go to a local log and are written to the Blueprint log
    // at the end.
    FCompilerResultsLog LocalLog;
    FCompilerResultsLog& Results = pResults ? *pResults : LocalLog;
    // The counts are taken now so that the status reflects only this compile. For example, a log
    // already holding 2 errors that gains none gives BS_UpToDate.
    const int32 FirstMessage = Results.Messages.Num();
    const int32 ErrorsBefore = Results.NumErrors;
    const int32 WarningsBefore = Results.NumWarnings;

    TArray<UEdGraph*> Graphs;
    BlueprintObj->GetAllGraphs(Graphs);
    TArray<UAnimGraphNode_Base*> AnimNodes;
    for (UEdGraph* Graph : Graphs)
    {
        for (UEdGraphNode* Node : Graph->Nodes)
        {
            if (UAnimGraphNode_Base* AnimNode = Cast<UAnimGraphNode_Base>(Node))
            {
                AnimNodes.Add(AnimNode);
            }
        }
    }
    if (UAnimBlueprint* AnimBlueprint = Cast<UAnimBlueprint>(BlueprintObj))
    {
        // Every node finishes PreloadRequiredAssets before the first validation runs.
        for (UAnimGraphNode_Base* Node : AnimNodes)
        {
            Node->PreloadRequiredAssets();
        }
        for (UAnimGraphNode_Base* Node : AnimNodes)
        {
            Node->ValidateAnimNodeDuringCompilation(AnimBlueprint->TargetSkeleton, Results);
            // Iterates a copy of Pins, so the loop holds even if a call changes the node's pins.
            // Inputs with a link are skipped, and only unlinked inputs have their default copied.
            for (UEdGraphPin* Pin : TArray<UEdGraphPin*>(Node->Pins))
            {
                if (Pin->Direction == EGPD_Input && Pin->LinkedTo.Num() == 0)
                {
                    Node->CopyPinDefaultsToNodeData(Pin);
                }
            }
        }
    }

    const int32 NewErrors = Results.NumErrors - ErrorsBefore;
    const int32 NewWarnings = Results.NumWarnings - WarningsBefore;
    // Errors outrank warnings: any new error gives BS_Error; otherwise any new warning gives
    // BS_UpToDateWithWarnings.
    BlueprintObj->Status = NewErrors > 0 ? BS_Error : (NewWarnings > 0 ? BS_UpToDateWithWarnings : BS_UpToDate);
    if (!pResults)
    {
        // Only this compile's messages, from FirstMessage on, are logged.
        for (int32 Index = FirstMessage; Index < Results.Messages.Num(); ++Index)
        {
            UE_LOG(LogBlueprint, Log, TEXT("%s"), *Results.Messages[Index]->ToText().ToString());
        }
    }
}

namespace UE::StandIn
{
int32 GetStructuralModificationCount(const UBlueprint* Blueprint)
{
    std::lock_guard<std::mutex> Guard(ModificationMutex());
    const auto It = StructuralModifications().find(Blueprint);
    // A Blueprint that was never marked reads 0.
    return It == StructuralModifications().end() ? 0 : It->second;
}

int32 GetCompileCount(const UBlueprint* Blueprint)
{
    std::lock_guard<std::mutex> Guard(ModificationMutex());
    const auto It = Compilations().find(Blueprint);
    // A Blueprint that was never compiled reads 0.
    return It == Compilations().end() ? 0 : It->second;
}
}
