# The NX read leg on part files of the NX Open layer.
gcv_add_fuzz_target(nx_read SOURCES fuzz/nx_read_fuzz.cpp DEPS nx_read gco runtime platform_nxopen)
