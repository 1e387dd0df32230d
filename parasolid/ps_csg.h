#pragma once
// CSG histories as kernel bodies: the operands of each operation made
// (primitive solids, planes, psurface sheets, one-face open solids and
// macro lists of dittos), the operations run in order, and every boolean
// made robust by a roll-back mark: a failed union, subtraction or
// intersection is rolled back and tried again with its tools moved by a
// tiny translation in a fixed sequence of directions; a union of bodies
// that do not touch is rolled back and keeps both.  The last operation's
// bodies are the solid's.

#include <vector>

#include "gco/model/gco_block.h"
#include "parasolid/ps_details.h"

using Ps_bodies = std::vector<int>;

// The result of one operation: its bodies, and whether it ran.
struct Csg_operation_result {
  bool done = false;
  Ps_bodies bodies;
};

// Runs operation `index` (from 0) of the converted row (code, operand 1,
// operand 2: kernel tags, negative -k the result of operation k, 0 none;
// a failed operand is PS_FAILED_OPERAND) into results[index]: 0 or -1.
// `split_id` is the gco id of the splitting surface, or -1.
constexpr int PS_FAILED_OPERAND = -1000000;
// Whether the operands of an operation code are made kernel entities
// (booleans, splits, assembly and the null operations); the others keep
// their gco ids and are refused as unsupported.
bool makes_operands(int code);
int apply_csg_operation(int index, const int row[3], GCO_block_struct* block, int split_id,
                        std::vector<Csg_operation_result>& results);

// The union, subtraction and intersection of two lists of bodies, and the
// retried booleans of one target with a list of tools: 0 or non-zero.
int union_body_lists(const Ps_bodies& first, const Ps_bodies& second, Ps_bodies& result);
int subtract_body_lists(const Ps_bodies& targets, const Ps_bodies& tools, Ps_bodies& result);
int intersect_body_lists(const Ps_bodies& first, const Ps_bodies& second, Ps_bodies& result);
int union_bodies_with_retry(int target, const Ps_bodies& tools, Ps_bodies& result);
int subtract_bodies_with_retry(int target, const Ps_bodies& tools, Ps_bodies& result);
int intersect_bodies_with_retry(int target, const Ps_bodies& tools, Ps_bodies& result);
// Operation 4 keeps the pieces on the side the normal of the splitting
// surface (of gco id `gco_id`) points to, 5 the others: each body that
// meets the sheet `tool` split by it (by a copy for all but the last such
// body), the sheet subtracted under a roll-back mark and retried moved;
// the other bodies pass unchanged.  0 or the number of failed splits.
int split_body_list_by_surface(int operation, int tool, GCO_block_struct* block, int gco_id, const Ps_bodies& bodies,
                               Ps_bodies& result);
int split_body_by_surface(int operation, int tool, GCO_block_struct* block, int gco_id, int body, Ps_bodies& result);
// Operation 4 keeps the bodies on the side the plane's normal points to,
// 5 the others.
int split_body_list_by_plane(int operation, int plane, const Ps_bodies& bodies, Ps_bodies& result);
// The section itself, for operation 4 or 5: the bodies cut by the plane
// under a roll-back mark, retried once with the plane moved by 1e-6.
int split_body_by_plane(int operation, int plane, const Ps_bodies& bodies, Ps_bodies& result);

// The CSGSOL of slot `id` as kernel bodies: 0 or the failing operation's
// result; with `filefail` the failed operation's bodies are still handed
// out.  Geometry and lists the solid made on the way are deleted.
int create_csg_solid(GCO_block_struct* block, int id, Ps_bodies& bodies);

// Before the solid: each operand that is a DITTO gets its detail's bodies,
// placed by the ditto's transform and merged where they overlap, as one
// kernel list in the ditto slot's tg_id (the operand of the operations).
// 0 or -1.
int process_csg_macros(GCO_block_struct* block, int id, double scale, const double parent[9], Detail_state& state);
// The bodies of an assembly as one list (the assembly deleted), bodies
// that overlap united: 0 with the list, or -1.
int expand_ditto_assembly(int assembly, int* list);
