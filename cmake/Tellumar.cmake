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
  tellumar_lib_pch(${name}_objects)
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

# tellumar_add_tests([LIBS <libs>...] [LABELS <labels>...] [ENV <k=v>...] [EXTRA_SOURCES <files>...]
#                    [DEPENDS <targets>...])
# One CTest test per tst_*.cpp of the current folder. Files with QtTest's own main are compiled
# together, TELLUMAR_TEST_BATCH at a time, into one program (cmake/TestGroup.cmake) that runs the
# test named by its first argument: the files of all folders with the same libraries and labels
# share these programs (build/tests/tests_*); a folder with EXTRA_SOURCES, or IN_FOLDER (the
# program lies in the folder's build folder, beside helper programs that check where their peer
# lies), has its own. A file with a main of its own is a program of its own. Without LIBS a test
# links the whole program, the platform and the test kit. DEPENDS: targets the tests need built
# before they run (programs they start).
option(TELLUMAR_TEST_GROUPS "Compile test files together" ON)
set(TELLUMAR_TEST_BATCH 16 CACHE STRING "Test files per test program")

# _tellumar_test_program(<exe> <test files> <sources>): the executable with the moc output of its
# test files; uses the ARG_* and _pch of tellumar_add_tests.
function(_tellumar_test_program exe tests)
  add_executable(${exe} ${ARGN} ${ARG_EXTRA_SOURCES})
  # The test's classes are all in its own file: moc reads that file alone (the same output as with
  # every include path, at a twentieth of the time) instead of the automatic moc step.
  set(_mocdir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_moc)
  if(_outdir)
    set(_mocdir ${_outdir}/${exe}_moc)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_outdir})
  endif()
  set(_mocs)
  foreach(_t IN LISTS tests)
    get_filename_component(_name ${_t} NAME_WE)
    add_custom_command(OUTPUT ${_mocdir}/${_name}.moc
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_mocdir}
      COMMAND Qt5::moc ${_t} -o ${_mocdir}/${_name}.moc
      DEPENDS ${_t} Qt5::moc
      COMMENT "moc ${_name}.cpp" VERBATIM)
    list(APPEND _mocs ${_mocdir}/${_name}.moc)
  endforeach()
  foreach(_s IN ITEMS ${ARGN})
    set_source_files_properties(${_s} PROPERTIES OBJECT_DEPENDS "${_mocs}" SKIP_AUTOMOC ON)
  endforeach()
  if(NOT ARG_EXTRA_SOURCES)
    set_target_properties(${exe} PROPERTIES AUTOMOC OFF)
  endif()
  target_include_directories(${exe} PRIVATE ${_mocdir})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} tellumar_resources Qt5::Test)
  # Test code runs briefly and is not measured: compiled without optimisation, it builds a fifth faster.
  target_compile_options(${exe} PRIVATE ${TELLUMAR_TEST_OPT})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests
                             ${CMAKE_CURRENT_SOURCE_DIR})
  if(_pch)
    target_precompile_headers(${exe} REUSE_FROM tellumar_test_pch)
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${exe} ${ARG_DEPENDS})
  endif()
endfunction()

# _tellumar_test(<name> <command>...): the CTest test; the time limit catches a hang, and leaves room for a machine busy with other builds (QtTest keeps its own limit per test function, raised to the same).
function(_tellumar_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=900000;TELLUMAR_TESTDATA=${CMAKE_SOURCE_DIR}/tests/fixtures;${ARG_ENV}"
    TIMEOUT 900)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

