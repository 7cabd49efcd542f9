/*
 * Loads and saves whole files for FFileHelper through POSIX calls on UTF-8 paths. Loading reads a
 * regular file into a byte array, and string loading then picks a decoder from a byte-order mark:
 * UTF-16 in either byte order, or UTF-8 with or without a mark. Saving encodes the string as
 * chosen, then writes to a fresh temporary file beside the target, copies the target's mode, and
 * renames it over the target, so readers see either the old file or the complete new one.
 * Read-only targets, directories and empty names are refused before anything is written.
 */
#include "Misc/FileHelper.h"

#include "Containers/StringConv.h"
#include "HAL/PlatformFileManager.h"

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string NativePath(const TCHAR* Filename) { return UE::StandIn::Utf16ToUtf8(Filename ? Filename : TEXT("")); }

// Owns one descriptor and closes it on destruction unless Close already has; it cannot be copied,
// so the descriptor is closed at most once.
class FScopedFd
{
public:
    explicit FScopedFd(int InFd) : Fd(InFd) {}
    ~FScopedFd()
    {
        if (Fd >= 0)
        {
            ::close(Fd);
        }
    }
    FScopedFd(const FScopedFd&) = delete;
    FScopedFd& operator=(const FScopedFd&) = delete;
    int Get() const { return Fd; }
    // Closes now, so that a failing close (a full disk reported late) counts as a failed write.
    bool Close()
    {
        // Fd is cleared before closing, so the destructor does not close the same number again
        // even when close fails.
        const int Closing = Fd;
        Fd = -1;
        return ::close(Closing) == 0;
    }

private:
    int Fd;
};

// The largest file a TArray<uint8> can hold.
constexpr int64 MaxLoadBytes = INT32_MAX - 1;

