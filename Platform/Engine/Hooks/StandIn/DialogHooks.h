// Stand-in only: the provider that answers file dialogs and message boxes in a build without a UI,
// and the record of what each one showed. Tests and the headless host use it; plugin code never
// includes this. Every function is safe from any thread.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "GenericPlatform/GenericPlatformMisc.h"
#include "Internationalization/Text.h"
#include "Misc/Optional.h"

namespace UE::StandIn
{
enum class EDialogKind : uint8
{
    OpenFile,
    SaveFile,
    MessageBox,
};

// One dialog or message box as the user would have seen it, and the answer it gave.
struct FShownDialog
{
    EDialogKind Kind = EDialogKind::MessageBox;

    // File dialogs: what the caller passed.
    const void* ParentWindowHandle = nullptr;
    FString DefaultPath;
    FString DefaultFile;
    FString FileTypes;
    uint32 Flags = 0;

    // A file dialog's title, or a message box's OptTitle (bHasTitle false when none was given).
    FString Title;
    bool bHasTitle = false;

    // Message boxes.
    EAppMsgType::Type MessageType = EAppMsgType::Ok;
    FText Message;
    TOptional<FString> MessageNamespace; // of a localisable message (LOCTEXT / NSLOCTEXT), else unset
    TOptional<FString> MessageKey;

    // The answer: for file dialogs whether files were chosen and which, for message boxes the button.
    bool bAccepted = false;
    TArray<FString> Filenames;
    EAppReturnType::Type Return = EAppReturnType::Ok;
};

// The next open or save dialog, whichever comes first, returns true with these names. An empty list
// is a dialog that returns true yet names no file. A dialog without Multiple returns only the first.
ENGINE_API void QueueFileDialogAnswer(const TArray<FString>& Filenames);
// The next open or save dialog is cancelled. So is any dialog when nothing is queued.
ENGINE_API void QueueFileDialogCancel();
// The next message box returns Answer. With nothing queued a message box returns Ok.
ENGINE_API void QueueMessageBoxAnswer(EAppReturnType::Type Answer);

// Every dialog and message box shown since the last reset, oldest first.
ENGINE_API TArray<FShownDialog> GetShownDialogs();
// Forgets the queued answers and the record, and brings back the desktop platform and the UI framework.
ENGINE_API void ResetDialogs();

// False makes FDesktopPlatformModule::Get() return null.
ENGINE_API void SetDesktopPlatformAvailable(bool bAvailable);
// False makes FSlateApplication::IsInitialized() return false.
ENGINE_API void SetSlateInitialized(bool bInitialized);
// The stand-in's main editor window, as FindBestParentWindowHandleForDialogs reports it; never null.
ENGINE_API const void* GetMainWindowHandle();
}
