# SPDX-License-Identifier: GPL-3.0-or-later
# pv_warnings: what every target of ours is compiled with, linked by each of
# them (pv_warn_every_target below sees to it, so a new folder cannot forget).
#
# A stricter set of warnings for the program, its tools, tests and
# benchmarks; Qt, espeak-ng, PulseAudio and Google Benchmark come in as
# system headers and are not held to it. GCC's sanitizers change the code the
# warnings look at and give false array-bounds warnings: a sanitizer build
# reports warnings without failing.
#
# Qt's safety definitions: no silent conversion from 8-bit strings to
# QString (text from a file or a user is decoded on purpose), no narrowing
# conversion between a signal's and a slot's arguments, and QStringBuilder
# for concatenations. A target whose code is not yet ready for them sets the
# property PV_QT_SAFETY_OPTOUT (pv_safety_optout).
add_library(pv_warnings INTERFACE)
target_compile_options(pv_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wconversion -pedantic)
if(PV_WERROR AND NOT PV_SANITIZE)
  target_compile_options(pv_warnings INTERFACE -Werror)
endif()
set(_pv_safe "$<NOT:$<BOOL:$<TARGET_PROPERTY:PV_QT_SAFETY_OPTOUT>>>")
target_compile_definitions(pv_warnings INTERFACE
  $<${_pv_safe}:QT_NO_CAST_FROM_ASCII>
  $<${_pv_safe}:QT_NO_NARROWING_CONVERSIONS_IN_CONNECT>
  $<${_pv_safe}:QT_USE_QSTRINGBUILDER>)
unset(_pv_safe)

# pv_safety_optout(TARGET_OR_FOLDER...): the targets named, and every target
# defined in the folders named (relative to the top of the source tree),
# are compiled without Qt's safety definitions.
function(pv_safety_optout)
  foreach(_item IN LISTS ARGN)
    if(TARGET ${_item})
      set_property(TARGET ${_item} PROPERTY PV_QT_SAFETY_OPTOUT ON)
    elseif(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${_item})
      set_property(GLOBAL APPEND PROPERTY PV_QT_SAFETY_OPTOUT_DIRS ${PROJECT_SOURCE_DIR}/${_item})
    else()
      message(FATAL_ERROR "pv_safety_optout: no target or folder ${_item}")
    endif()
  endforeach()
endfunction()

# Every target that compiles code, in the folder `dir` and below.
function(_pv_compiled_targets dir out)
  set(_found)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND _found ${_t})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _pv_compiled_targets(${_sub} _more)
    list(APPEND _found ${_more})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt: links pv_warnings
# into every target of ours and applies the safety opt-outs by folder.
function(pv_warn_every_target)
  _pv_compiled_targets(${PROJECT_SOURCE_DIR} _targets)
  get_property(_optout_dirs GLOBAL PROPERTY PV_QT_SAFETY_OPTOUT_DIRS)
  foreach(_t IN LISTS _targets)
    target_link_libraries(${_t} PRIVATE pv_warnings)
    get_target_property(_dir ${_t} SOURCE_DIR)
    foreach(_optout IN LISTS _optout_dirs)
      string(FIND "${_dir}/" "${_optout}/" _at)
      if(_at EQUAL 0)
        set_property(TARGET ${_t} PROPERTY PV_QT_SAFETY_OPTOUT ON)
      endif()
    endforeach()
  endforeach()
endfunction()
