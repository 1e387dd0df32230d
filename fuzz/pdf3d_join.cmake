# The join file of the 3D PDF writer's instance and BOM tables.
gcv_add_fuzz_target(pdf3d_join SOURCES fuzz/pdf3d_join_fuzz.cpp DEPS pdf3d_prep)
