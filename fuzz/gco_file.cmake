gcv_add_fuzz_target(gco_file SOURCES fuzz/gco_file_fuzz.cpp DEPS gco)
