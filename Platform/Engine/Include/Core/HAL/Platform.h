// Stand-in for the engine's HAL/Platform.h: fixed-size types, TCHAR and the TEXT macro.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint8_t uint8;
typedef std::uint16_t uint16;
typedef std::uint32_t uint32;
typedef std::uint64_t uint64;
typedef std::int8_t int8;
typedef std::int16_t int16;
typedef std::int32_t int32;
typedef std::int64_t int64;
typedef char ANSICHAR;
typedef char16_t WIDECHAR;
// Because TCHAR is char16_t, a plain narrow literal such as "abc" cannot be passed where a const
// TCHAR* is expected; wrap it in TEXT.
typedef char16_t TCHAR; // UTF-16, as the engine has it on Linux
typedef char UTF8CHAR;
typedef std::size_t SIZE_T;
typedef std::ptrdiff_t PTRINT;
typedef std::uintptr_t UPTRINT;

// TEXT goes through this second macro so that a macro argument is expanded before pasting.
// TEXT(LOCTEXT_NAMESPACE) therefore puts u in front of the namespace's string literal, not in
// front of the token LOCTEXT_NAMESPACE. For example, TEXT("Hi") becomes u"Hi", an array of
// char16_t.
#define TEXT_PASTE(x) u##x
#define TEXT(x) TEXT_PASTE(x)

// Export and import both mean default symbol visibility under GCC and Clang, so the same
// declaration serves the defining module and its users.
#define DLLEXPORT __attribute__((visibility("default")))
#define DLLIMPORT __attribute__((visibility("default")))

#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))
#define VARARGS
#define CONSTEXPR constexpr
#define PLATFORM_LINUX 1
#define PLATFORM_WINDOWS 0
// The build sets both to 0 for a game target.
#ifndef WITH_EDITOR
#define WITH_EDITOR 1
#endif
#ifndef WITH_EDITORONLY_DATA
// Without its own definition this follows WITH_EDITOR, so a build that sets only WITH_EDITOR to 0
// turns editor-only data off as well.
#define WITH_EDITORONLY_DATA WITH_EDITOR
#endif

#ifndef ENGINE_API
// Each module API macro below falls back to this one unless the build defines it, so every
// module's exports get the same default visibility.
#define ENGINE_API DLLEXPORT
#endif
#ifndef CORE_API
#define CORE_API ENGINE_API
#endif
#ifndef COREUOBJECT_API
#define COREUOBJECT_API ENGINE_API
#endif
#ifndef LIVELINKINTERFACE_API
#define LIVELINKINTERFACE_API ENGINE_API
#endif
#ifndef LIVELINK_API
#define LIVELINK_API ENGINE_API
#endif
#ifndef ANIMGRAPHRUNTIME_API
#define ANIMGRAPHRUNTIME_API ENGINE_API
#endif
#ifndef JSON_API
#define JSON_API ENGINE_API
#endif
#ifndef SLATECORE_API
#define SLATECORE_API ENGINE_API
#endif
#ifndef SLATE_API
#define SLATE_API ENGINE_API
#endif
#ifndef INPUTCORE_API
#define INPUTCORE_API ENGINE_API
#endif
#ifndef APPLICATIONCORE_API
#define APPLICATIONCORE_API ENGINE_API
#endif
#ifndef EDITORSTYLE_API
#define EDITORSTYLE_API ENGINE_API
#endif
#ifndef TOOLMENUS_API
#define TOOLMENUS_API ENGINE_API
#endif
#ifndef UNREALED_API
#define UNREALED_API ENGINE_API
#endif
#ifndef BLUEPRINTGRAPH_API
#define BLUEPRINTGRAPH_API ENGINE_API
#endif
#ifndef ANIMGRAPH_API
#define ANIMGRAPH_API ENGINE_API
#endif
#ifndef PROPERTYEDITOR_API
#define PROPERTYEDITOR_API ENGINE_API
#endif
#ifndef NETWORKING_API
#define NETWORKING_API ENGINE_API
#endif
