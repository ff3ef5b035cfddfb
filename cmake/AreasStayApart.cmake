# SPDX-License-Identifier: GPL-3.0-or-later
# The window areas are made and wired by the main window (src/app) alone:
# fail the configure step when an area includes app/ or another area's
# folder, or when a lower layer includes an area or app/. What the areas
# ask of each other goes through the small interfaces in src/areas/.
include(${CMAKE_CURRENT_LIST_DIR}/ForbidIncludes.cmake)

set(_pv_areas documents help options reading sources voices)
foreach(_area IN LISTS _pv_areas)
  set(_others ${_pv_areas})
  list(REMOVE_ITEM _others ${_area})
  list(JOIN _others "|" _others)
  pv_forbid_includes("the main window or another area" "\"(app|${_others})/" pv${_area})
endforeach()

# The layers below the areas (the settings live in the core library).
list(JOIN _pv_areas "|" _all)
pv_forbid_includes("the window areas" "\"(app|areas|${_all})/"
  pvrtftext pvcore pvspeech pvhttp pvgui)
