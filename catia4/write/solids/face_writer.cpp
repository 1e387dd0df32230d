#include "catia4/write/solids/face_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <map>
#include <new>
#include <string>

#include "catia4/file/ebcdic.h"
#include "catia4/write/elements/conic_elements.h"
#include "catia4/write/elements/curve_elements.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/elements/face_edge_curves.h"
#include "catia4/write/elements/face_elements.h"
#include "catia4/write/elements/plane_axis_elements.h"
#include "catia4/write/elements/surface_elements.h"
#include "catia4/write/elements/swept_surface_elements.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/entity_selection.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/poly_segments.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_dispatch.h"
#include "model_ops/compound_extents.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_output.h"
#include "runtime/core/message_format.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"

namespace {

// The written-edge-curve table.
struct Written_curve {
  int curve_id;
  int elements[2];
  int display_points;
};
std::vector<Written_curve> g_written;
// The edge curves written for the uses of an edge, by edge gco id: per
// face use l, slot 2l the model copy's and 2l + 1 the solid copy's.
std::map<int, std::array<int, 4>> g_edge_uses;
// The face-check-point lines written so far.
std::string g_check_lines;
constexpr int kFacetPoint = 241103;

// The FACET_POINT points of a slot, three values each.
std::vector<double> facet_points(const HEntity_definition& slot) {
  std::vector<double> points;
  const ATTRIBUTES* a = slot.attributes;
  for (int i = 0; a != nullptr && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (item.code != kFacetPoint) continue;
    double v[3] = {0, 0, 0};
    if (item.value_type == 'd' && item.values)
      for (int k = 0; k < 3 && k < item.nvalues; ++k) v[k] = item.values[k].d;
    points.insert(points.end(), v, v + 3);
  }
  return points;
}

// The face's check point: the surface at the centre of the (u, v) box of
// its loops ((0.5, 0.5) without one); when that lies outside the extents
// box, the first of the points at (a su, b sv) inside it, su and sv the
// sums of the box's bounds.
// The (u, v) box of the loops: false when there is none.
bool loops_uv_box(const std::vector<std::vector<std::array<double, 2>>>& loops, double lo[2], double hi[2]) {
  lo[0] = lo[1] = 1e300;
  hi[0] = hi[1] = -1e300;
  for (const auto& l : loops)
    for (const auto& p : l)
      for (int d = 0; d < 2; ++d) {
        lo[d] = std::min(lo[d], p[static_cast<std::size_t>(d)]);
        hi[d] = std::max(hi[d], p[static_cast<std::size_t>(d)]);
      }
  return lo[0] <= hi[0] && lo[1] <= hi[1];
}

// The face point: the surface at the centre of the loops' (u, v) box
// ((0.5, 0.5) without one).
void face_centre_point(GCO_block_struct& block, int surface,
                       const std::vector<std::vector<std::array<double, 2>>>& loops, double point[3]) {
  double lo[2], hi[2];
  const bool made = loops_uv_box(loops, lo, hi);
  const double uv[2] = {made ? (lo[0] + hi[0]) / 2 : 0.5, made ? (lo[1] + hi[1]) / 2 : 0.5};
  point[0] = point[1] = point[2] = 0;
  eval_gco_surface(&block, surface, 1, uv, point);
}

void face_check_point(GCO_block_struct& block, int surface, const std::vector<std::vector<std::array<double, 2>>>& loops,
                      const double box[6], double point[3]) {
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  const bool made = loops_uv_box(loops, lo, hi);
  face_centre_point(block, surface, loops, point);
  auto inside = [box](const double p[3]) {
    for (int d = 0; d < 3; ++d)
      if (p[d] < box[d] || p[d] > box[3 + d]) return false;
    return true;
  };
  if (!made || inside(point)) return;
  const double factors[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
  for (const auto& f : factors) {
    const double q[2] = {f[0] * (lo[0] + hi[0]), f[1] * (lo[1] + hi[1])};
    double p[3] = {0, 0, 0};
    if (eval_gco_surface(&block, surface, 1, q, p) == 0 && inside(p)) {
      for (int d = 0; d < 3; ++d) point[d] = p[d];
      return;
    }
  }
}

double writer_units() {
  const double u = writer_state().units;
  return u > 0 ? u : 1.0;
}

const char* label() { return "he_id"; }

int he_id_of(const GCO_block_struct& block, int id) {
  return id >= 0 && id < block.num_ents ? block.gco_data[id].he_id : -1;
}

int type_of(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents || block.gco_data[id].header == nullptr || block.gco_data[id].entity == nullptr)
    return -1;
  return block.gco_data[id].header->entity_type;
}

// The data position of the first element added to the solid work space's
// chain list since it ended at `end`: the solid copy of an element just
// written; 0 when none was added.
int solid_copy_since(int end) {
  const Chain_list& copies = writer_state().lists[4];
  uint32_t data = 0;
  if (copies.end <= end) return 0;
  const int entry = std::abs(copies.members[static_cast<std::size_t>(end + 1)]);
  if (read_model_word(STREAM_ENTRY, 2 * entry - 1 + 5, data) != 0) return 0;
  return static_cast<int>(data & 0x00FFFFFFu);
}

// The model-space curve of an edge as a pcurve in the use's direction.
int edge_pcurve(GCO_block_struct& block, const EDGE& edge, int direction, PCURVE*& out) {
  out = nullptr;
  const int type = type_of(block, edge.curvid);
  void* entity = type >= 0 ? block.gco_data[edge.curvid].entity : nullptr;
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  int rc = -1;
  if (type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(entity);
    rc = w.surfopt ? fit_conic_pcurve(c, w.surfopt_tol, &out) : conic_to_pcurve_fit(c, 11, &out);
  } else if (type == GCO_STRING) {
    rc = string_to_pcurve(static_cast<const STRING*>(entity), &out);
  } else if (type == GCO_PCURVE) {
    PCURVE* p = static_cast<PCURVE*>(entity);
    out = copy_pcurve(&p);
    rc = out != nullptr ? 0 : -1;
  } else {
    return -1;
  }
  if (rc != 0 || out == nullptr) {
    if (out != nullptr) free_pcurve(&out);
    return -2;
  }
  if (direction < 0) reverse_pcurve(&out);
  return 0;
}

// The display point total of a model-space pcurve: 0, -2 or -3.
int display_points_of(const PCURVE& c, int& total) {
  total = 0;
  std::vector<double> poles, weights, knots;
  int rational = 0;
  if (c.poles == nullptr || !pcurve_segment_knots(c, knots, &rational)) return -2;
  pcurve_poles_and_weights(c, 3, poles, weights);
  Poly_segments seg;
  if (c.form == 'z' || bspline_to_poly_split(poles.data(), c.npoints, c.degree, knots.data(), rational,
                                             weights.data(), 3, seg) != 0 || seg.count < 1)
    return -2;
  Spline_record r = build_spline_record(1, seg.count, 0, 1, seg.count, seg.degree, seg.coefficients.data());
  const std::vector<double> values = compute_spline_display_data(r, total);
  if (values.empty() || !(values[0] > 1e-9)) return -3;
  return 0;
}

}  // namespace

