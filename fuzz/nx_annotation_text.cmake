# The annotation texts of NX drafting objects: the control codes in both
# forms and the text reader.
gcv_add_fuzz_target(nx_annotation_text SOURCES fuzz/nx_annotation_text_fuzz.cpp
  DEPS nx_read gco runtime platform_nxopen)
