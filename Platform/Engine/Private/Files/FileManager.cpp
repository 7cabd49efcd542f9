/*
 * Implements the engine's IFileManager as one process-wide object that passes most calls to the
 * platform file layer. Delete adds its own rules for missing files and read-only files, and
 * FindFiles reads a directory itself, keeping non-directory entries whose names end in the given
 * extension and returning them sorted.
 */
#include "HAL/FileManager.h"

#include "HAL/PlatformFileManager.h"

#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace
{
// The engine's file manager over the platform file layer.
class FFileManagerGeneric final : public IFileManager
{
public:
    bool FileExists(const TCHAR* Filename) override { return Platform().FileExists(Filename); }
    bool DirectoryExists(const TCHAR* InDirectory) override { return Platform().DirectoryExists(InDirectory); }

    bool MakeDirectory(const TCHAR* Path, bool Tree) override
    {
        return Tree ? Platform().CreateDirectoryTree(Path) : Platform().CreateDirectory(Path);
    }

    // When nothing deletable exists, the call counts as done only if the file was not required and
    // the path is not a directory, so a directory never succeeds here.
    bool Delete(const TCHAR* Filename, bool RequireExists, bool EvenReadOnly, bool Quiet) override
    {
        if (!Platform().FileExists(Filename))
        {
            return !RequireExists && !Platform().DirectoryExists(Filename);
        }
        // A read-only file is kept unless EvenReadOnly is set.
        if (!EvenReadOnly && Platform().IsReadOnly(Filename))
        {
            return false;
        }
        return Platform().DeleteFile(Filename);
    }

    int64 FileSize(const TCHAR* Filename) override { return Platform().FileSize(Filename); }
    FDateTime GetTimeStamp(const TCHAR* Filename) override { return Platform().GetTimeStamp(Filename); }

    void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension) override
    {
        // FoundFiles is emptied first, so an unreadable directory yields an empty list, not stale
        // entries.
        FoundFiles.Reset();
        FString Extension(FileExtension ? FileExtension : TEXT(""));
        // An extension given as "txt" is matched as ".txt", so "notes.txt" matches but "mytxt"
        // does not; an empty extension keeps every name.
        if (!Extension.IsEmpty() && Extension[0] != TEXT('.'))
        {
            Extension = TEXT(".") + Extension;
        }
        const FString Folder(Directory ? Directory : TEXT(""));
        const std::string NativeFolder = UE::StandIn::Utf16ToUtf8(*Folder);
        DIR* Listing = ::opendir(NativeFolder.c_str());
        if (!Listing)
        {
            return;
        }
        while (const dirent* Entry = ::readdir(Listing))
        {
            const FString Name(UE::StandIn::Utf8ToUtf16(Entry->d_name));
            if (Name == TEXT(".") || Name == TEXT("..") || (!Extension.IsEmpty() && !Name.EndsWith(Extension)))
            {
                continue;
            }
            struct stat Info;
            const std::string EntryPath = NativeFolder + "/" + Entry->d_name;
            // stat follows symbolic links, so a link to a file is listed and a link to a directory
            // is not; an entry that cannot be inspected is skipped.
            if (::stat(EntryPath.c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode))
            {
                FoundFiles.Add(Name);
            }
        }
        ::closedir(Listing);
        // readdir returns entries in no set order, so the names, not full paths, are sorted
        // case-sensitively to give callers a stable list.
        FoundFiles.Sort([](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::CaseSensitive) < 0; });
    }

private:
    static IPlatformFile& Platform() { return FPlatformFileManager::Get().GetPlatformFile(); }
};
}

IFileManager& IFileManager::Get()
{
    static FFileManagerGeneric Manager;
    return Manager;
}
