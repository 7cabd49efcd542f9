/*
 * Binds the vendor SDK's C functions from the library that the runtime module loaded, and wraps
 * one SDK connection handle. Each wrapper copies a freshly bound function table and takes its own
 * reference to the library. It keeps both in a shared holder with the handle, and the holder's
 * destructor releases the handle before freeing the library. The constructor creates the handle
 * and registers static trampolines with `this` as user data. Each trampoline checks closing_, then
 * calls the virtual hook and then the stored callable. Destruction sets closing_, unregisters,
 * closes, and only then drops the callables and the holder.
 */
#include "kivamot_ws_sdk_wrapper.h"

#include "kivamot_runtime.h"

#include "HAL/PlatformProcess.h"
#include "Modules/ModuleManager.h"

namespace kivamot
{
namespace
{
template <typename FunctionType>
bool BindExport(void* Library, const TCHAR* Name, FunctionType& Out)
{
    // A name the library does not export gives null, so the binding reports false.
    Out = reinterpret_cast<FunctionType>(FPlatformProcess::GetDllExport(Library, Name));
    return Out != nullptr;
}
}

// Bound afresh on every call: a module restart frees the library and loads it again, possibly at
// another address under the same handle value, so a table kept from before could point into code
// that is gone. Wrappers are made once per source, so the lookups cost nothing that matters.
bool GetKivamotWsSdkApi(FKivamotWsSdkApi& OutApi)
{
    const FName ModuleName(TEXT("kivamot_runtime"));
    if (!FModuleManager::Get().IsModuleLoaded(ModuleName))
    {
        return false;
    }
    void* Library = FModuleManager::GetModuleChecked<FKivamotRuntimeModule>(ModuleName).sdk_dll_handle_;
    if (!Library)
    {
        return false;
    }
    FKivamotWsSdkApi Api;
    // The bitwise & evaluates every binding even after one fails. Api stays local, so OutApi
    // changes only when all nine functions were found.
    const bool bComplete = BindExport(Library, TEXT("kivamot_ws_sdk_new"), Api.New) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_release"), Api.Release) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_open"), Api.Open) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_open_with_host"), Api.OpenWithHost) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_close"), Api.Close) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_set_pose_msg_callback"), Api.SetPoseMsgCallback) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_set_exception_close_callback"), Api.SetExceptionCloseCallback) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_get_last_msg"), Api.GetLastMsg) &
                           BindExport(Library, TEXT("kivamot_ws_sdk_calculate_foot_vertex"), Api.CalculateFootVertex);
    if (!bComplete)
    {
        UE_LOG(LogTemp, Warning, TEXT("[Kivamot] The loaded mocap SDK library lacks some of its functions; mocap stays off."));
        return false;
    }
    OutApi = Api;
    return true;
}

// Releases the SDK handle when the last share goes away.
void* AcquireKivamotWsSdkLibrary()
{
    const FName ModuleName(TEXT("kivamot_runtime"));
    if (!FModuleManager::Get().IsModuleLoaded(ModuleName))
    {
        return nullptr;
    }
    const FKivamotRuntimeModule& Module = FModuleManager::GetModuleChecked<FKivamotRuntimeModule>(ModuleName);
    // Looking the library up by path takes a further reference to it, which the caller owns and
    // must free with FreeDllHandle.
    return Module.sdk_dll_handle_ ? FPlatformProcess::GetDllHandle(*Module.sdk_dll_path_) : nullptr;
}

// Releases the SDK handle when the last share goes away, then lets go of the library reference that
// kept the SDK's code loaded until then.
struct KivamotWsSdk::FHandleHolder
{
    FHandleHolder(decltype(&kivamot_ws_sdk_release) InRelease, ::KivamotWsSdk* InHandle, void* InLibrary)
        : Release(InRelease), Handle(InHandle), Library(InLibrary)
    {
    }
    ~FHandleHolder()
    {
        // The handle is released before the library reference is freed, because Release is code
        // inside that library.
        Release(Handle);
        FPlatformProcess::FreeDllHandle(Library);
    }

