#pragma once
// The face writer of the CATIA V4 writer: a GCO FACE becomes its surface
// element, one face edge curve element per edge use (in the parameter
// space of the surface, placed on its patches), and the face element that
// links the edge curves.  The two uses of an edge find each other through
// the session's table of edge uses (per edge and face use, the edge curves
// of both copies), so that their edge curves form one ring.  With edge curves as elements ("create_edge_curves", or
// a solid being written) the edge's model-space curve is written once per
// model session (the written-edge-curve table) and joins the ring.
#include <array>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct EDGE;
struct PCURVE;

// The written-edge-curve table and the edge uses: emptied when a model
// session starts.
void reset_written_edge_curves();
// The elements written for a curve (the last row of the curve wins) and
// the display point total its curve record was written with: true when
// found (the first element not 0; the second in solide mode).
bool find_edge_curve_element(int curve_id, int elements[2], int* display_points = nullptr);
// Records the elements of a curve and its display point total: 0, or -1
// when the table cannot grow.
int record_edge_curve_element(int curve_id, const int elements[2], int display_points = 0);

// The display point total of the edge's model-space curve (its curve in
// `direction`): 0; -1 a curve of another type; -2 its display data fail;
// -3 a degenerate curve; each reported on the error channel.
int measure_edge_curve(GCO_block_struct& block, const EDGE& edge, int direction, int& display_points);

// The loops of a face are continuous: every use's (u, v) curve starts
// where the previous one ends, or their model-space curves meet within
// 0.1 mm.  0, or -1 after its messages.
int check_face_edge_continuity(GCO_block_struct& block, int face_id);
// The loops as closed (u, v) polygons, 20 points per use and the closing
// point: 0, or -1 after its messages.
int build_face_srec3(GCO_block_struct& block, int face_id, std::vector<std::vector<std::array<double, 2>>>& loops);

// How a face's (u, v) runs on the patch coordinates of its surface
// element: u' = (u - u0) su, v' = (v - v0) sv (the identity for psurfaces
// and planes).
struct Face_patch_map {
  double u0 = 0, su = 1, v0 = 0, sv = 1;
  bool identity() const { return u0 == 0 && su == 1 && v0 == 0 && sv == 1; }
};
// A copy of a (u, v) curve on the patch coordinates; null without memory.
PCURVE* map_uv_curve(const PCURVE& curve, const Face_patch_map& map);

// The surface element of a face (PSURFACE, PLANE, TCYLINDER or
// SREVOLUTION; a plane has one patch each way, a swept surface the patches
// of its grid): 0, -1 another type or a swept surface that cannot be
// fitted, or the element writer's code.  `map` out.
int wr_face_surface_catia(GCO_block_struct& block, int surface_id, int& element, int& nu, int& nv,
                          Face_patch_map* map = nullptr);

// The model-space curve of an edge as its element, in the use's sense
// (`sense` < 0 reverses a conic or a string for the call): a CONIC as its
// conic element, or, when its centre lies beyond the model's size or a
// solid is written with "no_conic_edges", as a fitted curve element (an
// arc's centre first written as a point on the "conic_centers" layer when
// asked); a STRING as its lines or polyline; a PCURVE as it is.  The curve
// element and, in solid modes 2 and 3, its solid copy out (data positions;
// the first 0 under a solide, which writes no free copy).  The element
// writer's code; -1 another type.
int wr_edge_curve_catia(GCO_block_struct& block, int curve_id, int sense, int elements[2]);

// The edge curve element of one use (sense < 0 reverses the (u, v) curve
// for the call) on the surface element's copies: 0; 1 a curve that gives
// no segment; -1 no memory for the reversed copy; or the element writer's
// code.  `twin` in and out as for write_edge_curve_element; `curve_elements`
// its `curve`.
int wr_edg_catia(PCURVE& curve, int sense, const int surface[2], const int curve_elements[2], int nu, int nv,
                 int display_points, int twin[2]);

// All elements of one face; `member` when it belongs to a skin or a solid.
// The face elements of the two copies out.  0; the surface writer's or the
// edge writer's code; -1 a continuity or boundary failure; 1 an edge curve
// that cannot be measured; 2000 a face without edges; or the face
// element's code.
int wr_face_element_catia(GCO_block_struct& block, int face_id, bool member, int elements[2]);
// The dispatch's face writer: the layer selected, the face written with the
// surface shading set from "mask_face_surfaces", and the face element made
// no-show when the face is hidden, a solid is written, or edge curves are
// elements and `flag` is set.
int wr_face_catia(GCO_block_struct& block, int id, int flag, int elements[2]);

// The face-check-point lines of a written face (the surface check file,
// "surf_check").  With a solid written: "FACE", the loop and use counts,
// the number of check points and the face point, then its extents box
// widened by 0.02 mm, then the points.  Otherwise the face element's
// identifier (trailing blanks removed) before the first point, then the
// points.  A blank line ends both.  `points` three values each.
std::string face_check_lines(bool solid, int loops, int uses, const double point[3], const double box[6],
                             const std::vector<double>& points, const std::string& identifier);
// Adds a line (a solide's identifier) to the check lines.
void add_face_check_line(const std::string& line);
// The check lines of the faces written since the model session started,
// taken (the store is emptied).
std::string take_face_check_lines();
// Writes the check lines taken into the surface check file beside the
// model (its name with the extension .fcp), whole or not at all; one that
// would be the model or the progress file is refused.  0, or -1 after the
// error message.
int write_face_check_file(const std::string& model_path);
