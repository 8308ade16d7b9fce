# Run by CPack before it builds the Debian package: Debian keeps the programs of its games
# section in /usr/games, where `cmake --install` puts them in bin/.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(EXISTS "${staged}/bin/quartermaster")
  file(MAKE_DIRECTORY "${staged}/games")
  foreach(program quartermaster quartermaster-demo)
    file(RENAME "${staged}/bin/${program}" "${staged}/games/${program}")
  endforeach()
  file(REMOVE_RECURSE "${staged}/bin")
endif()
