# Shared helpers for targets and tests.

# One library of the product (toolkit, application, platform layer, tools). The sanitizer
# build makes each a shared library: its eighty test programs then share one copy of the
# instrumented code instead of each carrying its own (some 170 MB per window test program),
# which keeps that build folder near a tenth of the size and its links short. Every other
# build links them statically, so the programs stand alone. The programs of the sanitizer
# build stand alone too (tm_link_product_statically), so no library is installed: no installed
# program would load one, and copying and stripping them was half of each install's time there.
#
# Its sources are compiled in batches of 16 (TRACEMILL_UNITY_LIBRARIES): one translation unit
# per batch parses the shared headers and instantiates their templates once instead of once
# per source, which roughly halves the processor time of a cold build of the library. So two
# sources of one library must not give the same name to different things at file scope (an
# anonymous namespace, a static function, a macro): a helper used by several goes into a
# shared header, a helper of one gets a name of its own.
function(tm_add_library name)
  add_library(${name} ${TRACEMILL_LIBRARY_KIND} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TRACEMILL_PRODUCT_LIBRARIES ${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TRACEMILL_UNITY_LIBRARIES}
                                           UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# tm_link_product_statically(program...)
# The programs the tests start as processes (the command line, the tools) are linked with the
# product's code in them, from the very objects of its shared libraries, in the sanitizer tree,
# and at fixed addresses (not position independent). A run of the tests starts them some 530 times, and
# a start with the shared libraries spent most of its time before main: the loader wrote a
# relocation into about 1.6 million words of the libraries' data (the checkers' descriptions of
# their checks), a fresh page at a time. Linked at fixed addresses, those words need no writing
# and their pages are read only when a check fires. The test programs themselves, started once
# each, keep the shared libraries (docs/build-and-tests.md).
function(tm_link_product_statically)
  get_property(libraries GLOBAL PROPERTY TRACEMILL_PRODUCT_LIBRARIES)
  set(objects)
  set(outside)
  foreach(library IN LISTS libraries)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
    get_target_property(needs ${library} LINK_LIBRARIES)
    foreach(need IN LISTS needs)
      if(need AND NOT need IN_LIST libraries)
        list(APPEND outside ${need})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  add_library(tm_product_whole STATIC EXCLUDE_FROM_ALL ${objects})
  foreach(program IN LISTS ARGN)
    if(NOT TARGET ${program})
      continue()
    endif()
    get_target_property(needs ${program} LINK_LIBRARIES)
    set(kept)
    foreach(need IN LISTS needs)
      if(need AND NOT need IN_LIST libraries)
        list(APPEND kept ${need})
      elseif(need)
        # The program's sources still compile as the library asks of its users.
        target_include_directories(${program} PRIVATE
                                   $<TARGET_PROPERTY:${need},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${program} PRIVATE
                                   $<TARGET_PROPERTY:${need},INTERFACE_COMPILE_DEFINITIONS>)
      endif()
    endforeach()
    set_property(TARGET ${program} PROPERTY LINK_LIBRARIES
                 "$<LINK_LIBRARY:WHOLE_ARCHIVE,tm_product_whole>;${kept};${outside}")
    target_link_options(${program} PRIVATE -no-pie)
  endforeach()
endfunction()

# How the tests' own code is compiled in the sanitizer tree (tm_test_code_options, and the
# object libraries of test code compiled once for several programs): without optimisation and
# without the undefined-behaviour checks, its address checks made as calls into the checker's
# runtime (the same checks; inline ones are most of the compiler's work on unoptimised
# GoogleTest code, and a test's own code is not where its time goes).
set(TRACEMILL_TEST_CODE_OPTIONS)
if(TRACEMILL_SANITIZE)
  set(TRACEMILL_TEST_CODE_OPTIONS -O0 -fno-sanitize=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND TRACEMILL_TEST_CODE_OPTIONS --param=asan-instrumentation-with-call-threshold=0)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND TRACEMILL_TEST_CODE_OPTIONS "SHELL:-mllvm -asan-instrumentation-with-call-threshold=0")
  endif()
endif()

