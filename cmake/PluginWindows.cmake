# The Windows side of the plug-in targets, for the MinGW-w64 cross build
# (cmake/toolchain-mingw-w64-x86_64.cmake; scripts/build-windows.sh drives it).
#
# Debian's framework carries none of its bundled codecs. WAV reading needs none of them, so FLAC
# and Ogg Vorbis are switched off; the images take zlib from libz-mingw-w64-dev and libpng and
# libjpeg from the static libraries scripts/build-windows-deps.sh builds from Debian's sources.

foreach(library png16 jpeg)
  find_library(TROMVELIX_WINDOWS_${library}_LIBRARY NAMES lib${library}.a REQUIRED
    DOC "static Windows ${library}, from scripts/build-windows-deps.sh")
endforeach()
find_library(TROMVELIX_WINDOWS_z_LIBRARY NAMES libz.a REQUIRED DOC "static Windows zlib, from libz-mingw-w64-dev")
find_path(TROMVELIX_WINDOWS_IMAGE_INCLUDE_DIR NAMES png.h jpeglib.h jpegint.h REQUIRED)

add_library(tromvelix_windows_image_libs INTERFACE)
# The project's jpeglib.h stand-in comes first: it forwards to the library's own header.
target_include_directories(tromvelix_windows_image_libs SYSTEM INTERFACE
  ${PROJECT_SOURCE_DIR}/platform/mingw
  ${TROMVELIX_WINDOWS_IMAGE_INCLUDE_DIR})
target_link_libraries(tromvelix_windows_image_libs INTERFACE
  ${TROMVELIX_WINDOWS_png16_LIBRARY}
  ${TROMVELIX_WINDOWS_jpeg_LIBRARY}
  ${TROMVELIX_WINDOWS_z_LIBRARY})

# MinGW has no DirectWrite headers the framework can use; it draws text through GDI instead.
set(TROMVELIX_WINDOWS_JUCE_OPTIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_DIRECTWRITE=0)

foreach(target Tromvelix tromvelix_test_host)
  target_compile_definitions(${target} PUBLIC ${TROMVELIX_WINDOWS_JUCE_OPTIONS})
  target_link_libraries(${target} PRIVATE tromvelix_windows_image_libs shell32)
endforeach()

# Release binaries go out without their symbol tables (they hold nothing a user's debugger could
# use without the sources, and triple the size).
foreach(target Tromvelix_VST3 Tromvelix_VST tromvelix_test_host)
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
endforeach()

# The checks of the Windows binaries: their exports and imports, and the test host loading them
# under Wine. The unit test suites stay with the native build.
option(TROMVELIX_WINE_TESTS "Check the Windows binaries and run the test host under Wine" ${CMAKE_CROSSCOMPILING})
if(TROMVELIX_WINE_TESTS)
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/windows ${CMAKE_BINARY_DIR}/tests/windows)
endif()
