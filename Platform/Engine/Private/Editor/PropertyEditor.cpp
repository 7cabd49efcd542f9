// The property editor module's registry of custom class layouts, and the stand-in's details panel
// that builds with them.
#include "PropertyEditorModule.h"

#include "DetailCategoryBuilder.h"
#include "DetailLayoutBuilder.h"
#include "DetailWidgetRow.h"
#include "IDetailCustomization.h"
#include "Modules/ModuleManager.h"
#include "StandIn/DetailsHooks.h"
#include "UObject/Class.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"
#include "EditorStyleSet.h"

#include <algorithm>

void FPropertyEditorModule::StartupModule() {}

void FPropertyEditorModule::ShutdownModule()
{
    // Drops every registered layout, so a later Build finds no customization.
    ClassLayouts.Empty();
}

void FPropertyEditorModule::RegisterCustomClassLayout(FName ClassName, FOnGetDetailCustomizationInstance DetailLayoutDelegate)
{
    // NAME_None is ignored, and a second registration under the same name replaces the first
    // delegate.
    if (ClassName != NAME_None)
    {
        ClassLayouts.Add(ClassName, DetailLayoutDelegate);
    }
}

void FPropertyEditorModule::UnregisterCustomClassLayout(FName ClassName)
{
    // Removing a name that was never registered does nothing.
    ClassLayouts.Remove(ClassName);
}

void FPropertyEditorModule::NotifyCustomizationModuleChanged() {}

const FOnGetDetailCustomizationInstance* FPropertyEditorModule::FindCustomClassLayout(FName ClassName) const
{
    return ClassLayouts.Find(ClassName);
}

namespace
{
// A static instance registers the module's factory under PropertyEditor during static
// initialisation, so the module manager can create the module by that name.
struct FPropertyEditorRegistrant
{
    FPropertyEditorRegistrant()
    {
        FModuleManager::Get().RegisterStaticallyLinkedModule(FName(TEXT("PropertyEditor")),
                                                             []() -> IModuleInterface* { return new FPropertyEditorModule(); });
    }
} PropertyEditorRegistrant;

class FStandInCategory final : public IDetailCategoryBuilder
{
public:
    // The display name falls back to the category's FName when none is given.
    FStandInCategory(FName InName, const FText& InDisplayName, ECategoryPriority::Type InPriority)
    {
        Built.Name = InName;
        Built.DisplayName = InDisplayName.IsEmpty() ? FText::FromName(InName) : InDisplayName;
        Built.Priority = InPriority;
    }

    // Rows are held through unique pointers, so the returned reference stays valid when later rows
    // grow the array. The filter text goes both on the row and into Built, which the panel
    // reports.
    FDetailWidgetRow& AddCustomRow(const FText& FilterString, bool bForAdvanced) override
    {
        Rows.Add(MakeUnique<FDetailWidgetRow>());
        Rows.Last()->FilterString(FilterString);
        Built.RowFilterTexts.Add(FilterString);
        return *Rows.Last();
    }
    FName GetName() const override { return Built.Name; }

    UE::StandIn::FBuiltDetailCategory Built;
    TArray<TUniquePtr<FDetailWidgetRow>> Rows;
};

class FStandInLayoutBuilder final : public IDetailLayoutBuilder
{
public:
    explicit FStandInLayoutBuilder(const TArray<TWeakObjectPtr<UObject>>& InObjects) : Objects(InObjects) {}

    // Categories are matched by name. A repeated EditCategory returns the first one and ignores
    // the new display name and priority.
    IDetailCategoryBuilder& EditCategory(FName CategoryName, const FText& NewLocalizedDisplayName, ECategoryPriority::Type CategoryType) override
    {
        for (const TUniquePtr<FStandInCategory>& Category : Categories)
        {
            if (Category->GetName() == CategoryName)
            {
                return *Category;
            }
        }
        Categories.Add(MakeUnique<FStandInCategory>(CategoryName, NewLocalizedDisplayName, CategoryType));
        return *Categories.Last();
    }
    void GetObjectsBeingCustomized(TArray<TWeakObjectPtr<UObject>>& OutObjects) const override { OutObjects = Objects; }
    // Only sets a flag; FDetailsPanel::RefreshIfAsked rebuilds after the click that led here has
    // returned.
    void ForceRefreshDetails() override { bRefreshAsked = true; }

    TArray<TWeakObjectPtr<UObject>> Objects;
    TArray<TUniquePtr<FStandInCategory>> Categories;
    bool bRefreshAsked = false;
};
}

