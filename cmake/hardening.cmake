# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The hardening Debian's dpkg-buildflags gives with hardening=+all: the stack protector, format
# string checks, fortified C library calls, position-independent executables, and RELRO with
# immediate binding. On for every build of an ELF platform; fortify needs the optimiser, and
# is left to the sanitizers' own checks in their builds.
option(CLASSBOOK_HARDENING "Build with the hardening flags of Debian's dpkg-buildflags" ON)

if(CLASSBOOK_HARDENING AND NOT WIN32)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  if(NOT CLASSBOOK_SANITIZE AND NOT CLASSBOOK_FUZZ)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
