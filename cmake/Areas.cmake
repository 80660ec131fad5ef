# Sources are picked up by folder: a new file in an area's folder joins its library on the next
# configure (CONFIGURE_DEPENDS makes Ninja re-glob by itself).

# korva_sources(OUT dir... [WINDOWS | NO_WINDOWS])
#   all .cpp below the given folders; WINDOWS keeps only files under a windows/ folder,
#   NO_WINDOWS drops them.
function(korva_sources out)
  cmake_parse_arguments(A "WINDOWS;NO_WINDOWS" "" "" ${ARGN})
  set(files)
  foreach(dir ${A_UNPARSED_ARGUMENTS})
    # Headers are listed too, so that AUTOMOC sees a new Q_OBJECT header on the next build.
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  if(A_WINDOWS)
    list(FILTER files INCLUDE REGEX "/windows/")
  elseif(A_NO_WINDOWS)
    list(FILTER files EXCLUDE REGEX "/windows/")
  endif()
  list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# korva_test(NAME dir LIBS...): one GoogleTest executable per test area, every test suite its own
# CTest entry (korva_register_test_suites) so that `ctest -j` spreads them over the cores.
#   The files of an area are compiled together in unity batches, so GoogleTest, Qt and the fixtures
#   are parsed once per batch instead of once per file: names at file scope, also those inside
#   `namespace {}`, must differ between the files of one area (share a helper through a header).
#   In a KORVA_SANITIZE build an area keeps only its mutation passes (*_mutation_test.cpp) and
#   the helpers they include (a helper foo.cpp counts when "tests/.../foo.h" is included);
#   areas without a pass are left out.
function(korva_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(KORVA_SANITIZE)
    set(passes ${srcs})
    list(FILTER passes INCLUDE REGEX "_mutation_test\\.cpp$")
    if(NOT passes)
      return()
    endif()
    # The helpers the passes include (directly or through another kept helper), and no others:
    # the rest of an area's fixtures would pull the windows into a build that tests readers.
    list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
    set(kept ${passes})
    set(pending ${passes})
    while(pending)
      list(POP_FRONT pending file)
      file(READ ${file} text)
      foreach(helper ${srcs})
        string(REGEX REPLACE "\\.cpp$" ".h" header ${helper})
        file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${header})
        string(FIND "${text}" "\"${header}\"" at)
        if(NOT at EQUAL -1 AND NOT helper IN_LIST kept)
          list(APPEND kept ${helper})
          list(APPEND pending ${helper} ${CMAKE_SOURCE_DIR}/${header})
        endif()
      endforeach()
    endwhile()
    list(FILTER kept EXCLUDE REGEX "\\.h$")
    set(srcs ${kept})
    # No mutation pass talks to the simulator or opens a window: the windows of common/ are left
    # out of this build (the programs' libraries hold only their non-window code here).
    list(REMOVE_ITEM ARGN devsim)
    list(TRANSFORM ARGN REPLACE "^common_ui$" common_core)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE test_support ${ARGN})
  korva_test_code(${name})
  target_precompile_headers(${name} REUSE_FROM test_support)
  # Empty unless a test declares a Q_OBJECT class; with the header it would take seconds.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  add_dependencies(test_programs ${name})
  set_property(GLOBAL APPEND PROPERTY KORVA_TEST_PROGRAMS "$<TARGET_FILE:${name}>")
endfunction()

# After the last korva_test: CTest lists the suites of every test program when it starts
# (cmake/TestSuites.cmake), one entry per suite.
function(korva_register_test_suites)
  get_property(programs GLOBAL PROPERTY KORVA_TEST_PROGRAMS)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/korva_test_suites.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
    "set(KORVA_TEST_PROGRAMS \"${programs}\")\nset(KORVA_SUITE_SECONDS \"${CMAKE_SOURCE_DIR}/tests/suite_seconds.txt\")\ninclude(\"${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# (-Wno-subobject-linkage: in a unity batch a fixture in an anonymous namespace sits in an included
# file, which GCC warns about although nothing is shared.)
# Test code is compiled without optimisation: at -O2 the expanded GoogleTest macros took more
# than half of the test build's time. The code under test keeps the build type's optimisation.
function(korva_test_code target)
  target_compile_options(${target} PRIVATE -O0 -Wno-subobject-linkage)
endfunction()

# korva_embed(TARGET file symbol): compiles the bytes of a data file into TARGET as
#   extern const unsigned char symbol[]; extern const std::size_t symbol_size;
function(korva_embed target file symbol)
  set(src ${CMAKE_SOURCE_DIR}/${file})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${src} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/Embed.cmake
    DEPENDS ${src} ${CMAKE_SOURCE_DIR}/cmake/Embed.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
endfunction()

# The programs (the four desks and devsim) share one output folder, build/bin: a program starts
# another from its own folder.
function(korva_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
