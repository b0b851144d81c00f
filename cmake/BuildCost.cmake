# What keeps a clean build cheap: a fast linker, light debug information, executables that are not
# linked again when only a shared library they load has changed.

# Enough debug information for a backtrace (functions and lines); TELLUMAR_FULL_DEBUG=ON or a Debug
# build gives full -g.
option(TELLUMAR_FULL_DEBUG "Full debug information in RelWithDebInfo builds" OFF)
if(NOT TELLUMAR_FULL_DEBUG)
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "" FORCE)
else()
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g -DNDEBUG" CACHE STRING "" FORCE)
endif()

# Optimisation of the test programs' own code (the libraries they load keep the build type's).
set(TELLUMAR_TEST_OPT "-O0" CACHE STRING "Compiler options for test code")

# The test programs share one precompiled header of the Qt modules (most of a test's compile
# time is reading them). OFF compiles every test from the headers.
option(TELLUMAR_TEST_PCH "Precompiled Qt headers for the test programs" ON)

# mold, else lld, else the default linker.
set(TELLUMAR_LINKER "auto" CACHE STRING "Linker: auto, mold, lld or default")
if(NOT TELLUMAR_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  set(_tl_candidates mold lld)
  if(NOT TELLUMAR_LINKER STREQUAL "auto")
    set(_tl_candidates ${TELLUMAR_LINKER})
  endif()
  foreach(_tl_ld IN LISTS _tl_candidates)
    check_linker_flag(CXX "-fuse-ld=${_tl_ld}" TELLUMAR_HAVE_LD_${_tl_ld})
    if(TELLUMAR_HAVE_LD_${_tl_ld})
      add_link_options("-fuse-ld=${_tl_ld}")
      message(STATUS "Linker: ${_tl_ld}")
      break()
    endif()
  endforeach()
endif()

# A changed shared library is picked up at run time; the executables that load it need no new link.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# The compiler cache is off by default: what reads a precompiled header of clang (the libraries and
# most tests) is served only to a second build in the same folder, while filling the cache costs a
# clean build about a tenth more.
option(TELLUMAR_CCACHE "Compile through ccache" OFF)
if(TELLUMAR_CCACHE)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endif()

# The libraries are compiled in batches (one compiler run reads the shared headers once for
# several files). TELLUMAR_UNITY=OFF compiles file by file.
option(TELLUMAR_UNITY "Compile the libraries in batches of files" ON)
set(TELLUMAR_UNITY_BATCH 8 CACHE STRING "Files per batch")
function(tellumar_unity target)
  if(TELLUMAR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # The batches are made once every folder has added its files.
    # (a deferred call reads its arguments when it runs: the target's name is written in now)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _tellumar_unity_batches [[${target}]])")
  endif()
endfunction()

# _tellumar_mark_sources(<property> <files>...): sets the property on files of the current folder,
# seen from the top folder (where the program library is made) and from this one.
function(_tellumar_mark_sources property)
  foreach(_f IN LISTS ARGN)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_f}
      DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ${property} ON)
  endforeach()
endfunction()

# tellumar_unity_skip(<files>...): files of the current folder whose local names (anonymous
# namespaces, statics) clash with those of the folder's other files: each goes into a batch with
# files of other folders only.
function(tellumar_unity_skip)
  _tellumar_mark_sources(TELLUMAR_UNITY_SPREAD ${ARGN})
endfunction()

# tellumar_unity_alone(<files>...): files that keep their own compiler run: a using-directive of
# theirs would reach the files after them in a batch.
function(tellumar_unity_alone)
  _tellumar_mark_sources(TELLUMAR_UNITY_ALONE ${ARGN})
endfunction()

# The files of a target in batches of TELLUMAR_UNITY_BATCH, in the order they were added; a file
# marked by tellumar_unity_skip goes into a batch of the n-th such files of each folder.
function(_tellumar_unity_batches target)
  get_target_property(_srcs ${target} SOURCES)
  set(_plain 0)
  foreach(_s IN LISTS _srcs)
    if(NOT _s MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_source_file_property(_alone ${_s} TARGET_DIRECTORY ${target} TELLUMAR_UNITY_ALONE)
    get_source_file_property(_spread ${_s} TARGET_DIRECTORY ${target} TELLUMAR_UNITY_SPREAD)
    if(_alone)
      continue()
    elseif(_spread)
      get_filename_component(_dir ${_s} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${_dir}" _dir)
      if(NOT DEFINED _in_${_dir})
        set(_in_${_dir} 0)
      endif()
      set(_key ${_in_${_dir}})
      math(EXPR _in_${_dir} "${_in_${_dir}} + 1")
      if(NOT DEFINED _spread_${_key})
        set(_spread_${_key} 0)
      endif()
      math(EXPR _n "${_spread_${_key}} / ${TELLUMAR_UNITY_BATCH}")
      math(EXPR _spread_${_key} "${_spread_${_key}} + 1")
      set(_group spread${_key}_${_n})
    else()
      math(EXPR _n "${_plain} / ${TELLUMAR_UNITY_BATCH}")
      math(EXPR _plain "${_plain} + 1")
      set(_group batch${_n})
    endif()
    set_source_files_properties(${_s} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${_group})
  endforeach()
endfunction()

# tellumar_pch_target(<name> <for whom> LIBS <libs>... HEADERS <headers>... [OPTIONS ...] [INCLUDES ...]):
# an object library that only makes a precompiled header, for the targets that reuse it (same
# options and definitions as theirs: the libraries give the definitions).
function(tellumar_pch_target name whom)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS;OPTIONS;INCLUDES" ${ARGN})
  set(_src ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// The precompiled header of the ${whom} is made from this empty file.\n")
  endif()
  add_library(${name} OBJECT ${_src})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  # Without its time stamp clang's header is the same in every build of the folder, so a compiler
  # cache serves it and the files that read it.
  target_compile_options(${name} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()

# The libraries on Qt share one precompiled header of the Qt modules (with clang it spares about a
# third of a batch's compile time). A header is valid only for the definitions it was made with, so
# every library that reads it is given the same Qt and Boost definitions.
# TELLUMAR_LIB_PCH=OFF compiles them from the headers.
option(TELLUMAR_LIB_PCH "Precompiled Qt headers for the libraries" ON)
function(tellumar_lib_pch target)
  if(NOT TELLUMAR_LIB_PCH)
    return()
  endif()
  set(_libs ${TELLUMAR_QT_LIBS} Boost::date_time)
  if(NOT TARGET tellumar_lib_pch)
    tellumar_pch_target(tellumar_lib_pch "libraries" LIBS ${_libs}
      HEADERS <QtWidgets> <QtSql> <QtXml> <QtNetwork> <functional> <map> <memory> <string> <vector>)
  endif()
  target_link_libraries(${target} PRIVATE ${_libs})
  target_precompile_headers(${target} REUSE_FROM tellumar_lib_pch)
endfunction()
