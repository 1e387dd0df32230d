// The offset primitive as closed B-rep.
#include "geometry/primitives/offset_solids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/ruled_psurface.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/primitives/offset_surfaces.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/primitives/sweep_slots.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_eval.h"
#include "runtime/core/progress.h"

namespace {

// The offset record of an offset PRIMSOL, or null.
const POFST* offset_record(const HEntity_definition* primitive) {
  if (!primitive || !primitive->header || !primitive->entity) return nullptr;
  if (gco_dispatch_type(primitive->header->entity_type) != GCO_PRIMSOL) return nullptr;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(primitive->entity);
  if (psol->prim_type != PSOL_OFFSET) return nullptr;
  return static_cast<const POFST*>(psol->primitive);
}

// Slot `id` of the block, or null when the block is null, the id is out of range, or the slot
// lacks its header or its entity. Callers therefore pass ids read from records straight in and
// look at the type afterwards.
HEntity_definition* block_slot(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  return slot->header && slot->entity ? slot : nullptr;
}

int slot_type(const HEntity_definition* slot) {
  return gco_slot_type(slot, Slot_type_rules{});
}

// A null slot, which is what block_slot gives for a bad id, is reported as type 0.
void refuse_type(const HEntity_definition* slot) {
  log_error("Error - cannot create offset solid from type %d\n",
            slot ? slot->header->entity_type : 0);
}

// Frees what a failed build has put in `out` and sets it back to an empty block, so gco_data is
// null again, as the builders demand of `out` on entry.
void discard(GCO_block_struct* out) {
  free_gco_block(out);
  *out = GCO_block_struct{};
}

// A polynomial or rational Bezier curve of `degree` over [0, 1] through the
// poles (x, y, z, w each, absolute), re-based on its first pole.
PCURVE* bezier_curve(int degree, const std::vector<double>& poles, short rational) {
  // Only x, y and z become relative to the first pole; the weight in every fourth place stays as
  // given.
  const double origin[3] = {poles[0], poles[1], poles[2]};
  std::vector<double> relative(poles);
  for (int i = 0; i <= degree; ++i)
    for (int k = 0; k < 3; ++k) relative[4 * i + k] -= origin[k];
  // The knot list is degree zeros then degree ones, npoints + degree - 1 in number, with no extra
  // knot at either end: a cubic has 4 poles and the 6 knots 0 0 0 1 1 1.
  std::vector<double> knots(2 * degree);
  for (int i = 0; i < degree; ++i) knots[degree + i] = 1.0;
  const double extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, degree, degree + 1, relative.data(), knots.data(),
                       origin, 0, extents, 0, rational, 0, 0, 0);
}

// The knots of a Bezier patch direction: degree zeros, degree ones.
std::vector<double> bezier_knots(int degree) {
  std::vector<double> knots(2 * degree, 0.0);
  for (int i = 0; i < degree; ++i) knots[degree + i] = 1.0;
  return knots;
}

STRING* joining_string(const double a[3], const double b[3]) {
  const double line[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  return create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END);
}

// The four uv lines of a face round [u0, u1] x [0, 1] with senses +1, +1,
// -1, -1 on its edges in loop order.
bool fill_square_loop(FACE* face, const int edges[4], double u0, double u1) {
  // Corner k to corner k + 1 is the uv line of edge k. Edges 2 and 3 are stored running with
  // increasing parameter, against the loop, which is why their senses are -1. A caller must
  // therefore list its edges as bottom, right, top, left.
  const double corners[4][2] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
  static const int senses[4] = {1, 1, -1, -1};
  face->nedges[0] = 4;
  for (int k = 0; k < 4; ++k) {
    // The face is filled in place and is already in its slot when this runs, so after a false
    // return the lines made so far go with the block that is discarded.
    face->edgeptr[k] = edges[k];
    face->direction[k] = senses[k];
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    if (!(face->edgecurve[k] = uv_line(a[0], a[1], b[0], b[1]))) return false;
  }
  return true;
}

// ---- psurface base ----------------------------------------------------------

struct Net_face {
  int kind;   // 0 patch, 1 side along a row of corners, 2 side along a column
  int s;      // patch: offset surface 0 or 1
  int line;   // patch: v span; row side: corner row; column side: corner column
  int span;   // patch: u span; row side: u span; column side: v span
  // The dirn values are chosen so that, for the two faces of an edge, sense times dirn has
  // opposite signs. At row 0 the patch of surface 0 uses the edge with sense +1 and dirn -1, the
  // side with sense +1 and dirn +1. Changing a dirn, or the order of `edges`, breaks this for the
  // neighbours.
  int dirn;
  // Indices into Offset_net::edges, not slots; fill_net turns them into slots with edge_slot. The
  // order is that of fill_square_loop.
  int edges[4];
};

// One edge of the net. Its vertices are vertex numbers, but `faces` holds face slots, entered by
// the last step of plan_net once the faces are planned.
struct Net_edge {
  int kind;  // 0 along u, 1 along v, 2 joining the surfaces
  int s, r, c;  // surface (kinds 0, 1), start corner
  int vertices[2];
  std::vector<int> faces;
};

// The plan of the whole solid, counted before any entity is made. Slot 0 is the solid, then come
// surface and face in pairs, edges, edge curves and vertices. Each face has four edges and each
// edge two face uses, so there are 2F edges for F faces; the starts 2F + 1, 4F + 1 and 6F + 1 rest
// on that. An open base of 2 by 1 spans gives 10 faces, 20 edges, 12 vertices and 73 slots.
struct Offset_net {
  bool closed_u = false, closed_v = false;
  int p = 0, q = 0, cu = 0, cv = 0, rows = 0, columns = 0;  // corner rows and columns
  PSURFACE* s[2] = {nullptr, nullptr};
  std::vector<Net_face> faces;
  std::vector<Net_edge> edges;
  std::vector<int> joining;  // corner -> edge, -1 none
  int edges_per_surface = 0;

