#pragma once
// Plane and B-surface records of the feature readers and of the NX reader's
// planes and B-surfaces.

struct PLANE;
struct PSURFACE;

// The unit vector perpendicular to v made from its two larger components:
// 0, or -1 when v is too short (the result is then unset).
int perpendicular_unit_vector(const double v[3], double out[3]);

// A PLANE of the origin and normal: a, b, c the normal, d = -(origin .
// normal), the in-plane frame u = perpendicular_unit_vector(normal), v =
// normal x u.  0; -1 when the record cannot be made, -2 when the normal has
// no perpendicular direction (the record then stays null).
int create_plane_record(const double origin[3], const double normal[3], PLANE** record);

// A PSURFACE of n_u x n_v poles (x, y, z, w as NX gives them: u running
// fastest), orders in u and v, knots n + order in each direction; relative
// to the first pole, weights over the first weight, rational when any
// differs.  trim_u (trim_v) 1 cuts it to [knot[order - 1], knot[n]] in that
// direction.  0; -1 no memory, -2 the record refused, -3 a cut failed (the
// record then stays null).
int create_psurface_from_poles(int n_u, int n_v, int order_u, int order_v, int trim_u, int trim_v,
                               const double* u_knots, const double* v_knots, const double* poles,
                               PSURFACE** surface);

#include "platform/nxopen/api/uf_types.h"

// The value of a feature parameter's expression text: the display part's
// expression with that text, or whose right side it is, else the text
// itself read as a number (after its last "=" when it has one).  A null or
// empty text is 0.  A text that is none of these is 0 too, named on the
// error channel with the run's status raised to 1.
double eval_feature_expression(const char* text);
// Forgets the expressions cached for the display part.
void reset_feature_expressions();

// The master feature of the instance set (its first instance's master):
// 0, or 1 on any failure.
int ask_instance_master(tag_t instance_set, tag_t* master);
