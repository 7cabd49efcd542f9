// A fresh temporary folder per test, and byte helpers for file fixtures.
#pragma once

#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FTempDir
{
public:
    FTempDir()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "kivamot_files_XXXXXX").string();
        const char* Made = ::mkdtemp(Template.data());
        EXPECT_NE(Made, nullptr);
        Path = Template;
    }
    ~FTempDir()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }

    // Path / Name as an engine string.
    FString operator/(const std::string& Name) const { return FString(UTF8_TO_TCHAR((Path / Name).c_str())); }
    std::filesystem::path Native(const std::string& Name) const { return Path / Name; }

    std::filesystem::path Path;
};

inline void WriteBytes(const std::filesystem::path& File, const std::string& Bytes)
{
    std::ofstream Out(File, std::ios::binary);
    Out << Bytes;
}

inline std::string ReadBytes(const std::filesystem::path& File)
{
    std::ifstream In(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// UTF-8 of the whole string, embedded NULs included.
inline std::string Utf8Of(const FString& Text) { return UE::StandIn::Utf16ToUtf8(*Text, Text.Len()); }
