// Stand-in for the engine's Internationalization/Internationalization.h: the LOCTEXT macros.
#pragma once

#include "Internationalization/Text.h"

#define LOCTEXT(InKey, InTextLiteral) FText::AsLocalizable(FString(TEXT(LOCTEXT_NAMESPACE)), FString(TEXT(InKey)), FString(TEXT(InTextLiteral)))
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) FText::AsLocalizable(FString(TEXT(InNamespace)), FString(TEXT(InKey)), FString(TEXT(InTextLiteral)))
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(TEXT(InTextLiteral)))
