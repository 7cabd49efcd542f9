/*
 * Implements the platform file layer with POSIX calls on paths converted to UTF-8, through one
 * process-wide object. Every query goes through stat, which follows symbolic links, and treats a
 * path it cannot stat as missing. Anything stat reports that is not a directory counts as a file.
 * Directory creation accepts a directory that already exists, and tree creation builds each parent
 * in turn before the full path.
 */
#include "HAL/PlatformFileManager.h"

#include "Containers/StringConv.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string NativePath(const TCHAR* Filename) { return UE::StandIn::Utf16ToUtf8(Filename ? Filename : TEXT("")); }

bool Stat(const TCHAR* Filename, struct stat& OutInfo) { return ::stat(NativePath(Filename).c_str(), &OutInfo) == 0; }

// POSIX file calls on UTF-8 paths; one instance per process.
class FLinuxPlatformFile final : public IPlatformFile
{
public:
    bool FileExists(const TCHAR* Filename) override
    {
        struct stat Info;
        return Stat(Filename, Info) && !S_ISDIR(Info.st_mode);
    }

    bool DirectoryExists(const TCHAR* Directory) override
    {
        struct stat Info;
        return Stat(Directory, Info) && S_ISDIR(Info.st_mode);
    }

    int64 FileSize(const TCHAR* Filename) override
    {
        struct stat Info;
        // Returns -1 for a missing path or a directory.
        return Stat(Filename, Info) && !S_ISDIR(Info.st_mode) ? static_cast<int64>(Info.st_size) : -1;
    }

    bool IsReadOnly(const TCHAR* Filename) override
    {
        struct stat Info;
        // A path that cannot be inspected is not read-only, so callers treat it as absent rather
        // than protected.
        if (!Stat(Filename, Info))
        {
            return false;
        }
        // The permission bits count even for root, who may write anything: a file made read-only on
        // purpose is left alone by every user.
        return (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(NativePath(Filename).c_str(), W_OK) != 0;
    }

    FDateTime GetTimeStamp(const TCHAR* Filename) override
    {
        struct stat Info;
        if (!Stat(Filename, Info))
        {
            return FDateTime();
        }
        std::tm Utc;
        // Times are read as UTC, with the nanosecond part cut down to milliseconds; a missing file
        // or failed conversion gives a default FDateTime.
        const time_t Seconds = Info.st_mtim.tv_sec;
        if (!::gmtime_r(&Seconds, &Utc))
        {
            return FDateTime();
        }
        return FDateTime(Utc.tm_year + 1900, Utc.tm_mon + 1, Utc.tm_mday, Utc.tm_hour, Utc.tm_min, Utc.tm_sec,
                         static_cast<int32>(Info.st_mtim.tv_nsec / 1000000));
    }

    bool DeleteFile(const TCHAR* Filename) override
    {
        struct stat Info;
        if (!Stat(Filename, Info) || S_ISDIR(Info.st_mode))
        {
            return false;
        }
        return ::unlink(NativePath(Filename).c_str()) == 0;
    }

    bool CreateDirectory(const TCHAR* Directory) override
    {
        if (::mkdir(NativePath(Directory).c_str(), 0777) == 0)
        {
            return true;
        }
        // mkdir failing with EEXIST counts as success only when the existing entry is a directory,
        // not a file of that name.
        return errno == EEXIST && DirectoryExists(Directory);
    }

    bool CreateDirectoryTree(const TCHAR* Directory) override
    {
        const FString Path(Directory ? Directory : TEXT(""));
        if (Path.IsEmpty())
        {
            return false;
        }
        // Each prefix ending before a separator, then the whole path.
        for (int32 Index = 1; Index < Path.Len(); ++Index)
        {
            if (Path[Index] == TEXT('/') && Path[Index - 1] != TEXT('/'))
            {
                const FString Prefix = Path.Left(Index);
                if (!DirectoryExists(*Prefix) && !CreateDirectory(*Prefix))
                {
                    return false;
                }
            }
        }
        return DirectoryExists(*Path) || CreateDirectory(*Path);
    }
};
}

FPlatformFileManager& FPlatformFileManager::Get()
{
    // Function-local statics here and below are built on first use, once, even if calls race.
    static FPlatformFileManager Manager;
    return Manager;
}

IPlatformFile& FPlatformFileManager::GetPlatformFile()
{
    static FLinuxPlatformFile PlatformFile;
    return PlatformFile;
}
