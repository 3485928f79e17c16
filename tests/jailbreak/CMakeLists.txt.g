qn_add_test(jailbreak_simulate_touch_tests
  SOURCES simulate_touch_test.cpp
  DEPS qn_jailbreak qn_platform_simulated
  LABELS threaded)

# The screen is read once per process: its defaults get a program of their own.
qn_add_test(jailbreak_simulate_touch_defaults_tests
  SOURCES simulate_touch_defaults_test.cpp
  DEPS qn_jailbreak qn_platform_simulated
  LABELS threaded)
