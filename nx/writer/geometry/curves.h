#pragma once
// The creators of NX curves from GCO curve records: points, polylines
// (lines and degree-1 splines), arcs and conics, B-splines trimmed where
// the record asks for it.  Each sets the out tag to 0 first and returns 0
// when the tag was made.  Nothing here names, colours or layers an object,
// except that the conic entries of a slot set the work layer first.
//
// The layer takes conics in NX's own terms: the centre in absolute
// coordinates (the GCO vertex is in the conic's plane frame: orient times
// vertex), a parabola by its focal length (GCO x = y^2 / a: a / 4) and a
// hyperbola by its hyperbolic parameter (GCO (a / cos t, b tan t): the NX
// parameter asinh(tan t)).  The records' adjusted ranges stay in GCO terms.

#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "platform/nxopen/api/uf_types.h"

int create_ug_point(const POINT* point, tag_t& tag);
// The curves of every section; `all` (when given) receives every tag
// made, the out tag the last.
int create_ug_string(const STRING* string, tag_t& tag, std::vector<tag_t>* all = nullptr);
int create_ug_conic(CONIC* conic, tag_t& tag);
int create_ug_arc(CONIC* conic, tag_t& tag);
int create_ug_ellipse(CONIC* conic, tag_t& tag);
int create_ug_parabola(CONIC* conic, tag_t& tag);
int create_ug_hyperbola(CONIC* conic, tag_t& tag);
// The record may be replaced (trimmed to its extents).
int create_ug_spline(PCURVE*& curve, tag_t& tag);
// By the slot's entity type: CONIC, STRING or PCURVE; -1 for another.
int create_ug_curve(HEntity_definition& slot, tag_t& tag);

// The conic entries of a slot: the work layer from the slot's header, then
// the form's creator.
int create_ug_arc_on_layer(HEntity_definition& slot, tag_t& tag);
int create_ug_ellipse_on_layer(HEntity_definition& slot, tag_t& tag);
int create_ug_parabola_on_layer(HEntity_definition& slot, tag_t& tag);
int create_ug_hyperbola_on_layer(HEntity_definition& slot, tag_t& tag);

// The knot vector that NX takes for a B-spline direction of the model:
// form 'n' the stored knots (poles + degree - 1 values) with the first and
// the last repeated once more, any other form the clamped uniform vector of
// that count likewise; then mapped onto [0, 1].  False (knots unset) for a
// count below 1 or a form 'n' without knots.
bool ug_knot_vector(char form, int degree, int poles, const double* stored, double* knots);
// The knot vector handed to NX for a PCURVE (n + degree + 1 values mapped
// onto [0, 1]); empty for a record that has none.
std::vector<double> nx_spline_knots(const PCURVE* curve);
