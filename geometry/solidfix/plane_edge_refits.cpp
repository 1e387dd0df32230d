// Refits of edges against a neighbouring plane.
#include "geometry/solidfix/plane_edge_refits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/solidfix/edge_attachment.h"
#include "geometry/solidfix/plane_section_conics.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Makes the curve of an edge between a plane and a psurface, surface of revolution or tabulated
// cylinder fit that plane again. For psurfaces the poles of the side are moved first and the edge
// then takes the side's iso curve; for the swept surfaces the curve itself is recomputed, attached
// or projected. New curves go through replace_curve into the slot of the old one, so whatever is
// needed from the old curve, such as points or a tangent for its direction, has to be read before
// that. The methods answer 0 on success and nonzero otherwise.
template <typename T>
T* record_of(GCO_block_struct* block, int id, int type) {
  return static_cast<T*>(typed_record(block->gco_data, block->num_ents, id, type));
}

// The unit normal of the plane `id`; false when there is no plane or its
// in-plane vectors give none at the tolerance.
bool plane_normal(GCO_block_struct* block, int id, double tol, double n[3], const PLANE** plane = nullptr) {
  const PLANE* p = record_of<const PLANE>(block, id, GCO_PLANE);
  if (!p || cross_product_tol(p->uvec, p->vvec, n, tol) != 0) return false;
  // The caller's plane pointer is set only on success.
  if (plane) *plane = p;
  return true;
}

// A side of a psurface: its poles from the first corner to the last and
// the poles of the row or column next to it.
struct Side {
  int count = 0;
  int first_corner = 0, last_corner = 0;
  PSURFACE* surface = nullptr;
  int form = 0;
  double* pole(int k) const {
    // The last case stands for FORM_V_MAX; psurface_side lets no form outside the four sides
    // through.
    switch (form) {
      case FORM_U_MIN: return surface->rows[k][0];
      case FORM_U_MAX: return surface->rows[k][surface->ncols - 1];
      case FORM_V_MIN: return surface->rows[0][k];
      default: return surface->rows[surface->nrows - 1][k];
    }
  }
  double* adjacent(int k) const {
    switch (form) {
      case FORM_U_MIN: return surface->rows[k][1];
      case FORM_U_MAX: return surface->rows[k][surface->ncols - 2];
      case FORM_V_MIN: return surface->rows[1][k];
      default: return surface->rows[surface->nrows - 2][k];
    }
  }
};

bool psurface_side(PSURFACE* s, int form, Side* side) {
  // Two rows and two columns are the least that give adjacent() a line beside the side.
  if (!s || !s->rows || form < FORM_U_MIN || form > FORM_V_MAX || s->ncols < 2 || s->nrows < 2) return false;
  // Indexed by form - 1: the low u side, for example, runs down the first column from corner 1 to
  // corner 3.
  static constexpr int corners[4][2] = {{1, 3}, {2, 4}, {1, 2}, {3, 4}};
  side->surface = s;
  side->form = form;
  // A u side is a column and has one pole per row; a v side is a row and has one per column.
  side->count = form <= FORM_U_MAX ? s->nrows : s->ncols;
  side->first_corner = corners[form - 1][0];
  side->last_corner = corners[form - 1][1];
  return true;
}

// The psurface's iso curve along the side of `form`.
int side_iso_curve(const PSURFACE* s, int form, PCURVE** iso) {
  const int direction = form <= FORM_U_MAX ? 1 : 2;
  const double at = form == FORM_U_MIN || form == FORM_V_MIN ? 0.0 : 1.0;
  return psurface_iso_curve(s, direction, at, 1, iso);
}

// The corner code of the vertex on the surface, 0 when it names none.
int vertex_corner(const VERTEX_CHECK_REC& v, int surface) {
  if (!v.surfaces || !v.corners) return 0;
  for (int k = 0; k < v.ns; ++k)
    if (v.surfaces[k] == surface) return v.corners[k];
  return 0;
}

// Puts a new pcurve into the slot of the edge's curve, the old one freed.
void replace_curve(GCO_block_struct* block, int id, void* record, int type) {
  // The slot keeps its id, so the edge's curvid stays valid, and it takes over the record. The
  // type in the header has to change with it, because the old curve may have been of another kind.
  free_entity_data(block->gco_data, id);
  block->gco_data[id].entity = record;
  block->gco_data[id].header->entity_type = type;
}

