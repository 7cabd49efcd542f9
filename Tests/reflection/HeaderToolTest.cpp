// The header tool as the build runs it: a separate process over header files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Declared here so posix_spawn can hand the test's own environment to the tool unchanged.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// One finished run of the tool: its exit status and all it printed on stderr.
struct FRun
{
    // Stays -1 when posix_spawn fails or the tool does not exit normally (for example, it is
    // killed by a signal). The tests only ever expect 0, 1 or 2.
    int ExitCode = -1;
    std::string Errors; // what the tool wrote to stderr
};

// Reads the whole file as raw bytes into one string. If the file cannot be opened, nothing is
// streamed and the result is empty.
std::string ReadAll(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

// Gives each test a private scratch directory, which holds the headers it writes, the captured
// stderr and the tool's out directory.
class HeaderToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep concurrent test processes and different tests
        // apart, as in uht_4242_MalformedMarkupIsReportedAtItsLine. remove_all first clears
        // anything left under the same name.
        Dir = fs::temp_directory_path() / ("uht_" + std::to_string(::getpid()) + "_" + Info->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    // Removes the headers, the stderr file and every generated output together.
    void TearDown() override { fs::remove_all(Dir); }

    // Writes Text byte for byte, so the invalid UTF-8 case reaches the tool as written. A second
    // call with the same Name overwrites the file, which is how the malformed-markup loop reuses
    // Bad.h.
    fs::path WriteHeader(const std::string& Name, const std::string& Text)
    {
        const fs::path Path = Dir / Name;
        // The temporary stream is flushed and closed at the end of this statement, before any
        // later call starts the tool.
        std::ofstream(Path, std::ios::binary) << Text;
        return Path;
    }

    // Runs the tool with Args (no shell involved), stderr captured in a file.
    FRun Run(const std::vector<std::string>& Args)
    {
        // Truncated by every spawned run, so Errors holds only the latest run's diagnostics.
        const fs::path ErrorsPath = Dir / "stderr.txt";
        // argv[0] is the tool's own path, followed by Args in the given order.
        std::vector<std::string> Argv = {UHT_EXECUTABLE};
        Argv.insert(Argv.end(), Args.begin(), Args.end());
        std::vector<char*> Pointers;
        // The pointers point into Argv's strings, so Argv must stay alive and unresized until
        // posix_spawn has copied them. data() gives the non-const char* that posix_spawn's argv
        // type needs.
        for (std::string& Arg : Argv)
        {
            Pointers.push_back(Arg.data());
        }
        // argv must end with a null pointer.
        Pointers.push_back(nullptr);

        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        // stdout is thrown away, because the tests inspect only stderr and the files written to
        // disk.
        posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
        // The file is opened as descriptor 2 inside the child. O_TRUNC drops the previous run's
        // text.
        posix_spawn_file_actions_addopen(&Actions, 2, ErrorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t Pid = 0;
        FRun Result;
        // posix_spawn returns 0 on success. On failure there is nothing to wait for, and ExitCode
        // keeps -1.
        if (posix_spawn(&Pid, UHT_EXECUTABLE, &Actions, nullptr, Pointers.data(), environ) == 0)
        {
            int Status = 0;
            // Blocks with no timeout until the tool ends.
            waitpid(Pid, &Status, 0);
            // WEXITSTATUS is only meaningful after a normal exit, so a run ended by a signal
            // reports -1.
            Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        }
        posix_spawn_file_actions_destroy(&Actions);
        Result.Errors = ReadAll(ErrorsPath);
        return Result;
    }

    // Every run uses module Probe, API macro PROBE_API and Dir/out as output, with the headers as
    // trailing positional arguments. An empty Headers list still passes all three options.
    FRun RunOn(const std::vector<fs::path>& Headers)
    {
        std::vector<std::string> Args = {"--module", "Probe", "--api", "PROBE_API", "--output", (Dir / "out").string()};
        for (const fs::path& Header : Headers)
        {
            Args.push_back(Header.string());
        }
        return Run(Args);
    }

    fs::path Dir;
};

// A well-formed header around Body (a class body's members), so each bad case differs in one place.
std::string ClassHeader(const std::string& Body)
{
    return "#pragma once\n"                  // 1
           "#include \"Bad.generated.h\"\n"  // 2
           "UCLASS()\n"                      // 3
           "class UBad : public UObject\n"   // 4
           "{\n"                             // 5
           "    GENERATED_BODY()\n"          // 6
           + Body +                          // 7...
           "};\n";
}
}

// Each malformed header must make the tool exit with 1, and its stderr must begin with a
// compiler-style "path:line: error: " for the expected line, followed somewhere by the expected
// message.
TEST_F(HeaderToolTest, MalformedMarkupIsReportedAtItsLine)
{
    // What labels the case in failure traces. Line is 1-based within the header. Message only
    // needs to appear somewhere in stderr.
    struct FCase
    {
        const char* What;
        std::string Header;
        int Line;
        const char* Message;
    };
    // Cases not built by ClassHeader count from their own first line. A multi-line markup error is
    // expected either at its opening line or at the offending one. An unclosed UPROPERTY( is
    // reported at 7, where it opens, while a second edit specifier on the continuation line is
    // reported at 8.
    const FCase Cases[] = {
        {"missing closing parenthesis", ClassHeader("    UPROPERTY(EditAnywhere, Category = \"X\"\n    float Value;\n"), 7,
         "missing ')' to close UPROPERTY("},
        {"UPROPERTY with no declaration after it", ClassHeader("    UPROPERTY(EditAnywhere)\n"), 7,
         "UPROPERTY must be followed by a variable declaration"},
        {"UPROPERTY followed by a function", ClassHeader("    UPROPERTY()\n    void Tick();\n"), 8, "use UFUNCTION"},
        {"unknown property specifier", ClassHeader("    UPROPERTY(EditAnywere)\n    float Value;\n"), 7,
         "unknown UPROPERTY specifier 'EditAnywere'"},
        {"unknown function specifier", ClassHeader("    UFUNCTION(BlueprintCallabel)\n    void Run();\n"), 7,
         "unknown UFUNCTION specifier 'BlueprintCallabel'"},
        {"unknown class specifier", "#include \"Bad.generated.h\"\nUCLASS(Blueprintible)\nclass UBad : public UObject\n{\n    GENERATED_BODY()\n};\n",
         2, "unknown UCLASS specifier 'Blueprintible'"},
        {"unterminated string", ClassHeader("    UPROPERTY(meta = (DisplayName = \"Speed))\n    float Value;\n"), 7,
         "unterminated string literal"},
        {"unterminated comment", ClassHeader("    /* never closed\n    float Value;\n"), 7, "unterminated /* comment"},
        {"two edit specifiers", ClassHeader("    UPROPERTY(EditAnywhere,\n              VisibleAnywhere)\n    float Value;\n"), 8,
         "more than one edit/visibility specifier"},
        {"read-write and read-only", ClassHeader("    UPROPERTY(BlueprintReadWrite, BlueprintReadOnly)\n    float Value;\n"), 7,
         "cannot combine BlueprintReadWrite and BlueprintReadOnly"},
        {"pointer to a struct", ClassHeader("\n    UPROPERTY()\n    FVector* Where;\n"), 9, "only pointers to UObject classes"},
        {"bitfield", ClassHeader("    UPROPERTY()\n    uint8 bFlag : 1;\n"), 8, "bitfield"},
        {"nested container", ClassHeader("    UPROPERTY()\n    TArray<TArray<int32>> Grid;\n"), 8, "nested containers"},
        {"pure function without a result", ClassHeader("    UFUNCTION(BlueprintPure)\n    void Nothing() const;\n"), 8,
         "BlueprintPure is not allowed"},
        {"native event with a body", ClassHeader("    UFUNCTION(BlueprintNativeEvent)\n    void Remap() {}\n"), 8,
         "implement Remap_Implementation"},
        {"UPROPERTY outside a class", "#pragma once\n\nUPROPERTY()\nfloat Loose;\n", 3, "outside a UCLASS or USTRUCT"},
        {"missing GENERATED_BODY", "#include \"Bad.generated.h\"\nUCLASS()\nclass UBad : public UObject\n{\n};\n", 2,
         "expected a GENERATED_BODY()"},
        {"missing generated include", "#pragma once\nUSTRUCT()\nstruct FBad\n{\n    GENERATED_BODY()\n};\n", 2,
         "expected #include \"Bad.generated.h\""},
        {"include after the generated one", "#include \"Bad.generated.h\"\n#include \"Later.h\"\nUENUM()\nenum class EBad : uint8 { A };\n",
         2, "must be the last #include"},
        {"class without its prefix", "#include \"Bad.generated.h\"\nUCLASS()\nclass Bad : public UObject\n{\n    GENERATED_BODY()\n};\n", 2,
         "invalid Unreal prefix"},
        {"function in a struct", "#include \"Bad.generated.h\"\nUSTRUCT()\nstruct FBad\n{\n    GENERATED_BODY()\n    UFUNCTION()\n    void F();\n};\n",
         6, "only allowed in a UCLASS"},
        {"enum without a fixed type", "#include \"Bad.generated.h\"\nUENUM()\nenum EBad { A };\n", 2, "needs an underlying type"},
        {"unclosed enumerator list", "#include \"Bad.generated.h\"\nUENUM()\nenum class EBad : uint8 { A UMETA(DisplayName = \"A\"\n", 3,
         "missing ')' to close UMETA("},
        {"invalid UTF-8", ClassHeader("    // caf\xC3\x28\n    UPROPERTY()\n    float Value;\n"), 7, "invalid UTF-8"},
    };
    // Every case reuses the file name Bad.h, which matches the Bad.generated.h include that the
    // well-formed parts expect.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const fs::path Header = WriteHeader("Bad.h", Case.Header);
        const FRun Result = RunOn({Header});
        EXPECT_EQ(Result.ExitCode, 1);
        // For example "<Dir>/Bad.h:7: error: ". The path is the one given on the command line.
        const std::string Expected = Header.string() + ":" + std::to_string(Case.Line) + ": error: ";
        // rfind with position 0 can only match at the very start, so this requires the expected
        // diagnostic to be the first thing printed.
        EXPECT_EQ(Result.Errors.rfind(Expected, 0), 0u) << Result.Errors;
        EXPECT_NE(Result.Errors.find(Case.Message), std::string::npos) << Result.Errors;
    }
}

