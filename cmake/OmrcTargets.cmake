# Helpers for the module targets: each module is a shared object under its real
# file name (no "lib" prefix, the host's extension), in the module folder.

# omrc_add_module(<target> <file name> SOURCES ...)
function(omrc_add_module target fileName)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    get_filename_component(base ${fileName} NAME_WLE)
    get_filename_component(ext ${fileName} LAST_EXT)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${base}
        SUFFIX ${ext}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${OMRC_MODULE_DIR})
    target_link_libraries(${target} PRIVATE cadhost_lib)
    # Unique (STB_GNU_UNIQUE) symbols make dlclose a no-op; modules must unload.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    # Exports are looked up by name, with C linkage; a few return the host's
    # own types (an object id), as the modules that call them expect.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Wno-return-type-c-linkage>)
endfunction()

# omrc_add_module_code(<module> <library> SOURCES ...): a module's code but its
# entry point, as a static library of hidden symbols. The module takes it
# whole; test programs and fuzz targets link what they use of it, so each
# source is compiled once.
function(omrc_add_module_code module library)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    add_library(${library} STATIC ${ARG_SOURCES})
    set_target_properties(${library} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${library} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    target_link_libraries(${library} PUBLIC omrc_core)
    target_link_libraries(${module} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>" omrc_core)
    omrc_precompile_headers(${library})
endfunction()

# The headers nearly every source includes, directly or through the host's
# database headers: most of a translation unit's text. Precompiled once per
# target, they leave each source its own code to parse.
set(OMRC_PCH_HEADERS
    <algorithm>
    <array>
    <cmath>
    <cstring>
    <cwchar>
    <functional>
    <map>
    <memory>
    <numbers>
    <optional>
    <span>
    <string>
    <string_view>
    <vector>
    ${PROJECT_SOURCE_DIR}/host/rx/AcRxClass.h
    ${PROJECT_SOURCE_DIR}/host/ge/AcGeMatrix3d.h
    ${PROJECT_SOURCE_DIR}/host/db/AcDbDatabase.h
    ${PROJECT_SOURCE_DIR}/host/db/AcDbObjectPointer.h
)

# omrc_precompile_headers(<target> [TESTS]): the shared headers above, and
# GoogleTest's for a test program.
function(omrc_precompile_headers target)
    if(NOT OMRC_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
    target_precompile_headers(${target} PRIVATE ${OMRC_PCH_HEADERS})
    if(ARG_TESTS)
        target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
endfunction()

# omrc_fuzz_coverage(<target>): the fuzzer's coverage, in a fuzz build, on
# code that the fuzz targets run.
function(omrc_fuzz_coverage target)
    if(OMRC_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# omrc_test_code(<target>): test code compiles unoptimised in every build:
# its large test bodies cost the optimiser most and gain nothing from it,
# while the product's code it calls keeps the build's options.
function(omrc_test_code target)
    target_compile_options(${target} PRIVATE -O0)
endfunction()