double clamp(double x, double limit) { return std::fmax(-limit, std::fmin(limit, x)); }

// Signed distance of a pole (relative to the origin) from the plane.
double pole_distance(const double* pole, const double origin[3], const PLANE* plane, const double n[3]) {
  // The result is positive on the side n points to; n has to be a unit vector for it to be a
  // length.
  double diff[3];
  for (int k = 0; k < 3; ++k) diff[k] = pole[k] + origin[k] - plane->org[k];
  return vector_dot(diff, n);
}

void move_pole(double* pole, const double n[3], double distance) {
  // Subtracting the full signed distance puts the pole on the plane, from either side of it.
  for (int k = 0; k < 3; ++k) pole[k] -= distance * n[k];
}

// The first knot index i from p to count - 1 whose knot exceeds s, or
// count when there is none.
int first_knot_above(const double* knots, int p, int count, double s) {
  // For 5 poles of degree 3 with knots 0 0 0 1 2 2 2, s = 0.5 gives index 3. At s = 2 no knot is
  // larger and the result is the pole count 5, which callers take as the end of the side.
  for (int i = p; i < count; ++i)
    if (knots[i] > s) return i;
  return count;
}

}  // namespace

int check_edge_side_coverage(GCO_block_struct* block, int surface, int form, EDGE_CHECK_REC edge, int* flags) {
  if (!block || !flags) return -1;
  const EDGE* e = record_of<const EDGE>(block, edge.edge_id, GCO_EDGE);
  if (!e) return -1;
  double box[4];
  bool have_box = false;
  for (int f = 0; f < e->nface && f < 2 && !have_box; ++f) {
    const FACE* face = record_of<const FACE>(block, e->faceid[f], GCO_FACE);
    if (face && face->surfid == surface) {
      // The trimmed box of the face is preferred, since a face may use only part of its surface;
      // the full extents serve when it gives none.
      have_box = uv_box_of_face_curves(face, box) == 0;
      break;
    }
  }
  if (!have_box) get_surface_extents(block, surface, &box[0], &box[1], &box[2], &box[3]);

  double uv[2][2];
  for (int k = 0; k < 2; ++k) {
    const VERTEX* v = record_of<const VERTEX>(block, e->vertid[k], GCO_VERTEX);
    double eval[9];
    if (!v || surface_point_to_uv(v->org, block, surface, 1e-4 / run_settings.units, 0, 0, eval, uv[k]) != 0)
      return -1;
  }
  // The box holds u, v of the low end and then u, v of the high end, so index along and along + 2
  // bound the parameter that runs along the side.
  const int along = form == FORM_V_MIN || form == FORM_V_MAX ? 0 : 1;
  const double start = box[along], end = box[along + 2];
  // Taking the smaller and larger parameter makes the answer independent of the edge's direction.
  const double low = std::fmin(uv[0][along], uv[1][along]), high = std::fmax(uv[0][along], uv[1][along]);
  // An end counts as reached within one hundredth of the side. For a side from 0 to 10 and an edge
  // from 0.05 to 7, r is 0.1 and only bit 1 is set; 3 means that the edge covers the side from end
  // to end.
  const double r = 0.01 * (end - start);
  *flags = 0;
  if (std::fabs(low - start) < r) *flags |= 1;
  if (std::fabs(end - high) < r) *flags |= 2;
  return 0;
}

