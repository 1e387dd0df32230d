# The CATIA V5 legs' readers of outside input: the words of the read and
# write options (command line and configuration file), and the name list
# file of the write options.
find_package(LibXml2 REQUIRED)
gcv_add_fuzz_target(catia5_options SOURCES fuzz/catia5_options_fuzz.cpp DEPS catia5 LibXml2::LibXml2)
gcv_add_fuzz_target(catia5_name_list SOURCES fuzz/catia5_name_list_fuzz.cpp DEPS catia5)