  // In a closed direction the corner line after the last span is the first one again: with cv = 4
  // and closed_v, row 4 becomes row 0. The numbering functions below wrap for themselves, so
  // callers may pass r + 1 or c + 1 unchecked.
  int wrap_r(int r) const { return closed_v && r == cv ? 0 : r; }
  int wrap_c(int c) const { return closed_u && c == cu ? 0 : c; }
  int vertex(int s, int r, int c) const {
    return s * rows * columns + wrap_r(r) * columns + wrap_c(c);
  }
  // Edge numbers are computed, not looked up, so this and v_edge must agree with the order in
  // which plan_net pushes: for each surface all the u edges row by row, then all the v edges span
  // by span.
  int u_edge(int s, int r, int us) const { return s * edges_per_surface + wrap_r(r) * cu + us; }
  int v_edge(int s, int vs, int c) const {
    return s * edges_per_surface + rows * cu + vs * columns + wrap_c(c);
  }
  // Gives -1 at a corner inside the patch grid, where no joining line exists; it is to be asked
  // only along an open border.
  int joining_edge(int r, int c) const { return joining[wrap_r(r) * columns + wrap_c(c)]; }
  int nfaces() const { return static_cast<int>(faces.size()); }
  int face_slot(int f) const { return 2 * f + 2; }
  int edge_slot(int e) const { return 2 * nfaces() + 1 + e; }
  int curve_slot(int e) const { return 4 * nfaces() + 1 + e; }
  int vertex_slot(int v) const { return 6 * nfaces() + 1 + v; }
  const double* pole(int s_, int row, int col) const { return s[s_]->rows[row][col]; }
  // Poles are stored relative to the origin of their surface, so points of the two surfaces can be
  // combined only after this.
  void absolute(int s_, int row, int col, double out[3]) const {
    for (int k = 0; k < 3; ++k) out[k] = pole(s_, row, col)[k] + s[s_]->origin[k];
  }
};

void plan_net(Offset_net& n) {
  // A closed direction has one corner line fewer, because its last line is its first: 4 spans give
  // 5 rows when open and 4 when closed.
  n.rows = n.cv + (n.closed_v ? 0 : 1);
  n.columns = n.cu + (n.closed_u ? 0 : 1);
  n.edges_per_surface = n.rows * n.cu + n.cv * n.columns;
  for (int s = 0; s < 2; ++s) {
    for (int r = 0; r < n.rows; ++r)
      for (int us = 0; us < n.cu; ++us)
        n.edges.push_back({0, s, r, us, {n.vertex(s, r, us), n.vertex(s, r, us + 1)}, {}});
    for (int vs = 0; vs < n.cv; ++vs)
      for (int c = 0; c < n.columns; ++c)
        n.edges.push_back({1, s, vs, c, {n.vertex(s, vs, c), n.vertex(s, vs + 1, c)}, {}});
  }
  // Joining edges are numbered as they are pushed, after the edges of both surfaces, and are found
  // again through this table by corner.
  n.joining.assign(n.rows * n.columns, -1);
  auto join = [&](int r, int c) {
    n.joining[r * n.columns + c] = static_cast<int>(n.edges.size());
    n.edges.push_back({2, 0, r, c, {n.vertex(0, r, c), n.vertex(1, r, c)}, {}});
  };
  // A joining edge goes in at each corner on an open border. In the fully open case the two border
  // rows take the four outer corners, so the columns run from 1 to cv - 1 and no corner is joined
  // twice.
  if (!n.closed_u && !n.closed_v) {
    for (int r : {0, n.cv})
      for (int c = 0; c <= n.cu; ++c) join(r, c);
    for (int c : {0, n.cu})
      for (int r = 1; r < n.cv; ++r) join(r, c);
  } else if (n.closed_v) {
    for (int c : {0, n.cu})
      for (int r = 0; r < n.cv; ++r) join(r, c);
  } else {
    for (int r : {0, n.cv})
      for (int c = 0; c < n.cu; ++c) join(r, c);
  }
  // Patches come first, those of surface 0 before those of surface 1, then the sides. Surface 0
  // gets dirn -1 and surface 1 gets +1, so the two skins face opposite ways.
  for (int s = 0; s < 2; ++s)
    for (int vs = 0; vs < n.cv; ++vs)
      for (int us = 0; us < n.cu; ++us)
        n.faces.push_back({0, s, vs, us, s == 0 ? -1 : 1,
                           {n.u_edge(s, vs, us), n.v_edge(s, vs, us + 1), n.u_edge(s, vs + 1, us),
                            n.v_edge(s, vs, us)}});
  // A side has its edge on surface 0 as bottom and its edge on surface 1 as top, with joining
  // edges at right and left. The first and last border take opposite dirn, since the solid lies on
  // opposite sides of them.
  auto row_sides = [&](int r) {
    for (int us = 0; us < n.cu; ++us)
      n.faces.push_back({1, 0, r, us, r == 0 ? 1 : -1,
                         {n.u_edge(0, r, us), n.joining_edge(r, us + 1), n.u_edge(1, r, us),
                          n.joining_edge(r, us)}});
  };
  auto column_sides = [&](int c) {
    for (int vs = 0; vs < n.cv; ++vs)
      n.faces.push_back({2, 0, c, vs, c == 0 ? -1 : 1,
                         {n.v_edge(0, vs, c), n.joining_edge(vs + 1, c), n.v_edge(1, vs, c),
                          n.joining_edge(vs, c)}});
  };
  // A closed direction has no border, so it gets no side faces; the patches meet at the seam
  // instead.
  if (!n.closed_v) {
    row_sides(0);
    row_sides(n.cv);
  }
  if (!n.closed_u) {
    column_sides(0);
    column_sides(n.cu);
  }
  // In a direction that is closed with a single span, the seam edge is met twice by the same face,
  // and that face is then listed twice.
  for (int f = 0; f < n.nfaces(); ++f)
    for (int e : n.faces[f].edges) n.edges[e].faces.push_back(n.face_slot(f));
}