void reset_written_edge_curves() {
  g_written.clear();
  g_edge_uses.clear();
  g_check_lines.clear();
}

std::string face_check_lines(bool solid, int loops, int uses, const double point[3], const double box[6],
                             const std::vector<double>& points, const std::string& identifier) {
  std::string out;
  const std::size_t n = points.size() / 3;
  // Outside a solid a face without check points has no lines at all.
  if (!solid && n == 0) return out;
  if (solid) {
    const double d = 0.02 / writer_units();
    append_format(out, "FACE\n%d %d %d %15.10g %15.10g %g\n", loops, uses, static_cast<int>(n), point[0], point[1],
                  point[2]);
    append_format(out, "%15.10g %15.10g %15.10g %15.10g %15.10g %g\n", box[0] - d, box[1] - d, box[2] - d, box[3] + d,
                  box[4] + d, box[5] + d);
  }
  std::string name = identifier;
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  for (std::size_t k = 0; k < n; ++k) {
    if (!solid && k == 0 && !name.empty()) {
      out += name;
      out += '\n';
    }
    append_format(out, "%15.10g %15.10g %g\n", points[3 * k], points[3 * k + 1], points[3 * k + 2]);
  }
  out += '\n';
  return out;
}

void add_face_check_line(const std::string& line) {
  g_check_lines += line;
  g_check_lines += '\n';
}

std::string take_face_check_lines() {
  std::string lines;
  lines.swap(g_check_lines);
  return lines;
}

