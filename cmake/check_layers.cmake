# Checks the includes of one library's files against its layer; run by the build (see
# layers.cmake) before the library is compiled.
#
#   cmake -DROOT=<project root> -DLAYERS=<layers it may include> -DFILES=<list file> -P check_layers.cmake
#
# A quoted include names a header by its path from the project root, and its first folder must
# be one of LAYERS (the library's own and those below it), or it names a file beside the one
# that includes it. A private header (*_internal.h) is included only from its own folder, and
# inside the engine only the director's own source includes engine/director.h. The fight
# and the HUD include none of the setup screens and, of the shell, only the scene flow's
# header; the widgets (game/ui/) include nothing of the screens; in the shell the runner and
# the options know the bots by their interface and the key controls the runner by theirs. The
# game and the engine's public headers include
# no back end (SDL, Chipmunk, pugixml, the image
# and compression libraries): only the engine's sources and the shell know them.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${FILES}" files)
# What the fight and the HUD may include of the shell: the scene flow's header (their exits).
set(fightMayReach game/shell/scene_flow.h)
# Includes that run sideways inside a layer, three words a rule: the including files (a
# pattern), the header they may not include, what they include instead.
set(sideways
    "^app/(runner|options)\\.(h|cpp)$" app/bot.h "app/player_bot.h, the bots' interface"
    "^app/keys\\.(h|cpp)$" app/runner.h "app/touch_input.h, the touches' interface")
list(LENGTH sideways sidewaysWords)
math(EXPR lastRule "${sidewaysWords} - 3")
set(problems "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  get_filename_component(dir "${rel}" DIRECTORY)
  get_filename_component(absDir "${file}" DIRECTORY)
  string(REGEX MATCH "^[^/]+" top "${rel}")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      # The header's path from the root (a bare name is a file beside the including one).
      set(named "${header}")
      if(NOT header MATCHES "/" AND dir)
        set(named "${dir}/${header}")
      endif()
      foreach(i RANGE 0 ${lastRule} 3)
        math(EXPR j "${i} + 1")
        math(EXPR k "${i} + 2")
        list(GET sideways ${i} pattern)
        list(GET sideways ${j} forbidden)
        list(GET sideways ${k} instead)
        if(rel MATCHES "${pattern}" AND named STREQUAL forbidden)
          string(APPEND problems "${rel}: includes \"${header}\", sideways inside its layer (include ${instead})\n")
        endif()
      endforeach()
      if(NOT header MATCHES "/")
        if(NOT EXISTS "${absDir}/${header}")
          string(APPEND problems "${rel}: includes \"${header}\", which is not beside it (name a header by its path from the project root)\n")
        endif()
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" first "${header}")
      if(NOT first IN_LIST LAYERS)
        string(REPLACE ";" "/, " allowed "${LAYERS}/")
        string(APPEND problems "${rel}: includes \"${header}\", but ${top}/ may include only ${allowed} (its own layer and those below it)\n")
      elseif(header STREQUAL "engine/director.h" AND top STREQUAL "engine" AND NOT rel STREQUAL "engine/director.cpp")
        string(APPEND problems "${rel}: includes \"${header}\": inside the engine only the director's source does (reach the scene runner through engine/frame_services.h)\n")
      elseif(rel MATCHES "^game/(fight|hud)/" AND header MATCHES "^game/(setup|shell)/"
             AND NOT header IN_LIST fightMayReach)
        string(APPEND problems "${rel}: includes \"${header}\": the fight and the HUD reach the other screens through the scene flow (game/shell/scene_flow.h), not their headers\n")
      elseif(rel MATCHES "^game/ui/" AND header MATCHES "^game/(fight|hud|roster|setup|shell)/")
        string(APPEND problems "${rel}: includes \"${header}\": the widgets every screen shares know none of the screens\n")
      elseif(header MATCHES "_internal\\.h$")
        get_filename_component(headerDir "${header}" DIRECTORY)
        if(NOT headerDir STREQUAL dir)
          string(APPEND problems "${rel}: includes \"${header}\", a private header of ${headerDir}/\n")
        endif()
      endif()
    elseif(line MATCHES "include[ \t]*<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      set(publicEngineHeader FALSE)
      if(top STREQUAL "engine" AND rel MATCHES "\\.h$" AND NOT rel MATCHES "_internal\\.h$")
        set(publicEngineHeader TRUE)
      endif()
      if((top STREQUAL "game" OR publicEngineHeader)
         AND header MATCHES "^(SDL|chipmunk|pugixml|png|jpeglib|zlib|emscripten)")
        string(APPEND problems "${rel}: includes <${header}>, a back end's header (only the engine's sources and the shell know the back ends)\n")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  message(NOTICE "${problems}")
  message(FATAL_ERROR "includes against the layers (see \"The layers, held by the build\" in docs/architecture.md)")
endif()
