# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Read by cpack as it starts making the packages (make package), not when the build is
# configured: the .rpm is made whenever rpmbuild is there at that moment, so installing rpm
# after the first configure is enough. A generator named on cpack's command line (-G) still
# wins over this list.
find_program(CLASSBOOK_RPMBUILD rpmbuild NO_CACHE)
if(CLASSBOOK_RPMBUILD)
  set(CPACK_GENERATOR DEB RPM)
else()
  set(CPACK_GENERATOR DEB)
  message(STATUS "rpmbuild not found: the .deb only (apt-get install rpm for the .rpm too)")
endif()

# This file stands where CMake's own file of per-file package properties would be read; that
# file is read here in its place, should the build ever make one.
include(${CPACK_CLASSBOOK_BINARY_DIR}/CPackProperties.cmake OPTIONAL)
