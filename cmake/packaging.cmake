# Installing Orvex on a Linux desktop:
#
#   cmake --install build --prefix /usr                  the files below, under the prefix
#
# The Debian package is built from debian/ by dpkg-buildpackage (scripts/package.sh), which installs
# these files and adds the copyright and changelog itself. The manual page's one-line summary is the
# package's synopsis in debian/control, the release is debian/changelog's newest entry.
include(GNUInstallDirs)

set(ORVEX_APP_ID org.orvex.Orvex)
set(ORVEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ORVEX_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/debian)

# The release: debian/changelog's newest entry must be this project's version.
file(STRINGS ${ORVEX_DEBIAN_DIR}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^orvex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog starts with '${changelog_head}', not version ${PROJECT_VERSION}")
endif()

# The synopsis: the first line of the binary package's description in debian/control.
file(STRINGS ${ORVEX_DEBIAN_DIR}/control synopsis_line REGEX "^Description: ")
string(REGEX REPLACE "^Description: *" "" summary "${synopsis_line}")

# The program is "orvex", as Linux commands are named; "Orvex" in the build folder still runs it.
set_target_properties(Orvex PROPERTIES OUTPUT_NAME orvex)
if(NOT WIN32)
  add_custom_command(TARGET Orvex POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE_DIR:Orvex>/Orvex
    COMMAND ${CMAKE_COMMAND} -E create_symlink orvex $<TARGET_FILE_DIR:Orvex>/Orvex)
endif()

# The desktop entry and the AppStream metadata in every language of translations/, the metadata
# with the screenshots of packaging/screenshots/ (the viewer's default skin first, the default
# screenshot) and the releases of debian/changelog (packaging/desktopfiles.py). AppStream wants a
# lower-case component id; the entry, the icon and the window's app id are org.orvex.Orvex.
set(ORVEX_METAINFO_ID org.orvex.orvex)
set(desktopfiles ${ORVEX_PACKAGING_DIR}/desktopfiles.py)
set(desktop_template ${ORVEX_PACKAGING_DIR}/${ORVEX_APP_ID}.desktop.in)
set(metainfo_template ${ORVEX_PACKAGING_DIR}/${ORVEX_METAINFO_ID}.metainfo.xml.in)
set(desktop_file ${CMAKE_BINARY_DIR}/packaging/${ORVEX_APP_ID}.desktop)
set(metainfo_file ${CMAKE_BINARY_DIR}/packaging/${ORVEX_METAINFO_ID}.metainfo.xml)
file(GLOB screenshots CONFIGURE_DEPENDS ${ORVEX_PACKAGING_DIR}/screenshots/*.png)
set(default_screenshot ${ORVEX_PACKAGING_DIR}/screenshots/zoom.png)
if(default_screenshot IN_LIST screenshots)
  list(REMOVE_ITEM screenshots ${default_screenshot})
  list(PREPEND screenshots ${default_screenshot})
endif()
add_custom_command(OUTPUT ${desktop_file}
  COMMAND Python3::Interpreter ${desktopfiles} desktop ${desktop_template} ${desktop_file} ${ORVEX_TS_FILES}
  DEPENDS ${desktopfiles} ${desktop_template} ${ORVEX_TS_FILES}
  COMMENT "Writing the desktop entry ${ORVEX_APP_ID}.desktop" VERBATIM)
add_custom_command(OUTPUT ${metainfo_file}
  COMMAND Python3::Interpreter ${desktopfiles} metainfo ${metainfo_template} ${metainfo_file}
          ${ORVEX_DEBIAN_DIR}/changelog ${screenshots} -- ${ORVEX_TS_FILES}
  DEPENDS ${desktopfiles} ${metainfo_template} ${ORVEX_DEBIAN_DIR}/changelog ${screenshots} ${ORVEX_TS_FILES}
  COMMENT "Writing the AppStream metadata ${ORVEX_METAINFO_ID}.metainfo.xml" VERBATIM)
add_custom_target(orvex_desktop_files ALL DEPENDS ${desktop_file} ${metainfo_file})

# The program, its desktop entry (the orvex: URL scheme handler), icons and AppStream metadata.
install(TARGETS Orvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(DIRECTORY ${ORVEX_PACKAGING_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The manual page is the program's own --help and --version, through help2man.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(manpage ${CMAKE_BINARY_DIR}/packaging/orvex.1)
  add_custom_command(OUTPUT ${manpage}.gz
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 "--name=${summary}"
            --output=${manpage} $<TARGET_FILE:Orvex>
    COMMAND gzip -9nf ${manpage}
    DEPENDS Orvex
    COMMENT "Writing the manual page orvex.1")
  add_custom_target(orvex_manpage ALL DEPENDS ${manpage}.gz)
  install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual page")
endif()
