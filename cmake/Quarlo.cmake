# QUARLO_PCH: Qt's headers precompiled once per target. CI leaves it off: with
# the sanitizers each target's header file is some 200 MB, and loading it
# costs a compile more than parsing the headers does; ccache cannot cache
# such compiles either.
option(QUARLO_PCH "Precompile the Qt headers of each library and test binary" OFF)
set(QUARLO_PCH_HEADERS
  <QByteArray> <QString> <QStringList> <QList> <QVector> <QMap> <QHash> <QVariant>
  <QObject> <QPointer> <QEvent> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QColor> <QFont> <QPainter> <QPixmap>
  <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QCheckBox>
  <QComboBox> <QLayout> <QBoxLayout> <QMenu> <QAction> <QTableWidget> <QTreeWidget>
  <functional> <memory> <optional> <string> <vector>)

function(quarlo_pch target)
  if(QUARLO_PCH)
    target_precompile_headers(${target} PRIVATE ${QUARLO_PCH_HEADERS})
  endif()
endfunction()

# quarlo_library(<name> [DEPS <targets...>])
# One static library per folder: every .cpp/.h in the calling folder (not
# below it) is part of it. A folder without sources yet gives an interface
# library so that dependants link it already.
function(quarlo_library name)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_srcs)
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Q_DEPS})
    quarlo_pch(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_DEPS})
  endif()
endfunction()

# quarlo_test(<folder> [DEPS <targets...>] [PLATFORM <offscreen platform text>] [SHARDS <n>] [TZ <zone>])
# One test binary per folder of tests/, named test_<folder>; PLATFORM gives
# its tests another QT_QPA_PLATFORM (a screen of another size, say), TZ the
# desktop's clock (else the machine's).
# Its tests run as SHARDS processes (test_<folder>_0 ...), each a share of the
# binary's tests in one process: a sanitized Qt program takes about a second
# to start on a busy machine, which one process per test paid some 1,600
# times. Each shard prints every test it starts, so a crash or a time-out
# names the test it stopped in; run that binary with --gtest_filter to see it
# alone.
function(quarlo_test folder)
  cmake_parse_arguments(Q "" "PLATFORM;SHARDS;TZ" "DEPS" ${ARGN})
  if(NOT Q_PLATFORM)
    set(Q_PLATFORM offscreen)
  endif()
  if(NOT Q_SHARDS)
    set(Q_SHARDS 1)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(QUARLO_TSAN)
    # The ThreadSanitizer build runs only the thread suites (*Threads*): it
    # compiles the sources that hold one and the folder's helpers (sources
    # without tests), not the folder's other suites.
    set(_kept)
    foreach(_src ${_srcs})
      file(STRINGS ${_src} _threads REGEX "Threads")
      file(STRINGS ${_src} _tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      if(_threads OR NOT _tests)
        list(APPEND _kept ${_src})
      endif()
    endforeach()
    set(_srcs ${_kept})
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${folder} ${_srcs})
  target_link_libraries(test_${folder} PRIVATE quarlo_testsupport ${Q_DEPS})
  target_compile_options(test_${folder} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/common/qt_printers.h)
  add_dependencies(test_${folder} quarlo_resources)
  quarlo_pch(test_${folder})
  # Kept for the runs of the whole binary under a desktop locale (tests/CMakeLists.txt).
  set_target_properties(test_${folder} PROPERTIES QUARLO_TEST_PLATFORM "${Q_PLATFORM}")
  set(_env "QT_QPA_PLATFORM=${Q_PLATFORM}")
  if(Q_TZ)
    list(APPEND _env "TZ=${Q_TZ}")
  endif()
  math(EXPR _last "${Q_SHARDS} - 1")
  foreach(i RANGE ${_last})
    add_test(NAME test_${folder}_${i} COMMAND test_${folder})
    set_tests_properties(test_${folder}_${i} PROPERTIES
      ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${Q_SHARDS};GTEST_SHARD_INDEX=${i}" TIMEOUT 600)
  endforeach()
endfunction()
