// Stand-in for the engine's LiveLinkInterface ILiveLinkSource.h: what the Live Link client asks of a
// source of subjects.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"

class ILiveLinkClient;
class ULiveLinkSourceSettings;
struct FPropertyChangedEvent;

class LIVELINKINTERFACE_API ILiveLinkSource
{
public:
    virtual ~ILiveLinkSource() {}

    // The client hands itself and the source's id over once, when the source is added.
    virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) = 0;
    virtual void InitializeSettings(ULiveLinkSourceSettings* Settings) {}
    // Called by the client every engine tick, on the game thread.
    virtual void Update() {}
    virtual bool CanBeDisplayedInUI() const { return true; }
    virtual bool IsSourceStillValid() const = 0;
    // Returns true once the source can be deleted.
    virtual bool RequestSourceShutdown() = 0;
    virtual FText GetSourceType() const = 0;
    virtual FText GetSourceMachineName() const = 0;
    virtual FText GetSourceStatus() const = 0;
    virtual TSubclassOf<ULiveLinkSourceSettings> GetSettingsClass() const { return nullptr; }
    // A property of the source's settings object was edited in the Live Link panel.
    virtual void OnSettingsChanged(ULiveLinkSourceSettings* Settings, const FPropertyChangedEvent& PropertyChangedEvent) {}
};
