gcv_add_fuzz_target(catia4_file SOURCES fuzz/catia4_file_fuzz.cpp DEPS catia4)
