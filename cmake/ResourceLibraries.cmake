# Host tools and resource-only DLLs.
#
# The build-time programs in tools/ run on the build machine, so they are
# compiled with the host's own C++ compiler, not the cross toolchain.
find_program(GLINT_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(GLINT_ENCIPHER_STRINGS ${CMAKE_BINARY_DIR}/tools/encipher-strings)
set(GLINT_DRAW_IMAGES ${CMAKE_BINARY_DIR}/tools/draw-images)
# The images that draw-images makes, for the .rc files that name them.
set(GLINT_IMAGE_DIR ${CMAKE_BINARY_DIR}/images)

# A host program at ${CMAKE_BINARY_DIR}/tools/<output> from SOURCES (paths in the tree).
function(glint_add_host_tool target output)
    cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS" ${ARGN})
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
    list(TRANSFORM ARG_HEADERS PREPEND ${CMAKE_SOURCE_DIR}/)
    set(exe ${CMAKE_BINARY_DIR}/tools/${output})
    add_custom_command(OUTPUT ${exe}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
        COMMAND ${GLINT_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -I${CMAKE_SOURCE_DIR} ${ARG_SOURCES} -o ${exe}
        DEPENDS ${ARG_SOURCES} ${ARG_HEADERS}
        COMMENT "Building host tool ${output}"
        VERBATIM)
    add_custom_target(${target} DEPENDS ${exe})
endfunction()

# A resource-only DLL <target> built from RC (a path in the tree). Its string
# tables come from STRINGS (LANGID=path-in-tree pairs), enciphered with
# GLINT_STRING_CIPHER_KEY into "strings.rc", which the .rc includes; the .rc
# may name the drawn images by file name. OUTPUT_DIRECTORY: where the DLL goes.
function(glint_add_resource_dll target)
    cmake_parse_arguments(ARG "" "RC;OUTPUT_NAME;OUTPUT_DIRECTORY" "STRINGS;DEPENDS" ${ARGN})
    set(rc ${CMAKE_SOURCE_DIR}/${ARG_RC})
    add_library(${target} SHARED ${rc})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C PREFIX "")
    if(ARG_OUTPUT_NAME)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
    endif()
    if(ARG_OUTPUT_DIRECTORY)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
    endif()
    # No code, no entry point, nothing imported: loaded only as a data file.
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,0 -s)
    target_link_libraries(${target} PRIVATE glint_compile_settings)
    target_include_directories(${target} PRIVATE ${GLINT_IMAGE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${ARG_DEPENDS})
    add_dependencies(${target} glint_images)

    if(ARG_STRINGS)
        set(gen ${CMAKE_CURRENT_BINARY_DIR}/${target}.strings)
        set(lists)
        set(args)
        foreach(pair ${ARG_STRINGS})
            string(REPLACE "=" ";" parts ${pair})
            list(GET parts 0 langid)
            list(GET parts 1 path)
            list(APPEND lists ${CMAKE_SOURCE_DIR}/${path})
            list(APPEND args ${langid}=${CMAKE_SOURCE_DIR}/${path})
        endforeach()
        add_custom_command(OUTPUT ${gen}/strings.rc
            COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
            COMMAND ${GLINT_ENCIPHER_STRINGS} ${GLINT_STRING_CIPHER_KEY} ${gen}/strings.rc ${gen} ${args}
            DEPENDS ${GLINT_ENCIPHER_STRINGS} ${lists}
            COMMENT "Enciphering the string tables of ${target}"
            VERBATIM)
        add_custom_target(${target}_strings DEPENDS ${gen}/strings.rc)
        add_dependencies(${target}_strings glint_encipher_strings)
        target_include_directories(${target} PRIVATE ${gen})
        set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${gen}/strings.rc)
        add_dependencies(${target} ${target}_strings)
    endif()
endfunction()
