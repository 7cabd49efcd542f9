// Whole-file text and byte loads and saves: every encoding byte for byte, malformed and unreadable
// input, and saves that fail without leaving anything behind.
#include "Misc/FileHelper.h"

#include "Dom/JsonObject.h"
#include "Serialization/JsonSerializer.h"

#include "EngineTestHelpers.h"
#include "FileTestHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(FileHelperLoad, DecodesByByteOrderMark)
{
    struct FCase
    {
        const char* Name;
        std::string Bytes;
        std::string Text; // UTF-8 of the expected string
    };
    // Expected texts are written in UTF-8. FF FE and FE FF select UTF-16 LE and BE, EF BB BF
    // selects UTF-8, and the mark itself is dropped. Without a mark the bytes are read as UTF-8.
    // Each malformed sequence becomes one U+FFFD: an overlong pair, an encoded surrogate, a lone
    // surrogate or an odd trailing byte.
    const FCase Cases[] = {
        {"ascii", "{\"a\":1}", "{\"a\":1}"},
        {"utf8", "\xE9\xAA\xA8\xE7\x9B\xA4", "骨盤"},
        {"utf8 with bom", "\xEF\xBB\xBF" "a\xC3\xA9", "aé"},
        {"utf16 le", std::string("\xFF\xFE" "a\0\xA8\x9A", 6), "a骨"},
        {"utf16 be", std::string("\xFE\xFF\0a\x9A\xA8", 6), "a骨"},
        {"utf16 le surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600"},
        {"utf16 le lone high surrogate", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\uFFFDa"},
        {"utf16 be lone low surrogate", std::string("\xFE\xFF\xDC\x00\0a", 6), "\uFFFDa"},
        {"utf16 le odd last byte", std::string("\xFF\xFE" "a\0b", 5), "a\uFFFD"},
        {"invalid utf8 bytes", "a\xFF" "b\xC3", "a\uFFFDb\uFFFD"},
        {"overlong utf8", "\xC0\xAF", "\uFFFD"},
        {"utf8-encoded surrogate", "\xED\xA0\x80", "\uFFFD"},
        {"embedded nul", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
        {"only a utf8 bom", "\xEF\xBB\xBF", ""},
        {"only a utf16 bom", "\xFF\xFE", ""},
        {"crlf kept", "a\r\nb", "a\r\nb"},
    };
    FTempDir Dir;
    for (const FCase& Case : Cases)
    {
        WriteBytes(Dir.Native("fixture"), Case.Bytes);
        // Text starts as "stale", so each load must replace the string, not append to it.
        FString Text = TEXT("stale");
        ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *(Dir / "fixture"))) << Case.Name;
        EXPECT_EQ(Utf8Of(Text), Case.Text) << Case.Name;
    }
}

TEST(FileHelperLoad, Utf16FileWithBomParsesAsJson)
{
    FTempDir Dir;
    const std::u16string Json = u"{ \"node_0\": \"骨盤\" }";
    // UTF-16 LE is built by writing each code unit low byte first after an FF FE mark. All the
    // characters are in the BMP, so each is one unit.
    std::string Bytes = "\xFF\xFE";
    for (const char16_t Unit : Json)
    {
        Bytes.push_back(static_cast<char>(Unit & 0xFF));
        Bytes.push_back(static_cast<char>(Unit >> 8));
    }
    WriteBytes(Dir.Native("map.json"), Bytes);
    FString Text;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *(Dir / "map.json")));
    TSharedPtr<FJsonObject> Object;
    ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object));
    EXPECT_EQ(Utf8Of(Object->GetStringField(TEXT("node_0"))), "骨盤");
}

TEST(FileHelperLoad, UnreadablePathsFailAndLeaveTheResult)
{
    FTempDir Dir;
    fs::create_directory(Dir.Native("folder"));
    ASSERT_EQ(::mkfifo(Dir.Native("fifo").c_str(), 0600), 0);
    // 2 GiB without a byte on disk: more than a TArray<uint8> can hold.
    WriteBytes(Dir.Native("huge.json"), "{");
    // 1 << 31 = 2147483648 bytes, one past the largest int32. The file is sparse, so it takes no
    // real disk space.
    fs::resize_file(Dir.Native("huge.json"), uintmax_t(1) << 31);
    // Every path must make both loaders fail and leave their outputs untouched.
    const FString Paths[] = {Dir / "missing.json", Dir / "folder", Dir / "fifo", TEXT("/dev/zero"), TEXT(""), Dir / "huge.json"};
    for (const FString& Path : Paths)
    {
        FString Text = TEXT("unchanged");
        EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *Path)) << Utf8Of(Path);
        EXPECT_EQ(Utf8Of(Text), "unchanged") << Utf8Of(Path);
        TArray<uint8> Bytes{1, 2, 3};
        EXPECT_FALSE(FFileHelper::LoadFileToArray(Bytes, *Path)) << Utf8Of(Path);
        EXPECT_EQ(Bytes.Num(), 3) << Utf8Of(Path);
    }
}

// All 256 byte values load unchanged, because the array load does no text decoding.
TEST(FileHelperLoad, ArrayHoldsEveryByteValue)
{
    FTempDir Dir;
    std::string All;
    for (int Value = 0; Value < 256; ++Value)
    {
        All.push_back(static_cast<char>(Value));
    }
    WriteBytes(Dir.Native("all.bin"), All);
    TArray<uint8> Bytes;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *(Dir / "all.bin")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num()), All);
}

