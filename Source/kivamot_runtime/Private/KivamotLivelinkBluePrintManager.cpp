#include "KivamotLivelinkBluePrintManager.h"

#include "kivamot_profiler.h"
#include "kivamot_source.h"

#include "Features/IModularFeatures.h"
#include "ILiveLinkClient.h"

void UKivamotLivelinkBluePrintManager::ConnectToKivamotLivelinkSource(int32 Port)
{
    // A Blueprint int: only its low 16 bits name a port.
    const uint16 WirePort = static_cast<uint16>(Port);
    if (const FKivamotSourcePtr Source = FKivamotSource::GetInstance())
    {
        // The configured port takes 0 as 7690; the source itself gets the port as asked, and falls
        // back to 7690 on its own when nothing answers there.
        FKivamotSource::SetConfiguredPort(WirePort);
        Source->ManualStart(WirePort);
        return;
    }

    UE_LOG(LogTemp, Display, TEXT("[Kivamot] Starting and creating Kivamot LiveLink source on port: %d"), Port);
    FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(WirePort, FString());
    IModularFeatures& Features = IModularFeatures::Get();
    if (!Features.IsModularFeatureAvailable(ILiveLinkClient::ModularFeatureName))
    {
        // Without a Live Link client nothing could receive the stream: the new source is dropped
        // here, and its destructor stops its thread.
        return;
    }
    ILiveLinkClient& Client = Features.GetModularFeature<ILiveLinkClient>(ILiveLinkClient::ModularFeatureName);
    FKivamotSource::SetInstance(Source);
    Client.AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
}

void UKivamotLivelinkBluePrintManager::DisconnectToKivamotLivelinkSource()
{
    UE_LOG(LogTemp, Display, TEXT("[Kivamot] Disconnecting Kivamot LiveLink source..."));
    if (const FKivamotSourcePtr Source = FKivamotSource::GetInstance())
    {
        // The source stays current and registered with Live Link, so that a later connect restarts it.
        Source->ManualStop(true);
    }
}

float UKivamotLivelinkBluePrintManager::GetMocapFrameRate()
{
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    return Source ? Source->GetMocapHz() : 0.f;
}

bool UKivamotLivelinkBluePrintManager::IsConnectedToKivamot()
{
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    return Source && Source->IsPortOpen();
}

bool UKivamotLivelinkBluePrintManager::IsDiagnosticRecording()
{
    return FKivamotProfiler::Get().IsRecording();
}

void UKivamotLivelinkBluePrintManager::StartDiagnosticRecording(float DurationSeconds)
{
    FKivamotProfiler::Get().StartRecording(DurationSeconds);
}
