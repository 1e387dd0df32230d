# The command line of cvfil_gcv as it names files, run in the process on a
# folder of real files (the shipped wireframe model among them).
gcv_add_fuzz_target(cvfil_gcv_args SOURCES fuzz/cvfil_gcv_args_fuzz.cpp DEPS catia4_read sequence)
set(cvfil_gcv_args_model "${PROJECT_SOURCE_DIR}/tests/data/catia4/wireframe.model")
target_compile_definitions(cvfil_gcv_args_replay PRIVATE GCV_SAMPLE_MODEL="${cvfil_gcv_args_model}")
if(GCV_FUZZ)
  target_compile_definitions(cvfil_gcv_args_fuzz PRIVATE GCV_SAMPLE_MODEL="${cvfil_gcv_args_model}")
endif()
