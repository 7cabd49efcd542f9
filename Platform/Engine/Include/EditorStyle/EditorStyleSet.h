// Stand-in for the engine's EditorStyle EditorStyleSet.h: the editor's style set ("EditorStyle") with
// the panel brushes, fonts and widget styles editor tools name.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/ISlateStyle.h"
#include "Styling/SlateBrush.h"

class EDITORSTYLE_API FEditorStyle
{
public:
    static const ISlateStyle& Get();
    static const FName& GetStyleSetName();

    static const FSlateBrush* GetBrush(FName PropertyName, const ANSICHAR* Specifier = nullptr)
    {
        return Get().GetBrush(PropertyName, Specifier);
    }
    static FSlateFontInfo GetFontStyle(FName PropertyName, const ANSICHAR* Specifier = nullptr)
    {
        return Get().GetFontStyle(PropertyName, Specifier);
    }
    static const FLinearColor& GetColor(FName PropertyName, const ANSICHAR* Specifier = nullptr)
    {
        return Get().GetColor(PropertyName, Specifier);
    }
    template <class T>
    static const T& GetWidgetStyle(FName PropertyName, const ANSICHAR* Specifier = nullptr)
    {
        return Get().GetWidgetStyle<T>(PropertyName, Specifier);
    }
    static const FSlateBrush* GetDefaultBrush() { return Get().GetDefaultBrush(); }
};
