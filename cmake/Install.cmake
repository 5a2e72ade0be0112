# What `cmake --install` puts in place, and the Debian package CPack makes of it (scripts/package).
#
#   bin/tablo, bin/tablo-editor
#   share/tablo/demo         the demo program folder (project, routes, sounds, fonts, profiles)
#   share/tablo/Fonts        the starter fonts, copied into a user's program folder on first use
#   share/applications, share/icons/hicolor, share/mime/packages
#                            the editor's menu entry, its icon and the file types it opens
#   share/man/man1           tablo(1) and tablo-editor(1), written from the programs' own help
#   share/bash-completion/completions/tablo
#                            completion of the sub-commands and their options, from the same help
#   share/doc/tablo          README.md, CHANGELOG.md
#
# An installed program finds share/tablo beside its bin folder (startup/ProgramFolder.h): that is how it
# knows it is installed.
include(GNUInstallDirs)

set(TABLO_DATA_DEST ${CMAKE_INSTALL_DATADIR}/tablo)
install(TARGETS tablo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/demo/ DESTINATION ${TABLO_DATA_DEST}/demo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/demo/Fonts/ DESTINATION ${TABLO_DATA_DEST}/Fonts)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tablo)

# The manual pages and the completion are written by the built programs from their help texts.
set(TABLO_GENERATED ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${TABLO_GENERATED})
add_custom_command(
  OUTPUT ${TABLO_GENERATED}/tablo.1 ${TABLO_GENERATED}/tablo.bash
  COMMAND tablo help --man > ${TABLO_GENERATED}/tablo.1
  COMMAND tablo help --bash-completion > ${TABLO_GENERATED}/tablo.bash
  DEPENDS tablo
  COMMENT "Manual page and bash completion of tablo")
set(TABLO_GENERATED_FILES ${TABLO_GENERATED}/tablo.1 ${TABLO_GENERATED}/tablo.bash)
install(FILES ${TABLO_GENERATED}/tablo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TABLO_GENERATED}/tablo.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tablo)

if(TARGET tablo-editor)
  install(TARGETS tablo-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_custom_command(
    OUTPUT ${TABLO_GENERATED}/tablo-editor.1
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tablo-editor> -DVERSION=${PROJECT_VERSION}
            -DOUT=${TABLO_GENERATED}/tablo-editor.1 -P ${PROJECT_SOURCE_DIR}/cmake/EditorManPage.cmake
    DEPENDS tablo-editor ${PROJECT_SOURCE_DIR}/cmake/EditorManPage.cmake
    COMMENT "Manual page of tablo-editor")
  list(APPEND TABLO_GENERATED_FILES ${TABLO_GENERATED}/tablo-editor.1)
  install(FILES ${TABLO_GENERATED}/tablo-editor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/tablo-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/tablo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/tablo.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/tablo-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tablo.png)
  endforeach()
endif()
add_custom_target(tablo_docs ALL DEPENDS ${TABLO_GENERATED_FILES})

# The Debian package. Its dependencies are those of the linked libraries (dpkg-shlibdeps), so a library
# linked later is picked up without an edit here, plus what Qt loads at run time without linking it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tablo)
set(CPACK_PACKAGE_VENDOR "Tablo")
set(CPACK_PACKAGE_CONTACT "Tablo developers <tablo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authoring tool for bus passenger-information equipment")
set(CPACK_PACKAGE_DESCRIPTION
    "LED route boards, stop announcements and an interior display: routes, stops, board scripts and LED fonts, compiled into the file set a vehicle's controller reads from a flash disk. The desktop editor tablo-editor and the command line tablo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
if(TARGET tablo-editor)
  # The platform-theme and input-method plugins and a font for the editor's windows.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
  # Wayland sessions, and Qt's own dialogs and buttons in Russian.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY tablo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
