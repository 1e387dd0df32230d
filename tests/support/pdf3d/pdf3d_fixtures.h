#pragma once
// The shared assembly of the 3D PDF preparation tests
// (tests/data/pdf3d/assembly.gco is its .gco file):
//
//   DESIGN "ASSEMBLY" (FILENAME C:\models\assembly.CATProduct, FILESIZE
//     48213, read leg 34, a notice with quotes and two lines)
//   LEAF (detail): a facetted sphere, a wire and two points; Material,
//     MPROPS and a parameter pair
//   LEAF_1 (top-level ditto of LEAF at the origin)
//   SUB (detail) holding LEAF_2 (ditto of LEAF at x 50)
//   SUB_1 (top-level ditto of SUB at y 50)
//   a loose B-rep cube of side 20 beside the instances
//   DIM_A and DIM_B (DIMENSION2, named, each linking a face of the cube
//     seen in LEAF_1; DIM_B with a UTF-8 sub-text "A")
//   "Front" (VIEW_3D with DEF_VIEW_HEID) and "Section" (a capture whose
//     mask hides LEAF_1 and the cube, with its target, angle, zoom and a
//     clip plane)

#include <string>

#include "tests/support/block_builder.h"

struct Pdf3d_assembly_ids {
  int design, leaf, sphere, wire, leaf_1, sub, leaf_2, sub_1, cube, dim_a, dim_b, front, section;
};

// Appends the assembly to an empty block.
Pdf3d_assembly_ids build_pdf3d_assembly(Test_block& b);
// The assembly as put_gco writes it (ASCII): 0 or the writer's failure.
int write_pdf3d_assembly(const std::string& path);
