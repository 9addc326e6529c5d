# Runs the test host on one plug-in binary. -DHOST -DPLUGIN -DFORMAT=VST3|VST -DMODE -DWORK_DIR
# and, for a cross build, -DHOST_LAUNCHER (the emulator that runs the host, a list).
include(${CMAKE_CURRENT_LIST_DIR}/expect_lines.cmake)

get_filename_component(PLUGIN "${PLUGIN}" ABSOLUTE)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run_host)
  execute_process(COMMAND ${HOST_LAUNCHER} "${HOST}" ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 100)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "test host ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "identity")
  run_host(identity "${PLUGIN}")
  if(FORMAT STREQUAL "VST3")
    set(format_lines "format: VST3" "category: Instrument\\|Synth" "version: 1\\.0\\.2")
  else()
    # A VST 2.4 plug-in carries its four-character code as its id.
    set(format_lines "format: VST" "category: Synth" "version: 1\\.0\\.2(\\.0)?" "id: Trvx")
  endif()
  expect_lines("${out}" "identity of ${PLUGIN}"
    ${format_lines}
    "name: Tromvelix"
    "vendor: GLORVANTIDE"
    "instrument: yes"
    "processor name: Tromvelix"
    "inputs: 0"
    "outputs: 2"
    "input buses: 0"
    "output buses: 1"
    "output bus 0: \"Output[^\"]*\" 2 channels \\(Stereo\\)"
    "midi input: yes"
    "midi output: yes")

elseif(MODE STREQUAL "render")
  # Transport, notes and a block size that does not divide the note positions.
  file(WRITE "${WORK_DIR}/script.txt"
    "# two bars of 3/4 at 96 bpm\n"
    "0 tempo 96\n"
    "0 timesig 3 4\n"
    "0 play\n"
    "100 midi 90 3C 64\n"
    "700 midi 80 3C 00   # note off\n"
    "1500 stop\n")
  run_host(render "${PLUGIN}" --script script.txt --wav out.wav --midi midi.txt
           --rate 48000 --block-size 300 --blocks 7)
  expect_lines("${out}" "render of ${PLUGIN}"
    "rendered frames: 2100"
    "channels: 2"
    "peak: 0\\.000000000"
    "midi events: 0")
  # 2100 stereo frames of 32-bit samples after the WAV header.
  file(SIZE "${WORK_DIR}/out.wav" wav_size)
  math(EXPR data_size "2100 * 2 * 4")
  math(EXPR largest_size "${data_size} + 200")
  if(wav_size LESS data_size OR wav_size GREATER largest_size)
    message(FATAL_ERROR "out.wav has ${wav_size} bytes, expected ${data_size} bytes of samples plus a header")
  endif()
  file(READ "${WORK_DIR}/midi.txt" midi)
  if(NOT midi STREQUAL "")
    message(FATAL_ERROR "a silent instrument wrote MIDI:\n${midi}")
  endif()

elseif(MODE STREQUAL "state")
  run_host(save-state "${PLUGIN}" state.bin)
  expect_lines("${out}" "saving state of ${PLUGIN}" "saved state bytes: [1-9][0-9]*")
  run_host(restore-state "${PLUGIN}" state.bin)
  expect_lines("${out}" "restoring state of ${PLUGIN}" "state after restore: identical")

else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
