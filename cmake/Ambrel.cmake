# Shared helpers for the project's targets.

# Warnings are errors on our own code only.
function(ambrel_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${target} PRIVATE MSGPACK_NO_BOOST)
endfunction()

# A static library made of every .cpp/.c below `dir` (files may come and go without
# touching CMake). A folder with no sources yet becomes an interface library.
function(ambrel_glob_library target dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    ambrel_defaults(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# Links `libs` to a target made by ambrel_glob_library, whatever kind it turned out to be.
function(ambrel_link target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per test folder; every *_test.cpp below `dir` joins it. When the
# caller sets AMBREL_TEST_RESOURCE_LOCK, its tests never run at the same time as other tests
# holding that lock (a shared resource of the display, such as the X clipboard).
function(ambrel_test_dir name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS ${dir}/support/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${_support})
  ambrel_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${dir})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    AMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    AMBREL_BINARY_DIR="${PROJECT_BINARY_DIR}"
    AMBREL_PYTHON="${AMBREL_PYTHON}")
  set(_properties ENVIRONMENT "AMBREL_TEST=1")
  if(AMBREL_TEST_RESOURCE_LOCK)
    list(APPEND _properties RESOURCE_LOCK ${AMBREL_TEST_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${_properties})
endfunction()
