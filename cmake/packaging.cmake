# Installing the manual pages beside the programs, and the Debian package (make package).
include(GNUInstallDirs)

# The pages are installed gzipped, as man expects them on Debian, when gzip is there.
find_program(CLASSBOOK_GZIP gzip)
set(man_pages classbook.1 blankdata.1)
set(installed_pages)
foreach(page ${man_pages})
  set(source ${CMAKE_SOURCE_DIR}/man/${page})
  if(CLASSBOOK_GZIP)
    set(packed ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${packed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND ${CLASSBOOK_GZIP} -9nc ${source} > ${packed}
                       DEPENDS ${source} VERBATIM)
    list(APPEND installed_pages ${packed})
  else()
    list(APPEND installed_pages ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${installed_pages})
install(FILES ${installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME classbook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Classbook developers <classbook@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic class register for an 80x25 text terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "classbook is a school's class register: a Russian-language, full-screen text program\n\
that records teachers, classes, students and their grades in a tree of code page 866\n\
text files under the current directory, and looks them up again. blankdata makes the\n\
empty data files a class or a subject needs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

# The run-time dependencies are read off the binaries where dpkg-shlibdeps can do it.
find_program(CLASSBOOK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CLASSBOOK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()

# Binaries in the package are stripped; the manual pages are compressed as Debian wants.
set(CPACK_STRIP_FILES ON)

include(CPack)
