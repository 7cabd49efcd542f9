// Stand-in for the engine's Internationalization/Internationalization.h: the current culture and the
// LOCTEXT macros.
#pragma once

#include "Internationalization/Culture.h"
#include "Internationalization/Text.h"

// Any thread. A culture exists when it is "en" (the native culture) or localized text was loaded for
// it (UE::StandIn::AddLocalizedString); localisable texts made after a change show its translations.
class ENGINE_API FInternationalization
{
public:
    static FInternationalization& Get();

    FCultureRef GetCurrentCulture() const;
    FCulturePtr GetCulture(const FString& Name);
    // False, with nothing changed, for a culture that does not exist.
    bool SetCurrentCulture(const FString& Name);
};

#define LOCTEXT(InKey, InTextLiteral) FText::AsLocalizable(FString(TEXT(LOCTEXT_NAMESPACE)), FString(TEXT(InKey)), FString(TEXT(InTextLiteral)))
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) FText::AsLocalizable(FString(TEXT(InNamespace)), FString(TEXT(InKey)), FString(TEXT(InTextLiteral)))
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(TEXT(InTextLiteral)))
