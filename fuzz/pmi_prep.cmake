gcv_add_fuzz_target(pmi_prep SOURCES fuzz/pmi_prep_fuzz.cpp DEPS pmi)
