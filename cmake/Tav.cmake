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

# The tests' own sources (under a tests/ folder) are compiled lighter than the
# code they test: most of their compile time is spent optimising the test
# macros' expansions and writing their debug information. The ASan tree (no
# precompiled headers) takes -O0; a tree with them cannot, since GCC does
# not use a header precompiled with optimisation in a source compiled without.
set(TAV_TEST_COMPILE_OPTIONS "-O1;-g1" CACHE STRING "extra compile options of the sources under tests/")
if(NOT TAV_DEBUG_INFO)
  list(FILTER TAV_TEST_COMPILE_OPTIONS EXCLUDE REGEX "^-g")
endif()

# Compiled once; its object goes into every test program.
add_library(tav_test_support OBJECT ${CMAKE_SOURCE_DIR}/platform/tests/support/SkipIsFailure.cpp)
set_target_properties(tav_test_support PROPERTIES AUTOMOC OFF)
target_link_libraries(tav_test_support PRIVATE GTest::gtest)
target_compile_options(tav_test_support PRIVATE ${TAV_TEST_COMPILE_OPTIONS})

# tav_test_helpers(NAME sources... LIBS libs...): helpers shared by several
# test programs, compiled once into a static library that they link; its
# folder is on their include path.
function(tav_test_helpers name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${T_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest)
  target_compile_options(${name} PRIVATE ${TAV_TEST_COMPILE_OPTIONS})
endfunction()

# The unit test programs run in the sanitizer trees (scripts/sanitize.sh); CI's
# main tree leaves them out of its build and its suite (scripts/test.sh).
option(TAV_UNIT_PROGRAMS "build the unit test programs with everything else" ON)

# tav_test(NAME sources... LIBS libs... [UNIT | PLAIN] [LABELS labels...]): a GoogleTest program
# registered with CTest. Label "sound" marks a program that plays or records through the sound
# server: scripts/ctest.sh gives it, and only it, a second run when it fails.
# UNIT puts a program outside the unit folders among the unit tests; PLAIN keeps one
# inside them out (a test that means nothing under a sanitizer: it is never sanitized).
# Tests run with the Qt offscreen platform unless they set QT_QPA_PLATFORM themselves.
# Under scripts/test.sh a skipped test counts as failed (platform/tests/support/SkipIsFailure.cpp).
function(tav_test name)
  cmake_parse_arguments(T "UNIT;PLAIN" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  string(REPLACE "${CMAKE_SOURCE_DIR}/" "" rel "${CMAKE_CURRENT_SOURCE_DIR}/")
  set(unit OFF)
  if((rel MATCHES "^(platform|common|modules|pendevices|padhost)/" OR T_UNIT) AND NOT T_PLAIN)
    set(unit ON)
  endif()
  if(unit AND NOT TAV_UNIT_PROGRAMS)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_UNPARSED_ARGUMENTS})
  else()
    add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  endif()
  if(TAV_TEST_COMPILE_OPTIONS)
    # In a unity build a program of test sources only takes the options as a
    # whole, so that its sources can be batched (a source with options of its
    # own never is); otherwise each source under tests/ takes them.
    set(only_tests ${TAV_UNITY})
    foreach(source ${T_UNPARSED_ARGUMENTS})
      get_filename_component(path ${source} ABSOLUTE)
      if(NOT path MATCHES "/tests/")
        set(only_tests OFF)
      endif()
    endforeach()
    if(only_tests)
      target_compile_options(${name} PRIVATE ${TAV_TEST_COMPILE_OPTIONS})
    else()
      foreach(source ${T_UNPARSED_ARGUMENTS})
        get_filename_component(path ${source} ABSOLUTE)
        get_property(options SOURCE ${source} PROPERTY COMPILE_OPTIONS)
        if(path MATCHES "/tests/" AND NOT options)
          set_property(SOURCE ${source} PROPERTY COMPILE_OPTIONS ${TAV_TEST_COMPILE_OPTIONS})
        endif()
      endforeach()
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} tav_test_support GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  # The unit tests of platform/, common/, modules/, pendevices/ and padhost/
  # (and those marked UNIT): label "unit" and the target unit_tests, for the
  # sanitizer builds (scripts/sanitize.sh).
  if(unit)
    set_property(TEST ${name} APPEND PROPERTY LABELS unit)
    set_property(GLOBAL APPEND PROPERTY TAV_UNIT_TESTS ${name})
  endif()
endfunction()

