# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package.
#
#   <prefix>/lib/parlavo2000/        the program folder: Parlavo2000, the
#                                    modules it loads when first needed and
#                                    the shipped files beside it
#   <prefix>/bin/parlavo2000         a link to the program, on the PATH
#   <prefix>/share/applications/     the menu entry, with a read-the-clipboard
#                                    action
#   <prefix>/share/icons/hicolor/    the icon, scalable and in fixed sizes
#   <prefix>/share/metainfo/         the software centre's description
#   <prefix>/bin/parlavo-say, pvdoc  links to the command-line tools, which
#                                    lie in the program folder (pvdoc runs
#                                    pvdoc-rtf from beside itself)
#   <prefix>/share/man/man1/         the manual pages, gzip-compressed
#   <prefix>/share/doc/parlavo2000/  the copyright file
#
# The installed program folder is not the user's to write: the program then
# keeps each user's pv.ini, MyReadings and receive file in that user's XDG
# folders.

set(PV_APP_ID "org.parlavo2000.Parlavo2000" CACHE STRING
  "Reverse-DNS name of the menu entry, the icon and the software-centre record")
set(PV_HOMEPAGE_URL "https://parlavo2000.example.org/" CACHE STRING
  "The program's web page, named in the software-centre record")
set(PV_SCREENSHOT_URL "${PV_HOMEPAGE_URL}screenshot.png" CACHE STRING
  "Where software centres fetch the screenshot (docs/screenshot.png)")
set(PV_RELEASE_DATE "2026-12-13")

