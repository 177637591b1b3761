# The fixture builders of tests/support, used by the tests, the benchmark and the
# fuzzers' seed program; defined once, whichever of them is built.
function(zyn_add_test_support)
  if(TARGET zyn_test_support)
    return()
  endif()
  add_library(zyn_test_support STATIC)
  target_include_directories(zyn_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(zyn_test_support PUBLIC zynexportlib)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_BINARY_DIR}/tests/support)
endfunction()
