/*
 * Replaces the desktop file dialogs, message boxes and Slate availability with versions that show
 * no window. Each call takes the next queued answer from one mutex-guarded state and records what
 * was asked in a shown list. The UE::StandIn functions queue answers, flip availability and read
 * back GetShownDialogs. ResetDialogs empties the queues and sets both flags back to true. With no
 * queued answer, a file dialog reports cancel and a message box returns Ok.
 */
#include "DesktopPlatformModule.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/MessageDialog.h"
#include "StandIn/DialogHooks.h"

#include <deque>
#include <mutex>
#include <optional>

namespace
{
using UE::StandIn::EDialogKind;
using UE::StandIn::FShownDialog;

// State shared by every hook here; each read and write goes through Mutex.
struct FDialogState
{
    std::mutex Mutex;
    // nullopt: cancel.
    std::deque<std::optional<TArray<FString>>> FileAnswers;
    std::deque<EAppReturnType::Type> MessageAnswers;
    TArray<FShownDialog> Shown;
    bool bDesktopPlatformAvailable = true;
    bool bSlateInitialized = true;
};

FDialogState& State()
{
    // Never destroyed: a dialog may still be asked for while static objects go away at exit.
    static FDialogState* Dialogs = new FDialogState;
    return *Dialogs;
}

// Answers every dialog from the queue instead of showing a window.
class FHeadlessDesktopPlatform final : public IDesktopPlatform
{
public:
    bool OpenFileDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                        const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                        TArray<FString>& OutFilenames) override
    {
        // Only an open dialog with the Multiple flag may return more than one name.
        const bool bSeveral = (Flags & EFileDialogFlags::Multiple) != 0;
        return Answer(EDialogKind::OpenFile, ParentWindowHandle, DialogTitle, DefaultPath, DefaultFile, FileTypes, Flags,
                      bSeveral, OutFilenames);
    }

    bool SaveFileDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                        const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                        TArray<FString>& OutFilenames) override
    {
        // A save dialog names one file whatever the flags say.
        return Answer(EDialogKind::SaveFile, ParentWindowHandle, DialogTitle, DefaultPath, DefaultFile, FileTypes, Flags,
                      false, OutFilenames);
    }

private:
    // Records the request, then pops the next file answer if there is one. A queued list accepts
    // and fills OutFilenames, while a queued cancel or an empty queue returns false and adds
    // nothing. For example, a queued {A, B} yields only A when bSeveral is false, and both names
    // when it is true.
    static bool Answer(EDialogKind Kind, const void* ParentWindowHandle, const FString& DialogTitle,
                       const FString& DefaultPath, const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                       bool bSeveral, TArray<FString>& OutFilenames)
    {
        FShownDialog Shown;
        Shown.Kind = Kind;
        Shown.ParentWindowHandle = ParentWindowHandle;
        Shown.Title = DialogTitle;
        Shown.bHasTitle = true;
        Shown.DefaultPath = DefaultPath;
        Shown.DefaultFile = DefaultFile;
        Shown.FileTypes = FileTypes;
        Shown.Flags = Flags;

        FDialogState& Dialogs = State();
        std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
        if (!Dialogs.FileAnswers.empty())
        {
            std::optional<TArray<FString>> Queued = MoveTemp(Dialogs.FileAnswers.front());
            Dialogs.FileAnswers.pop_front();
            if (Queued)
            {
                Shown.bAccepted = true;
                // Stops after the first name unless bSeveral is set; an empty queued list still
                // counts as accepted, with no names.
                for (int32 Index = 0; Index < Queued->Num() && (bSeveral || Index == 0); ++Index)
                {
                    Shown.Filenames.Add((*Queued)[Index]);
                }
            }
        }
        // Appends rather than replaces, so names already in OutFilenames stay.
        OutFilenames.Append(Shown.Filenames);
        const bool bAccepted = Shown.bAccepted;
        Dialogs.Shown.Add(MoveTemp(Shown));
        return bAccepted;
    }
};

// Any unique address will do: nothing dereferences a window handle outside the platform layer.
const int MainWindow = 0;
}

namespace UE::StandIn
{
void QueueFileDialogAnswer(const TArray<FString>& Filenames)
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Dialogs.FileAnswers.emplace_back(Filenames);
}

// A cancel takes one queue slot, just like an answer, so the order of dialogs decides which call
// gets it.
void QueueFileDialogCancel()
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Dialogs.FileAnswers.emplace_back(std::nullopt);
}

// Message box answers form their own queue, so file dialogs and message boxes never consume each
// other's entries.
void QueueMessageBoxAnswer(EAppReturnType::Type Answer)
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Dialogs.MessageAnswers.push_back(Answer);
}

// Returns a copy, so the caller can read it after the lock is released.
TArray<FShownDialog> GetShownDialogs()
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    return Dialogs.Shown;
}

void ResetDialogs()
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Dialogs.FileAnswers.clear();
    Dialogs.MessageAnswers.clear();
    Dialogs.Shown.Empty();
    Dialogs.bDesktopPlatformAvailable = true;
    Dialogs.bSlateInitialized = true;
}

void SetDesktopPlatformAvailable(bool bAvailable)
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Dialogs.bDesktopPlatformAvailable = bAvailable;
}

void SetSlateInitialized(bool bInitialized)
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Dialogs.bSlateInitialized = bInitialized;
}

const void* GetMainWindowHandle() { return &MainWindow; }
}

// The platform object exists regardless of the flag; only the returned pointer changes.
IDesktopPlatform* FDesktopPlatformModule::Get()
{
    static FHeadlessDesktopPlatform Platform;
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    return Dialogs.bDesktopPlatformAvailable ? &Platform : nullptr;
}

bool FSlateApplication::IsInitialized()
{
    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    return Dialogs.bSlateInitialized;
}

// Fails the check while SetSlateInitialized(false) is in effect.
FSlateApplication& FSlateApplication::Get()
{
    check(IsInitialized());
    static FSlateApplication Application;
    return Application;
}

// Ignores the widget: every dialog gets the same handle, the address of MainWindow.
const void* FSlateApplication::FindBestParentWindowHandleForDialogs(const TSharedPtr<SWidget>& InWidget)
{
    return UE::StandIn::GetMainWindowHandle();
}

// Records the message with its localization namespace and key and whether a title was given. It
// then returns the next queued answer, or Ok when the queue is empty.
EAppReturnType::Type FMessageDialog::Open(EAppMsgType::Type MessageType, const FText& Message, const FText* OptTitle)
{
    FShownDialog Shown;
    Shown.Kind = EDialogKind::MessageBox;
    Shown.MessageType = MessageType;
    Shown.Message = Message;
    Shown.MessageNamespace = FTextInspector::GetNamespace(Message);
    Shown.MessageKey = FTextInspector::GetKey(Message);
    Shown.bHasTitle = OptTitle != nullptr;
    Shown.Title = OptTitle ? OptTitle->ToString() : FString();

    FDialogState& Dialogs = State();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    Shown.Return = EAppReturnType::Ok;
    if (!Dialogs.MessageAnswers.empty())
    {
        Shown.Return = Dialogs.MessageAnswers.front();
        Dialogs.MessageAnswers.pop_front();
    }
    const EAppReturnType::Type Return = Shown.Return;
    Dialogs.Shown.Add(MoveTemp(Shown));
    return Return;
}