TEST_F(HeaderToolTest, WritesEveryOutputAndRewritesOnlyWhatChanged)
{
    // Has no markup. The UCLASS() inside a comment must not be taken as markup, yet the file still
    // gets its own generated header below.
    const fs::path Plain = WriteHeader("Plain.h", "#pragma once\n// UCLASS() in a comment is not markup.\nstruct FPlain { int X; };\n");
    const fs::path Marked = WriteHeader("Marked.h", "#pragma once\n#include \"Marked.generated.h\"\n\nUSTRUCT()\nstruct FMarked\n{\n"
                                                    "    GENERATED_BODY()\n    UPROPERTY()\n    int32 X = 0;\n};\n");
    // ASSERT stops the test here, so the later reads never run against outputs that do not exist.
    ASSERT_EQ(RunOn({Plain, Marked}).ExitCode, 0);
    const fs::path Out = Dir / "out";
    ASSERT_TRUE(fs::exists(Out / "Plain.generated.h"));
    ASSERT_TRUE(fs::exists(Out / "Marked.generated.h"));
    ASSERT_TRUE(fs::exists(Out / "Probe.gen.cpp"));
    const std::string Generated = ReadAll(Out / "Marked.generated.h");
    EXPECT_NE(Generated.find("#define FID_Probe_Marked_h_7_GENERATED_BODY"), std::string::npos) << Generated;
    EXPECT_NE(Generated.find("#define CURRENT_FILE_ID FID_Probe_Marked_h"), std::string::npos);
    // The module-wide source must hold the construction function for the one reflected struct.
    EXPECT_NE(ReadAll(Out / "Probe.gen.cpp").find("Z_Construct_UScriptStruct_FMarked"), std::string::npos);

    // Unchanged outputs keep their files (and times), so the build recompiles nothing.
    const fs::file_time_type Before = fs::last_write_time(Out / "Marked.generated.h");
    // Taken before a second run over the same two headers, so equal times afterwards mean the tool
    // left the files untouched.
    const fs::file_time_type SourceBefore = fs::last_write_time(Out / "Probe.gen.cpp");
    ASSERT_EQ(RunOn({Plain, Marked}).ExitCode, 0);
    EXPECT_EQ(fs::last_write_time(Out / "Marked.generated.h"), Before);
    EXPECT_EQ(fs::last_write_time(Out / "Probe.gen.cpp"), SourceBefore);

    // A module without headers still gets its (empty) source.
    ASSERT_EQ(RunOn({}).ExitCode, 0);
    EXPECT_TRUE(fs::exists(Out / "Probe.gen.cpp"));
    EXPECT_EQ(ReadAll(Out / "Probe.gen.cpp").find("#include"), std::string::npos);
}

