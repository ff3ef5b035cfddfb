# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the shipped files from SRC into the program folder DST. The settings
# file is copied only when the folder has none yet: it belongs to the user.
file(GLOB_RECURSE _files RELATIVE "${SRC}" "${SRC}/*")
foreach(_f IN LISTS _files)
  if(_f STREQUAL "pv.ini" AND EXISTS "${DST}/pv.ini")
    continue()
  endif()
  get_filename_component(_dir "${DST}/${_f}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  file(COPY_FILE "${SRC}/${_f}" "${DST}/${_f}" ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY "${DST}/MyReadings")
