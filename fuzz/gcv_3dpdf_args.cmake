# The command line of gcv_3dpdf and the lines of its configuration file.
gcv_add_fuzz_target(gcv_3dpdf_args SOURCES fuzz/gcv_3dpdf_args_fuzz.cpp DEPS pdf3d_run)
