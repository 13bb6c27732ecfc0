# Installs the game with its documentation, and describes the packages that
# CPack makes of the installation: a .deb for Debian and its derivatives
# (Debian's layout, TICTACTOE_DEBIAN_PACKAGE) and a .zip for Windows.
include(GNUInstallDirs)

option(TICTACTOE_DEBIAN_PACKAGE "Install as a Debian package lays out a game" OFF)
set(TICTACTOE_MAINTAINER "The tictactoe authors <tictactoe@example.org>"
    CACHE STRING "Who answers for the packages: name and e-mail address")

set(generated ${PROJECT_BINARY_DIR}/package)
configure_file(doc/tictactoe.6.in ${generated}/tictactoe.6 @ONLY)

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
  # The download for Windows: the program beside two texts with CR LF line
  # ends, which Notepad shows well.
  configure_file(README.md ${generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${generated}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS tictactoe RUNTIME DESTINATION .)
  install(FILES ${generated}/README.txt ${generated}/LICENSE.txt DESTINATION .)
else()
  install(TARGETS tictactoe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TICTACTOE_DEBIAN_PACKAGE)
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
    tictactoe_gzip(tictactoe.6)
    tictactoe_gzip(changelog)
    add_custom_target(debian_documents ALL DEPENDS ${generated}/tictactoe.6.gz ${generated}/changelog.gz)
    install(FILES ${generated}/tictactoe.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES ${generated}/tictactoe.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endif()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The tictactoe authors")
set(CPACK_PACKAGE_CONTACT ${TICTACTOE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "A game of noughts and crosses (tic-tac-toe) for one terminal. Play against\n\
the computer, which chooses its cells at random, or against a second person\n\
at the same keyboard. The board is drawn as text before every move and the\n\
cells are named by the numbers 1 to 9.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
