#pragma once
// The feature tree reader of smart bodies: a mechanical body read as its
// construction history.  Each pad, pocket, shaft, groove, rib, slot, hole,
// edge fillet, pattern, mirror and split of the body becomes one PRIMSOL
// primitive (a split the body read from its splitting element), and the
// operations that join them, in tree order, one CSGSOL.  Booleans (add,
// assemble, remove, intersect) read their operand body as a nested tree,
// a solid of its own, and merge its history.  A body or geometrical set
// made in the body is read on its own and is no step of it; a body that
// holds only such bodies gives no CSGSOL.  With bit 8192 of "debug" the
// trace writers (feature_trace.h) explain what is read.
#include <array>
#include <cstdio>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/utilities/feature_nodes.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATIPrtBooleanOperation;

// The geometry readers' context, passed through to every feature reader.
struct Feature_read_context {
  name_tag_list* selection_sets = nullptr;
  surface_list* cache = nullptr;
  CATGeoFactory* factory = nullptr;
};

// The operation history of a walk: count n and its records (operation
// code, first operand, second operand) with one flag each (always 1).  An
// operand above 0 is a gco id, -k the result of operation k (from 1), 0
// none.  While the walk runs, record n-1 is the one being built.
struct Csg_history {
  int count = 0;
  std::vector<std::array<int, 3>> records;
  std::vector<int> flags;
};

// What a walk gives: 0 read; -1 a feature of a kind no reader is built for
// was met, or one its reader could not make into an entity (named on the
// warning channel): the caller reads the body's B-rep instead.
constexpr int FEATURE_TREE_READ = 0;
constexpr int FEATURE_TREE_UNREAD_KIND = -1;

// Walks the children of the descendants object (a body) at the level (0 at
// the top, for the trace); nested 0 at the top, where the history becomes
// a CSGSOL entity appended to the block, 1 inside a boolean.
int RD_feature_tree_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context, int level,
                           CATBaseUnknown* descendants, CATISpecObject* part, int nested, Csg_history& history,
                           GCO_block_struct* block);

// Reads the operand body of a boolean into the caller's history; *result
// the id (or -k) that stands for the caller's result so far, the single
// entity of an operand body of one entity, 0 when nothing was read.
int RD_boolean_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context, int level,
                      CATISpecObject* part, CATIPrtBooleanOperation* operation, int nested, int children,
                      Csg_history& history, int* result, GCO_block_struct* block);

// The name of a CSG operation code in the trace ("UNION" ...; "UNKNOWN").
inline const char* feature_tree_operation_name(int code) { return catia5_csg_operation_name(code); }

// Reads a body in smart mode from the top: its feature tree into one
// CSGSOL.  On FEATURE_TREE_UNREAD_KIND every entity the walk made is
// taken out of the block again.
int read_smart_body_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                           CATISpecObject* body, CATISpecObject* part, GCO_block_struct* block);
