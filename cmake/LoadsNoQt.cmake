# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the program PROGRAM needs a Qt library at run time, directly or
# through the libraries it loads:
#   cmake -DPROGRAM=build/parlavo/pvdoc -P cmake/LoadsNoQt.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "No program at '${PROGRAM}'")
endif()
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${PROGRAM}"
  RESOLVED_DEPENDENCIES_VAR _resolved
  UNRESOLVED_DEPENDENCIES_VAR _unresolved)
set(_qt)
foreach(_lib IN LISTS _resolved _unresolved)
  if(_lib MATCHES "libQt")
    list(APPEND _qt "${_lib}")
  endif()
endforeach()
if(_qt)
  message(FATAL_ERROR "${PROGRAM} loads Qt: ${_qt}")
endif()
list(LENGTH _resolved _count)
message(STATUS "${PROGRAM} loads ${_count} libraries, none of Qt")
