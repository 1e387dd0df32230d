# The CATIA V5 layer's documents, opened beside the product fixture's parts.
gcv_add_fuzz_target(caa_document SOURCES fuzz/caa_document_fuzz.cpp DEPS test_caa_support platform_caa)
