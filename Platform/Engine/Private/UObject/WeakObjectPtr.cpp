#include "UObject/WeakObjectPtr.h"

#include "ObjectSystem.h"

// The table never hands an index out twice, so the index alone tells a live object from a gone
// one; the serial number stays 1 for every pointer that was ever set.
FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
    if (Object && Object->GetUniqueID() >= 0)
    {
        ObjectIndex = Object->GetUniqueID();
        ObjectSerialNumber = 1;
    }
    else
    {
        Reset();
    }
    return *this;
}

UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
    if (ObjectSerialNumber == 0)
    {
        return nullptr;
    }
    UObject* Object = static_cast<UObject*>(UE::StandIn::ObjectSystem::FindByIndex(ObjectIndex));
    if (!Object || (!bEvenIfPendingKill && Object->IsPendingKill()))
    {
        return nullptr;
    }
    return Object;
}

bool FWeakObjectPtr::IsStale(bool bIncludingIfPendingKill) const
{
    return ObjectSerialNumber != 0 && Get(!bIncludingIfPendingKill) == nullptr;
}
