// Stand-in for the engine's HAL/FileManager.h: IFileManager, the engine's everyday file functions.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"

// Built on the platform file layer (HAL/PlatformFileManager.h). Safe to call from any thread.
class ENGINE_API IFileManager
{
public:
    static IFileManager& Get();

    virtual ~IFileManager() = default;

    virtual bool FileExists(const TCHAR* Filename) = 0;
    virtual bool DirectoryExists(const TCHAR* InDirectory) = 0;
    // With Tree, every missing parent as well; true when the directory exists afterwards.
    virtual bool MakeDirectory(const TCHAR* Path, bool Tree = false) = 0;
    // Deletes a file (never a directory). A missing file is success unless RequireExists; a read-only
    // one is refused unless EvenReadOnly. Quiet is accepted for the engine's signature; nothing is logged.
    virtual bool Delete(const TCHAR* Filename, bool RequireExists = false, bool EvenReadOnly = false, bool Quiet = false) = 0;
    // Bytes, or -1 when there is no such file.
    virtual int64 FileSize(const TCHAR* Filename) = 0;
    // Modification time in UTC; FDateTime() when there is no such file.
    virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
    // Replaces FoundFiles with the names (without directory) of the files directly in Directory whose
    // names end in FileExtension ("json" or ".json", ignoring case; null or empty: every file), sorted.
    virtual void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension = nullptr) = 0;
};
