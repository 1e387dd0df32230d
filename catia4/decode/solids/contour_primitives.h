#pragma once
// The contour nodes of a solid history: the prism (type 24), planar
// contours swept along a direction between two limit planes, as a placed
// PRIMSOL of type 8, and the pyramid (type 25), one planar contour joined to
// an apex, as a PRIMSOL of type 9, and the pipe (type 32), a circle swept
// along a spine of curves, as a PRIMSOL of type 7, and the vase (type 40), a
// planar profile turned about an axis in its plane, as a PRIMSOL of type 6.
#include <vector>

#include "gco/model/gco_block.h"

// The node record: contours, their curve counts, the curve elements (element
// ids, contour after contour), the sweep vector, the two limit planes
// (a, b, c, d) and the word-6 real.  Error 0, the walk's code, or 1992 for
// counts that do not fit the record or the node's pointers.
struct Prism_record {
  std::vector<int> counts;
  std::vector<int> curves;
  double sweep[3] = {};
  double start_plane[4] = {};
  double end_plane[4] = {};
  double word6 = 0;
};
void get_prism_record(int model, int solid, int node, Prism_record& out, int& error);

// Unit direction and the limit distances along it from the contour plane;
// the limit planes turned to face the contour plane's normal, taking its
// axes when both are parallel to it (parallel flag 1), exchanged when the
// start lies beyond the end.  Frames: origin, u, v, normal.  0, or -1
// ("Sweep vector in plane of contour\n").
int check_prism_direction(const double contour[12], double start[12], double end[12], double direction[3],
                          double distances[2], int& parallel);

// The curves of contours read into the block: element ids in `curves` become
// gco ids (usage 'g'), contour after contour; each curve's he_id and the
// element table entry of its source element (`sources`, parallel to
// `curves`; an element beyond its end is its own source) name it, and
// `sources` comes back parallel to the gco ids.  A segmented curve (types 3, 203) gives its pieces (joined where
// they continue each other), the contour's count growing by the pieces less
// one (a curve of no piece leaves its contour).  0, or -1 ("ERROR  : in
// contour curve read - catia id %d type %d\n"; the error word is -1, or the
// element's read code).
int read_contour_curves(int model, std::vector<int>& counts, std::vector<int>& curves, std::vector<int>& sources,
                        std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error);

// The prism reader: one PRIMSOL (type 8, a PLSWP record) appended with
// he_id the solid id, after the contour curves.  Error 0, or as the Part
// of each step says (-1 for a failed contour or direction).
void read_prism_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error);

// The pyramid's node record: its curve elements and apex.  Error 0, the
// walk's code, or 1992 for counts that do not fit.
struct Pyramid_record {
  std::vector<int> curves;
  double apex[3] = {};
  double word6 = 0;
};
void get_pyramid_record(int model, int solid, int node, Pyramid_record& out, int& error);

// The pyramid reader: one PRIMSOL (type 9, a PRMD record) appended with
// he_id the solid id, after the contour curves.
void read_pyramid_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                            std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error);

// The pipe's node record: spine curve elements, radius and facet count.
struct Pipe_record {
  std::vector<int> curves;
  double radius = 0;
  double word6 = 0;
  int facets = 0;
};
void get_pipe_record(int model, int solid, int node, Pipe_record& out, int& error);

// The spine's curves as PCURVEs (conics exactly, straight strings as
// lines), placed by traspa and then trasfc, chained end to end and joined at
// the middle of every joint (the last to the first when closed), whatever
// the gap.  0, or -1.
int prepare_pipe_spine(GCO_block_struct* block, std::vector<int>& ids, int closed, const double traspa[12],
                       const double trasfc[12]);

// Chord tolerance of a pipe: (1 - cos(pi / (4 k))) r.  A facet count below
// 1 is taken as 1 with a warning.
double pipe_chord_tolerance(double radius, int facets);

// The pipe reader: one PRIMSOL (type 7, a PPIPE record) appended with he_id
// the solid id, after the spine curves.
void read_pipe_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                         std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error);

// The vase's node record: profile curve elements, axis point and direction
// and the two angles (radians).
struct Vase_record {
  std::vector<int> curves;
  double axis_point[3] = {};
  double axis_dir[3] = {};
  double start_angle = 0, end_angle = 0;
  double word6 = 0;
};
void get_vase_record(int model, int solid, int node, Vase_record& out, int& error);

// The axis against the contour plane (nine reals, rows origin, u, v): -1
// when the plane is degenerate or the axis not parallel to it; an axis
// point off the plane is reported (the run marked) and the plane moved onto
// it in every case.  0 or -1.
int check_vase_axis(const double point[3], const double direction[3], double plane_record[9]);

// Curves lying on the axis taken from the profile's ends, an open profile's
// ends on the axis moved onto it, and the closing points (S, its foot, E,
// its foot).  direction becomes the axis's unit direction in the plane.
// 0, or -1 ("Error: in open contour closure - end points coincident\n").
int close_open_vase_contour(GCO_block_struct* block, std::vector<int>& ids, int& closed, const double point[3],
                            double direction[3], const double frame[12], double closing[12]);

// The vase reader: one PRIMSOL (type 6, a PRSWP record) appended with he_id
// the solid id, after the profile curves.
void read_vase_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                         std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error);
