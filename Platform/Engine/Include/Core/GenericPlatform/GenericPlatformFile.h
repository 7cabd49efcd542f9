// Stand-in for the engine's GenericPlatform/GenericPlatformFile.h: the platform's file system calls.
#pragma once

#include "CoreTypes.h"
#include "Misc/DateTime.h"

// File names are UTF-16 engine paths, handed to the OS as UTF-8. Safe to call from any thread.
class ENGINE_API IPlatformFile
{
public:
    virtual ~IPlatformFile() = default;

    // True for anything that exists and is not a directory.
    virtual bool FileExists(const TCHAR* Filename) = 0;
    virtual bool DirectoryExists(const TCHAR* Directory) = 0;
    // Bytes, or -1 when there is no such file.
    virtual int64 FileSize(const TCHAR* Filename) = 0;
    // A file nobody may write: no write permission bit at all, or none for this process.
    virtual bool IsReadOnly(const TCHAR* Filename) = 0;
    // Modification time in UTC; FDateTime() (the minimum date) when there is no such file.
    virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
    virtual bool DeleteFile(const TCHAR* Filename) = 0;
    // One level; true when the directory exists afterwards.
    virtual bool CreateDirectory(const TCHAR* Directory) = 0;
    // Every missing level; true when the directory exists afterwards.
    virtual bool CreateDirectoryTree(const TCHAR* Directory) = 0;
};
