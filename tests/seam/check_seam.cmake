# The program reaches the machine only through the layer: its sources include no SDL, no
# emscripten and no host file, clock or process interface; the layer outside src/platform/sdl/
# includes no SDL, and outside src/platform/web/ no emscripten. And the floors include only
# what stands below them, where a linker cannot see it: no program folder includes a backend
# (each program at the top of src/ chooses its own), game/ nothing of the program, store/ no
# widget or screen, the screens not one another, cli/ no screen, the shell nothing of cli/.
# Run as: cmake -DSOURCE_DIR=<repo>/src -P check_seam.cmake
cmake_minimum_required(VERSION 3.16)
set(program_dirs shell widgets store game record towns map log fame cli)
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
     "${SOURCE_DIR}/platform/headless/*" "${SOURCE_DIR}/platform/terminal/*")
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

# The floors. A header is named by its folder as the sources include it ("store/game_store.h"),
# or by a path that climbs to it ("../widgets/panel.h").
set(backends platform/sdl platform/web platform/headless platform/terminal)
set(screens record towns map log fame)
macro(forbid_includes what)
  cmake_parse_arguments(rule "" "" "IN;FORBID" ${ARGN})
  foreach(dir ${rule_IN})
    file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
    foreach(f ${files})
      file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
      foreach(line IN LISTS lines)
        foreach(floor ${rule_FORBID})
          if(line MATCHES "include[ \t]*[<\"](\\.\\./)*${floor}/")
            string(APPEND failures "${f}: ${what}: ${line}\n")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endmacro()
forbid_includes("a program folder includes no backend" IN ${program_dirs} FORBID ${backends})
forbid_includes("game/ includes nothing of the program" IN game
                FORBID platform widgets store shell cli ${screens})
forbid_includes("store/ includes no widget or screen" IN store
                FORBID widgets shell cli ${screens})
forbid_includes("widgets/ include nothing above them" IN widgets FORBID store shell cli ${screens})
foreach(screen ${screens})
  set(others ${screens})
  list(REMOVE_ITEM others ${screen})
  forbid_includes("the screens stand side by side" IN ${screen} FORBID shell cli ${others})
endforeach()
forbid_includes("cli/ includes no screen" IN cli FORBID widgets shell ${screens})
forbid_includes("the shell includes nothing of the command line" IN shell FORBID cli)
# The headless backend is the tests' and the tools': nothing else of src/ includes it.
file(GLOB_RECURSE everything "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(FILTER everything EXCLUDE REGEX "/platform/headless/[^/]*$")
foreach(f ${everything})
  file(STRINGS "${f}" lines REGEX "include[ \t]*[<\"][^\">]*(platform|\\.\\.)/headless/")
  foreach(line IN LISTS lines)
    string(APPEND failures "${f}: only tests and tools include the headless backend: ${line}\n")
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Reaches past the layer:\n${failures}")
endif()
