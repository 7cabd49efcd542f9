// IFileManager and the platform file layer on a temporary folder.
#include "HAL/FileManager.h"

#include "HAL/PlatformFileManager.h"

#include "EngineTestHelpers.h"
#include "FileTestHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

// MakeDirectory without the tree flag makes only the last level, so a missing parent fails and
// nothing is left behind. With the flag it makes every missing level, and a directory that already
// exists still counts as success.
TEST(FileManagerDirectories, MakeOneLevelOrATree)
{
    FTempDir Dir;
    IFileManager& Files = IFileManager::Get();
    EXPECT_FALSE(Files.MakeDirectory(*(Dir / "a/b/c"))) << "one level needs its parent";
    EXPECT_FALSE(Files.DirectoryExists(*(Dir / "a")));
    EXPECT_TRUE(Files.MakeDirectory(*(Dir / "a/b/c"), true));
    EXPECT_TRUE(Files.DirectoryExists(*(Dir / "a/b/c")));
    EXPECT_TRUE(Files.MakeDirectory(*(Dir / "a/b/c"), true)) << "an existing directory is success";
    EXPECT_TRUE(Files.MakeDirectory(*(Dir / "a/d")));
    // The platform layer's CreateDirectoryTree is expected to accept a doubled slash and a
    // trailing slash and still make x/y.
    EXPECT_TRUE(FPlatformFileManager::Get().GetPlatformFile().CreateDirectoryTree(*(Dir / "x//y/")));
    EXPECT_TRUE(fs::is_directory(Dir.Native("x/y")));

    // A plain file at the path makes directory creation fail, even in tree mode, and it also
    // blocks any path below it. FileExists and DirectoryExists each answer true only for their own
    // kind of entry.
    WriteBytes(Dir.Native("file"), "x");
    EXPECT_FALSE(Files.MakeDirectory(*(Dir / "file"), true)) << "a file stands in the way";
    EXPECT_FALSE(Files.MakeDirectory(*(Dir / "file/sub"), true));
    EXPECT_FALSE(Files.DirectoryExists(*(Dir / "file")));
    EXPECT_TRUE(Files.FileExists(*(Dir / "file")));
    EXPECT_FALSE(Files.FileExists(*(Dir / "a")));
}

TEST(FileManagerFiles, SizeTimeStampAndDelete)
{
    FTempDir Dir;
    IFileManager& Files = IFileManager::Get();
    WriteBytes(Dir.Native("five.txt"), "12345");
    // FileSize gives the byte count of a file, so five bytes give 5. It gives -1 both for a
    // missing path and for a directory.
    EXPECT_EQ(Files.FileSize(*(Dir / "five.txt")), 5);
    EXPECT_EQ(Files.FileSize(*(Dir / "missing.txt")), -1);
    EXPECT_EQ(Files.FileSize(*(Dir / "")), -1) << "a directory has no file size";

    // 2024-02-29 13:14:15.250 UTC
    const timespec Times[2] = {{1709212455, 250000000}, {1709212455, 250000000}};
    // Both access and modification times are set to the same second plus 250 ms, so GetTimeStamp
    // must keep sub-second precision; the seconds and the millisecond are checked apart. A missing
    // file gives a default-constructed FDateTime.
    ASSERT_EQ(::utimensat(AT_FDCWD, Dir.Native("five.txt").c_str(), Times, 0), 0);
    const FDateTime Stamp = Files.GetTimeStamp(*(Dir / "five.txt"));
    EXPECT_EQ(Stamp.ToUnixTimestamp(), 1709212455);
    EXPECT_EQ(Stamp.GetMillisecond(), 250);
    EXPECT_EQ(Files.GetTimeStamp(*(Dir / "missing.txt")).GetTicks(), FDateTime().GetTicks());

    // Deleting a missing file counts as success unless the second argument is true. A directory is
    // refused and stays in place.
    EXPECT_TRUE(Files.Delete(*(Dir / "missing.txt")));
    EXPECT_FALSE(Files.Delete(*(Dir / "missing.txt"), true));
    fs::create_directory(Dir.Native("folder"));
    EXPECT_FALSE(Files.Delete(*(Dir / "folder")));
    EXPECT_TRUE(fs::exists(Dir.Native("folder")));

    // Mode 0444 makes the file read-only. Delete then fails without its third argument and removes
    // the file with it set to true.
    ASSERT_EQ(::chmod(Dir.Native("five.txt").c_str(), 0444), 0);
    EXPECT_TRUE(FPlatformFileManager::Get().GetPlatformFile().IsReadOnly(*(Dir / "five.txt")));
    EXPECT_FALSE(Files.Delete(*(Dir / "five.txt")));
    EXPECT_TRUE(fs::exists(Dir.Native("five.txt")));
    EXPECT_TRUE(Files.Delete(*(Dir / "five.txt"), true, true));
    EXPECT_FALSE(fs::exists(Dir.Native("five.txt")));
}

TEST(FileManagerFiles, FindFilesByExtension)
{
    FTempDir Dir;
    // The names mix an upper-case extension, a double extension and a file named just json, and
    // there is a directory named folder.json. Together they show that the filter matches only the
    // last extension, ignores case, works with or without a leading dot, and lists files only.
    for (const char* Name : {"b.json", "a.JSON", "c.json.bak", "notes.txt", "json"})
    {
        WriteBytes(Dir.Native(Name), "x");
    }
    fs::create_directory(Dir.Native("folder.json"));
    struct FCase
    {
        const TCHAR* Extension;
        std::vector<std::string> Found;
    };
    const FCase Cases[] = {
        {TEXT("json"), {"a.JSON", "b.json"}},
        {TEXT(".json"), {"a.JSON", "b.json"}},
        {TEXT(""), {"a.JSON", "b.json", "c.json.bak", "json", "notes.txt"}},
        {nullptr, {"a.JSON", "b.json", "c.json.bak", "json", "notes.txt"}},
        {TEXT("png"), {}},
    };
    for (const FCase& Case : Cases)
    {
        // Found starts with a stale entry, so every case also shows that FindFiles empties its
        // output first. The expected lists are in name order.
        TArray<FString> Found{TEXT("stale")};
        IFileManager::Get().FindFiles(Found, *(Dir / ""), Case.Extension);
        std::vector<std::string> Names;
        for (const FString& Name : Found)
        {
            Names.push_back(Utf8Of(Name));
        }
        EXPECT_EQ(Names, Case.Found) << (Case.Extension ? Utf8Of(Case.Extension) : "null");
    }
    // A directory that does not exist gives an empty list and still clears the stale entry.
    TArray<FString> None{TEXT("stale")};
    IFileManager::Get().FindFiles(None, *(Dir / "missing"), TEXT("json"));
    EXPECT_EQ(None.Num(), 0);
}
