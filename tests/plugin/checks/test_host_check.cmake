# Runs the test host on one plug-in binary. -DHOST -DPLUGIN -DFORMAT=VST3|VST -DMODE -DWORK_DIR
# and, for a cross build, -DHOST_LAUNCHER (the emulator that runs the host, a list). With
# -DEXPECT_AUDIO=ON (the default kit installed where the plug-in looks) the sweep must sound and
# a saved state must name the default kit. MODE offline also takes -DKIT_GENERATOR and -DUNSHARE.
include(${CMAKE_CURRENT_LIST_DIR}/expect_lines.cmake)

get_filename_component(PLUGIN "${PLUGIN}" ABSOLUTE)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# read_parameters(<output> <line prefix> <var>): the test host's "parameter" lines that start with
# <line prefix> (tools/state_report.h). <var>_names lists the names in index order and
# <var>_<index> holds each one's value and text.
function(read_parameters output line_prefix var)
  string(REPLACE "\r" "" output "${output}")
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^${line_prefix}parameter ([0-9]+): id \"[^\"]*\" name \"([^\"]*)\" value (.*)$")
      list(LENGTH names count)
      if(NOT count EQUAL CMAKE_MATCH_1)
        message(FATAL_ERROR "parameter lines out of order at: ${line}")
      endif()
      list(APPEND names "${CMAKE_MATCH_2}")
      set(${var}_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${var}_names "${names}" PARENT_SCOPE)
endfunction()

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

  # The 54 patch parameters in patch order, then the eight quantize switches; the VST3 layer of
  # the framework adds its own bypass switch after them.
  set(names "Fader" "Looper Enable" "Looper Bars" "Spread" "Skew" "Quantize" "Invert Skew")
  foreach(side Right Left)
    foreach(lane A B C D E F G H)
      list(APPEND names "Trig ${lane} ${side}")
    endforeach()
  endforeach()
  list(APPEND names "Shaker" "Shake Right" "Shake Left" "Base Note" "Global Gain" "Global Pan"
    "Group1 Gain" "Group2 Gain" "Group1 Pitch" "Group1 Filter" "Global Pitch" "Group2 Pitch" "Group2 Filter")
  foreach(pair 3_4 5_6 7_8)
    string(REPLACE "_" ";" groups "${pair}")
    list(GET groups 0 a)
    list(GET groups 1 b)
    list(APPEND names "Group${a} Gain" "Group${b} Gain" "Group${a} Pitch" "Group${a} Filter"
      "Group${b} Pitch" "Group${b} Filter")
  endforeach()
  list(APPEND names Quant_Off Quant_32nt Quant_32n Quant_16nt Quant_16n Quant_8nt Quant_8n Quant_Ext)
  list(LENGTH names count)
  if(NOT count EQUAL 62)
    message(FATAL_ERROR "the check lists ${count} parameter names")
  endif()
  set(parameter_lines)
  set(index 0)
  foreach(name IN LISTS names)
    list(APPEND parameter_lines "parameter ${index}: id \"[^\"]*\" name \"${name}\" .*")
    math(EXPR index "${index} + 1")
  endforeach()
  if(FORMAT STREQUAL "VST3")
    # Only VST3 reports texts for any value and the defaults.
    list(APPEND parameter_lines
      "parameters: 63"
      "parameter 62: id \"[^\"]*\" name \"Bypass\" .*"
      "parameter 1: .* range \"Off\" to \"On\" default 0\\.000000 \"Off\" .*"
      "parameter 2: .* range \"16\" to \"1\" default 1\\.000000 \"1\" .*"
      "parameter 5: .* range \"Ext\" to \"Off\" default 0\\.428571 \"16n\" .*"
      "parameter 26: .* range \"0\\.00\" to \"100\\.00\" default 0\\.360000 \"36\\.00\" .*"
      "parameter 27: id \"[^\"]*\" name \"Global Gain\" label \"dB\" range \"-72\\.00\" to \"6\\.00\" .*"
      "parameter 61: .* range \"Off\" to \"On\" default 0\\.000000 \"Off\" .*")
  else()
    list(APPEND parameter_lines
      "parameters: 62"
      "parameter 27: id \"[^\"]*\" name \"Global Gain\" label \"dB\" .*")
  endif()
  expect_lines("${out}" "parameters of ${PLUGIN}" ${parameter_lines})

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

