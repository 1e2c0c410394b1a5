# The Sheep scanner and parser are generated at build time from SheepScanner.l
# and SheepParser.yy; their sources join the engine library and their headers
# (SheepParser.hpp, SheepLocation.hh) go to a generated folder on its include path.
find_package(BISON 3.2 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

set(KELVANE_SHEEP_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/sheep)
file(MAKE_DIRECTORY ${KELVANE_SHEEP_GENERATED_DIR})

bison_target(SheepParser
    ${CMAKE_CURRENT_LIST_DIR}/SheepParser.yy
    ${KELVANE_SHEEP_GENERATED_DIR}/SheepParser.cpp
    DEFINES_FILE ${KELVANE_SHEEP_GENERATED_DIR}/SheepParser.hpp
    COMPILE_FLAGS "-Wall -Wno-other")
flex_target(SheepScanner
    ${CMAKE_CURRENT_LIST_DIR}/SheepScanner.l
    ${KELVANE_SHEEP_GENERATED_DIR}/SheepScanner.cpp)
add_flex_bison_dependency(SheepScanner SheepParser)

target_sources(kelvane_engine PRIVATE ${BISON_SheepParser_OUTPUTS} ${FLEX_SheepScanner_OUTPUTS})
target_include_directories(kelvane_engine PUBLIC ${KELVANE_SHEEP_GENERATED_DIR})
# Flex's C++ skeleton trips a few of our warnings; the sources are generated.
set_source_files_properties(${FLEX_SheepScanner_OUTPUTS} PROPERTIES COMPILE_OPTIONS "-Wno-unused-parameter;-Wno-sign-compare;-Wno-unused-function")

# The machine's execution loop ends every instruction with its own indirect jump,
# which branch predictors follow per instruction; these passes would merge those
# jumps back into one shared dispatch.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SheepVM.cpp PROPERTIES COMPILE_OPTIONS "-fno-gcse;-fno-crossjumping")
elseif(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Unoptimised, with the sanitizers' checks, that loop needs a 32 KB frame, and
    # passes nest a frame each when scripts start scripts: 200 of them overflow the
    # stack. Light optimisation shares the frame's slots; every check stays.
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SheepVM.cpp PROPERTIES COMPILE_OPTIONS "-O1")
endif()
