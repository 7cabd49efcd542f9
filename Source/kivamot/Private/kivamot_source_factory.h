// The "Kivamot Source" entry of the Live Link window. Its creation panel makes a source on the chosen
// port; a stored connection string recreates one through CreateSource. The engine finds the class by
// reflection; nothing registers it. Game thread.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkSourceFactory.h"

#include "kivamot_source_factory.generated.h"

UCLASS()
class UKivamotSourceFactory : public ULiveLinkSourceFactory
{
    GENERATED_BODY()

public:
    FText GetSourceDisplayName() const override;
    FText GetSourceTooltip() const override;
    EMenuType GetMenuType() const override { return EMenuType::SubPanel; }
    TSharedPtr<SWidget> BuildCreationPanel(FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const override;
    TSharedPtr<ILiveLinkSource> CreateSource(const FString& ConnectionString) const override;

private:
    void HandlePortSelected(uint16 Port, FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const;
};
