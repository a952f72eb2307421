# Read by ctest after the test binaries have listed their tests: a test that
# times the program against a bound of its own runs with no other test beside
# it, so that what it measures is the program and not a busy machine. (A name
# that no binary lists is passed over.)
set_tests_properties(
  "TablePrinting.A115000RowTableOpensAndScrollsToItsEndWithinASecond"
  PROPERTIES RUN_SERIAL TRUE)
