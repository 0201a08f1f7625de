# Shared build settings and the helpers every folder uses to declare its
# library, its unit tests and its fuzz targets.

# Left out: sign conversions (int indexes into sizes are common and checked
# where they matter); -Wuseless-cast and -Wlogical-op, which flag casts of
# time_t, ssize_t or tcflag_t and EAGAIN || EWOULDBLOCK, the same types and
# values on Linux only; -Wnull-dereference, which g++ -O2 raises inside
# libstdc++'s istreambuf_iterator.
set(PYX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-qual -Wcast-align -Wformat=2 -Wimplicit-fallthrough
  -Wmissing-declarations -Wundef -Wextra-semi -Woverloaded-virtual
  -Wsuggest-override -Wdouble-promotion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND PYX_WARNINGS -Wduplicated-cond -Wduplicated-branches)
endif()
if(PYX_WERROR)
  list(APPEND PYX_WARNINGS -Werror)
endif()

if(PYX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Whether the programs carry the C++ runtime and the terminal libraries in
# themselves: a start then maps and binds no libstdc++, libncursesw and
# libtinfo, which was about 0.7 ms of every pyxlet run (bench/README.md).
set(PYX_LINK_RUNTIME_IN OFF)
if(PYX_STATIC_RUNTIME AND NOT PYX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PYX_LINK_RUNTIME_IN ON)
endif()

# pyx_program(NAME): the link settings that every program executable shares.
function(pyx_program name)
  if(PYX_LINK_RUNTIME_IN)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# pyx_library(NAME [DEPS lib...]): a static library from NAME's src/*.cpp with
# public headers in include/.
function(pyx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${PYX_WARNINGS})
  if(PYX_FUZZ)
    # Coverage of the code under test is what guides the fuzzers; the sanitizer
    # runtime gives the other executables do-nothing hooks.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# pyx_tests(NAME [DEPS lib...]): one GoogleTest executable from tests/*_test.cpp
# and tests/<folder>/*_test.cpp (plus any tests/*.cpp helpers), each test
# registered with ctest.
function(pyx_tests name)
  if(NOT PYX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB_RECURSE folder_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*/*_test.cpp)
  list(APPEND srcs ${folder_tests})
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${PYX_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  # Tests find fixtures and built files through these two paths; golden
  # screens live in the folder's tests/golden/.
  target_compile_definitions(${name} PRIVATE
    PYX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PYX_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
    PYX_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden"
    PYX_GOLDEN_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}/golden-actual")
  # A test that calls GTEST_SKIP shows as skipped in ctest (the discovery
  # sets SKIP_REGULAR_EXPRESSION itself).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# pyx_fuzzer(NAME SOURCE file CORPUS dir [DEPS lib...]): a fuzz target that
# defines LLVMFuzzerTestOneInput. With PYX_FUZZ (clang) it is a real libFuzzer
# binary; otherwise a small driver feeds it files. Either way ctest replays the
# corpus, and with PYX_FUZZ a short bounded fuzzing run follows. A target links
# libraries only: the fuzz tree (scripts/build.sh fuzz) builds no unit tests.
function(pyx_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_compile_options(${name} PRIVATE ${PYX_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(PYX_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  endif()
  if(PYX_TESTS OR PYX_FUZZ)
    if(PYX_FUZZ)
      add_test(NAME fuzz_replay.${name} COMMAND ${name} -runs=0 ${ARG_CORPUS})
      # New inputs go to a work folder of the build, never into the checked-in corpus.
      # -max_total_time is only looked at between inputs: -timeout makes one slow
      # input fail at once with an artifact instead of holding the run for minutes.
      file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}-work)
      add_test(NAME fuzz_short.${name} COMMAND ${name} -runs=20000 -max_len=65536 -max_total_time=20 -timeout=25
        -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}-
        ${CMAKE_CURRENT_BINARY_DIR}/${name}-work ${ARG_CORPUS})
    else()
      add_test(NAME fuzz_replay.${name} COMMAND ${name} ${ARG_CORPUS})
    endif()
  endif()
endfunction()

# pyx_fuzzers(DEPS lib...): every fuzz/*_fuzz.cpp of the folder, each with its
# corpus in fuzz/corpus/<name>/. A new parser's target is just those two; the
# rules for writing one are in fuzz/README.md.
function(pyx_fuzzers)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    pyx_fuzzer(${n} SOURCE ${src} CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${n} DEPS ${ARG_DEPS})
  endforeach()
endfunction()

# The suite's version (project VERSION) reaches the code through one
# generated header, "pyx_version.hpp", of the pyx_version target.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in ${PROJECT_BINARY_DIR}/generated/pyx_version.hpp @ONLY)
add_library(pyx_version INTERFACE)
target_include_directories(pyx_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
