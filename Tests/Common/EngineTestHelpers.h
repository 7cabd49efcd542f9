// Test helpers for code on the stand-in engine: readable gtest output for engine strings and a log
// capture that records every line the engine log receives while it is alive.
#pragma once

#include "CoreMinimal.h"
#include "Misc/OutputDevice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const FString& S, std::ostream* Os) { *Os << '"' << TCHAR_TO_UTF8(*S) << '"'; }
inline void PrintTo(const FName& N, std::ostream* Os) { *Os << "FName(" << TCHAR_TO_UTF8(*N.ToString()) << ')'; }
inline void PrintTo(const FText& T, std::ostream* Os) { *Os << "FText(" << TCHAR_TO_UTF8(*T.ToString()) << ')'; }

inline std::string Utf8(const FString& S) { return TCHAR_TO_UTF8(*S); }

struct FCapturedLogLine
{
    std::string Text; // UTF-8, without category or verbosity
    ELogVerbosity::Type Verbosity;
    std::string Category;
};

class FLogCapture : public FOutputDevice
{
public:
    FLogCapture() { GLog->AddOutputDevice(this); }
    ~FLogCapture() override { GLog->RemoveOutputDevice(this); }

    void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Lines.push_back({TCHAR_TO_UTF8(V), static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask),
                         TCHAR_TO_UTF8(*Category.ToString())});
    }

    std::vector<FCapturedLogLine> GetLines() const
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        return Lines;
    }

    // Lines whose text contains Needle (at the given verbosity, when one is given).
    std::vector<std::string> Matching(const std::string& Needle, int Verbosity = -1) const
    {
        std::vector<std::string> Out;
        for (const FCapturedLogLine& Line : GetLines())
        {
            if (Line.Text.find(Needle) != std::string::npos && (Verbosity < 0 || Line.Verbosity == Verbosity))
            {
                Out.push_back(Line.Text);
            }
        }
        return Out;
    }

    size_t Count(const std::string& Needle, int Verbosity = -1) const { return Matching(Needle, Verbosity).size(); }

    void Clear()
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Lines.clear();
    }

private:
    mutable std::mutex Mutex;
    std::vector<FCapturedLogLine> Lines;
};
