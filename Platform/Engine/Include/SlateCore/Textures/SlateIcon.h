// Stand-in for the engine's SlateCore Textures/SlateIcon.h: an icon named by style set and brush.
#pragma once

#include "CoreMinimal.h"

struct FSlateBrush;

struct SLATECORE_API FSlateIcon
{
    FSlateIcon() = default;
    FSlateIcon(const FName InStyleSetName, const FName InStyleName)
        : StyleSetName(InStyleSetName), StyleName(InStyleName), SmallStyleName(FName(*(InStyleName.ToString() + TEXT(".Small")))), bIsSet(true)
    {
    }

    const FName& GetStyleSetName() const { return StyleSetName; }
    const FName& GetStyleName() const { return StyleName; }
    const FName& GetSmallStyleName() const { return SmallStyleName; }
    bool IsSet() const { return bIsSet; }
    // The brush from the registered style set; its missing-brush brush when the set or name is unknown.
    const FSlateBrush* GetIcon() const;
    const FSlateBrush* GetSmallIcon() const;

private:
    FName StyleSetName;
    FName StyleName;
    FName SmallStyleName;
    bool bIsSet = false;
};
