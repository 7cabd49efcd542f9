// Stand-in for the engine's Misc/Paths.h: FPaths, the engine's directories and path-string helpers.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

// Directories come back absolute, with '/' separators and a trailing '/'. The stand-in's project and
// engine directories are set by StandIn/PathHooks.h; by default the project is the working directory
// of the process at the first call and the engine is its "Engine/" subfolder.
class ENGINE_API FPaths
{
public:
    static FString EngineDir();
    static FString EnginePluginsDir();  // EngineDir() + "Plugins/"
    static FString ProjectDir();
    static FString ProjectContentDir(); // ProjectDir() + "Content/"
    static FString ProjectSavedDir();   // ProjectDir() + "Saved/"
    static FString ProjectLogDir();     // ProjectSavedDir() + "Logs/"
    static FString ProjectPluginsDir(); // ProjectDir() + "Plugins/"

    // Joins the parts with one '/' between each two (FString's operator/).
    template <typename... PathTypes>
    static FString Combine(PathTypes&&... InPaths)
    {
        const TCHAR* Parts[] = {GetTCharPtr(static_cast<PathTypes&&>(InPaths))...};
        return CombineInternal(Parts, static_cast<int32>(sizeof...(PathTypes)));
    }

    // Everything before the last '/' or '\', or "" when there is none.
    static FString GetPath(const FString& InPath);
    // Everything after the last '/' or '\'.
    static FString GetCleanFilename(const FString& InPath);
    // The file name without its extension; with bRemovePath false, the whole path without it.
    static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);
    // The text after the file name's last '.', or "" when it has none.
    static FString GetExtension(const FString& InPath, bool bIncludeDot = false);
    // Replaces the file name's extension, adding the '.' when InNewExtension has none.
    static FString SetExtension(const FString& InPath, const FString& InNewExtension);

    static bool FileExists(const FString& InPath);
    static bool DirectoryExists(const FString& InPath);

    // Relative unless it starts with '/' or '\' or a drive letter and ':'.
    static bool IsRelative(const FString& InPath);
    // Relative paths are taken from the working directory; the result is normalized and collapsed.
    static FString ConvertRelativePathToFull(const FString& InPath);
    static FString ConvertRelativePathToFull(const FString& BasePath, const FString& InPath);
    // '\' becomes '/'.
    static void NormalizeFilename(FString& InPath);
    // As NormalizeFilename, and one trailing '/' is dropped unless it is the root's.
    static void NormalizeDirectoryName(FString& InPath);
    // The stand-in has no executable-relative root, so the standard form is the full, collapsed path.
    static void MakeStandardFilename(FString& InPath);
    // Removes "." parts and each "name/.." pair; false, with InPath unchanged, when a ".." would climb
    // above the start of the path. Empty parts ("a//b") are dropped too.
    static bool CollapseRelativeDirectories(FString& InPath);

private:
    static const TCHAR* GetTCharPtr(const TCHAR* Ptr) { return Ptr; }
    static const TCHAR* GetTCharPtr(const FString& Str) { return *Str; }
    static FString CombineInternal(const TCHAR** Pathes, int32 NumPathes);
};
