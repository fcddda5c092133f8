# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A room of the program: one static library of the .cpp files in the calling folder.
#
#   classbook_room(<name> [DEPENDS <room>...] [POSIX <file>...] [WINDOWS <file>...])
#
# Every room includes by room path from src/ ("platform/console/console.hpp"), so no room
# folder is an include directory of its own and tests/check_doors.sh can tell by grep which
# headers cross a room's wall. The files listed under POSIX or WINDOWS are the room's host
# files: only those of the platform being built join the library.
function(classbook_room name)
  cmake_parse_arguments(PARSE_ARGV 1 room "" "" "DEPENDS;POSIX;WINDOWS")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(host_file IN LISTS room_POSIX room_WINDOWS)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${host_file})
  endforeach()
  if(WIN32)
    set(host_files ${room_WINDOWS})
  else()
    set(host_files ${room_POSIX})
  endif()
  list(TRANSFORM host_files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${name} STATIC ${sources} ${host_files})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${room_DEPENDS})
endfunction()

# The start of a program is what these choices are for: the C++ run-time linked into it, not
# loaded at its start (a program that links the shared libstdc++ spends most of its start in
# the dynamic loader, and half its memory on the library). libc stays shared (a fully static
# program pays for it at its first exception, when the unwinder sorts its tables). Every
# function and object is compiled into a section of its own, so that the link drops what no
# caller reaches, down to the single function: less code, fewer pages touched, fewer symbols
# for the loader to bind. (Packed relative relocations, DT_RELR, were tried: the loader spent
# more instructions on them, not fewer, and the package's dependency on the C library would
# not show the version they need.) Sanitizer and fuzzing builds keep the shared run-time
# their own libraries expect.
set(CLASSBOOK_LEAN_START OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND NOT CLASSBOOK_SANITIZE
   AND NOT CLASSBOOK_FUZZ)
  set(CLASSBOOK_LEAN_START ON)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

function(classbook_static_cxx_runtime target)
  if(CLASSBOOK_LEAN_START)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
  endif()
endfunction()
