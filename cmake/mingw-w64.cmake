# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Cross-compiling the Windows console programs on Linux with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix), and running their tests under wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLASSBOOK_MINGW_PREFIX x86_64-w64-mingw32)
# The posix-threads flavour: std::thread, std::mutex and the like need it.
set(CMAKE_C_COMPILER ${CLASSBOOK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLASSBOOK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CLASSBOOK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CLASSBOOK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config is the host's program: it may read only the cross prefix's .pc files, never the
# host's (which would hand a Windows program Linux libraries such as ncursesw).
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One .exe each, with the C++ run-time and winpthreads inside: nothing to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the programs under wine (not the configure checks of a
# library the build makes, CLASSBOOK_NO_EMULATOR). Debian puts the 64-bit loader in
# wine's library directory, not on PATH.
find_program(CLASSBOOK_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine
             NO_DEFAULT_PATH)
if(NOT CLASSBOOK_WINE64)
  find_program(CLASSBOOK_WINE64 NAMES wine64 wine)
endif()
if(CLASSBOOK_WINE64 AND NOT CLASSBOOK_NO_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CLASSBOOK_WINE64})
endif()
