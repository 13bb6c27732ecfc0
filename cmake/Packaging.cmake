# Installs the game with its documentation, and describes the packages that
# CPack makes of the installation: a .deb for Debian and its derivatives, an
# .rpm for Fedora, RHEL and openSUSE (each with its family's layout,
# TICTACTOE_PACKAGE_LAYOUT), a .zip for Windows, and for any Linux a tarball
# of the portable build laid out as an installation prefix.
include(GNUInstallDirs)

if(NOT TICTACTOE_PACKAGE_LAYOUT MATCHES "^(|Debian|RPM)$")
  message(FATAL_ERROR "TICTACTOE_PACKAGE_LAYOUT is Debian, RPM or empty, not ${TICTACTOE_PACKAGE_LAYOUT}")
endif()

set(generated ${PROJECT_BINARY_DIR}/package)
configure_file(doc/tictactoe.6.in ${generated}/tictactoe.6 @ONLY)
configure_file(doc/README-linux.txt.in ${generated}/README @ONLY)
# The Arch package's recipe, which tools/release completes.
configure_file(packaging/PKGBUILD.in ${generated}/PKGBUILD @ONLY)

# Compresses a file of the build as Debian wants it: at most, and with no
# name or time stamp in the header, so that two builds give the same bytes.
function(tictactoe_gzip name)
  add_custom_command(OUTPUT ${generated}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${generated}/${name} ${generated}/gzip/${name}
                     COMMAND gzip -9nf ${generated}/gzip/${name}
                     COMMAND ${CMAKE_COMMAND} -E rename ${generated}/gzip/${name}.gz ${generated}/${name}.gz
                     DEPENDS ${generated}/${name}
                     VERBATIM)
endfunction()

if(WIN32)
  # The downloads for Windows, the zip and the MSI: the program beside two
  # texts with CR LF line ends, which Notepad shows well, the README one
  # for players.
  configure_file(doc/README-windows.txt.in ${generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${generated}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS tictactoe RUNTIME DESTINATION .)
  string(REGEX REPLACE "\\.zip$" "" CPACK_PACKAGE_FILE_NAME ${release_windows_zip})
  install(FILES ${generated}/README.txt ${generated}/LICENSE.txt DESTINATION .)
else()
  install(TARGETS tictactoe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TICTACTOE_PACKAGE_LAYOUT STREQUAL "")
    install(FILES ${generated}/tictactoe.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    if(TICTACTOE_PORTABLE)
      # The tarball is an installation prefix of its own, which carries its
      # documents.
      install(FILES ${generated}/README LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
      string(REGEX REPLACE "\\.tar\\.gz$" "" CPACK_PACKAGE_FILE_NAME ${release_portable_${CMAKE_SYSTEM_PROCESSOR}})
    endif()
  else()
    # Both families want their manual pages compressed with gzip.
    tictactoe_gzip(tictactoe.6)
    set(package_documents ${generated}/tictactoe.6.gz)
    install(FILES ${generated}/tictactoe.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endif()
  if(TICTACTOE_PACKAGE_LAYOUT STREQUAL "Debian")
    # The licence in Debian's machine-readable copyright format, and the
    # changelog that a native package carries.
    file(READ LICENSE licence_text)
    # Drops the title and the copyright line.
    string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence_text "${licence_text}")
    string(STRIP "${licence_text}" licence_text)
    string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
    string(REPLACE "\n" "\n " licence_text "${licence_text}")
    file(WRITE ${generated}/copyright
         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: ${PROJECT_NAME}\n\n"
         "Files: *\nCopyright: 2026 The tictactoe authors\nLicense: Expat\n ${licence_text}\n")
    configure_file(doc/changelog.in ${generated}/changelog @ONLY)
    tictactoe_gzip(changelog)
    list(APPEND package_documents ${generated}/changelog.gz)
    install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    if("-static" IN_LIST TICTACTOE_TARGET_LINK_OPTIONS)
      # A toolchain that links every program statically does so on purpose.
      file(RELATIVE_PATH installed_game / ${CMAKE_INSTALL_FULL_BINDIR}/${PROJECT_NAME})
      file(WRITE ${generated}/lintian-overrides
           "# The game is static so that it runs on every processor that the architecture\n"
           "# covers: on the Raspberry Pi 1 and Zero (ARMv6) too, where the system's armhf\n"
           "# libraries, built by Debian for ARMv7, stop with an illegal instruction.\n"
           "${PROJECT_NAME}: statically-linked-binary [${installed_game}]\n")
      install(FILES ${generated}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
              RENAME ${PROJECT_NAME})
    endif()
  elseif(TICTACTOE_PACKAGE_LAYOUT STREQUAL "RPM")
    # The licence where rpm's %license puts it, and the players' README as
    # the package's documentation.
    set(licence_dir ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME})
    install(FILES LICENSE DESTINATION ${licence_dir})
    set(CPACK_RPM_USER_FILELIST "%license ${CMAKE_INSTALL_PREFIX}/${licence_dir}/LICENSE")
    install(FILES ${generated}/README DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  if(package_documents)
    add_custom_target(package_documents ALL DEPENDS ${package_documents})
  endif()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${release_publisher})
set(CPACK_PACKAGE_CONTACT ${TICTACTOE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "A game of noughts and crosses (tic-tac-toe) for one terminal. Play against\n\
the computer, which chooses its cells at random or, when asked, blocks and\n\
wins, or never loses; or against a second person at the same keyboard. The\n\
board is drawn as text before every move and the cells are named by the\n\
numbers 1 to 9.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The desktop's menu entry, icon and AppStream metadata, with every
# installation but the portable tarball's, which may be unpacked anywhere
# and names no path of the game's, and Windows's, which has its own.
if(NOT WIN32 AND NOT TICTACTOE_PORTABLE)
  include(cmake/DesktopFiles.cmake)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack asks dpkg for the architecture, which names the build machine's.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "armv6")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Amusements/Games)
set(CPACK_RPM_PACKAGE_URL ${TICTACTOE_URL})
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# The package owns only its own files and folders, not the system's, and
# installs under /usr only: it is not relocatable.
set(rpm_system_folders /usr/share/licenses /usr/share/man /usr/share/man/man6 /usr/share/applications
                       /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor)
file(GLOB icon_sizes RELATIVE ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/*)
foreach(size ${icon_sizes})
  list(APPEND rpm_system_folders /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
endforeach()
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${rpm_system_folders})
set(CPACK_PACKAGE_RELOCATABLE OFF)
# Who made it; no links from /usr/lib/.build-id, a folder of the system's;
# and what rpm needs to give the same bytes from the same commit: the build
# time taken from SOURCE_DATE_EPOCH, file times clamped to it, and a build
# host name that is not the building machine's.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${TICTACTOE_MAINTAINER}
%define _build_id_links none
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible")
# Every file of the RPM takes that time, however old its copy here is.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StampFileTimes.cmake)
include(CPack)
if(WIN32)
  include(cmake/Msi.cmake)
endif()
