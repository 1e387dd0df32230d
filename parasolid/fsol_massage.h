#pragma once
// The massage of a facetted solid (FCETSOL) before it becomes a kernel
// body: the check that its facets close, and the removal of its edges of
// almost zero length.  The record is changed in place; tolerances are in
// the record's own units.

#include <vector>

#include "gco/records/facet_solids.h"

// Walks every loop as a closed polygon and compares the edges running up
// (lower to higher point index) with those running down.  Mismatches are
// reported on the error channel, points that start no edge on the info
// channel, and the edges shorter than `tolerance` are removed
// (delete_degenerate_edges).  0 when the facets close and the removal
// succeeded; -1 for a facet naming one point twice in a row (record
// untouched) and otherwise -1 for a bad topology plus the result of the
// removal (down to -2).
int check_fsol_topology(FCETSOL* solid, double tolerance);

// Merges the first point of each pair into its second (chains of short
// edges collapse onto their last point), keeping the point array dense by
// moving the last point into every freed slot; a loop left with fewer than
// three points deletes its facet.  -1 (after "Error - Degenerate edge
// deletion causes non-manifold solid") when such a loop belongs to a facet
// of several loops; the points stay merged then.  0 otherwise.
int delete_degenerate_edges(FCETSOL* solid, int count, const int* first, const int* second);

// Deletes the facets of the list by moving the last facet, whole, into
// each freed slot.  Always 0.
int delete_fsol_facets(FCETSOL* solid, int count, const int* facets);

// The working copy of a point during a pass of the massage.
struct massage_point {
  double position[3];
  double constraint[3];  // a line direction or a plane normal
  // In the point fixes 0 on all its planes, 1 off one of them, 5 met by
  // four or more distinct planes (left to the point split); in the
  // coplanar-neighbour step 0 free, 2 movable along the constraint line
  // only, 3 within the constraint plane only, 5 fixed.
  int state = 0;
  std::vector<int> facets;  // the facets using it, once per use
  // Per entry of facets: 1 when the point lies off that plane (point
  // fixes) or is held off it by other planes (coplanar step), else 0.
  std::vector<int> flags;
};

// The working copy of a facet during a pass.
struct massage_facet {
  double reference[3];
  double normal[3];
  // 0 untouched, 1 handled with its coplanar neighbours, 3 its plane to be
  // rebuilt from its three points, 4 a four-point facet to split.
  int state = 0;
  std::vector<int> points;      // all loops one after another, without counts
  // The parallel facets linked to it (a triangle is linked from its
  // neighbour but does not link back).
  std::vector<int> neighbours;
};

// The working records of one pass and the room of the record's arrays.
struct Massage_work {
  std::vector<massage_point> points;
  std::vector<massage_facet> facets;
  int point_room = 0, facet_room = 0;
};

// The whole massage: the topology check at 5e-8 x S, then up to four
// point-adjustment passes, each followed by a check at 1e-8 x S (S the
// run's kernel-unit divisor).  0 when nothing needed doing or every pass
// ended cleanly; the check's result when it failed first; -1 when a pass
// failed or broke the topology.
int massage_facetted_solid(FCETSOL* solid);

// One pass moving every point onto the planes of the facets using it.  0
// when nothing was left to adjust or every fix succeeded, 1 when a point was
// pulled onto a loop neighbour (another pass is wanted), -1 when a fix
// failed.
int adjust_fsol_points(FCETSOL* solid);

// Places the point where the planes of facets a, b and c meet, or, when
// two of them are parallel, on the line of the other two nearest it.  0 or
// -1 (position unchanged).
int intersect_three_facets(std::vector<massage_facet>& facets, int a, int b, int c,
                           const std::vector<massage_point>& points, double position[3],
                           int point);

// The unit normal of (q - p) x (r - p); -1 when an edge from p is shorter
// than 1e-8 or the three are collinear.
int three_point_normal(const double p[3], const double q[3], const double r[3], double normal[3]);

// The plane of a three-point facet from its points in list order; -1 when
// they give none.
int redefine_three_point_facet(const std::vector<massage_point>& points, massage_facet& facet);

// Solves the n x (n + 1) augmented rows in the given order without
// exchanging them; -1 when a pivot falls below 1e-7 of its row's largest
// coefficient.
int solve_banded_system(double* rows, int n, double* solution);

// The working records of the solid: positions, each facet's reference
// point (its first point), normal and points, each point's facet uses.
void build_massage_work(const FCETSOL& solid, Massage_work& work);

