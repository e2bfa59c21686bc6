# SPDX-License-Identifier: MIT
# Shared part of the MinGW-w64 toolchain files; mingw-i686.cmake and mingw-x86_64.cmake set
# TAVRIN_MINGW_TRIPLET and the processor, then include this.
set(CMAKE_SYSTEM_NAME Windows)

# Debian ships each compiler in two thread models. The program takes the win32 one: it starts no threads
# of its own, and the posix one's runtime (winpthreads, linked in whole) imports kernel32 functions that
# came after Windows XP. GoogleTest needs std::mutex, which only the posix model has, so the Windows test
# programs are built with TAVRIN_MINGW_THREADS=posix.
set(TAVRIN_MINGW_THREADS win32 CACHE STRING "Thread model of Debian's MinGW-w64 compiler: win32 or posix")
set_property(CACHE TAVRIN_MINGW_THREADS PROPERTY STRINGS win32 posix)
# The compiler checks' own projects read this file again: they must pick the same compiler.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVRIN_MINGW_THREADS)
set(CMAKE_C_COMPILER ${TAVRIN_MINGW_TRIPLET}-gcc-${TAVRIN_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${TAVRIN_MINGW_TRIPLET}-g++-${TAVRIN_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${TAVRIN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVRIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtimes go into the executable, so it needs no MinGW DLL beside it: only the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Release builds go without symbols: most of a static executable's size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
