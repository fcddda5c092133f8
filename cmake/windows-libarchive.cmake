# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# libarchive for the Windows companion. Debian has no mingw package of it, so the cross
# build makes it from Debian's source package (cmake/debian-source.sh), once, in the build
# tree: a static library of the formats the companion writes (tar and zip, gzip and deflate
# through Debian's zlib for mingw), with every other library it could pull in turned off.
#
# Defines the imported target LibArchive::LibArchive, as find_package(LibArchive) does.
include(ExternalProject)
set(CLASSBOOK_MINGW_ROOT /usr/${CLASSBOOK_MINGW_PREFIX})
find_library(CLASSBOOK_MINGW_ZLIB NAMES libz.a)
if(NOT CLASSBOOK_MINGW_ZLIB)
  message(WARNING "zlib for mingw not found (apt-get install libz-mingw-w64-dev)")
  return()
endif()
set(libarchive_dir ${CMAKE_BINARY_DIR}/libarchive)
set(libarchive_library ${libarchive_dir}/install/lib/libarchive_static.a)
set(libarchive_off)
foreach(part MBEDTLS NETTLE OPENSSL LIBB2 LZ4 LZO LZMA ZSTD BZip2 LIBXML2 EXPAT PCREPOSIX
             LIBGCC CNG TAR CPIO CAT XATTR ACL ICONV TEST INSTALL)
  list(APPEND libarchive_off -DENABLE_${part}=OFF)
endforeach()
ExternalProject_Add(libarchive_mingw
  PREFIX ${libarchive_dir}
  SOURCE_DIR ${libarchive_dir}/source
  INSTALL_DIR ${libarchive_dir}/install
  DOWNLOAD_COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/debian-source.sh libarchive
                   <SOURCE_DIR> ${libarchive_dir}/debian
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
             # Its configure checks are built, never run: no wine during the build.
             -DCLASSBOOK_NO_EMULATOR=ON -DZLIB_WINAPI_EXITCODE=1
             -DZLIB_WINAPI_EXITCODE__TRYRUN_OUTPUT=
             -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
             -DENABLE_ZLIB=ON -DZLIB_LIBRARY=${CLASSBOOK_MINGW_ZLIB}
             -DZLIB_INCLUDE_DIR=${CLASSBOOK_MINGW_ROOT}/include ${libarchive_off}
             -DPOSIX_REGEX_LIB=NONE -DCMAKE_C_FLAGS=-w
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target archive_static
  INSTALL_COMMAND
    ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libarchive/libarchive_static.a <INSTALL_DIR>/lib/
    COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/libarchive/archive.h
            <SOURCE_DIR>/libarchive/archive_entry.h <INSTALL_DIR>/include/
  BUILD_BYPRODUCTS ${libarchive_library}
  LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${libarchive_dir}/install/include ${libarchive_dir}/install/lib)

add_library(LibArchive::LibArchive STATIC IMPORTED GLOBAL)
set_target_properties(LibArchive::LibArchive PROPERTIES
  IMPORTED_LOCATION ${libarchive_library}
  INTERFACE_INCLUDE_DIRECTORIES ${libarchive_dir}/install/include
  INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
  INTERFACE_LINK_LIBRARIES "${CLASSBOOK_MINGW_ZLIB};bcrypt")
add_dependencies(LibArchive::LibArchive libarchive_mingw)
set(LibArchive_FOUND TRUE)