function(tellumar_add_tests)
  cmake_parse_arguments(ARG "IN_FOLDER" "" "LIBS;LABELS;ENV;EXTRA_SOURCES;DEPENDS" ${ARGN})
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
    tellumar_pch_target(tellumar_test_pch "test programs" LIBS ${ARG_LIBS} tellumar_resources Qt5::Test
      OPTIONS ${TELLUMAR_TEST_OPT}
      INCLUDES ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests
      HEADERS <QtTest> <QtWidgets> <QtSql> <functional> <memory>)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  list(SORT _tests)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  set(_grouped)
  foreach(_t IN LISTS _tests)
    get_filename_component(_name ${_t} NAME_WE)
    file(STRINGS ${_t} _mains REGEX "^[ \t]*(QTEST_(MAIN|GUILESS_MAIN|APPLESS_MAIN)[ \t]*\\(|int[ \t]+main[ \t]*\\()")
    if(TELLUMAR_TEST_GROUPS AND _mains MATCHES "QTEST_" AND NOT _mains MATCHES "int[ \t]+main")
      list(APPEND _grouped ${_t})
    else()
      _tellumar_test_program(${_prefix}_${_name} ${_t} ${_t})
      _tellumar_test(${_prefix}_${_name} ${_prefix}_${_name})
    endif()
  endforeach()
  if(NOT _grouped)
    return()
  endif()
  if(ARG_EXTRA_SOURCES OR ARG_IN_FOLDER)
    # The folder's own sources go into its programs, or its tests need their program in the folder:
    # its files stay among themselves.
    set(_n 0)
    foreach(_t IN LISTS _grouped)
      math(EXPR _b "${_n} / ${TELLUMAR_TEST_BATCH} + 1")
      math(EXPR _n "${_n} + 1")
      list(APPEND _local_${_b} ${_t})
    endforeach()
    foreach(_i RANGE 1 ${_b})
      if(NOT _local_${_i})
        continue()
      endif()
      set(_exe ${_prefix}_tests${_i})
      _tellumar_test_group_program(${_exe} "${_local_${_i}}")
      foreach(_t IN LISTS _local_${_i})
        get_filename_component(_name ${_t} NAME_WE)
        _tellumar_test(${_prefix}_${_name} ${_exe} ${_name})
      endforeach()
    endforeach()
    return()
  endif()
  # Shared programs: each file is given its program now (the test names it), the programs are made
  # once every folder has added its files.
  string(MAKE_C_IDENTIFIER "${ARG_LIBS}_${ARG_LABELS}" _key)
  set(_kind "")
  if(ARG_LABELS)
    string(MAKE_C_IDENTIFIER "${ARG_LABELS}" _kind)
    set(_kind "_${_kind}")
  endif()
  set(_own_libs ${ARG_LIBS})
  list(REMOVE_ITEM _own_libs tellumar_app testkit)
  if(_own_libs)
    string(MAKE_C_IDENTIFIER "${_own_libs}" _own_libs)
    set(_kind "${_kind}_${_own_libs}")
  endif()
  get_property(_deferred GLOBAL PROPERTY TELLUMAR_TEST_GROUPS_DEFERRED)
  if(NOT _deferred)
    set_property(GLOBAL PROPERTY TELLUMAR_TEST_GROUPS_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tellumar_test_groups)
  endif()
  foreach(_t IN LISTS _grouped)
    get_property(_n GLOBAL PROPERTY TELLUMAR_TEST_KEY_${_key})
    if(NOT _n)
      set(_n 0)
    endif()
    math(EXPR _b "${_n} / ${TELLUMAR_TEST_BATCH} + 1")
    math(EXPR _n "${_n} + 1")
    set_property(GLOBAL PROPERTY TELLUMAR_TEST_KEY_${_key} ${_n})
    set(_exe tests${_kind}_${_b})
    get_filename_component(_name ${_t} NAME_WE)
    get_property(_names GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_NAMES)
    if(_name IN_LIST _names)
      message(FATAL_ERROR "${_t}: another test file of the same name is compiled into ${_exe}; test file names are unique")
    endif()
    get_property(_known GLOBAL PROPERTY TELLUMAR_TEST_GROUPS)
    if(NOT _exe IN_LIST _known)
      set_property(GLOBAL APPEND PROPERTY TELLUMAR_TEST_GROUPS ${_exe})
      set_property(GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_LIBS ${ARG_LIBS})
      set_property(GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_PCH ${_pch})
    endif()
    set_property(GLOBAL APPEND PROPERTY TELLUMAR_TEST_GROUP_${_exe}_NAMES ${_name})
    set_property(GLOBAL APPEND PROPERTY TELLUMAR_TEST_GROUP_${_exe}_FILES ${_t})
    set_property(GLOBAL APPEND PROPERTY TELLUMAR_TEST_GROUP_${_exe}_DEPENDS ${ARG_DEPENDS})
    _tellumar_test(${_prefix}_${_name} ${_exe} ${_name})
  endforeach()
endfunction()

# _tellumar_test_group_program(<exe> <test files>): one program of several test files.
function(_tellumar_test_group_program exe batch)
  set(_src ${CMAKE_CURRENT_BINARY_DIR}/${exe}.cpp)
  if(_outdir)
    set(_src ${_outdir}/${exe}.cpp)
  endif()
  string(REPLACE ";" "|" _arg "${batch}")
  add_custom_command(OUTPUT ${_src}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_src} "-DTESTS=${_arg}" -P ${CMAKE_SOURCE_DIR}/cmake/TestGroup.cmake
    DEPENDS ${batch} ${CMAKE_SOURCE_DIR}/cmake/TestGroup.cmake
    COMMENT "test program ${exe}" VERBATIM)
  _tellumar_test_program(${exe} "${batch}" ${_src})
  # A test class in the namespace of its file holds objects of the file's anonymous namespace.
  target_compile_options(${exe} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The shared test programs, made at the end of the top folder (build/tests/).
function(_tellumar_test_groups)
  set(_outdir ${CMAKE_BINARY_DIR}/tests)
  set(ARG_EXTRA_SOURCES)
  get_property(_groups GLOBAL PROPERTY TELLUMAR_TEST_GROUPS)
  foreach(_exe IN LISTS _groups)
    get_property(ARG_LIBS GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_LIBS)
    get_property(_pch GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_PCH)
    get_property(ARG_DEPENDS GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_DEPENDS)
    get_property(_files GLOBAL PROPERTY TELLUMAR_TEST_GROUP_${_exe}_FILES)
    if(ARG_DEPENDS)
      list(REMOVE_DUPLICATES ARG_DEPENDS)
    endif()
    _tellumar_test_group_program(${_exe} "${_files}")
  endforeach()
endfunction()

# tellumar_add_bench(<name> SOURCES <files> [LIBS <libs>...]): a benchmark driver, not part of CTest.
# Built by scripts/bench.sh (or the target "benches"), not by the build the tests need.
add_custom_target(benches)
function(tellumar_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  add_dependencies(benches ${name})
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
    TIMEOUT 900)
endfunction()
