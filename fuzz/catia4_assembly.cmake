# CATIA V4 assembly files: the structure and every reference they name.
gcv_add_fuzz_target(catia4_assembly SOURCES fuzz/catia4_assembly_fuzz.cpp DEPS catia4_read)