    decltype(&kivamot_ws_sdk_release) Release;
    ::KivamotWsSdk* Handle;
    void* Library;
};

KivamotWsSdk::KivamotWsSdk(CoordinateSpaceType Space, bool bVerbose)
{
    // The table is copied: each wrapper calls the library it holds a reference to.
    void* Library = GetKivamotWsSdkApi(api_) ? AcquireKivamotWsSdkLibrary() : nullptr;
    // Without a library, handle_ stays empty, and every method then returns -1 or does nothing.
    if (!Library)
    {
        return;
    }
    ::KivamotWsSdk* Handle = api_.New(Space, bVerbose);
    if (!Handle)
    {
        // The reference is not yet owned by a holder, so it is freed here or it would keep the
        // library loaded.
        FPlatformProcess::FreeDllHandle(Library);
        return;
    }
    handle_ = MakeShared<FHandleHolder, ESPMode::ThreadSafe>(api_.Release, Handle, Library);
    // The SDK keeps `this` as its user pointer, so the object must stay at this address while
    // callbacks are registered.
    RegisterCallbacks();
}

void KivamotWsSdk::RegisterCallbacks()
{
    if (handle_.IsValid())
    {
        api_.SetPoseMsgCallback(handle_->Handle, this, &KivamotWsSdk::PoseMsgTrampoline);
        api_.SetExceptionCloseCallback(handle_->Handle, this, &KivamotWsSdk::ExceptionCloseTrampoline);
    }
}

KivamotWsSdk::~KivamotWsSdk()
{
    // Set first, so a callback that starts before unregistering completes skips the hooks and
    // callables.
    closing_ = true;
    if (handle_.IsValid())
    {
        // Once both setters return, the SDK runs none of our callbacks, so the callables may go.
        UnregisterCallbacks();
        api_.Close(handle_->Handle);
    }
    pose_msg_callable_.Reset();
    exception_close_callable_.Reset();
    // Dropping the share lets the holder release the SDK handle and free the library reference.
    handle_.Reset();
}

int32 KivamotWsSdk::Open(uint32 Port, const FString& AppId, int64 Revision)
{
    if (!handle_.IsValid())
    {
        return -1;
    }
    // Clears the flag that an earlier Close set, so callbacks are delivered again on this
    // connection.
    closing_ = false;
    const FTCHARToUTF8 Id(*AppId);
    // AppId goes as UTF-8 bytes with an explicit length rather than as a terminated string.
    return api_.Open(handle_->Handle, Port, reinterpret_cast<const uint8*>(Id.Get()), static_cast<size_t>(Id.Length()), Revision);
}

int32 KivamotWsSdk::OpenRemote(const FString& Host, uint32 Port, const FString& AppId, int64 Revision)
{
    if (!handle_.IsValid())
    {
        return -1;
    }
    closing_ = false;
    const FTCHARToUTF8 HostUtf8(*Host);
    const FTCHARToUTF8 Id(*AppId);
    // Host goes as a null-terminated UTF-8 string, while AppId goes as bytes plus a length.
    return api_.OpenWithHost(handle_->Handle, HostUtf8.Get(), Port, reinterpret_cast<const uint8*>(Id.Get()),
                              static_cast<size_t>(Id.Length()), Revision);
}

int32 KivamotWsSdk::Close()
{
    // Set before closing, so callbacks raised while the connection shuts down are dropped.
    closing_ = true;
    return handle_.IsValid() ? api_.Close(handle_->Handle) : -1;
}

void KivamotWsSdk::UnregisterCallbacks()
{
    if (handle_.IsValid())
    {
        api_.SetPoseMsgCallback(handle_->Handle, nullptr, nullptr);
        api_.SetExceptionCloseCallback(handle_->Handle, nullptr, nullptr);
    }
}

int32 KivamotWsSdk::GetLastMsg(QuatMsg* OutMsg)
{
    return handle_.IsValid() ? api_.GetLastMsg(handle_->Handle, OutMsg) : -1;
}

