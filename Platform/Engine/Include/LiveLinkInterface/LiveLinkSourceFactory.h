// Stand-in for the engine's LiveLinkInterface LiveLinkSourceFactory.h: the base class of the source
// types the Live Link window offers. The window finds every loaded non-abstract subclass by
// reflection and asks its default object for a name, a menu kind and a creation panel.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "LiveLinkSourceFactory.generated.h"

class ILiveLinkSource;
class SWidget;

UCLASS(Abstract)
class LIVELINKINTERFACE_API ULiveLinkSourceFactory : public UObject
{
    GENERATED_BODY()

public:
    virtual FText GetSourceDisplayName() const { return FText(); }
    virtual FText GetSourceTooltip() const { return FText(); }

    enum class EMenuType
    {
        SubPanel,  // the add-source menu shows BuildCreationPanel's widget inline
        MenuEntry, // a plain entry that creates the source at once
        Disabled,
    };
    virtual EMenuType GetMenuType() const { return EMenuType::Disabled; }

    // The created source and the text that recreates it later through CreateSource.
    DECLARE_DELEGATE_TwoParams(FOnLiveLinkSourceCreated, TSharedPtr<ILiveLinkSource>, FString);
    // Null unless a subclass builds one.
    virtual TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const;

    virtual TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const;
};