TEST(FileHelperSave, EncodingsByteForByteAndBack)
{
    using EEncoding = FFileHelper::EEncodingOptions;
    struct FCase
    {
        const char* Name;
        FString Text;
        EEncoding Encoding;
        std::string Bytes;
        bool bLossless;
    };
    const FString Mixed = TEXT("aé骨\U0001F600");
    // AutoDetect writes pure ASCII as plain bytes. Anything else, even Latin-1 "aé", is written as
    // UTF-16 LE with a mark. ForceAnsi writes é as E9, and writes 骨 and the whole surrogate pair
    // each as one '?', so that case is not lossless. An empty string gives zero bytes, or only the
    // mark under ForceUTF8.
    const FCase Cases[] = {
        {"ascii, auto", TEXT("{\r\n\t\"a\": 1\r\n}"), EEncoding::AutoDetect, "{\r\n\t\"a\": 1\r\n}", true},
        {"latin, auto", TEXT("aé"), EEncoding::AutoDetect, std::string("\xFF\xFE" "a\0\xE9\0", 6), true},
        {"mixed, auto", Mixed, EEncoding::AutoDetect, std::string("\xFF\xFE" "a\0\xE9\0\xA8\x9A\x3D\xD8\x00\xDE", 12), true},
        {"mixed, ansi", Mixed, EEncoding::ForceAnsi, "a\xE9??", false},
        {"mixed, unicode", Mixed, EEncoding::ForceUnicode, std::string("\xFF\xFE" "a\0\xE9\0\xA8\x9A\x3D\xD8\x00\xDE", 12), true},
        {"mixed, utf8", Mixed, EEncoding::ForceUTF8, "\xEF\xBB\xBF" "a\xC3\xA9\xE9\xAA\xA8\xF0\x9F\x98\x80", true},
        {"mixed, utf8 without bom", Mixed, EEncoding::ForceUTF8WithoutBOM, "a\xC3\xA9\xE9\xAA\xA8\xF0\x9F\x98\x80", true},
        {"ascii, forced unicode", TEXT("a"), EEncoding::ForceUnicode, std::string("\xFF\xFE" "a\0", 4), true},
        {"empty, auto", TEXT(""), EEncoding::AutoDetect, "", true},
        {"empty, utf8", TEXT(""), EEncoding::ForceUTF8, "\xEF\xBB\xBF", true},
    };
    FTempDir Dir;
    for (const FCase& Case : Cases)
    {
        // The same file is reused for every case, so each save must fully replace any earlier,
        // longer contents.
        const FString File = Dir / "saved.txt";
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Case.Text, *File, Case.Encoding)) << Case.Name;
        EXPECT_EQ(ReadBytes(Dir.Native("saved.txt")), Case.Bytes) << Case.Name;
        if (Case.bLossless)
        {
            FString Loaded;
            ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *File)) << Case.Name;
            EXPECT_EQ(Utf8Of(Loaded), Utf8Of(Case.Text)) << Case.Name;
        }
    }
}

TEST(FileHelperSave, ReplacesAnExistingFileKeepingItsModeAndLinks)
{
    FTempDir Dir;
    WriteBytes(Dir.Native("target.json"), "a much longer old content");
    ASSERT_EQ(::chmod(Dir.Native("target.json").c_str(), 0640), 0);
    fs::create_symlink(Dir.Native("target.json"), Dir.Native("link.json"));

    // Saving through a symlink writes the target and keeps the link a link. The target keeps its
    // 0640 mode, and the two directory entries (target and link) show no temporary file is left
    // behind.
    ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("new"), *(Dir / "link.json"), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
    EXPECT_TRUE(fs::is_symlink(Dir.Native("link.json")));
    EXPECT_EQ(ReadBytes(Dir.Native("target.json")), "new");
    struct stat Info;
    ASSERT_EQ(::stat(Dir.Native("target.json").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 2) << "no temporary file is left";
}

TEST(FileHelperSave, FailuresCreateAndChangeNothing)
{
    FTempDir Dir;
    WriteBytes(Dir.Native("locked.json"), "keep me");
    // Mode 0444 makes the existing file read-only for the save.
    ASSERT_EQ(::chmod(Dir.Native("locked.json").c_str(), 0444), 0);
    fs::create_directory(Dir.Native("folder"));

    struct FCase
    {
        const char* Name;
        FString Path;
    };
    const FCase Cases[] = {
        {"missing directory", Dir / "missing/out.json"},
        {"read-only target", Dir / "locked.json"},
        {"directory as target", Dir / "folder"},
        {"empty name", TEXT("")},
    };
    for (const FCase& Case : Cases)
    {
        // Each case is tried with both the string save and the array save.
        EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("text"), *Case.Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
            << Case.Name;
        TArray<uint8> Bytes{1};
        EXPECT_FALSE(FFileHelper::SaveArrayToFile(Bytes, *Case.Path)) << Case.Name;
    }
    // After all the failures, the missing folder has not been created, the locked file is
    // unchanged and the folder is still empty. Only locked.json and folder remain.
    EXPECT_FALSE(fs::exists(Dir.Native("missing")));
    EXPECT_EQ(ReadBytes(Dir.Native("locked.json")), "keep me");
    EXPECT_TRUE(fs::is_empty(Dir.Native("folder")));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 2) << "no temporary file is left";
}

TEST(FileHelperSave, ArrayBytesExactly)
{
    FTempDir Dir;
    const TArray<uint8> Bytes{0x00, 0xFF, 0x0D, 0x0A, 0x80};
    ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *(Dir / "raw.bin")));
    // The bytes are written exactly as given, NUL and CR LF included, with no line-ending
    // translation.
    EXPECT_EQ(ReadBytes(Dir.Native("raw.bin")), std::string("\0\xFF\r\n\x80", 5));
}
