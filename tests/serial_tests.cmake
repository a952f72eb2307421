# Read by ctest after the test binaries have listed their tests: a test that
# times the program against a bound of its own runs with no other test beside
# it, so that what it measures is the program and not a busy machine.
foreach(name
    "TablePrinting.A115000RowTableOpensAndScrollsToItsEndWithinASecond")
  if(TEST "${name}")
    set_tests_properties("${name}" PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()
