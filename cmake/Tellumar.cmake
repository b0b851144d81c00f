# Build helpers. Folders never call add_subdirectory themselves: tellumar_add_subdirs()
# adds every direct subfolder that has a CMakeLists.txt, so new folders need no edit elsewhere.

set(TELLUMAR_SKIP_DIRS build .git .ci cmake docs scripts)

macro(tellumar_add_subdirs)
  file(GLOB _tl_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _tl_children)
  foreach(_tl_child IN LISTS _tl_children)
    get_filename_component(_tl_dir ${_tl_child} DIRECTORY)
    if(NOT _tl_dir IN_LIST TELLUMAR_SKIP_DIRS AND NOT _tl_dir MATCHES "^build")
      add_subdirectory(${_tl_dir})
    endif()
  endforeach()
endmacro()

function(_tellumar_glob_sources out)
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# tellumar_platform_module(<name> [DEPS <libs>...])
# A static library from the .cpp/.h files of the current folder (platform/<name>/).
function(tellumar_platform_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  _tellumar_glob_sources(_src)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TELLUMAR_PLATFORM_MODULES ${name})
endfunction()

# tellumar_app_sources(): adds the current folder's .cpp/.h files to tellumar_app.
function(tellumar_app_sources)
  _tellumar_glob_sources(_src)
  target_sources(tellumar_app PRIVATE ${_src})
endfunction()

# tellumar_add_tests([LIBS <libs>...] [LABELS <labels>...] [ENV <k=v>...])
# One executable and one CTest test per tst_*.cpp of the current folder.
# Without LIBS a test links the whole program, the platform and the test kit.
function(tellumar_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;ENV;EXTRA_SOURCES" ${ARGN})
  if(NOT ARG_LIBS)
    set(ARG_LIBS tellumar_app)
    if(TARGET testkit OR EXISTS ${CMAKE_SOURCE_DIR}/platform/testkit/CMakeLists.txt)
      list(APPEND ARG_LIBS testkit)
    endif()
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    set(_exe ${_prefix}_${_name})
    add_executable(${_exe} ${_t} ${ARG_EXTRA_SOURCES})
    target_link_libraries(${_exe} PRIVATE ${ARG_LIBS} tellumar_resources Qt5::Test)
    target_include_directories(${_exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${_exe} COMMAND ${_exe})
    set_tests_properties(${_exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELLUMAR_TESTDATA=${CMAKE_SOURCE_DIR}/tests/fixtures;${ARG_ENV}"
      TIMEOUT 300)
    if(ARG_LABELS)
      set_tests_properties(${_exe} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()

# tellumar_add_bench(<name> SOURCES <files> [LIBS <libs>...]): a benchmark driver, not part of CTest.
function(tellumar_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tellumar_resources)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests)
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()

# Sanitized builds for the tests labelled "asan": AddressSanitizer and UBSan, every report fatal.
set(TELLUMAR_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(TELLUMAR_SANITIZE_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")

# tellumar_sanitized_module(<module>): <module>_asan, the platform module's sources built with the
# sanitizers and linked to the sanitized copies of the platform modules it depends on.
function(tellumar_sanitized_module name)
  if(TARGET ${name}_asan)
    return()
  endif()
  get_target_property(_src ${name} SOURCES)
  get_target_property(_deps ${name} LINK_LIBRARIES)
  add_library(${name}_asan STATIC EXCLUDE_FROM_ALL ${_src})
  target_include_directories(${name}_asan PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  target_compile_options(${name}_asan PRIVATE ${TELLUMAR_SANITIZE_FLAGS})
  get_property(_modules GLOBAL PROPERTY TELLUMAR_PLATFORM_MODULES)
  set(_linked)
  foreach(_d IN LISTS _deps)
    if(_d IN_LIST _modules)
      tellumar_sanitized_module(${_d})
      list(APPEND _linked ${_d}_asan)
    else()
      list(APPEND _linked ${_d})
    endif()
  endforeach()
  target_link_libraries(${name}_asan PUBLIC ${_linked})
endfunction()

# tellumar_add_sanitized_test(<name> SOURCES <files> [MODULES <platform modules>] [LIBS <libs>])
# A test built with the sanitizers, with the sanitized copies of the platform modules; CTest label "asan".
function(tellumar_add_sanitized_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  set(_libs)
  foreach(_m IN LISTS ARG_MODULES)
    tellumar_sanitized_module(${_m})
    list(APPEND _libs ${_m}_asan)
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${TELLUMAR_SANITIZE_FLAGS})
  target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  target_link_libraries(${name} PRIVATE ${_libs} ${ARG_LIBS} Qt5::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS asan
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${TELLUMAR_SANITIZE_ENV}"
    TIMEOUT 300)
endfunction()
