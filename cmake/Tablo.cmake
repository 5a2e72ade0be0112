# tablo_include_root(TARGET SCOPE): gives TARGET an include root that holds only the calling folder, so
# "FOLDER/X.h" resolves and nothing else of src/ does. The root is build/include/FOLDER with a link
# FOLDER -> src/FOLDER in it. A library reaches other folders only through the roots of the libraries it
# links, so an #include of a folder it does not link fails to compile.
function(tablo_include_root target scope)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# tablo_library(NAME [SOURCES ...] DEPS ...)
# Builds one static library from the sources of the calling folder (one library per folder). Without
# SOURCES every *.cpp of the folder is taken, so a new source file needs no edit here. DEPS are the
# libraries of the folders this one includes.
function(tablo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(ex ${ARG_EXCLUDE})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
    endforeach()
  endif()
  if(NOT srcs)
    message(FATAL_ERROR "${name}: ${CMAKE_CURRENT_SOURCE_DIR} has no source files")
  endif()
  add_library(${name} STATIC ${srcs})
  tablo_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tablo_test(NAME DEPS ...): one GoogleTest program from every *.cpp of the calling tests folder.
function(tablo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tablo_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TABLO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TABLO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
