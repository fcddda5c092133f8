# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows zip and installer (make package-windows): packaging/windows/package.sh over the
# built programs; the installer only where makensis (Debian's nsis) is found.
find_program(CLASSBOOK_MAKENSIS makensis)
if(NOT CLASSBOOK_MAKENSIS)
  set(CLASSBOOK_MAKENSIS "")
endif()
if(NOT TARGET classbook-tree)
  message(WARNING "classbook-tree is not built: make package-windows cannot make the package")
endif()
add_custom_target(package-windows
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/package.sh ${CMAKE_BINARY_DIR}
          ${PROJECT_VERSION} ${CMAKE_STRIP} ${CLASSBOOK_MAKENSIS}
  DEPENDS classbook blankdata classbook-tree
  COMMENT "The Windows zip and installer"
  VERBATIM)
# The catalogues go in beside the programs; without msgfmt there are none, and package.sh
# says so.
if(TARGET translations)
  add_dependencies(package-windows translations)
endif()