namespace UE::StandIn
{
// Layout and Customization belong to the current build. Categories is the sorted copy that
// GetCategories hands out.
struct FDetailsPanel::FImpl
{
    TArray<TWeakObjectPtr<UObject>> Objects;
    TSharedPtr<IDetailCustomization> Customization;
    TUniquePtr<FStandInLayoutBuilder> Layout;
    // Customizations and builders of earlier builds: a handler may still hold them while it runs.
    TArray<TSharedPtr<IDetailCustomization>> RetiredCustomizations;
    TArray<TUniquePtr<FStandInLayoutBuilder>> RetiredLayouts;
    TSharedPtr<SWidget> Root;
    TArray<FBuiltDetailCategory> Categories;
};

FDetailsPanel::FDetailsPanel(const TArray<UObject*>& Objects) : Impl(MakeUnique<FImpl>())
{
    for (UObject* Object : Objects)
    {
        Impl->Objects.Add(Object);
    }
    // Builds right away, so GetWidget always has a Root.
    Build();
}

FDetailsPanel::~FDetailsPanel() = default;

void FDetailsPanel::Build()
{
    // The first build has no layout to retire.
    if (Impl->Layout)
    {
        Impl->RetiredLayouts.Add(MoveTemp(Impl->Layout));
        Impl->RetiredCustomizations.Add(Impl->Customization);
    }
    Impl->Customization.Reset();
    Impl->Categories.Reset();
    Impl->Layout = MakeUnique<FStandInLayoutBuilder>(Impl->Objects);

    const FPropertyEditorModule* Module = FModuleManager::GetModulePtr<FPropertyEditorModule>(TEXT("PropertyEditor"));
    UObject* First = Impl->Objects.Num() > 0 ? Impl->Objects[0].Get() : nullptr;
    // Walks from the first object's class up through its superclasses and uses the first class
    // that has a registered layout. For an object of class B deriving from A, with layouts for
    // both, B's layout wins. The classes of other objects are not consulted, and with no module or
    // no objects no customization runs.
    for (UClass* Class = First ? First->GetClass() : nullptr; Class && Module; Class = Class->GetSuperClass())
    {
        if (const FOnGetDetailCustomizationInstance* Factory = Module->FindCustomClassLayout(Class->GetFName()))
        {
            Impl->Customization = Factory->Execute();
            Impl->Customization->CustomizeDetails(*Impl->Layout);
            break;
        }
    }

    TArray<FStandInCategory*> Sorted;
    for (const TUniquePtr<FStandInCategory>& Category : Impl->Layout->Categories)
    {
        Sorted.Add(Category.Get());
    }
    // stable_sort keeps categories of equal priority in the order they were first edited.
    std::stable_sort(Sorted.begin(), Sorted.end(), [](const FStandInCategory* A, const FStandInCategory* B) { return A->Built.Priority < B->Built.Priority; });

    TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    // Each category gives a bold header followed by its rows, in the order they were added.
    for (FStandInCategory* Category : Sorted)
    {
        Impl->Categories.Add(Category->Built);
        Box->AddSlot().AutoHeight()[SNew(SBorder)
                                        .BorderImage(FEditorStyle::GetBrush(TEXT("ToolPanel.DarkGroupBorder")))
                                        .Padding(FMargin(8.f, 4.f))[SNew(STextBlock)
                                                                         .Text(Category->Built.DisplayName)
                                                                         .Font(FEditorStyle::GetFontStyle(TEXT("NormalFontBold")))]];
        for (const TUniquePtr<FDetailWidgetRow>& Row : Category->Rows)
        {
            Box->AddSlot().AutoHeight().Padding(FMargin(8.f, 2.f))[Row->WholeRowWidget.Widget];
        }
    }
    Impl->Root = SNew(SBorder).BorderImage(FEditorStyle::GetBrush(TEXT("ToolPanel.GroupBorder"))).Padding(FMargin(0.f))[Box];
}

TSharedRef<SWidget> FDetailsPanel::GetWidget() const
{
    return Impl->Root.ToSharedRef();
}

bool FDetailsPanel::Click(const FString& Label)
{
    // The widget tree is drawn fresh for each click. A refresh asked for by the handler then
    // rebuilds the panel after the handler returns.
    const FDrawnWidget Tree = Draw();
    const bool bHandled = UE::StandIn::Click(Tree, Label);
    RefreshIfAsked();
    return bHandled;
}

void FDetailsPanel::RefreshIfAsked()
{
    // RefreshCount counts only rebuilds that follow a click, not the first build.
    if (Impl->Layout && Impl->Layout->bRefreshAsked)
    {
        ++RefreshCount;
        Build();
    }
}

const TArray<FBuiltDetailCategory>& FDetailsPanel::GetCategories() const
{
    return Impl->Categories;
}

bool FDetailsPanel::HasCustomLayout() const
{
    // True only when Build found a registered layout in the class hierarchy.
    return Impl->Customization.IsValid();
}
}
