#pragma once
// History nodes of CATIA V4 solids: the node record walk shared by every
// primitive reader, the placement of points and vectors by a node's
// transform, and the five analytic primitives (cuboid, sphere, cylinder,
// cone, torus) into placed PRIMSOL entities.
#include <vector>

#include "gco/model/gco_block.h"

// The node record (the kind-14 sub-record, from its first header word) of
// the node element whose Data pointer is `node`, following continuation
// entries; the Index entry (word position) in use goes to `entry`.  0;
// 1991 not found within the walk bound (also for a bound below 2); 1992 a
// broken segment or continuation; 1999 a continuation without Data.
int read_node_record(int node, std::vector<unsigned char>& record, int* entry = nullptr);

// The model double at word k of a node record: false when it lies outside.
bool node_real(const std::vector<unsigned char>& record, int k, double* value);

// A point (with the translation) or a vector placed by a 12-value
// transform, its 3x3 part stored by columns.
void place_point(const double t[12], const double in[3], double out[3]);
void place_vector(const double t[12], const double in[3], double out[3]);

// Readers of history types 9, 16, 17, 18 and 19: one PRIMSOL appended at
// slot `count` (advanced) with he_id the solid id; error 0, or the walk's
// code with "Error: reading cuboid data - solid %d\n" and the like.  A
// cuboid with a zero edge vector is refused (1992).
void read_cuboid_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error);
void read_sphere_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                           int& count, int& error);
void read_cylinder_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                             int& count, int& error);
void read_cone_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                         int& count, int& error);
void read_torus_primitive(int model, int solid, int node, const double trasfc[12], HEntity_definition* slots,
                          int& count, int& error);
