#pragma once
// Blocks of details and dittos for the GCO to JT tests: the assembly sample
// (DESIGN "ASSY"; detail PLATE, a B-rep cube of side 20 and a line, placed
// by PLATE_1 at (100, 0, 0); detail BOLT, a point and a note, placed by
// BOLT_1 at the origin and BOLT_2 at (10, 0, 0); text attributes of several
// lines, MTIME and a parameter pair) and the pieces it is made of.

#include <string>

#include "tests/support/block_builder.h"

struct Jt_assembly_ids {
  int design, plate, bolt, plate_1, bolt_1, bolt_2;
};

// A detail of the members, usage 'n', TAG `name`; its id.
int add_jt_detail(Test_block& b, const char* name, std::initializer_list<int> members);
// A detail of one point at (x, 0, 0), TAG `name`; its id.
int add_jt_point_detail(Test_block& b, const char* name, double x = 0);
// A ditto of the detail translated by (x, y, z), usage 'n' unless `member`,
// TAG `name`; its id.
int add_jt_ditto(Test_block& b, int detail, double x, double y, double z, const char* name, bool member = false);
// Appends the sample's entities to an empty block.
Jt_assembly_ids build_jt_assembly(Test_block& b);
// The sample as put_gco writes it, at path: 0 or the writer's failure.
int write_jt_assembly(const std::string& path);

// The sample with appearance, naming, layers and motion: PLATE coloured
// (100, 0xC0C0C0) with MATERIAL_NAME "Steel" and shininess 50 %, BOLT_2
// red, MPARTNAME "bolt.model" on BOLT, PLATE's members on layer 1 and
// BOLT's on layer 2, and three frames of the motion "turn" on BOLT_2.
Jt_assembly_ids build_jt_assembly_attrs(Test_block& b);
int write_jt_assembly_attrs(const std::string& path);
