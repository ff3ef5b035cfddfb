# SPDX-License-Identifier: GPL-3.0-or-later
# Modules the program loads from its own folder when it first needs them, so
# that their libraries stay out of the start. A module lands beside the
# program, and beside the test and benchmark programs, which load it from
# their own folders the same way; it is installed beside the program.
function(pv_program_module name)
  set_target_properties(${name} PROPERTIES PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PV_APP_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  foreach(dir tests-bin bench-bin)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}>
              ${CMAKE_BINARY_DIR}/${dir}/)
  endforeach()
  # Whatever links the windows may load it.
  add_dependencies(pvgui ${name})
  set_property(GLOBAL APPEND PROPERTY PV_PROGRAM_MODULES ${name})
endfunction()
