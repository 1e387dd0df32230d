# The NX Open layer's part files.
gcv_add_fuzz_target(nx_part SOURCES fuzz/nx_part_fuzz.cpp DEPS platform_nxopen)
