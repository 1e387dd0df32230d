gcv_add_fuzz_target(catia4_read SOURCES fuzz/catia4_read_fuzz.cpp DEPS catia4_read catia4_write)
if(GCV_FUZZ)
  target_compile_options(catia4_read PRIVATE -fsanitize=fuzzer-no-link)
endif()
# The reader's mask file; its option rows are checked as an XML progress
# file with libxml2.
find_package(LibXml2 REQUIRED)
gcv_add_fuzz_target(catia4_mask SOURCES fuzz/catia4_mask_fuzz.cpp DEPS catia4_read LibXml2::LibXml2)
