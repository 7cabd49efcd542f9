// The stand-in's SlateCore: widgets' common parts, slots, the box panels, style sets and their
// registry, the core style.
#include "SlateAccess.h"

#include "Brushes/SlateImageBrush.h"
#include "HAL/PlatformFileManager.h"
#include "Layout/Children.h"
#include "Layout/Visibility.h"
#include "Misc/Paths.h"
#include "Rendering/SlateRenderer.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateStyle.h"
#include "Styling/SlateStyleRegistry.h"
#include "Styling/SlateTypes.h"
#include "Textures/SlateIcon.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/SNullWidget.h"

#include <map>
#include <memory>
#include <mutex>

DEFINE_LOG_CATEGORY_STATIC(LogSlate, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogSlateStyle, Log, All);

const EVisibility EVisibility::Visible(EVisibility::VIS_Visible);
const EVisibility EVisibility::Collapsed(EVisibility::VIS_Collapsed);
const EVisibility EVisibility::Hidden(EVisibility::VIS_Hidden);
const EVisibility EVisibility::HitTestInvisible(EVisibility::VIS_HitTestInvisible);
const EVisibility EVisibility::SelfHitTestInvisible(EVisibility::VIS_SelfHitTestInvisible);
const EVisibility EVisibility::All(EVisibility::VIS_All);

// Any Value that matches none of the five named cases prints as All, whatever its bits.
FString EVisibility::ToString() const
{
    switch (Value)
    {
    case VIS_Visible:
        return TEXT("Visible");
    case VIS_Collapsed:
        return TEXT("Collapsed");
    case VIS_Hidden:
        return TEXT("Hidden");
    case VIS_HitTestInvisible:
        return TEXT("HitTestInvisible");
    case VIS_SelfHitTestInvisible:
        return TEXT("SelfHitTestInvisible");
    default:
        return TEXT("All");
    }
}

namespace UE::StandIn
{
FString LinearColorText(const FLinearColor& Color)
{
    // Prints the channels in R G B A order with %g; for example, opaque white gives "1 1 1 1".
    return FString::Printf(TEXT("%g %g %g %g"), Color.R, Color.G, Color.B, Color.A);
}

FString MarginText(const FMargin& Margin)
{
    // Prints in Left Top Right Bottom order; for example, a uniform margin of 2 gives "2 2 2 2".
    return FString::Printf(TEXT("%g %g %g %g"), Margin.Left, Margin.Top, Margin.Right, Margin.Bottom);
}

// Records W's identity, type name, visibility text and enabled state. W describes its content
// through its virtual StandInDraw only when its visibility reports visible, so an invisible widget
// is recorded with no text and no children. Enabled state is inherited, so a disabled parent
// disables every descendant.
void FSlateAccess::DrawInto(const SWidget& W, bool bParentEnabled, FDrawnWidget& Out)
{
    // The const is dropped because the record holds a non-const SWidget pointer.
    Out.Widget = const_cast<SWidget*>(&W);
    Out.Type = W.TypeOfWidget.ToString();
    // Default role. StandInDraw may overwrite it, as the box panels and the null widget do.
    Out.Role = TEXT("widget");
    // Visibility and EnabledState are attributes, so Get evaluates any bound delegate at the
    // moment of drawing.
    const EVisibility Visibility = W.Visibility.Get();
    Out.Visibility = Visibility.ToString();
    Out.bEnabled = bParentEnabled && W.EnabledState.Get();
    if (Visibility.IsVisible())
    {
        W.StandInDraw(Out);
    }
}

// Linear search in insertion order in which the first pair with the key wins. A missing key
// returns an empty string, which looks the same as an empty value.
FString FDrawnWidget::GetStyle(const FString& Key) const
{
    for (const TPair<FString, FString>& Pair : Style)
    {
        if (Pair.Key == Key)
        {
            return Pair.Value;
        }
    }
    return FString();
}

// Same lookup as GetStyle, but over the slot pairs that the parent added to this record.
FString FDrawnWidget::GetSlot(const FString& Key) const
{
    for (const TPair<FString, FString>& Pair : Slot)
    {
        if (Pair.Key == Key)
        {
            return Pair.Value;
        }
    }
    return FString();
}

// Depth-first join of this record's text and its descendants' text, skipping empty parts and
// putting " | " between the rest. For example, a row with no text of its own and children "A", ""
// and "B" gives "A | B".
FString FDrawnWidget::AllText() const
{
    FString Joined = Text;
    for (const FDrawnWidget& Child : Children)
    {
        const FString ChildText = Child.AllText();
        if (!ChildText.IsEmpty())
        {
            Joined += Joined.IsEmpty() ? ChildText : TEXT(" | ") + ChildText;
        }
    }
    return Joined;
}

FDrawnWidget DrawWidget(const TSharedRef<SWidget>& Root)
{
    FDrawnWidget Out;
    // The tree starts as enabled, and the root's own EnabledState still applies.
    FSlateAccess::DrawInto(Root.Get(), true, Out);
    return Out;
}
}

