# add_project_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS label] [WORKING_DIRECTORY dir]
#                  [RESOURCE_LOCK name])
# One GoogleTest program per call, registered with CTest test by test.
include(GoogleTest)
function(add_project_test name)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY;RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Tests find the sample installation and other checked-in fixtures here.
  target_compile_definitions(${name} PRIVATE
    DUDAZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DUDAZ_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # Test discovery writes the properties out flat, so a second label would be
  # read as a property name: each test program carries one label.
  list(LENGTH T_LABELS nlabels)
  if(nlabels GREATER 1)
    message(FATAL_ERROR "add_project_test(${name}): one label per test program")
  endif()
  set(props LABELS "${T_LABELS}")
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
    PROPERTIES ${props}
    DISCOVERY_TIMEOUT 60)
endfunction()
