# What puts the game in a desktop's menus and software centres, installed
# with it by every Linux package and by cmake --install: its desktop entry,
# a terminal program's, with an action for each of the computer's levels;
# its icon in the hicolor theme at each size (drawn by
# packaging/desktop_icons.mjs); and its AppStream metadata, whose release is
# this version's, dated as doc/changelog.in dates it.

# The date of the changelog's first entry, YYYY-MM-DD, from its trailer's
# RFC 5322 date ("Wed, 16 Dec 2026 12:00:00 +0000").
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/changelog.in)
file(STRINGS doc/changelog.in changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "doc/changelog.in's first entry has no date: ${changelog_trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
# Two digits each, as ISO 8601 writes them.
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(release_date ${year}-${month}-${day})

# The metadata's description is the packages' own, one paragraph.
string(REPLACE "\n" " " metainfo_description "${CPACK_PACKAGE_DESCRIPTION}")
configure_file(packaging/tictactoe.metainfo.xml.in ${generated}/${release_app_id}.metainfo.xml @ONLY)
install(FILES ${generated}/${release_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)

# The desktop entry names the game by its path, which is known only as it
# is installed: cmake --install --prefix sets the prefix then.
install(CODE "
  set(game \"${CMAKE_INSTALL_BINDIR}/${PROJECT_NAME}\")
  if(NOT IS_ABSOLUTE \"\${game}\")
    set(game \"\${CMAKE_INSTALL_PREFIX}/\${game}\")
  endif()
  set(PROJECT_NAME ${PROJECT_NAME})
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/tictactoe.desktop.in\"
                 \"${generated}/desktop/${release_app_id}.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/applications\" TYPE FILE
       FILES \"${generated}/desktop/${release_app_id}.desktop\")")
