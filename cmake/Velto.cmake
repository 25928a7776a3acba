# Build helpers: a library is one static archive made of one object library per source folder;
# a test binary gathers the test folders that mirror those source folders.

# Jumbo builds: each object library and test binary compiles its sources in batches of
# VELTO_JUMBO_BATCH files per translation unit, so the headers they share are parsed, and the templates
# they share instantiated and compiled, once a batch: 16 files a batch take about 30% less CPU time than
# two batches of 8. Files in one batch share a translation unit: helpers in anonymous namespaces need
# distinct names.
option(VELTO_JUMBO "Compile sources in batches (unity build)" ON)
set(VELTO_JUMBO_BATCH 16 CACHE STRING "Source files per jumbo translation unit")
# A build folder configured when batches held 8 files moves to 16 once, so it finds the name clashes CI
# finds; a size set after that stays.
if(NOT VELTO_JUMBO_BATCH_MOVED)
  set(VELTO_JUMBO_BATCH 16 CACHE STRING "Source files per jumbo translation unit" FORCE)
  set(VELTO_JUMBO_BATCH_MOVED ON CACHE INTERNAL "")
endif()

# velto_jumbo(<target>): batches the target's C++ sources when jumbo builds are on.
function(velto_jumbo target)
  if(VELTO_JUMBO)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${VELTO_JUMBO_BATCH})
    # GCC excuses anonymous-namespace bases (test fixtures) only in the main file, which a batched
    # source no longer is.
    target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  endif()
endfunction()

