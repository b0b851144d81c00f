# Build helpers. Folders never call add_subdirectory themselves: tellumar_add_subdirs()
# adds every direct subfolder that has a CMakeLists.txt, so new folders need no edit elsewhere.

set(TELLUMAR_SKIP_DIRS build .git .ci cmake docs scripts)

# The Qt modules that the platform, the program and its tests are built against.
set(TELLUMAR_QT_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml Qt5::Sql Qt5::PrintSupport Qt5::Concurrent Qt5::Network)

# Qt's test module writes the absolute build folder into every test's flags; nothing here looks up
# test data through it, and without it the compiler cache serves a fresh clone too.
get_target_property(_tl_test_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
if(_tl_test_defs)
  list(FILTER _tl_test_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR")
  set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_tl_test_defs}")
endif()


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

# _tellumar_glob_sources(<out> [<area folders>...]): the .cpp/.h/.qrc files of the current folder
# and of the named area folders below it.
function(_tellumar_glob_sources out)
  set(_patterns)
  foreach(_d IN ITEMS . ${ARGN})
    list(APPEND _patterns ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*.qrc)
  endforeach()
  file(GLOB _src CONFIGURE_DEPENDS ${_patterns})
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# tellumar_platform_module(<name> [AREAS <folders>...] [DEPS <libs>...])
# The .cpp/.h files of the current folder (platform/<name>/) and of its area folders become the object library <name>_objects,
# linked once into the shared library tellumar_platform. <name> itself is an interface target for
# tellumar_platform, so a test can name the module it needs. Module names in DEPS are left out (all
# modules share one library, so they may use each other); other DEPS (Qt, Boost) are linked as usual.
function(tellumar_platform_module name)
  cmake_parse_arguments(ARG "" "" "AREAS;DEPS" ${ARGN})
  _tellumar_glob_sources(_src ${ARG_AREAS})
  set(_libs)
  foreach(_d IN LISTS ARG_DEPS)
    if(_d MATCHES "::")
      list(APPEND _libs ${_d})
    endif()
  endforeach()
  add_library(${name}_objects OBJECT ${_src})
  target_include_directories(${name}_objects PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  target_link_libraries(${name}_objects PUBLIC ${_libs})
  tellumar_unity(${name}_objects)
  target_link_libraries(tellumar_platform PRIVATE ${name}_objects)
  target_link_libraries(tellumar_platform PUBLIC ${_libs})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE tellumar_platform)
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
  set(_pch OFF)
  if(NOT ARG_LIBS)
    set(ARG_LIBS tellumar_app)
    if(TARGET testkit OR EXISTS ${CMAKE_SOURCE_DIR}/platform/testkit/CMakeLists.txt)
      list(APPEND ARG_LIBS testkit)
    endif()
    set(_pch ${TELLUMAR_TEST_PCH})
  endif()
  if(_pch AND NOT TARGET tellumar_test_pch)
    # The Qt headers every test reads, compiled once; the tests with the default libraries share
    # it (same options, same definitions).
    set(_pch_src ${CMAKE_BINARY_DIR}/tellumar_test_pch.cpp)
    if(NOT EXISTS ${_pch_src})
      file(WRITE ${_pch_src} "// The precompiled header of the test programs is made from this empty file.\n")
    endif()
    add_library(tellumar_test_pch OBJECT ${_pch_src})
    set_target_properties(tellumar_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(tellumar_test_pch PRIVATE ${ARG_LIBS} tellumar_resources Qt5::Test)
    target_compile_options(tellumar_test_pch PRIVATE ${TELLUMAR_TEST_OPT})
    target_include_directories(tellumar_test_pch PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests)
    target_precompile_headers(tellumar_test_pch PRIVATE <QtTest> <QtWidgets> <QtSql> <functional> <memory>)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    set(_exe ${_prefix}_${_name})
    add_executable(${_exe} ${_t} ${ARG_EXTRA_SOURCES})
    if(NOT ARG_EXTRA_SOURCES)
      # The test's classes are all in its own file: moc reads that file alone (the same output as
      # with every include path, at a twentieth of the time) instead of the automatic moc step.
      set(_mocdir ${CMAKE_CURRENT_BINARY_DIR}/${_exe}_moc)
      add_custom_command(OUTPUT ${_mocdir}/${_name}.moc
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_mocdir}
        COMMAND Qt5::moc ${_t} -o ${_mocdir}/${_name}.moc
        DEPENDS ${_t} Qt5::moc
        COMMENT "moc ${_name}.cpp" VERBATIM)
      set_target_properties(${_exe} PROPERTIES AUTOMOC OFF)
      set_source_files_properties(${_t} PROPERTIES OBJECT_DEPENDS ${_mocdir}/${_name}.moc)
      target_include_directories(${_exe} PRIVATE ${_mocdir})
    endif()
    target_link_libraries(${_exe} PRIVATE ${ARG_LIBS} tellumar_resources Qt5::Test)
    # Test code runs briefly and is not measured: compiled without optimisation, it builds a fifth faster.
    target_compile_options(${_exe} PRIVATE ${TELLUMAR_TEST_OPT})
    target_include_directories(${_exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests)
    if(_pch)
      target_precompile_headers(${_exe} REUSE_FROM tellumar_test_pch)
    endif()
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

# tellumar_add_sanitized_test(<name> SOURCES <files> [MODULES <platform modules>] [LIBS <libs>])
# A fuzz test, CTest label "asan". The normal build runs it as it is; scripts/sanitize.sh builds
# everything with ASan and UBSan in its own folder, so there it runs sanitized, with leak checks.
set(TELLUMAR_SANITIZE_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
function(tellumar_add_sanitized_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_MODULES} ${ARG_LIBS} Qt5::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS asan
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${TELLUMAR_SANITIZE_ENV}"
    TIMEOUT 300)
endfunction()
