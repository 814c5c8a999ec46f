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

# add_layer_tests(layer LIBS lib1 lib2 LABELS label [RESOURCE_LOCK name]
#                 [PROGRAM MACRO target])
# Every *_test.cpp of the calling folder is one test program, <layer>_<file>,
# linked with LIBS and carrying the label. RESOURCE_LOCK: every test holds the
# named lock, so no two tests holding it run at once. PROGRAM: the tests run a
# program of the build; MACRO is the path of the target's file, which is built
# before them. Every tests/<layer>/CMakeLists.txt is one call.
function(add_layer_tests layer)
  cmake_parse_arguments(L "" "LABELS;RESOURCE_LOCK" "LIBS;PROGRAM" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_layer_tests(${layer}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  set(lock)
  if(L_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${L_RESOURCE_LOCK})
  endif()
  if(L_PROGRAM)
    list(LENGTH L_PROGRAM nprogram)
    if(NOT nprogram EQUAL 2)
      message(FATAL_ERROR "add_layer_tests(${layer}): PROGRAM takes a macro and a target")
    endif()
    list(GET L_PROGRAM 0 macro)
    list(GET L_PROGRAM 1 program)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_project_test(${layer}_${name} SOURCES ${src} LIBS ${L_LIBS} LABELS ${L_LABELS} ${lock})
    if(L_PROGRAM)
      add_dependencies(${layer}_${name} ${program})
      target_compile_definitions(${layer}_${name} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
    endif()
  endforeach()
endfunction()
