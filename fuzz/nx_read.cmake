# The NX read leg on part files of the NX Open layer.
gcv_add_fuzz_target(nx_read SOURCES fuzz/nx_read_fuzz.cpp DEPS nx_read gco runtime platform_nxopen)
# The user file of parent type strings of the feature-history reader.
gcv_add_fuzz_target(parent_type_file SOURCES fuzz/parent_type_file_fuzz.cpp DEPS nx_read gco runtime platform_nxopen)
