# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# What is installed beside the programs (manual pages, the licence, the news, the README),
# and the packages: a Debian .deb and an .rpm (make package).
include(GNUInstallDirs)

set(CLASSBOOK_MAINTAINER "classbook developers <maintainers@classbook.school>")
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/classbook)

# Compressed files are made with gzip -9n, as Debian wants them: smallest, and with no name or
# time stamp inside, so that two builds give the same bytes.
find_program(CLASSBOOK_GZIP gzip REQUIRED)
function(classbook_gzip source packed)
  get_filename_component(packed_dir ${packed} DIRECTORY)
  add_custom_command(OUTPUT ${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${packed_dir}
                     COMMAND ${CLASSBOOK_GZIP} -9nc ${source} > ${packed}
                     DEPENDS ${source} VERBATIM)
endfunction()

# ---- The documents, made from LICENSE and NEWS at configure time

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE
                                                               ${CMAKE_SOURCE_DIR}/NEWS)

# debian/copyright in the machine-readable format: the licence's text under one Files stanza,
# each line indented by a blank and an empty line written as " .".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
set(past_heading FALSE)
foreach(line IN LISTS licence_lines)
  # The heading and the copyright line go into their own fields.
  if(NOT past_heading)
    if(line MATCHES "^Permission")
      set(past_heading TRUE)
    else()
      continue()
    endif()
  endif()
  if(line STREQUAL "")
    string(APPEND licence_text " .\n")
  else()
    string(APPEND licence_text " ${line}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/packaging/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: classbook\n"
     "Upstream-Contact: ${CLASSBOOK_MAINTAINER}\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 The classbook developers\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     "${licence_text}")

# The changelogs of both package formats from NEWS, whose entries open with
# "classbook VERSION (Www, DD Mmm YYYY)" and go on with "  * " items.
file(STRINGS ${CMAKE_SOURCE_DIR}/NEWS news_lines)
set(debian_changelog "")
set(rpm_changelog "")
set(entry_trailer "")
foreach(line IN LISTS news_lines)
  if(line MATCHES "^classbook ([^ ]+) \\(([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    set(weekday ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    set(month ${CMAKE_MATCH_4})
    set(year ${CMAKE_MATCH_5})
    string(APPEND debian_changelog "${entry_trailer}classbook (${version}) unstable; urgency=medium\n\n")
    set(entry_trailer
        "\n -- ${CLASSBOOK_MAINTAINER}  ${weekday}, ${day} ${month} ${year} 12:00:00 +0000\n\n")
    string(APPEND rpm_changelog "* ${weekday} ${month} ${day} ${year} ${CLASSBOOK_MAINTAINER} - ${version}-1\n")
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND debian_changelog "${line}\n")
    string(APPEND rpm_changelog "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)")
    string(APPEND debian_changelog "${line}\n")
    string(APPEND rpm_changelog "  ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "NEWS: a line that is neither an entry's heading nor an item: ${line}")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" debian_changelog "${debian_changelog}${entry_trailer}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog "${debian_changelog}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/rpm-changelog "${rpm_changelog}")

# ---- What is installed

set(installed_docs ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
classbook_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
# The page of every program this build makes (classbook-tree is left out without its
# libraries): the English one in man/, and the Russian one in man/ru/man1, installed where
# man looks under a Russian locale (share/man/ru/man1).
function(classbook_man_pages source_dir packed_dir destination)
  file(GLOB pages CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*.1)
  set(packed_pages)
  foreach(page IN LISTS pages)
    string(REGEX REPLACE "\\.1$" "" program ${page})
    if(NOT TARGET ${program})
      continue()
    endif()
    set(packed ${packed_dir}/${page}.gz)
    classbook_gzip(${source_dir}/${page} ${packed})
    list(APPEND packed_pages ${packed})
  endforeach()
  install(FILES ${packed_pages} DESTINATION ${destination})
  set_property(GLOBAL APPEND PROPERTY classbook_packed_pages ${packed_pages})
endfunction()
classbook_man_pages(${CMAKE_SOURCE_DIR}/man ${CMAKE_BINARY_DIR}/packaging
                    ${CMAKE_INSTALL_MANDIR}/man1)
classbook_man_pages(${CMAKE_SOURCE_DIR}/man/ru/man1 ${CMAKE_BINARY_DIR}/packaging/ru
                    ${CMAKE_INSTALL_MANDIR}/ru/man1)
get_property(installed_pages GLOBAL PROPERTY classbook_packed_pages)
add_custom_target(man_pages ALL DEPENDS ${installed_pages} ${installed_docs})

# A distribution's own packaging (debian/rules) makes the copyright file and the changelogs
# itself, and turns these off.
option(CLASSBOOK_INSTALL_PACKAGE_DOCS
       "Install the licence as copyright, the changelog made from NEWS, and NEWS" ON)
if(CLASSBOOK_INSTALL_PACKAGE_DOCS)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${installed_docs} DESTINATION ${doc_dir})
  install(FILES ${CMAKE_SOURCE_DIR}/NEWS DESTINATION ${doc_dir})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${doc_dir} RENAME README)
# The licences of the libraries classbook-tree uses beside the C and C++ libraries.
if(TARGET classbook-tree)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/notices/linux.txt DESTINATION ${doc_dir}
          RENAME NOTICES)