// Splits four-point facet f on the diagonal through its flattest corner
// into two triangles (the new one appended, with f's colour), or keeps it
// whole on the plane of its first three points when its fourth lies within
// 2 t of that plane.  0 or -1.
int split_four_point_facet(FCETSOL* solid, Massage_work& work, int facet, double t);

// Makes room in the record for at least `points` points and `facets`
// facets (new facets zeroed), at least doubling an array that grows.
void ensure_massage_room(FCETSOL* solid, Massage_work& work, int points, int facets);

// Frees point k from facet F when it lies farther than t off F's plane:
// F's convex corner at k is cut off as a triangle (k, next, previous) when
// the chord between k's neighbours crosses no edge of F; otherwise F gets
// a new point of its own between k and its neighbours (or, when no place
// passes, k projected onto F's plane) and two triangles fill the gap.  The
// new facets take F's colour.  0 when freed or nothing was needed, -1
// otherwise (nothing changed).
int free_over_constrained_point(FCETSOL* solid, Massage_work& work, int k, int facet, double t);

// The first occurrence of point k in the facet's loops: its loop neighbours
// before and after it (cyclically) and its place in the loop list.  False
// when the facet has no loops or lacks k.
bool facet_corner(const Facet& facet, int k, int* before, int* after, int* place);

// Replaces point v, where four or more distinct planes meet, by a cluster
// of points: v's facets are ordered around it, the facet whose corner is
// squeezed out between its neighbours retires with a new point where its
// plane meets theirs, until three are left that share a last point (or,
// when they cannot, are joined by a new triangle of the colour of the
// first of them).  Each facet then takes the new points on its side in
// place of v; the first new point keeps v's index.  0, or -1 (with a
// warning) when the facets cannot be ordered or rebuilt; every rebuilt
// sequence is checked before any facet is changed.
int split_multi_plane_point(FCETSOL* solid, Massage_work& work, int v);

// The coplanar-neighbour step at the start of each pass (t the pass
// tolerance): groups of adjacent parallel facets get one plane through
// their held points, their free points go onto it, and each point's state
// says how it may still move (0 freely, 2 along its constraint line, 3
// within its constraint plane, 5 not at all).  Points held off a large
// facet's plane are then freed from it (free_over_constrained_point),
// triangles marked for it rebuilt and four-point facets marked for it
// split.  0, or negative when a step failed.
int process_parallel_facets(FCETSOL* solid, Massage_work& work, double t);

// Gives facet g a plane through three of its held points (a triangle the
// plane of its points); its first point, when not one of them, goes onto
// the new plane.  Nothing changes when every point lies within
// 5e-10 x S of its plane or is free.  0, or -1 when no three points serve.
int massage_solid_3(FCETSOL* solid, Massage_work& work, int g);

// Moves point q by the signed distance d against the unit normal n, as far
// as its state lets it: along its line or within its plane by at most
// 1e-5 x S, a fixed point not at all.  0 when it lies on the plane within
// tol afterwards, -1 otherwise (unmoved).
int move_point_to_plane(FCETSOL* solid, Massage_work& work, int q, const double n[3], double d, double tol);

// Moves point q onto the line base + s u as its state lets it (a point
// held in a plane goes to the line's crossing with it and is fixed).  0,
// or -1 (unmoved) when it cannot.
int move_point_to_line(FCETSOL* solid, Massage_work& work, int q, const double base[3], const double u[3],
                       double tol);

// The points of facet f1 that f2 also uses, in f1's order; of two, the
// hint first; of more, the two farthest apart first.
std::vector<int> shared_facet_points(const Massage_work& work, int f1, int f2, int hint);

// Point q cannot go onto facet f's plane: a triangle or four-point facet
// is marked to be rebuilt or split, a larger one flags q to be freed from it.
void mark_over_constrained(Massage_work& work, int f, int q);

// Sets point q's working and record positions.
void set_massage_point(FCETSOL* solid, Massage_work& work, int q, const double position[3]);

// The warning lines for a triangle whose points give no plane.
void report_three_point_facet(const FCETSOL& solid, const Massage_work& work, int f);

// Appends the three-point facet (a, b, c) of the colour given, its plane
// from its points and the reference given, in working state `state`.  -1
// (nothing appended) when the points give no plane.
int add_massage_triangle(FCETSOL* solid, Massage_work& work, int a, int b, int c, int colour,
                         const double reference[3], int state);
