#pragma once
// Validation properties: the volume, area and centre of gravity that the
// source gave a solid, detail, ditto or design (attribute MPROPS, code
// 80001) compared with what NX computes for the bodies written for it
// (stored back on a single B-rep solid as code 980001).

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

constexpr int MPROPS_READ = 80001;
constexpr int MPROPS_COMPUTED = 980001;

// A record: volume, area, centroid x, y, z.
struct Valprops {
  double v[5] = {0, 0, 0, 0, 0};
};

// VX_UG_MASS_PROP_ACC when in 0 to 1, else 0.99.
double mass_prop_accuracy();

// The deviations of a computed record from a read one: volume and area in
// per cent (100 for a read value of 0), the centroid differences and their
// length.
struct Valprops_deviation {
  double volume = 0, area = 0, dx = 0, dy = 0, dz = 0, centroid = 0;
};
Valprops_deviation valprops_deviation(const Valprops& read, const Valprops& computed);

// Compares the bodies with the entity id's stored record and prints the
// comparison (or the computed values when there is none); the NX status
// of the mass-property call.
int compare_mass_props(HEntity_definition* slots, int count, int id, const std::vector<tag_t>& bodies,
                       Valprops_deviation* deviation = nullptr);

// The solid bodies of a part (or of the given tags), appended.
void list_part_solids(tag_t part, std::vector<tag_t>& bodies, const std::vector<tag_t>* given = nullptr);
// The solid bodies of a component occurrence and of its children.
void list_occurrence_solids(tag_t occurrence, std::vector<tag_t>& bodies);

// The part's (occurrence's) solid bodies compared with entity id (the
// design 0 for the top part, a detail, a ditto); count the slots the
// design's diagnostics sum.  The comparison's status, 0 without bodies.
int apply_detail_valprops(tag_t part, HEntity_definition* slots, int id, int count);
int apply_ditto_valprops(tag_t occurrence, HEntity_definition* slots, int count, int ditto);

// Sums over the block, a detail's members (dittos only in mode 2) and a
// ditto's placed detail, of the records of that code.
void sum_block_mprops(HEntity_definition* slots, int count, int code, Valprops& record);
void sum_detail_mprops(HEntity_definition* slots, int count, int detail, int code, Valprops& record, int mode);
void ditto_mprops(HEntity_definition* slots, int count, int ditto, int code, Valprops& record);
// The areas of the open solids of the block (of a detail's members).
void sum_open_solid_areas(HEntity_definition* slots, int count, int code, double& total);
void sum_detail_open_solid_areas(HEntity_definition* slots, int count, int detail, int code, double& total, int mode);
