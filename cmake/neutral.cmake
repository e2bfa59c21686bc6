# SPDX-License-Identifier: MIT
# The code every target shares names no toolkit and no platform: the core, the launcher's portable part,
# the class library's portable part, the windows (forms/) and the program's entry. Such a source includes
# the standard C++ library (lower-case names without an extension or a folder) and the headers of those
# same layers, and nothing else: no Qt header (<QLabel>, <QtWidgets/QLabel>), no Windows one (<windows.h>,
# <winreg.h>, <oleacc.h>...), no POSIX one. The Linux build already fails on a Qt header there, as none of
# those targets has Qt's include paths; this check also refuses what a compiler would find on its own
# system path. Run when a tree is configured, and again by the forms_neutral test
# (cmake -DTAVRIN_ROOT=<source root> -P cmake/neutral.cmake), which also sees what was edited since.
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

function(tavrin_check_neutral root)
    file(GLOB sources ${root}/core/*.cpp ${root}/core/*.h ${root}/executil/*.cpp ${root}/executil/*.h
                      ${root}/classlib/*.cpp ${root}/classlib/*.h ${root}/forms/*.cpp ${root}/forms/*.h
                      ${root}/tavrin.cpp)
    # The launcher's platform backends are not shared.
    list(FILTER sources EXCLUDE REGEX "/executil/execplatform_[^/]*\\.cpp$")
    set(headers "")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.h$")
            get_filename_component(name ${source} NAME)
            list(APPEND headers ${name})
        endif()
    endforeach()

    set(found "")
    foreach(source IN LISTS sources)
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([a-z_]+)>")
                continue()
            elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)\"")
                if(CMAKE_MATCH_1 IN_LIST headers)
                    continue()
                endif()
            endif()
            string(REPLACE "${root}/" "" where ${source})
            list(APPEND found "${where}: ${line}")
        endforeach()
    endforeach()
    if(found)
        list(JOIN found "\n  " text)
        message(FATAL_ERROR "Headers outside the standard library and the shared layers, in code every target "
                            "shares (toolkit and platform headers belong in the backends):\n  ${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    tavrin_check_neutral(${TAVRIN_ROOT})
endif()