// Usage errors must exit with 2 before anything is written. Problems with the named files exit
// with 1 instead.
TEST_F(HeaderToolTest, RefusesBadUsageWithoutWritingAnything)
{
    const fs::path Header = WriteHeader("Marked.h", "#pragma once\n");
    struct FCase
    {
        std::vector<std::string> Args;
        const char* Message;
    };
    // Each case breaks exactly one thing. Case 1 drops --module, case 2 drops --api, case 3 gives
    // a path-like module, case 4 drops --output and case 5 adds an unknown flag. A missing module
    // and a module containing '/' produce the same identifier message.
    const FCase Cases[] = {
        {{"--api", "X_API", "--output", (Dir / "out").string(), Header.string()}, "--module must be a C++ identifier"},
        {{"--module", "Probe", "--output", (Dir / "out").string(), Header.string()}, "--api must be a C++ identifier"},
        {{"--module", "Probe/../x", "--api", "X_API", "--output", (Dir / "out").string()}, "--module must be a C++ identifier"},
        {{"--module", "Probe", "--api", "X_API", Header.string()}, "--output is required"},
        {{"--module", "Probe", "--api", "X_API", "--output", (Dir / "out").string(), "--verbose"}, "unknown option --verbose"},
    };
    for (const FCase& Case : Cases)
    {
        const FRun Result = Run(Case.Args);
        // Case.Message is streamed so a failing exit code shows which case it came from.
        EXPECT_EQ(Result.ExitCode, 2) << Case.Message;
        EXPECT_NE(Result.Errors.find(Case.Message), std::string::npos) << Result.Errors;
    }
    // Checked once after all five cases, so none of them may have created the output directory.
    EXPECT_FALSE(fs::exists(Dir / "out"));

    const FRun Missing = RunOn({Dir / "Absent.h"});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_NE(Missing.Errors.find("Absent.h:1: error: cannot read the file"), std::string::npos) << Missing.Errors;

    const fs::path Other = Dir / "sub";
    fs::create_directories(Other);
    // Same file name in a different directory. Both headers would need the same
    // Out/Marked.generated.h, so the tool must refuse the pair with exit 1.
    const fs::path Twin = Other / "Marked.h";
    std::ofstream(Twin) << "#pragma once\n";
    const FRun Twins = RunOn({Header, Twin});
    EXPECT_EQ(Twins.ExitCode, 1);
    EXPECT_NE(Twins.Errors.find("also named Marked.h"), std::string::npos) << Twins.Errors;
}