// The patch (kind 0) or ruled side (kinds 1, 2) surface of a face.
PSURFACE* net_face_surface(const Offset_net& n, const Net_face& f) {
  std::vector<double> poles;
  int du = 0, dv = 0, ncols = 0, nrows = 0;
  double origin[3];
  const PSURFACE* base = n.s[f.s];
  if (f.kind == 0) {
    // The patch takes a block of poles from the larger net, and neighbouring blocks share their
    // border line. With degree_v 3, span 0 uses rows 0 to 3 and span 1 uses rows 3 to 6.
    du = n.p;
    dv = n.q;
    ncols = du + 1;
    nrows = dv + 1;
    for (int r = 0; r < nrows; ++r)
      for (int c = 0; c < ncols; ++c) {
        const double* pl = n.pole(f.s, f.line * n.q + r, f.span * n.p + c);
        poles.insert(poles.end(), pl, pl + 4);
      }
    for (int k = 0; k < 3; ++k) origin[k] = base->origin[k];
  } else {
    // A side is linear across: its first pole row is the border of surface 0 and its second that
    // of surface 1, so v = 0 and v = 1 fall on the edges given as bottom and top.
    du = f.kind == 1 ? n.p : n.q;
    dv = 1;
    ncols = du + 1;
    nrows = 2;
    // Pole k along the border on surface s, in absolute coordinates with its weight. The two
    // surfaces carry their own origins, so the side is re-based below on one common point, its
    // first pole.
    auto at = [&](int s, int k, double out[4]) {
      const int row = f.kind == 1 ? f.line * n.q : f.span * n.q + k;
      const int col = f.kind == 1 ? f.span * n.p + k : f.line * n.p;
      n.absolute(s, row, col, out);
      out[3] = n.pole(s, row, col)[3];
    };
    double first[4];
    at(0, 0, first);
    for (int k = 0; k < 3; ++k) origin[k] = first[k];
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < ncols; ++k) {
        double pl[4];
        at(s, k, pl);
        for (int j = 0; j < 3; ++j) pl[j] -= origin[j];
        poles.insert(poles.end(), pl, pl + 4);
      }
  }
  // The patch is put on knots from 0 to 1 whatever the base's own knots are, which is why fill_net
  // can draw each face's loop on the unit square.
  const std::vector<double> uknots = bezier_knots(du), vknots = bezier_knots(dv);
  const short rational = n.s[0]->rational || n.s[1]->rational ? 1 : 0;
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(dv),
                         static_cast<short>(ncols), static_cast<short>(nrows), poles.data(),
                         base->aux_value, uknots.data(), vknots.data(), origin, base->uniform_u,
                         base->uniform_v, rational, static_cast<short>(0), static_cast<short>(0),
                         base->extra_flags[0], base->extra_flags[1]);
}

// The curve of an edge: the grid line of its offset surface between two
// corners, or the joining line.
void* net_edge_curve(const Offset_net& n, const Net_edge& e, int* type) {
  // The corner (r, c) is the pole at row r times q and column c times p, a point the Bezier spans
  // pass through, so the line starts and ends on the surfaces.
  if (e.kind == 2) {
    double a[3], b[3];
    n.absolute(0, e.r * n.q, e.c * n.p, a);
    n.absolute(1, e.r * n.q, e.c * n.p, b);
    *type = GCO_STRING;
    return joining_string(a, b);
  }
  const int degree = e.kind == 0 ? n.p : n.q;
  std::vector<double> poles;
  // These are the same poles as the border of the adjoining patch, so edge and face border
  // coincide without any fitting. At a seam the edge reads row or column 0 only; join_seam has
  // made the last line equal to it.
  for (int k = 0; k <= degree; ++k) {
    const int row = e.kind == 0 ? e.r * n.q : e.r * n.q + k;
    const int col = e.kind == 0 ? e.c * n.p + k : e.c * n.p;
    double pl[4];
    n.absolute(e.s, row, col, pl);
    pl[3] = n.pole(e.s, row, col)[3];
    poles.insert(poles.end(), pl, pl + 4);
  }
  *type = GCO_PCURVE;
  return bezier_curve(degree, poles, n.s[e.s]->rational);
}

// Makes the closed direction's seam exact: first and last pole lines take
// their mean.
void join_seam(PSURFACE* s, bool along_v) {
  // The mean may be taken on relative coordinates, as both lines belong to one surface and share
  // its origin. Weights are not touched. Without this step the last patch would end beside the
  // seam edge, which is built from the first line alone.
  const int lines = along_v ? s->ncols : s->nrows;
  for (int i = 0; i < lines; ++i) {
    double* a = along_v ? s->rows[0][i] : s->rows[i][0];
    double* b = along_v ? s->rows[s->nrows - 1][i] : s->rows[i][s->ncols - 1];
    for (int k = 0; k < 3; ++k) a[k] = b[k] = (a[k] + b[k]) / 2;
  }
}

int fill_net(const HEntity_definition* primitive, Offset_net& n, GCO_block_struct* out) {
  const int F = n.nfaces(), E = static_cast<int>(n.edges.size());
  const int V = 2 * n.rows * n.columns;
  // The block is opened at its full size, 6F + 1 slots before the vertices and V for them. Each
  // entity goes into its slot as soon as it is made, so that on -1 the caller's discard can reach
  // it.
  if (!open_sweep_slots(primitive, out, 6 * F + 1 + V)) return -1;
  std::vector<int> face_ids(F);
  for (int f = 0; f < F; ++f) face_ids[f] = n.face_slot(f);
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &F, face_ids.data());
  if (!solid) return -1;
  put_sweep_slot(out, 0, GCO_BREPSOL, solid);
  for (int f = 0; f < F; ++f) {
    const Net_face& nf = n.faces[f];
    PSURFACE* surface = net_face_surface(n, nf);
    if (!surface) return -1;
    // The surface of a face sits in the slot just before it, which is the id that create_face is
    // given.
    put_sweep_slot(out, n.face_slot(f) - 1, GCO_PSURFACE, surface);
    FACE* face = create_face(CREATE_FACE_FULL, 0, n.face_slot(f) - 1, 1, 4, nf.dirn);
    if (!face) return -1;
    put_sweep_slot(out, n.face_slot(f), GCO_FACE, face);
    int edges[4];
    for (int k = 0; k < 4; ++k) edges[k] = n.edge_slot(nf.edges[k]);
    if (!fill_square_loop(face, edges, 0.0, 1.0)) return -1;
  }
  // The edges meeting at each vertex are gathered while the edges are made, so the vertices have
  // to be made last.
  std::vector<std::vector<int>> at_vertex(V);
  for (int e = 0; e < E; ++e) {
    const Net_edge& ne = n.edges[e];
    int type = 0;
    void* curve = net_edge_curve(n, ne, &type);
    if (!curve) return -1;
    put_sweep_slot(out, n.curve_slot(e), type, curve);
    int faces[2] = {-1, -1};
    // The -1 entries stand until a face slot replaces them, and no more than two faces are passed
    // on.
    for (size_t k = 0; k < ne.faces.size() && k < 2; ++k) faces[k] = ne.faces[k];
    int vertices[2] = {n.vertex_slot(ne.vertices[0]), n.vertex_slot(ne.vertices[1])};
    EDGE* edge = create_edge(CREATE_EDGE_FULL, n.curve_slot(e), 2, faces, vertices);
    if (!edge) return -1;
    put_sweep_slot(out, n.edge_slot(e), GCO_EDGE, edge);
    for (int v : ne.vertices) {
      std::vector<int>& list = at_vertex[v];
      // An edge round a closed direction of one span starts and ends at the same vertex; the
      // search keeps it from being listed there twice.
      if (std::find(list.begin(), list.end(), n.edge_slot(e)) == list.end())
        list.push_back(n.edge_slot(e));
    }
  }
  for (int s = 0; s < 2; ++s)
    for (int r = 0; r < n.rows; ++r)
      for (int c = 0; c < n.columns; ++c) {
        const int v = n.vertex(s, r, c);
        double at[3];
        // The vertex is put on the corner pole itself, from which the edge curves also take their
        // end poles.
        n.absolute(s, r * n.q, c * n.p, at);
        const std::vector<int>& list = at_vertex[v];
        VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, at, 0, static_cast<int>(list.size()),
                                       list.data());
        if (!vertex) return -1;
        put_sweep_slot(out, n.vertex_slot(v), GCO_VERTEX, vertex);
      }
  return 0;
}

