# The tess configuration file of the GCO to JT program.
gcv_add_fuzz_target(jt_config SOURCES fuzz/jt_config_fuzz.cpp DEPS jt_write)
