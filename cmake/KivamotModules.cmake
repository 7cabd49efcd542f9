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

function(kivamot_add_module name)
  cmake_parse_arguments(A "" "API_MACRO" "DEPENDS;PRIVATE_INCLUDES" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/Source/${name})
  set(target UE4Editor-${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/Private/*.cpp)
  file(GLOB_RECURSE public_headers CONFIGURE_DEPENDS ${dir}/Public/*.h)
  file(GLOB_RECURSE private_headers CONFIGURE_DEPENDS ${dir}/Private/*.h)
  set(gen_dir ${CMAKE_BINARY_DIR}/Generated/${name})
  kivamot_generate_reflection(${name} ${A_API_MACRO} ${gen_dir} gen_sources ${public_headers} ${private_headers})

  add_library(${target} SHARED ${sources} ${gen_sources})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KIVAMOT_MODULE_OUTPUT}
    RUNTIME_OUTPUT_DIRECTORY ${KIVAMOT_MODULE_OUTPUT})
  target_include_directories(${target}
    PUBLIC ${dir}/Public ${gen_dir}
    PRIVATE ${dir}/Private ${A_PRIVATE_INCLUDES})
  target_compile_definitions(${target}
    PRIVATE ${A_API_MACRO}=DLLEXPORT UE_MODULE_NAME="${name}"
    INTERFACE ${A_API_MACRO}=DLLIMPORT)
  target_link_libraries(${target} PUBLIC UnrealEngine ${A_DEPENDS})

  # Every public header compiles on its own.
  set(checks "")
  foreach(header ${public_headers})
    get_filename_component(base ${header} NAME)
    set(tu ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${name}/${base}.cpp)
    file(CONFIGURE OUTPUT ${tu} CONTENT "#include \"${base}\"\n")
    list(APPEND checks ${tu})
  endforeach()
  if(checks)
    add_library(${target}-HeaderChecks OBJECT ${checks})
    target_link_libraries(${target}-HeaderChecks PRIVATE ${target})
    target_compile_definitions(${target}-HeaderChecks PRIVATE ${A_API_MACRO}=DLLEXPORT)
  endif()
endfunction()
