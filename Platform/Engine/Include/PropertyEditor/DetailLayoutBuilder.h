// Stand-in for the engine's PropertyEditor DetailLayoutBuilder.h: what a custom layout is given to
// build a details panel with.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class IDetailCategoryBuilder;
class UObject;

namespace ECategoryPriority
{
enum Type
{
    // Highest sort priority.
    Variable = 0,
    Transform,
    Important,
    TypeSpecific,
    Default,
    // Lowest sort priority.
    Uncommon,
};
}

// Lives while the panel builds; game thread.
class IDetailLayoutBuilder
{
public:
    virtual ~IDetailLayoutBuilder() = default;

    // The category of that name, made on first use with the display name (the name when empty) and
    // priority given then.
    virtual IDetailCategoryBuilder& EditCategory(FName CategoryName, const FText& NewLocalizedDisplayName = FText::GetEmpty(),
                                                 ECategoryPriority::Type CategoryType = ECategoryPriority::Default) = 0;
    // The objects the panel shows, in the order they were selected.
    virtual void GetObjectsBeingCustomized(TArray<TWeakObjectPtr<UObject>>& OutObjects) const = 0;
    // Rebuilds the panel (a new customization instance builds it) once the current event is done.
    virtual void ForceRefreshDetails() = 0;
};
