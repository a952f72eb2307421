# Read by ctest after the test binaries have listed their tests: a test that
# holds the program to a bound of time runs with no other test beside it, so
# that it measures the program and not a busy machine. (A name that no binary
# lists is passed over.)
set_tests_properties(
  # the running program answers a second start within the hand-over's two seconds
  "MainProgramInstance.SecondStartHandsOverAndEndsWithoutAWindow"
  PROPERTIES RUN_SERIAL TRUE)
