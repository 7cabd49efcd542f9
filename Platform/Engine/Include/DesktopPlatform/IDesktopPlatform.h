// Stand-in for the engine's IDesktopPlatform.h: the desktop's native file dialogs.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

namespace EFileDialogFlags
{
enum Type
{
    None = 0x00,
    Multiple = 0x01, // the open dialog may return several files
};
}

// Called on the game thread; each dialog is modal and blocks until the user answers. FileTypes is
// the engine's filter text, "Description|Pattern" pairs joined by '|' ("JSON files (*.json)|*.json").
class IDesktopPlatform
{
public:
    virtual ~IDesktopPlatform() = default;

    // True when the user chose files, which are appended to OutFilenames (one unless Flags has Multiple).
    virtual bool OpenFileDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                                const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                                TArray<FString>& OutFilenames) = 0;
    // True when the user chose a file name, which is appended to OutFilenames.
    virtual bool SaveFileDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                                const FString& DefaultFile, const FString& FileTypes, uint32 Flags,
                                TArray<FString>& OutFilenames) = 0;
};
