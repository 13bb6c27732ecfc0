# The game's icon on Windows: the desktop icons' 16, 32, 48 and 256 pixel
# PNGs (packaging/icons) in one .ico, made by icotool, the 256 one kept as a
# PNG as Windows takes it. It goes into the game's resources, which
# Explorer shows, and into the MSI for its Start-menu entries
# (cmake/Msi.cmake), as package/tictactoe.ico in the build folder.
enable_language(RC)
find_program(ICOTOOL_EXECUTABLE icotool)
if(NOT ICOTOOL_EXECUTABLE)
  message(FATAL_ERROR "The Windows build makes the game's icon with icotool, which is missing: "
                      "apt-get install icoutils")
endif()
set(icons ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor)
set(icon_sizes 16 32 48)
list(TRANSFORM icon_sizes REPLACE "^.+$" "${icons}/\\0x\\0/apps/${PROJECT_NAME}.png" OUTPUT_VARIABLE bitmaps)
set(large ${icons}/256x256/apps/${PROJECT_NAME}.png)
set(windows_icon ${PROJECT_BINARY_DIR}/package/${PROJECT_NAME}.ico)
add_custom_command(OUTPUT ${windows_icon}
                   COMMAND ${ICOTOOL_EXECUTABLE} --create --output=${windows_icon} ${bitmaps} --raw=${large}
                   DEPENDS ${bitmaps} ${large}
                   VERBATIM)
set(resources ${PROJECT_BINARY_DIR}/package/${PROJECT_NAME}.rc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/tictactoe.rc.in ${resources} @ONLY)
set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${windows_icon})
target_sources(tictactoe PRIVATE ${resources})
