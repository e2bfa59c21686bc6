# SPDX-License-Identifier: MIT
# Install rules (the freedesktop layout on Linux), the Windows icon and version resources, and the
# Debian package built by CPack (`make deb`).
include(GNUInstallDirs)

# Names the desktop entry, the metainfo and the icons, which must all agree for software centres
# and docks to match the running window with its entry.
set(TAVRIN_APP_ID org.example.Tavrin)
set(TAVRIN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

if(WIN32)
    enable_language(RC)
    target_sources(tavrin PRIVATE ${TAVRIN_PACKAGING_DIR}/tavrin.rc)
    # The script names tavrin.ico by a relative path: a change to either rebuilds the resources.
    set_property(SOURCE ${TAVRIN_PACKAGING_DIR}/tavrin.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${TAVRIN_PACKAGING_DIR}/tavrin.ico)
endif()

install(TARGETS tavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    # The metainfo, the manual page and the changelog get the project's version here: project() is the one
    # place it is written. The newest release in the metainfo and the changelog's newest entry carry it;
    # a new version adds an entry above them, and the one below keeps its number written out.
    set(packaging ${CMAKE_CURRENT_BINARY_DIR}/packaging)
    foreach(name ${TAVRIN_APP_ID}.metainfo.xml tavrin.1 changelog)
        configure_file(${TAVRIN_PACKAGING_DIR}/${name}.in ${packaging}/${name} @ONLY)
    endforeach()

    install(FILES ${TAVRIN_PACKAGING_DIR}/${TAVRIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging}/${TAVRIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/tavrin.svg DESTINATION ${icons}/scalable/apps
            RENAME ${TAVRIN_APP_ID}.svg)
    foreach(size 16 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/tavrin-${size}.png DESTINATION ${icons}/${size}x${size}/apps
                RENAME ${TAVRIN_APP_ID}.png)
    endforeach()

    # Debian wants both in /usr/share/doc/<package>, the changelog compressed with gzip -9n (no name or
    # time stamp in the header, so equal sources give equal packages). Not CMAKE_INSTALL_DOCDIR: that
    # is named after the project ("Tavrin"), not the package. The manual page is compressed alike.
    set(docdir ${CMAKE_INSTALL_DATADIR}/doc/tavrin)
    install(FILES ${TAVRIN_PACKAGING_DIR}/copyright DESTINATION ${docdir})
    find_program(TAVRIN_GZIP gzip)
    if(TAVRIN_GZIP)
        foreach(name changelog tavrin.1)
            execute_process(COMMAND ${TAVRIN_GZIP} -9n -c ${packaging}/${name} OUTPUT_FILE ${packaging}/${name}.gz
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        install(FILES ${packaging}/changelog.gz DESTINATION ${docdir})
        install(FILES ${packaging}/tavrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
        install(FILES ${packaging}/tavrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endif()

# --- CPack: the Debian package -------------------------------------------------------------------
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR "The Tavrin authors")
set(CPACK_PACKAGE_CONTACT "The Tavrin authors <tavrin@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tavrin.example.org/")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian's synopsis: lower case, no article, no full stop.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop clock for Internet Time beats")
# CPack indents these lines and turns the empty one into the " ." paragraph break.
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrin shows Internet Time, the day divided into 1000 beats counted from
midnight BMT, next to the local time and the BMT date.

An optional pie dial fills as the day goes by. A whole-hour offset to BMT
suits any time zone, and a bell opens a file or program of your choice at a
clock time or at a beat.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
# Whatever the umask of whoever packs: directories in the package are 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tavrin_1.0_amd64.deb
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # Depends: from dpkg-shlibdeps over the binary (needs dpkg-dev and file), so it names the Qt and C++
    # runtime packages at the versions this build was linked against.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Not found by dpkg-shlibdeps, which reads only linked libraries: the launcher starts xdg-open for every
    # document and address (the bell's file, the About window's links). A minimal install lacks it, and then
    # nothing opens, without a word. CPack appends the libraries to this list.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS xdg-utils)
    # Suggested, not recommended: without Qt's Wayland plugin a Wayland desktop runs the clock through
    # XWayland, where the desktop draws the title bars as for every other window and the clock may
    # place itself. With it, Qt (and with it every other Qt 6 program) turns to native Wayland, whose
    # title bars are Qt's own on desktops that don't draw them (GNOME).
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
endif()

include(CPack)