int fix_psurf_plane_edge(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int plane_id,
                         int psurface_id, int form) {
  if (!block || !vertices) return -1;
  double n[3];
  const PLANE* plane = nullptr;
  if (!plane_normal(block, plane_id, 1e-6, n, &plane)) return -1;
  auto* ps = record_of<PSURFACE>(block, psurface_id, GCO_PSURFACE);
  const EDGE* e = record_of<const EDGE>(block, edge.edge_id, GCO_EDGE);
  Side side;
  if (!e || !psurface_side(ps, form, &side)) return -1;

  // 1. Side ends at corner vertices.
  const VERTEX* first = nullptr;
  const VERTEX* last = nullptr;
  for (const int index : {edge.start_vertex, edge.end_vertex}) {
    if (index < 0) continue;
    const int corner = vertex_corner(vertices[index], psurface_id);
    const VERTEX* v = record_of<const VERTEX>(block, vertices[index].vertex_id, GCO_VERTEX);
    // A vertex that lies at no corner of the psurface does not hold an end of the side; that end
    // pole is then cut by the plane like the others.
    if (!v || corner == 0) continue;
    if (corner == side.first_corner) first = v;
    if (corner == side.last_corner) last = v;
  }

  // 2. The pole lines cut by the plane; nothing is changed before all are.
  const int k0 = first ? 1 : 0, k1 = last ? side.count - 1 : side.count;
  std::vector<double> cut(3 * static_cast<std::size_t>(side.count));
  for (int k = k0; k < k1; ++k) {
    double p[3], d[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = side.pole(k)[i] + ps->origin[i];
      d[i] = side.adjacent(k)[i] - side.pole(k)[i];
    }
    // The pole slides along the line to its neighbour in the next row or column, which keeps the
    // surface's direction across the side. A line without a usable intersection gives up here,
    // with the poles still untouched.
    if (intersect_line_plane(p, d, plane->org, n, &cut[3 * static_cast<std::size_t>(k)]) != 0) return -1;
  }
  for (int k = k0; k < k1; ++k)
    for (int i = 0; i < 3; ++i) side.pole(k)[i] = cut[3 * static_cast<std::size_t>(k) + i] - ps->origin[i];
  if (first)
    for (int i = 0; i < 3; ++i) side.pole(0)[i] = first->org[i] - ps->origin[i];
  if (last)
    for (int i = 0; i < 3; ++i) side.pole(side.count - 1)[i] = last->org[i] - ps->origin[i];
  // The iso curve below is taken from the changed poles, so the cache of the old ones has to go
  // first.
  free_psurface_cache(&ps->cache);

  // 3. The side's iso curve as the edge's curve, along the old one.
  const double params[2] = {0.3, 0.7};
  double points[6];
  const int evaluated = eval_gco_curve(block, e->curvid, 2, params, 1, points);
  PCURVE* iso = nullptr;
  if (side_iso_curve(ps, form, &iso) != 0 || !iso) return -1;
  replace_curve(block, e->curvid, iso, GCO_PCURVE);
  if (evaluated != 0) return evaluated;
  double foot[3], t0 = 0, t1 = 0, distance = 0;
  const int sum = project_point_gco_curve(block, e->curvid, points, foot, &t0, &distance) +
                  project_point_gco_curve(block, e->curvid, points + 3, foot, &t1, &distance);
  // The earlier point of the old curve should also come first on the new one. Parameters such as
  // 0.68 and 0.31 mean that the iso curve runs the other way.
  if (sum == 0 && t0 > t1) reverse_pcurve(reinterpret_cast<PCURVE**>(&block->gco_data[e->curvid].entity));
  return sum;
}

int fix_srev_plane_edge(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int plane,
                        int srevolution, double t) {
  (void)srevolution;  // the conic recomputation finds the surface from the edge
  const int result = recalc_edge_conic_srev(block, t, edge, vertices);
  double n[3];
  if (!plane_normal(block, plane, t, n)) return -1;
  return result;
}

int fix_tcyl_plane_edge(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int plane,
                        int tcylinder, int form, double t) {
  if (!block) return -1;
  double n[3], d[3], low = 0, high = 0;
  if (!plane_normal(block, plane, t, n)) return -1;
  const TCYLINDER* tcyl = record_of<const TCYLINDER>(block, tcylinder, GCO_TCYLINDER);
  const EDGE* e = record_of<const EDGE>(block, edge.edge_id, GCO_EDGE);
  if (!tcyl || !e || tcyl_direction(tcyl, d, &low, &high) != 0) return -1;
  // c is the cosine between the sweep direction and the plane normal; near 0 the rulings run
  // parallel to the plane.
  const double c = vector_dot(d, n);
  if (std::fabs(c) < 0.001) {
    // The plane cuts the cylinder along its rulings.
    if ((form == FORM_U_MIN || form == FORM_U_MAX || form == FORM_U_ISO) &&
        record_of<STRING>(block, e->curvid, GCO_STRING))
      return attach_string_to_vertices(block, e->curvid, edge, vertices);
    return -1;
  }
  // A conic is tried first; projecting the generator is the fallback for sections that the conic
  // recomputation does not handle.
  if (recalc_edge_conic(block, t, edge, vertices) == 0) return 0;
  const int result = project_tcyl_curve_to_plane(block, t, edge, vertices);
  if (result == 0 && fix_debug_flag) log_debug("type2b tcyl edge curve %d fixed\n", e->curvid);
  return result;
}

