# What the engine's build tool reads from a module's <Name>.Build.cs, read the same way here, so that
# the Build.cs stays the one place that says what a module depends on and which C++ standard it
# asks for.
#
# kivamot_read_build_rules(BUILD_CS TARGET_TYPE OUT_PREFIX)
#   TARGET_TYPE is Editor or Game. Sets, in the caller's scope:
#     <OUT_PREFIX>_PUBLIC   PublicDependencyModuleNames
#     <OUT_PREFIX>_PRIVATE  PrivateDependencyModuleNames
#     <OUT_PREFIX>_CXX      the C++ standard: 14 (the engine's default when CppStandard is not set),
#                           17 or 20 (CppStandardVersion.Latest)
#
# The rules files are plain: dependency lists added with Add("X") or AddRange(new string[] { ... }),
# and editor-only additions inside `if (Target.bBuildEditor)` (optionally `== true`) blocks, which a
# game target skips as the engine's build does. A dependency change the reader cannot place (inside
# another condition that mentions the target type) stops the configure step rather than guess.

# Returns CONTENT with every `if (Target.bBuildEditor) { ... }` block removed (Game) or unwrapped
# (Editor). Braces inside the block are balanced by counting.
function(kivamot_resolve_editor_blocks content target_type out)
  set(result "")
  set(rest "${content}")
  while(TRUE)
    string(REGEX MATCH "if[ \t\r\n]*\\([ \t\r\n]*Target\\.bBuildEditor([ \t\r\n]*==[ \t\r\n]*true)?[ \t\r\n]*\\)[ \t\r\n]*{" head "${rest}")
    if(NOT head)
      break()
    endif()
    string(FIND "${rest}" "${head}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(LENGTH "${head}" head_len)
    math(EXPR body_start "${at} + ${head_len}")
    string(LENGTH "${rest}" rest_len)
    set(depth 1)
    set(i ${body_start})
    while(depth GREATER 0)
      if(i GREATER_EQUAL rest_len)
        message(FATAL_ERROR "unbalanced braces after Target.bBuildEditor")
      endif()
      string(SUBSTRING "${rest}" ${i} 1 c)
      if(c STREQUAL "{")
        math(EXPR depth "${depth} + 1")
      elseif(c STREQUAL "}")
        math(EXPR depth "${depth} - 1")
      endif()
      math(EXPR i "${i} + 1")
    endwhile()
    math(EXPR body_len "${i} - 1 - ${body_start}")
    string(SUBSTRING "${rest}" ${body_start} ${body_len} body)
    string(APPEND result "${before}")
    if(target_type STREQUAL "Editor")
      string(APPEND result "${body}")
    endif()
    string(SUBSTRING "${rest}" ${i} -1 rest)
  endwhile()
  string(APPEND result "${rest}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(kivamot_collect_dependencies content list_name out)
  set(names "")
  string(REGEX MATCHALL "${list_name}\\.AddRange\\([^;]*\\)[ \t\r\n]*;" ranges "${content}")
  foreach(range ${ranges})
    string(REGEX MATCHALL "\"[^\"]+\"" quoted "${range}")
    foreach(q ${quoted})
      string(REPLACE "\"" "" q "${q}")
      list(APPEND names ${q})
    endforeach()
  endforeach()
  string(REGEX MATCHALL "${list_name}\\.Add\\([ \t]*\"[^\"]+\"[ \t]*\\)" singles "${content}")
  foreach(single ${singles})
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" q "${single}")
    list(APPEND names ${q})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(kivamot_read_build_rules build_cs target_type prefix)
  if(NOT EXISTS ${build_cs})
    message(FATAL_ERROR "no module rules at ${build_cs}")
  endif()
  file(READ ${build_cs} content)
  # Comments may mention anything; only code counts.
  string(REGEX REPLACE "//[^\n]*" "" content "${content}")
  string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" content "${content}")
  kivamot_resolve_editor_blocks("${content}" ${target_type} content)

  # What is left must not add dependencies under a condition this reader does not evaluate.
  string(REGEX MATCHALL "if[ \t\r\n]*\\([^)]*Target\\.(Type|bBuild[A-Za-z]*|bCompile[A-Za-z]*)[^)]*\\)" other_conditions "${content}")
  if(other_conditions)
    message(FATAL_ERROR "${build_cs}: cannot evaluate ${other_conditions}; use `if (Target.bBuildEditor)`")
  endif()

  kivamot_collect_dependencies("${content}" PublicDependencyModuleNames public)
  kivamot_collect_dependencies("${content}" PrivateDependencyModuleNames private)

  set(cxx 14)
  if(content MATCHES "CppStandard[ \t]*=[ \t]*CppStandardVersion\\.([A-Za-z0-9]+)")
    set(version ${CMAKE_MATCH_1})
    if(version STREQUAL "Cpp14" OR version STREQUAL "Default")
      set(cxx 14)
    elseif(version STREQUAL "Cpp17")
      set(cxx 17)
    elseif(version STREQUAL "Latest")
      set(cxx 20)
    else()
      message(FATAL_ERROR "${build_cs}: CppStandardVersion.${version} is not one the engine knows")
    endif()
  endif()

  set(${prefix}_PUBLIC ${public} PARENT_SCOPE)
  set(${prefix}_PRIVATE ${private} PARENT_SCOPE)
  set(${prefix}_CXX ${cxx} PARENT_SCOPE)
endfunction()