// ---- SWidget and its kinds

SWidget::SWidget() : EnabledState(true), Visibility(EVisibility::Visible) {}
SWidget::~SWidget() = default;

// Replaces the constructor's enabled and visible defaults with the named arguments.
void SWidget::SWidgetConstruct(const FSlateBaseNamedArgs& Args)
{
    EnabledState = Args._IsEnabled;
    Visibility = Args._Visibility;
    ToolTipText = Args._ToolTipText;
    Tag = Args._Tag;
}

void SWidget::SetDebugInfo(const ANSICHAR* InType, const ANSICHAR*, int32)
{
    // Only the type name is kept, and it becomes the record's Type when the widget is drawn.
    TypeOfWidget = FName(InType);
}

// Default drawing for any widget. It asks GetChildren, which is non-const and so needs the cast,
// and draws each child in order. A null children list ends the loop at once.
void SWidget::StandInDraw(UE::StandIn::FDrawnWidget& Out) const
{
    FChildren* Children = const_cast<SWidget*>(this)->GetChildren();
    for (int32 i = 0; Children && i < Children->Num(); ++i)
    {
        StandInDrawChild(Children->GetChildAt(i).Get(), Out);
    }
}

// Appends a record to Parent.Children and fills it, passing down the parent's enabled result. The
// record is returned so the caller can add slot pairs to it.
UE::StandIn::FDrawnWidget& SWidget::StandInDrawChild(const SWidget& Child, UE::StandIn::FDrawnWidget& Parent)
{
    UE::StandIn::FDrawnWidget& Out = Parent.Children.AddDefaulted_GetRef();
    UE::StandIn::FSlateAccess::DrawInto(Child, Parent.bEnabled, Out);
    return Out;
}

namespace
{
// Draws nothing and takes no space.
class SNullWidgetContent : public SLeafWidget
{
protected:
    // The role "none" marks the empty placeholder in the drawn tree.
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override { Out.Role = TEXT("none"); }
};

TSharedRef<SWidget> MakeNullWidget()
{
    TSharedRef<SWidget> Null = MakeShareable(new SNullWidgetContent());
    // Gives the null widget a type name, so its record does not have a blank Type.
    Null->SetDebugInfo("SNullWidgetContent", __FILE__, __LINE__);
    return Null;
}

FNoChildren& SharedNoChildren()
{
    // One empty children list shared by every leaf, so GetChildren does not allocate.
    static FNoChildren NoChildren;
    return NoChildren;
}
}

// Every slot points at this shared widget until it is given one of its own, through FSlotBase's
// constructor.
TSharedRef<SWidget> SNullWidget::NullWidget = MakeNullWidget();

FChildren* SLeafWidget::GetChildren() { return &SharedNoChildren(); }

TSharedRef<SWidget> FNoChildren::GetChildAt(int32)
{
    // Unreachable in correct use because Num is zero. The null widget is returned only so the
    // function has a value to return.
    check(false); // a leaf has no children
    return SNullWidget::NullWidget;
}

TSharedRef<const SWidget> FNoChildren::GetChildAt(int32) const
{
    check(false);
    return SNullWidget::NullWidget;
}

// A slot starts with the shared null widget instead of no widget.
FSlotBase::FSlotBase() : Widget(SNullWidget::NullWidget) {}
FSlotBase::~FSlotBase() = default;