elseif(MODE STREQUAL "sweep")
  # The fader rises from 0 to 0.2 with the default settings: three lanes fire at once (the host
  # is stopped, so the quantizer releases at once) and end 100 ms (4800 samples) later. MIDI goes
  # out at the start of the block that plays it, and a block plays what falls due up to and
  # including its end: the note-offs due at 9600 leave with the block that ends there. Rendered as
  # a bounce, so that the plug-in has its kit before the first block however long the loading
  # takes (a real-time render would have to guess at a time to give it).
  file(WRITE "${WORK_DIR}/script.txt"
    "0 param Fader 0\n"
    "4800 param Fader 0.2\n")
  run_host(render "${PLUGIN}" --script script.txt --wav out.wav --midi midi.txt
           --rate 48000 --block-size 64 --blocks 200 --offline)
  expect_lines("${out}" "sweep of ${PLUGIN}" "rendered frames: 12800" "channels: 2" "midi events: 6")
  file(READ "${WORK_DIR}/midi.txt" midi)
  string(REPLACE "\r" "" midi "${midi}")
  # A note-on of velocity 0 may come back as a note-off: the VST3 layer converts it.
  string(REGEX REPLACE "(^|\n)([0-9]+) 80 ([0-9A-F][0-9A-F]) 00" "\\1\\2 90 \\3 00" midi "${midi}")
  string(STRIP "${midi}" midi)
  set(expected "4800 90 2C 7F\n4800 90 2D 7F\n4800 90 35 7F\n9536 90 2C 00\n9536 90 2D 00\n9536 90 35 00")
  if(NOT midi STREQUAL expected)
    message(FATAL_ERROR "sweep of ${PLUGIN} wrote this MIDI:\n${midi}\nexpected:\n${expected}")
  endif()
  if(EXPECT_AUDIO)
    expect_lines("${out}" "sound of the sweep of ${PLUGIN}" "peak: 0\\.0*[1-9][0-9]*|peak: [1-9][0-9.]*")
  endif()

