# SPDX-License-Identifier: MIT
# The windows (forms/), the class library's portable part (classlib/*.cpp, *.h) and the program's entry
# name no toolkit and no platform: none of them includes a Qt or Windows header. Checked when a tree is
# configured, which refuses such a header before a cross compiler finds it on its own system path, and
# again by the forms_neutral test (cmake -DTAVRIN_ROOT=<source root> -P cmake/neutral.cmake), which also
# sees what was edited after the tree was configured.
function(tavrin_check_neutral root)
    file(GLOB sources ${root}/forms/*.cpp ${root}/forms/*.h ${root}/classlib/*.cpp ${root}/classlib/*.h
                      ${root}/tavrin.cpp)
    set(found "")
    foreach(source IN LISTS sources)
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|qt[a-z]*/[^>\"]*|windows\\.h|winuser\\.h|wingdi\\.h|commctrl\\.h|shellapi\\.h|shlobj\\.h)[>\"]")
        if(includes)
            list(APPEND found "${source}: ${includes}")
        endif()
    endforeach()
    if(found)
        list(JOIN found "\n  " text)
        message(FATAL_ERROR "Platform headers outside the backends (the windows and the class library's "
                            "interface use the class library only):\n  ${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    tavrin_check_neutral(${TAVRIN_ROOT})
endif()
