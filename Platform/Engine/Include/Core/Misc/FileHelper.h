// Stand-in for the engine's Misc/FileHelper.h: whole-file loads and saves, with the engine's encodings.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

// Safe to call from any thread. Loads refuse anything but regular files (directories, FIFOs,
// devices) and files of 2 GiB or more, so no content can crash or hang them.
struct ENGINE_API FFileHelper
{
    enum class EEncodingOptions
    {
        AutoDetect,          // ForceAnsi when every character is below 128, else ForceUnicode
        ForceAnsi,           // one byte per character: below 256 as is, others as '?'
        ForceUnicode,        // UTF-16 LE with its byte-order mark
        ForceUTF8,           // UTF-8 with its byte-order mark
        ForceUTF8WithoutBOM,
    };

    // Replaces Result with the file's bytes; false when the file cannot be read.
    static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags = 0);
    // Replaces Result with the file's text (see BufferToString); false, Result untouched, when the
    // file cannot be read. An empty file is an empty text.
    static bool LoadFileToString(FString& Result, const TCHAR* Filename);
    // Decodes by the byte-order mark: FF FE is UTF-16 LE, FE FF UTF-16 BE, EF BB BF UTF-8; without
    // one, UTF-8. The mark is dropped; malformed units (bad UTF-8, lone surrogates, an odd last byte)
    // become U+FFFD.
    static void BufferToString(FString& Result, const uint8* Buffer, int32 Size);

    // Write to a temporary file beside Filename and move it into place, so a failed save leaves
    // no partial file and an existing file unchanged. They refuse (false) a missing directory, a
    // read-only target and a target that is a directory. A symbolic link is written through.
    static bool SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename);
    static bool SaveStringToFile(const FString& String, const TCHAR* Filename,
                                 EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect);
};
