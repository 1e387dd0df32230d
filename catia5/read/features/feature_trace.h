#pragma once
// The trace of a part's feature tree on the info channel of the progress
// file: one writer per kind of feature node (pads and pockets, shafts and
// grooves, ribs and slots, splits, edge fillets, patterns, booleans,
// sketches and their curves, profiles) and the walk that prints a tree
// level by level.  They only write; the feature tree reader calls them
// under bit 8192 of "debug".  A missing object or interface ends a
// writer's output for it without a message.
#include <cstdio>

#include "catia5/utilities/feature_nodes.h"
#include "catia5/utilities/reports.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATISketch;
class CATI2DLine;
class CATI2DCircle;
class CATIPrism;
class CATIShaft;
class CATISweep;
class CATISuSplit;
class CATIEdgeFillet;
class CATICircPatt;
class CATIRectPatt;
class CATIPrtBooleanOperation;
class CATINewHole;

// The tree under the object from level L down: the child names, the count
// line and, per child, its node lines, the lines of its kind and the walk
// of its own children at L + 1.
void print_csg_tree(std::FILE* progress, int level, CATBaseUnknown* object, CATISpecObject* part);
void print_pad_or_pocket(std::FILE* progress, CATIPrism* prism, CATISpecObject* part);
void print_shaft_or_groove(std::FILE* progress, CATIShaft* shaft, CATISpecObject* part);
void print_rib_or_slot(std::FILE* progress, CATISweep* sweep, CATISpecObject* part);
void print_hole(std::FILE* progress, CATINewHole* hole, CATISpecObject* part);
void print_split_side(std::FILE* progress, CATISuSplit* split, CATISpecObject* part);
void print_edge_fillet(std::FILE* progress, CATIEdgeFillet* fillet);
void print_circular_pattern(std::FILE* progress, CATICircPatt* pattern, CATISpecObject* part);
void print_rectangular_pattern(std::FILE* progress, CATIRectPatt* pattern, CATISpecObject* part);
void print_boolean_operation(std::FILE* progress, CATIPrtBooleanOperation* operation, CATISpecObject* part);
// The profile object (a sketch): its elements, plane and, for a single
// contour, its curves.
void print_profile(std::FILE* progress, CATISpecObject* profile, CATISpecObject* part);
void print_sketch_support_status(std::FILE* progress, CATISketch* sketch);
void print_sketch_line(std::FILE* progress, CATI2DLine* line);
void print_sketch_circle(std::FILE* progress, CATI2DCircle* circle);
// One line of a curve: its tag, limits and the kinds it is.
void print_curve_summary(std::FILE* progress, int mode, int depth, CATCurve* curve, int flags);
// A plane's origin and two directions, each line opening with the head
// ("CSG  : ", "PROF : " ...).
void print_plane_lines(const char* head, const CATMathPlane& plane);
// The curves under an edge curve, down the chain.
void print_edge_curve_chain(std::FILE* progress, CATCurve* curve);

// The names the feature tree reader calls them by.
inline void print_spec_parameter(std::FILE* progress, const CATBaseUnknown_var& object) {
  print_knowledge_parameter_of(progress, object, 0);
}
inline void print_csg_descendants(std::FILE* progress, int level, CATBaseUnknown* object, CATISpecObject* part) {
  print_csg_tree(progress, level, object, part);
}
inline void print_csg_hole(std::FILE* progress, CATINewHole* hole, CATISpecObject* part) {
  print_hole(progress, hole, part);
}
inline void print_csg_fillet(std::FILE* progress, CATIEdgeFillet* fillet) { print_edge_fillet(progress, fillet); }
inline void print_csg_split(std::FILE* progress, CATISuSplit* split, CATISpecObject* part) {
  print_split_side(progress, split, part);
}
inline void print_csg_circ_pattern(std::FILE* progress, CATICircPatt* pattern, CATISpecObject* part) {
  print_circular_pattern(progress, pattern, part);
}
inline void print_csg_rect_pattern(std::FILE* progress, CATIRectPatt* pattern, CATISpecObject* part) {
  print_rectangular_pattern(progress, pattern, part);
}
inline void print_csg_boolean(std::FILE* progress, CATIPrtBooleanOperation* operation, CATISpecObject* part) {
  print_boolean_operation(progress, operation, part);
}
