#pragma once
// The faces, surfaces and edge curves of a rotational sweep's B-rep: the
// band a contour curve sweeps between two angles (SREVOLUTION), the planar
// end faces of closed and open contours at an angle, the disc and the
// sector that the segment from an off-axis contour end to the axis sweeps,
// the copies of contour curves as edge curves and the arcs that contour
// points trace.
//
// Every angle runs right-handed about the axis A, counted from the
// contour's own position (the angle parameter of an SREVOLUTION, of arcs
// and of the rotations); the (u, v) arcs of discs and sectors count from
// the radial direction r.  The caller decides every id and the face
// sense; each builder fills the records it makes into *surface and *face.

struct CONIC;
struct FACE;
struct HEntity_definition;
struct PRSWP;
struct STRING;

// The frame of one sweep: axis origin O and unit direction A, the contour
// plane's origin and unit axes u, v, its unit normal n and the radial
// direction r (A x n made unit), the face sense d and the arc frame
// (columns X, pointing from the axis towards the contour, Y = d n, Z = A).
struct Revolve_frame {
  double origin[3];
  double axis[3];
  double plane_origin[3];
  double u[3], v[3];
  double n[3], r[3];
  int d;
  double arc_frame[3][3];
  double tolerance;  // 0.001 mm in model units
};

// A rotation about the sweep's axis line: p' = m p + t.
struct Revolve_rotation {
  double m[3][3];
  double t[3];
};

// The frame of the sweep without its side (d 1, arc frame unset).  False
// when the contour plane or the axis gives no radial direction.
bool init_revolve_frame(const PRSWP* sweep, Revolve_frame* frame);
// The side of the contour from a point P of it that lies off the axis:
// when (P - O) . r > 0, d = -1 and X = r, otherwise d = +1 and X = -r.
void profile_side_frame(Revolve_frame* frame, const double point[3]);
// The rotation by `angle` about the axis line (right-handed about A, O
// fixed).
void compute_rotated_frame_point(const Revolve_frame& frame, double angle,
                                 Revolve_rotation* rotation);
void rotate_revolve_point(const Revolve_rotation& rotation, const double in[3], double out[3]);

// The band of one contour curve between angles a and b: an SREVOLUTION of
// the curve about the axis and its FACE of one loop of the four edges in
// loop order (the curve at a, the arc of its end point, the curve at b, the
// arc of its start point; an id 0 where an arc does not exist), directions
// 1, 1, -1, -1, (u, v) lines round [u0, u1] x [a, b].  The generator is a
// CONIC arc, a STRING or a PCURVE (an arc within the frame's tolerance taken
// as the arc), [u0, u1] its parameter range.  -1 with "Unsupported srev
// generator type %d" for any other curve, or when a record cannot be made;
// nothing is then left in *surface and *face.
int create_srev_face(const Revolve_frame& frame, const HEntity_definition* curve, double a,
                     double b, int solid, int surface_id, const int edges[4], int sense,
                     void** surface, FACE** face);

// The end face of a closed contour at an angle: the contour plane turned
// by the rotation, its FACE of one edge per contour curve in contour order,
// directions 1, the (u, v) curves those of the unturned curves in the
// unturned frame.  -1 when a curve's (u, v) curve cannot be made ("Unsupported
// curve type %d" for a curve of no usable type), with nothing left in the
// outputs.
int create_planar_conic_face(const Revolve_frame& frame, const HEntity_definition* const* curves,
                             int count, int sense, int solid, int surface_id, const int* edges,
                             const Revolve_rotation& rotation, void** plane, FACE** face);

// The end face of an open contour: as create_planar_conic_face with the
// loop closed off: the closing line at the start (when e0 is 1), the
// curves, the closing line at the end (when e1 is 1, direction -1), the
// axis line; the three lines are STRINGs of the unturned outline.
int create_open_profile_cap_face(const Revolve_frame& frame,
                                 const HEntity_definition* const* curves, int count, int sense,
                                 int e0, int e1, const STRING* start_line, const STRING* end_line,
                                 const STRING* axis_line, int solid, int surface_id,
                                 const int* edges, const Revolve_rotation& rotation, void** plane,
                                 FACE** face);

// The full disc that an off-axis point P sweeps about the axis: the plane
// normal to A through P's foot Q (u axis r, v axis A x r), its FACE of the
// two half-turn arcs of P, directions 1, 1, and two (u, v) arcs of three
// spans each, from P round to P counterclockwise about A.  0 or -1.
int create_revolved_disc_face(const Revolve_frame& frame, int solid, int surface_id,
                              const int edges[2], int sense, const double point[3], void** plane,
                              FACE** face);

// The sector that the segment from P's foot Q to P sweeps between the
// angles theta1 < theta2 (counted from r): the plane as for the disc, its
// FACE of (line at theta1, arc, line at theta2), directions 1, 1, -1, with
// (u, v) curves (0, 0) -> rho (cos theta1, sin theta1), the arc of radius
// rho in spans of at most pi / 3 + 0.1, and back to (0, 0).  0 or -1.
int create_revolved_sector_face(const Revolve_frame& frame, int solid, int surface_id,
                                const int edges[3], int sense, double theta1, double theta2,
                                const double point[3], void** plane, FACE** face);

// The edge curve that copies a contour curve, turned by the rotation when
// one is given: a CONIC arc, a STRING, or a PCURVE (its poles re-based on
// its first pole; an arc within the frame's tolerance as that arc).  *type
// and *record receive it.  -1 with "Unsupported curve type %d" for any
// other curve, or when the copy cannot be made.
int copy_profile_edge_curve(const Revolve_frame& frame, const HEntity_definition* curve,
                            const Revolve_rotation* rotation, int* type, void** record);

// The arc that the point P traces from angle a to angle b about the axis,
// counterclockwise about A, in the frame's arc frame.  Null when it cannot
// be made.
CONIC* create_rotation_arc(const Revolve_frame& frame, const double point[3], double a, double b);