int project_tcyl_curve_to_plane(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (!block || !vertices || edge.end_vertex < 0) return -1;
  int plane_id = edge.surface1, tcyl_id = edge.surface2;
  // The two surfaces may come in either order; the swap puts the plane first, and the types of
  // both are tested below.
  if (!record_of<PLANE>(block, plane_id, GCO_PLANE)) std::swap(plane_id, tcyl_id);
  const PLANE* plane = record_of<const PLANE>(block, plane_id, GCO_PLANE);
  const TCYLINDER* tcyl = record_of<const TCYLINDER>(block, tcyl_id, GCO_TCYLINDER);
  const EDGE* e = record_of<const EDGE>(block, edge.edge_id, GCO_EDGE);
  if (!plane || !tcyl || !e || !tcyl->generator || !tcyl->directrix ||
      tcyl->directrix->gen_type != GCO_STRING)
    return -1;

  // 1. The sweep direction against the plane.
  const auto* directrix = static_cast<const STRING*>(tcyl->directrix->gen_entity);
  if (!directrix || directrix->nsections < 1 || directrix->sections[0].npoints < 2) return -1;
  const GCO_XYZ a = directrix->sections[0].points[0], b = directrix->sections[0].points[1];
  double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, n[3];
  if (normalise_vector(d) != 0 || !plane_normal(block, plane_id, t, n)) return -1;
  const double c = vector_dot(d, n);
  // A point slides by its distance from the plane divided by c. At 0.05 that is already 20 times
  // the distance, so flatter sweeps are refused.
  if (std::fabs(c) < 0.05) return -1;

  // 2. The old curve's tangent at the end vertex.
  const VERTEX* v = record_of<const VERTEX>(block, vertices[edge.end_vertex].vertex_id, GCO_VERTEX);
  if (!v) return -1;
  // The old tangent is taken at the foot of the end vertex, while the old curve is still in the
  // slot; step 4 compares the new curve with it.
  double foot[3], param = 0, distance = 0, old_tangent[6], new_tangent[6];
  if (project_point_gco_curve(block, e->curvid, v->org, foot, &param, &distance) != 0 ||
      eval_curve_points(block, e->curvid, 1, &param, 0, old_tangent) != 0)
    return -1;

  // 3. The generator moved along the sweep onto the plane.
  auto onto_plane = [&](double x[3]) {
    double diff[3];
    vec_sub(x, plane->org, diff);
    // Moving by s along d changes the distance from the plane by s * c. At distance 2 with c =
    // 0.5, s is -4 and the distance becomes 0.
    const double s = -vector_dot(diff, n) / c;
    for (int k = 0; k < 3; ++k) x[k] += s * d[k];
  };
  void* projected = nullptr;
  int type = 0;
  if (tcyl->generator->gen_type == GCO_STRING) {
    auto* source = static_cast<STRING*>(tcyl->generator->gen_entity);
    // The generator still defines the cylinder, so a copy is moved and the original stays as it
    // is.
    STRING* copy = copy_string(&source);
    if (!copy) return -1;
    for (int s = 0; s < copy->nsections; ++s)
      for (int i = 0; i < copy->sections[s].npoints; ++i) {
        GCO_XYZ& p = copy->sections[s].points[i];
        double x[3] = {p.x, p.y, p.z};
        onto_plane(x);
        p = {x[0], x[1], x[2]};
      }
    projected = copy;
    type = GCO_STRING;
  } else if (tcyl->generator->gen_type == GCO_PCURVE) {
    auto* source = static_cast<PCURVE*>(tcyl->generator->gen_entity);
    PCURVE* copy = copy_pcurve(&source);
    if (!copy) return -1;
    free_pcurve_cache(&copy->cache);
    std::vector<double> moved(3 * static_cast<std::size_t>(copy->npoints));
    // The slide along d is an affine map, so moving the poles carries the whole curve onto the
    // plane. The poles are first made absolute, because the distance is measured from the plane's
    // own point.
    for (int i = 0; i < copy->npoints; ++i) {
      double* x = &moved[3 * static_cast<std::size_t>(i)];
      for (int k = 0; k < 3; ++k) x[k] = copy->poles[i][k] + copy->origin[k];
      onto_plane(x);
    }
    // The first moved pole becomes the new origin and the others are stored relative to it, so
    // pole 0 ends as zero. An empty curve has no first pole to take.
    if (copy->npoints > 0) vec_copy(moved.data(), copy->origin);
    for (int i = 0; i < copy->npoints; ++i)
      for (int k = 0; k < 3; ++k) copy->poles[i][k] = moved[3 * static_cast<std::size_t>(i) + k] - copy->origin[k];
    projected = copy;
    type = GCO_PCURVE;
  } else {
    return -1;
  }
  replace_curve(block, e->curvid, projected, type);

  // 4. Oriented like the old curve.
  if (project_point_gco_curve(block, e->curvid, v->org, foot, &param, &distance) != 0 ||
      eval_curve_points(block, e->curvid, 1, &param, 0, new_tangent) != 0)
    return -1;
  // The tangent follows the point in the evaluated six values, hence the offset of 3. A negative
  // product means that the curves run in opposite directions.
  if (vector_dot(old_tangent + 3, new_tangent + 3) < 0) reverse_curve(&block->gco_data[e->curvid]);
  return 0;
}