# tm_test_code_options(target)
# How the code of tests is compiled. The code under test is compiled by the tree's own flags;
# the tests' own sources, which the sanitizers gain little from checking, are compiled for
# build speed in the sanitizer tree: without optimisation and without the undefined-behaviour
# checks (which multiply the compile time of GoogleTest's assertion macros), all the sources of
# one test program in one translation unit (TRACEMILL_UNITY_TESTS): GoogleTest's templates and
# the toolkit's inline code are then instantiated and compiled once per program, which took
# 36 % off the processor time of the largest program against batches of 16. So two test
# sources of one program must not give the same name to different things at file scope.
# Address checks stay on, so a test's own memory errors still show.
function(tm_test_code_options target)
  set_property(GLOBAL APPEND PROPERTY TRACEMILL_TEST_CODE_TARGETS ${target})
  if(TRACEMILL_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/sanitizer_defaults.cpp)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TRACEMILL_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 0)
  target_compile_options(${target} PRIVATE ${TRACEMILL_TEST_CODE_OPTIONS})
endfunction()

# tm_share_test_headers()
# In the sanitizer tree compiled by clang (the test command's), the test programs read the
# headers they nearly all include from a precompiled header made once, with the test code's
# options, and reused by each (CMake's REUSE_FROM). There are two, one per family of options a
# precompiled header must match (position independence, predefined macros):
# - tm_window_test_headers, for the programs that use Qt (the window, picture and image suites,
#   some sixty units, position independent as Qt's users are): the standard library's, GoogleTest's,
#   and Qt's widgets and test classes. Such a unit spent most of its compile parsing them: a
#   small window suite took 13 to 16 s of processor time without it and 7.5 s with it.
# - tm_toolkit_test_headers, for every other test program (the toolkit's, the tools' and the
#   fuzz replays, some fifty units): the standard library's, GoogleTest's and GoogleMock's, and
#   the toolkit's headers most of them include (the drawing, its records and their bodies, the
#   loader). The precompiled header also keeps the templates it instantiates
#   (-fpch-instantiate-templates), so a unit does not instantiate them again.
# The test helper libraries are compiled with the tree's optimisation (tm_test_helper_options)
# and cannot read either: clang refuses a precompiled header made at another level.
# A header in them is included before every source of those programs; the g++ pass and the g++
# trees, which have none, still see a source that does not include what it uses. ccache keeps
# such objects when its sloppiness names pch_defines and time_macros (scripts/build sets both)
# and the header carries no time stamp (-fno-pch-timestamp). Called once, after every test
# program is defined.
function(tm_share_test_headers)
  if(NOT (TRACEMILL_TEST_PCH AND TRACEMILL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  set(standard_headers
    <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map> <variant> <vector>)
  if(TRACEMILL_WITH_QT)
    add_library(tm_window_test_headers OBJECT ${CMAKE_SOURCE_DIR}/tests/support/window_test_headers.cpp)
    # Qt's test classes without the definitions Qt6::Test gives its users: they name each
    # program's own folders (QT_TESTCASE_BUILDDIR), and a definition that differs between the
    # header and a unit is an error.
    target_link_libraries(tm_window_test_headers PRIVATE Qt6::Widgets GTest::gtest)
    target_include_directories(tm_window_test_headers SYSTEM PRIVATE
                               $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(tm_window_test_headers PRIVATE ${TRACEMILL_TEST_CODE_OPTIONS}
                           "SHELL:-Xclang -fno-pch-timestamp")
    # Qt's keywords (signals, slots, emit) stay out of programs that do not want them.
    target_compile_definitions(tm_window_test_headers PRIVATE QT_NO_KEYWORDS)
    target_precompile_headers(tm_window_test_headers PRIVATE
      <algorithm> <cmath> <cstring> <filesystem> <fstream> <functional> <map> <memory> <set>
      <sstream> <string> <string_view> <vector> <gtest/gtest.h>
      <QApplication> <QDialog> <QImage> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton>
      <QTest> <QTimer> <QWidget>)
  endif()
  add_library(tm_toolkit_test_headers OBJECT ${CMAKE_SOURCE_DIR}/tests/support/toolkit_test_headers.cpp)
  # The toolkit's include folders only: its definitions are the users' of each library.
  target_include_directories(tm_toolkit_test_headers PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(tm_toolkit_test_headers PRIVATE GTest::gtest)
  target_compile_options(tm_toolkit_test_headers PRIVATE ${TRACEMILL_TEST_CODE_OPTIONS}
                         "SHELL:-Xclang -fno-pch-timestamp")
  # The header records the toolkit's headers by their full names, and clang checks them when a
  # unit reads it: a header made from another source tree (the shared cache keys on paths
  # relative to the tree) would name that tree's files, which may change or go. The source
  # tree's folder in a definition keeps each tree's header its own.
  target_compile_definitions(tm_toolkit_test_headers PRIVATE
                             TRACEMILL_TEST_HEADERS_TREE="${CMAKE_SOURCE_DIR}")
  target_precompile_headers(tm_toolkit_test_headers PRIVATE ${standard_headers}
    <gtest/gtest.h>
    <toolkit/core/drawing.h> <toolkit/read/drawing_loader.h> <toolkit/toolkit_startup.h>)
  get_property(targets GLOBAL PROPERTY TRACEMILL_TEST_CODE_TARGETS)
  foreach(target IN LISTS targets)
    tm_uses_qt(${target} uses)
    if(uses AND TRACEMILL_WITH_QT)
      target_precompile_headers(${target} REUSE_FROM tm_window_test_headers)
    elseif(NOT uses)
      tm_reaches(${target} "^tm_toolkit$" toolkit)
      if(toolkit)
        target_precompile_headers(${target} REUSE_FROM tm_toolkit_test_headers)
      endif()
    endif()
  endforeach()
endfunction()

# tm_uses_qt(target result): whether the target compiles as a user of Qt (Qt is among its own
# libraries or the interface libraries of those, not only linked to by one).
function(tm_uses_qt target result)
  tm_reaches(${target} "^Qt6::" found)
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# tm_reaches(target pattern result): whether a library whose name matches the pattern is among
# the target's own libraries or the interface libraries of those.
function(tm_reaches target pattern result)
  set(seen)
  set(todo ${target})
  set(found OFF)
  while(todo)
    list(POP_FRONT todo item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "${pattern}")
      set(found ON)
      break()
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    set(links)
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(link AND NOT link MATCHES "^\\$<LINK_ONLY:" AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# tm_test_helper_options(target)
# How libraries of test helpers (structure checks, readers of written files, test environments)
# are compiled in the sanitizer tree: with the tree's optimisation, since some check whole
# files, but without the undefined-behaviour checks, which multiply the compile time of
# GoogleTest's headers. Address checks stay on. All the sources of one such library are one
# unit, as a test program's are (TRACEMILL_UNITY_TESTS): each of them parsed the standard
# library, GoogleTest and the toolkit's headers on its own (the writer tests' support, eleven
# sources, spent most of its compile there), so two sources of one helper library must not give
# the same name to different things at file scope either.
function(tm_test_helper_options target)
  if(TRACEMILL_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TRACEMILL_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 0)
endfunction()

# tm_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [QT] [SHARDS n])
# One GoogleTest executable registered with CTest. QT marks a test that needs the
# Qt application side; it runs headless on the offscreen platform. SHARDS: run whole, the
# executable's cases are split into n processes (tm_discover_tests).
function(tm_add_test)
  cmake_parse_arguments(T "QT" "NAME;SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE tm_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
  tm_test_code_options(${T_NAME})
  # One environment variable only: a list of several would be split into property names on
  # its way through gtest_discover_tests. The samples and test-data folders are compiled into
  # the test support (test_paths.h); the sanitizers' defaults into each test program.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(T_SHARDS)
    list(PREPEND properties SHARDS ${T_SHARDS})
  endif()
  tm_discover_tests(${T_NAME} ${properties})
endfunction()

# tm_discover_tests(target [SHARDS n] PROPERTY VALUE ...)
# Registers a GoogleTest executable with CTest in one of two ways, chosen when CTest runs:
# - one CTest test per case (GoogleTest's discovery), so that `ctest -R Suite.Case` runs one
#   case in a process of its own;
# - with TRACEMILL_TEST_WHOLE set in CTest's environment (the test command sets it), one CTest
#   test per executable, named after it, that runs all its cases in one process and writes
#   their results to gtest-results/TARGET.xml of the build folder, where the test command's
#   verdict counts them case by case. A sanitizer build starts a test process in about half a
#   second (the relocations and the address checker's start and leak check), which over some
#   1,800 cases was half of the test run.
#   With SHARDS n the executable's cases are split among n such tests (NAME.shardIofN, each
#   a process with GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX, its results in
#   gtest-results/NAME.shardIofN.xml): a suite of many cases of which one takes minutes then
#   runs its other cases on the other cores meanwhile.
function(tm_discover_tests target)
  set(shards 1)
  if(ARGV1 STREQUAL "SHARDS")
    set(shards ${ARGV2})
    list(REMOVE_AT ARGN 0 1)
  endif()
  get_property(before DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARGN})
  get_property(after DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  set(discovery ${after})
  if(before)
    list(REMOVE_ITEM discovery ${before})
  endif()
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${before})
  set(whole_properties WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" ${ARGN})
  # The slow executables start first, so that two cores finish together; run whole, their
  # cases together may take longer than the test command's limit for one test on a loaded
  # machine (each still gets that limit when run on its own).
  if("slow" IN_LIST ARGN)
    list(APPEND whole_properties COST 1000 TIMEOUT 2700)
  endif()
  set(properties_text "")
  foreach(item IN LISTS whole_properties)
    string(APPEND properties_text " [==[${item}]==]")
  endforeach()
  set(whole_tests "")
  if(shards GREATER 1)
    foreach(index RANGE 1 ${shards})
      math(EXPR gtest_index "${index} - 1")
      set(name "${target}.shard${index}of${shards}")
      string(APPEND whole_tests
"  add_test([==[${name}]==] [==[$<TARGET_FILE:${target}>]==]
           [==[--gtest_output=xml:${CMAKE_BINARY_DIR}/gtest-results/${name}.xml]==])
  set_tests_properties([==[${name}]==] PROPERTIES${properties_text}
    ENVIRONMENT_MODIFICATION [==[GTEST_TOTAL_SHARDS=set:${shards};GTEST_SHARD_INDEX=set:${gtest_index}]==])
")
    endforeach()
  else()
    set(whole_tests
"  add_test([==[${target}]==] [==[$<TARGET_FILE:${target}>]==]
           [==[--gtest_output=xml:${CMAKE_BINARY_DIR}/gtest-results/${target}.xml]==])
  set_tests_properties([==[${target}]==] PROPERTIES${properties_text})
")
  endif()
  set(choice "${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest_choice.cmake")
  file(GENERATE OUTPUT "${choice}" CONTENT
"if(\"\$ENV{TRACEMILL_TEST_WHOLE}\")
${whole_tests}else()
  include([==[${discovery}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${choice}")
endfunction()

# tm_add_xvfb_test(NAME name SOURCES ... LIBS ...)
# A GoogleTest program that shows windows on the real X platform (QT_QPA_PLATFORM=xcb). CTest
# runs it whole under a virtual X server of its own (xvfb-run -a picks a free display, with a
# 24-bit screen), so it runs where no display is, as in CI; labelled xvfb and window (with the
# headless window suites, labelled window, the window suites). Its screenshots go
# to screenshots/ of the build folder, named to it by TRACEMILL_SCREENSHOTS. AddressSanitizer's
# strict string checks are off for it: the X keyboard library reads a name with strndup past
# its end (the length bounds the copy), which they take for an overflow. The leak checker
# takes tests/lsan.supp (D-Bus, which the X platform connects to, keeps its buffers).
# tm_add_xvfb_test(NAME name PROGRAM target) runs a test program built already (a headless
# window suite's, compiled and linked once) under the virtual X server instead of building one.
function(tm_add_xvfb_test)
  cmake_parse_arguments(T "" "NAME;PROGRAM" "SOURCES;LIBS" ${ARGN})
  if(T_PROGRAM)
    set(program ${T_PROGRAM})
  else()
    set(program ${T_NAME})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE tm_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
    tm_test_code_options(${T_NAME})
  endif()
  add_test(NAME ${T_NAME}
           COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
                   env QT_QPA_PLATFORM=xcb TRACEMILL_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots
                   LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp
                   ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=0
                   $<TARGET_FILE:${program}>)
  set_tests_properties(${T_NAME} PROPERTIES LABELS "xvfb;window" TIMEOUT 600)
endfunction()

# tm_add_fuzz(NAME name SOURCES ... LIBS ... CORPUS dir... [REPLAY dir...] [SAMPLES subdir]
#             [MAX_SEED_SIZE bytes] [DEFINITIONS ...] [RUNS count] [SLOW])
# A fuzz harness (LLVMFuzzerTestOneInput) linked with our deterministic replay driver:
# CTest replays the committed corpus (the files of each CORPUS folder) and a fixed-seed,
# fixed-count mutation run. SAMPLES adds the
# files of that folder of the shared samples (read in place) to the corpus when it exists.
# With clang and -DTRACEMILL_LIBFUZZER=ON the same harness also builds for libFuzzer.
# DEFINITIONS are compile definitions of the harness, so that one source can serve several.
# RUNS: the mutations of the replay test when not TRACEMILL_FUZZ_RUNS, for a harness whose one
# run does much (a whole drawing loaded and written), so that its replay stays a few seconds.
# MAX_SEED_SIZE: larger corpus files are replayed but not mutated (large samples that the
# harness refuses early would only slow the mutation run). REPLAY: folders whose files are
# replayed but never mutated (the larger drawings and the findings of a harness whose seeds are
# small drawings of its own).
# SLOW: a replay of minutes, started first (as the slow test executables are) so that it does
# not run alone at the end of the test command.
function(tm_add_fuzz)
  cmake_parse_arguments(F "SLOW" "NAME;SAMPLES;MAX_SEED_SIZE;RUNS" "SOURCES;LIBS;DEFINITIONS;CORPUS;REPLAY;SAMPLE_FILES" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS ${TRACEMILL_FUZZ_RUNS})
  endif()
  add_executable(${F_NAME}_replay ${F_SOURCES})
  target_link_libraries(${F_NAME}_replay PRIVATE tm_fuzz_driver ${F_LIBS})
  tm_test_code_options(${F_NAME}_replay)
  target_compile_definitions(${F_NAME}_replay PRIVATE ${F_DEFINITIONS})
  set(corpora)
  foreach(folder IN LISTS F_CORPUS)
    list(APPEND corpora --corpus ${folder})
  endforeach()
  foreach(folder IN LISTS F_REPLAY)
    list(APPEND corpora --replay ${folder})
  endforeach()
  if(F_SAMPLES AND IS_DIRECTORY "${TRACEMILL_SAMPLES}/${F_SAMPLES}")
    list(APPEND corpora --corpus "${TRACEMILL_SAMPLES}/${F_SAMPLES}")
  endif()
  # Single drawings of the samples' folders that no harness walks (extra/), named one by one.
  foreach(file IN LISTS F_SAMPLE_FILES)
    if(EXISTS "${TRACEMILL_SAMPLES}/${file}")
      list(APPEND corpora "${TRACEMILL_SAMPLES}/${file}")
    endif()
  endforeach()
  if(F_MAX_SEED_SIZE)
    list(APPEND corpora --max-seed-size ${F_MAX_SEED_SIZE})
  endif()
  add_test(NAME fuzz.${F_NAME}
           COMMAND ${F_NAME}_replay ${corpora} --seed 20261210 --runs ${F_RUNS})
  set_tests_properties(fuzz.${F_NAME} PROPERTIES LABELS "fuzz" TIMEOUT 900)
  if(F_SLOW)
    set_tests_properties(fuzz.${F_NAME} PROPERTIES COST 1000)
  endif()
  if(TRACEMILL_LIBFUZZER)
    add_executable(${F_NAME}_libfuzzer ${F_SOURCES})
    target_compile_options(${F_NAME}_libfuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${F_NAME}_libfuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${F_NAME}_libfuzzer PRIVATE ${F_LIBS})
    target_compile_definitions(${F_NAME}_libfuzzer PRIVATE ${F_DEFINITIONS})
  endif()
endfunction()
