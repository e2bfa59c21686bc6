# SPDX-License-Identifier: MIT
# What the tests of every CMake project here share (the main tree, fuzz/ and the Windows cross build of
# tests/windows/cross): the fixed environment, the one helper that registers a test, GoogleTest, and the
# library of fakes. Included once per project, before the first test or benchmark.
include_guard(GLOBAL)

# Every test runs in a fixed locale and zone; the Qt tests of widgets also on the offscreen platform.
# ENV entries given to a test override these.
set(TAVRIN_TEST_ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "TZ=UTC")
set(TAVRIN_TEST_OFFSCREEN_ENV ${TAVRIN_TEST_ENV} "QT_QPA_PLATFORM=offscreen")

# A script test whose tool is missing exits 77. By hand that is a skip; the Makefile's trees install every
# tool first and turn skips off, so there, and in CI, a missing tool fails the test.
option(TAVRIN_TEST_SKIPS "A test whose tool is missing is skipped (exit 77) instead of failing" ON)

# tavrin_register_test(NAME COMMAND command args... [OFFSCREEN] [SKIPPABLE] [ENV VAR=value...]
#                      [LABELS label...] [TIMEOUT seconds] [RESOURCE_LOCK name...] [PROPERTIES prop value...])
# OFFSCREEN: the widget environment; SKIPPABLE: exit 77 means a tool is missing.
function(tavrin_register_test name)
    cmake_parse_arguments(T "OFFSCREEN;SKIPPABLE" "TIMEOUT" "COMMAND;ENV;LABELS;RESOURCE_LOCK;PROPERTIES" ${ARGN})
    add_test(NAME ${name} COMMAND ${T_COMMAND})
    if(T_OFFSCREEN)
        set(env ${TAVRIN_TEST_OFFSCREEN_ENV} ${T_ENV})
    else()
        set(env ${TAVRIN_TEST_ENV} ${T_ENV})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    if(T_SKIPPABLE AND TAVRIN_TEST_SKIPS)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
    foreach(property LABELS TIMEOUT RESOURCE_LOCK)
        if(T_${property})
            set_tests_properties(${name} PROPERTIES ${property} "${T_${property}}")
        endif()
    endforeach()
    if(T_PROPERTIES)
        set_tests_properties(${name} PROPERTIES ${T_PROPERTIES})
    endif()
endfunction()

# GoogleTest, for the standard-C++ and neutral suites: the system's built one where a native build finds
# it, else made here from Debian's sources (the cross builds: no MinGW build of it is packaged). Either
# way GTest::gtest and GTest::gtest_main. A found package's targets are seen only in the directory that
# found it, so every directory that links them calls this; the library made from sources is made once.
set(TAVRIN_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
macro(tavrin_use_googletest)
    if(NOT TARGET GTest::gtest AND NOT CMAKE_CROSSCOMPILING)
        find_package(GTest QUIET)
    endif()
    if(NOT TARGET GTest::gtest)
        # SYSTEM: our warning flags are not GoogleTest's business.
        add_subdirectory(${TAVRIN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
        # Its own CMake files name them so from version 1.11 on.
        foreach(library gtest gtest_main)
            if(NOT TARGET GTest::${library})
                add_library(GTest::${library} ALIAS ${library})
            endif()
        endforeach()
    endif()
endmacro()

# The fakes (the clock, the launcher's platform) and the shared table of hostile inputs: standard C++ only,
# one library for the tests, the benchmarks and the fuzzers. Built only for what links it.
file(GLOB TAVRIN_TESTSUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tests/support/*.cpp)
add_library(tavrin_testsupport STATIC EXCLUDE_FROM_ALL ${TAVRIN_TESTSUPPORT_SOURCES})
target_include_directories(tavrin_testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
target_link_libraries(tavrin_testsupport PUBLIC tavrin_core tavrin_executil PRIVATE tavrin_warnings)