int project_psurf_edge_to_plane(GCO_block_struct* block, int psurface_id, int form, int plane_id, EDGE_CHECK_REC edge) {
  if (!block) return -1;
  double n[3];
  const PLANE* plane = nullptr;
  if (!plane_normal(block, plane_id, 1e-5, n, &plane)) return -1;
  auto* ps = record_of<PSURFACE>(block, psurface_id, GCO_PSURFACE);
  const EDGE* e = record_of<const EDGE>(block, edge.edge_id, GCO_EDGE);
  Side side;
  if (!e || !psurface_side(ps, form, &side)) return -1;
  // No side pole moves farther than twice the largest deviation recorded for the edge: distances
  // 0.01 and 0.03 with a gap of 0.02 allow 0.06.
  const double limit = 2 * std::fmax(edge.distance1, std::fmax(edge.distance2, edge.gap));

  // 1. The vertices' parameters along the side and the side's knots.
  const bool along_u = form == FORM_V_MIN || form == FORM_V_MAX;
  const double* knots = along_u ? ps->uknots : ps->vknots;
  const int p = along_u ? ps->degree_u : ps->degree_v;
  const int count = side.count;
  // The pole range is found from the stored knots, so a surface without them is refused.
  if (!knots || p < 1) return -1;
  double s1 = 0, s2 = 0;
  for (int k = 0; k < 2; ++k) {
    const VERTEX* v = record_of<const VERTEX>(block, e->vertid[k], GCO_VERTEX);
    double eval[9], uv[2];
    if (!v || surface_point_to_uv(v->org, block, psurface_id, 1e-5, 0, 0, eval, uv) != 0) return -1;
    (k == 0 ? s1 : s2) = along_u ? uv[0] : uv[1];
  }
  // count poles of degree p have count + p - 1 knots, so the last index is count + p - 2: 5 for 4
  // poles of degree 3.
  const double a = knots[0], b = knots[count + p - 2], L = b - a;
  const double low = std::fmin(s1, s2), high = std::fmax(s1, s2);

  // 2. The poles to move and the taper beyond an end inside the side.
  int k0 = 0, k1 = count;
  std::vector<double> factor(static_cast<std::size_t>(count), 1.0);
  // An edge over more than nine tenths of the side moves all its poles at full weight.
  if (std::fabs(s2 - s1) > 0.9 * L) {
    // the whole side
  } else if (std::fabs(s1 - a) < 0.05 * L || std::fabs(s2 - a) < 0.05 * L) {
    // The edge starts at the low end and stops inside the side. The poles up to the knot span
    // holding its far end move, and the last p of them fade out so that the part beyond the edge
    // is disturbed less.
    const int i = first_knot_above(knots, p, count, high);
    if (i < count) {
      const double span = knots[i] - knots[i - 1];
      const double f = span > 0 ? (high - knots[i - 1]) / span : 0.5;
      k1 = i;
      // f is the share of the last span that the edge covers. With p = 3 and f = 0.4 the weights
      // fall from 1 over 0.8 to 0.6.
      for (int k = std::max(0, k1 - p); k < k1; ++k)
        factor[static_cast<std::size_t>(k)] = (1 - f) * (k1 - k) / p + f;
    }
  } else if (std::fabs(s1 - b) < 0.05 * L || std::fabs(s2 - b) < 0.05 * L) {
    const int i = first_knot_above(knots, p, count, low);
    if (i < count) {
      const double span = knots[i] - knots[i - 1];
      const double f = span > 0 ? (knots[i] - low) / span : 0.5;
      // The mirror case: the edge reaches the high end, and the weights rise towards it, with p =
      // 3 and f = 0.4 as 0.6, 0.8, 1.
      k0 = i - p;
      for (int k = k0; k < k0 + p && k < count; ++k)
        factor[static_cast<std::size_t>(k)] = (k - k0 + 1) * (1 - f) / p + f;
    } else {
      k0 = count - p;
    }
  } else {
    // Both ends lie inside the side and no taper is applied. With 8 poles of degree 3, knots 0 0 0
    // 1 2 3 4 5 5 5 and an edge from 1.5 to 3.5, the indices found are 4 and 6, so poles 1 to 5
    // move.
    k0 = first_knot_above(knots, p, count, low) - p;
    k1 = first_knot_above(knots, p, count, high);
  }
  k0 = std::max(0, k0);

  // 3. The moves, the next row or column following a small one.
  const int across = along_u ? ps->nrows : ps->ncols;
  for (int k = k0; k < k1; ++k) {
    double* pole = side.pole(k);
    // The distance is limited first and weighted afterwards, so a tapered pole stays below the
    // limit even when its distance was cut.
    const double D = clamp(pole_distance(pole, ps->origin, plane, n), limit) * factor[static_cast<std::size_t>(k)];
    move_pole(pole, n, D);
    // With fewer than four lines across, the next line would also be the neighbour of the opposite
    // side or the opposite side itself.
    if (across >= 4) {
      double* next = side.adjacent(k);
      const double D2 = pole_distance(next, ps->origin, plane, n);
      // The next pole joins the plane when it is about as near as the side pole, moves in parallel
      // when it is somewhat farther off, and stays otherwise. For D = 0.1, a distance of 0.12 is
      // removed entirely, 0.3 is reduced by 0.1, and 0.6 is left alone.
      if (1.25 * std::fabs(D) > std::fabs(D2))
        move_pole(next, n, D2);
      else if (5 * std::fabs(D) > std::fabs(D2))
        move_pole(next, n, D);
    }
  }
  // The edge's new curve is taken from this surface next, so the old cache must be released before
  // that call.
  free_psurface_cache(&ps->cache);
  return replace_edge_by_psurf_iso(block, psurface_id, form, edge);
}

