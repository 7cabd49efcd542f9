// Stand-in for the engine's UObject/Package.h: UPackage, the outermost object that everything else
// lives in ("/Script/<Module>" for reflected types, "/Engine/Transient" for throwaway objects).
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

class COREUOBJECT_API UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    UPackage() = default;
};
