# Helpers shared by every module's CMakeLists.txt.

# Compiler warnings, one place for the whole tree.
function(zelvo_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wnon-virtual-dtor -Wcast-qual -Wformat=2
    -Wimplicit-fallthrough -Wmissing-declarations)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(ZELVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Unity builds: the sources of a library or test program are compiled
# ZELVO_UNITY_BATCH_SIZE (sixteen) to a translation unit, so that the headers
# they share are read once per batch, by the compiler and by clang-tidy alike.
# So the file-local names of one folder share a scope: name them after their
# file or put them in a named namespace (see README.md).
function(zelvo_unity target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ${ZELVO_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${ZELVO_UNITY_BATCH_SIZE})
endfunction()

# A test program's own code: the checks and fixtures, not the code under
# test, which its libraries bring at the build's level. An optimised build
# compiles it at -O1, in half the time of -O2, which the tests' run times do
# not feel.
function(zelvo_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
endfunction()

# zelvo_sanitize(<target> [TEST_CODE])
# The code under test is checked for bad memory use and undefined
# behaviour. A test program's own code (TEST_CODE: checks and fixtures) is
# checked for bad memory use only: the undefined-behaviour checks would
# double its compile time and find nothing of the product's.
function(zelvo_sanitize target)
  cmake_parse_arguments(ARG "TEST_CODE" "" "" ${ARGN})
  if(ZELVO_SANITIZE)
    # gcc's "undefined" leaves out floats (NaN among them) converted to
    # integers they do not fit.
    set(checks address,undefined,float-cast-overflow)
    if(ARG_TEST_CODE)
      target_compile_options(${target} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
    else()
      target_compile_options(${target} PRIVATE -fsanitize=${checks} -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined,float-cast-overflow)
    endif()
    target_link_options(${target} PRIVATE -fsanitize=${checks})
  endif()
endfunction()

# zelvo_module(<name> [FOLDER <dir>] [DEPENDS <targets...>] [PRIVATE_DEPENDS <targets...>]
#              [EXTRA_SOURCES <files...>] [EXCLUDE <file names...>])
# One static library from the .cpp files of one folder (not its subfolders),
# less those named in EXCLUDE (e.g. a program's entry file beside its library).
# Headers are included by module path from the source root: <core/XMLNode.h>.
function(zelvo_module name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPENDS;PRIVATE_DEPENDS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
  list(TRANSFORM ARG_EXCLUDE PREPEND ${ARG_FOLDER}/)
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
  endif()
  list(APPEND sources ${ARG_EXTRA_SOURCES})
  if(NOT sources)
    # A module whose code so far lives in headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  zelvo_warnings(${name})
  zelvo_sanitize(${name})
  zelvo_unity(${name})
endfunction()

# zelvo_tests(<module> [LIBS <targets...>] [ONE_PROCESS_PER_TEST])
# One GoogleTest executable per module from tests/<module>/*.cpp. Tests run
# headless on the null backend, each with a timeout, in a scratch folder of
# their own under the build tree. Every such program joins the target
# unit_tests, all a run of the label "unit" needs (the sanitizer build makes
# only that).
#
# Under the sanitizers a process needs a second or more to start and to
# look for leaks at its end, longer than most tests take. There a program's
# tests run in zelvo_test_shares processes, each taking its share of them
# in a folder of its own; ONE_PROCESS_PER_TEST keeps one process per test
# for programs whose tests set up the program's singletons.
set(zelvo_test_shares 4)
# A fresh build has no timings for ctest to order its tests by. These
# programs hold the longest unit tests (the coast's resets a minute in the
# release build, shares of up to a minute and a half under the sanitizers):
# their tests start first, so that none of them ends the run alone.
set(zelvo_long_test_programs render3d_renderers_tests terrain_clipmap_tests game_app_tests
  scene_manager_tests)

function(zelvo_tests module)
  cmake_parse_arguments(ARG "ONE_PROCESS_PER_TEST" "" "LIBS" ${ARGN})
  string(REPLACE "/" "_" target "${module}")
  set(target "${target}_tests")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${module}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} test_support GTest::gmock GTest::gtest_main)
  zelvo_warnings(${target})
  zelvo_sanitize(${target} TEST_CODE)
  zelvo_unity(${target})
  zelvo_test_code(${target})
  add_dependencies(unit_tests ${target})
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${target})
  file(MAKE_DIRECTORY ${workdir})
  target_compile_definitions(${target} PRIVATE
    ZELVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/${module}/data"
    ZELVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(cost 0)
  if(target IN_LIST zelvo_long_test_programs)
    set(cost 1000)
  endif()
  if(ZELVO_SANITIZE AND NOT ARG_ONE_PROCESS_PER_TEST)
    zelvo_test_shares(${target} ${workdir} ${cost})
    return()
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS unit TIMEOUT 120 COST ${cost}
      ENVIRONMENT "ZELVO_BACKEND=null;XDG_DATA_HOME=${workdir}/xdg;HOME=${workdir}/home")
endfunction()

# The tests <target>.share0 ... each running one share of the program's tests.
function(zelvo_test_shares target workdir cost)
  math(EXPR last "${zelvo_test_shares} - 1")
  foreach(share RANGE ${last})
    set(dir ${workdir}/share${share})
    file(MAKE_DIRECTORY ${dir})
    add_test(NAME ${target}.share${share} COMMAND ${target} WORKING_DIRECTORY ${dir})
    set_tests_properties(${target}.share${share} PROPERTIES LABELS unit TIMEOUT 1800 COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${zelvo_test_shares};GTEST_SHARD_INDEX=${share};ZELVO_BACKEND=null;XDG_DATA_HOME=${dir}/xdg;HOME=${dir}/home")
  endforeach()
endfunction()