TSharedRef<SWidget> FSimpleSlot::GetChildAt(int32 Index)
{
    // A simple slot holds exactly one child, so any index other than 0 asserts.
    check(Index == 0);
    return GetWidget();
}

TSharedRef<const SWidget> FSimpleSlot::GetChildAt(int32 Index) const
{
    check(Index == 0);
    return GetWidget();
}

namespace
{
const TCHAR* HAlignText(EHorizontalAlignment Align)
{
    // Any value other than left, center and right, including the fill value, prints as fill;
    // VAlignText below works the same way.
    switch (Align)
    {
    case HAlign_Left:
        return TEXT("left");
    case HAlign_Center:
        return TEXT("center");
    case HAlign_Right:
        return TEXT("right");
    default:
        return TEXT("fill");
    }
}

const TCHAR* VAlignText(EVerticalAlignment Align)
{
    switch (Align)
    {
    case VAlign_Top:
        return TEXT("top");
    case VAlign_Center:
        return TEXT("center");
    case VAlign_Bottom:
        return TEXT("bottom");
    default:
        return TEXT("fill");
    }
}
}

namespace UE::StandIn
{
// How a one-child slot places its child, for widgets that hold an FSimpleSlot.
void DescribeSimpleSlot(const FSimpleSlot& Slot, FDrawnWidget& Child)
{
    // Falls back to a zero margin when no padding is set.
    Child.Slot.Add(TPair<FString, FString>(TEXT("padding"), MarginText(Slot.SlotPadding.Get(FMargin(0.f)))));
    Child.Slot.Add(TPair<FString, FString>(TEXT("halign"), HAlignText(Slot.HAlignment)));
    Child.Slot.Add(TPair<FString, FString>(TEXT("valign"), VAlignText(Slot.VAlignment)));
}
}

// The child starts opaque white and uses the inherited foreground colour.
SCompoundWidget::SCompoundWidget()
    : ChildSlot(this), ColorAndOpacityAttribute(FLinearColor(1.f, 1.f, 1.f, 1.f)), ForegroundColorAttribute(FSlateColor::UseForeground())
{
}

void SCompoundWidget::StandInDraw(UE::StandIn::FDrawnWidget& Out) const
{
    // Draws the single child, then records the child slot's padding and alignment on the child's
    // record.
    UE::StandIn::FDrawnWidget& Child = StandInDrawChild(ChildSlot.GetWidget().Get(), Out);
    UE::StandIn::DescribeSimpleSlot(ChildSlot, Child);
}

void SBoxPanel::StandInDraw(UE::StandIn::FDrawnWidget& Out) const
{
    // The role is row or column according to the orientation. Each child record gets padding, size
    // and alignment pairs.
    Out.Role = Orientation == Orient_Horizontal ? TEXT("row") : TEXT("column");
    for (int32 i = 0; i < Children.Num(); ++i)
    {
        const FSlot& Slot = Children[i];
        UE::StandIn::FDrawnWidget& Child = StandInDrawChild(Slot.GetWidget().Get(), Out);
        Child.Slot.Add(TPair<FString, FString>(TEXT("padding"), UE::StandIn::MarginText(Slot.SlotPadding.Get())));
        // A fill slot of weight 2 gives "fill 2", and an auto slot gives "auto".
        Child.Slot.Add(TPair<FString, FString>(
            TEXT("size"), Slot.SizeParam.SizeRule == FSizeParam::SizeRule_Auto ? FString(TEXT("auto"))
                                                                                : FString::Printf(TEXT("fill %g"), Slot.SizeParam.Value.Get())));
        Child.Slot.Add(TPair<FString, FString>(TEXT("halign"), HAlignText(Slot.HAlignment)));
        Child.Slot.Add(TPair<FString, FString>(TEXT("valign"), VAlignText(Slot.VAlignment)));
    }
}

void SHorizontalBox::Construct(const FArguments& InArgs)
{
    // Adds the declared slots in the order they were written, which is also the order they are
    // drawn in.
    for (FSlot* Slot : InArgs.Slots)
    {
        Children.Add(Slot);
    }
}

