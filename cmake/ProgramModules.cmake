# SPDX-License-Identifier: GPL-3.0-or-later
# Modules the program loads from its own folder when it first needs them, so
# that their libraries stay out of the start. A module lands beside the
# program, and beside the test and benchmark programs, which load it from
# their own folders the same way; it is installed beside the program.
#
# A module keeps to one contract (src/platform/base/ModuleContract.h): it
# exports pv_module_v1 and nothing else (EXPORTS names any other symbol it
# must give the libraries it loads), and it links the libraries that hold
# its code instead of compiling their sources again.
function(pv_program_module name)
  cmake_parse_arguments(M "" "" "EXPORTS" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  list(JOIN M_EXPORTS "; " extra)
  if(extra)
    set(extra " ${extra};")
  endif()
  file(GENERATE OUTPUT ${script}
       CONTENT "{\n  global: pv_module_v1;${extra}\n  local: *;\n};\n")
  target_link_options(${name} PRIVATE -Wl,--version-script=${script} -Wl,--as-needed
                      -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES PREFIX "" AUTOMOC OFF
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

# A static library a module links: built position-independent.
function(pv_module_library name)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# Qt's safety definitions, kept by the speech and web libraries and modules.
function(pv_qt_strict name)
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()
