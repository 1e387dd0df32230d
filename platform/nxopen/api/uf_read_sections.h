#pragma once
// What section views cut their bodies with: splits of solid bodies by a
// plane, extrusions of closed profiles, promotions of component bodies
// into the work part, and the closest point of a face's surface.  Each
// change is an ordinary change of the work part (undo marks undo it).

#include "platform/nxopen/api/uf_features.h"

// Splits solid bodies of the work part (or features: their bodies) by a
// plane tool: a datum plane feature, a datum plane or a plane object of
// the work part (faces and sheets: UF_ERR_NOT_SUPPORTED).  Each body cut
// becomes its pieces (the first keeps the body's tag, the others are new
// bodies), each with a "SPLIT_BODY" feature; a body the plane misses:
// UF_MODL_ERR_TOOL_OUTSIDE.  *split_bodies is handed out: the pieces of
// every body in turn, the pieces on the side the plane's normal points to
// first.  Nothing is changed by a failed call.
int UF_MODL_split_body(int num_bodies, tag_t* bodies, tag_t tool, int* num_split_bodies, tag_t** split_bodies);

// The extrusion of a closed planar profile of lines of the work part along
// the direction from limit[0] to limit[1] (UF_MODL_create_extrusion's
// sweep without offsets); point is not read.  *features a new list of the
// "EXTRUDED" feature.
int UF_MODL_create_extruded(uf_list_p_t objects, char* taper_angle, char* limit[2], double point[3],
                            double direction[3], UF_FEATURE_SIGN sign, uf_list_p_t* features);

// A copy in the work part of the body an object occurrence under the work
// part's root shows, placed as the occurrence shows it: the "PROMOTION"
// feature with the copy as its body.  A body of the work part itself or a
// prototype body: UF_ERR_BAD_VALUE; a component part of other units than
// the work part: UF_ERR_NOT_SUPPORTED; an occurrence of anything but a
// solid body (a part occurrence too): UF_ERR_WRONG_CLASS; an occurrence
// under another part's root: UF_ERR_BAD_VALUE.
int UF_MODL_create_promotion(tag_t body, tag_t* promotion);

// Face evaluators: the closest point of the face's surface (the surface
// over its whole range, not the face's trimmed part) to a point, with the
// surface's (u, v) there and the distance (part units).  An evaluator is
// freed by UF_EVALSF_free (and ends with the session); one whose face is
// gone answers UF_ERR_BAD_TAG.
struct UF_EVALSF_s;
typedef UF_EVALSF_s* UF_EVALSF_p_t;
struct UF_EVALSF_pos3_s {
  double distance;
  double uv[2];
  double pnt3[3];
};
typedef UF_EVALSF_pos3_s UF_EVALSF_pos3_t;
typedef UF_EVALSF_pos3_s* UF_EVALSF_pos3_p_t;
int UF_EVALSF_initialize(tag_t face, UF_EVALSF_p_t* evaluator);
int UF_EVALSF_find_closest_point(const UF_EVALSF_p_t evaluator, const double point[3], UF_EVALSF_pos3_p_t srf_pos);
int UF_EVALSF_free(UF_EVALSF_p_t* evaluator);
