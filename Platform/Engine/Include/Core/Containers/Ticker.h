// Stand-in for the engine's Containers/Ticker.h: the core ticker, which fires delegates once their delay has passed.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Delegates/Delegate.h"

// Takes the frame's delta seconds; returns true to fire again after its delay, false to be removed.
DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

// Time here is the ticker's own: the sum of the deltas Tick was given, not the platform clock.
// Game thread only; nothing is locked.
class CORE_API FTicker
{
public:
    // Ticked once per frame by the engine loop.
    static FTicker& GetCoreTicker();

    FTicker();
    ~FTicker();
    FTicker(const FTicker&) = delete;
    FTicker& operator=(const FTicker&) = delete;

    // Fires InDelegate on the first Tick at least InDelay seconds (ticker time) from now; 0 means the next Tick.
    // Returns the delegate's handle.
    FDelegateHandle AddTicker(const FTickerDelegate& InDelegate, float InDelay = 0.0f);
    // Removes every ticker added with this handle.
    void RemoveTicker(FDelegateHandle Handle);
    // Advances ticker time by DeltaTime and fires, with DeltaTime, every ticker that is due; one
    // that returns true is due again its delay later. Tickers added while firing wait for the next Tick.
    void Tick(float DeltaTime);

private:
    struct FElement
    {
        double FireTime = 0.0;
        float DelayTime = 0.f;
        FTickerDelegate Delegate;
    };

    double CurrentTime = 0.0;
    TArray<FElement> Elements;
    bool bInTick = false;
    // Removals asked for by a delegate while Tick runs, applied when it has fired.
    TArray<FDelegateHandle> RemovedDuringTick;
};
