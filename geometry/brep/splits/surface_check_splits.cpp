// Surface-check points of split faces: their (u, v) refreshed before a
// split and shared out among the pieces after it.
#include "geometry/brep/splits/surface_check_splits.h"

#include <cmath>
#include <numbers>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/face_split.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int FACET_POINT_CODE = 241103;

}  // namespace

std::vector<int> surface_check_point_rows(const GCO_block_struct* block, int face) {
  // The search is handed the last row found and moves on from there; -1 starts it before the first
  // row.
  std::vector<int> rows;
  int row = -1;
  while (find_attribute_key(block, face, FACET_POINT_CODE, &row) == 0) rows.push_back(row);
  return rows;
}

bool read_surface_check_point(const GCO_block_struct* block, int face, int row, double values[5]) {
  // n goes in as the room in values and comes back as the number of reals read, so a row of
  // another length is refused.
  int n = 5;
  return get_attribute_reals(block, face, row, &n, values) == 0 && n == 5;
}

// Each point is inverted on the surface of the face and its row rewritten in place. A row that
// cannot be read or inverted is passed over without changing the result, which depends only on
// whether there were rows.
int adjust_surface_check_angles(GCO_block_struct* block, int face) {
  if (!run_settings.surf_check) return 0;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  const std::vector<int> rows = surface_check_point_rows(block, face);
  // An invalid surface slot gives type -1, which matches neither angle case below.
  const int surface_type =
      f->surfid >= 0 && f->surfid < block->num_ents && block->gco_data[f->surfid].header
          ? block->gco_data[f->surfid].header->entity_type
          : -1;
  const double turn = 2 * std::numbers::pi;
  for (int row : rows) {
    double values[5] = {0, 0, 0, 0, 0};
    if (!read_surface_check_point(block, face, row, values)) continue;
    double uv[2] = {values[3], values[4]};
    double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A point that cannot be inverted keeps the (u, v) it had.
    if (surface_point_to_uv(values, block, f->surfid, 1e-4, 0, 0, eval, uv) != 0) continue;
    // Brings the angle into the range from 0 to a full turn: -pi/2 becomes 3pi/2. On a cylinder
    // only the second parameter is an angle, on a torus both are.
    if (surface_type == GCO_CYLINDER && uv[1] >= -std::numbers::pi && uv[1] < 0) uv[1] += turn;
    if (surface_type == GCO_TORUS) {
      if (uv[0] >= -std::numbers::pi && uv[0] < 0) uv[0] += turn;
      if (uv[1] >= -std::numbers::pi && uv[1] < 0) uv[1] += turn;
    }
    values[3] = uv[0];
    values[4] = uv[1];
    set_attribute_values(block, face, row, 5, values);
  }
  return rows.empty() ? -1 : 0;
}

// The curves are sampled in the order given and their points strung together, so they must follow
// one another round the loop. A curve that is missing or cannot be evaluated adds no points, and
// its neighbours are then joined by a straight side.
int face_boundary_polygon(int count, PCURVE* const* curves, std::vector<double>& points) {
  points.clear();
  for (int k = 0; k < count; ++k) {
    PCURVE* c = curves[k];
    if (!c || !c->knots || c->npoints < 1 || c->degree < 1) continue;
    const int n = c->npoints + c->degree - 1;
    const double first = c->knots[0], span = c->knots[n - 1] - first;
    std::vector<double> t{first};
    double last = first;
    for (int i = 1; i < n; ++i) {
      // Repeated knots, equal within 1e-7 of the whole span, would only give the same point again.
      // A cubic with the knots 0 0 0 1 2 2 2 is sampled at 0, 1/3, 2/3, 1, 4/3, 5/3 and 2.
      if (c->knots[i] <= last + 1e-7 * span) continue;
      for (int s = 1; s <= c->degree; ++s) t.push_back(last + (c->knots[i] - last) * s / c->degree);
      last = c->knots[i];
    }
    std::vector<double> out(3 * t.size());
    if (eval_pcurve(c, static_cast<int>(t.size()), t.data(), 0, out.data()) != 0) continue;
    // The evaluator writes three values per point; the third has no meaning in the (u, v) plane
    // and is dropped.
    for (size_t i = 0; i < t.size(); ++i) points.insert(points.end(), {out[3 * i], out[3 * i + 1]});
  }
  return 0;
}

