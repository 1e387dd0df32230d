# The list files of the CATIA V5 legs: name lists, the parameter filter
# file, the PMI attribute map and the comma lists of the write leg.
gcv_add_fuzz_target(catia5_list_files SOURCES fuzz/catia5_list_files_fuzz.cpp DEPS catia5_write catia5)