int replace_edge_by_psurf_iso(GCO_block_struct* block, int psurface_id, int form, EDGE_CHECK_REC edge) {
  if (!block || form < FORM_U_MIN || form > FORM_V_MAX) return -1;
  const PSURFACE* ps = record_of<const PSURFACE>(block, psurface_id, GCO_PSURFACE);
  const EDGE* e = record_of<const EDGE>(block, edge.edge_id, GCO_EDGE);
  if (!ps || !e) return -1;
  const double params[2] = {0.3, 0.7};
  double points[6];
  const int evaluated = eval_gco_curve(block, e->curvid, 2, params, 1, points);
  PCURVE* iso = nullptr;
  if (side_iso_curve(ps, form, &iso) != 0 || !iso) return -1;
  double foot[3], t0 = 0, t1 = 0, distance = 0;
  int sum = evaluated;
  // Here the old points are projected onto the iso curve before it enters the slot, so the edge
  // still has its old curve if a projection fails.
  if (evaluated == 0)
    sum = project_point_to_pcurve(iso, points, foot, &t0, &distance) +
          project_point_to_pcurve(iso, points + 3, foot, &t1, &distance);
  if (sum != 0) {
    // The iso curve has not been handed to the block yet, so it is freed here.
    free_pcurve(&iso);
    return sum;
  }
  if (t0 > t1) reverse_pcurve(&iso);
  // From here on the block owns the iso curve.
  replace_curve(block, e->curvid, iso, GCO_PCURVE);
  return 0;
}
