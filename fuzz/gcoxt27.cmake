# The GCO to Parasolid program: any .gco file run through its sequence and
# legs in the process, a transmit file it leaves receiving back.
gcv_add_fuzz_target(gcoxt27 SOURCES fuzz/gcoxt27_fuzz.cpp DEPS sequence parasolid_write platform_parasolid gco)
