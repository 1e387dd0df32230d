// Which side of its splitting surface each piece of a split solid lies on.
#include "parasolid/ps_split_sides.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double on_surface = 1e-7;  // model units

void delete_tag(int tag) {
  int ignored = 0;
  if (tag > 0) DELENT(&tag, &ignored);
}

// The entities of the class that the entity holds, in the kernel's order.
std::vector<int> held(int entity, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  std::vector<int> tags(ifail == 0 && count > 0 ? static_cast<std::size_t>(count) : 0);
  const int one = 1;
  if (!tags.empty()) GTTGLI(&list, &one, &count, tags.data(), &ifail);
  delete_tag(list);
  if (ifail != 0) tags.clear();
  return tags;
}

// A kernel point scaled back to model units.
void model_point(const double kernel[3], double model[3]) {
  for (int k = 0; k < 3; ++k) model[k] = kernel[k] * run_settings.scale;
}

bool vertex_point(int vertex, double model[3]) {
  int point = 0, ifail = 0;
  IDPOFV(&vertex, &point, &ifail);
  double p[3] = {0, 0, 0};
  if (ifail == 0) OUTPOI(&point, p, &ifail);
  if (ifail != 0) return false;
  model_point(p, model);
  return true;
}

// Where a point (model units) projects onto the surface: 0 outside its box
// or when the projection fails, 2 on the surface, 1 off it with the
// signed distance along the surface's normal at the projection.
int mark_of(const Split_surface& s, const double p[3], double* distance) {
  *distance = 0;
  double eval[9], uv[2] = {0, 0};
  if (surface_point_to_uv(p, s.block, s.id, 1e-4, 0, 1, eval, uv) != 0) return 0;
  if (uv[0] < s.box[0] || uv[0] > s.box[2] || uv[1] < s.box[1] || uv[1] > s.box[3]) return 0;
  const double d[3] = {p[0] - eval[0], p[1] - eval[1], p[2] - eval[2]};
  if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= on_surface) return 2;
  double n[3];
  if (eval_surface_normal(s.block, s.id, uv, n) != 0) return 0;
  *distance = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
  return 1;
}

// The points along an edge's curve from its start to its end (kernel
// units), the ends included; none when the kernel cannot give them.
std::vector<double> edge_points(int edge, const std::vector<int>& vertices) {
  int curve = 0, ifail = 0;
  IDCOFE(&edge, &curve, &ifail);
  if (ifail != 0) return {};
  double ends[2][3] = {{0, 0, 0}, {0, 0, 0}};
  if (vertices.empty()) return {};
  for (std::size_t k = 0; k < 2; ++k) {
    int point = 0;
    IDPOFV(&vertices[k < vertices.size() ? k : 0], &point, &ifail);
    if (ifail == 0) OUTPOI(&point, ends[k], &ifail);
    if (ifail != 0) return {};
  }
  const double chord = 0.001, angle = 0.5, step = 0.001;
  int list = 0, count = 0;
  OUCOCU(&curve, ends[0], ends[1], &chord, &angle, &step, &list, &count, &ifail);
  if (ifail == KERNEL_START_AFTER_END) OUCOCU(&curve, ends[1], ends[0], &chord, &angle, &step, &list, &count, &ifail);
  if (ifail != 0 || count < 3) return {};
  std::vector<double> values(static_cast<std::size_t>(count));
  const int one = 1;
  GTRLLI(&list, &one, &count, values.data(), &ifail);
  delete_tag(list);
  if (ifail != 0) values.clear();
  return values;
}

// The point of an edge without two vertices that its curve gives (the
// root of a line, the centre of a circle or ellipse), in model units.
bool curve_point(int edge, double model[3]) {
  int curve = 0, kind = 0, ifail = 0;
  IDCOFE(&edge, &curve, &ifail);
  double a[3], b[3], c[3], v1 = 0, v2 = 0;
  if (ifail == 0) OUTCUR(&curve, &kind, a, b, c, &v1, &v2, &ifail);
  if (ifail != 0 || kind < KERNEL_CURVE_LINE || kind > KERNEL_CURVE_LINE + 3) return false;
  model_point(a, model);
  return true;
}

