#pragma once
// The edges and faces a dress-up acts on, found by geometry on the body
// that holds the feature in work: the edges lying on the curves of the
// feature's GCO edges, the faces along a draft's neutral edges, the faces
// through a point.  Each match becomes a selecting object (the featurized
// access to the cell in the visible result that holds it), appended to
// the list in the order found.
//
// The search climbs from the handle to the body ("MechanicalTool") that
// holds it and walks that body's results for the design context, skipping
// the hidden ones.  Bit 0x40 of "debug" traces the climb, each edge tried
// against a GCO edge (its start, middle and end on the GCO curve, the
// distances of its ends from the GCO edge's vertices) and the matches.
#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class catia5_write_args;
struct FEATURE_INFO;
struct PRIMSOL;

// Tolerances: a point of an edge on a GCO curve (model units), a point on
// a face (mm), the largest |cos| between a draft face's normal and the
// pulling direction.
constexpr double lookup_edge_tolerance = 1e-5;
constexpr double lookup_face_tolerance = 1e-4;
constexpr double lookup_draft_cosine = 0.2;

// The body the feature is in: the feature when it is a body, else its
// father; null for none.
CATISpecObject_var lookup_tool(const CATISpecObject_var& feature);

// Whether the edge cell lies on the GCO edge's curve: its curve at its
// start, middle and end parameter, divided by the unit factor, within
// lookup_edge_tolerance of the curve.
bool edge_on_gco_edge(const CATCell& edge, GCO_block_struct* block, int gco_edge);

// The edges of the primitive's feature information, in the order of its
// edge list: for each GCO edge, the first edge of each lump not taken yet
// that lies on it.  `current` is replaced by the body searched.  The
// number appended; the status word 0.
int find_feature_edges_CATIA5(std::FILE* progress, const catia5_write_args& options, const FEATURE_INFO& info,
                              GCO_block_struct* block, CATISpecObject_var& current,
                              CATListValCATBaseUnknown_var& edges, int& status);

// The faces bounded by the GCO edges of the feature information whose
// normal at their middle is nearly at right angles to the pulling
// direction (the second vector): a face once for every loop and edge it
// is found by.  `current` is replaced by the body searched.
int find_draft_faces_CATIA5(std::FILE* progress, const catia5_write_args& options, const FEATURE_INFO& info,
                            GCO_block_struct* block, CATISpecObject_var& current, CATListValCATBaseUnknown_var& faces,
                            int& status);

// The faces through the point (mm): every face of every lump whose box
// holds it and whose surface passes within lookup_face_tolerance of it, the
// first such face of each lump.  `current` is a copy: the caller's handle
// stays.
int find_face_at_point_CATIA5(std::FILE* progress, const catia5_write_args& options, const double point[3],
                              CATGeoFactory* factory, CATISpecObject_var current, CATListValCATBaseUnknown_var& faces,
                              int& status);

// The point a GCO face is found by: the centre of the box of its edges'
// curves, times the unit factor.
void gco_face_point(GCO_block_struct* block, int face, double point[3]);
