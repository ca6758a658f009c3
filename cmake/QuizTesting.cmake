# Helpers for the instrumented tree.
#
# quiz_test(NAME src... [LABELS l...] [LOCK resource])
#   A GoogleTest program linked with the machine's code and the virtual
#   machine room,
#   run by CTest.
# quiz_fuzz(NAME src... [CORPUS dir] [RUNS n])
#   A libFuzzer target; CTest runs it over its corpus and n further inputs.

function(quiz_test name)
  cmake_parse_arguments(QT "" "LOCK;TIMEOUT" "LABELS" ${ARGN})
  add_executable(${name} ${QT_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quiz_machine GTest::gtest GTest::gtest_main GTest::gmock)
  quiz_machine_room(${name} virtual)
  target_compile_definitions(${name} PRIVATE
    QUIZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUIZ_RUNTIME_DIR="${QUIZ_RUNTIME_DIR}"
    QUIZ_CHECK_BIN="${QUIZ_OUT_BIN}"
    QUIZ_CHECK_RUN="${CMAKE_BINARY_DIR}/run")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT QT_TIMEOUT)
    set(QT_TIMEOUT 600)
  endif()
  # The system libraries (SDL, fontconfig, drivers) keep allocations for the
  # life of the process; leak reports would only be their noise.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${QT_TIMEOUT}
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(QT_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${QT_LABELS}")
  endif()
  if(QT_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${QT_LOCK})
  endif()
endfunction()

function(quiz_fuzz name)
  cmake_parse_arguments(QF "" "CORPUS;RUNS" "" ${ARGN})
  if(NOT QUIZ_FUZZ)
    return()
  endif()
  add_executable(${name} ${QF_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quiz_machine)
  quiz_machine_room(${name} virtual)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT QF_RUNS)
    set(QF_RUNS 20000)
  endif()
  set(corpus_args "")
  if(QF_CORPUS)
    set(corpus_args ${QF_CORPUS})
  endif()
  add_test(NAME ${name} COMMAND ${name} -runs=${QF_RUNS} -max_len=65536 -rss_limit_mb=2048 ${corpus_args})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
