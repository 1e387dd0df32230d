# CATIA V4 session files: the records, the chains and every model they name.
gcv_add_fuzz_target(catia4_session SOURCES fuzz/catia4_session_fuzz.cpp DEPS catia4_read)
