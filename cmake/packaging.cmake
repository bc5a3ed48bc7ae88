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

# The release: debian/changelog's newest entry must be this project's version; its date goes into
# the AppStream metadata.
file(STRINGS ${ORVEX_DEBIAN_DIR}/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^orvex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog starts with '${changelog_head}', not version ${PROJECT_VERSION}")
endif()
foreach(line ${changelog_lines})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(release_day ${CMAKE_MATCH_1})
    set(release_year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} release_month)
    math(EXPR release_month "${release_month} + 1")
    break()
  endif()
endforeach()
if(NOT release_month GREATER 0)
  message(FATAL_ERROR "debian/changelog: no date in its newest entry")
endif()
string(REGEX REPLACE "^([0-9])$" "0\\1" release_month ${release_month})
string(REGEX REPLACE "^([0-9])$" "0\\1" release_day ${release_day})
set(ORVEX_RELEASE_DATE ${release_year}-${release_month}-${release_day})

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

# The program, its desktop entry (the orvex: URL scheme handler), icons and AppStream metadata.
install(TARGETS Orvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORVEX_PACKAGING_DIR}/${ORVEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(DIRECTORY ${ORVEX_PACKAGING_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
configure_file(${ORVEX_PACKAGING_DIR}/${ORVEX_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${ORVEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ORVEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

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
