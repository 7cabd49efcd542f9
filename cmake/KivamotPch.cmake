# Precompiled headers for the code around the plugin: the stand-in engine, its header checks, the
# host and the tests. At C++20 the standard library headers the stand-in's
# Core pulls in take about 1.4 s to parse and GoogleTest about one more, in every one of several
# hundred translation units and in every build tree; parsed once per tree, a cold build compiles in
# about two thirds of the time. (GoogleMock stays out: one test file uses it.)
#
# The plugin's own modules (and their header checks) are left alone: they are compiled as the
# engine's build tool compiles them, from their Build.cs, at their own language level. So are the
# SDK and the capture application, which a sanitizer tree of CI compiles at another -O level.
#
# A precompiled header is only taken by a translation unit compiled with the producer's options:
# clang refuses any other, g++ warns (-Winvalid-pch) and parses the headers itself. Libraries are
# position-independent code and executables position-independent executables, so each kind has its
# own producer; the global options of the tree (sanitizers, game defines, -O level) reach both.
# Definitions a consumer adds (API macros, module names) do not matter to either compiler.
option(KIVAMOT_PCH "Precompile the standard library and GoogleTest headers" ON)

set(KIVAMOT_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstdarg> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <initializer_list> <limits> <map>
  <memory> <mutex> <new> <optional> <set> <shared_mutex> <sstream> <string> <string_view> <thread>
  <tuple> <type_traits> <unordered_map> <unordered_set> <utility> <variant> <vector>)

if(KIVAMOT_PCH)
  set(pch_dir ${CMAKE_BINARY_DIR}/kivamot_pch)
  file(CONFIGURE OUTPUT ${pch_dir}/library.cpp CONTENT "// Only here to carry the precompiled header.\n")
  file(CONFIGURE OUTPUT ${pch_dir}/program.cpp CONTENT "int main() { return 0; }\n")

  add_library(kivamot_pch_std_library OBJECT EXCLUDE_FROM_ALL ${pch_dir}/library.cpp)
  target_precompile_headers(kivamot_pch_std_library PRIVATE ${KIVAMOT_PCH_STD_HEADERS})

  add_executable(kivamot_pch_std_program EXCLUDE_FROM_ALL ${pch_dir}/program.cpp)
  target_precompile_headers(kivamot_pch_std_program PRIVATE ${KIVAMOT_PCH_STD_HEADERS})

  add_executable(kivamot_pch_test_program EXCLUDE_FROM_ALL ${pch_dir}/program.cpp)
  target_link_libraries(kivamot_pch_test_program PRIVATE GTest::gtest)
  target_precompile_headers(kivamot_pch_test_program PRIVATE ${KIVAMOT_PCH_STD_HEADERS} <gtest/gtest.h>)
endif()

# kivamot_use_pch(TARGET KIND): KIND is std_library (shared, static and object libraries),
# std_program (executables) or test_program (GoogleTest executables).
# The headers are C++: a C source of the target (a header compiled as C) goes without them.
function(kivamot_use_pch target kind)
  if(NOT KIVAMOT_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  target_precompile_headers(${target} REUSE_FROM kivamot_pch_${kind})
endfunction()
