// FPaths string rules on tables, and the engine directories under the stand-in's hooks.
#include "Misc/Paths.h"

#include "StandIn/PathHooks.h"

#include "EngineTestHelpers.h"
#include "FileTestHelpers.h"

namespace
{
// Returns the working directory as a narrow string; relative paths and the default project and
// engine directories are expected under it.
std::string CurrentDir() { return std::filesystem::current_path().string(); }

// Puts the default directories back whatever a test did.
class FPathsHooks : public ::testing::Test
{
protected:
    // Empty strings clear both overrides. Because TearDown runs even after a failed ASSERT, the
    // next test always starts from the defaults.
    void TearDown() override
    {
        UE::StandIn::SetProjectDir(FString());
        UE::StandIn::SetEngineDir(FString());
    }
};
}

TEST(PathsParts, FileNamePartsOnATable)
{
    struct FCase
    {
        const TCHAR* Path;
        const char* PathPart;
        const char* Clean;
        const char* Base;
        const char* BaseKeepingPath;
        const char* Extension;
        const char* DottedExtension;
        const char* WithJson; // SetExtension(Path, "json")
    };
    // Cases to note: in "/p.d/noext" the dot in the directory is not an extension. "file." has an
    // empty extension but "." when the dot is kept. ".hidden" is all extension, so its base is
    // empty and SetExtension gives ".json". A trailing slash leaves an empty file name, and the
    // new extension goes right after the slash.
    const FCase Cases[] = {
        {TEXT("/p/Saved/map.json"), "/p/Saved", "map.json", "map", "/p/Saved/map", "json", ".json", "/p/Saved/map.json"},
        {TEXT("C:\\p\\map.v2.json"), "C:\\p", "map.v2.json", "map.v2", "C:\\p\\map.v2", "json", ".json", "C:\\p\\map.v2.json"},
        {TEXT("/p.d/noext"), "/p.d", "noext", "noext", "/p.d/noext", "", "", "/p.d/noext.json"},
        {TEXT("file."), "", "file.", "file", "file", "", ".", "file.json"},
        {TEXT(".hidden"), "", ".hidden", "", "", "hidden", ".hidden", ".json"},
        {TEXT("/p/dir/"), "/p/dir", "", "", "/p/dir/", "", "", "/p/dir/.json"},
        {TEXT(""), "", "", "", "", "", "", ".json"},
    };
    for (const FCase& Case : Cases)
    {
        const FString Path(Case.Path);
        EXPECT_EQ(Utf8Of(FPaths::GetPath(Path)), Case.PathPart) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(FPaths::GetCleanFilename(Path)), Case.Clean) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(FPaths::GetBaseFilename(Path)), Case.Base) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(FPaths::GetBaseFilename(Path, false)), Case.BaseKeepingPath) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(FPaths::GetExtension(Path)), Case.Extension) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(FPaths::GetExtension(Path, true)), Case.DottedExtension) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(FPaths::SetExtension(Path, TEXT("json"))), Case.WithJson) << Utf8Of(Path);
    }
    // SetExtension takes the new extension with or without its dot, and an empty one removes the
    // old extension together with its dot.
    EXPECT_EQ(Utf8Of(FPaths::SetExtension(TEXT("a/map.txt"), TEXT(".json"))), "a/map.json");
    EXPECT_EQ(Utf8Of(FPaths::SetExtension(TEXT("a/map.txt"), TEXT(""))), "a/map");
}

TEST(PathsJoin, CombinePutsOneSlashBetweenParts)
{
    // Combine leaves exactly one slash at each joint, whether the parts bring none, one or two. It
    // takes any number of parts, and a single part comes back unchanged.
    EXPECT_EQ(Utf8Of(FPaths::Combine(TEXT("a"), TEXT("b"))), "a/b");
    EXPECT_EQ(Utf8Of(FPaths::Combine(TEXT("a/"), TEXT("b"))), "a/b");
    EXPECT_EQ(Utf8Of(FPaths::Combine(TEXT("a/"), TEXT("/b"))), "a/b");
    EXPECT_EQ(Utf8Of(FPaths::Combine(TEXT("/p/Saved/"), FString(TEXT("kivamot")), TEXT("map.json"))), "/p/Saved/kivamot/map.json");
    EXPECT_EQ(Utf8Of(FPaths::Combine(TEXT("a"))), "a");
}

