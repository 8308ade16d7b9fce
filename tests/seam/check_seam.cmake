# The program reaches the machine only through the layer: its sources include no SDL, no
# emscripten and no host file, clock or process interface; the layer outside src/platform/sdl/
# includes no SDL, and outside src/platform/web/ no emscripten.
# Run as: cmake -DSOURCE_DIR=<repo>/src -P check_seam.cmake
set(program_dirs shell widgets store record towns map log fame cli)
set(host_apis
  "#include[ \t]*[<\"]SDL" "SDL_[A-Za-z]+\\("
  "#include[ \t]*[<\"]emscripten" "EM_(JS|ASM|ASYNC_JS)" "emscripten_[a-z_]+[ \t]*\\("
  "#include[ \t]*<(fstream|cstdio|stdio\\.h|chrono|ctime|time\\.h|thread|filesystem|unistd\\.h|fcntl\\.h|sys/)"
  "[^A-Za-z_]fopen[ \t]*\\(" "std::filesystem" "[^A-Za-z_.>]getcwd[ \t]*\\(" "[^A-Za-z_.>]chdir[ \t]*\\("
  "[^A-Za-z_]exit[ \t]*\\(" "[^A-Za-z_]abort[ \t]*\\(" "[^A-Za-z_]usleep[ \t]*\\(")
set(failures "")
foreach(dir ${program_dirs})
  file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
  foreach(f ${files})
    file(STRINGS "${f}" lines)
    foreach(pattern ${host_apis})
      foreach(line IN LISTS lines)
        if(line MATCHES "${pattern}")
          string(APPEND failures "${f}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
file(GLOB layer "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h"
     "${SOURCE_DIR}/platform/files/*" "${SOURCE_DIR}/platform/graphics/*" "${SOURCE_DIR}/platform/input/*"
     "${SOURCE_DIR}/platform/headless/*")
foreach(f ${layer})
  file(STRINGS "${f}" lines REGEX "#include[ \t]*[<\"](SDL|emscripten)")
  foreach(line IN LISTS lines)
    string(APPEND failures "${f}: ${line}\n")
  endforeach()
endforeach()
# Each backend sees only its own machine.
file(GLOB sdl_backend "${SOURCE_DIR}/platform/sdl/*")
foreach(f ${sdl_backend})
  file(STRINGS "${f}" lines REGEX "#include[ \t]*[<\"]emscripten")
  foreach(line IN LISTS lines)
    string(APPEND failures "${f}: ${line}\n")
  endforeach()
endforeach()
file(GLOB web_backend "${SOURCE_DIR}/platform/web/*.cpp" "${SOURCE_DIR}/platform/web/*.h")
foreach(f ${web_backend})
  file(STRINGS "${f}" lines REGEX "#include[ \t]*[<\"]SDL")
  # Only the host itself is built for the browser alone; the rest is tested natively too.
  if(NOT f MATCHES "/web_host\\.cpp$")
    file(STRINGS "${f}" more REGEX "#include[ \t]*[<\"]emscripten")
    list(APPEND lines ${more})
  endif()
  foreach(line IN LISTS lines)
    string(APPEND failures "${f}: ${line}\n")
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Reaches past the layer:\n${failures}")
endif()