// The side of one piece: > 0 on the normal's side, < 0 the other, 0 none
// (*no_edges when the piece has no edges).
double side_of_piece(const Split_surface& s, int piece, bool* no_edges) {
  const std::vector<int> edges = held(piece, KERNEL_CLASS_EDGE);
  *no_edges = edges.empty();
  if (edges.empty()) return 0;
  double deciding = 0;
  std::vector<int> fallback;  // edges on the surface
  for (int edge : edges) {
    const std::vector<int> vertices = held(edge, KERNEL_CLASS_VERTEX);
    if (vertices.size() == 2) {
      int marks[2] = {0, 0};
      double distances[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        double p[3];
        if (vertex_point(vertices[static_cast<std::size_t>(k)], p)) marks[k] = mark_of(s, p, &distances[k]);
      }
      for (int k = 0; k < 2; ++k)
        if (marks[k] == 2 && marks[1 - k] == 1 && std::fabs(distances[1 - k]) > std::fabs(deciding))
          deciding = distances[1 - k];
      if ((marks[0] == 2 && marks[1] != 1) || (marks[1] == 2 && marks[0] != 1)) fallback.push_back(edge);
    } else {
      double p[3], d = 0;
      if (curve_point(edge, p) && mark_of(s, p, &d) == 1 && std::fabs(d) > std::fabs(deciding)) deciding = d;
    }
  }
  if (deciding != 0) return deciding;
  for (int edge : fallback) {
    double side = 0;
    if (split_edge_side(s, edge, &side) == 0) return side;
  }
  double side = 0;
  return split_body_side(s, piece, &side) == 0 ? side : 0;
}

// The pole column (u) or row (v) at `index` taken out of the psurface's
// one block of poles, and the stored knot at `index` with it.
void drop_pole_line(PSURFACE* s, bool u, int index) {
  GCO_POLE* poles = s->rows[0];
  const int ncols = s->ncols, nrows = s->nrows;
  int to = 0;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) {
      if (u ? c == index : r == index) continue;
      for (int k = 0; k < 4; ++k) poles[to][k] = s->rows[0][r * ncols + c][k];
      ++to;
    }
  double* knots = u ? s->uknots : s->vknots;
  const int stored = (u ? ncols + s->degree_u : nrows + s->degree_v) - 1;
  for (int i = index; i + 1 < stored; ++i) knots[i] = knots[i + 1];
  if (u) --s->ncols;
  else --s->nrows;
  for (int r = 0; r < s->nrows; ++r) s->rows[r] = poles + r * s->ncols;
}

// The knots of one direction reduced; the number of knots taken.
int reduce_direction(PSURFACE* s, bool u) {
  const int degree = u ? s->degree_u : s->degree_v;
  if (degree < 2) return 0;
  int taken = 0;
  for (bool again = true; again;) {
    again = false;
    const double* knots = u ? s->uknots : s->vknots;
    const int n = u ? s->ncols : s->nrows;
    // Interior knots: stored positions degree .. n - 2 (the end knots are
    // repeated degree times at each end).
    for (int i = degree; i <= n - 2;) {
      int run = 1;
      while (i + run <= n - 2 && knots[i + run] == knots[i]) ++run;
      if (run == degree) {
        drop_pole_line(s, u, i);
        ++taken;
        again = true;
        break;
      }
      i += run;
    }
  }
  return taken;
}

}  // namespace

int reduce_split_surface_knots(PSURFACE* surface) {
  if (!surface || surface->form != 'n' || !surface->rows || !surface->uknots || !surface->vknots) return 0;
  const int taken = reduce_direction(surface, true) + reduce_direction(surface, false);
  if (taken > 0) {
    // What was derived from the old knots goes.
    free_psurface_cache(&surface->cache);
    surface->pdegen = 0;
  }
  return taken;
}

