# The header file of the harness definition file writer.
gcv_add_fuzz_target(hmd_header SOURCES fuzz/hmd_header_fuzz.cpp DEPS catia5_electrical test_platform_support)