TEST(PathsForms, RelativeNormalizedAndCollapsed)
{
    struct FCollapse
    {
        const TCHAR* Path;
        bool bCollapses;
        const char* Result;
    };
    // CollapseRelativeDirectories drops "." and empty segments and folds each ".." into the
    // segment before it. When a ".." would climb above the start or above a root, it returns false
    // and leaves the path as it was. For example, in "a/../../b" the first ".." cancels "a" and
    // the second has nothing left to cancel. Note that "a/.." collapses to empty while "/a/.."
    // keeps its root "/".
    const FCollapse Collapses[] = {
        {TEXT("/p/Saved/../Content/./x.json"), true, "/p/Content/x.json"},
        {TEXT("a/b/../../c/"), true, "c/"},
        {TEXT("a/.."), true, ""},
        {TEXT("/a/.."), true, "/"},
        {TEXT("./a//b"), true, "a/b"},
        {TEXT("C:/a/../b"), true, "C:/b"},
        {TEXT("../a"), false, "../a"},
        {TEXT("/.."), false, "/.."},
        {TEXT("a/../../b"), false, "a/../../b"},
        {TEXT("C:/.."), false, "C:/.."},
    };
    for (const FCollapse& Case : Collapses)
    {
        FString Path(Case.Path);
        EXPECT_EQ(FPaths::CollapseRelativeDirectories(Path), Case.bCollapses) << Utf8Of(Case.Path);
        EXPECT_EQ(Utf8Of(Path), Case.Result) << Utf8Of(Case.Path);
    }

    // A leading slash or backslash, or a letter followed by a colon, makes a path rooted. "1:/a"
    // stays relative because a digit is not a drive letter, and the empty string counts as
    // relative.
    for (const TCHAR* Rooted : {TEXT("/a"), TEXT("\\a"), TEXT("C:/a"), TEXT("d:")})
    {
        EXPECT_FALSE(FPaths::IsRelative(Rooted)) << Utf8Of(Rooted);
    }
    for (const TCHAR* Relative : {TEXT("a/b"), TEXT("./a"), TEXT("../a"), TEXT(""), TEXT("1:/a")})
    {
        EXPECT_TRUE(FPaths::IsRelative(Relative)) << Utf8Of(Relative);
    }

    FString File(TEXT("C:\\p\\Saved\\map.json"));
    FPaths::NormalizeFilename(File);
    EXPECT_EQ(Utf8Of(File), "C:/p/Saved/map.json");
    // NormalizeDirectoryName turns backslashes into slashes and drops a single trailing slash, but
    // keeps the slash of a root such as "/" or "C:/". "a//" is expected to come back unchanged.
    const std::pair<const TCHAR*, const char*> Directories[] = {
        {TEXT("a\\b\\"), "a/b"}, {TEXT("/a/b"), "/a/b"}, {TEXT("/"), "/"}, {TEXT("C:/"), "C:/"}, {TEXT("a//"), "a//"}};
    for (const auto& [In, Out] : Directories)
    {
        FString Directory(In);
        FPaths::NormalizeDirectoryName(Directory);
        EXPECT_EQ(Utf8Of(Directory), Out) << Utf8Of(In);
    }

    // The relative part is joined onto the base, normalized and collapsed, so "../x\y.json" from
    // "/base/dir" gives "/base/x/y.json". An absolute second path ignores the base, and ".." from
    // "/base" stops at "/". With a single argument the base is the working directory.
    EXPECT_EQ(Utf8Of(FPaths::ConvertRelativePathToFull(TEXT("/base/dir"), TEXT("../x\\y.json"))), "/base/x/y.json");
    EXPECT_EQ(Utf8Of(FPaths::ConvertRelativePathToFull(TEXT("/base"), TEXT("/abs/./z"))), "/abs/z");
    EXPECT_EQ(Utf8Of(FPaths::ConvertRelativePathToFull(TEXT("/base"), TEXT(".."))), "/");
    EXPECT_EQ(Utf8Of(FPaths::ConvertRelativePathToFull(TEXT("sub/f.json"))), CurrentDir() + "/sub/f.json");
    FString Standard(TEXT("sub\\..\\g.json"));
    // MakeStandardFilename makes the path full against the working directory and collapses it, so
    // "sub\..\g.json" ends as the working directory plus "/g.json".
    FPaths::MakeStandardFilename(Standard);
    EXPECT_EQ(Utf8Of(Standard), CurrentDir() + "/g.json");
}

TEST_F(FPathsHooks, EngineDirectoriesFollowTheHooks)
{
    const std::string Cwd = CurrentDir();
    // With no overrides, the project directory is the working directory and the engine directory
    // is its Engine subfolder, each ending in a slash.
    EXPECT_EQ(Utf8Of(FPaths::ProjectDir()), Cwd + "/");
    EXPECT_EQ(Utf8Of(FPaths::EngineDir()), Cwd + "/Engine/");

    FTempDir Project;
    const std::string Root = Project.Path.string();
    // The project override is absolute and comes back as given plus a trailing slash. The engine
    // override is relative, with mixed separators and a "..", so it comes back normalized,
    // collapsed and made full: "engine\build/../root" becomes the working directory plus
    // "/engine/root/".
    UE::StandIn::SetProjectDir(FString(UTF8_TO_TCHAR(Root.c_str())));
    UE::StandIn::SetEngineDir(TEXT("engine\\build/../root"));
    // Saved, Logs, Plugins and Content all derive from the overridden project directory. Engine
    // plugins derive from the resolved engine directory.
    const std::pair<FString, std::string> Expected[] = {
        {FPaths::ProjectDir(), Root + "/"},
        {FPaths::ProjectSavedDir(), Root + "/Saved/"},
        {FPaths::ProjectLogDir(), Root + "/Saved/Logs/"},
        {FPaths::ProjectPluginsDir(), Root + "/Plugins/"},
        {FPaths::ProjectContentDir(), Root + "/Content/"},
        {FPaths::EngineDir(), Cwd + "/engine/root/"},
        {FPaths::EnginePluginsDir(), Cwd + "/engine/root/Plugins/"},
    };
    for (const auto& [Dir, Path] : Expected)
    {
        EXPECT_EQ(Utf8Of(Dir), Path);
    }
    // ProjectDir names a real directory, so FileExists is false for it. Because it ends in a
    // slash, a file name can be added with plain +.
    EXPECT_TRUE(FPaths::DirectoryExists(FPaths::ProjectDir()));
    EXPECT_FALSE(FPaths::FileExists(FPaths::ProjectDir()));
    WriteBytes(Project.Native("x.json"), "{}");
    EXPECT_TRUE(FPaths::FileExists(FPaths::ProjectDir() + TEXT("x.json")));

    // Clearing the override inside the test puts the derived directories back under the working
    // directory straight away.
    UE::StandIn::SetProjectDir(FString());
    EXPECT_EQ(Utf8Of(FPaths::ProjectSavedDir()), Cwd + "/Saved/");
}