void SVerticalBox::Construct(const FArguments& InArgs)
{
    for (FSlot* Slot : InArgs.Slots)
    {
        Children.Add(Slot);
    }
}

// ---- Styles

const FName FCheckBoxStyle::TypeName(TEXT("FCheckBoxStyle"));
const FName FButtonStyle::TypeName(TEXT("FButtonStyle"));
const FName FTextBlockStyle::TypeName(TEXT("FTextBlockStyle"));

const FCheckBoxStyle& FCheckBoxStyle::GetDefault()
{
    // Built once, on first use.
    static const FCheckBoxStyle Default;
    return Default;
}

const FButtonStyle& FButtonStyle::GetDefault()
{
    static const FButtonStyle Default;
    return Default;
}

const FTextBlockStyle& FTextBlockStyle::GetDefault()
{
    // The lambda runs once and gives the default text style the Regular 9 default font.
    static const FTextBlockStyle Default = [] {
        FTextBlockStyle Style;
        Style.Font = FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9);
        return Style;
    }();
    return Default;
}

FName ISlateStyle::Join(FName Name, const ANSICHAR* Specifier)
{
    // Appends the specifier with no separator; for example, Button with ".Hovered" gives
    // Button.Hovered. A null specifier returns Name unchanged.
    return Specifier ? FName(*(Name.ToString() + FString(UTF8_TO_TCHAR(Specifier)))) : Name;
}

// Storage for one style set, with one ordered map per kind of resource. LessName compares names
// without case, so Foo and foo are the same key. Brushes are owned here and freed together with
// the set.
struct FSlateStyleSet::FResources
{
    std::map<FName, std::unique_ptr<FSlateBrush>, bool (*)(const FName&, const FName&)> Brushes{LessName};
    std::map<FName, FSlateFontInfo, bool (*)(const FName&, const FName&)> Fonts{LessName};
    std::map<FName, FLinearColor, bool (*)(const FName&, const FName&)> Colors{LessName};
    std::map<FName, FSlateColor, bool (*)(const FName&, const FName&)> SlateColors{LessName};
    std::map<FName, float, bool (*)(const FName&, const FName&)> Floats{LessName};
    std::map<FName, FVector2D, bool (*)(const FName&, const FName&)> Vectors{LessName};
    std::map<FName, std::shared_ptr<FSlateWidgetStyle>, bool (*)(const FName&, const FName&)> WidgetStyles{LessName};
    FSlateBrush MissingBrush;

    // This placeholder is returned by GetDefaultBrush and by GetBrush on a miss, and is tinted
    // magenta (1, 0, 1).
    FResources() { MissingBrush.TintColor = FSlateColor(FLinearColor(1.f, 0.f, 1.f, 1.f)); }

    // Names compare without case, as FName does.
    static bool LessName(const FName& A, const FName& B) { return A.ToString().Compare(B.ToString(), ESearchCase::IgnoreCase) < 0; }
};

FSlateStyleSet::FSlateStyleSet(const FName& InStyleSetName) : StyleSetName(InStyleSetName), Resources(std::make_unique<FResources>()) {}
FSlateStyleSet::~FSlateStyleSet() = default;

const FString FSlateStyleSet::RootToContentDir(const FString& RelativePath, const TCHAR* Extension) const
{
    // The extension is appended before joining; for example, Icons/Save and .png under /C give
    // /C/Icons/Save.png.
    return ContentRootDir / (RelativePath + Extension);
}

const FString FSlateStyleSet::RootToContentDir(const ANSICHAR* RelativePath, const TCHAR* Extension) const
{
    // The narrow and wide overloads convert the path to FString and forward to the FString
    // overload.
    return RootToContentDir(FString(UTF8_TO_TCHAR(RelativePath)), Extension);
}

const FString FSlateStyleSet::RootToContentDir(const WIDECHAR* RelativePath, const TCHAR* Extension) const
{
    return RootToContentDir(FString(RelativePath), Extension);
}

const FString FSlateStyleSet::RootToContentDir(const FString& RelativePath) const
{
    return ContentRootDir / RelativePath;
}

