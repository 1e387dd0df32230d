gcv_add_fuzz_target(catia4_file SOURCES fuzz/catia4_file_fuzz.cpp DEPS catia4)
# In the fuzzing build the file layer itself carries the coverage counters
# that guide libFuzzer.
if(GCV_FUZZ)
  target_compile_options(catia4 PRIVATE -fsanitize=fuzzer-no-link)
endif()
