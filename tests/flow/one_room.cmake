# The scene flow has one room: outside the director itself, game/shell/scene_flow.cpp is the
# only file of the game, the engine and the shell that changes the running scene, and the
# screens ask it for their exits. (The tests and the tools set up the screens they measure
# directly; they are no part of the flow.)
#
#   cmake -DROOT=<project root> -P one_room.cmake
cmake_minimum_required(VERSION 3.25)
set(room "game/shell/scene_flow.cpp")
set(director "engine/director.h" "engine/director.cpp")
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/engine/*.cpp" "${ROOT}/engine/*.h" "${ROOT}/game/*.cpp"
     "${ROOT}/game/*.h" "${ROOT}/app/*.cpp" "${ROOT}/app/*.h")
set(problems "")
set(inRoom 0)
foreach(rel IN LISTS files)
  if(rel IN_LIST director)
    continue()
  endif()
  file(STRINGS "${ROOT}/${rel}" lines REGEX "replaceScene[ \t]*\\(")
  list(LENGTH lines n)
  if(rel STREQUAL room)
    set(inRoom ${n})
  elseif(n GREATER 0)
    string(APPEND problems "${rel}: calls replaceScene ${n} time(s); open the next screen through a row of ${room}\n")
  endif()
endforeach()
if(inRoom EQUAL 0)
  string(APPEND problems "${room}: no replaceScene found (has the scene flow moved? this test looks for it there)\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "replaceScene: ${room} alone (${inRoom} call(s))")