// The checks before anything is built: the base, its closure and its spans.
const PSURFACE* psurface_base(const HEntity_definition* primitive, GCO_block_struct* block,
                              const POFST** offset) {
  *offset = offset_record(primitive);
  if (!*offset) return nullptr;
  const HEntity_definition* slot = block_slot(block, (*offset)->surface_id);
  // A face base ends here too, with the type message: it has its own entry, offset_brep_face.
  if (slot_type(slot) != GCO_PSURFACE) {
    refuse_type(slot);
    return nullptr;
  }
  PSURFACE* base = static_cast<PSURFACE*>(slot->entity);
  // The closure check is run on a copy, which is freed at once, so the base itself is left as it
  // was. The result serves only to refuse a base closed both ways; which directions the net treats
  // as closed is settled by the entry function called.
  PSURFACE* probe = copy_psurface(&base);
  if (!probe) return nullptr;
  int uclosed = 0, vclosed = 0;
  double box[4];
  check_psurface_closed(probe, &uclosed, &vclosed, box);
  free_psurface(&probe);
  if (uclosed && vclosed) {
    log_error(own_text,
              "Error - cannot create offset solid from a surface closed in both directions\n");
    return nullptr;
  }
  // The net steps through the poles by whole degrees and reads each step as one Bezier span, which
  // holds only if the interior knots have full multiplicity.
  if (!psurface_has_whole_bezier_spans(base)) {
    log_error(own_text, "Error - offset surface is not made of whole Bezier spans\n");
    return nullptr;
  }
  return base;
}

int offset_brep_psurface(const HEntity_definition* primitive, GCO_block_struct* block,
                         GCO_block_struct* out, bool closed_u, bool closed_v) {
  // `out` must come in without slots, because a failed build discards all that it holds.
  if (!out || out->gco_data) return -1;
  const POFST* offset = nullptr;
  const PSURFACE* base = psurface_base(primitive, block, &offset);
  if (!base) return -1;
  Offset_net n;
  n.closed_u = closed_u;
  n.closed_v = closed_v;
  n.p = base->degree_u;
  n.q = base->degree_v;
  // Bezier spans share their end poles, so 7 columns of degree 3 make (7 - 1) / 3 = 2 spans.
  n.cu = (base->ncols - 1) / n.p;
  n.cv = (base->nrows - 1) / n.q;
  if (offset_psurface_pair(base, offset->offset1, offset->offset2, &n.s[0], &n.s[1]) != 0) {
    log_error("Surface gco id %d\n", offset->surface_id);
    // The base in the input block is marked as well as reported, so this failure changes `block`,
    // not only `out`.
    block->gco_data[offset->surface_id].header->usage = 'n';
    return -1;
  }
  // The seam is joined before the net is planned and filled, as patches, edges and vertices all
  // read these poles. Only one direction can be closed here, so closed_v alone tells which.
  for (PSURFACE* s : n.s)
    if (closed_u || closed_v) join_seam(s, closed_v);
  plan_net(n);
  const int result = fill_net(primitive, n, out);
  // The offset pair was only a source of poles for the net and is freed whether or not the fill
  // succeeded.
  for (PSURFACE*& s : n.s) free_psurface(&s);
  if (result != 0) discard(out);
  return result;
}

}  // namespace

int offset_brep_psurface_vclosed(const HEntity_definition* primitive, GCO_block_struct* block,
                                 GCO_block_struct* out) {
  return offset_brep_psurface(primitive, block, out, false, true);
}

int offset_brep_psurface_uclosed(const HEntity_definition* primitive, GCO_block_struct* block,
                                 GCO_block_struct* out) {
  return offset_brep_psurface(primitive, block, out, true, false);
}

int offset_brep_psurface_open(const HEntity_definition* primitive, GCO_block_struct* block,
                              GCO_block_struct* out) {
  return offset_brep_psurface(primitive, block, out, false, false);
}

// ---- face base --------------------------------------------------------------

