# SPDX-License-Identifier: GPL-3.0-or-later
# No object's compile command holds the path of the clone it is built in, so
# a second clone on the machine compiles to the objects the first made, and
# ccache (CCACHE_BASEDIR set to the clone, tools/test.sh) gives them back.
#
# Qt Test hands every target that links it QT_TESTCASE_BUILDDIR and
# QT_TESTCASE_SOURCEDIR, the target's absolute folders, for QFINDTESTDATA and
# QTEST_MAIN's source path. Our tests and benchmarks find the build and the
# sources at run time instead (tests/support/BuildPaths.h), so both go.
get_target_property(_pv_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _pv_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_pv_test_definitions}")
unset(_pv_test_definitions)
