# SPDX-License-Identifier: GPL-3.0-or-later
# `pvdoc text` loads no Qt library, which keeps it as fast as a plain C++
# program: fail the configure step when the text library or pvdoc links Qt
# (directly or through another of our libraries) or a text library source
# includes a Qt header. The test check_pvdoc_loads_no_qt checks the built
# program itself.
set(_pv_seen)
set(_pv_queue pvdoc pvrtftext)
while(_pv_queue)
  list(POP_FRONT _pv_queue _item)
  if(_item IN_LIST _pv_seen)
    continue()
  endif()
  list(APPEND _pv_seen ${_item})
  if(_item MATCHES "Qt")
    message(FATAL_ERROR "pvdoc and the text library must not link Qt: ${_item}")
  endif()
  if(TARGET ${_item})
    foreach(_prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(_libs ${_item} ${_prop})
      if(_libs)
        list(APPEND _pv_queue ${_libs})
      endif()
    endforeach()
  endif()
endwhile()

get_target_property(_pv_text_sources pvrtftext SOURCES)
get_target_property(_pv_text_dir pvrtftext SOURCE_DIR)
foreach(_src IN LISTS _pv_text_sources)
  if(NOT IS_ABSOLUTE "${_src}")
    set(_src "${_pv_text_dir}/${_src}")
  endif()
  file(STRINGS "${_src}" _hits REGEX "#[ \t]*include[ \t]*<Q")
  if(_hits)
    message(FATAL_ERROR "The text library must not use Qt: ${_src}: ${_hits}")
  endif()
endforeach()
