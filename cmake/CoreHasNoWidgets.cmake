# SPDX-License-Identifier: GPL-3.0-or-later
# The core library is shared by tools and benchmarks that have no windows:
# fail the configure step when one of its sources includes Qt Widgets.
set(_pv_core_sources)
foreach(_lib pvrtftext pvcore pvspeech pvhttp)
  get_target_property(_lib_sources ${_lib} SOURCES)
  list(APPEND _pv_core_sources ${_lib_sources})
endforeach()
foreach(_src IN LISTS _pv_core_sources)
  if(NOT IS_ABSOLUTE "${_src}")
    continue()
  endif()
  file(STRINGS "${_src}" _hits REGEX "#[ \t]*include[ \t]*<(QtWidgets|QtPrintSupport|QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QTextEdit|QLabel)")
  if(_hits)
    message(FATAL_ERROR "The core library must not use Qt Widgets: ${_src}: ${_hits}")
  endif()
endforeach()
