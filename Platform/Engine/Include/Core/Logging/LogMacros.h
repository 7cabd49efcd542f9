// Stand-in for the engine's Logging/LogMacros.h: UE_LOG and the log category macros.
#pragma once

#include "CoreTypes.h"
#include "Logging/LogCategory.h"
#include "Logging/LogVerbosity.h"

#include <type_traits>

struct ENGINE_API FMsg
{
    static void LogfImpl(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity,
                         const TCHAR* Fmt, ...);
    template <typename FmtType, typename... Types>
    static void Logf(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity,
                     const FmtType& Fmt, Types... Args)
    {
        // C varargs copy arguments byte for byte, which only suits trivially copyable types. An
        // FString passed here would be copied without its own copy constructor, so this assert
        // rejects it at compile time.
        static_assert((std::is_trivially_copyable_v<Types> && ...),
                      "UE_LOG arguments must be plain values: pass *Str for an FString");
        // The cast accepts a TEXT literal or anything convertible to const TCHAR*; a narrow "..."
        // format fails to compile here.
        LogfImpl(File, Line, Category, Verbosity, static_cast<const TCHAR*>(Fmt), Args...);
    }
};

namespace UE::Private
{
// Declared noreturn so that code after a Fatal UE_LOG is known never to run.
[[noreturn]] ENGINE_API void LogFatalAbort();
}

// The do { } while (0) wrapper makes the macro a single statement, safe after an unbraced if or
// else. Suppression is tested first, so the arguments are not evaluated for a silenced level.
// Verbosity is a bare name pasted after ELogVerbosity::, such as Warning. If Fatal is suppressed,
// nothing is logged and there is no abort. ##__VA_ARGS__ drops the trailing comma when no
// arguments are given.
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(CategoryName).IsSuppressed(ELogVerbosity::Verbosity))                                                    \
        {                                                                                                              \
            FMsg::Logf(__FILE__, __LINE__, (CategoryName).GetCategoryName(), ELogVerbosity::Verbosity, Format, ##__VA_ARGS__); \
            if (ELogVerbosity::Verbosity == ELogVerbosity::Fatal)                                                      \
            {                                                                                                          \
                ::UE::Private::LogFatalAbort();                                                                        \
            }                                                                                                          \
        }                                                                                                              \
    } while (0)

// The same test UE_LOG makes, without logging; use it to skip building costly arguments for a
// level that would be dropped.
#define UE_LOG_ACTIVE(CategoryName, Verbosity) (!(CategoryName).IsSuppressed(ELogVerbosity::Verbosity))

// Condition is evaluated once, before the category's suppression check, even when the level is
// silenced.
#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...)                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        if (Condition)                                                                                                 \
        {                                                                                                              \
            UE_LOG(CategoryName, Verbosity, Format, ##__VA_ARGS__);                                                    \
        }                                                                                                              \
    } while (0)

// Declares a struct named FLogCategory followed by the category name, plus an extern object of
// that type whose category name is its own spelling. For example,
// DECLARE_LOG_CATEGORY_EXTERN(LogFoo, Log, All) names the category "LogFoo". Exactly one source
// file must then use DEFINE_LOG_CATEGORY(LogFoo) to define the object.
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                              \
    extern struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
    {                                                                                                                  \
        FORCEINLINE FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                \
    } CategoryName;

// Defines the object declared by DECLARE_LOG_CATEGORY_EXTERN; use it at namespace scope in one
// source file only.
#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName;

// Because of static, each source file that expands this gets its own object, with its own runtime
// verbosity; SetVerbosity on one copy leaves the others unchanged.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                               \
    static struct FLogCategory##CategoryName : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity> \
    {                                                                                                                  \
        FORCEINLINE FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                \
    } CategoryName;

// Expands to exactly the static form above.
#define DECLARE_LOG_CATEGORY_CLASS(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                               \
    DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)
