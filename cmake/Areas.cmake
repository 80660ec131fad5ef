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

# korva_test(NAME dir LIBS...): one GoogleTest executable per test area, every test case its own
# CTest entry so that `ctest -j` spreads them over the cores.
function(korva_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE test_support ${ARGN})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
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