bool split_surface_of(GCO_block_struct* block, int gco_id, Split_surface* surface) {
  if (!block || gco_id < 0 || gco_id >= block->num_ents) return false;
  const HEntity_definition* slot = &block->gco_data[gco_id];
  if (!slot->header || !slot->entity) return false;
  int id = gco_id;
  if (slot->header->entity_type == GCO_OPENSOL || slot->header->entity_type == GCO_BREPSOL) {
    const auto* solid = static_cast<const BREPSOL*>(slot->entity);
    if (!solid->faceid || solid->nshells < 1 || !solid->nfaces || solid->nfaces[0] < 1) return false;
    id = solid->faceid[0];
    if (id < 0 || id >= block->num_ents || !block->gco_data[id].entity) return false;
    slot = &block->gco_data[id];
  }
  surface->sense = 1;
  if (slot->header && slot->header->entity_type == GCO_FACE) {
    const FACE* face = static_cast<const FACE*>(slot->entity);
    id = face->surfid;
    surface->sense = face->dirn < 0 ? -1 : 1;
    if (id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) return false;
  }
  surface->block = block;
  surface->id = id;
  double* box = surface->box;
  if (block->gco_data[id].header->entity_type == GCO_PLANE) {
    box[0] = box[1] = -10000;
    box[2] = box[3] = 10000;
    return true;
  }
  get_surface_extents(block, id, &box[0], &box[1], &box[2], &box[3]);
  const double du = (box[2] - box[0]) * 1e-5, dv = (box[3] - box[1]) * 1e-5;
  box[0] -= du;
  box[2] += du;
  box[1] -= dv;
  box[3] += dv;
  return true;
}

int split_edge_side(const Split_surface& surface, int edge, double* side) {
  const std::vector<double> points = edge_points(edge, held(edge, KERNEL_CLASS_VERTEX));
  // The interior points, between the two ends.
  for (std::size_t i = 3; i + 3 < points.size(); i += 3) {
    double p[3], d = 0;
    model_point(&points[i], p);
    if (mark_of(surface, p, &d) == 1) {
      *side = d;
      return 0;
    }
  }
  return -1;
}

int split_body_side(const Split_surface& surface, int body, double* side) {
  double box[6];
  int ifail = 0;
  ENBXEN(&body, box, &ifail);
  if (ifail != 0) {
    log_error("Error %d in box calcs for surface split result\n", ifail);
    return -1;
  }
  const double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  double p[3], d = 0;
  model_point(centre, p);
  if (mark_of(surface, p, &d) != 1) return -1;
  *side = d;
  return 0;
}

int classify_split_bodies(int operation, const std::vector<int>& pieces, GCO_block_struct* block, int gco_id,
                          std::vector<int>& kept, std::vector<int>& discarded) {
  kept.clear();
  discarded.clear();
  Split_surface surface;
  if (!split_surface_of(block, gco_id, &surface)) {
    log_error("Error in processing split surface\n");
    return -1;
  }
  // A psurface is taken as a copy with its knots reduced.
  GCO_block_struct copy{nullptr, 0, 0, 0};
  struct Freed {
    GCO_block_struct* block;
    ~Freed() {
      if (block->gco_data) free_gco_block(block);
    }
  } freed{&copy};
  if (block->gco_data[surface.id].header->entity_type == GCO_PSURFACE) {
    if (!reserve_gco_slots(&copy, 0, 1) || copy_gco_data_entity(block->gco_data, surface.id, copy.gco_data, 0) != 0) {
      log_error("Error in processing split surface\n");
      return -1;
    }
    copy.num_ents = 1;
    reduce_split_surface_knots(static_cast<PSURFACE*>(copy.gco_data[0].entity));
    surface.block = &copy;
    surface.id = 0;
  }
  const double wanted = operation == 4 ? 1 : -1;
  std::vector<double> sides;
  int classified = 0;
  for (int piece : pieces) {
    bool no_edges = false;
    const double side = surface.sense * side_of_piece(surface, piece, &no_edges);
    if (no_edges) {
      log_error("Error in split - body edges not available\n");
      return -1;
    }
    sides.push_back(side > 0 ? 1 : side < 0 ? -1 : 0);
    classified += side != 0;
  }
  if (pieces.size() == 2 && classified == 1) {
    const std::size_t open = sides[0] == 0 ? 0 : 1;
    sides[open] = -sides[1 - open];
  }
  std::size_t unsided = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (sides[i] == wanted) kept.push_back(pieces[i]);
    else if (sides[i] == -wanted) discarded.push_back(pieces[i]);
    else unsided = i;
  }
  if (kept.empty() && discarded.size() + 1 == pieces.size() && unsided < pieces.size()) {
    kept.push_back(pieces[unsided]);
    return 0;
  }
  if (kept.size() + discarded.size() < pieces.size()) {
    log_error("Error in split - required body not identified\n");
    return -1;
  }
  return 0;
}