namespace {

// One boundary piece of the base face: a uv curve of one Bezier span (or
// a run of spans without a full-multiplicity knot), the entry's edge id and
// sense.
struct Boundary_piece {
  // Owned, but not freed by a destructor: copies of a piece share the curve, and free_pieces must
  // be run once on the domains.
  PCURVE* uv = nullptr;
  // Zero or less marks a boundary entry without an edge. Such a piece still closes the uv loop of
  // the two offset faces, but gets no edge, vertex or side face.
  int edge = 0;
  int sense = 1;
};

void free_pieces(std::vector<std::vector<Boundary_piece>>& domains) {
  for (auto& domain : domains)
    for (Boundary_piece& piece : domain)
      if (piece.uv) free_pcurve(&piece.uv);
  domains.clear();
}

// A form 'n' copy of a uv curve limited to its trim range.
PCURVE* working_uv_curve(const PCURVE* source) {
  const std::vector<double> knots = stored_pcurve_knots(source);
  if (knots.empty()) return nullptr;
  std::vector<double> poles(4 * source->npoints);
  for (int i = 0; i < source->npoints; ++i)
    for (int k = 0; k < 4; ++k) poles[4 * i + k] = source->poles[i][k];
  // An untrimmed curve gets its first and last knot as extents, so later steps can read the
  // extents in both cases.
  const double extents[2] = {source->trim_flag == 1 ? source->extents[0] : knots.front(),
                             source->trim_flag == 1 ? source->extents[1] : knots.back()};
  PCURVE* curve = create_pcurve(PCURVE_MODE_NURBS, source->degree, source->npoints, poles.data(),
                                knots.data(), source->origin, source->trim_flag, extents,
                                source->uniform, source->rational, source->extra_flags[0],
                                source->extra_flags[1], source->extra_flags[2]);
  // Trimming turns the limits into real end poles. The steps that follow move and cut poles, and
  // would otherwise work on ends the boundary does not reach.
  if (curve && curve->trim_flag == 1 && trim_pcurve(&curve) != 0) free_pcurve(&curve);
  return curve;
}

// The first and last pole of the curve put exactly onto a bound of the box
// that they lie within 0.0001 of its width (u) or height (v) from.
void snap_uv_ends(PCURVE* curve, const double box[4]) {
  // The box is ordered low u, low v, high u, high v. For u from 0 to 2 the reach is 0.0002, so an
  // end at u = 1.9999 goes to 2 exactly. Both bounds are tried in both directions, and inner poles
  // stay.
  const double size[2] = {box[2] - box[0], box[3] - box[1]};
  for (int i : {0, curve->npoints - 1})
    for (int k = 0; k < 2; ++k) {
      const double value = curve->poles[i][k] + curve->origin[k];
      for (double bound : {box[k], box[k + 2]})
        if (std::fabs(value - bound) <= 0.0001 * std::fabs(size[k]))
          curve->poles[i][k] = bound - curve->origin[k];
    }
}

// Removes from the curve the Bezier spans whose ends lie less than 0.003
// apart on the face's surface; the curve keeps its ends.
void drop_short_spans(PCURVE* curve, GCO_block_struct* block, int surface) {
  int count = 0;
  double* values = nullptr;
  int* multiplicities = nullptr;
  knot_multiplicities(curve->knots, curve->npoints + curve->degree - 1, &count, &values,
                      &multiplicities);
  // Two distinct knots mean a single span, which is never dropped.
  if (count > 2) {
    std::vector<double> t(values, values + count), uv(3 * count), on(3 * count);
    std::vector<int> m(multiplicities, multiplicities + count);
    std::vector<double> pairs(2 * count);
    bool evaluated = eval_pcurve_form_n(curve, count, t.data(), 0, uv.data()) == 0;
    for (int i = 0; evaluated && i < count; ++i) {
      // The curve evaluation gives three numbers a point, while the surface evaluation takes
      // packed uv pairs.
      pairs[2 * i] = uv[3 * i];
      pairs[2 * i + 1] = uv[3 * i + 1];
    }
    evaluated = evaluated && eval_gco_surface(block, surface, count, pairs.data(), on.data()) == 0;
    const int p = curve->degree;
    for (int j = 0; evaluated && j + 1 < static_cast<int>(t.size()) && t.size() > 2;) {
      double d2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double d = on[3 * (j + 1) + k] - on[3 * j + k];
        d2 += d * d;
      }
      // The distance is compared squared, 9e-6 being 0.003 squared. A span qualifies only when
      // both its knots have full multiplicity, since only then do p knots and p poles come out
      // cleanly.
      if (m[j] != p || m[j + 1] != p || d2 >= 9e-6) {
        ++j;
        continue;
      }
      // Normally the start knot of the short span goes and the span before it reaches on to its
      // end. For the first span that would lose the curve's start, so its end knot goes instead.
      // After a drop j stays put, so the span now at that place is tested too.
      const int drop = j == 0 ? 1 : j;  // the distinct knot dropped
      int first = 0;                   // its first stored index
      for (int i = 0; i < drop; ++i) first += m[i];
      const int knot_count = curve->npoints + p - 1;
      std::copy(curve->knots + first + p, curve->knots + knot_count, curve->knots + first);
      // With degree 3 and knots 0 0 0 1 1 1 2 2 2, dropping the knot 1 for a short second span
      // gives first = 3: poles 3, 4 and 5 go, and poles 0, 1, 2 and 6 remain over 0 0 0 2 2 2. For
      // a short first span poles 1 to 3 go and pole 0 stays.
      const int pole_from = j == 0 ? 1 : first;
      std::memmove(curve->poles + pole_from, curve->poles + pole_from + p,
                   sizeof(GCO_POLE) * (curve->npoints - pole_from - p));
      curve->npoints = static_cast<short>(curve->npoints - p);
      t.erase(t.begin() + drop);
      m.erase(m.begin() + drop);
      on.erase(on.begin() + 3 * drop, on.begin() + 3 * drop + 3);
    }
    curve->extents[0] = t.front();
    curve->extents[1] = t.back();
    // The cache was made for the old poles and knots and must not outlive them.
    free_pcurve_cache(&curve->cache);
  }
  gco_free(values);
  gco_free(multiplicities);
}

