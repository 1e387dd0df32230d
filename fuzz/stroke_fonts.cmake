# The readers of the PMI stroking's font files: the font mapping file and
# the UTF-8 stroke-data files.
gcv_add_fuzz_target(stroke_font_map SOURCES fuzz/stroke_font_map_fuzz.cpp DEPS pmi)
gcv_add_fuzz_target(stroke_font_data SOURCES fuzz/stroke_font_data_fuzz.cpp DEPS pmi)
