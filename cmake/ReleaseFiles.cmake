# The names of the files of a release, made from the project's name and
# version. The build names its MSI, its page, its site's zip and its
# portable tarballs with them; CPack's defaults give the .debs and the RPM the same names.
# tools/release and the release checks read them from release-files.sh,
# written into the build folder, as shell variables of the same names in
# capitals: RELEASE_NAME, RELEASE_VERSION, RELEASE_DEB_AMD64 and so on.
# The site's files, which its zip holds in this order, are listed here too:
# RELEASE_SITE_FILES, their names parted by spaces, where NAME.[hash].EXT
# stands for a file named by its contents, NAME.HASH.EXT, HASH the first 8
# hex digits of the SHA-256 of its bytes; and what the package
# managers' manifests need: where the files are downloaded from, the home
# page, the description, the MSI's product and upgrade codes and the
# winget package's identifier; and the desktop's name of the game, which
# names its desktop entry and its AppStream metadata.
set(release_name ${PROJECT_NAME})
set(release_version ${PROJECT_VERSION})
set(release_source_tarball ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz)
set(release_deb_amd64 ${PROJECT_NAME}_${PROJECT_VERSION}_amd64.deb)
set(release_deb_arm64 ${PROJECT_NAME}_${PROJECT_VERSION}_arm64.deb)
set(release_deb_armhf ${PROJECT_NAME}_${PROJECT_VERSION}_armhf.deb)
set(release_rpm_x86_64 ${PROJECT_NAME}-${PROJECT_VERSION}-1.x86_64.rpm)
set(release_portable_x86_64 ${PROJECT_NAME}-${PROJECT_VERSION}-linux-x86_64.tar.gz)
set(release_portable_aarch64 ${PROJECT_NAME}-${PROJECT_VERSION}-linux-aarch64.tar.gz)
set(release_portable_armv6 ${PROJECT_NAME}-${PROJECT_VERSION}-linux-armv6.tar.gz)
set(release_windows_zip ${PROJECT_NAME}-${PROJECT_VERSION}-win64.zip)
set(release_windows_msi ${PROJECT_NAME}-${PROJECT_VERSION}-win64.msi)
set(release_web_page ${PROJECT_NAME}-${PROJECT_VERSION}-web.html)
set(release_web_site ${PROJECT_NAME}-${PROJECT_VERSION}-web.zip)
set(release_site_files index.html page.[hash].js game-worker.[hash].js emulated-screen.[hash].js tictactoe.[hash].wasm
                       manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png
                       service-worker.js _headers)
set(release_arch_package ${PROJECT_NAME}-${PROJECT_VERSION}-1-${CMAKE_HOST_SYSTEM_PROCESSOR}.pkg.tar.zst)
# The manifests: winget's three files, Scoop's and Homebrew's formula.
set(release_winget_id Tictactoe.Tictactoe)
set(release_winget_manifests ${release_winget_id}.yaml ${release_winget_id}.installer.yaml
                             ${release_winget_id}.locale.en-US.yaml)
set(release_scoop_manifest ${PROJECT_NAME}.json)
set(release_homebrew_formula ${PROJECT_NAME}.rb)
set(release_download_url ${TICTACTOE_DOWNLOAD_URL})
# The package repositories, one folder for every version, beside the
# versions' folders.
set(release_repository_url ${TICTACTOE_DOWNLOAD_URL}repo/)
set(release_homepage ${TICTACTOE_URL})
set(release_description ${PROJECT_DESCRIPTION})
set(release_publisher "The tictactoe authors")
# The desktop's name of the game, which its desktop entry and AppStream
# metadata are named by: the home page's host name backwards, as
# tictactoe.example.org gives org.example.tictactoe.
string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" release_app_id ${TICTACTOE_URL})
string(REPLACE "." ";" release_app_id ${release_app_id})
list(REVERSE release_app_id)
list(JOIN release_app_id "." release_app_id)
# One upgrade code for every version, so that a later version replaces an
# installed one; the product's code is derived from it by the version.
set(release_msi_upgrade_code D5BCA03D-2C77-4184-89A3-AF1D727AF23D)
string(UUID release_msi_product_code NAMESPACE ${release_msi_upgrade_code} NAME "product ${PROJECT_VERSION}"
       TYPE SHA1 UPPER)

set(release_variables
    name version source_tarball deb_amd64 deb_arm64 deb_armhf rpm_x86_64 portable_x86_64 portable_aarch64
    portable_armv6 windows_zip windows_msi web_page web_site site_files arch_package winget_id winget_manifests scoop_manifest
    homebrew_formula download_url repository_url homepage description publisher msi_upgrade_code msi_product_code
    app_id)
set(release_script "# The names of the release's files, written by cmake/ReleaseFiles.cmake.\n")
foreach(variable ${release_variables})
  string(TOUPPER "release_${variable}" shell_variable)
  list(JOIN release_${variable} " " value)
  string(APPEND release_script "${shell_variable}=\"${value}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/release-files.sh CONTENT "${release_script}")
