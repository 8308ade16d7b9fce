# Who the editor is to software centres and package managers, and the Debian package that
# `make deb` and the package test build with CPack from the install rules, set here in one
# place. The editor is MIT-licensed (LICENSE, data/copyright). It has no public home yet, so
# the package names no home page and no mail address and the metadata no address at all; the
# application id stays as software centres first knew it.
set(QM_APP_ID io.github.quartermaster.quartermaster)
set(QM_LICENSE MIT)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quartermaster)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quartermaster authors <authors@quartermaster.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the saved games of Pirates! Gold")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quartermaster shows and edits the saved games of the game Pirates! Gold in
the game's directory: the captain's record, the ships, the cargo, the towns,
the map, the captain's log and the hall of fame. It works in a 640 x 480
window of 16 colours with the mouse and the keyboard, as a DOS-era editor for
the game did, and saves safely, keeping a backup of the first save.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_games_dir.cmake)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from the libraries the binary links (dpkg-shlibdeps), not from a list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only what the install rules put in place: directories and files owned by root, as dpkg wants.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
