# Runs one of Ardour's plug-in scanners on a plug-in binary and checks what it found.
# -DSCANNER -DPLUGIN -DFORMAT=VST3|VST -DWORK_DIR
include(${CMAKE_CURRENT_LIST_DIR}/expect_lines.cmake)

get_filename_component(PLUGIN "${PLUGIN}" ABSOLUTE)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(scanner_dir "${SCANNER}" DIRECTORY)

# The scanner finds its libraries beside itself and writes its cache below the given home.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${scanner_dir}" "HOME=${WORK_DIR}"
          "XDG_CACHE_HOME=${WORK_DIR}/cache" "XDG_CONFIG_HOME=${WORK_DIR}/config"
          "${SCANNER}" --verbose --force "${PLUGIN}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 100)
set(out "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCANNER} failed (${rc}):\n${out}")
endif()

if(FORMAT STREQUAL "VST3")
  # The class id carries the manufacturer code "Zelp" and the plug-in code "Trvx" in its last
  # eight bytes.
  expect_lines("${out}" "VST3 scan"
    "\\[Info\\]: Found Plugin: Tromvelix"
    "[ \t]*<VST3Info uid=\"ABCDEF019182FAEB5A656C7054727678\" name=\"Tromvelix\" vendor=\"GLORVANTIDE\" category=\"Instrument\\|Synth\" version=\"1\\.0\\.2\" .* n_inputs=\"0\" n_outputs=\"2\" n_aux_inputs=\"0\" n_aux_outputs=\"0\" n_midi_inputs=\"1\" n_midi_outputs=\"1\">")
else()
  # 1416787576 is "Trvx".
  expect_lines("${out}" "VST 2.4 scan"
    "\\[Info\\]: Found Plugin: '[^']*' Tromvelix"
    "[ \t]*<VST2Info id=\"1416787576\" name=\"Tromvelix\" creator=\"GLORVANTIDE\" category=\"Instrument\" .* n_inputs=\"0\" n_outputs=\"2\" n_midi_inputs=\"1\" n_midi_outputs=\"1\" is_instrument=\"1\" can_process_replace=\"1\" has_editor=\"1\">")
endif()
