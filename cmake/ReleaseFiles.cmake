# The names of the files of a release, made from the project's name and
# version. The build names its MSI, its page, its site's zip and its
# portable tarballs with them; CPack's defaults give the .debs and the RPM the same names.
# tools/release and the release checks read them from release-files.sh,
# written into the build folder, as shell variables of the same names in
# capitals: RELEASE_NAME, RELEASE_VERSION, RELEASE_DEB_AMD64 and so on.
# The site's files, which its zip holds in this order, are listed here too:
# RELEASE_SITE_FILES, their names parted by spaces.
set(release_name ${PROJECT_NAME})
set(release_version ${PROJECT_VERSION})
set(release_source_tarball ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz)
set(release_deb_amd64 ${PROJECT_NAME}_${PROJECT_VERSION}_amd64.deb)
set(release_deb_arm64 ${PROJECT_NAME}_${PROJECT_VERSION}_arm64.deb)
set(release_rpm_x86_64 ${PROJECT_NAME}-${PROJECT_VERSION}-1.x86_64.rpm)
set(release_portable_x86_64 ${PROJECT_NAME}-${PROJECT_VERSION}-linux-x86_64.tar.gz)
set(release_portable_aarch64 ${PROJECT_NAME}-${PROJECT_VERSION}-linux-aarch64.tar.gz)
set(release_windows_zip ${PROJECT_NAME}-${PROJECT_VERSION}-win64.zip)
set(release_windows_msi ${PROJECT_NAME}-${PROJECT_VERSION}-win64.msi)
set(release_web_page ${PROJECT_NAME}-${PROJECT_VERSION}-web.html)
set(release_web_site ${PROJECT_NAME}-${PROJECT_VERSION}-web.zip)
set(release_site_files index.html xterm.js tictactoe.wasm manifest.webmanifest icon-192.png icon-512.png
                       icon-maskable-512.png apple-touch-icon.png service-worker.js)
set(release_arch_package ${PROJECT_NAME}-${PROJECT_VERSION}-1-${CMAKE_HOST_SYSTEM_PROCESSOR}.pkg.tar.zst)

set(release_variables name version source_tarball deb_amd64 deb_arm64 rpm_x86_64 portable_x86_64 portable_aarch64
                      windows_zip windows_msi web_page web_site site_files arch_package)
set(release_script "# The names of the release's files, written by cmake/ReleaseFiles.cmake.\n")
foreach(variable ${release_variables})
  string(TOUPPER "release_${variable}" shell_variable)
  list(JOIN release_${variable} " " value)
  string(APPEND release_script "${shell_variable}=\"${value}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/release-files.sh CONTENT "${release_script}")
