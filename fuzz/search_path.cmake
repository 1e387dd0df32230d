gcv_add_fuzz_target(search_path SOURCES fuzz/search_path_fuzz.cpp DEPS runtime)
gcv_add_fuzz_target(cad_property_map SOURCES fuzz/cad_property_map_fuzz.cpp DEPS runtime)
