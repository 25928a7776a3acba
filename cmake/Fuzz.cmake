# Fuzz targets: every Tests/Fuzz/<Name>Fuzz.cpp is one harness (LLVMFuzzerTestOneInput over a reader's
# public entry), built as fuzz_<Name>. Its seeds sit in Tests/Fuzz/Seeds/<Name>/, an optional libFuzzer
# dictionary in Tests/Fuzz/Seeds/<Name>.dict. A line "// fuzz-link: <target>..." in the harness names
# the libraries it needs (default: the engine with the data builder and the player host); a line
# "// fuzz-seeds: <folder>..." adds folders of the tree whose files are seeds too (a test corpus).
#
# In the fuzz preset (VELTO_SANITIZER=fuzz) the harnesses link libFuzzer and the custom target
# velto_fuzz builds them all; scripts/fuzz runs them. In every other build all harnesses go into one
# program, fuzz_seeds, with a plain driver that reads files (`fuzz_seeds <Name> <files or folders>...`),
# and CTest runs each harness once over its seeds (fuzz_<Name>_seeds): one link of the engine instead
# of one per harness. Each harness's entry points are renamed for it (VeltoFuzzTestOneInput_<Name>), so
# harnesses keep their file-local helpers in anonymous namespaces. There the harnesses compile as one
# translation unit, each inside a namespace of its own (velto_namespaced_source).
function(velto_fuzz_targets)
  file(GLOB harnesses CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Tests/Fuzz/*Fuzz.cpp)
  if(NOT harnesses)
    return()
  endif()
  add_library(velto_fuzz_support STATIC ${PROJECT_SOURCE_DIR}/Tests/Fuzz/Support/FuzzSupport.cpp)
  target_link_libraries(velto_fuzz_support PUBLIC velto_foundation)
  target_compile_definitions(velto_fuzz_support PRIVATE VELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(NOT VELTO_SANITIZER STREQUAL "fuzz")
    # Outside the fuzz preset it only serves the seed runs: compiled as test code is.
    velto_test_options(velto_fuzz_support)
    velto_pch(velto_fuzz_support Tests)
    velto_gtest_options(velto_fuzz_support)
  endif()
  if(VELTO_SANITIZER STREQUAL "fuzz")
    add_custom_target(velto_fuzz)
  endif()
  set(seed_harnesses)
  set(seed_libs velto_engine velto_databuilder velto_playerhost)
  foreach(src IN LISTS harnesses)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "Fuzz$" "" name ${stem})
    file(STRINGS ${src} link_line REGEX "^// fuzz-link:" LIMIT_COUNT 1)
    if(link_line)
      string(REGEX REPLACE "^// fuzz-link:[ ]*" "" libs "${link_line}")
      separate_arguments(libs)
    else()
      set(libs velto_engine velto_databuilder velto_playerhost)
    endif()
    file(STRINGS ${src} seeds_line REGEX "^// fuzz-seeds:" LIMIT_COUNT 1)
    set(seeds ${PROJECT_SOURCE_DIR}/Tests/Fuzz/Seeds/${name})
    if(seeds_line)
      string(REGEX REPLACE "^// fuzz-seeds:[ ]*" "" extra "${seeds_line}")
      separate_arguments(extra)
      list(TRANSFORM extra PREPEND ${PROJECT_SOURCE_DIR}/)
      list(APPEND seeds ${extra})
    endif()
    set(missing FALSE)
    foreach(lib IN LISTS libs)
      if(NOT TARGET ${lib})
        set(missing TRUE)
      endif()
    endforeach()
    if(missing)
      continue()
    endif()
    if(VELTO_SANITIZER STREQUAL "fuzz")
      add_executable(fuzz_${name} ${src})
      target_link_libraries(fuzz_${name} PRIVATE ${libs} velto_fuzz_support)
      target_compile_definitions(fuzz_${name} PRIVATE VELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
      add_dependencies(velto_fuzz fuzz_${name})
    else()
      set(renames LLVMFuzzerTestOneInput=VeltoFuzzTestOneInput_${name} LLVMFuzzerInitialize=VeltoFuzzInitialize_${name})
      # Harnesses compile as one translation unit, each in a namespace of its own (its entry points keep
      # their C names); one that declares anything else extern compiles on its own.
      file(STRINGS ${src} externs REGEX "^[ \t]*extern[ \t]")
      list(FILTER externs EXCLUDE REGEX "^[ \t]*extern \"C\" int LLVMFuzzer(TestOneInput|Initialize)\\(")
      if(VELTO_JUMBO AND NOT externs)
        velto_namespaced_source(seed_batch ${src} velto_fuzz_${name} ${renames})
      else()
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS ${renames})
        set(seed_srcs_${name} ${src})
      endif()
      list(APPEND seed_harnesses ${name})
      # The images (kit, game, sample scripts) come whole with the player host; naming them again
      # would link them a second way.
      list(REMOVE_ITEM libs velto_widgetkit velto_game velto_samplescripts velto_scriptapi)
      list(APPEND seed_libs ${libs})
      add_test(NAME fuzz_${name}_seeds COMMAND fuzz_seeds ${name} ${seeds})
      set_tests_properties(fuzz_${name}_seeds PROPERTIES TIMEOUT 300
        ENVIRONMENT "VELTO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
  endforeach()
  if(NOT seed_harnesses)
    return()
  endif()
  # The table of harnesses the driver looks names up in.
  set(declarations "")
  set(entries "")
  set(srcs)
  foreach(name IN LISTS seed_harnesses)
    string(APPEND declarations "extern \"C\" int VeltoFuzzTestOneInput_${name}(const uint8_t* data, size_t size);\n"
      "extern \"C\" __attribute__((weak)) int VeltoFuzzInitialize_${name}(int* argc, char*** argv);\n")
    string(APPEND entries "    {\"${name}\", &VeltoFuzzTestOneInput_${name}, &VeltoFuzzInitialize_${name}},\n")
    list(APPEND srcs ${seed_srcs_${name}})
  endforeach()
  set(table ${CMAKE_BINARY_DIR}/fuzz/FuzzHarnesses.cpp)
  file(CONFIGURE OUTPUT ${table} @ONLY CONTENT "// Generated by cmake/Fuzz.cmake: every harness in fuzz_seeds.
#include \"Tests/Fuzz/Support/FuzzHarnesses.h\"

${declarations}
const FuzzHarness kFuzzHarnesses[] = {
${entries}};
const size_t kFuzzHarnessCount = sizeof(kFuzzHarnesses) / sizeof(kFuzzHarnesses[0]);
")
  if(DEFINED seed_batch)
    set(batch ${CMAKE_BINARY_DIR}/fuzz/FuzzHarnessBatch.cpp)
    file(CONFIGURE OUTPUT ${batch} @ONLY CONTENT "// Generated by cmake/Fuzz.cmake: the harnesses of fuzz_seeds, one translation unit.
#include <cstddef>
#include <cstdint>

${seed_batch}")
    list(APPEND srcs ${batch})
  endif()
  list(REMOVE_DUPLICATES seed_libs)
  add_executable(fuzz_seeds ${PROJECT_SOURCE_DIR}/Tests/Fuzz/Support/FuzzDriver.cpp ${table} ${srcs})
  target_link_libraries(fuzz_seeds PRIVATE ${seed_libs} velto_fuzz_support)
  target_compile_definitions(fuzz_seeds PRIVATE VELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  velto_test_options(fuzz_seeds)
  velto_strip_debug(fuzz_seeds)
  # The standard library's part of the tests' precompiled header.
  velto_pch(fuzz_seeds Tests)
  velto_gtest_options(fuzz_seeds)
endfunction()

# velto_gtest_options(<target>): GoogleTest's compile options for a target that reuses the tests'
# precompiled header without linking GoogleTest; the header is made with them, and GCC uses it only then.
function(velto_gtest_options target)
  if(VELTO_PCH)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
  endif()
endfunction()
