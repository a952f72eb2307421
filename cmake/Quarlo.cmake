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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_DEPS})
  endif()
endfunction()

# quarlo_test(<folder> [DEPS <targets...>])
# One test binary per folder of tests/, named test_<folder>.
function(quarlo_test folder)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${folder} ${_srcs})
  target_link_libraries(test_${folder} PRIVATE quarlo_testsupport ${Q_DEPS})
  target_compile_options(test_${folder} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/common/qt_printers.h)
  add_dependencies(test_${folder} quarlo_resources)
  gtest_discover_tests(test_${folder}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
