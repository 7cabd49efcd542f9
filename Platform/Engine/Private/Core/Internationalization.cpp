/*
 * Stores localized strings by culture, namespace and key, and tracks the current culture, all
 * behind one mutex in a function-local state. AddLocalizedString stores a translation and also
 * makes its culture selectable. SetCurrentCulture accepts only the native culture or a culture
 * that has at least one string. LocalizedDisplayString looks in the current culture and returns
 * the source text when no matching translation exists. ResetLocalization empties everything and
 * returns to the native culture.
 */
#include "Internationalization/Internationalization.h"

#include "StandIn/LocalizationHooks.h"

#include <map>
#include <mutex>
#include <tuple>

namespace
{
const FString NativeCulture = TEXT("en");

struct FTranslation
{
    FString Source;
    FString Translation;
};

struct FLocalizationState
{
    std::mutex Mutex;
    FCultureRef Current = MakeShared<const FCulture, ESPMode::ThreadSafe>(NativeCulture);
    // Culture, namespace, key; namespaces and keys compare case-sensitively, as the engine's.
    std::map<std::tuple<std::u16string, std::u16string, std::u16string>, FTranslation> Strings;
    std::map<std::u16string, FCultureRef> Cultures;
};

FLocalizationState& State()
{
    static FLocalizationState Instance;
    return Instance;
}

std::u16string Key(const FString& S) { return std::u16string(*S); }
}

FInternationalization& FInternationalization::Get()
{
    static FInternationalization Instance;
    return Instance;
}

FCultureRef FInternationalization::GetCurrentCulture() const
{
    std::lock_guard<std::mutex> Lock(State().Mutex);
    return State().Current;
}

FCulturePtr FInternationalization::GetCulture(const FString& Name)
{
    FLocalizationState& S = State();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    // The native culture is always available, as a new object on each call, even when no strings
    // are stored.
    if (Name == NativeCulture)
    {
        return MakeShared<const FCulture, ESPMode::ThreadSafe>(NativeCulture);
    }
    const auto Found = S.Cultures.find(Key(Name));
    return Found == S.Cultures.end() ? FCulturePtr() : FCulturePtr(Found->second);
}

bool FInternationalization::SetCurrentCulture(const FString& Name)
{
    // GetCulture takes the mutex itself, so it is called before locking here; the mutex is not
    // recursive.
    const FCulturePtr Culture = GetCulture(Name);
    if (!Culture.IsValid())
    {
        return false;
    }
    std::lock_guard<std::mutex> Lock(State().Mutex);
    State().Current = Culture.ToSharedRef();
    return true;
}

namespace UE::StandIn
{
void AddLocalizedString(const FString& Culture, const FString& Namespace, const FString& KeyName, const FString& Source, const FString& Translation)
{
    FLocalizationState& S = State();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    S.Strings[{Key(Culture), Key(Namespace), Key(KeyName)}] = {Source, Translation};
    // Only non-native cultures enter the selectable list; GetCulture handles the native one.
    if (Culture != NativeCulture && S.Cultures.find(Key(Culture)) == S.Cultures.end())
    {
        S.Cultures.emplace(Key(Culture), MakeShared<const FCulture, ESPMode::ThreadSafe>(Culture));
    }
}

void ResetLocalization()
{
    FLocalizationState& S = State();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    S.Strings.clear();
    S.Cultures.clear();
    S.Current = MakeShared<const FCulture, ESPMode::ThreadSafe>(NativeCulture);
}

// The display string of a localisable literal in the current culture.
FString LocalizedDisplayString(const FString& Namespace, const FString& KeyName, const FString& Source)
{
    FLocalizationState& S = State();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    const auto Found = S.Strings.find({Key(S.Current->GetName()), Key(Namespace), Key(KeyName)});
    // The translation is used only while its stored source equals Source exactly. If the source
    // text has changed, e.g. "Hello" is stored but "Hello!" is passed, the source is shown
    // untranslated.
    return Found != S.Strings.end() && Found->second.Source.Equals(Source, ESearchCase::CaseSensitive) ? Found->second.Translation : Source;
}
}