endif()

# classbook-tree's shell completion, where each shell looks for it: bash-completion loads
# completions/<command> when the command is first completed, zsh finds _<command> on its
# function path (Debian's zsh reads share/zsh/vendor-completions instead).
if(TARGET classbook-tree)
  set(CLASSBOOK_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
      CACHE STRING "Where bash-completion looks for completions")
  set(CLASSBOOK_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
      CACHE STRING "Where zsh looks for completion functions")
  install(FILES ${CMAKE_SOURCE_DIR}/completion/classbook-tree.bash
          DESTINATION ${CLASSBOOK_BASH_COMPLETION_DIR} RENAME classbook-tree)
  install(FILES ${CMAKE_SOURCE_DIR}/completion/_classbook-tree
          DESTINATION ${CLASSBOOK_ZSH_COMPLETION_DIR})
endif()

# ---- The packages

set(CPACK_PACKAGE_NAME classbook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The classbook developers")
set(CPACK_PACKAGE_CONTACT "${CLASSBOOK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic class register for an 80x25 text terminal")
# Debian wants the lines of the long description under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "classbook is a school's class register: a Russian-language, full-screen\n\
text program that records teachers, classes, students and their grades in\n\
a tree of code page 866 text files under the current directory, and looks\n\
them up again. blankdata makes the empty data files a class or a subject\n\
needs.")
if(TARGET classbook-tree)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
         "\nclassbook-tree, a command-line companion, reports grades and averages,\n\
checks the tree, imports class lists, backs the tree up and exports it as\n\
JSON or CSV.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

# Binaries go into both packages stripped of their symbols and of the .comment and .note
# sections, as Debian's dh_strip leaves them.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/strip_packaged.cmake)
# (Only CPACK_ variables reach that script.)
set(CPACK_CLASSBOOK_STRIP ${CMAKE_STRIP})
set(CPACK_CLASSBOOK_BINDIR ${CMAKE_INSTALL_BINDIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CLASSBOOK_MAINTAINER}")
# The run-time dependencies are read off the binaries where dpkg-shlibdeps can do it.
find_program(CLASSBOOK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CLASSBOOK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()

# The C library's own messages (the reason below a run-time stop) in the user's language,
# and the locales that ask for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libc-l10n, locales")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY "Electronic class register for an 80x25 text terminal")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Productivity")
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/packaging/rpm-changelog)
# The directories every system has belong to its filesystem package, not to this one.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
     /usr/share/man/ru /usr/share/man/ru/man1
     /usr/share/bash-completion /usr/share/bash-completion/completions /usr/share/zsh
     /usr/share/zsh/site-functions
     /usr/share/locale /usr/share/locale/ru /usr/share/locale/ru/LC_MESSAGES)
# The binaries are stripped already: no debuginfo package, and no /usr/lib/.build-id links
# to the debug files it would hold.
set(CPACK_RPM_SPEC_MORE_DEFINE
    "%define debug_package %{nil}\n%define _build_id_links none\n%define packager ${CLASSBOOK_MAINTAINER}")

# The .rpm beside the .deb wherever rpmbuild is there when the packages are made: cpack
# decides that itself, in cmake/cpack_generators.cmake, so a build configured before rpm was
# installed makes the .rpm too.
set(CPACK_GENERATOR DEB)
set(CPACK_PROPERTIES_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_generators.cmake)
set(CPACK_CLASSBOOK_BINARY_DIR ${CMAKE_BINARY_DIR})

include(CPack)
