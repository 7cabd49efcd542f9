# kivamot_add_module(NAME API_MACRO MACRO [DEPENDS targets...] [PRIVATE_INCLUDES dirs...])
#
# Builds Source/NAME as the shared library UE4Editor-NAME, the way the engine builds a plugin module:
# the header tool first turns the reflection markup of the module's headers into *.generated.h files
# and one NAME.gen.cpp in the build tree, then the module compiles with them. The library lands in the
# staged plugin folder, where the engine's module manager looks for it.
set(KIVAMOT_PLUGIN_STAGE ${CMAKE_BINARY_DIR}/Plugins/kivamot)
set(KIVAMOT_MODULE_OUTPUT ${KIVAMOT_PLUGIN_STAGE}/Binaries/Linux)

# Lists the headers among HEADERS that carry reflection markup for the header tool: a UCLASS,
# USTRUCT, UENUM or UINTERFACE (or a GENERATED_*BODY) that starts a line. Mentions in comments and
# the macros' own #defines (UObject/ObjectMacros.h) do not count.
function(kivamot_reflected_headers out)
  set(result "")
  foreach(header ${ARGN})
    file(READ ${header} content)
    if("\n${content}" MATCHES "\n[ \t]*(U(CLASS|STRUCT|ENUM|INTERFACE)[ \t]*\\(|GENERATED_(BODY|UCLASS_BODY|USTRUCT_BODY)[ \t]*\\()")
      list(APPEND result ${header})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Runs the header tool over HEADERS for module MODULE; sets OUT_SOURCES to the generated sources
# (none when no header carries markup).
function(kivamot_generate_reflection module api_macro gen_dir out_sources)
  kivamot_reflected_headers(reflected ${ARGN})
  # A header that gains or loses markup changes the outputs: configure again when any header changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  if(NOT reflected)
    set(${out_sources} "" PARENT_SCOPE)
    return()
  endif()
  # The tool leaves unchanged outputs alone, so their times cannot tell make that it ran: the
  # stamp, listed first, does.
  set(stamp ${gen_dir}/${module}.uht.stamp)
  set(outputs ${stamp} ${gen_dir}/${module}.gen.cpp)
  foreach(header ${reflected})
    get_filename_component(base ${header} NAME_WE)
    list(APPEND outputs ${gen_dir}/${base}.generated.h)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND UnrealHeaderTool --module ${module} --api ${api_macro} --output ${gen_dir} ${reflected}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS UnrealHeaderTool ${reflected}
    COMMENT "Header tool: ${module}"
    VERBATIM)
  set(${out_sources} ${gen_dir}/${module}.gen.cpp PARENT_SCOPE)
endfunction()

# kivamot_add_module(NAME API_MACRO MACRO [SOURCE_DIR dir] [PRIVATE_INCLUDES dirs...] [EXCLUDE_FROM_ALL])
#
# The module's dependencies and C++ standard come from its NAME.Build.cs, read for the configured
# target type (KIVAMOT_TARGET_TYPE): each listed engine module contributes its include folder (and its
# public dependencies'), each listed plugin module its public folder, public ones to whoever depends
# on this module, private ones to this module alone, exactly as the engine's build tool does. A
# header of a module the Build.cs does not name is not found, as in the engine.
function(kivamot_add_module name)
  cmake_parse_arguments(A "EXCLUDE_FROM_ALL" "API_MACRO;SOURCE_DIR" "PRIVATE_INCLUDES" ${ARGN})
  if(A_SOURCE_DIR)
    set(dir ${A_SOURCE_DIR})
  else()
    set(dir ${CMAKE_SOURCE_DIR}/Source/${name})
  endif()
  set(target UE4Editor-${name})
  kivamot_read_build_rules(${dir}/${name}.Build.cs ${KIVAMOT_TARGET_TYPE} rules)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/${name}.Build.cs)

  get_property(engine_modules GLOBAL PROPERTY KIVAMOT_ENGINE_MODULES)
  get_property(known_modules GLOBAL PROPERTY KIVAMOT_ENGINE_KNOWN_MODULES)
  foreach(kind PUBLIC PRIVATE)
    set(${kind}_targets "")
    foreach(dep ${rules_${kind}})
      if(TARGET UE4Editor-${dep})
        list(APPEND ${kind}_targets UE4Editor-${dep})
      elseif(dep IN_LIST engine_modules)
        list(APPEND ${kind}_targets UEModule-${dep})
      elseif(dep IN_LIST known_modules)
        message(FATAL_ERROR "${name}.Build.cs: module ${dep} is editor-only and does not exist in a "
                            "${KIVAMOT_TARGET_TYPE} target; add it under `if (Target.bBuildEditor)`")
      else()
        message(FATAL_ERROR "${name}.Build.cs: no module named ${dep} (engine modules: ${known_modules})")
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/Private/*.cpp)
  file(GLOB_RECURSE public_headers CONFIGURE_DEPENDS ${dir}/Public/*.h)
  file(GLOB_RECURSE private_headers CONFIGURE_DEPENDS ${dir}/Private/*.h)
  set(gen_dir ${CMAKE_BINARY_DIR}/Generated/${name})
  kivamot_generate_reflection(${name} ${A_API_MACRO} ${gen_dir} gen_sources ${public_headers} ${private_headers})

  set(exclude "")
  if(A_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_library(${target} SHARED ${exclude} ${sources} ${gen_sources})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KIVAMOT_MODULE_OUTPUT}
    RUNTIME_OUTPUT_DIRECTORY ${KIVAMOT_MODULE_OUTPUT}
    CXX_STANDARD ${rules_CXX}
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF)
  # The engine's compilers reject what a later standard adds; g++ only warns unless told otherwise.
  target_compile_options(${target} PRIVATE -Werror=c++17-extensions -Werror=c++20-extensions)
  target_include_directories(${target}
    PUBLIC ${dir}/Public ${gen_dir}
    PRIVATE ${dir}/Private ${A_PRIVATE_INCLUDES})
  target_compile_definitions(${target}
    PRIVATE ${A_API_MACRO}=DLLEXPORT UE_MODULE_NAME="${name}"
    INTERFACE ${A_API_MACRO}=DLLIMPORT)
  # The engine library carries no headers of its own: they come through the modules above.
  target_link_libraries(${target} PUBLIC ${PUBLIC_targets} UnrealEngineLib PRIVATE ${PRIVATE_targets})

  # Every public header compiles on its own (a sanitizer tree would only repeat the check).
  set(checks "")
  foreach(header ${public_headers})
    get_filename_component(base ${header} NAME)
    set(tu ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${name}/${base}.cpp)
    file(CONFIGURE OUTPUT ${tu} CONTENT "#include \"${base}\"\n")
    list(APPEND checks ${tu})
  endforeach()
  if(checks AND NOT KIVAMOT_SANITIZE)
    add_library(${target}-HeaderChecks OBJECT ${exclude} ${checks})
    target_link_libraries(${target}-HeaderChecks PRIVATE ${target})
    target_compile_definitions(${target}-HeaderChecks PRIVATE ${A_API_MACRO}=DLLEXPORT)
    set_target_properties(${target}-HeaderChecks PROPERTIES
      CXX_STANDARD ${rules_CXX} CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
  endif()
endfunction()
