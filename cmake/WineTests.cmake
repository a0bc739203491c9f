# Test programs are Windows programs run by ctest under Wine, in prefixes of
# the project's own under the build tree (one per architecture, and those of
# tests that change their prefix), on one Xvfb display started for the run
# unless DISPLAY is given. The prefixes are clones of a template of their
# architecture that share Wine's files with it (tests/wine/env.sh).
set(GLINT_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
set(GLINT_WINE_RUN ${CMAKE_SOURCE_DIR}/tests/wine/run-test.sh)

# The setup starts a desktop keeper in each prefix (tests/wine/DesktopKeeper.cpp).
add_executable(DesktopKeeper ${CMAKE_SOURCE_DIR}/tests/wine/DesktopKeeper.cpp)
target_link_options(DesktopKeeper PRIVATE ${GLINT_STATIC_RUNTIME})
target_link_libraries(DesktopKeeper PRIVATE glint_compile_settings)
add_test(NAME wine.setup COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/setup.sh)
add_test(NAME wine.cleanup COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/cleanup.sh)
set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine
    ENVIRONMENT "GLINT_WINE_ROOT=${GLINT_WINE_ROOT};GLINT_DESKTOP_KEEPER=$<TARGET_FILE:DesktopKeeper>")
set_tests_properties(wine.cleanup PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "GLINT_WINE_ROOT=${GLINT_WINE_ROOT}")
# Once every Wine process has ended (the demo's too): the templates' files are
# still those they were made with, whatever the tests put into their prefixes.
add_test(NAME wine.templates_unchanged COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/check-templates.sh)
set_tests_properties(wine.templates_unchanged PROPERTIES FIXTURES_CLEANUP wine DEPENDS "wine.cleanup;demo"
    ENVIRONMENT "GLINT_WINE_ROOT=${GLINT_WINE_ROOT}")

# A test program built from SOURCES (paths under tests/), run once per scenario,
# in the shared prefix of the scenario's architecture or, with PREFIX, in a
# prefix of that name and the architecture of its own.
function(glint_add_test_program name)
    cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;SCENARIOS;DEPENDS" ${ARGN})
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/tests/)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,glintlib> GTest::gtest_main GTest::gmock)
    target_link_options(${name} PRIVATE ${GLINT_STATIC_RUNTIME})
    if(ARG_DEPENDS)
        add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    foreach(scenario ${ARG_SCENARIOS})
        glint_add_wine_test(${name}.${scenario} ${scenario} $<TARGET_FILE:${name}>)
        if(ARG_PREFIX)
            string(REGEX REPLACE "-.*" "" arch ${scenario})
            set_property(TEST ${name}.${scenario} APPEND PROPERTY ENVIRONMENT "GLINT_WINE_PREFIX=${arch}-${ARG_PREFIX}")
        endif()
    endforeach()
endfunction()

# One ctest test: a Windows program (and its arguments) run in a scenario.
function(glint_add_wine_test test scenario program)
    add_test(NAME ${test} COMMAND bash ${GLINT_WINE_RUN} ${scenario} ${program} ${ARGN})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine
        ENVIRONMENT "GLINT_WINE_ROOT=${GLINT_WINE_ROOT}")
endfunction()

# A stand-in module (a DLL with the exports it declares), built from
# tests/fixtures/<name>.cpp, beside the test programs.
function(glint_add_fixture_module name)
    add_library(${name} SHARED ${CMAKE_SOURCE_DIR}/tests/fixtures/${name}.cpp)
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_options(${name} PRIVATE ${GLINT_STATIC_RUNTIME} -Wl,--kill-at)
    target_link_libraries(${name} PRIVATE glint_compile_settings ${GLINT_SYSTEM_LIBS})
endfunction()

# A stand-in program, built from tests/fixtures/<name>.cpp, beside the test programs.
function(glint_add_fixture name)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/fixtures/${name}.cpp ${ARGN})
    target_link_options(${name} PRIVATE ${GLINT_STATIC_RUNTIME})
    target_link_libraries(${name} PRIVATE glint_compile_settings ${GLINT_SYSTEM_LIBS})
endfunction()

# The same stand-in program as a native 64-bit program, <name>64.exe beside
# the test programs, for a 64-bit process of 64-bit Windows. The project's
# toolchain is i686, so the x86-64 cross compiler builds it directly; the
# arguments after the name are the system libraries it links.
find_program(GLINT_X86_64_CXX x86_64-w64-mingw32-g++-posix REQUIRED)
function(glint_add_fixture64 name)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}64.exe)
    list(TRANSFORM ARGN PREPEND -l OUTPUT_VARIABLE libraries)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GLINT_X86_64_CXX} -std=c++20 -O2 -Wall -Wextra -DUNICODE -D_UNICODE -s
                -o ${output} ${CMAKE_SOURCE_DIR}/tests/fixtures/${name}.cpp
                ${GLINT_STATIC_RUNTIME} ${libraries}
        DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/${name}.cpp
        VERBATIM)
    add_custom_target(${name}64 DEPENDS ${output})
endfunction()