set(PV_INSTALL_DIR lib/parlavo2000)
set(PV_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The program folder.
install(TARGETS parlavo RUNTIME DESTINATION ${PV_INSTALL_DIR})
# The modules, loaded from beside the program when first needed.
get_property(pv_modules GLOBAL PROPERTY PV_PROGRAM_MODULES)
install(TARGETS ${pv_modules} LIBRARY DESTINATION ${PV_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/dist/ DESTINATION ${PV_INSTALL_DIR}
  PATTERN ".keep" EXCLUDE)
# The command-line tools, beside the program.
install(TARGETS parlavo-say pvdoc pvdoc-rtf RUNTIME DESTINATION ${PV_INSTALL_DIR})
# Links on the PATH. Relative, so they hold under any prefix and in a staging
# folder. The program and pvdoc find their folder through the link (the
# kernel names their real path).
foreach(_pair parlavo2000:Parlavo2000 parlavo-say:parlavo-say pvdoc:pvdoc)
  string(REPLACE ":" ";" _pair "${_pair}")
  list(GET _pair 0 _command)
  list(GET _pair 1 _file)
  install(CODE "
    set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${_bin}\")
    file(REMOVE \"\${_bin}/${_command}\")
    file(CREATE_LINK ../${PV_INSTALL_DIR}/${_file} \"\${_bin}/${_command}\" SYMBOLIC)
    message(STATUS \"Installing: \${_bin}/${_command} -> ../${PV_INSTALL_DIR}/${_file}\")
  ")
endforeach()

# Manual pages, compressed as Debian wants them (-n: no name or time stamp in
# the header, so the same page gives the same bytes).
find_program(PV_GZIP gzip REQUIRED)
set(_pages)
foreach(_page parlavo2000.1 parlavo-say.1 pvdoc.1)
  set(_src ${CMAKE_SOURCE_DIR}/packaging/man/${_page})
  set(_gz ${PV_PACKAGING_OUT}/man/${_page}.gz)
  add_custom_command(OUTPUT ${_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PV_PACKAGING_OUT}/man
    COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh ${PV_GZIP} ${_src} ${_gz}
    DEPENDS ${_src}
    COMMENT "Compressing the manual page ${_page}"
    VERBATIM)
  list(APPEND _pages ${_gz})
  install(FILES ${_gz} DESTINATION share/man/man1)
endforeach()
add_custom_target(manpages ALL DEPENDS ${_pages})

# The package's documents: the copyright file in Debian's machine-readable
# form, and the changelog (compressed, as Debian wants it).
set(PV_MAINTAINER "The Parlavo 2000 developers <developers@parlavo2000.example.org>" CACHE STRING
  "Who answers for the package, with an e-mail address")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/parlavo2000)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${PV_PACKAGING_OUT}/changelog @ONLY)
add_custom_command(OUTPUT ${PV_PACKAGING_OUT}/changelog.gz
  COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh ${PV_GZIP} ${PV_PACKAGING_OUT}/changelog
          ${PV_PACKAGING_OUT}/changelog.gz
  DEPENDS ${PV_PACKAGING_OUT}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PV_PACKAGING_OUT}/changelog.gz)
install(FILES ${PV_PACKAGING_OUT}/changelog.gz DESTINATION share/doc/parlavo2000)

# Menu entry and software-centre record.
configure_file(${CMAKE_SOURCE_DIR}/packaging/parlavo2000.desktop.in
  ${PV_PACKAGING_OUT}/${PV_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/parlavo2000.metainfo.xml.in
  ${PV_PACKAGING_OUT}/${PV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PV_PACKAGING_OUT}/${PV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PV_PACKAGING_OUT}/${PV_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Icons: the SVG as it stands, and PNGs rendered from it at build time.
add_executable(pvicon ${CMAKE_SOURCE_DIR}/packaging/pvicon.cpp)
target_link_libraries(pvicon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(pvicon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PV_PACKAGING_OUT})

set(PV_ICON_SVG ${CMAKE_SOURCE_DIR}/src/app/resources/icon.svg)
set(_pngs)
foreach(_size 16 24 32 48 64 128 256)
  set(_png ${PV_PACKAGING_OUT}/icons/${_size}x${_size}/${PV_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PV_PACKAGING_OUT}/icons/${_size}x${_size}
    COMMAND pvicon ${PV_ICON_SVG} ${_png} ${_size}
    DEPENDS pvicon ${PV_ICON_SVG}
    COMMENT "Rendering the ${_size} px icon"
    VERBATIM)
  list(APPEND _pngs ${_png})
  install(FILES ${_png} DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${_pngs})
install(FILES ${PV_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps
  RENAME ${PV_APP_ID}.svg)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME parlavo2000)
set(CPACK_PACKAGE_VENDOR "The Parlavo 2000 developers")
set(CPACK_PACKAGE_CONTACT "${PV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-to-speech reader that highlights each word")
set(CPACK_PACKAGE_DESCRIPTION
  "Parlavo 2000 reads text aloud in one of four voice characters while it\nselects each word as it is spoken. It reads typed or pasted text, the\nclipboard, documents (plain text, RTF, PDF, EPUB, DOCX, ODT, HTML and\nMarkdown) and pages fetched from the web.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian 12's packages for what the program and its modules load: Qt 6 (the
# X11 platform and SVG plugins come with libqt6gui6 and libqt6svg6, the
# Wayland platform with qt6-wayland; Qt D-Bus for the desktop's media
# controls and actions; libxcb for the X11 key grab of the global shortcuts
# and the primary selection's read; Qt
# Network and Qt Print Support are loaded by the web and print modules),
# espeak-ng with its
# voices, Flite with its natural voices (the natural-voice module links it; a
# missing Flite leaves the compact voices speaking), PulseAudio's client
# library, libsndfile and libsamplerate (for the audio file module),
# libexttextcat with its letter statistics (the language of each paragraph), the
# document readers' Poppler, libzip and libxml2, and the fonts the
# forms are laid out in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6dbus6 (>= 6.4), qt6-wayland, libxcb1, libespeak-ng1, espeak-ng-data, libflite1, libpulse0, libsndfile1 (>= 1.1), libsamplerate0, libexttextcat-2.0-0, libexttextcat-data, libpoppler126 (>= 22.12), libzip4, libxml2, fonts-liberation, fonts-dejavu-core")
# A sound server to speak through.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
include(CPack)
