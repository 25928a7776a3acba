# Tintforge: the scanner and parser are generated at build time by flex and bison; names are
# hashed with zlib's CRC-32.
find_package(FLEX REQUIRED)
find_package(BISON REQUIRED)
find_package(ZLIB REQUIRED)

set(TINTFORGE_GEN_DIR ${CMAKE_BINARY_DIR}/generated/tintforge)
file(MAKE_DIRECTORY ${TINTFORGE_GEN_DIR})
set(TINTFORGE_LIB_DIR ${PROJECT_SOURCE_DIR}/External/tintforge/Library)

BISON_TARGET(TintforgeParser ${TINTFORGE_LIB_DIR}/TintforgeParser.y
  ${TINTFORGE_GEN_DIR}/TintforgeParser.cpp
  DEFINES_FILE ${TINTFORGE_GEN_DIR}/TintforgeParser.h
  COMPILE_FLAGS "-Wall")
FLEX_TARGET(TintforgeLexer ${TINTFORGE_LIB_DIR}/TintforgeLexer.l
  ${TINTFORGE_GEN_DIR}/TintforgeLexer.cpp
)
ADD_FLEX_BISON_DEPENDENCY(TintforgeLexer TintforgeParser)
# The scanner raises its fatal errors itself, leaving flex's own reporter unused.
set_source_files_properties(${FLEX_TintforgeLexer_OUTPUTS} PROPERTIES COMPILE_OPTIONS "-Wno-unused-function")
# Generated code keeps its translation units to itself in jumbo builds (its macros would leak).
set_source_files_properties(${BISON_TintforgeParser_OUTPUT_SOURCE} ${FLEX_TintforgeLexer_OUTPUTS}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

if(NOT TARGET velto_tintforge_generated)
  add_library(velto_tintforge_generated INTERFACE)
  target_include_directories(velto_tintforge_generated INTERFACE ${TINTFORGE_GEN_DIR})
endif()

set(LIB_DEPS velto_tintforge_generated ZLIB::ZLIB)
set(LIB_EXTRA_SOURCES ${BISON_TintforgeParser_OUTPUT_SOURCE} ${FLEX_TintforgeLexer_OUTPUTS})
