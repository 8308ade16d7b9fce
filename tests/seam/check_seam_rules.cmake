# The seam's rules on small trees of one file each: every wrong-way include fails the check and
# is named, and the includes that the floors allow pass.
# Run as: cmake -DSEAM=<repo>/tests/seam/check_seam.cmake -DWORK=<a scratch directory> -P ...
set(refused
  "store/slot.cpp|#include \"widgets/button.h\""
  "store/slot.cpp|#include \"../widgets/panel.h\""
  "store/slot.h|#include \"shell/program.h\""
  "store/slot.cpp|#include \"towns/towns_screen.h\""
  "cli/show.cpp|#include \"platform/sdl/sdl_host.h\""
  "cli/show.cpp|#include \"platform/headless/headless_host.h\""
  "cli/show.cpp|#include \"record/alter_screen.h\""
  "cli/show.cpp|#include \"shell/command_line.h\""
  "shell/run.cpp|#include \"platform/terminal/terminal_host.h\""
  "shell/run.cpp|#include \"cli/command_line.h\""
  "widgets/box.cpp|#include \"store/game_store.h\""
  "game/image.h|#include \"platform/platform.h\""
  "game/image.cpp|#include \"store/game_store.h\""
  "game/image.cpp|#include \"widgets/pascal_string.h\""
  "towns/list.cpp|#include \"map/map_drawing.h\""
  "log/page.cpp|#include \"record/alter_screen.h\""
  "log/page.cpp|#include \"towns/town_list.h\""
  "cli/show.cpp|#include \"record/name_tables.h\""
  "platform/sdl/host.cpp|#include \"../headless/script.h\""
  "web_main.cpp|#include \"platform/headless/headless_host.h\""
  "store/slot.cpp|#include <SDL.h>")
set(allowed
  "cli/show.cpp|#include \"store/game_store.h\""
  "cli/show.cpp|#include \"game/name_tables.h\""
  "store/slot.cpp|#include \"platform/platform.h\""
  "shell/main.cpp|#include \"record/alter_screen.h\""
  "map/box.cpp|#include \"widgets/button.h\""
  "window_main.cpp|#include \"platform/sdl/sdl_host.h\""
  "main.cpp|#include \"platform/terminal/terminal_host.h\""
  "platform/headless/host.cpp|#include \"script.h\"")
cmake_minimum_required(VERSION 3.16)
set(failures "")
macro(check_tree case expect_refusal)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  file(REMOVE_RECURSE "${WORK}/src")
  file(WRITE "${WORK}/src/${file}" "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/src -P ${SEAM}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(${expect_refusal} AND (code EQUAL 0 OR NOT out MATCHES "${file}"))
    string(APPEND failures "not refused: ${file}: ${line}\n")
  elseif(NOT ${expect_refusal} AND NOT code EQUAL 0)
    string(APPEND failures "refused: ${file}: ${line}\n${out}\n")
  endif()
endmacro()
foreach(case IN LISTS refused)
  check_tree("${case}" TRUE)
endforeach()
foreach(case IN LISTS allowed)
  check_tree("${case}" FALSE)
endforeach()
file(REMOVE_RECURSE "${WORK}/src")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
