// Stand-in for the engine's Logging/LogCategory.h.
#pragma once

#include "CoreTypes.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

#include <atomic>

struct ENGINE_API FLogCategoryBase
{
    FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity);

    bool IsSuppressed(ELogVerbosity::Type VerbosityLevel) const
    {
        // The mask strips flag bits from the requested level, so only the level itself is
        // compared. A message passes only when its level's number is at or below the category's
        // current Verbosity. The load is relaxed because only the value itself is needed, not
        // ordering with other memory.
        return (VerbosityLevel & ELogVerbosity::VerbosityMask) > Verbosity.load(std::memory_order_relaxed);
    }
    const FName& GetCategoryName() const { return CategoryFName; }
    ELogVerbosity::Type GetVerbosity() const { return Verbosity.load(std::memory_order_relaxed); }
    void SetVerbosity(ELogVerbosity::Type NewVerbosity);
    ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }

private:
    std::atomic<ELogVerbosity::Type> Verbosity;
    ELogVerbosity::Type CompileTimeVerbosity;
    FName CategoryFName;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
struct FLogCategory : public FLogCategoryBase
{
    // Exposes the compile-time level as a constant of the type, readable without an instance of
    // the category.
    static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;
    explicit FLogCategory(const TCHAR* InCategoryName)
        : FLogCategoryBase(InCategoryName, InDefaultVerbosity, InCompileTimeVerbosity)
    {
    }
};