// The pieces of the curve between its full-multiplicity knots; false when
// a piece cannot be made (those made so far stay in `pieces`).
bool cut_at_full_knots(const PCURVE* curve, int edge, int sense,
                       std::vector<Boundary_piece>& pieces) {
  const int p = curve->degree;
  const int knot_count = curve->npoints + p - 1;
  const double range = std::fabs(curve->knots[knot_count - 1] - curve->knots[0]);
  std::vector<int> breaks = {0};  // stored index of each break's first copy (its pole)
  // Walks over groups of equal knots, equal meaning within 1e-7 of the whole range. An inner group
  // of exactly p copies is a break; a knot of lower multiplicity stays inside its piece.
  for (int g = 0; g < knot_count;) {
    int e = g;
    while (e + 1 < knot_count && std::fabs(curve->knots[e + 1] - curve->knots[g]) <= 1e-7 * range)
      ++e;
    if (g > 0 && e + 1 < knot_count && e - g + 1 == p) breaks.push_back(g);
    g = e + 1;
  }
  // For degree 2 and knots 0 0 1 1 2 2 the breaks are 0, 2 and 4, giving pieces with poles 0 to 2
  // and 2 to 4. The pole at a break belongs to both pieces, so they meet exactly.
  breaks.push_back(curve->npoints - 1);
  for (size_t b = 0; b + 1 < breaks.size(); ++b) {
    const int from = breaks[b], to = breaks[b + 1];
    if (to <= from) continue;
    // A piece keeps its part of the source's knot values, so its range is seldom 0 to 1; the start
    // of a piece has to be read from extents[0].
    const double extents[2] = {curve->knots[from], curve->knots[to + p - 1]};
    PCURVE* piece = create_pcurve(PCURVE_MODE_NURBS, p, to - from + 1, &curve->poles[from][0],
                                  &curve->knots[from], curve->origin, 0, extents, 0,
                                  curve->rational, 0, 0, 0);
    if (!piece) return false;
    pieces.push_back({piece, edge, sense});
  }
  return true;
}

int split_face_edges_bezier(const FACE* face, GCO_block_struct* block,
                            std::vector<std::vector<Boundary_piece>>& domains) {
  double box[4];
  get_surface_extents(block, face->surfid, &box[0], &box[1], &box[2], &box[3]);
  // The entries of all domains lie in one run in the face, so this count goes on from domain to
  // domain and is not reset.
  int entry = 0;
  for (int d = 0; d < face->ndom; ++d) {
    domains.emplace_back();
    for (int k = 0; k < face->nedges[d]; ++k, ++entry) {
      const PCURVE* source = face->edgecurve[entry];
      PCURVE* curve = source ? working_uv_curve(source) : nullptr;
      if (!curve) {
        log_error(own_text, "Error - offset face boundary curve cannot be cut\n");
        return -1;
      }
      // The order matters: ends are snapped to the surface bounds before span lengths are
      // measured, and short spans go before the cut, as each piece of an entry with an edge
      // becomes a side face of its own.
      snap_uv_ends(curve, box);
      drop_short_spans(curve, block, face->surfid);
      const bool made = cut_at_full_knots(curve, face->edgeptr[entry], face->direction[entry],
                                          domains.back());
      free_pcurve(&curve);
      if (!made) return -1;
    }
  }
  return 0;
}

// Numbering of the solid over a face with i pieces. Slots 1 to 4 hold the two offset surfaces and
// faces, then come surface and face of each side, 3i edges, their 3i curves and 2i vertices. For i
// = 4 the side faces are 6 to 12, edges 13 to 24, curves 25 to 36 and vertices 37 to 44, 45 slots
// in all. An edge's curve is always 3i slots after it.
struct Face_offset {
  int i = 0;  // pieces with an edge
  // Points into the caller's domains, which must neither grow nor be freed while this is in use.
  std::vector<const Boundary_piece*> piece;  // by piece number
  std::vector<int> next, previous;           // within the piece's domain
  std::vector<double> points[2];             // piece starts on the offset surfaces
  GCO_block_struct* out = nullptr;
  int first_edge(int n) const { return 2 * i + 5 + n; }
  int second_edge(int n) const { return 3 * i + 5 + n; }
  int joining_edge(int n) const { return 4 * i + 5 + n; }
  int first_vertex(int n) const { return 8 * i + 5 + n; }
  int second_vertex(int n) const { return 9 * i + 5 + n; }
  int side_face(int n) const { return 6 + 2 * n; }
};

int offset_face_edges(Face_offset& c, double tolerance) {
  // The uv pieces are carried onto the offset surfaces, so slots 1 and 3 must be filled before
  // this is called.
  for (int s = 0; s < 2; ++s) {
    HEntity_definition* surface = &c.out->gco_data[s == 0 ? 1 : 3];
    for (int n = 0; n < c.i; ++n) {
      PCURVE* curve = nullptr;
      if (uv_curve_to_model_pcurve(c.piece[n]->uv, surface, tolerance, &curve) < 0 || !curve) {
        if (curve) free_pcurve(&curve);
        log_error(own_text, "Error in creation of offset face solid edge curve\n");
        return -1;
      }
      const int edge_slot = s == 0 ? c.first_edge(n) : c.second_edge(n);
      put_sweep_slot(c.out, edge_slot + 3 * c.i, GCO_PCURVE, curve);
      const int faces[2] = {s == 0 ? 2 : 4, c.side_face(n)};
      const int vertices[2] = {s == 0 ? c.first_vertex(n) : c.second_vertex(n),
                               s == 0 ? c.first_vertex(c.next[n]) : c.second_vertex(c.next[n])};
      EDGE* edge = create_edge(CREATE_EDGE_FULL, edge_slot + 3 * c.i, 2, faces, vertices);
      if (!edge) return -1;
      put_sweep_slot(c.out, edge_slot, GCO_EDGE, edge);
    }
    // Each curve ends where the next one of its loop starts.
    for (int n = 0; n < c.i; ++n) {
      // This needs a pass of its own, after all curves of the surface exist. Start poles are left
      // alone and only last poles move, so the result does not depend on the order of the pieces.
      const int slot = (s == 0 ? c.first_edge(n) : c.second_edge(n)) + 3 * c.i;
      const int next = (s == 0 ? c.first_edge(c.next[n]) : c.second_edge(c.next[n])) + 3 * c.i;
      PCURVE* curve = static_cast<PCURVE*>(c.out->gco_data[slot].entity);
      const PCURVE* following = static_cast<const PCURVE*>(c.out->gco_data[next].entity);
      double* last = curve->poles[curve->npoints - 1];
      // The two curves may have different origins: the target is made absolute with the next
      // curve's origin and then relative to this one's.
      for (int k = 0; k < 3; ++k)
        last[k] = following->poles[0][k] + following->origin[k] - curve->origin[k];
      free_pcurve_cache(&curve->cache);
    }
  }
  for (int n = 0; n < c.i; ++n) {
    STRING* line = joining_string(&c.points[0][3 * n], &c.points[1][3 * n]);
    if (!line) return -1;
    put_sweep_slot(c.out, c.joining_edge(n) + 3 * c.i, GCO_STRING, line);
    // The joining line at the start of piece n is the border between the side of n and the side of
    // the piece before it.
    const int faces[2] = {c.side_face(n), c.side_face(c.previous[n])};
    const int vertices[2] = {c.first_vertex(n), c.second_vertex(n)};
    EDGE* edge = create_edge(CREATE_EDGE_FULL, c.joining_edge(n) + 3 * c.i, 2, faces, vertices);
    if (!edge) return -1;
    put_sweep_slot(c.out, c.joining_edge(n), GCO_EDGE, edge);
  }
  return 0;
}

