/*
 * Gives graph nodes their owning Blueprint by walking outers, an empty menu category, and a
 * preload that asks the linker to load only objects still flagged RF_NeedLoad.
 */
#include "K2Node.h"

#include "EdGraph/EdGraph.h"
#include "Engine/Blueprint.h"
#include "Kismet2/BlueprintEditorUtils.h"
#include "UObject/LinkerLoad.h"

UBlueprint* UK2Node::GetBlueprint() const
{
    return FBlueprintEditorUtils::FindBlueprintForNode(this);
}

FText UK2Node::GetMenuCategory() const
{
    return FText::GetEmpty();
}

void UK2Node::PreloadObject(UObject* ObjectToLoad)
{
    if (ObjectToLoad && ObjectToLoad->HasAnyFlags(RF_NeedLoad))
    {
        ObjectToLoad->GetLinker()->Preload(ObjectToLoad);
    }
}
