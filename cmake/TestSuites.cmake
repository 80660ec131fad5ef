# Run by CTest when it loads the test list (TEST_INCLUDE_FILES): one CTest entry per GoogleTest
# suite of every test program built, so that `ctest -j` spreads the suites over the cores while
# each program starts once per suite rather than once per test (the start of a Qt program is a
# good part of a short test's time). `ctest -R Suite` selects a suite; a suite name found in two
# programs gets the program's name after it ("MainWindow@test_setdesk").
# Input: KORVA_TEST_PROGRAMS, the paths of the test programs.
set(programs)
foreach(exe ${KORVA_TEST_PROGRAMS})
  if(NOT EXISTS "${exe}")
    continue()
  endif()
  execute_process(COMMAND "${exe}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE ignored RESULT_VARIABLE rc)
  get_filename_component(program "${exe}" NAME)
  if(NOT rc EQUAL 0)
    # A program that cannot list its tests fails as one entry rather than vanishing.
    add_test("${program}_LIST_FAILED" "${exe}" --gtest_list_tests)
    continue()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(suites_${program} ${suites})
  set(exe_${program} "${exe}")
  list(APPEND programs ${program})
  foreach(suite IN LISTS suites)
    if(DEFINED count_${suite})
      math(EXPR count_${suite} "${count_${suite}} + 1")
    else()
      set(count_${suite} 1)
    endif()
  endforeach()
endforeach()

foreach(program IN LISTS programs)
  foreach(suite IN LISTS suites_${program})
    set(name "${suite}")
    if(count_${suite} GREATER 1)
      set(name "${suite}@${program}")
    endif()
    add_test("${name}" "${exe_${program}}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES TIMEOUT 300)
  endforeach()
endforeach()
