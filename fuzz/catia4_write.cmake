# The CATIA V4 writer: any .gco file it accepts written as a model, which
# then opens and reads back.
gcv_add_fuzz_target(catia4_write SOURCES fuzz/catia4_write_fuzz.cpp DEPS catia4_write catia4_read)
if(GCV_FUZZ)
  target_compile_options(catia4_write PRIVATE -fsanitize=fuzzer-no-link)
endif()
