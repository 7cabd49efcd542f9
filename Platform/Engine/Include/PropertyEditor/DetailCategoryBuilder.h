// Stand-in for the engine's PropertyEditor DetailCategoryBuilder.h: a category of a details panel.
#pragma once

#include "CoreMinimal.h"

class FDetailWidgetRow;

// Owned by the layout builder that made it.
class IDetailCategoryBuilder
{
public:
    virtual ~IDetailCategoryBuilder() = default;
    // Appends a row the customization fills; FilterString is what the search box matches.
    virtual FDetailWidgetRow& AddCustomRow(const FText& FilterString, bool bForAdvanced = false) = 0;
    virtual FName GetName() const = 0;
};