const FString FSlateStyleSet::RootToCoreContentDir(const FString& RelativePath, const TCHAR* Extension) const
{
    return CoreContentRootDir / (RelativePath + Extension);
}

void FSlateStyleSet::Set(const FName PropertyName, FSlateBrush* InBrush)
{
    // Takes ownership of InBrush. Setting the same name again frees the brush stored before.
    Resources->Brushes[PropertyName].reset(InBrush);
}

// Setting a name again overwrites the earlier value, as in each Set below.
void FSlateStyleSet::Set(const FName PropertyName, const FSlateFontInfo& InFontInfo) { Resources->Fonts[PropertyName] = InFontInfo; }
void FSlateStyleSet::Set(const FName PropertyName, const FLinearColor& InColor) { Resources->Colors[PropertyName] = InColor; }
void FSlateStyleSet::Set(const FName PropertyName, const FSlateColor& InColor) { Resources->SlateColors[PropertyName] = InColor; }
void FSlateStyleSet::Set(const FName PropertyName, float InFloat) { Resources->Floats[PropertyName] = InFloat; }
void FSlateStyleSet::Set(const FName PropertyName, const FVector2D& InVector) { Resources->Vectors[PropertyName] = InVector; }

void FSlateStyleSet::SetWidgetStyle(const FName PropertyName, std::shared_ptr<FSlateWidgetStyle> InStyle)
{
    // GetWidgetStyleInternal hands out the raw pointer, which stays valid while this entry is
    // kept.
    Resources->WidgetStyles[PropertyName] = MoveTemp(InStyle);
}

void FSlateStyleSet::LogMissingResource(const TCHAR* Kind, const FName& StyleName) const
{
    UE_LOG(LogSlateStyle, Warning, TEXT("Unable to find %s '%s' in style set '%s'."), Kind, *StyleName.ToString(), *StyleSetName.ToString());
}

// On a miss it logs a warning and returns the magenta placeholder rather than null.
const FSlateBrush* FSlateStyleSet::GetBrush(const FName PropertyName, const ANSICHAR* Specifier) const
{
    const FName Name = Join(PropertyName, Specifier);
    const auto Found = Resources->Brushes.find(Name);
    if (Found != Resources->Brushes.end())
    {
        return Found->second.get();
    }
    LogMissingResource(TEXT("Brush"), Name);
    return GetDefaultBrush();
}

const FSlateBrush* FSlateStyleSet::GetDefaultBrush() const { return &Resources->MissingBrush; }

// On a miss it logs and returns a default-constructed font info.
FSlateFontInfo FSlateStyleSet::GetFontStyle(const FName PropertyName, const ANSICHAR* Specifier) const
{
    const FName Name = Join(PropertyName, Specifier);
    const auto Found = Resources->Fonts.find(Name);
    if (Found != Resources->Fonts.end())
    {
        return Found->second;
    }
    LogMissingResource(TEXT("Font"), Name);
    return FSlateFontInfo();
}

const FLinearColor& FSlateStyleSet::GetColor(const FName PropertyName, const ANSICHAR* Specifier) const
{
    // The fallback is a static because the method returns a reference.
    static const FLinearColor Missing(1.f, 0.f, 1.f, 1.f);
    const FName Name = Join(PropertyName, Specifier);
    const auto Found = Resources->Colors.find(Name);
    if (Found != Resources->Colors.end())
    {
        return Found->second;
    }
    LogMissingResource(TEXT("Color"), Name);
    return Missing;
}

const FSlateColor FSlateStyleSet::GetSlateColor(const FName PropertyName, const ANSICHAR* Specifier) const
{
    const FName Name = Join(PropertyName, Specifier);
    const auto Found = Resources->SlateColors.find(Name);
    if (Found != Resources->SlateColors.end())
    {
        return Found->second;
    }
    // Before reporting a miss, it falls back to a plain colour stored under the same name and
    // wraps it as an FSlateColor.
    const auto Color = Resources->Colors.find(Name);
    if (Color != Resources->Colors.end())
    {
        return FSlateColor(Color->second);
    }
    LogMissingResource(TEXT("SlateColor"), Name);
    return FSlateColor(FLinearColor(1.f, 0.f, 1.f, 1.f));
}

