# The configuration-file reader of the CATIA V5 programs.
gcv_add_fuzz_target(catia5_cfile SOURCES fuzz/catia5_cfile_fuzz.cpp DEPS catia5 runtime)
