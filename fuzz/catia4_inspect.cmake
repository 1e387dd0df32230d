# cv4inspect: a model file, a script of commands and the answers to its
# questions, run quiet and verbose.
gcv_add_fuzz_target(catia4_inspect SOURCES fuzz/catia4_inspect_fuzz.cpp DEPS catia4_inspect)
