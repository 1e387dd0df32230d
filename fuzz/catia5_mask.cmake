# The mask file of the CATIA V5 read.
gcv_add_fuzz_target(catia5_mask SOURCES fuzz/catia5_mask_fuzz.cpp DEPS catia5_read runtime)
