gcv_add_fuzz_target(gco_file SOURCES fuzz/gco_file_fuzz.cpp DEPS gco)

# The seed files of the target, written from the tests' fixtures.
add_executable(gco_seed_writer ${PROJECT_SOURCE_DIR}/fuzz/gco_seed_writer.cpp)
target_link_libraries(gco_seed_writer PRIVATE test_support gco)
