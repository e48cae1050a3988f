# korvane_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [NO_MAIN])
# Builds a GoogleTest executable and registers each of its tests with ctest.
# Every test binary gets its own per-user folder under the build tree, so no
# test writes into the developer's real home.
include(GoogleTest)

function(korvane_add_test name)
  if(NOT KORVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} KorvaneTestSupport GTest::gtest GTest::gmock Threads::Threads)
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_dependencies(${name} korvane_resources)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${KORVANE_BIN_DIR}
    DISCOVERY_TIMEOUT 60
    # A fresh build tree has no timings of earlier runs: the tests allowed
    # the longest start first, so that the suite does not end waiting for
    # one race test started last.
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} ENVIRONMENT "XDG_DATA_HOME=${home}")
endfunction()

# korvane_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program named bench_<name>; `make bench` runs them all.
function(korvane_add_bench name)
  if(NOT KORVANE_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  add_dependencies(bench_${name} korvane_resources)
endfunction()
