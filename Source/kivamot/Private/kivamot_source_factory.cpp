/*
 * Makes Kivamot sources for Live Link by two paths that end the same way: a source object on a
 * port is made the shared instance and then wrapped as the handle Live Link keeps. The creation
 * panel supplies the port directly. CreateSource, given a stored connection string, requires a
 * Name= entry and takes the port from an address in the string, or uses 7690.
 */
#include "kivamot_source_factory.h"

#include "kivamot_source.h"
#include "kivamot_source_editor.h"

#include "ILiveLinkSource.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Misc/Parse.h"

#define LOCTEXT_NAMESPACE "KivamotSourceFactory"

namespace
{
constexpr uint16 DefaultPort = 7690;
// What Live Link stores to recreate the source; it names the subject, not an address.
const TCHAR* const ConnectionStringText = TEXT("Name=\"kivamot\"");
}

FText UKivamotSourceFactory::GetSourceDisplayName() const { return LOCTEXT("SourceDisplayName", "Kivamot Source"); }

FText UKivamotSourceFactory::GetSourceTooltip() const { return LOCTEXT("SourceTooltip", "Creates a connection to a Kivamot Source"); }

TSharedPtr<SWidget> UKivamotSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const
{
    // Held weakly: once this factory is gone, Connect does nothing.
    return SNew(SKivamotSourceEditor)
        .OnPortSelected(FOnPortSelected::CreateUObject(this, &UKivamotSourceFactory::HandlePortSelected, OnLiveLinkSourceCreated));
}

void UKivamotSourceFactory::HandlePortSelected(uint16 Port, FOnLiveLinkSourceCreated OnLiveLinkSourceCreated) const
{
    const FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(Port, FString());
    // The source is registered as the instance before Live Link gets its handle, in the same order
    // as in CreateSource.
    FKivamotSource::SetInstance(Source);
    OnLiveLinkSourceCreated.ExecuteIfBound(FKivamotSource::MakeLiveLinkHandle(Source), FString(ConnectionStringText));
}

TSharedPtr<ILiveLinkSource> UKivamotSourceFactory::CreateSource(const FString& ConnectionString) const
{
    UE_LOG(LogTemp, Warning, TEXT("connect string:%s"), *ConnectionString);

    FString Name;
    // A string without a Name= entry yields a null pointer, so no source is created.
    if (!FParse::Value(*ConnectionString, TEXT("Name="), Name))
    {
        return TSharedPtr<ILiveLinkSource>();
    }

    FIPv4Endpoint Endpoint;
    // The string HandlePortSelected stores has a name but no address, so this parse fails and the
    // source is recreated on port 7690.
    if (!FIPv4Endpoint::Parse(ConnectionString, Endpoint))
    {
        UE_LOG(LogTemp, Warning, TEXT("use default address, failed to parse connection address"));
        Endpoint = FIPv4Endpoint(FIPv4Address::Any, DefaultPort);
    }

    // The local capture application on the endpoint's port; the parsed address is not used.
    const FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(Endpoint.Port, FString());
    FKivamotSource::SetInstance(Source);
    return FKivamotSource::MakeLiveLinkHandle(Source);
}

#undef LOCTEXT_NAMESPACE
