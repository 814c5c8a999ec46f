# add_project_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2] [WORKING_DIRECTORY dir])
# One GoogleTest program per call, registered with CTest test by test.
include(GoogleTest)
function(add_project_test name)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Tests find the sample installation and other checked-in fixtures here.
  target_compile_definitions(${name} PRIVATE
    DUDAZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DUDAZ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
