// Stand-in only: localized text as the engine would load it from a project's localization files, for
// tests and the headless host. Plugin code never includes this.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

namespace UE::StandIn
{
// The translation into Culture of the text Namespace/Key whose source is Source; a text of that
// namespace and key with another source (edited since it was translated) keeps its source. Any thread.
ENGINE_API void AddLocalizedString(const FString& Culture, const FString& Namespace, const FString& Key, const FString& Source,
                                   const FString& Translation);
// Forgets every translation and goes back to "en".
ENGINE_API void ResetLocalization();
}
