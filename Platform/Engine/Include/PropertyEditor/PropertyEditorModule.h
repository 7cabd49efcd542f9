// Stand-in for the engine's PropertyEditor PropertyEditorModule.h: the "PropertyEditor" module, where
// custom details layouts are registered by class name.
#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"
#include "PropertyEditorDelegates.h"

// Loaded through the module manager ("PropertyEditor"); game thread.
class PROPERTYEDITOR_API FPropertyEditorModule : public IModuleInterface
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    // Panels showing objects of ClassName (or of a subclass without a layout of its own) are built
    // by a customization DetailLayoutDelegate makes. A second registration replaces the first.
    virtual void RegisterCustomClassLayout(FName ClassName, FOnGetDetailCustomizationInstance DetailLayoutDelegate);
    virtual void UnregisterCustomClassLayout(FName ClassName);
    // Open panels rebuild with the layouts registered now.
    virtual void NotifyCustomizationModuleChanged();

    // The layout registered for exactly that class name; null when none.
    const FOnGetDetailCustomizationInstance* FindCustomClassLayout(FName ClassName) const;

private:
    TMap<FName, FOnGetDetailCustomizationInstance> ClassLayouts;
};
