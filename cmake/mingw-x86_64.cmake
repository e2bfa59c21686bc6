# SPDX-License-Identifier: MIT
# 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-win32; the tests also -posix):
#   cmake -S . -B build-windows/tavrin-x86_64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TAVRIN_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