// On a miss it logs and returns zero, as GetVector does.
float FSlateStyleSet::GetFloat(const FName PropertyName, const ANSICHAR* Specifier) const
{
    const FName Name = Join(PropertyName, Specifier);
    const auto Found = Resources->Floats.find(Name);
    if (Found != Resources->Floats.end())
    {
        return Found->second;
    }
    LogMissingResource(TEXT("Float"), Name);
    return 0.f;
}

const FVector2D FSlateStyleSet::GetVector(const FName PropertyName, const ANSICHAR* Specifier) const
{
    const FName Name = Join(PropertyName, Specifier);
    const auto Found = Resources->Vectors.find(Name);
    if (Found != Resources->Vectors.end())
    {
        return Found->second;
    }
    LogMissingResource(TEXT("Vector"), Name);
    return FVector2D(0.f, 0.f);
}

// Appends rather than replaces, so GetAllResources can gather brushes from several sets into one
// array. The placeholder brush is not included.
void FSlateStyleSet::GetResources(TArray<const FSlateBrush*>& OutResources) const
{
    for (const auto& Pair : Resources->Brushes)
    {
        OutResources.Add(Pair.second.get());
    }
}

// Looks up by style name only, then checks the stored style's type name. A wrong type logs and
// returns null, like a miss; for example, asking for an FButtonStyle under a name that holds an
// FCheckBoxStyle.
const FSlateWidgetStyle* FSlateStyleSet::GetWidgetStyleInternal(const FName DesiredTypeName, const FName StyleName) const
{
    const auto Found = Resources->WidgetStyles.find(StyleName);
    if (Found == Resources->WidgetStyles.end())
    {
        LogMissingResource(TEXT("Slate Widget Style"), StyleName);
        return nullptr;
    }
    if (Found->second->GetTypeName() != DesiredTypeName)
    {
        UE_LOG(LogSlateStyle, Warning, TEXT("The Slate Widget Style '%s' is not of the desired type. Desired: '%s', Actual: '%s'"),
               *StyleName.ToString(), *DesiredTypeName.ToString(), *Found->second->GetTypeName().ToString());
        return nullptr;
    }
    return Found->second.get();
}

namespace
{
// Holds the registry's contents and their lock. It is a function-local static, so it exists as
// soon as the first style registers, whatever order statics are initialized in.
struct FStyleRegistryState
{
    std::mutex Mutex;
    TMap<FName, const ISlateStyle*> Styles;
};

FStyleRegistryState& StyleRegistry()
{
    static FStyleRegistryState State;
    return State;
}
}

// Stores a raw pointer, so the style must outlive its registration. A None name, or a name that is
// already registered, asserts.
void FSlateStyleRegistry::RegisterSlateStyle(const ISlateStyle& InSlateStyle)
{
    const FName Name = InSlateStyle.GetStyleSetName();
    check(!Name.IsNone());
    std::lock_guard<std::mutex> Lock(StyleRegistry().Mutex);
    check(!StyleRegistry().Styles.Contains(Name)); // a second set under a registered name
    StyleRegistry().Styles.Add(Name, &InSlateStyle);
}

// Removes by name, so any set registered under that name is the one removed.
bool FSlateStyleRegistry::UnRegisterSlateStyle(const ISlateStyle& InSlateStyle) { return UnRegisterSlateStyle(InSlateStyle.GetStyleSetName()); }

bool FSlateStyleRegistry::UnRegisterSlateStyle(const FName StyleSetName)
{
    std::lock_guard<std::mutex> Lock(StyleRegistry().Mutex);
    // True only when an entry was removed.
    return StyleRegistry().Styles.Remove(StyleSetName) > 0;
}

const ISlateStyle* FSlateStyleRegistry::FindSlateStyle(const FName& InSlateStyleName)
{
    std::lock_guard<std::mutex> Lock(StyleRegistry().Mutex);
    const ISlateStyle* const* Found = StyleRegistry().Styles.Find(InSlateStyleName);
    return Found ? *Found : nullptr;
}

