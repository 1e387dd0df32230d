# The external detail naming file and the GUMID material file of the GCO
# to JT program.
gcv_add_fuzz_target(jt_naming_files SOURCES fuzz/jt_naming_files_fuzz.cpp DEPS jt_write)
