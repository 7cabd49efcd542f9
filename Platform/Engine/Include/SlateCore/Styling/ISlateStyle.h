// Stand-in for the engine's SlateCore Styling/ISlateStyle.h: a named set of brushes, fonts, colours
// and widget styles, looked up by name. A name the set does not hold gives its default (a pink
// "missing" brush, the default font, the type's default style) and a warning on LogSlateStyle, as in
// the engine.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateWidgetStyle.h"

class SLATECORE_API ISlateStyle
{
public:
    virtual ~ISlateStyle() = default;

    virtual const FName& GetStyleSetName() const = 0;
    virtual const FSlateBrush* GetBrush(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
    virtual const FSlateBrush* GetDefaultBrush() const = 0;
    virtual FSlateFontInfo GetFontStyle(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
    virtual const FLinearColor& GetColor(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
    virtual const FSlateColor GetSlateColor(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
    virtual float GetFloat(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
    virtual const FVector2D GetVector(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
    virtual const FString RootToContentDir(const FString& RelativePath, const TCHAR* Extension) const = 0;
    // The image files of every image brush, for the renderer to load.
    virtual void GetResources(TArray<const FSlateBrush*>& OutResources) const = 0;

    template <typename WidgetStyleType>
    const WidgetStyleType& GetWidgetStyle(FName PropertyName, const ANSICHAR* Specifier = nullptr) const
    {
        const FSlateWidgetStyle* Found = GetWidgetStyleInternal(WidgetStyleType::TypeName, Join(PropertyName, Specifier));
        return Found ? static_cast<const WidgetStyleType&>(*Found) : WidgetStyleType::GetDefault();
    }

protected:
    // Null (with the warning logged) when the set holds no style of that type and name.
    virtual const FSlateWidgetStyle* GetWidgetStyleInternal(const FName DesiredTypeName, const FName StyleName) const = 0;

    static FName Join(FName Name, const ANSICHAR* Specifier);
};
