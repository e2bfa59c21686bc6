# SPDX-License-Identifier: MIT
# How our own code is compiled, for every CMake project here: the program, fuzz/ and the Windows tests
# (tests/windows and its cross-built part), each of which includes this first. The language is strict
# C++20 for everything the project compiles. The warnings go on an interface target, so only what links
# it gets them: never Qt's generated sources, GoogleTest or anything else built beside our code. A project
# that wants them as errors whatever the cache says sets TAVRIN_WERROR before it includes this file.
include_guard(GLOBAL)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(TAVRIN_WERROR "Treat warnings in our own code as errors" OFF)

add_library(tavrin_warnings INTERFACE)
if(MSVC)
    target_compile_options(tavrin_warnings INTERFACE /W4 /permissive-)
else()
    # The C++-only ones are left out for C sources (the Windows tests' fake clock), where GCC would warn
    # about the options themselves.
    target_compile_options(tavrin_warnings INTERFACE -Wall -Wextra -Wundef -Wformat=2 -Wshadow
                                                     $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                                                     $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)
    if(TAVRIN_WERROR)
        target_compile_options(tavrin_warnings INTERFACE -Werror)
    endif()
endif()