// Copies the style pointers under the lock and calls GetResources after releasing it, so no
// style's code runs while the registry mutex is held.
void FSlateStyleRegistry::GetAllResources(TArray<const FSlateBrush*>& OutResources)
{
    TArray<const ISlateStyle*> Styles;
    {
        std::lock_guard<std::mutex> Lock(StyleRegistry().Mutex);
        for (const auto& Pair : StyleRegistry().Styles)
        {
            Styles.Add(Pair.Value);
        }
    }
    for (const ISlateStyle* Style : Styles)
    {
        Style->GetResources(OutResources);
    }
}

// Only checks that each image brush with a resource name refers to an existing file, and logs each
// missing one. Nothing is loaded, and other draw types are skipped.
void FSlateRenderer::ReloadTextureResources()
{
    TArray<const FSlateBrush*> Brushes;
    FSlateStyleRegistry::GetAllResources(Brushes);
    for (const FSlateBrush* Brush : Brushes)
    {
        const FName Resource = Brush->GetResourceName();
        if (Brush->DrawAs == ESlateBrushDrawType::Image && !Resource.IsNone() && !FPaths::FileExists(Resource.ToString()))
        {
            UE_LOG(LogSlate, Warning, TEXT("Could not find file for Slate resource: %s"), *Resource.ToString());
        }
    }
}

const FSlateBrush* FSlateIcon::GetIcon() const
{
    // Null when no style set is registered under the name. For an FSlateStyleSet, a missing brush
    // gives the set's placeholder instead. GetSmallIcon does the same with the small name.
    const ISlateStyle* Style = FSlateStyleRegistry::FindSlateStyle(StyleSetName);
    return Style ? Style->GetBrush(StyleName) : nullptr;
}

const FSlateBrush* FSlateIcon::GetSmallIcon() const
{
    const ISlateStyle* Style = FSlateStyleRegistry::FindSlateStyle(StyleSetName);
    return Style ? Style->GetBrush(SmallStyleName) : nullptr;
}

// ---- The core style

namespace
{
// Colours the stand-in's drawing gives the core brushes (the engine's are images of about this tone).
FSlateBrush* ColorBrush(const FLinearColor& Color)
{
    FSlateBrush* Brush = new FSlateBrush();
    Brush->DrawAs = ESlateBrushDrawType::Box;
    Brush->TintColor = FSlateColor(Color);
    return Brush;
}

class FCoreStyleSet : public FSlateStyleSet
{
public:
    // Built once by FCoreStyle::Get. FTextBlockStyle::GetDefault only calls the static
    // GetDefaultFontStyle, so building this set does not call back into Get.
    FCoreStyleSet() : FSlateStyleSet(TEXT("CoreStyle"))
    {
        Set(TEXT("Border"), ColorBrush(FLinearColor(0.14f, 0.14f, 0.14f, 1.f)));
        Set(TEXT("ToolPanel.GroupBorder"), ColorBrush(FLinearColor(0.045f, 0.045f, 0.045f, 1.f)));
        Set(TEXT("NormalText"), FTextBlockStyle::GetDefault());
        Set(TEXT("NormalFont"), FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9));
        Set(TEXT("Button"), FButtonStyle::GetDefault());
        Set(TEXT("Checkbox"), FCheckBoxStyle::GetDefault());
        FCheckBoxStyle Radio;
        Radio.bIsRadioButton = true;
        Set(TEXT("RadioButton"), Radio);
    }
};
}

const ISlateStyle& FCoreStyle::Get()
{
    // Registered on the first call and never freed, which keeps the registry's raw pointer valid.
    static FCoreStyleSet* const Style = [] {
        FCoreStyleSet* Set = new FCoreStyleSet();
        FSlateStyleRegistry::RegisterSlateStyle(*Set);
        return Set;
    }();
    return *Style;
}

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(const FName InTypefaceName, const int32 InSize, const FFontOutlineSettings& InOutlineSettings)
{
    // The family is always Roboto; the caller supplies only the typeface, size and outline. For
    // example, Bold and 9 give Roboto Bold at size 9.
    FSlateFontInfo Font(TEXT("Roboto"), InSize, InTypefaceName);
    Font.OutlineSettings = InOutlineSettings;
    return Font;
}