int32 KivamotWsSdk::CalculateAndRegisterToKivamot(const TArray<FVector>& LeftPositions, const TArray<FVector>& LeftNormals,
                                                  const TArray<FVector>& RightPositions, const TArray<FVector>& RightNormals,
                                                  const TArray<FVector>& Joints, const FString& AxisOrder, TArray<FVector>& Out)
{
    // Every array is checked before any conversion. For example, an Out with 5 entries, or normals
    // whose count differs from their positions, returns -1 without reaching the SDK.
    if (Joints.Num() != KIVAMOT_WS_SDK_JOINT_COUNT || LeftNormals.Num() != LeftPositions.Num() ||
        RightNormals.Num() != RightPositions.Num() || (Out.Num() != 0 && Out.Num() != KIVAMOT_WS_SDK_FOOT_POINT_COUNT))
    {
        return -1;
    }
    if (!handle_.IsValid())
    {
        return -1;
    }
    auto ToFloat3 = [](const TArray<FVector>& In) {
        TArray<KivamotFloat3> Points;
        Points.Reserve(In.Num());
        for (const FVector& V : In)
        {
            Points.Add(KivamotFloat3{V.X, V.Y, V.Z});
        }
        return Points;
    };
    const TArray<KivamotFloat3> LeftP = ToFloat3(LeftPositions);
    const TArray<KivamotFloat3> LeftN = ToFloat3(LeftNormals);
    const TArray<KivamotFloat3> RightP = ToFloat3(RightPositions);
    const TArray<KivamotFloat3> RightN = ToFloat3(RightNormals);
    const TArray<KivamotFloat3> JointPoints = ToFloat3(Joints);
    // With an empty Out, the SDK gets a zeroed buffer and the flag 1, meaning it should compute
    // the points. With a full Out, its points are sent and the flag is 0.
    const bool bFill = Out.Num() == 0;
    TArray<KivamotFloat3> Buffer;
    if (bFill)
    {
        Buffer.AddZeroed(KIVAMOT_WS_SDK_FOOT_POINT_COUNT);
    }
    else
    {
        Buffer = ToFloat3(Out);
    }
    const FTCHARToUTF8 Axis(*AxisOrder);
    const int32 Result = api_.CalculateFootVertex(
        handle_->Handle, LeftP.GetData(), LeftP.Num(), RightP.GetData(), RightP.Num(), LeftN.GetData(), LeftN.Num(),
        RightN.GetData(), RightN.Num(), JointPoints.GetData(), JointPoints.Num(), Axis.Get(), Buffer.GetData(),
        Buffer.Num(), bFill ? 1 : 0);
    // Out is filled only on success, so on a failing result a caller's empty Out stays empty.
    if (bFill && Result == 0)
    {
        for (const KivamotFloat3& P : Buffer)
        {
            Out.Add(FVector(P.x, P.y, P.z));
        }
    }
    return Result;
}

void KivamotWsSdk::PoseMsgTrampoline(const QuatMsg* Msg, void* User)
{
    KivamotWsSdk* Self = static_cast<KivamotWsSdk*>(User);
    // A null user pointer or a closing wrapper returns at once.
    if (!Self || Self->closing_)
    {
        return;
    }
    // The virtual hook runs before the stored callable, both on the SDK's thread, and Msg must not
    // be kept after they return.
    Self->PoseMsgCallback(Msg);
    if (Self->pose_msg_callable_)
    {
        Self->pose_msg_callable_(Msg, Self);
    }
}

void KivamotWsSdk::ExceptionCloseTrampoline(void* User)
{
    KivamotWsSdk* Self = static_cast<KivamotWsSdk*>(User);
    if (!Self || Self->closing_)
    {
        return;
    }
    // Same order as for pose messages: the subclass hook first, then the stored callable.
    Self->ExceptionCloseCallback();
    if (Self->exception_close_callable_)
    {
        Self->exception_close_callable_(Self);
    }
}
}