bool find_edge_curve_element(int curve_id, int elements[2], int* display_points) {
  elements[0] = elements[1] = 0;
  int points = 0;
  for (const Written_curve& w : g_written)
    if (w.curve_id == curve_id) {
      elements[0] = w.elements[0];
      elements[1] = w.elements[1];
      points = w.display_points;
    }
  const bool found = elements[writer_state().solid_mode == 3 ? 1 : 0] != 0;
  if (found && display_points != nullptr) *display_points = points;
  return found;
}

int record_edge_curve_element(int curve_id, const int elements[2], int display_points) {
  try {
    if (g_written.size() == g_written.capacity()) g_written.reserve(g_written.size() + 10);
    g_written.push_back(Written_curve{curve_id, {elements[0], elements[1]}, display_points});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int measure_edge_curve(GCO_block_struct& block, const EDGE& edge, int direction, int& display_points) {
  display_points = 0;
  PCURVE* c = nullptr;
  int rc = edge_pcurve(block, edge, direction, c);
  if (rc == 0) rc = display_points_of(*c, display_points);
  if (c != nullptr) free_pcurve(&c);
  if (rc != 0) {
    log_error(own_text, "ERROR calculating edge curve ");
    log_continue(own_text, rc == -1   ? "- invalid geometric curve type\n"
                           : rc == -2 ? "- unable to calculate geom cure srec3\n"
                                      : "- curve too short\n");
  }
  return rc;
}

int check_face_edge_continuity(GCO_block_struct& block, int face_id) {
  const FACE& f = *static_cast<const FACE*>(block.gco_data[face_id].entity);
  const double t = 0.1 / writer_units();
  const int fh = he_id_of(block, face_id);
  int at = 0;  // use index over the face
  for (int l = 0; l < f.ndom; ++l) {
    const int n = f.nedges[l];
    const int first = at;
    at += n;
    if (n == 1 && f.edgeptr[first] == 0) continue;
    double prev_end[3] = {0, 0, 0}, first_start[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
      const int use = first + k;
      PCURVE* c = f.edgecurve[use];
      if (c == nullptr) {
        log_error("  Face %s %d, edge number %d has null curvelist\n", label(), fh, use + 1);
        return -1;
      }
      const double params[2] = {0, 1};
      double ends[6];
      if (eval_pcurve(c, 2, params, 1, ends) != 0) {
        log_error(own_text, "Error in check evaluation of edge points\n");
        log_error("  Face %s %d, edge number %d\n", label(), fh, use + 1);
        return -1;
      }
      if (debug_at(15)) log_debug("Edge %d %g %g %g - %g %g %g\n", use + 1, ends[0], ends[1], ends[2], ends[3], ends[4], ends[5]);
      // Checks the step from use `from` (its end `a`) to use `to` (start `b`).
      auto check = [&](int from, const double a[3], int to, const double b[3], int reported) {
        const double du = a[0] - b[0], dv = a[1] - b[1];
        if (du * du + dv * dv <= 0.01) return 0;
        const int ef = f.edgeptr[from], et = f.edgeptr[to];
        const int cf = type_of(block, ef) == GCO_EDGE ? static_cast<const EDGE*>(block.gco_data[ef].entity)->curvid : 0;
        const int ct = type_of(block, et) == GCO_EDGE ? static_cast<const EDGE*>(block.gco_data[et].entity)->curvid : 0;
        double p[3], q[3];
        const double pf = f.direction[from] > 0 ? 1.0 : 0.0, pt = f.direction[to] > 0 ? 0.0 : 1.0;
        const bool made = cf > 0 && ct > 0 && eval_gco_curve(&block, cf, 1, &pf, 1, p) == 0 &&
                          eval_gco_curve(&block, ct, 1, &pt, 1, q) == 0;
        if (made) {
          const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                     (p[2] - q[2]) * (p[2] - q[2]));
          if (d <= t) return 0;
          log_error("Error in face edge continuity at %f %f %f\n", p[0], p[1], p[2]);
          log_error("  Face %s %d, edge number %d, curve %s %d\n", label(), fh, reported, label(), he_id_of(block, ct));
        } else {
          log_error(own_text, "Error in face edge continuity\n");
          log_error("  Face %s %d, edge number %d\n", label(), fh, reported);
        }
        return -1;
      };
      if (k == 0) {
        for (int d = 0; d < 3; ++d) first_start[d] = ends[d];
      } else if (check(use - 1, prev_end, use, ends, use + 1) != 0) {
        return -1;
      }
      for (int d = 0; d < 3; ++d) prev_end[d] = ends[3 + d];
      if (k == n - 1 && check(use, prev_end, first, first_start, 1) != 0) return -1;
    }
  }
  return 0;
}

int build_face_srec3(GCO_block_struct& block, int face_id, std::vector<std::vector<std::array<double, 2>>>& loops) {
  const FACE& f = *static_cast<const FACE*>(block.gco_data[face_id].entity);
  loops.clear();
  double params[20];
  for (int i = 0; i < 20; ++i) params[i] = 0.05 * i;
  int at = 0;
  for (int l = 0; l < f.ndom; ++l) {
    std::vector<std::array<double, 2>> loop;
    for (int k = 0; k < f.nedges[l]; ++k, ++at) {
      PCURVE* c = f.edgecurve[at];
      if (f.edgeptr[at] <= 0 && c == nullptr) continue;
      double points[60];
      if (c == nullptr || eval_pcurve(c, 20, params, 1, points) != 0) {
        log_error(own_text, "Error in evaluation of face edge values\n");
        const int e = f.edgeptr[at];
        const int curve = type_of(block, e) == GCO_EDGE ? static_cast<const EDGE*>(block.gco_data[e].entity)->curvid : 0;
        log_error("  Face %s %d, edge number %d, curve %s %d\n", label(), he_id_of(block, face_id), at + 1, label(),
                  he_id_of(block, curve));
        return -1;
      }
      for (int i = 0; i < 20; ++i) loop.push_back({points[3 * i], points[3 * i + 1]});
    }
    if (!loop.empty()) loop.push_back(loop.front());
    loops.push_back(std::move(loop));
  }
  return 0;
}

PCURVE* map_uv_curve(const PCURVE& curve, const Face_patch_map& map) {
  PCURVE* source = const_cast<PCURVE*>(&curve);
  PCURVE* out = copy_pcurve(&source);
  if (out == nullptr || out->poles == nullptr) return out;
  // The poles are relative to the origin: the scale applies to them, the
  // shift to the origin alone.
  for (int i = 0; i < out->npoints; ++i) {
    out->poles[i][0] *= map.su;
    out->poles[i][1] *= map.sv;
  }
  out->origin[0] = (out->origin[0] - map.u0) * map.su;
  out->origin[1] = (out->origin[1] - map.v0) * map.sv;
  out->edge_srf_id_lo = curve.edge_srf_id_lo;
  out->edge_crv_id_lo = curve.edge_crv_id_lo;
  out->edge_srf_id_hi = curve.edge_srf_id_hi;
  out->edge_crv_id_hi = curve.edge_crv_id_hi;
  return out;
}

int wr_face_surface_catia(GCO_block_struct& block, int surface_id, int& element, int& nu, int& nv,
                          Face_patch_map* map) {
  element = 0;
  nu = nv = 0;
  if (map != nullptr) *map = Face_patch_map{};
  const int type = type_of(block, surface_id);
  void* entity = type >= 0 ? block.gco_data[surface_id].entity : nullptr;
  if (type == GCO_TCYLINDER || type == GCO_SREVOLUTION) {
    Swept_patch_grid grid;
    const int rc = create_swept_face_surface(type, entity, element, grid);
    if (rc != 0) return rc;
    nu = grid.nu;
    nv = grid.nv;
    if (map != nullptr) {
      map->u0 = grid.u0;
      map->su = grid.nu / (grid.u1 - grid.u0);
      map->v0 = grid.v0;
      map->sv = grid.nv / (grid.v1 - grid.v0);
    }
    return 0;
  }
  // A face's surface is a polynomial surface element whatever "nurbs"
  // says: the read takes a face's surface by the size of a polynomial
  // one, and a face on a rational element would not read back.
  if (type == GCO_PSURFACE) return create_surface_element(*static_cast<PSURFACE*>(entity), false, element, nu, nv);
  if (type == GCO_PLANE) {
    const PLANE& p = *static_cast<const PLANE*>(entity);
    int positions[2] = {0, 0};
    const int rc = create_plane_element(p.org, p.uvec, p.vvec, false, positions);
    element = positions[0] > 0 ? positions[0] : positions[1];
    nu = nv = 1;
    return rc;
  }
  return -1;
}

int wr_edge_curve_catia(GCO_block_struct& block, int curve_id, int sense, int elements[2]) {
  elements[0] = elements[1] = 0;
  const int type = type_of(block, curve_id);
  HEntity_definition& slot = block.gco_data[type >= 0 ? curve_id : 0];
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  int element = 0;
  int rc = -1;
  // The solid copy is the first element the write adds to the solid
  // work space's chain list.
  const int copies_before = writer_state().lists[4].end;
  // Writes the curve of the slot through `write`, the slot holding a
  // reversed copy for the call when the use runs against it.
  auto written_reversed = [&](auto reverse_copy, auto release, auto write) {
    void* kept = slot.entity;
    void* reversed = sense < 0 ? reverse_copy(kept) : nullptr;
    if (sense < 0 && reversed == nullptr) return -1;
    if (reversed != nullptr) slot.entity = reversed;
    const int result = write();
    slot.entity = kept;
    if (reversed != nullptr) release(reversed);
    return result;
  };
  if (type == GCO_CONIC) {
    const CONIC& c = *static_cast<const CONIC*>(slot.entity);
    const double limit = model_size_limit();
    const bool off_limits = conic_beyond_model_space(c);
    if (off_limits) log_warning(own_text, "Warn: Found conic on invalid plane converting to pcurve\n");
    const bool no_conics = w.no_conic_edges != 0 && writer_state().solid_mode > 0;
    if (!off_limits && !no_conics) {
      rc = written_reversed(
          [](void* e) -> void* {
            CONIC* from = static_cast<CONIC*>(e);
            CONIC* copy = copy_conic(&from);
            if (copy != nullptr) reverse_conic(&copy);
            return copy;
          },
          [](void* e) {
            CONIC* c = static_cast<CONIC*>(e);
            free_conic(&c);
          },
          [&] { return wr_conic_catia(block, curve_id, element); });
    } else {
      double plane[9];
      conic_plane_matrix(c, plane);
      const double centre[3] = {plane[0], plane[3], plane[6]};
      if (w.no_conic_edges != 0 && c.type == 'a' && w.conic_centers != 0 && w.conic_layer >= 0 &&
          w.conic_layer <= 254 && std::fabs(centre[0]) <= limit && std::fabs(centre[1]) <= limit &&
          std::fabs(centre[2]) <= limit) {
        Catia4_writer_state& s = writer_state();
        const int layer = s.element_layer;
        set_current_layer(w.conic_layer);
        int point = 0;
        rc = create_point_element(centre[0], centre[1], centre[2], point);
        s.element_layer = layer;
        if (rc != 0) return rc;
      }
      PCURVE* fitted = nullptr;
      rc = w.surfopt ? fit_conic_pcurve(&c, w.surfopt_tol, &fitted) : conic_to_pcurve_fit(&c, 11, &fitted);
      if (rc != 0 || fitted == nullptr) {
        if (fitted != nullptr) free_pcurve(&fitted);
        log_error(own_text, "Error failed to convert conic to pcurve\n");
        return 1;
      }
      if (slot.header) set_current_layer(slot.header->layer_number);
      rc = create_curve_element(*fitted, false, element);
      free_pcurve(&fitted);
    }
  } else if (type == GCO_STRING) {
    rc = written_reversed(
        [](void* e) -> void* {
          STRING* from = static_cast<STRING*>(e);
          STRING* copy = copy_string(&from);
          if (copy != nullptr) reverse_string(&copy);
          return copy;
        },
        [](void* e) {
          STRING* c = static_cast<STRING*>(e);
          free_string(&c);
        },
        [&] { return wr_string_catia(block, curve_id, element); });
  } else if (type == GCO_PCURVE) {
    rc = wr_pcurve_catia(block, curve_id, element);
  } else {
    return -1;
  }
  elements[0] = element;
  if (rc == 0 && writer_state().solid_mode >= 2) elements[1] = solid_copy_since(copies_before);
  // A solide writes no free copy: the writers' element is then the copy.
  if (writer_state().solid_mode == 3) elements[0] = 0;
  return rc;
}

int wr_edg_catia(PCURVE& curve, int sense, const int surface[2], const int curve_elements[2], int nu, int nv,
                 int display_points, int twin[2]) {
  // A reversed use runs its copy the way of the edge.
  PCURVE* source = &curve;
  PCURVE* reversed = sense < 0 ? copy_pcurve(&source) : nullptr;
  if (sense < 0 && reversed == nullptr) return -1;
  if (reversed != nullptr) reverse_pcurve(&reversed);
  Edge_curve_record record;
  int rc = build_edge_curve_record(reversed != nullptr ? *reversed : curve, nu, nv, display_points, record);
  if (reversed != nullptr) free_pcurve(&reversed);
  if (debug_at(6)) {
    log_debug(own_text, "DEBUG wr_edg_catia pcurve:\n");
    print_edge_curve_record(record);
  }
  if (rc != 0) return 1;
  rc = write_edge_curve_element(record, surface, curve_elements, twin);
  if (debug_at(6)) log_debug("DEBUG wr_edg_catia ccwedg ier = %d\n", rc);
  return rc;
}

namespace {

// The identifier of an element as text (from EBCDIC in a mainframe model),
// empty when it has none.
std::string element_identifier(int element) {
  std::string identifier;
  if (element <= 0 || get_element_identifier(element, identifier) != 0) return std::string();
  if (writer_state().mvs_output)
    for (char& c : identifier) c = static_cast<char>(ebcdic_ascii_code(static_cast<unsigned char>(c), EBCDIC_TO_ASCII));
  while (!identifier.empty() && (identifier.back() == ' ' || identifier.back() == '\0')) identifier.pop_back();
  return identifier;
}

// The "***face surface" and "***face edge" lines of "ent_messages".
void entity_message(const GCO_block_struct& block, int id, int element, const char* what) {
  const std::string identifier = element_identifier(element);
  if (identifier.empty())
    log_write("gco id %d %s %d catia id %d           ***%s\n", id, label(), he_id_of(block, id), element, what);
  else
    log_write("gco id %d %s %d catia id %d ident %s  ***%s\n", id, label(), he_id_of(block, id), element,
              identifier.c_str(), what);
}

// A rational (u, v) curve on a plane that is an arc within the tolerance,
// as the arc's curve: the face's curve replaced (the old one freed).
void plane_curve_as_arc(PCURVE*& curve) {
  if (curve == nullptr || curve->rational != 1) return;
  const double tolerance = run_settings.catia4_writer.pcurve_to_arc / writer_units();
  CONIC* arc = nullptr;
  if (pcurve_to_arc(curve, tolerance, &arc) != 0 || arc == nullptr) {
    if (arc != nullptr) free_conic(&arc);
    return;
  }
  PCURVE* exact = nullptr;
  const int rc = arc_to_pcurve_tol(arc, tolerance, &exact);
  free_conic(&arc);
  if (rc != 0 || exact == nullptr) {
    if (exact != nullptr) free_pcurve(&exact);
    return;
  }
  exact->edge_srf_id_lo = curve->edge_srf_id_lo;
  exact->edge_crv_id_lo = curve->edge_crv_id_lo;
  exact->edge_srf_id_hi = curve->edge_srf_id_hi;
  exact->edge_crv_id_hi = curve->edge_crv_id_hi;
  free_pcurve(&curve);
  curve = exact;
}

}  // namespace

int wr_face_element_catia(GCO_block_struct& block, int face_id, bool member, int elements[2]) {
  Catia4_writer_state& s = writer_state();
  elements[0] = elements[1] = 0;
  HEntity_definition* slots = block.gco_data;
  FACE& f = *static_cast<FACE*>(slots[face_id].entity);
  const int surface_id = f.surfid;
  const int fh = he_id_of(block, face_id);
  const bool plane = type_of(block, surface_id) == GCO_PLANE;
  const bool solide = s.solid_mode == 3;
  // The surface, with the surface's own tag, shown and pickable only when
  // it is not a plane.
  std::string tag;
  save_tag_identifier(tag);
  if (run_settings.catia4_writer.use_tag) set_tag_identifier(slots, surface_id);
  const int show = s.element_show, pick = s.element_pick;
  if (plane) s.element_show = s.element_pick = 0;
  int surface = 0, nu = 0, nv = 0;
  Face_patch_map map;
  const int copies_before = s.lists[4].end;
  int rc = wr_face_surface_catia(block, surface_id, surface, nu, nv, &map);
  s.element_show = show;
  s.element_pick = pick;
  restore_tag_identifier(tag);
  if (rc != 0) {
    log_error(own_text, "  Face creation - surface write error\n");
    log_error("  Face %s %d, surface %s %d\n", label(), fh, label(), he_id_of(block, surface_id));
    return rc;
  }
  int surfaces[2] = {surface, 0};
  if (s.solid_mode >= 2) surfaces[1] = plane ? surface : solid_copy_since(copies_before);
  // A solide writes no free copy of the surface: its copy stands for it.
  if (solide && !plane) {
    surfaces[0] = 0;
    surface = surfaces[1];
  }
  if (run_settings.validate) slots[surface_id].tg_id = map_catia_tgid(surface_id, surface);
  if (run_settings.ent_messages) entity_message(block, surface_id, surface, "face surface");
  attach_colour_catia(block, surface_id, surface);
  if (check_face_edge_continuity(block, face_id) != 0) return -1;
  Face_element_input input;
  input.plane = plane;
  if (build_face_srec3(block, face_id, input.loops) != 0) {
    log_error(own_text, "Error building srec3 for face\n");
    log_error("Face %s %d surface %s %d\n", label(), fh, label(), he_id_of(block, surface_id));
    return -1;
  }
  // The face point on the surface's own (u, v); the loops go on in the
  // patch coordinates of its element.
  const std::vector<std::vector<std::array<double, 2>>> own_loops = input.loops;
  face_centre_point(block, surface_id, own_loops, input.point);
  if (!map.identity())
    for (auto& loop : input.loops)
      for (auto& p : loop) p = {(p[0] - map.u0) * map.su, (p[1] - map.v0) * map.sv};
  const bool solid = s.solid_mode >= 1;
  const bool curves_as_elements = run_settings.catia4_writer.create_edge_curves != 0 || solid;
  int at = 0;
  for (int l = 0; l < f.ndom; ++l) {
    int written = 0;
    for (int k = 0; k < f.nedges[l]; ++k, ++at) {
      const int edge_id = f.edgeptr[at];
      if (edge_id <= 0 || type_of(block, edge_id) != GCO_EDGE || f.edgecurve[at] == nullptr) continue;
      EDGE& e = *static_cast<EDGE*>(slots[edge_id].entity);
      const int sense = f.direction[at];
      if (plane) plane_curve_as_arc(f.edgecurve[at]);
      int curve_elements[2] = {0, 0};
      int display_points = 0;
      bool measured = false;
      if (curves_as_elements && e.curvid > 0) {
        if (find_edge_curve_element(e.curvid, curve_elements, &display_points)) {
          measured = true;
        } else {
          std::string kept;
          save_tag_identifier(kept);
          if (run_settings.catia4_writer.use_tag) set_tag_identifier(slots, e.curvid);
          rc = wr_edge_curve_catia(block, e.curvid, sense, curve_elements);
          restore_tag_identifier(kept);
          if (rc != 0) {
            log_error(own_text, "  Face creation - curve write error\n");
            log_error("  Face %s %d, edge number %d curve %s %d\n", label(), fh, written + 1, label(),
                      he_id_of(block, e.curvid));
            return rc;
          }
          if (measure_edge_curve(block, e, sense, display_points) != 0) {
            log_error(own_text, "  Face creation - edge curve calc error\n");
            return 1;
          }
          measured = true;
          if (record_edge_curve_element(e.curvid, curve_elements, display_points) != 0) {
            log_error(own_text, "  Face creation - curve write error\n");
            log_error(own_text, "       space allocation error      \n");
            log_error("  Face %s %d, edge number %d curve %s %d\n", label(), fh, written + 1, label(),
                      he_id_of(block, e.curvid));
            return -1;
          }
          if (run_settings.validate) {
            const bool second = curve_elements[0] < 0 || solide;
            const int target = second && curve_elements[1] >= 0 ? curve_elements[1] : curve_elements[0];
            slots[e.curvid].tg_id = map_catia_tgid(e.curvid, target);
          }
          if (curve_elements[0] > 0) attach_colour_catia(block, e.curvid, curve_elements[0]);
          if (solid && curve_elements[0] > 0 && set_element_show_state(curve_elements[0], 0) != 0)
            log_warning(own_text, "Warning failed to noshow edge curve\n");
        }
      }
      if (!measured && measure_edge_curve(block, e, sense, display_points) != 0) {
        log_error(own_text, "  Face creation - edge curve calc error\n");
        return 1;
      }
      // The edge curve of the other face use, when that face is written.
      const int use = e.faceid[0] == face_id ? 0 : 1;
      std::array<int, 4>& uses = g_edge_uses[edge_id];
      int twin[2] = {uses[static_cast<std::size_t>(2 * (1 - use))], uses[static_cast<std::size_t>(2 * (1 - use) + 1)]};
      const int ring[2] = {curve_elements[0], curve_elements[1]};
      PCURVE* mapped = map.identity() ? nullptr : map_uv_curve(*f.edgecurve[at], map);
      if (!map.identity() && mapped == nullptr) return -1;
      const std::string kept = s.tag_name;
      if (run_settings.catia4_writer.use_tag) set_tag_identifier(slots, edge_id);
      rc = wr_edg_catia(mapped != nullptr ? *mapped : *f.edgecurve[at], sense, surfaces, ring, nu, nv, display_points,
                        twin);
      s.tag_name = kept;
      if (mapped != nullptr) free_pcurve(&mapped);
      if (rc != 0) {
        log_error(own_text, "  Face creation - edge write error\n");
        log_error("  Face %s %d, edge number %d\n", label(), fh, written + 1);
        return rc;
      }
      uses[static_cast<std::size_t>(2 * use)] = twin[0];
      uses[static_cast<std::size_t>(2 * use + 1)] = twin[1];
      input.edge_curves[0].push_back(twin[0]);
      input.edge_curves[1].push_back(s.solid_mode >= 2 ? twin[1] : twin[0]);
      if (run_settings.validate) {
        slots[edge_id].tg_id = map_catia_tgid(edge_id, solide ? twin[1] : twin[0]);
        for (int v : e.vertid)
          if (v >= 0 && v < block.num_ents) slots[v].tg_id = -3;
      }
      if (run_settings.ent_messages) entity_message(block, edge_id, twin[0], "face edge");
      ++written;
    }
    input.edges_per_loop.push_back(written);
  }
  if (input.edges_per_loop.empty() || input.edges_per_loop[0] == 0) {
    log_error(own_text, "Error: failed to create face as it had 0 edges\n");
    return 2000;
  }
  input.shaded = !member && run_settings.catia4_writer.shade_faces != 0;
  if (solid) {
    const double empty[6] = {1000000, 1000000, 1000000, -1000000, -1000000, -1000000};
    for (int d = 0; d < 6; ++d) input.box[d] = empty[d];
    face_extents(&block, face_id, input.box);
  }
  rc = wr_face_records_catia(input, elements);
  if (rc != 0) return rc;
  for (int d = 0; d < 3; ++d) s.face_centre_sum[d] += input.point[d];
  if (!plane && (member || run_settings.catia4_writer.mask_face_surfaces != 0) &&
      set_element_show_state(surface, 0) != 0)
    log_warning(own_text, "Warning failed to noshow face surface\n");
  attach_colour_catia(block, face_id, elements[0]);
  if (run_settings.surf_check) {
    int uses = 0;
    for (int l = 0; l < f.ndom; ++l) uses += f.nedges[l];
    double point[3] = {0, 0, 0};
    std::string identifier;
    if (solid) face_check_point(block, surface_id, own_loops, input.box, point);
    else identifier = element_identifier(elements[0] > 0 ? elements[0] : elements[1]);
    g_check_lines += face_check_lines(solid, f.ndom, uses, point, input.box, facet_points(slots[face_id]), identifier);
  }
  return 0;
}

int wr_face_catia(GCO_block_struct& block, int id, int flag, int elements[2]) {
  Catia4_writer_state& s = writer_state();
  int& shading = visualisation_table().values[VISU_SURF][VISU_DISPMODE];
  const int kept_shading = shading, kept_boundary = s.display.surface_boundary;
  shading = run_settings.catia4_writer.mask_face_surfaces != 0 ? 0 : 1;
  HEntity_definition& slot = block.gco_data[id];
  if (slot.header) set_current_layer(slot.header->layer_number);
  int rc = wr_face_element_catia(block, id, flag != 0, elements);
  if (rc == 0 && (!entity_shown(slot) || s.solid_mode > 0 ||
                  (run_settings.catia4_writer.create_edge_curves != 0 && flag != 0))) {
    rc = set_element_show_state(elements[0], 0);
    if (rc != 0) log_warning(own_text, "Warning failed to noshow face entity\n");
  }
  shading = kept_shading;
  s.display.surface_boundary = kept_boundary;
  return rc;
}

int write_face_check_file(const std::string& model_path) {
  const std::string lines = take_face_check_lines();
  std::string path = model_path;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += ".fcp";
  Os_output_file file{nullptr, 0};
  if (os_same_file(path.c_str(), model_path.c_str()) || open_run_output(path.c_str(), &file) != OS_OK) {
    log_error(own_text, "Error - failure to open surface check file for write access\n");
    log_error("File name %s\n", path.c_str());
    return -1;
  }
  if (std::fwrite(lines.data(), 1, lines.size(), file.file) != lines.size() || os_output_commit(&file) != OS_OK) {
    os_output_discard(&file);
    log_error("Error - failure writing surface check file %s\n", path.c_str());
    return -1;
  }
  return 0;
}
