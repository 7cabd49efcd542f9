// The stand-in UnrealHeaderTool:
//   UnrealHeaderTool --module <ModuleName> --api <API_MACRO> --output <dir> <header>...
// writes <dir>/<HeaderBaseName>.generated.h for every header and <dir>/<ModuleName>.gen.cpp, each
// only when its content changed (so that the build does not recompile what did not change).
// Malformed markup is reported as "file:line: error: message" and exits with 1; bad usage with 2.

#include "CodeGen.h"
#include "Diagnostics.h"
#include "Lexer.h"
#include "Parser.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Prints the problem and the usage line to stderr and returns 2, which main passes on as its exit
// code for bad usage, so every option error ends with a return of Usage(...).
int Usage(const std::string& Problem)
{
    std::cerr << "UnrealHeaderTool: " << Problem << "\n"
              << "usage: UnrealHeaderTool --module <ModuleName> --api <API_MACRO> --output <dir> <header>...\n";
    return 2;
}

// Accepts only non-empty strings of letters, digits and underscores that do not start with a
// digit: "Core_API" passes, while "1Core", "My-Module" and "" fail.
bool IsIdentifier(const std::string& S)
{
    if (S.empty() || std::isdigit(static_cast<unsigned char>(S[0])))
    {
        return false;
    }
    for (char C : S)
    {
        if (!std::isalnum(static_cast<unsigned char>(C)) && C != '_')
        {
            return false;
        }
    }
    return true;
}

// Reads the whole file in binary mode, so the bytes reach the lexer unchanged, including CR LF
// pairs. Returns false when the file cannot be opened; a stream that stopped at end of file still
// counts as success.
bool ReadFile(const std::string& Path, std::string& Out)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
    {
        return false;
    }
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    Out = Buffer.str();
    return static_cast<bool>(In) || In.eof();
}

// Writes Content unless the file already holds exactly that.
bool WriteIfChanged(const std::filesystem::path& Path, const std::string& Content)
{
    // A missing or unreadable output just fails ReadFile and falls through to a fresh write. An
    // identical file is left untouched, so its timestamp stays the same.
    std::string Existing;
    if (ReadFile(Path.string(), Existing) && Existing == Content)
    {
        return true;
    }
    // The content is written to a ".tmp" sibling and then renamed over the target, so a failed
    // write returns before the real name is touched.
    const std::filesystem::path Temp = Path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, so the file is complete on disk
        // when it takes the real name.
        std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
        Out << Content;
        if (!Out)
        {
            return false;
        }
    }
    std::error_code Error;
    std::filesystem::rename(Temp, Path, Error);
    return !Error;
}
}

int main(int Argc, char** Argv)
{
    Uht::FModuleInfo Module;
    std::string OutputDir;
    std::vector<std::string> Headers;
    for (int I = 1; I < Argc; ++I)
    {
        const std::string Arg = Argv[I];
        auto Value = [&](std::string& Out) {
            if (I + 1 >= Argc)
            {
                return false;
            }
            Out = Argv[++I];
            return true;
        };
        if (Arg == "--module")
        {
            if (!Value(Module.Name))
            {
                return Usage("--module needs a value");
            }
        }
        else if (Arg == "--api")
        {
            if (!Value(Module.ApiMacro))
            {
                return Usage("--api needs a value");
            }
        }
        else if (Arg == "--output")
        {
            if (!Value(OutputDir))
            {
                return Usage("--output needs a value");
            }
        }
        else if (Arg.rfind("--", 0) == 0)
        {
            // Any other argument starting with "--" is rejected; every argument without that
            // prefix is a header path, kept in command-line order.
            return Usage("unknown option " + Arg);
        }
        else
        {
            Headers.push_back(Arg);
        }
    }
    // Both end up in generated identifiers and file names.
    if (!IsIdentifier(Module.Name))
    {
        return Usage("--module must be a C++ identifier");
    }
    if (!IsIdentifier(Module.ApiMacro))
    {
        return Usage("--api must be a C++ identifier");
    }
    // An empty OutputDir means --output was never given, or was given an empty value.
    if (OutputDir.empty())
    {
        return Usage("--output is required");
    }

    // Every header is lexed and parsed before anything is written, so one bad header stops the run
    // with no output files touched.
    std::vector<Uht::FHeader> Parsed;
    std::set<std::string> BaseNames;
    for (const std::string& Path : Headers)
    {
        std::string Source;
        if (!ReadFile(Path, Source))
        {
            std::cerr << Path << ":1: error: cannot read the file\n";
            return 1;
        }
        try
        {
            Parsed.push_back(Uht::ParseHeader(Uht::Lex(Path, Source)));
        }
        catch (const Uht::FParseError& Error)
        {
            std::cerr << Error.File << ":" << Error.Line << ": error: " << Error.what() << "\n";
            return 1;
        }
        if (!BaseNames.insert(Parsed.back().BaseName).second)
        {
            std::cerr << Path << ":1: error: another header of module " << Module.Name << " is also named " << Parsed.back().BaseName
                      << ".h; their .generated.h files would collide\n";
            return 1;
        }
    }

    std::error_code Error;
    // create_directories also succeeds when the directory already exists.
    std::filesystem::create_directories(OutputDir, Error);
    if (Error)
    {
        std::cerr << "UnrealHeaderTool: cannot create " << OutputDir << ": " << Error.message() << "\n";
        return 1;
    }
    // GenerateModule yields pairs of file name and content, each written under OutputDir. The
    // first write failure ends the run with 1, and files written before it stay in place.
    for (const auto& [Name, Content] : Uht::GenerateModule(Module, Parsed))
    {
        const std::filesystem::path Path = std::filesystem::path(OutputDir) / Name;
        if (!WriteIfChanged(Path, Content))
        {
            std::cerr << "UnrealHeaderTool: cannot write " << Path.string() << "\n";
            return 1;
        }
    }
    return 0;
}
