// Stand-in for the engine's Internationalization/Culture.h: a culture (language and region) by name.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

// Immutable once made; shared between threads.
class ENGINE_API FCulture
{
public:
    explicit FCulture(const FString& InName) : Name(InName) {}

    // The IETF language tag: "en", "ja", "zh-Hans".
    const FString& GetName() const { return Name; }

private:
    FString Name;
};

typedef TSharedRef<const FCulture, ESPMode::ThreadSafe> FCultureRef;
typedef TSharedPtr<const FCulture, ESPMode::ThreadSafe> FCulturePtr;
