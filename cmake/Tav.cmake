# Helpers shared by every folder's CMakeLists.txt.

# tav_module(NAME sources...): a module library libNAME.so in program/bin.
function(tav_module name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TAV_BIN_DIR}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# tav_program(NAME sources...): an executable at the top of the program folder.
function(tav_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${TAV_PROGRAM_DIR}
    BUILD_RPATH "$ORIGIN/bin"
    INSTALL_RPATH "$ORIGIN/bin")
endfunction()

# tav_test(NAME sources... LIBS libs...): a GoogleTest program registered with CTest.
# Tests run with the Qt offscreen platform unless they set QT_QPA_PLATFORM themselves.
# Under scripts/test.sh a skipped test counts as failed (platform/tests/support/SkipIsFailure.cpp).
function(tav_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/platform/tests/support/SkipIsFailure.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  # The unit tests of platform/, common/ and modules/: label "unit" and the
  # target unit_tests, for the sanitizer builds (scripts/sanitize.sh).
  string(REPLACE "${CMAKE_SOURCE_DIR}/" "" rel "${CMAKE_CURRENT_SOURCE_DIR}/")
  if(rel MATCHES "^(platform|common|modules)/")
    set_property(TEST ${name} APPEND PROPERTY LABELS unit)
    set_property(GLOBAL APPEND PROPERTY TAV_UNIT_TESTS ${name})
  endif()
endfunction()
