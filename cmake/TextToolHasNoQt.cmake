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

include(${CMAKE_CURRENT_LIST_DIR}/ForbidIncludes.cmake)
pv_forbid_includes("Qt" "<Q" pvrtftext)
