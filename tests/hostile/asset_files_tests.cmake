# asset_files_tests.cmake -- read by ctest with the tests: one test per asset file, which runs the
# cases of that file broken in every way (Hostile/AssetFiles.GameStartsAndPlaysOn/FILE__*) in one
# process. Its cases share the start of the platform and the road played with every asset good,
# and a file whose handles come out invalid plays the road once; a case per process would pay for
# both some three hundred times. Needs HOSTILE_TESTS (the program) and HOSTILE_ENVIRONMENT.
if(NOT EXISTS "${HOSTILE_TESTS}")
  add_test(hostile_files_not_built "${HOSTILE_TESTS}")
  return()
endif()
execute_process(COMMAND "${HOSTILE_TESTS}" --gtest_list_tests --gtest_filter=Hostile/AssetFiles.*
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  add_test(hostile_files_not_listed "${HOSTILE_TESTS}" --gtest_list_tests)
  return()
endif()
# The cases are listed as "  GameStartsAndPlaysOn/snd_shot_wav__missing  # GetParam() = ...".
string(REGEX MATCHALL "GameStartsAndPlaysOn/[A-Za-z0-9_]+__" cases "${listing}")
# A case named otherwise would run in no test: the listing's cases and those found must agree.
string(REGEX MATCHALL "\n  [^\n]+" listed "${listing}")
list(LENGTH cases found)
list(LENGTH listed all)
if(NOT found EQUAL all)
  add_test(hostile_files_named_otherwise "${CMAKE_COMMAND}" -E echo "${all} cases, ${found} named FILE__DAMAGE")
  set_tests_properties(hostile_files_named_otherwise PROPERTIES WILL_FAIL TRUE LABELS platform)
endif()
set(files "")
foreach(case IN LISTS cases)
  string(REGEX REPLACE "^GameStartsAndPlaysOn/(.*)__$" "\\1" file "${case}")
  list(APPEND files "${file}")
endforeach()
list(REMOVE_DUPLICATES files)
foreach(file IN LISTS files)
  add_test(hostile_files.${file} "${HOSTILE_TESTS}" "--gtest_filter=Hostile/AssetFiles.GameStartsAndPlaysOn/${file}__*")
  set_tests_properties(hostile_files.${file} PROPERTIES LABELS platform TIMEOUT 1800
                       ENVIRONMENT "${HOSTILE_ENVIRONMENT}")
endforeach()
