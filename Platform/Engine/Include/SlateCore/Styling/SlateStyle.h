// Stand-in for the engine's SlateCore Styling/SlateStyle.h: FSlateStyleSet, the style set a module
// fills and registers with FSlateStyleRegistry. The set owns the brushes it is given.
#pragma once

#include "CoreMinimal.h"
#include "Styling/ISlateStyle.h"
#include "Styling/SlateTypes.h"

#include <memory>

class SLATECORE_API FSlateStyleSet : public ISlateStyle
{
public:
    explicit FSlateStyleSet(const FName& InStyleSetName);
    // Resources is a std::unique_ptr to FResources, which is only declared in this header. The
    // destructor is declared here so it can be defined where FResources is a complete type, as
    // std::unique_ptr requires.
    ~FSlateStyleSet() override;

    const FName& GetStyleSetName() const override { return StyleSetName; }
    void SetContentRoot(const FString& InContentRootDir) { ContentRootDir = InContentRootDir; }
    void SetCoreContentRoot(const FString& InCoreContentRootDir) { CoreContentRootDir = InCoreContentRootDir; }
    const FString RootToContentDir(const FString& RelativePath, const TCHAR* Extension) const override;
    // These overloads accept a RelativePath string literal of either character width. Extension
    // stays a TCHAR string in every overload.
    const FString RootToContentDir(const ANSICHAR* RelativePath, const TCHAR* Extension) const;
    const FString RootToContentDir(const WIDECHAR* RelativePath, const TCHAR* Extension) const;
    const FString RootToContentDir(const FString& RelativePath) const;
    const FString RootToCoreContentDir(const FString& RelativePath, const TCHAR* Extension) const;

    // Takes ownership of InBrush.
    void Set(const FName PropertyName, FSlateBrush* InBrush);
    void Set(const FName PropertyName, const FSlateFontInfo& InFontInfo);
    void Set(const FName PropertyName, const FLinearColor& InColor);
    void Set(const FName PropertyName, const FSlateColor& InColor);
    void Set(const FName PropertyName, float InFloat);
    void Set(const FName PropertyName, const FVector2D& InVector);
    // Copies InStyle into a new shared FSlateWidgetStyle held under PropertyName. The enable_if
    // admits only types derived from FSlateWidgetStyle, so a value like an FLinearColor or a float
    // never matches this template and goes to its own overload instead.
    template <typename WidgetStyleType,
              typename = std::enable_if_t<std::is_base_of<FSlateWidgetStyle, WidgetStyleType>::value>>
    void Set(const FName PropertyName, const WidgetStyleType& InStyle)
    {
        SetWidgetStyle(PropertyName, std::make_shared<WidgetStyleType>(InStyle));
    }

    const FSlateBrush* GetBrush(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const override;
    const FSlateBrush* GetDefaultBrush() const override;
    FSlateFontInfo GetFontStyle(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const override;
    const FLinearColor& GetColor(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const override;
    const FSlateColor GetSlateColor(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const override;
    float GetFloat(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const override;
    const FVector2D GetVector(const FName PropertyName, const ANSICHAR* Specifier = nullptr) const override;
    void GetResources(TArray<const FSlateBrush*>& OutResources) const override;

protected:
    // A lookup names both the type wanted and the style name. For example, a button style is asked
    // for with FButtonStyle::TypeName plus its key.
    const FSlateWidgetStyle* GetWidgetStyleInternal(const FName DesiredTypeName, const FName StyleName) const override;
    void SetWidgetStyle(const FName PropertyName, std::shared_ptr<FSlateWidgetStyle> InStyle);
    void LogMissingResource(const TCHAR* Kind, const FName& StyleName) const;

    FName StyleSetName;
    FString ContentRootDir;
    FString CoreContentRootDir;

private:
    struct FResources;
    // FResources stays out of this header. The unique_ptr makes the set the sole owner of it, and
    // the set cannot be copied because of it.
    std::unique_ptr<FResources> Resources;
};
