# SPDX-License-Identifier: MIT
# 32-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-i686-win32; the tests also -posix):
#   cmake -S . -B build-windows/tavrin-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAVRIN_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