int ruled_side_face_curves(Face_offset& c, int n) {
  // The ruled surface is made from copies of the two edge curves, so whatever is done to bring the
  // rails together leaves the curves in the slots unchanged.
  PCURVE* rails[2] = {nullptr, nullptr};
  for (int s = 0; s < 2; ++s) {
    const int slot = (s == 0 ? c.first_edge(n) : c.second_edge(n)) + 3 * c.i;
    rails[s] = copy_pcurve(reinterpret_cast<PCURVE**>(&c.out->gco_data[slot].entity));
  }
  PSURFACE* surface = nullptr;
  int result = rails[0] && rails[1] ? ruled_psurface_from_pcurves(rails[0], rails[1], &surface) : -1;
  for (PCURVE*& rail : rails)
    if (rail) free_pcurve(&rail);
  if (result != 0 || !surface) {
    if (surface) free_psurface(&surface);
    if (result == -2)
      log_error(own_text, "Error in offset face solid curves - non-equal degree\n");
    else if (result == -3)
      log_error(own_text, "Error in rationalisation of offset face solid curve knot vectors\n");
    else if (result == -4 || result == -5)
      log_error(own_text, "Error in rationalisation of offset face solid curve pole points\n");
    else
      log_error(own_text, "Error in creation of offset face solid ruled surface definition\n");
    return -1;
  }
  // The u range of the side is read from its knots, as the rails keep the parameter range of their
  // curves and need not run from 0 to 1. Without stored knots it is taken as 0 to ncols -
  // degree_u, so 4 columns of degree 3 give 0 to 1.
  const std::vector<double> uknots = [&] {
    std::vector<double> k;
    if (surface->form == 'n' && surface->uknots)
      k.assign(surface->uknots, surface->uknots + surface->ncols + surface->degree_u - 1);
    return k;
  }();
  const double u0 = uknots.empty() ? 0.0 : uknots.front();
  const double u1 = uknots.empty() ? surface->ncols - surface->degree_u : uknots.back();
  put_sweep_slot(c.out, c.side_face(n) - 1, GCO_PSURFACE, surface);
  FACE* face = create_face(CREATE_FACE_FULL, 0, c.side_face(n) - 1, 1, 4, 1);
  if (!face) return -1;
  put_sweep_slot(c.out, c.side_face(n), GCO_FACE, face);
  // The joining line at the far end belongs to the next piece of the same domain. Each joining
  // edge is thus used with sense +1 by one side and -1 by the following one.
  const int edges[4] = {c.first_edge(n), c.joining_edge(c.next[n]), c.second_edge(n),
                        c.joining_edge(n)};
  return fill_square_loop(face, edges, u0, u1) ? 0 : -1;
}

int offset_face_faces(Face_offset& c, const FACE* base,
                      const std::vector<std::vector<Boundary_piece>>& domains) {
  int total = 0;
  // The faces need room for every boundary entry, also for those without an edge, so this total
  // can be larger than c.i.
  for (const auto& domain : domains) total += static_cast<int>(domain.size());
  for (int s = 0; s < 2; ++s) {
    FACE* face = create_face(CREATE_FACE_FULL, 0, s == 0 ? 1 : 3, base->ndom, total, s == 0 ? -1 : 1);
    if (!face) return -1;
    put_sweep_slot(c.out, s == 0 ? 2 : 4, GCO_FACE, face);
    // `n` counts only pieces with an edge and starts again for each surface. It has to follow the
    // same order and the same test as the filling of c.piece in build_face_offset, or edges and uv
    // curves would be paired wrongly.
    int entry = 0, n = 0;
    for (size_t d = 0; d < domains.size(); ++d) {
      face->nedges[d] = static_cast<int>(domains[d].size());
      for (const Boundary_piece& piece : domains[d]) {
        if (piece.edge > 0) {
          face->edgeptr[entry] = s == 0 ? c.first_edge(n) : c.second_edge(n);
          ++n;
        } else {
          face->edgeptr[entry] = 0;
        }
        // Sense +1 fits all entries, because the edges were made from these very pieces and run
        // the same way.
        face->direction[entry] = 1;
        // Each face gets its own copy, as the pieces are freed once the build is over.
        face->edgecurve[entry] = copy_pcurve(const_cast<PCURVE**>(&piece.uv));
        if (!face->edgecurve[entry]) return -1;
        ++entry;
      }
    }
  }
  for (int n = 0; n < c.i; ++n)
    if (ruled_side_face_curves(c, n) != 0) return -1;
  return 0;
}

int offset_face_vertices(Face_offset& c) {
  for (int n = 0; n < c.i; ++n)
    for (int s = 0; s < 2; ++s) {
      // At the start of piece n meet its own edge, the edge of the piece before it, which ends
      // there, and the joining line.
      const int edges[3] = {s == 0 ? c.first_edge(n) : c.second_edge(n),
                            s == 0 ? c.first_edge(c.previous[n]) : c.second_edge(c.previous[n]),
                            c.joining_edge(n)};
      VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, &c.points[s][3 * n], 0, 3, edges);
      if (!vertex) return -1;
      put_sweep_slot(c.out, s == 0 ? c.first_vertex(n) : c.second_vertex(n), GCO_VERTEX, vertex);
    }
  return 0;
}

