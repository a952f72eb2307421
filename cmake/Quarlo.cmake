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

# quarlo_test(<folder> [DEPS <targets...>] [PLATFORM <offscreen platform text>])
# One test binary per folder of tests/, named test_<folder>; PLATFORM gives
# its tests another QT_QPA_PLATFORM (a screen of another size, say).
function(quarlo_test folder)
  cmake_parse_arguments(Q "" "PLATFORM" "DEPS" ${ARGN})
  if(NOT Q_PLATFORM)
    set(Q_PLATFORM offscreen)
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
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
  gtest_discover_tests(test_${folder}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${Q_PLATFORM}" TIMEOUT 600)
endfunction()
