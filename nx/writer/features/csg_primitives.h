#pragma once
// The primitive solids of a CSG history written to NX: spheres, blocks,
// cylinders, cones and tori as parametric features whose dimensions are
// expressions, skewed blocks as kernel bodies, pyramids through the GCO to
// Parasolid program, and the dispatcher by primitive type that hands the
// operand's bodies back to the CSG replay.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "platform/nxopen/api/uf_types.h"

// One operation of a CSG replay: its code, its two operands (gco id,
// -k the result of operation k, 0 none), each operand's NX bodies and the
// features its writer made (lists owned by the row, see free_operation_row),
// and the feature name the operand's writer returned.
struct Csg_operation_row {
  int code = 0;
  int operand[2] = {0, 0};
  uf_list_p_t bodies[2] = {nullptr, nullptr};
  uf_list_p_t features[2] = {nullptr, nullptr};
  std::string feature_name[2];
  // The block the operands are in (the form features read their records).
  HEntity_definition* slots = nullptr;
  int count = 0;
  // The solid's row of the CSG summary (solid_results.csgs; -1 none).
  int summary_node = -1;
};
void free_operation_row(Csg_operation_row& row);

// The creators: 0 with the feature (or body) in *tag, else a status.  The
// cone creator writes its exchanged ends back into the record.
int create_cone_ug(PROT& cone, tag_t* tag);
int create_cylinder_ug(const PROT& cylinder, tag_t* tag);
// *kernel_body set when *tag is a kernel body tag (skewed axes).
int create_block_ug(const PPIPD& block, const HEntity_definition& slot, tag_t* tag, bool* kernel_body);
int create_sphere_ug(const PROT& sphere, tag_t* tag);
int create_torus_ug(const PROT& torus, tag_t* tag);
// The pyramid of slot `id` as an NX body (its B-rep through the GCO to
// Parasolid program), its contour curves' end tangents made usable first
// (which changes them in the block).
int create_pyramid_ug(HEntity_definition* slots, int count, int id, tag_t* tag);

// The PRIMSOL operand `operand` (0 or 1) of the row written: its kind name
// (at most 30 characters), the NX name of its last feature (empty for a
// body), its bodies; the operand's feature list gets every feature made.
// 0, or the creator's status with "ERROR : Primitive solid entity write
// failed\n".
int create_primitive_solid_ug(HEntity_definition* slots, int count, Csg_operation_row& row, int operand,
                              std::string& kind, std::string& feature_name, std::vector<tag_t>& bodies);
