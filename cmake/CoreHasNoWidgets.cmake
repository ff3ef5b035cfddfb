# SPDX-License-Identifier: GPL-3.0-or-later
# The core library is shared by tools and benchmarks that have no windows:
# fail the configure step when one of its sources includes Qt Widgets.
include(${CMAKE_CURRENT_LIST_DIR}/ForbidIncludes.cmake)
pv_forbid_includes("Qt Widgets"
  "<(QtWidgets|QtPrintSupport|QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QTextEdit|QLabel)"
  pvbase pvrtftext pvrichtext pvcore pvspeech pvspeechengine pvhttp pvweb)
