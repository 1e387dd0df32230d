# The text font files of the NX writer (font mapping and character width
# files).
gcv_add_fuzz_target(nx_text_fonts SOURCES fuzz/nx_text_fonts_fuzz.cpp DEPS nx_write)
