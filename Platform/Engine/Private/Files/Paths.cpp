/*
 * Answers FPaths queries: the project and engine directories, and string operations on file names
 * and paths. Both directories are kept in one lazily created, mutex-guarded record whose default
 * project directory is the working directory at first use. The set functions replace either
 * directory, and an empty value restores the default. Path helpers treat '/' and '\\' alike when
 * finding separators, and full paths are built by joining to a base, turning backslashes into
 * slashes and folding "." and "..".
 */
#include "Misc/Paths.h"

#include "Containers/StringConv.h"
#include "HAL/FileManager.h"
#include "StandIn/PathHooks.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace
{
FString WorkingDirectory()
{
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles (4096, then
    // 8192, and so on) until it fits; any other error falls back to "/".
    std::string Buffer(4096, '\0');
    while (!::getcwd(Buffer.data(), Buffer.size()))
    {
        if (errno != ERANGE)
        {
            return TEXT("/");
        }
        Buffer.resize(Buffer.size() * 2);
    }
    return FString(UE::StandIn::Utf8ToUtf16(Buffer.c_str()));
}

// Absolute, '/'-separated, collapsed, ending in '/'.
FString AsDirectory(const FString& Dir)
{
    FString Full = FPaths::ConvertRelativePathToFull(Dir);
    if (!Full.EndsWith(TEXT("/")))
    {
        Full += TEXT("/");
    }
    return Full;
}

struct FDirectories
{
    // Guards Project, Engine and reads of DefaultProject; DefaultProject itself is written once,
    // before the record is shared.
    std::mutex Mutex;
    FString DefaultProject; // the working directory at first use
    FString Project;        // set by the hook; empty: the default
    FString Engine;
};

FDirectories& Directories()
{
    // The lambda runs once, on first use, so the working directory is captured at that moment and
    // later directory changes do not affect the default.
    static FDirectories* Dirs = [] {
        FDirectories* New = new FDirectories; // never destroyed: FPaths may be asked during shutdown
        New->DefaultProject = AsDirectory(WorkingDirectory());
        return New;
    }();
    return *Dirs;
}

int32 LastSeparator(const FString& Path)
{
    for (int32 Index = Path.Len() - 1; Index >= 0; --Index)
    {
        if (Path[Index] == TEXT('/') || Path[Index] == TEXT('\\'))
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

// The index of the last '.' in the file-name part of Path, or INDEX_NONE.
int32 ExtensionDot(const FString& Path)
{
    // Only the last path segment is searched, so in "dir.v2/file" no dot is found, while
    // "dir/file.tar.gz" gives the dot before "gz".
    const int32 NameStart = LastSeparator(Path) + 1;
    for (int32 Index = Path.Len() - 1; Index >= NameStart; --Index)
    {
        if (Path[Index] == TEXT('.'))
        {
            return Index;
        }
    }
    return INDEX_NONE;
}
}

namespace UE::StandIn
{
void SetProjectDir(const FString& Dir)
{
    FDirectories& Dirs = Directories();
    // The path is made absolute before the lock is taken, so the working-directory lookup does not
    // run under the mutex.
    const FString Value = Dir.IsEmpty() ? FString() : AsDirectory(Dir);
    std::lock_guard<std::mutex> Lock(Dirs.Mutex);
    Dirs.Project = Value;
}

void SetEngineDir(const FString& Dir)
{
    FDirectories& Dirs = Directories();
    const FString Value = Dir.IsEmpty() ? FString() : AsDirectory(Dir);
    std::lock_guard<std::mutex> Lock(Dirs.Mutex);
    Dirs.Engine = Value;
}
}

FString FPaths::ProjectDir()
{
    FDirectories& Dirs = Directories();
    std::lock_guard<std::mutex> Lock(Dirs.Mutex);
    return Dirs.Project.IsEmpty() ? Dirs.DefaultProject : Dirs.Project;
}

FString FPaths::EngineDir()
{
    FDirectories& Dirs = Directories();
    std::lock_guard<std::mutex> Lock(Dirs.Mutex);
    // With no engine directory set, it is the "Engine/" folder under the default project
    // directory, not under any project directory set later.
    return !Dirs.Engine.IsEmpty() ? Dirs.Engine : Dirs.DefaultProject + TEXT("Engine/");
}

FString FPaths::EnginePluginsDir() { return EngineDir() + TEXT("Plugins/"); }
FString FPaths::ProjectContentDir() { return ProjectDir() + TEXT("Content/"); }
FString FPaths::ProjectSavedDir() { return ProjectDir() + TEXT("Saved/"); }
FString FPaths::ProjectLogDir() { return ProjectSavedDir() + TEXT("Logs/"); }
FString FPaths::ProjectPluginsDir() { return ProjectDir() + TEXT("Plugins/"); }

FString FPaths::CombineInternal(const TCHAR** Pathes, int32 NumPathes)
{
    if (NumPathes == 0)
    {
        return FString();
    }
    FString Out(Pathes[0]);
    for (int32 Index = 1; Index < NumPathes; ++Index)
    {
        // operator/ joins each later part with a '/' separator onto the result so far.
        Out /= Pathes[Index];
    }
    return Out;
}

FString FPaths::GetPath(const FString& InPath)
{
    const int32 Separator = LastSeparator(InPath);
    // "a/b/c.txt" gives "a/b"; a bare name such as "c.txt" gives an empty string.
    return Separator == INDEX_NONE ? FString() : InPath.Left(Separator);
}

FString FPaths::GetCleanFilename(const FString& InPath) { return InPath.Mid(LastSeparator(InPath) + 1); }

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
    const int32 Dot = ExtensionDot(InPath);
    // ".bashrc" has its dot at index 0, so its base name is empty and its extension is "bashrc".
    const FString WithoutExtension = Dot == INDEX_NONE ? InPath : InPath.Left(Dot);
    return bRemovePath ? GetCleanFilename(WithoutExtension) : WithoutExtension;
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
    const int32 Dot = ExtensionDot(InPath);
    return Dot == INDEX_NONE ? FString() : InPath.Mid(bIncludeDot ? Dot : Dot + 1);
}

FString FPaths::SetExtension(const FString& InPath, const FString& InNewExtension)
{
    const int32 Dot = ExtensionDot(InPath);
    FString Result = Dot == INDEX_NONE ? InPath : InPath.Left(Dot);
    // "a.txt" with "png" or ".png" gives "a.png"; an empty extension gives "a".
    if (!InNewExtension.IsEmpty() && InNewExtension[0] != TEXT('.'))
    {
        Result += TEXT(".");
    }
    Result += InNewExtension;
    return Result;
}

bool FPaths::FileExists(const FString& InPath) { return IFileManager::Get().FileExists(*InPath); }
bool FPaths::DirectoryExists(const FString& InPath) { return IFileManager::Get().DirectoryExists(*InPath); }

bool FPaths::IsRelative(const FString& InPath)
{
    // A leading slash or backslash, or a drive letter and colon such as "C:", counts as rooted.
    const bool bRooted = InPath.StartsWith(TEXT("/")) || InPath.StartsWith(TEXT("\\")) ||
                         (InPath.Len() >= 2 && FChar::IsAlpha(InPath[0]) && InPath[1] == TEXT(':'));
    return !bRooted;
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath) { return ConvertRelativePathToFull(WorkingDirectory(), InPath); }

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& InPath)
{
    // The joined path has backslashes turned into slashes before folding; if folding fails on a
    // ".." above the root, the path is returned without folding, and an empty result becomes "/".
    FString Full = IsRelative(InPath) ? BasePath / InPath : InPath;
    NormalizeFilename(Full);
    CollapseRelativeDirectories(Full);
    return Full.IsEmpty() ? FString(TEXT("/")) : Full;
}

void FPaths::NormalizeFilename(FString& InPath) { InPath.ReplaceInline(TEXT("\\"), TEXT("/"), ESearchCase::CaseSensitive); }

void FPaths::NormalizeDirectoryName(FString& InPath)
{
    NormalizeFilename(InPath);
    // "a/b/" becomes "a/b", but "/", endings in "//" and drive roots like "C:/" keep their slash.
    if (InPath.Len() > 1 && InPath.EndsWith(TEXT("/")) && !InPath.EndsWith(TEXT("//")) && !InPath.EndsWith(TEXT(":/")))
    {
        InPath.LeftChopInline(1);
    }
}

void FPaths::MakeStandardFilename(FString& InPath)
{
    if (!InPath.IsEmpty())
    {
        InPath = ConvertRelativePathToFull(InPath);
    }
}

bool FPaths::CollapseRelativeDirectories(FString& InPath)
{
    // Empty segments are culled, so repeated slashes collapse. "/a/./b/../c/" gives "/a/c/",
    // "/a/.." gives "/", and "/.." or "C:/.." return false and leave InPath unchanged.
    const bool bRooted = InPath.StartsWith(TEXT("/"));
    const bool bTrailingSlash = InPath.Len() > 1 && InPath.EndsWith(TEXT("/"));
    TArray<FString> Parts;
    InPath.ParseIntoArray(Parts, TEXT("/"), true);

    TArray<FString> Kept;
    for (const FString& Part : Parts)
    {
        if (Part == TEXT("."))
        {
            continue;
        }
        if (Part == TEXT(".."))
        {
            // A drive ("C:") is a root, not a folder to climb out of.
            const bool bCanClimb = !Kept.IsEmpty() &&
                                   !(Kept.Num() == 1 && Kept[0].Len() == 2 && Kept[0][1] == TEXT(':'));
            if (!bCanClimb)
            {
                return false;
            }
            Kept.Pop();
            continue;
        }
        Kept.Add(Part);
    }

    FString Result = bRooted ? FString(TEXT("/")) : FString();
    Result += FString::Join(Kept, TEXT("/"));
    // The trailing slash is only restored when a segment remains, so a rooted result is "/" and
    // not "//".
    if (bTrailingSlash && !Kept.IsEmpty())
    {
        Result += TEXT("/");
    }
    InPath = Result;
    return true;
}