# editctrl_program_test(NAME sources... DIR folder [SAMPLE] [OFFSCREEN] LIBS ...
#   [DEPENDS modules...] [LOCKS resources...] [LABELS labels...] TIMEOUT seconds [UNIT])
# A test program whose folder stands in for the program folder: bin/ with
# the modules and the tool, res/ with the skins, sample/tavEdit/ for the
# engine's reference clip (linked here with SAMPLE; the dialog helpers link
# and unlink it themselves).
function(editctrl_program_test name)
  cmake_parse_arguments(T "SAMPLE;OFFSCREEN;UNIT" "DIR;TIMEOUT" "LIBS;DEPENDS;LOCKS;LABELS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${T_DIR})
  file(MAKE_DIRECTORY ${dir}/sample/tavEdit)
  file(CREATE_LINK ${TAV_BIN_DIR} ${dir}/bin SYMBOLIC)
  file(CREATE_LINK ${TAV_PROGRAM_DIR}/res ${dir}/res SYMBOLIC)
  if(T_SAMPLE)
    file(CREATE_LINK ${TAV_PROGRAM_DIR}/sample/tavEdit/sample.mp4 ${dir}/sample/tavEdit/sample.mp4 SYMBOLIC)
  endif()
  set(unit)
  if(T_UNIT)
    set(unit UNIT)
  endif()
  tav_test(${name} ${T_UNPARSED_ARGUMENTS} LIBS ${T_LIBS} TIMEOUT ${T_TIMEOUT} LABELS ${T_LABELS} ${unit})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  add_dependencies(${name} tavEdit tavEdit_sample skins ${T_DEPENDS})
  if(T_OFFSCREEN)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  if(T_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()

# tav_unity_skip(TARGET sources...): sources of TARGET (paths from the top of
# the tree) that a unity build compiles on their own.
function(tav_unity_skip target)
  if(TARGET ${target})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Precompiled headers: the outside headers (standard library, Qt, GoogleTest)
# most of the tree includes are parsed once per kind of target instead of in
# every source. Targets of one kind (library or program, same Qt modules, with
# or without GoogleTest) share one precompiled header. Off for builds through
# ccache, which does not cache precompiled headers well.
option(TAV_PCH "precompile the outside headers shared by most sources" ON)

set(TAV_PCH_STD <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <string> <thread> <vector>)
set(TAV_PCH_CORE <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList> <QTimer>)
set(TAV_PCH_GUI <QColor> <QFont> <QGuiApplication> <QImage> <QMouseEvent> <QPainter> <QScreen>)
set(TAV_PCH_WIDGETS <QApplication> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QWidget>)

# The targets `target` links, directly or through other targets.
function(tav_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      list(APPEND libs ${own})
    endif()
    foreach(l ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET "${l}")
        get_target_property(aliased ${l} ALIASED_TARGET)
        if(aliased)
          set(l ${aliased})
        endif()
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The buildsystem targets of `dir` and the folders below it.
function(tav_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tav_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ library and program of the tree its kind's precompiled header
# (called once, after all folders are added).
function(tav_precompile_headers)
  if(NOT TAV_PCH)
    return()
  endif()
  tav_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(kind program)
    elseif(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      set(kind library)
    else()
      continue()
    endif()
    # Options of its own would make a shared header unusable; the tests'
    # lighter optimisation does not (GCC takes the header at either level).
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options AND TAV_TEST_COMPILE_OPTIONS)
      list(REMOVE_ITEM options ${TAV_TEST_COMPILE_OPTIONS})
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_directory_property(dir_options DIRECTORY ${dir} COMPILE_OPTIONS)
    if(NOT "${options}" STREQUAL "${dir_options}")
      continue()
    endif()
    tav_link_closure(${t} used)
    set(headers ${TAV_PCH_STD})
    set(libs Threads::Threads)
    if(Qt6::Widgets IN_LIST used)
      string(APPEND kind _widgets)
      list(APPEND headers ${TAV_PCH_CORE} ${TAV_PCH_GUI} ${TAV_PCH_WIDGETS})
      list(APPEND libs Qt6::Widgets)
    elseif(Qt6::Gui IN_LIST used)
      string(APPEND kind _gui)
      list(APPEND headers ${TAV_PCH_CORE} ${TAV_PCH_GUI})
      list(APPEND libs Qt6::Gui)
    elseif(Qt6::Core IN_LIST used)
      string(APPEND kind _core)
      list(APPEND headers ${TAV_PCH_CORE})
      list(APPEND libs Qt6::Core)
    endif()
    if(GTest::gtest IN_LIST used)
      string(APPEND kind _gtest)
      list(APPEND headers <gtest/gtest.h>)
      list(APPEND libs GTest::gtest)
    endif()
    # The header of a kind is made by a target of its own with one empty
    # source, so a target reusing it waits for nothing else.
    set(owner tav_pch_${kind})
    if(NOT TARGET ${owner})
      set(source ${CMAKE_BINARY_DIR}/tav_pch/${kind}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "// precompiled headers of ${kind} targets\n")
      add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${source})
      target_link_libraries(${owner} PRIVATE ${libs})
      set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
      if(kind MATCHES "^program")
        # Programs are compiled as position-independent executables.
        set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
      endif()
      target_precompile_headers(${owner} PRIVATE ${headers})
      target_compile_options(${owner} PRIVATE -pthread)
    endif()
    target_precompile_headers(${t} REUSE_FROM ${owner})
    # The sound libraries' flags bring -pthread (_REENTRANT) into some targets:
    # the same for all, or their header would not match.
    target_compile_options(${t} PRIVATE -pthread)
  endforeach()
endfunction()
