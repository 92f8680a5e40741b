# The layers, held by the build: tf_check_layers(TARGET LAYERS... FILES files...) checks the
# includes of a target's files (cmake/check_layers.cmake) before the target is compiled, so an
# include that runs back up a layer, a private header used outside its folder or a back end's
# header in the game fails the build, naming the file and the rule.
function(tf_check_layers target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LAYERS;FILES")
  set(files "")
  foreach(f IN LISTS ARG_FILES)
    get_filename_component(abs "${f}" ABSOLUTE)
    list(APPEND files "${abs}")
  endforeach()
  set(list "${CMAKE_CURRENT_BINARY_DIR}/${target}.layer-files")
  string(REPLACE ";" "\n" text "${files}")
  file(WRITE "${list}.new" "${text}\n")
  file(COPY_FILE "${list}.new" "${list}" ONLY_IF_DIFFERENT)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.layers-checked")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DROOT=${PROJECT_SOURCE_DIR}" "-DLAYERS=${ARG_LAYERS}" "-DFILES=${list}"
            -P "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${files} "${list}" "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake"
    COMMENT "Checking the includes of ${target} against its layer"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_layers)
endfunction()
