# orvane_library(NAME FOLDER [DEPS ...] [PRIVATE DEPS ...]): one static library per source
# folder, made from every .cpp file in it but a main.cpp (a program's entry, built into its
# executable). Headers are included as "folder/name.hpp" from src/. Dependencies after PRIVATE
# serve the folder's own sources only: its headers never expose them.
function(orvane_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    # A folder with headers only (or none yet) still gives a target to link against.
    list(REMOVE_ITEM ARGN PRIVATE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# orvane_tests(FOLDER [DEPS ...]): one GoogleTest program per test folder, made from every
# .cpp file in it, each test registered with CTest. A folder with its own main.cpp (the Qt
# folders start a QApplication there) does without gtest_main.
function(orvane_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target orvane_${folder}_tests)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/main.cpp")
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    ORVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests")
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
