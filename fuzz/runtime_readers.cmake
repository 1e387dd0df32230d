# The readers of outside input of the run-time frame: the configuration
# file, the mask file and the command line.  The targets that check the
# XML progress file link libxml2 (only they do).
find_package(LibXml2 REQUIRED)
gcv_add_fuzz_target(cfile SOURCES fuzz/cfile_fuzz.cpp DEPS gco runtime)
gcv_add_fuzz_target(mask_file SOURCES fuzz/mask_file_fuzz.cpp DEPS runtime LibXml2::LibXml2)
gcv_add_fuzz_target(command_line SOURCES fuzz/command_line_fuzz.cpp DEPS runtime LibXml2::LibXml2)
