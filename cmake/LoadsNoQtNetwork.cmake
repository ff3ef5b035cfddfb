# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the program PROGRAM needs Qt Network at run time, directly or
# through the libraries it loads (the web module brings it when the program
# first fetches):
#   cmake -DPROGRAM=build/parlavo/Parlavo2000 -P cmake/LoadsNoQtNetwork.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "No program at '${PROGRAM}'")
endif()
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${PROGRAM}"
  RESOLVED_DEPENDENCIES_VAR _resolved
  UNRESOLVED_DEPENDENCIES_VAR _unresolved)
set(_network)
foreach(_lib IN LISTS _resolved _unresolved)
  if(_lib MATCHES "libQt6Network")
    list(APPEND _network "${_lib}")
  endif()
endforeach()
if(_network)
  message(FATAL_ERROR "${PROGRAM} loads Qt Network at start: ${_network}")
endif()
list(LENGTH _resolved _count)
message(STATUS "${PROGRAM} loads ${_count} libraries, not Qt Network")
