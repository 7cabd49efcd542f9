# kivamot_add_gtest(NAME SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...] [TSAN] [TIMEOUT s])
#
# One GoogleTest executable, its cases discovered by ctest at test time. TSAN marks a suite whose
# threading must also pass under ThreadSanitizer: the sanitizer build builds and runs only those.
set_property(GLOBAL PROPERTY KIVAMOT_TSAN_TARGETS "")

function(kivamot_add_gtest name)
  cmake_parse_arguments(A "TSAN" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  # The sanitizer build keeps every suite as a target (so a folder's target_* calls still work) but
  # builds and registers only the TSAN ones.
  set(skip_in_this_build FALSE)
  if(KIVAMOT_SANITIZE STREQUAL "thread" AND NOT A_TSAN)
    set(skip_in_this_build TRUE)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # gtest_discover_tests takes PROPERTIES as a flat list, so a test gets one label: a second one
  # would be read as a property name. The sanitizer build has only TSAN suites in it anyway.
  set(labels "")
  if(A_LABELS)
    list(GET A_LABELS 0 labels)
  endif()
  if(A_TSAN)
    set(labels tsan)
    set_property(GLOBAL APPEND PROPERTY KIVAMOT_TSAN_TARGETS ${name})
  endif()
  if(skip_in_this_build)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  kivamot_use_pch(${name} test_program)
  # A test of a plugin module stands on the engine side: it sees every engine module and the
  # stand-in hooks, which the module itself only reaches through its Build.cs.
  set(engine "")
  if(A_LIBS MATCHES "(^|;)UE4Editor-")
    set(engine UnrealEngine)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock Threads::Threads ${engine} ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/Tests/Common)
  if(skip_in_this_build)
    return()
  endif()
  set(props TIMEOUT ${A_TIMEOUT})
  if(labels)
    list(APPEND props LABELS ${labels})
  endif()
  if(A_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${A_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ${props})
endfunction()