elseif(MODE STREQUAL "state")
  # A fresh instance's state reads back unchanged.
  run_host(save-state "${PLUGIN}" state.bin)
  expect_lines("${out}" "saving state of ${PLUGIN}" "saved state bytes: [1-9][0-9]*")
  run_host(restore-state "${PLUGIN}" state.bin)
  expect_lines("${out}" "restoring state of ${PLUGIN}" "state after restore: identical")

  # A session reopened in another process: one instance saves after its parameters were moved,
  # a new one whose performance controls (and a few others) stand elsewhere restores. Every
  # parameter takes the saved value, but the performance controls keep the new instance's.
  set(performance_names "Fader" "Looper Enable" "Looper Bars")
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/state_round_trip.txt" settings REGEX "^(save|restore) ")
  foreach(step save restore)
    set(${step}_args)
    set(${step}_names)
    set(${step}_values)
  endforeach()
  foreach(setting IN LISTS settings)
    if(NOT setting MATCHES "^(save|restore) ([^=]+)=([0-9.]+)$")
      message(FATAL_ERROR "state_round_trip.txt: cannot read \"${setting}\"")
    endif()
    list(APPEND ${CMAKE_MATCH_1}_args --set "${CMAKE_MATCH_2}=${CMAKE_MATCH_3}")
    list(APPEND ${CMAKE_MATCH_1}_names "${CMAKE_MATCH_2}")
    list(APPEND ${CMAKE_MATCH_1}_values "${CMAKE_MATCH_3}")
  endforeach()

  run_host(save-state "${PLUGIN}" round_trip.bin ${save_args} --print-parameters)
  set(save_out "${out}")
  run_host(restore-state "${PLUGIN}" round_trip.bin ${restore_args} --print-parameters)
  set(restore_out "${out}")
  expect_lines("${restore_out}" "round trip of ${PLUGIN}" "state after restore: identical")
  read_parameters("${save_out}" "" saved)
  read_parameters("${restore_out}" "before restore: " before)
  read_parameters("${restore_out}" "" after)

  set(problems)
  list(LENGTH saved_names count)
  if(count LESS 62 OR NOT before_names STREQUAL saved_names OR NOT after_names STREQUAL saved_names)
    list(APPEND problems "the two instances list different parameters (${count} saved)")
  endif()
  # Each setting took hold where it was made, so the comparisons below prove something.
  foreach(step save restore)
    if(step STREQUAL "save")
      set(where saved)
    else()
      set(where before)
    endif()
    foreach(name value IN ZIP_LISTS ${step}_names ${step}_values)
      list(FIND saved_names "${name}" index)
      if(index LESS 0)
        list(APPEND problems "no parameter \"${name}\"")
        continue()
      endif()
      string(REGEX MATCH "^[0-9.]+" shown "${${where}_${index}}")
      if(NOT shown EQUAL value)
        list(APPEND problems "\"${name}\" shows ${${where}_${index}} after being set to ${value} (${step})")
      endif()
      if(step STREQUAL "restore" AND "${${where}_${index}}" STREQUAL "${saved_${index}}")
        list(APPEND problems "\"${name}\" stands at the saved value before the restore: choose another")
      endif()
    endforeach()
  endforeach()
  set(index 0)
  foreach(name IN LISTS saved_names)
    list(FIND performance_names "${name}" performance)
    if(performance GREATER -1)
      if(NOT after_${index} STREQUAL before_${index})
        list(APPEND problems "\"${name}\" moved from ${before_${index}} to ${after_${index}} (saved: ${saved_${index}})")
      endif()
      if(before_${index} STREQUAL saved_${index})
        list(APPEND problems "\"${name}\" stands at the saved value before the restore: choose another")
      endif()
    elseif(NOT after_${index} STREQUAL saved_${index})
      list(APPEND problems "\"${name}\" restored as ${after_${index}}, saved as ${saved_${index}}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()

  # The kit: the state names it and the new instance names the same one once restored.
  string(REGEX MATCH "state kit: [^\r\n]*" saved_kit "${save_out}")
  string(REGEX MATCH "state kit: [^\r\n]*" restored_kit "${restore_out}")
  if(EXPECT_AUDIO AND NOT saved_kit STREQUAL "state kit: provider \"Morrowcast\" kit \"Kit01\"")
    list(APPEND problems "the saved state names \"${saved_kit}\", not the default kit")
  endif()
  if(saved_kit STREQUAL "" OR NOT restored_kit STREQUAL saved_kit)
    list(APPEND problems "saved \"${saved_kit}\", restored \"${restored_kit}\"")
  endif()

  if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "round trip of ${PLUGIN}:\n  ${problems}\n--- save ---\n${save_out}\n--- restore ---\n${restore_out}")
  endif()

elseif(MODE STREQUAL "offline")
  # A host that bounces the moment it has loaded the plug-in: the kit must sound from the first
  # blocks, with no time given to load it. The kit is made here, in a machine data folder of this
  # check's own that a private mount puts where the plug-in looks (/opt), so the real one is
  # never read or written; HOME moves the user data folder here too.
  set(machine "${WORK_DIR}/opt")
  execute_process(COMMAND "${KIT_GENERATOR}" "${machine}/Glorvantide/Tromvelix/Kits"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the kit generator failed (${rc}):\n${out}\n${err}")
  endif()
  file(MAKE_DIRECTORY "${WORK_DIR}/home")
  set(in_private_opt "${UNSHARE}" --mount sh -c "mount --bind \"$1\" /opt && shift && exec \"$@\"" sh "${machine}")
  execute_process(COMMAND ${in_private_opt} true RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message("offline check skipped: no private mount can be made here")
    return()
  endif()

  file(WRITE "${WORK_DIR}/script.txt"
    "0 param Fader 0\n"
    "64 param Fader 0.2\n")
  set(HOST_LAUNCHER ${in_private_opt} env "HOME=${WORK_DIR}/home" ${HOST_LAUNCHER})
  run_host(render "${PLUGIN}" --script script.txt --wav out.wav --midi midi.txt
           --rate 48000 --block-size 64 --blocks 8 --offline)
  expect_lines("${out}" "offline bounce of ${PLUGIN}" "rendered frames: 512" "channels: 2"
    "peak: 0\\.0*[1-9][0-9]*|peak: [1-9][0-9.]*")

else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
