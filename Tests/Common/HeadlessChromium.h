// Running Debian's headless Chromium from a test: the pages our renderers write must load in a real
// browser, and the screenshots it takes are what the README shows.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace kivamot::test
{
// Runs Command through the shell; its exit code, and what it wrote to stdout in Output.
inline int RunCommand(const std::string& Command, std::string& Output)
{
    Output.clear();
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        return -1;
    }
    std::array<char, 4096> Buffer{};
    size_t Read = 0;
    while ((Read = fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0)
    {
        Output.append(Buffer.data(), Read);
    }
    const int Status = pclose(Pipe);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// The command line that runs Chromium headless with Arguments. Each test process gets its own
// profile, since two Chromiums on one profile refuse each other when ctest runs suites in parallel.
inline std::string ChromiumCommand(const std::string& Arguments)
{
    // Root has no sandbox; the machine has no GPU. The timeout only matters when something is broken.
    const std::filesystem::path Profile =
        std::filesystem::temp_directory_path() / ("kivamot_chromium_" + std::to_string(getpid()));
    return "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --disable-dev-shm-usage "
           "--user-data-dir=" + Profile.string() + " " + Arguments + " 2>/dev/null";
}

// Width and height from a PNG's header; 0 x 0 when the file is not a PNG.
inline std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& Png)
{
    FILE* In = fopen(Png.c_str(), "rb");
    unsigned char Header[24] = {};
    const size_t Read = In ? fread(Header, 1, sizeof(Header), In) : 0;
    if (In)
    {
        fclose(In);
    }
    const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (Read != sizeof(Header) || std::memcmp(Header, Signature, 8) != 0)
    {
        return {0, 0};
    }
    const auto Be32 = [&Header](int At) {
        return uint32_t(Header[At]) << 24 | uint32_t(Header[At + 1]) << 16 | uint32_t(Header[At + 2]) << 8 | Header[At + 3];
    };
    return {Be32(16), Be32(20)};
}
} // namespace kivamot::test