# velto_namespaced_source(<var> <src> <namespace> [<macro>=<value>...]): appends to <var> the text that
# compiles <src> inside `namespace <namespace>` as one file of a batch (one translation unit of several
# files whose file-local names may clash): first the file's #include and #if lines at file scope, so that
# only its own code lands in the namespace (its headers' guards skip them there), then the file with the
# given macros defined around it, then its own macros undefined so that they reach no later file. Its
# includes must sit at file scope: a file with an `extern` declaration (which would land in the namespace,
# or headers included in an extern "C" block) belongs in a translation unit of its own. The file becomes a
# configure dependency, since the batch is written from its lines.
function(velto_namespaced_source var src ns)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(STRINGS ${src} directives REGEX "^[ \t]*#[ \t]*(include|if|ifdef|ifndef|elif|else|endif)([^A-Za-z0-9_]|$)")
  file(STRINGS ${src} defines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]")
  list(JOIN directives "\n" text)
  string(APPEND text "\n")
  foreach(macro IN LISTS ARGN)
    string(REPLACE "=" " " macro "${macro}")
    string(APPEND text "#define ${macro}\n")
  endforeach()
  string(APPEND text "namespace ${ns}\n{\n#include \"${src}\"\n} // namespace ${ns}\n")
  foreach(macro IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" macro "${macro}")
    string(APPEND text "#undef ${macro}\n")
  endforeach()
  foreach(line IN LISTS defines)
    if(line MATCHES "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      string(APPEND text "#undef ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  set(${var} "${${var}}${text}" PARENT_SCOPE)
endfunction()

# Precompiled headers: test targets reuse one of the test framework and the standard library
# (cmake/pch/Tests.h), those over the engine one that adds its common headers (cmake/pch/EngineTests.h),
# benchmark programs one of Google Benchmark and their shared helpers (cmake/pch/Bench.h), the engine's
# object libraries one of the standard library (cmake/pch/Std.h).
option(VELTO_PCH "Precompiled headers for the engine and the tests" ON)

# Test code is not optimized (-O0 where the engine has -O2): GoogleTest's expansions compile in half the
# time they take at -O1, test code steps line by line in a debugger, and the engine's own objects, where
# the tests spend their time, keep their flags.
# Nor does it carry line tables: a failed check names its file and line itself, and writing them was a
# seventh of a test compile. A crash's backtrace still names the test's functions, with the engine's files
# and lines; sanitizer builds, whose reports want every frame's line, and VELTO_FULL_DEBUG_INFO keep them.
function(velto_test_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  if(NOT VELTO_SANITIZER AND NOT VELTO_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -g0)
  endif()
endfunction()

# velto_strip_debug(<target>): the program is compiled and linked without debug information. For
# benchmark programs and fuzz-seed runners, which nobody steps through: writing (and compressing) the
# whole engine's debug information was most of their link time. Symbols stay, so profilers still name
# functions; a crash a seed finds is debugged in a test binary or the fuzz preset. Sanitizer builds keep
# it, for file and line in their reports.
function(velto_strip_debug target)
  if(NOT VELTO_SANITIZER)
    target_compile_options(${target} PRIVATE -g0)
    target_link_options(${target} PRIVATE LINKER:--strip-debug)
  endif()
endfunction()

# velto_pch(<target> <Std|Tests|Bench>): the target reuses the precompiled header of that name, made once by
# an object library of its own.
function(velto_pch target kind)
  if(NOT VELTO_PCH)
    return()
  endif()
  set(owner velto_pch_${kind})
  if(NOT TARGET ${owner})
    set(stub ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled header only.\n")
    add_library(${owner} OBJECT ${stub})
    target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR})
    if(kind STREQUAL "Tests")
      target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
      velto_test_options(${owner})
    elseif(kind STREQUAL "EngineTests")
      target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock velto_foundation)
      velto_test_options(${owner})
    elseif(kind STREQUAL "Bench")
      target_link_libraries(${owner} PRIVATE velto_foundation benchmark::benchmark)
      velto_strip_debug(${owner})
    endif()
    target_precompile_headers(${owner} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h>")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# velto_library(<name> FOLDERS <dir>... [DEPS <target>...] [PRIVATE_DEPS <target>...])
# Every .cpp/.c under each folder (recursively, except folders that are themselves listed) is compiled.
function(velto_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;PRIVATE_DEPS;EXCLUDE;EXTRA_SOURCES" ${ARGN})
  set(objects)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.c")
    foreach(ex IN LISTS ARG_EXCLUDE)
      list(FILTER srcs EXCLUDE REGEX "${ex}")
    endforeach()
    if(ARG_EXTRA_SOURCES AND NOT objects)
      list(APPEND srcs ${ARG_EXTRA_SOURCES})
    endif()
    if(NOT srcs)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${name}_${folder}" objname)
    add_library(${objname} OBJECT ${srcs})
    target_link_libraries(${objname} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_include_directories(${objname} PUBLIC ${PROJECT_SOURCE_DIR})
    velto_jumbo(${objname})
    velto_pch(${objname} Std)
    list(APPEND objects ${objname})
  endforeach()
  if(NOT objects)
    return()
  endif()
  add_library(${name} STATIC)
  # Linking the object libraries directly puts their objects into this archive.
  target_link_libraries(${name} PRIVATE ${objects})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# velto_tests(<name> LIBS <target>... FOLDERS <dir>... [EXCLUDE <regex>...] [SKIP <file>...]): one
# GoogleTest binary, one CTest entry.
function(velto_tests name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS;EXCLUDE;SKIP" ${ARGN})
  set(srcs)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(ARG_SKIP AND srcs)
    list(REMOVE_ITEM srcs ${ARG_SKIP})
  endif()
  if(NOT srcs)
    return()
  endif()
  # OpenSSL (the loopback HTTPS server) declares a global type UI, which the engine's UI namespace cannot
  # share a translation unit with: such sources build on their own.
  foreach(src IN LISTS srcs)
    file(STRINGS ${src} openssl REGEX "LoopbackServer\\.h|<openssl/" LIMIT_COUNT 1)
    if(openssl)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  add_executable(${name} ${srcs})
  velto_jumbo(${name})
  velto_test_options(${name})
  # Binaries over the engine parse its common headers once, from their own precompiled header.
  if("velto_engine" IN_LIST ARG_LIBS OR "velto_engine_test_support" IN_LIST ARG_LIBS)
    velto_pch(${name} EngineTests)
  else()
    velto_pch(${name} Tests)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock velto_test_main)
  target_compile_definitions(${name} PRIVATE VELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Tests write pictures and scratch files here; it must exist before the first test of a fresh tree runs.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testtmp)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "VELTO_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELTO_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
endfunction()

# velto_engine_tests(FOLDERS <dir>... LIBS <target>... [EXCLUDE <regex>...]): one test binary per
# folder, named after it (Tests/Runtime/Mono → engine_mono_tests, Tests/Tools/Player → tools_player_tests).
# Files that define no test are fixtures and scripts shared between folders; they form one support
# library that every binary links.
function(velto_engine_tests)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS;EXCLUDE" ${ARGN})
  set(support)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    foreach(src IN LISTS found)
      file(STRINGS ${src} tests REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\(" LIMIT_COUNT 1)
      if(NOT tests)
        list(APPEND support ${src})
        # A support file that gains a test moves to its folder's binary at the next configure.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
      endif()
    endforeach()
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER support EXCLUDE REGEX "${ex}")
  endforeach()
  set(libs ${ARG_LIBS})
  if(support)
    add_library(velto_engine_test_support STATIC ${support})
    velto_jumbo(velto_engine_test_support)
    velto_test_options(velto_engine_test_support)
    velto_pch(velto_engine_test_support EngineTests)
    target_link_libraries(velto_engine_test_support PUBLIC ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_compile_definitions(velto_engine_test_support PRIVATE VELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    list(APPEND libs velto_engine_test_support)
  endif()
  foreach(folder IN LISTS ARG_FOLDERS)
    get_filename_component(leaf ${folder} NAME)
    string(TOLOWER ${leaf} leaf)
    if(folder MATCHES "^Tests/Tools/")
      set(name tools_${leaf}_tests)
    else()
      set(name engine_${leaf}_tests)
    endif()
    velto_tests(${name} LIBS ${libs} FOLDERS ${folder} EXCLUDE ${ARG_EXCLUDE} SKIP ${support})
    # Every binary links both the shell's camera capture (through the player host) and the support
    # library's fake camera. Which members mold and lld extract depends on what the binary's own tests
    # reach, so a small binary can meet both definitions; the first one on the line is taken.
    if(TARGET ${name} AND NOT velto_linker STREQUAL "default" AND NOT velto_linker STREQUAL "bfd")
      target_link_options(${name} PRIVATE LINKER:--allow-multiple-definition)
    endif()
  endforeach()
endfunction()

# velto_folder_library(<name> <folder> DEPS ...): a library of one folder. The folder may hold a
# library.cmake, read first, that sets LIB_DEPS, LIB_PRIVATE_DEPS and LIB_EXTRA_SOURCES (generated code).
function(velto_folder_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder})
    return()
  endif()
  set(LIB_DEPS)
  set(LIB_PRIVATE_DEPS)
  set(LIB_EXTRA_SOURCES)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/library.cmake)
    include(${PROJECT_SOURCE_DIR}/${folder}/library.cmake)
  endif()
  velto_library(${name} FOLDERS ${folder} DEPS ${ARG_DEPS} ${LIB_DEPS}
    PRIVATE_DEPS ${LIB_PRIVATE_DEPS} EXTRA_SOURCES ${LIB_EXTRA_SOURCES})
endfunction()

# velto_split_tests(<test> <suffix> <filter> [<suffix> <filter>]...): a long GoogleTest entry run as several
# CTest entries of the binary of the same name, so that CTest spreads it over the cores: <test>_<suffix> runs the tests <filter> names (gtest
# positive patterns, ':'-separated) that no earlier part took, and <test> itself the rest, so a test added
# anywhere runs in exactly one of them. Call it after the entry's environment is set: each part takes the same
# environment and timeout, and keeps any negative GTEST_FILTER the entry had.
function(velto_split_tests test)
  if(NOT TEST ${test})
    return()
  endif()
  get_test_property(${test} ENVIRONMENT env)
  get_test_property(${test} TIMEOUT timeout)
  if(NOT env)
    set(env "")
  endif()
  if(NOT timeout)
    set(timeout 600)
  endif()
  # A negative filter already on the entry (GTEST_FILTER=-...) holds for every part.
  set(taken "")
  set(kept_env "")
  foreach(entry IN LISTS env)
    if(entry MATCHES "^GTEST_FILTER=-(.*)$")
      set(taken "${CMAKE_MATCH_1}")
    else()
      list(APPEND kept_env "${entry}")
    endif()
  endforeach()
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args suffix filter)
    if(taken)
      set(part_filter "${filter}-${taken}")
      string(APPEND taken ":${filter}")
    else()
      set(part_filter "${filter}")
      set(taken "${filter}")
    endif()
    add_test(NAME ${test}_${suffix} COMMAND ${test} --gtest_brief=1 --gtest_filter=${part_filter})
    set_tests_properties(${test}_${suffix} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${kept_env}")
  endwhile()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${kept_env};GTEST_FILTER=-${taken}")
endfunction()

# velto_watch_test_home(): every CTest entry runs with HOME and the XDG folders pointed into a watched home
# (build/testhome), made afresh by the entry test_home_seed before the others and checked by test_home_untouched
# after them all: a test program that writes into the home it was started with, rather than the one the
# shared entry point gives it, fails the suite. Call it after the last entry is added and its environment set.
function(velto_watch_test_home)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(NOT Python3_Interpreter_FOUND)
    return()
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome)
  set(script ${PROJECT_SOURCE_DIR}/Tests/scripts/watched_home.py)
  get_property(entries DIRECTORY PROPERTY TESTS)
  foreach(entry IN LISTS entries)
    # The programs an entry starts keep Mesa's shader cache in the build tree, as the GL entries do.
    get_test_property(${entry} ENVIRONMENT env)
    if(NOT env MATCHES "MESA_SHADER_CACHE_DIR=")
      set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT "MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/mesa-shader-cache")
    endif()
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT "HOME=${home}" "XDG_DATA_HOME=${home}/.local/share"
      "XDG_CONFIG_HOME=${home}/.config" "XDG_CACHE_HOME=${home}/.cache" "XDG_STATE_HOME=${home}/.local/state")
    # The engine's own home variable would name a folder outside the watched one.
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT_MODIFICATION "VELTO_HOME=unset:")
    set_property(TEST ${entry} APPEND PROPERTY FIXTURES_REQUIRED watched_home)
  endforeach()
  add_test(NAME test_home_seed COMMAND ${Python3_EXECUTABLE} ${script} seed ${home})
  add_test(NAME test_home_untouched COMMAND ${Python3_EXECUTABLE} ${script} check ${home})
  set_tests_properties(test_home_seed PROPERTIES FIXTURES_SETUP watched_home)
  set_tests_properties(test_home_untouched PROPERTIES FIXTURES_CLEANUP watched_home)
  add_test(NAME test_home_check_tests COMMAND ${Python3_EXECUTABLE} ${script} selftest)
endfunction()
