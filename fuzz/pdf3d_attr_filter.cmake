# The attribute filter file of the 3D PDF writer.
gcv_add_fuzz_target(pdf3d_attr_filter SOURCES fuzz/pdf3d_attr_filter_fuzz.cpp DEPS pdf3d_prep)
