# Run by CPack before it builds the Debian package: Debian keeps the programs of its games
# section in /usr/games, where `cmake --install` puts them in bin/; and they carry no notes of
# the compiler.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(EXISTS "${staged}/bin/quartermaster")
  file(MAKE_DIRECTORY "${staged}/games")
  foreach(program quartermaster quartermaster-demo)
    file(RENAME "${staged}/bin/${program}" "${staged}/games/${program}")
  endforeach()
  file(REMOVE_RECURSE "${staged}/bin")
endif()

# CPack strips with plain `strip`; Debian's packages also lose the compiler's notes in .comment.
foreach(program games/quartermaster games/quartermaster-demo libexec/quartermaster/quartermaster)
  if(EXISTS "${staged}/${program}")
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
                            "${staged}/${program}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip could not clean ${program}")
    endif()
  endif()
endforeach()
