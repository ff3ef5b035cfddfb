# SPDX-License-Identifier: GPL-3.0-or-later
# pv_forbid_includes(WHAT REGEX TARGETS...): fails the configure step when a
# source of one of the targets includes a header matching REGEX (the part
# after "#include "); WHAT says what the targets must not use.
function(pv_forbid_includes what regex)
  foreach(_lib IN LISTS ARGN)
    get_target_property(_sources ${_lib} SOURCES)
    get_target_property(_dir ${_lib} SOURCE_DIR)
    foreach(_src IN LISTS _sources)
      if(NOT IS_ABSOLUTE "${_src}")
        set(_src "${_dir}/${_src}")
      endif()
      if(NOT EXISTS "${_src}")
        continue() # generated at build time (moc, resources)
      endif()
      file(STRINGS "${_src}" _hits REGEX "#[ \t]*include[ \t]*${regex}")
      if(_hits)
        message(FATAL_ERROR "${_lib} must not use ${what}: ${_src}: ${_hits}")
      endif()
    endforeach()
  endforeach()
endfunction()
