// The plugin's side of the vendor SDK: its C functions, bound on first use from the library that the
// runtime module loaded at start-up, and a wrapper object that owns one SDK connection handle.
// Callbacks arrive on the SDK's own thread; a QuatMsg is valid only during the call.
#pragma once

#include "CoreMinimal.h"
#include "kivamot_ws_sdk.h"

#include <atomic>

namespace kivamot
{
// The SDK's functions as found in the loaded library.
struct FKivamotWsSdkApi
{
    decltype(&kivamot_ws_sdk_new) New = nullptr;
    decltype(&kivamot_ws_sdk_release) Release = nullptr;
    decltype(&kivamot_ws_sdk_open) Open = nullptr;
    decltype(&kivamot_ws_sdk_open_with_host) OpenWithHost = nullptr;
    decltype(&kivamot_ws_sdk_close) Close = nullptr;
    decltype(&kivamot_ws_sdk_set_pose_msg_callback) SetPoseMsgCallback = nullptr;
    decltype(&kivamot_ws_sdk_set_exception_close_callback) SetExceptionCloseCallback = nullptr;
    decltype(&kivamot_ws_sdk_get_last_msg) GetLastMsg = nullptr;
    decltype(&kivamot_ws_sdk_calculate_foot_vertex) CalculateFootVertex = nullptr;
};

// Copies out the bound functions; false when the runtime module has no SDK library loaded or the
// library lacks one of them.
KIVAMOT_RUNTIME_API bool GetKivamotWsSdkApi(FKivamotWsSdkApi& OutApi);

// A reference of the caller's own to the SDK library that the runtime module loaded (free it with
// FPlatformProcess::FreeDllHandle), or null when none is loaded.
KIVAMOT_RUNTIME_API void* AcquireKivamotWsSdkLibrary();

class KIVAMOT_RUNTIME_API KivamotWsSdk
{
public:
    using FPoseMsgCallable = TFunction<void(const QuatMsg*, KivamotWsSdk*)>;
    using FExceptionCloseCallable = TFunction<void(KivamotWsSdk*)>;

    explicit KivamotWsSdk(CoordinateSpaceType Space = static_cast<CoordinateSpaceType>(0), bool bVerbose = false);
    virtual ~KivamotWsSdk();
    KivamotWsSdk(const KivamotWsSdk&) = delete;
    KivamotWsSdk& operator=(const KivamotWsSdk&) = delete;

    // Both return the SDK's result (0 = connected), or -1 without an SDK handle.
    int32 Open(uint32 Port, const FString& AppId, int64 Revision);
    int32 OpenRemote(const FString& Host, uint32 Port, const FString& AppId, int64 Revision);
    // Suppresses further callbacks until the next Open, then closes the connection.
    int32 Close();
    // Unregistering returns once the SDK runs none of the callbacks; registering again resumes them
    // (the callables below stay as they were set).
    void UnregisterCallbacks();
    void RegisterCallbacks();
    int32 GetLastMsg(QuatMsg* OutMsg);

    // Set before Open: the SDK thread reads them without a lock.
    void SetPoseMsgCallback(FPoseMsgCallable Callable) { pose_msg_callable_ = MoveTemp(Callable); }
    void SetExceptionCloseCallback(FExceptionCloseCallable Callable) { exception_close_callable_ = MoveTemp(Callable); }

    // Registers the character's skeleton and foot soles with the capture application. Positions and
    // normals in metres; Joints holds the 24 capture joints. Out with 12 entries is sent as it is;
    // otherwise it is emptied and receives the 12 sole points the SDK computed. -1 on bad arguments
    // or without an SDK handle, else the SDK's result.
    int32 CalculateAndRegisterToKivamot(const TArray<FVector>& LeftPositions, const TArray<FVector>& LeftNormals,
                                        const TArray<FVector>& RightPositions, const TArray<FVector>& RightNormals,
                                        const TArray<FVector>& Joints, const FString& AxisOrder, TArray<FVector>& Out);

    bool HasHandle() const { return handle_.IsValid(); }

protected:
    // Called on the SDK thread before the stored callables; empty by default.
    virtual void PoseMsgCallback(const QuatMsg* Msg) {}
    virtual void ExceptionCloseCallback() {}

private:
    struct FHandleHolder;

    static void PoseMsgTrampoline(const QuatMsg* Msg, void* User);
    static void ExceptionCloseTrampoline(void* User);

    FKivamotWsSdkApi api_; // bound functions; meaningful only with a handle
    // Shared so that whoever drops the last reference releases the SDK handle; that may happen on any
    // of the threads that use the wrapper, hence the thread-safe count.
    TSharedPtr<FHandleHolder, ESPMode::ThreadSafe> handle_;
    std::atomic<bool> closing_{false};
    FPoseMsgCallable pose_msg_callable_;
    FExceptionCloseCallable exception_close_callable_;
};
}