int keep_face_check_points(GCO_block_struct* block, int face, std::vector<Check_point>& pool,
                           const std::vector<double>& boundary) {
  // The containment test finds the inside of clockwise loops; an outer loop
  // runs counter-clockwise and is tested the other way round.
  std::vector<double> polygon = boundary;
  // The shoelace sum gives twice the signed area, and only its sign matters. The square (0,0),
  // (1,0), (1,1), (0,1) gives 2, so it runs counter-clockwise and is reversed.
  double area = 0;
  for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
    const size_t j = (i + 2) % polygon.size();
    area += polygon[i] * polygon[j + 1] - polygon[j] * polygon[i + 1];
  }
  if (area > 0) {
    std::vector<double> reversed;
    // Walks back in steps of two so that each u stays in front of its v.
    for (size_t i = polygon.size(); i >= 2; i -= 2) reversed.insert(reversed.end(), {polygon[i - 2], polygon[i - 1]});
    polygon.swap(reversed);
  }
  const int n = static_cast<int>(polygon.size() / 2);
  for (size_t k = 0; k < pool.size();) {
    Check_point& p = pool[k];
    const double t[2] = {p.values[3], p.values[4]};
    const int where = point_in_uv_polygon(n, polygon.data(), t);
    // The test gives 0 for strictly inside, a positive value for on the boundary and a negative
    // one for outside. A boundary point is marked taken but stays in the pool, so that the
    // neighbouring face can receive it too.
    if (where >= 0) {
      add_facet_point_attribute(block, face, p.values, p.values[3], p.values[4]);
      p.taken = true;
    }
    if (where == 0)
      pool.erase(pool.begin() + static_cast<long>(k));
    else
      ++k;
  }
  return 0;
}

int apportion_surface_check_data(GCO_block_struct* block, const std::vector<int>& faces, GCO_block_struct* before,
                                 int surface) {
  if (!run_settings.surf_check || faces.size() < 2) return 0;
  const std::vector<int> parent_rows = surface_check_point_rows(block, faces[0]);
  if (parent_rows.empty()) return 0;
  // The pool has to be filled before the loop over the faces, because the parent is one of them
  // and its rows are deleted there.
  std::vector<Check_point> pool;
  for (int row : parent_rows) {
    Check_point p;
    if (read_surface_check_point(block, faces[0], row, p.values)) pool.push_back(p);
  }
  for (int id : faces) {
    std::vector<int> rows = surface_check_point_rows(block, id);
    // Deletes from the last row to the first, so that a removal cannot shift the rows still to be
    // deleted.
    for (size_t k = rows.size(); k-- > 0;) delete_attribute_row(block, id, rows[k]);
    FACE* f = brep_record<FACE>(block, id, GCO_FACE);
    double box[4] = {0, 0, 0, 0};
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0}, low_uv[2] = {0, 0}, high_uv[2] = {0, 0};
    double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The corners of the face's (u, v) box are evaluated on its present surface and inverted on
    // the parent's surface in `before`, which ties the two parametrisations together.
    bool ok = f && uv_box_of_face_curves(f, box) == 0;
    if (ok) {
      const double a[2] = {box[0], box[1]}, b[2] = {box[2], box[3]};
      ok = eval_gco_surface(block, f->surfid, 1, a, low) == 0 && eval_gco_surface(block, f->surfid, 1, b, high) == 0 &&
           surface_point_to_uv(low, before, surface, 1e-4, 0, 0, eval, low_uv) == 0 &&
           surface_point_to_uv(high, before, surface, 1e-4, 0, 0, eval, high_uv) == 0;
    }
    // The face has lost its rows by now, but the points are still in the pool, for a later face
    // or, at the end, for the parent.
    if (!ok) {
      log_error("Unable to apportion Surface Check data for split Face %d\n", id);
      continue;
    }
    std::vector<double> polygon;
    if (face_boundary_polygon(f->nedges[0], f->edgecurve, polygon) != 0) {
      log_error("Memory allocation error\n");
      return -1;
    }
    for (size_t k = 0; k + 1 < polygon.size(); k += 2) {
      // The polygon is shifted, not scaled, so the two surfaces may differ only by an offset in
      // their parameters. If the box starts at u 0 and that corner inverts to 2.5, every u of the
      // polygon grows by 2.5.
      polygon[k] += low_uv[0] - box[0];
      polygon[k + 1] += low_uv[1] - box[1];
    }
    keep_face_check_points(block, id, pool, polygon);
  }
  // A point that no face took stays with the parent face.
  for (const Check_point& p : pool)
    if (!p.taken) add_facet_point_attribute(block, faces[0], p.values, p.values[3], p.values[4]);
  return 0;
}
