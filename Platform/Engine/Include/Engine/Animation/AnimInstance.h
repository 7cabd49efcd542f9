// Stand-in for the engine's Animation/AnimInstance.h: UAnimInstance, the running animation graph
// of one skeletal mesh component.
#pragma once

#include "Animation/AnimInstanceProxy.h"
#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "AnimInstance.generated.h"

class USkeletalMeshComponent;
class USkeleton;

// Created by its component (the component is its outer); game thread. Its proxy runs the graph.
UCLASS(transient, Blueprintable)
class ENGINE_API UAnimInstance : public UObject
{
    GENERATED_BODY()

public:
    UAnimInstance();
    ~UAnimInstance();

    // The skeleton the instance animates; set when the instance is initialised.
    UPROPERTY(transient)
    USkeleton* CurrentSkeleton = nullptr;

    // The component this instance animates (its outer).
    USkeletalMeshComponent* GetSkelMeshComponent() const;
    USkeletalMeshComponent* GetOwningComponent() const { return GetSkelMeshComponent(); }
    float GetCurveValue(FName CurveName) const { return 0.f; }

    // Game thread: sets up the proxy for the component's current mesh.
    void InitializeAnimation();
    // Game thread: PreUpdate of the nodes, then the graph's update.
    void UpdateAnimation(float DeltaSeconds, bool bNeedsValidRootMotion = false);

    template <typename T>
    T& GetProxyOnGameThread()
    {
        check(IsInGameThread());
        return *static_cast<T*>(AnimInstanceProxy.Get());
    }
    template <typename T>
    T& GetProxyOnAnyThread()
    {
        return *static_cast<T*>(AnimInstanceProxy.Get());
    }

private:
    friend struct FAnimInstanceProxyStandInAccess;

    TUniquePtr<FAnimInstanceProxy> AnimInstanceProxy;
};
