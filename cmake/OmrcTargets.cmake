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
endfunction()
