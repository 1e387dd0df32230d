# The mapping files of the NX writer (layer, width, line font, aspect,
# valid attribute and attribute map files).
gcv_add_fuzz_target(nx_mapping_files SOURCES fuzz/nx_mapping_files_fuzz.cpp DEPS nx_write)
