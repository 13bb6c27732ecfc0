# The Windows Installer package, made with wixl as the build ends:
# tictactoe-VERSION-win64.msi beside the game. It installs per machine into
# Program Files, with a folder of Start-menu entries, one for each of the
# computer's levels, and an entry in Settings > Apps, each with the game's
# icon (cmake/WindowsIcon.cmake).
find_program(WIXL_EXECUTABLE wixl)
find_program(MSIBUILD_EXECUTABLE msibuild)
if(NOT WIXL_EXECUTABLE OR NOT MSIBUILD_EXECUTABLE)
  message(FATAL_ERROR "The Windows build makes its MSI with wixl and msibuild, which are missing: "
                      "apt-get install wixl msitools")
endif()

# The upgrade and product codes, as the release's manifests name them
# (cmake/ReleaseFiles.cmake); the components' (the game's folder, its
# Start-menu entries) are derived from the upgrade code once.
set(msi_upgrade_code ${release_msi_upgrade_code})
set(msi_product_code ${release_msi_product_code})
string(UUID msi_component_code NAMESPACE ${msi_upgrade_code} NAME "component Game" TYPE SHA1 UPPER)
string(UUID msi_menu_component_code NAMESPACE ${msi_upgrade_code} NAME "component StartMenu" TYPE SHA1 UPPER)
configure_file(packaging/tictactoe.wxs.in ${generated}/tictactoe.wxs @ONLY)

set(msi ${PROJECT_BINARY_DIR}/${release_windows_msi})
add_custom_command(
  OUTPUT ${msi}
  COMMAND ${CMAKE_COMMAND} -DWIXL=${WIXL_EXECUTABLE} -DMSIBUILD=${MSIBUILD_EXECUTABLE}
          "-DFILES=${generated}/tictactoe.wxs;$<TARGET_FILE:tictactoe>;${generated}/README.txt;${generated}/LICENSE.txt;${generated}/tictactoe.ico"
          -DSTAGE=${generated}/msi -DOUTPUT=${msi} -DNAMESPACE=${msi_upgrade_code}
          -DTITLE=${PROJECT_NAME} "-DAUTHOR=${CPACK_PACKAGE_VENDOR}" -DVERSION=${PROJECT_VERSION}
          -P ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake
  DEPENDS tictactoe ${generated}/tictactoe.wxs ${generated}/README.txt ${generated}/LICENSE.txt ${generated}/tictactoe.ico
          ${PROJECT_SOURCE_DIR}/cmake/BuildMsi.cmake
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${msi})