// Refuses anything that is not a regular file, such as a directory, device or FIFO, and files over
// MaxLoadBytes; OutBytes is only assigned on success, so a failed load leaves it untouched.
bool ReadWholeFile(const TCHAR* Filename, TArray<uint8>& OutBytes)
{
    // Non-blocking open, so that a FIFO without a writer cannot hang the load before it is refused.
    FScopedFd File(::open(NativePath(Filename).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat Info;
    if (File.Get() < 0 || ::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size > MaxLoadBytes)
    {
        return false;
    }
    TArray<uint8> Bytes;
    // Sized from fstat, so a stable file is read with no resizing; the loop below still handles
    // files that shrink or report size 0 and yet have content.
    Bytes.SetNumUninitialized(static_cast<int32>(Info.st_size));
    int64 Filled = 0;
    while (true)
    {
        // A full buffer means the file may hold more than fstat reported: a file that reported
        // size 0 grows to 65536 bytes, then 131072, and so on, capped at MaxLoadBytes.
        if (Filled == Bytes.Num())
        {
            // The file grew since fstat: read on in steps, within the limit.
            if (Bytes.Num() >= MaxLoadBytes)
            {
                // At the cap, a one-byte read tells end of file (accept what was read) from more
                // data (fail rather than truncate).
                uint8 Probe;
                const ssize_t Extra = ::read(File.Get(), &Probe, 1);
                if (Extra == 0)
                {
                    break;
                }
                return false;
            }
            Bytes.SetNumUninitialized(static_cast<int32>(std::min<int64>(MaxLoadBytes, Bytes.Num() + int64(65536))));
        }
        const ssize_t Count = ::read(File.Get(), Bytes.GetData() + Filled, static_cast<size_t>(Bytes.Num() - Filled));
        if (Count < 0)
        {
            // A read interrupted by a signal is retried; any other error fails the whole load.
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if (Count == 0)
        {
            break;
        }
        Filled += Count;
    }
    // Trims the buffer to the bytes actually read, which also covers a file that shrank after
    // fstat.
    Bytes.SetNum(static_cast<int32>(Filled));
    OutBytes = MoveTemp(Bytes);
    return true;
}

// UTF-16 code units from byte pairs, lone surrogates and an odd last byte as U+FFFD.
void DecodeUtf16(FString& Result, const uint8* Bytes, int32 Size, bool bBigEndian)
{
    const int32 Units = Size / 2;
    std::u16string Text;
    Text.reserve(Units + 1);
    // Builds one code unit from the two bytes at Index: bytes 0x3D 0xD8 give 0xD83D in
    // little-endian order and 0x3DD8 in big-endian order.
    auto UnitAt = [Bytes, bBigEndian](int32 Index) -> char16_t {
        const uint8 First = Bytes[Index * 2];
        const uint8 Second = Bytes[Index * 2 + 1];
        return static_cast<char16_t>(bBigEndian ? (First << 8) | Second : (Second << 8) | First);
    };
    for (int32 Index = 0; Index < Units; ++Index)
    {
        const char16_t Unit = UnitAt(Index);
        // A high surrogate is kept only together with the low surrogate right after it, and both
        // are consumed; for example D83D DE00 passes through as one character.
        if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Units && UnitAt(Index + 1) >= 0xDC00 && UnitAt(Index + 1) <= 0xDFFF)
        {
            Text.push_back(Unit);
            Text.push_back(UnitAt(++Index));
        }
        else if (Unit >= 0xD800 && Unit <= 0xDFFF)
        {
            // A high surrogate with no low one after it, or a low surrogate standing alone,
            // becomes U+FFFD.
            Text.push_back(u'\uFFFD');
        }
        else
        {
            Text.push_back(Unit);
        }
    }
    // A trailing byte with no partner adds one U+FFFD after all whole units.
    if (Size % 2 != 0)
    {
        Text.push_back(u'\uFFFD');
    }
    Result = FString(std::move(Text));
}

bool IsReadOnlyOrDirectory(const TCHAR* Filename)
{
    IPlatformFile& Platform = FPlatformFileManager::Get().GetPlatformFile();
    // True for an existing directory, or an existing file the platform layer calls read-only; a
    // path that does not exist yet is writable.
    return Platform.DirectoryExists(Filename) || (Platform.FileExists(Filename) && Platform.IsReadOnly(Filename));
}

// Keeps writing until every byte is out, since write may accept only part; EINTR retries, any
// other error fails.
bool WriteAll(int Fd, const uint8* Data, int64 Size)
{
    while (Size > 0)
    {
        const ssize_t Count = ::write(Fd, Data, static_cast<size_t>(Size));
        if (Count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        Data += Count;
        Size -= Count;
    }
    return true;
}

bool SaveBytes(const uint8* Data, int64 Size, const TCHAR* Filename)
{
    // An empty or missing name, a directory or a read-only file fails before any temporary file
    // exists.
    if (!Filename || !*Filename || IsReadOnlyOrDirectory(Filename))
    {
        return false;
    }
    std::string Target = NativePath(Filename);
    // Write through a symbolic link rather than replacing it.
    struct stat LinkInfo;
    // realpath replaces the link with its final target, so the rename below swaps the target file
    // and leaves the link in place; if resolution fails, the link path itself is used.
    if (::lstat(Target.c_str(), &LinkInfo) == 0 && S_ISLNK(LinkInfo.st_mode))
    {
        char* Resolved = ::realpath(Target.c_str(), nullptr);
        if (Resolved)
        {
            Target = Resolved;
            std::free(Resolved);
        }
    }

    // A short name beside the target, so that the rename stays within one file system and a long
    // target name cannot push the temporary name over the length limit. The kernel applies the umask
    // to a new file's 0666; a replaced file keeps its own mode.
    const std::string::size_type Slash = Target.rfind('/');
    // With no '/' the folder is empty and the temporary name is relative, so it lands in the same
    // working directory as the relative target.
    const std::string Folder = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
    std::string TempPath;
    int TempFd = -1;
    static std::atomic<uint32> TempCounter{0};
    // The process id and a counter shared across calls and threads make names unique, and O_EXCL
    // never reuses an existing file; a name that already exists moves on to the next number, up to
    // 100 tries.
    for (int32 Attempt = 0; Attempt < 100 && TempFd < 0; ++Attempt)
    {
        TempPath = Folder + ".save." + std::to_string(::getpid()) + "." + std::to_string(TempCounter.fetch_add(1));
        TempFd = ::open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (TempFd < 0 && errno != EEXIST)
        {
            return false; // no such directory, or no right to write in it
        }
    }
    FScopedFd Temp(TempFd);
    if (Temp.Get() < 0)
    {
        return false;
    }
    struct stat Existing;
    const bool bKeepMode = ::stat(Target.c_str(), &Existing) == 0;
    // Steps run in order and stop at the first failure: copy the old permission bits if the target
    // exists, write all bytes, close to catch late write errors, then rename over the target. The
    // target only changes at the rename.
    const bool bWritten = (!bKeepMode || ::fchmod(Temp.Get(), Existing.st_mode & 07777) == 0) &&
                          WriteAll(Temp.Get(), Data, Size) && Temp.Close() && ::rename(TempPath.c_str(), Target.c_str()) == 0;
    if (!bWritten)
    {
        ::unlink(TempPath.c_str());
    }
    return bWritten;
}

void AppendUtf8(std::string& Bytes, const FString& String) { Bytes += UE::StandIn::Utf16ToUtf8(*String, String.Len()); }
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags)
{
    return ReadWholeFile(Filename, Result);
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename)
{
    TArray<uint8> Bytes;
    if (!ReadWholeFile(Filename, Bytes))
    {
        return false;
    }
    BufferToString(Result, Bytes.GetData(), Bytes.Num());
    return true;
}

void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int32 Size)
{
    if (!Buffer || Size <= 0)
    {
        Result.Reset();
        return;
    }
    if (Size >= 2 && Buffer[0] == 0xFF && Buffer[1] == 0xFE)
    {
        DecodeUtf16(Result, Buffer + 2, Size - 2, false);
    }
    else if (Size >= 2 && Buffer[0] == 0xFE && Buffer[1] == 0xFF)
    {
        DecodeUtf16(Result, Buffer + 2, Size - 2, true);
    }
    else
    {
        const int32 Skip = Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF ? 3 : 0;
        // Skips a UTF-8 byte-order mark when present; bytes without any mark are decoded as UTF-8.
        Result = FString(UE::StandIn::Utf8ToUtf16(reinterpret_cast<const char*>(Buffer) + Skip, Size - Skip));
    }
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename)
{
    return SaveBytes(Array.GetData(), Array.Num(), Filename);
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions)
{
    // Pure ASCII text is stored byte for byte with no mark; any character at or above 0x80
    // switches to UTF-16 so nothing is lost.
    if (EncodingOptions == EEncodingOptions::AutoDetect)
    {
        bool bAllAscii = true;
        for (const TCHAR Char : String)
        {
            bAllAscii = bAllAscii && Char < 0x80;
        }
        EncodingOptions = bAllAscii ? EEncodingOptions::ForceAnsi : EEncodingOptions::ForceUnicode;
    }

    std::string Bytes;
    switch (EncodingOptions)
    {
    case EEncodingOptions::AutoDetect: // resolved above
    case EEncodingOptions::ForceAnsi:
        Bytes.reserve(String.Len());
        for (int32 Index = 0; Index < String.Len(); ++Index)
        {
            const TCHAR Char = String[Index];
            // A valid surrogate pair is consumed as one character, and since its high unit is at
            // least 0x100 it becomes a single '?'.
            const bool bPair = Char >= 0xD800 && Char <= 0xDBFF && Index + 1 < String.Len() && String[Index + 1] >= 0xDC00 &&
                               String[Index + 1] <= 0xDFFF;
            Index += bPair ? 1 : 0; // one '?' for the whole character
            // Units below 0x100 are written as single Latin-1 bytes, so "é" (0xE9) becomes byte
            // 0xE9; every other unit becomes '?'.
            Bytes.push_back(Char < 0x100 ? static_cast<char>(Char) : '?');
        }
        break;
    case EEncodingOptions::ForceUnicode:
        Bytes.reserve(2 + String.Len() * 2);
        // A little-endian byte-order mark, then each unit low byte first, which is the order
        // BufferToString expects after an FF FE mark.
        Bytes += "\xFF\xFE";
        for (const TCHAR Char : String)
        {
            Bytes.push_back(static_cast<char>(Char & 0xFF));
            Bytes.push_back(static_cast<char>(Char >> 8));
        }
        break;
    case EEncodingOptions::ForceUTF8:
        Bytes += "\xEF\xBB\xBF";
        AppendUtf8(Bytes, String);
        break;
    case EEncodingOptions::ForceUTF8WithoutBOM:
        AppendUtf8(Bytes, String);
        break;
    }
    return SaveBytes(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()), Filename);
}
