# Installing Orvex on a Linux desktop and packing it as a Debian package.
#
#   cmake --install build --prefix /usr                  the files below, under the prefix
#   cd build && cpack -G DEB                             build/orvex_<version>_<arch>.deb
#
# The package's name, description, maintainer and dependencies come from debian/control, its
# release from debian/changelog, so that the CPack package and the one dpkg-buildpackage builds
# from the source package say the same.
include(GNUInstallDirs)

set(ORVEX_APP_ID org.orvex.Orvex)
set(ORVEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ORVEX_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/debian)

# orvex_debian_control_field(<paragraph's first field> <field> <variable>): the value of one field
# of debian/control, continuation lines joined with single spaces (the description keeps its
# lines, see below).
function(orvex_debian_control_field paragraph field variable)
  file(READ ${ORVEX_DEBIAN_DIR}/control control)
  string(REGEX MATCH "(^|\n)${paragraph}\n([^\n]+\n)*" block "${control}")
  string(REGEX MATCH "\n${field}:[^\n]*(\n[ \t][^\n]*)*" value "${block}")
  string(REGEX REPLACE "^\n${field}:[ \t]*" "" value "${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

function(orvex_debian_single_line_field paragraph field variable)
  orvex_debian_control_field("${paragraph}" ${field} value)
  string(REGEX REPLACE "[ \t]*\n[ \t]*" " " value "${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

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

# The description's first line is the synopsis; CPack indents the rest and marks empty lines again.
orvex_debian_control_field("Package: orvex" Description description)
string(FIND "${description}" "\n" synopsis_end)
string(SUBSTRING "${description}" 0 ${synopsis_end} summary)
math(EXPR long_start "${synopsis_end} + 2")
string(SUBSTRING "${description}" ${long_start} -1 long_description)
string(REPLACE "\n .\n" "\n\n" long_description "${long_description}")
string(REPLACE "\n " "\n" long_description "${long_description}")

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

# The files that dpkg-buildpackage's helpers install themselves; the CPack package needs them too.
option(ORVEX_INSTALL_PACKAGE_DOCS "Install the Debian copyright and changelog files" ON)
if(ORVEX_INSTALL_PACKAGE_DOCS)
  set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${changelog_gz}
    COMMAND gzip -9n -c ${ORVEX_DEBIAN_DIR}/changelog > ${changelog_gz}
    DEPENDS ${ORVEX_DEBIAN_DIR}/changelog)
  add_custom_target(orvex_changelog ALL DEPENDS ${changelog_gz})
  install(FILES ${ORVEX_DEBIAN_DIR}/copyright ${changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvex)
endif()

# The Debian package.
orvex_debian_single_line_field("Package: orvex" Depends depends)
orvex_debian_single_line_field("Package: orvex" Recommends recommends)
orvex_debian_single_line_field("Package: orvex" Suggests suggests)
orvex_debian_single_line_field("Source: orvex" Maintainer maintainer)
orvex_debian_single_line_field("Source: orvex" Section section)
# dpkg-shlibdeps fills in the libraries (CPACK_DEBIAN_PACKAGE_SHLIBDEPS); the rest is by name.
string(REGEX REPLACE "\\\${[^}]*},? *" "" depends "${depends}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${long_description}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION ${section})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "${suggests}")
configure_file(${ORVEX_DEBIAN_DIR}/orvex.triggers ${CMAKE_BINARY_DIR}/packaging/control/triggers COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/control/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
