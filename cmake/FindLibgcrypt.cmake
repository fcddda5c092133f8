# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# libgcrypt (with libgpg-error, which it needs): SHA-256 for classbook-tree's journal.
# Debian: libgcrypt20-dev; for the Windows cross build, libgcrypt-mingw-w64-dev.
#
# Defines Libgcrypt_FOUND and the imported target Libgcrypt::Libgcrypt.
find_path(Libgcrypt_INCLUDE_DIR gcrypt.h)
find_library(Libgcrypt_LIBRARY NAMES gcrypt libgcrypt)
find_library(Libgcrypt_GPG_ERROR_LIBRARY NAMES gpg-error libgpg-error)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Libgcrypt
  REQUIRED_VARS Libgcrypt_LIBRARY Libgcrypt_GPG_ERROR_LIBRARY Libgcrypt_INCLUDE_DIR)

if(Libgcrypt_FOUND AND NOT TARGET Libgcrypt::Libgcrypt)
  set(Libgcrypt_LINKS ${Libgcrypt_GPG_ERROR_LIBRARY})
  if(WIN32)
    list(APPEND Libgcrypt_LINKS ws2_32)  # libgpg-error's streams include sockets
  endif()
  add_library(Libgcrypt::Libgcrypt UNKNOWN IMPORTED)
  set_target_properties(Libgcrypt::Libgcrypt PROPERTIES
    IMPORTED_LOCATION "${Libgcrypt_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Libgcrypt_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${Libgcrypt_LINKS}")
endif()
mark_as_advanced(Libgcrypt_INCLUDE_DIR Libgcrypt_LIBRARY Libgcrypt_GPG_ERROR_LIBRARY)
