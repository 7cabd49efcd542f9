// Stand-in for the engine's UObject/Package.h: UPackage, the outermost object that everything else
// lives in ("/Script/<Module>" for reflected types, "/Engine/Transient" for throwaway objects).
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include <atomic>

class COREUOBJECT_API UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    UPackage() = default;

    // Whether the package holds changes not yet saved (see UObjectBaseUtility::MarkPackageDirty).
    void SetDirtyFlag(bool bIsDirty) { bDirty.store(bIsDirty, std::memory_order_release); }
    bool IsDirty() const { return bDirty.load(std::memory_order_acquire); }

private:
    std::atomic<bool> bDirty{false};
};
