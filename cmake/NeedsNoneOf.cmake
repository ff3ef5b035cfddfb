# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the program PROGRAM needs, at start, a library whose name
# contains one of FORBIDDEN, directly or through the libraries it needs:
#   cmake -DPROGRAM=build/parlavo/Parlavo2000 "-DFORBIDDEN=libespeak-ng;libpulse"
#         -P cmake/NeedsNoneOf.cmake
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "No program at '${PROGRAM}'")
endif()
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${PROGRAM}"
  RESOLVED_DEPENDENCIES_VAR _resolved
  UNRESOLVED_DEPENDENCIES_VAR _unresolved)
set(_found)
foreach(_lib IN LISTS _resolved _unresolved)
  foreach(_name IN LISTS FORBIDDEN)
    string(FIND "${_lib}" "${_name}" _at)
    if(NOT _at EQUAL -1)
      list(APPEND _found "${_lib}")
    endif()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "${PROGRAM} needs ${_found}")
endif()
list(LENGTH _resolved _count)
message(STATUS "${PROGRAM} needs ${_count} libraries, none of ${FORBIDDEN}")