// The offset surfaces of the face's surface into slots 1 and 3; -1 after
// the messages when they cannot be made.
int offset_face_surfaces(const POFST* offset, const HEntity_definition* surface,
                         GCO_block_struct* block, GCO_block_struct* out) {
  if (slot_type(surface) == GCO_PLANE) {
    PLANE* planes[2] = {nullptr, nullptr};
    offset_plane_pair(static_cast<const PLANE*>(surface->entity), offset->offset1,
                      offset->offset2, &planes[0], &planes[1]);
    // A plane that was made goes into its slot even if the other is missing, so the discard after
    // -1 frees it.
    for (int s = 0; s < 2; ++s)
      if (planes[s]) put_sweep_slot(out, s == 0 ? 1 : 3, GCO_PLANE, planes[s]);
    return planes[0] && planes[1] ? 0 : -1;
  }
  PSURFACE* made[2] = {nullptr, nullptr};
  if (offset_psurface_pair(static_cast<const PSURFACE*>(surface->entity), offset->offset1,
                           offset->offset2, &made[0], &made[1]) != 0) {
    log_info("Surface gco id %d\n", offset->surface_id);
    block->gco_data[offset->surface_id].header->usage = 'n';
    return -1;
  }
  put_sweep_slot(out, 1, GCO_PSURFACE, made[0]);
  put_sweep_slot(out, 3, GCO_PSURFACE, made[1]);
  return 0;
}

int build_face_offset(const HEntity_definition* primitive, const POFST* offset,
                      const HEntity_definition* face_slot, const HEntity_definition* surface,
                      GCO_block_struct* block, double tolerance,
                      const std::vector<std::vector<Boundary_piece>>& domains,
                      GCO_block_struct* out) {
  Face_offset c;
  c.out = out;
  // Pieces with an edge are numbered through all domains, but the links close within each domain,
  // so a hole forms its own ring. If a second domain has pieces 4 to 7, the next of 7 is 4 and the
  // previous of 4 is 7.
  for (const auto& domain : domains) {
    const int first = static_cast<int>(c.piece.size());
    for (const Boundary_piece& piece : domain)
      if (piece.edge > 0) c.piece.push_back(&piece);
    const int count = static_cast<int>(c.piece.size()) - first;
    for (int k = 0; k < count; ++k) {
      c.next.push_back(first + (k + 1) % count);
      c.previous.push_back(first + (k + count - 1) % count);
    }
  }
  c.i = static_cast<int>(c.piece.size());
  if (c.i < 1) {
    log_error(own_text, "Error - offset face has no boundary edges\n");
    return -1;
  }
  // The slot count depends on i, so the rings come first. From here on the order is fixed:
  // surfaces, start points on them, edges, then faces, whose ruled sides read the edge curves back
  // from their slots.
  if (!open_sweep_slots(primitive, out, 10 * c.i + 5)) return -1;
  out->gco_data[1].he_id = out->gco_data[3].he_id = surface->he_id;
  out->gco_data[2].he_id = out->gco_data[4].he_id = face_slot->he_id;
  if (offset_face_surfaces(offset, surface, block, out) != 0) return -1;
  std::vector<double> uv(2 * c.i);
  for (int n = 0; n < c.i; ++n) {
    PCURVE* curve = c.piece[n]->uv;
    double start[3];
    // The start is taken at extents[0], not at 0, because pieces keep the knot values of the curve
    // they were cut from.
    if (eval_pcurve(curve, 1, &curve->extents[0], 0, start) != 0) return -1;
    uv[2 * n] = start[0];
    uv[2 * n + 1] = start[1];
  }
  // The same uv points are evaluated on both offset surfaces, so points[0] and points[1] at one
  // index are the two ends of one joining line.
  for (int s = 0; s < 2; ++s) {
    c.points[s].resize(3 * c.i);
    if (eval_gco_surface(out, s == 0 ? 1 : 3, c.i, uv.data(), c.points[s].data()) != 0) return -1;
  }
  std::vector<int> faces(c.i + 2);
  // Every face is in an even slot: f = 0 and 1 give the offset faces 2 and 4, and f = n + 2 gives
  // 2n + 6, the side of piece n.
  for (int f = 0; f < c.i + 2; ++f) faces[f] = 2 * f + 2;
  const int nfaces = c.i + 2;
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces.data());
  if (!solid) return -1;
  put_sweep_slot(out, 0, GCO_BREPSOL, solid);
  if (offset_face_edges(c, tolerance) != 0) return -1;
  if (offset_face_faces(c, static_cast<const FACE*>(face_slot->entity), domains) != 0) return -1;
  return offset_face_vertices(c);
}

}  // namespace

int offset_brep_face(const HEntity_definition* primitive, GCO_block_struct* block, double tolerance,
                     GCO_block_struct* out) {
  if (!out || out->gco_data) return -1;
  const POFST* offset = offset_record(primitive);
  if (!offset) return -1;
  const HEntity_definition* face_slot = block_slot(block, offset->surface_id);
  if (slot_type(face_slot) != GCO_FACE) {
    refuse_type(face_slot);
    return -1;
  }
  const FACE* face = static_cast<const FACE*>(face_slot->entity);
  const HEntity_definition* surface = block_slot(block, face->surfid);
  const int type = slot_type(surface);
  if (type != GCO_PSURFACE && type != GCO_PLANE) {
    log_error("Error - cannot create offset solid from a face on surface type %d\n",
              surface ? surface->header->entity_type : 0);
    return -1;
  }
  // A plane has no spans and skips this test.
  if (type == GCO_PSURFACE &&
      !psurface_has_whole_bezier_spans(static_cast<const PSURFACE*>(surface->entity))) {
    log_error(own_text, "Error - offset surface is not made of whole Bezier spans\n");
    return -1;
  }
  std::vector<std::vector<Boundary_piece>> domains;
  int result = split_face_edges_bezier(face, block, domains);
  if (result == 0)
    result = build_face_offset(primitive, offset, face_slot, surface, block, tolerance, domains, out);
  // The pieces are freed after success and failure alike, including those of a split that stopped
  // halfway. This must wait until the build has returned, since it works through pointers to them.
  free_pieces(domains);
  if (result != 0) discard(out);
  return result;
}
