# The JT layer's motion text, written beside the root file.
gcv_add_fuzz_target(jt_motion SOURCES fuzz/jt_motion_fuzz.cpp DEPS platform_jt)
