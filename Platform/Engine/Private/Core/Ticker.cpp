/*
 * Runs delegates after a delay on the game thread. AddTicker gives each one a fire time counted
 * from the accumulated CurrentTime. Tick advances that time, pulls out every due element, runs it,
 * and schedules it again if its delegate returns true. Handles removed during a tick are
 * remembered until the tick ends, so those delegates are neither run nor re-added.
 */
#include "Containers/Ticker.h"

#include "CoreGlobals.h"
#include "Misc/AssertionMacros.h"

FTicker& FTicker::GetCoreTicker()
{
    static FTicker CoreTicker;
    return CoreTicker;
}

FTicker::FTicker() = default;
FTicker::~FTicker() = default;

FDelegateHandle FTicker::AddTicker(const FTickerDelegate& InDelegate, float InDelay)
{
    check(IsInGameThread());
    FElement Element;
    Element.FireTime = CurrentTime + InDelay;
    Element.DelayTime = InDelay;
    Element.Delegate = InDelegate;
    Elements.Add(Element);
    return InDelegate.GetHandle();
}

void FTicker::RemoveTicker(FDelegateHandle Handle)
{
    check(IsInGameThread());
    if (bInTick)
    {
        RemovedDuringTick.Add(Handle);
    }
    Elements.RemoveAll([&](const FElement& Element) { return Element.Delegate.GetHandle() == Handle; });
}

void FTicker::Tick(float DeltaTime)
{
    check(IsInGameThread());
    check(!bInTick);
    CurrentTime += DeltaTime;
    TArray<FElement> Due;
    // Walking backwards keeps the remaining indices valid while removing, and inserting at the
    // front keeps Due in the order the elements were added.
    for (int32 Index = Elements.Num() - 1; Index >= 0; --Index)
    {
        if (Elements[Index].FireTime <= CurrentTime)
        {
            Due.Insert(Elements[Index], 0);
            Elements.RemoveAt(Index);
        }
    }
    bInTick = true;
    TArray<FElement> Again;
    for (FElement& Element : Due)
    {
        if (RemovedDuringTick.Contains(Element.Delegate.GetHandle()))
        {
            continue;
        }
        if (Element.Delegate.Execute(DeltaTime))
        {
            // The next fire counts from the current time, not the old fire time, so a late tick
            // does not produce catch-up firings.
            Element.FireTime = CurrentTime + Element.DelayTime;
            Again.Add(Element);
        }
    }
    bInTick = false;
    for (const FElement& Element : Again)
    {
        if (!RemovedDuringTick.Contains(Element.Delegate.GetHandle()))
        {
            Elements.Add(Element);
        }
    }
    RemovedDuringTick.Reset();
}
