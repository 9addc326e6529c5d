# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, posix-threads variant of GCC
# (std::thread and std::mutex need it; the win32 variant lacks them in GCC 12).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TROMVELIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   /usr/bin/${TROMVELIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${TROMVELIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  /usr/bin/${TROMVELIX_MINGW_TRIPLE}-windres)
set(CMAKE_AR           /usr/bin/${TROMVELIX_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${TROMVELIX_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the folder of static Windows
# libraries that scripts/build-windows-deps.sh fills; never from the host's /usr.
# The cache folder is build-windows-deps/ beside the sources unless TROMVELIX_WINDOWS_DEPS names
# another (read from the environment so that CMake's own test projects see it too).
if(DEFINED ENV{TROMVELIX_WINDOWS_DEPS})
  get_filename_component(TROMVELIX_WINDOWS_DEPS_PREFIX "$ENV{TROMVELIX_WINDOWS_DEPS}/install" ABSOLUTE)
else()
  get_filename_component(TROMVELIX_WINDOWS_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-windows-deps/install" ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TROMVELIX_MINGW_TRIPLE} ${TROMVELIX_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Strict C++17 (no GNU extensions) hides M_PI and the other math constants in MinGW's math.h,
# while glibc's shows them; ask for them so that the same sources build on both.
set(CMAKE_C_FLAGS_INIT   "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")

# The Windows binaries run on machines without MinGW: link its runtime (libgcc, libstdc++,
# winpthread) statically so that the DLLs import Windows system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
