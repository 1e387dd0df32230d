// The primitive solids of the GCO to Parasolid writer.
#include "parasolid/ps_primitives.h"
#include "parasolid/ps_fsol_body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/primitives/contour_end_poles.h"
#include "parasolid/ps_csg.h"
#include "parasolid/ps_entity_bodies.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/psurface_plane.h"
#include "psbody/geometry/ps_surfaces.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_pipes.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/pipe_solids.h"
#include "psbody/bodies/primitive_body.h"
#include "psbody/geometry/primitive_solids.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/geometry/swept_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double HOLLOW_RADIUS = 1e-6;

void delete_tag(int tag) {
  int ignored = 0;
  DELENT(&tag, &ignored);
}

// The steps of a hollow primitive that can fail, each with its message.
enum class Hollow_step { subtraction, processing, identification, identification_tag, clean_up };

// The step's message for the sphere or the cylinder (the texts are
// formats of their own: a text passed as an argument loses its newline).
void log_hollow(bool sphere, Hollow_step step) {
  switch (step) {
    case Hollow_step::subtraction:
      if (sphere) log_error("Error in subtraction for hollow sphere\n");
      else log_error("Error in subtraction for hollow cylinder\n");
      break;
    case Hollow_step::processing:
      if (sphere) log_error("Error in hollow sphere processing\n");
      else log_error("Error in hollow cylinder processing\n");
      break;
    case Hollow_step::identification:
      if (sphere) log_error("Error in identification of hollow sphere\n");
      else log_error("Error in identification of hollow cylinder\n");
      break;
    case Hollow_step::identification_tag:
      if (sphere) log_error("Error in identification of hollow sphere tag\n");
      else log_error("Error in identification of hollow cylinder tag\n");
      break;
    case Hollow_step::clean_up:
      if (sphere) log_error("Error in clean-up for hollow sphere\n");
      else log_error("Error in clean-up for hollow cylinder\n");
      break;
  }
}

// The inner body subtracted from the outer one, which must leave one body:
// 0 with it in *body, -1 after the step's message (nothing left behind).
int hollow_out(int outer, int inner, bool sphere, int* body) {
  int tools = 0;
  if (create_ps_tag_list(&inner, 1, &tools) != 0) {
    delete_tag(outer);
    delete_tag(inner);
    log_hollow(sphere, Hollow_step::subtraction);
    return -1;
  }
  int n_results = 0, results = 0, ifail = 0;
  SUBBYS(&outer, &tools, &n_results, &results, &ifail);
  if (ifail != 0) {
    log_hollow(sphere, Hollow_step::subtraction);
    delete_tag(tools);
    delete_tag(outer);
    delete_tag(inner);
    return -1;
  }
  delete_tag(tools);
  if (results != 0) delete_tag(results);
  if (n_results != 1) {
    log_hollow(sphere, Hollow_step::processing);
    delete_tag(outer);
    return -1;
  }
  const int body_class = KERNEL_CLASS_BODY, one = 1;
  int list = 0, count = 0;
  IDCOEN(&outer, &body_class, &list, &count, &ifail);
  if (ifail != 0 || count < 1) {
    log_hollow(sphere, Hollow_step::identification);
    delete_tag(outer);
    return -1;
  }
  GTTGLI(&list, &one, &one, body, &ifail);
  if (ifail != 0) {
    log_hollow(sphere, Hollow_step::identification_tag);
    delete_tag(list);
    delete_tag(outer);
    *body = -1;
    return -1;
  }
  DELENT(&list, &ifail);
  if (ifail != 0) log_hollow(sphere, Hollow_step::clean_up);
  return 0;
}

struct Axis {
  double base[3];
  double unit[3];
  double length;
};

// The axis from the base to the top point in kernel units; false when its
// squared length is below 1e-9.
bool axis_of(const PROT& p, Axis& a) {
  const double k = run_settings.scale;
  double d[3];
  for (int i = 0; i < 3; ++i) {
    a.base[i] = p.origin[i] / k;
    d[i] = (p.axis[i] - p.origin[i]) / k;
  }
  const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (squared < 1e-9) return false;
  a.length = std::sqrt(squared);
  for (int i = 0; i < 3; ++i) a.unit[i] = d[i] / a.length;
  return true;
}

int sphere_body(const PROT& p, int* body) {
  const double k = run_settings.scale;
  const double centre[3] = {p.origin[0] / k, p.origin[1] / k, p.origin[2] / k};
  const double outer_radius = p.value2 / k, inner_radius = p.value1 / k;
  int outer = 0, ifail = 0;
  CRSPSO(centre, &outer_radius, &outer, &ifail);
  if (ifail != 0) return log_error_fail("Error in sphere creation\n");
  if (inner_radius < HOLLOW_RADIUS) {
    *body = outer;
    return 0;
  }
  int inner = 0;
  CRSPSO(centre, &inner_radius, &inner, &ifail);
  if (ifail != 0) {
    delete_tag(outer);
    return log_error_fail("Error in inner sphere creation\n");
  }
  return hollow_out(outer, inner, true, body);
}

int cylinder_body(const PROT& p, int* body) {
  Axis a;
  if (!axis_of(p, a)) return log_error_fail("Error in cylinder definition - zero height\n");
  const double k = run_settings.scale;
  const double outer_radius = p.value2 / k, inner_radius = p.value1 / k;
  int outer = 0, ifail = 0;
  CRCYSO(a.base, a.unit, &outer_radius, &a.length, &outer, &ifail);
  if (ifail != 0) return log_error_fail("Error in cylinder creation\n");
  if (inner_radius < HOLLOW_RADIUS) {
    *body = outer;
    return 0;
  }
  // The inner cylinder reaches 5 % past both ends.
  const double height = 1.1 * a.length;
  double base[3];
  for (int i = 0; i < 3; ++i) base[i] = a.base[i] - 0.05 * a.length * a.unit[i];
  int inner = 0;
  CRCYSO(base, a.unit, &inner_radius, &height, &inner, &ifail);
  if (ifail != 0) {
    delete_tag(outer);
    return log_error_fail("Error in inner cylinder creation\n");
  }
  return hollow_out(outer, inner, false, body);
}

int cone_body(const PROT& p, int* body) {
  Axis a;
  if (!axis_of(p, a)) return log_error_fail("Error in cone definition - zero height\n");
  const double k = run_settings.scale;
  const double first = p.value1 / k, second = p.value2 / k;
  int ifail = 0;
  CRCOSO(a.base, a.unit, &first, &second, &a.length, body, &ifail);
  if (ifail != 0) {
    *body = -1;
    return log_error_fail("Error in cone creation\n");
  }
  return 0;
}

int torus_body(const PROT& p, int* body) {
  Axis a;
  if (!axis_of(p, a)) return log_error_fail("Error in torus definition - degerate axis vector\n");
  const double k = run_settings.scale;
  const double major = p.value1 / k, minor = p.value2 / k;
  int ifail = 0;
  CRTOSO(a.base, a.unit, &major, &minor, body, &ifail);
  if (ifail != 0) {
    *body = -1;
    return log_error_fail("Error in torus creation\n");
  }
  return 0;
}

// A B-rep made into a temporary block and built as one body.
template <class Make>
int brep_primitive_body(Make make, int* body) {
  GCO_block_struct out{nullptr, 0, 0, 0};
  int result = make(&out);
  if (result == 0) result = primitive_brep_to_ps_body(&out, 0, body);
  free_gco_block(&out);
  if (result != 0) *body = -1;
  return result;
}

// The first body of a sweep; the others are named and deleted.
int first_sweep_body(int result, std::vector<int>& bodies, int id, int* body) {
  if (result != 0) return result;
  if (bodies.empty()) return -1;
  if (bodies.size() > 1) {
    log_error("ERROR : > 1 solid prism primitive %d not supported \n", id);
    for (std::size_t i = 1; i < bodies.size(); ++i) delete_tag(bodies[i]);
  }
  *body = bodies[0];
  return 0;
}

// The pieces of a centre line or guide (lines and circular arcs) from
// its GCO curves in order, each turned to start where the one before
// ends, in kernel units: false for a curve of another kind.
bool path_pieces(GCO_block_struct* block, const int* ids, int n, std::vector<Kernel_pipe_piece>& pieces) {
  pieces.clear();
  const double k = run_settings.scale;
  auto scaled = [k](const double* p, double* q) {
    for (int i = 0; i < 3; ++i) q[i] = p[i] / k;
  };
  for (int c = 0; c < n; ++c) {
    const int id = ids[c];
    if (id < 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) return false;
    const int type = block->gco_data[id].header->entity_type;
    std::vector<Kernel_pipe_piece> own;
    if (type == GCO_STRING) {
      const auto* str = static_cast<const STRING*>(block->gco_data[id].entity);
      std::vector<std::array<double, 3>> points;
      for (int sct = 0; sct < str->nsections; ++sct)
        for (int q = 0; q < str->sections[sct].npoints; ++q) {
          const GCO_XYZ& pt = str->sections[sct].points[q];
          const std::array<double, 3> next = {pt.x, pt.y, pt.z};
          if (points.empty() || std::fabs(next[0] - points.back()[0]) + std::fabs(next[1] - points.back()[1]) +
                                        std::fabs(next[2] - points.back()[2]) >
                                    1e-9)
            points.push_back(next);
        }
      for (std::size_t q = 1; q < points.size(); ++q) {
        Kernel_pipe_piece piece{};
        scaled(points[q - 1].data(), piece.start);
        scaled(points[q].data(), piece.end);
        own.push_back(piece);
      }
    } else if (type == GCO_CONIC) {
      const auto* conic = static_cast<const CONIC*>(block->gco_data[id].entity);
      if (conic->type != 'a') return false;  // a circular arc of radius hmajor
      // A circle through its points at 0, 1/4 and 1/2 of its range; the
      // quarter point gives the turning sense.
      const double params[3] = {0, 0.25, 0.5};
      double p[9], ends[6];
      if (eval_gco_curve(block, id, 3, params, 1, p) != 0 || eval_gco_curve_ends(block, id, ends) != 0) return false;
      const double* a = p;
      const double* b = p + 3;
      const double* cc = p + 6;
      double u[3], v[3], w[3];
      for (int i = 0; i < 3; ++i) {
        u[i] = b[i] - a[i];
        v[i] = cc[i] - a[i];
      }
      w[0] = u[1] * v[2] - u[2] * v[1];
      w[1] = u[2] * v[0] - u[0] * v[2];
      w[2] = u[0] * v[1] - u[1] * v[0];
      const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
      if (!(ww > 0)) return false;
      const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      // centre = a + (uu (v x w) + vv (w x u)) / (2 |w|^2)
      const double vxw[3] = {v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2], v[0] * w[1] - v[1] * w[0]};
      const double wxu[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
      Kernel_pipe_piece piece{};
      piece.kind = 1;
      double centre[3];
      for (int i = 0; i < 3; ++i) centre[i] = a[i] + (uu * vxw[i] + vv * wxu[i]) / (2 * ww);
      const double l = std::sqrt(ww);
      scaled(ends, piece.start);
      scaled(ends + 3, piece.end);
      scaled(centre, piece.centre);
      for (int i = 0; i < 3; ++i) piece.normal[i] = w[i] / l;
      own.push_back(piece);
    } else {
      return false;
    }
    if (own.empty()) return false;
    auto meets = [](const double* x, const double* y) {
      return std::fabs(x[0] - y[0]) + std::fabs(x[1] - y[1]) + std::fabs(x[2] - y[2]) < 1e-9;
    };
    auto reverse = [](std::vector<Kernel_pipe_piece>& run) {
      std::reverse(run.begin(), run.end());
      for (Kernel_pipe_piece& piece : run) {
        for (int i = 0; i < 3; ++i) std::swap(piece.start[i], piece.end[i]);
        for (double& x : piece.normal) x = -x;
      }
    };
    if (!pieces.empty()) {
      if (!meets(own.front().start, pieces.back().end) && meets(own.back().end, pieces.back().end)) reverse(own);
      if (!meets(own.front().start, pieces.back().end)) {
        // The first curve may run the other way.
        if (c == 1 && pieces.size() >= 1 && meets(pieces.front().start, own.front().start)) reverse(pieces);
        else if (c == 1 && meets(pieces.front().start, own.back().end)) {
          reverse(pieces);
          reverse(own);
        }
        if (!meets(own.front().start, pieces.back().end)) return false;
      }
    }
    pieces.insert(pieces.end(), own.begin(), own.end());
  }
  return !pieces.empty();
}

// A pipe through the kernel's pipe builder: the disc (or ring) of its
// radii swept along its centre line.  0 with the body, or -1.
int kernel_pipe_body(GCO_block_struct* block, const PPIPE& pipe, int* body) {
  std::vector<Kernel_pipe_piece> pieces;
  if (!pipe.curve_ids || !path_pieces(block, pipe.curve_ids, pipe.ncurves, pieces)) return -1;
  const int n = static_cast<int>(pieces.size());
  const double outer = pipe.outer_radius / run_settings.scale;
  const double inner = pipe.inner_radius > HOLLOW_RADIUS ? pipe.inner_radius / run_settings.scale : 0;
  int ifail = 0;
  PIPESW(&n, pieces.data(), &outer, &inner, body, &ifail);
  if (ifail != 0) {
    *body = -1;
    return -1;
  }
  return 0;
}

// A sweep along a guide (primitive code 27) of one closed contour of
// lines, by the kernel's sweep of the polygon along the guide's lines
// and arcs.  0 with the body, or -1 after the message.
int guide_sweep_body(GCO_block_struct* block, int id, const PSWGD& sweep, int* body) {
  *body = -1;
  std::vector<Kernel_pipe_piece> guide, section;
  const CONT_SOL* solid = sweep.contour && sweep.contour->ncsols == 1 ? sweep.contour->csols[0] : nullptr;
  const CONT_DOM* loop = solid && solid->ndoms == 1 ? solid->doms[0] : nullptr;
  if (!loop || !sweep.guide_ids || !path_pieces(block, sweep.guide_ids, sweep.nguides, guide) ||
      !path_pieces(block, loop->curve_ids, loop->ncurves, section)) {
    log_error("Error - unsupported sweep primitive %d\n", id);
    return -1;
  }
  std::vector<double> points;
  for (const Kernel_pipe_piece& piece : section) {
    if (piece.kind != 0) {
      log_error("Error - unsupported sweep primitive %d\n", id);
      return -1;
    }
    points.insert(points.end(), piece.start, piece.start + 3);
  }
  const int n = static_cast<int>(guide.size()), m = static_cast<int>(section.size());
  int ifail = 0;
  SWEEPW(&n, guide.data(), &m, points.data(), nullptr, body, &ifail);
  if (ifail != 0) {
    *body = -1;
    log_error("Error %d in sweep primitive %d\n", ifail, id);
    return -1;
  }
  return 0;
}

// A limit plane of a prism: a PLANE (or a FACE on one) among the faces of
// its feature information, with its limit kind.
struct Limit_plane {
  const PLANE* plane;
  int kind;
};

std::vector<Limit_plane> prism_limit_planes(GCO_block_struct* block, const PLSWP& prism) {
  std::vector<Limit_plane> planes;
  const FEATURE_INFO* f = prism.finfo;
  for (int k = 0; f && f->face_ids && k < f->nfaces && planes.size() < 2; ++k) {
    int id = f->face_ids[k];
    if (id <= 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) continue;
    if (block->gco_data[id].header->entity_type == GCO_FACE) {
      id = static_cast<const FACE*>(block->gco_data[id].entity)->surfid;
      if (id <= 0 || id >= block->num_ents || !block->gco_data[id].header || !block->gco_data[id].entity) continue;
    }
    if (block->gco_data[id].header->entity_type != GCO_PLANE) continue;
    planes.push_back({static_cast<const PLANE*>(block->gco_data[id].entity), f->face_data ? f->face_data[k] : 0});
  }
  return planes;
}

// Where the sweep line from the contour's origin meets the plane, as a
// distance along the direction; false when it runs along the plane.
bool plane_distance(const PLSWP& prism, const PLANE& plane, double* t) {
  double n[3] = {plane.a, plane.b, plane.c};
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(l > 0)) return false;
  const double* o = prism.contour->plane_axes;
  const double along = (n[0] * prism.direction[0] + n[1] * prism.direction[1] + n[2] * prism.direction[2]) / l;
  if (std::fabs(along) < 1e-9) return false;
  const double offset = (n[0] * o[0] + n[1] * o[1] + n[2] * o[2] + plane.d) / l;
  *t = -offset / along;
  return true;
}

// A prism limited by planes: swept past each plane, then cut there, the
// side towards the limit it keeps (or towards the other plane) kept.  A
// start kind (3 to 5) replaces the first limit, an end kind (6 to 8) the
// second, another the nearer one.  0 with the body, or -1 after the
// message.
int limited_prism_body(GCO_block_struct* block, int id, PLSWP& prism, const std::vector<Limit_plane>& planes,
                       int* body) {
  double t[2] = {0, 0};
  for (std::size_t k = 0; k < planes.size(); ++k)
    if (!plane_distance(prism, *planes[k].plane, &t[k]))
      return log_error_fail("Error in prism limit plane - parallel to the sweep\n");
  double ends[2] = {prism.limit1, prism.limit2};  // the kept range's ends
  int replaced[2] = {-1, -1};
  for (std::size_t k = 0; k < planes.size(); ++k) {
    const int kind = planes[k].kind;
    int end = kind >= 3 && kind <= 5 ? 0 : kind >= 6 && kind <= 8 ? 1
              : std::fabs(t[k] - prism.limit1) <= std::fabs(t[k] - prism.limit2) ? 0 : 1;
    if (planes.size() == 2 && k == 1 && end == replaced[0]) end = 1 - end;
    replaced[k] = end;
    ends[end] = t[k];
  }
  const double span = std::fabs(prism.limit2 - prism.limit1) + std::fabs(ends[1] - ends[0]);
  const double margin = 2 * span + 1;
  const double kept_low = std::min(ends[0], ends[1]), kept_high = std::max(ends[0], ends[1]);
  const double saved[2] = {prism.limit1, prism.limit2};
  // Only an end that a plane replaces reaches past it.
  const bool plane_end[2] = {replaced[0] == 0 || replaced[1] == 0, replaced[0] == 1 || replaced[1] == 1};
  const double outward = ends[1] >= ends[0] ? 1 : -1;
  prism.limit1 = plane_end[0] ? ends[0] - outward * margin : ends[0];
  prism.limit2 = plane_end[1] ? ends[1] + outward * margin : ends[1];
  std::vector<int> bodies;
  int result = first_sweep_body(create_ps_linear_sweep(block, id, bodies), bodies, id, body);
  prism.limit1 = saved[0];
  prism.limit2 = saved[1];
  if (result != 0) return result;
  const double* o = prism.contour->plane_axes;
  const double middle = (kept_low + kept_high) / 2;
  for (const Limit_plane& limit : planes) {
    // The kept side: the middle of the kept range.
    const PLANE& plane = *limit.plane;
    double at[3];
    for (int i = 0; i < 3; ++i) at[i] = o[i] + middle * prism.direction[i];
    const double side = plane.a * at[0] + plane.b * at[1] + plane.c * at[2] + plane.d;
    int tool = 0;
    if (plane_to_ps(&plane, &tool) != 0 || tool <= 0) {
      delete_tag(*body);
      *body = -1;
      return log_error_fail("Error in prism limit plane creation\n");
    }
    std::vector<int> pieces;
    const int r = split_body_list_by_plane(side > 0 ? 4 : 5, tool, {*body}, pieces);
    delete_tag(tool);
    if (r != 0 || pieces.size() != 1) {
      for (int piece : pieces) delete_tag(piece);
      if (r != 0) delete_tag(*body);
      *body = -1;
      return log_error_fail("Error in prism limit plane trim\n");
    }
    *body = pieces[0];
  }
  return 0;
}

}  // namespace

int box_body(const double origin[3], const double x[3], const double y[3], const double z[3],
             const double lengths[3], int* body) {
  *body = -1;
  PPIPD box{};
  for (int k = 0; k < 3; ++k) {
    box.origin[k] = origin[k];
    box.x_axis[k] = x[k];
    box.y_axis[k] = y[k];
    box.z_axis[k] = z[k];
    box.lengths[k] = lengths[k];
  }
  PRIMSOL psol{};
  psol.record_type = 29;
  psol.prim_type = PSOL_PPIPED;
  psol.primitive = &box;
  ENTITY_HEADER header{GCO_PRIMSOL, 0, 'm', 0, 'a', 'y', 'g'};
  HEntity_definition slot{0, 0, &header, nullptr, nullptr, &psol};
  return brep_primitive_body([&](GCO_block_struct* out) { return block_to_bsolid(&slot, out); }, body);
}

int create_primitive_body(GCO_block_struct* block, int id, int* body) {
  *body = -1;
  if (!block || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity || slot.header->entity_type != GCO_PRIMSOL) return -1;
  const auto* psol = static_cast<const PRIMSOL*>(slot.entity);
  const int kind = psol->prim_type;
  const bool has_record = kind == PSOL_VOLUME || kind == PSOL_ISOL || psol->primitive;
  int result = -1;
  std::vector<int> bodies;
  switch (has_record ? kind : 0) {
    case PSOL_SPHERE:
      return sphere_body(*static_cast<const PROT*>(psol->primitive), body);
    case PSOL_PPIPED:
      return brep_primitive_body([&](GCO_block_struct* out) { return block_to_bsolid(&slot, out); }, body);
    case PSOL_CYLINDER:
      return cylinder_body(*static_cast<const PROT*>(psol->primitive), body);
    case PSOL_CONE:
      return cone_body(*static_cast<const PROT*>(psol->primitive), body);
    case PSOL_TORUS:
      return torus_body(*static_cast<const PROT*>(psol->primitive), body);
    case PSOL_VASE:
      return first_sweep_body(create_ps_rotational_sweep(block, id, bodies), bodies, id, body);
    case PSOL_PIPE: {
      // A centre line of several curves with arcs among them, which the
      // B-rep route cannot follow, goes through the kernel's pipe builder.
      const auto* pipe = static_cast<const PPIPE*>(psol->primitive);
      bool arcs = false;
      for (int c = 0; pipe->curve_ids && c < pipe->ncurves; ++c) {
        const int curve = pipe->curve_ids[c];
        arcs = arcs || (curve >= 0 && curve < block->num_ents && block->gco_data[curve].header &&
                        block->gco_data[curve].header->entity_type == GCO_CONIC);
      }
      if (pipe->ncurves > 1 && arcs && kernel_pipe_body(block, *pipe, body) == 0) {
        log_write("Pipe solid made by the kernel's pipe builder\n");
        return 0;
      }
      result = create_pipe_solid(block, id, body);
      break;
    }
    case PSOL_SWEEP_GUIDE:
      result = guide_sweep_body(block, id, *static_cast<const PSWGD*>(psol->primitive), body);
      break;
    case PSOL_PRISM: {
      auto* prism = static_cast<PLSWP*>(psol->primitive);
      const std::vector<Limit_plane> planes = prism->contour ? prism_limit_planes(block, *prism)
                                                             : std::vector<Limit_plane>{};
      if (!planes.empty()) return limited_prism_body(block, id, *prism, planes, body);
      return first_sweep_body(create_ps_linear_sweep(block, id, bodies), bodies, id, body);
    }
    case PSOL_PYRAMID: {
      const auto* pyramid = static_cast<const PRMD*>(psol->primitive);
      if (close_contour(pyramid->ncurves, pyramid->curve_ids, block) != 0)
        return log_error_fail("Error in contour curves for pyramid primitive\n");
      result = brep_primitive_body(
          [&](GCO_block_struct* out) { return pyramid_to_bsolid(&block->gco_data[id], block, out); }, body);
      if (result == 0) log_write("Pyramid solid construction successful\n");
      break;
    }
    case PSOL_CLOSE:
      result = create_close_solid(block, id, body);
      if (result != 0) log_error("Error - unsupported primitive %d\n", kind);
      break;
    case PSOL_OFFSET:
      result = create_offset_face_solid(block, id, body);
      break;
    case PSOL_PROJECT:
      result = create_project_solid(block, id, body);
      break;
    case PSOL_VOLUME:
      result = primitive_brep_to_ps_body(block, psol->solid_id, body) == 0 ? 0 : -1;
      break;
    case PSOL_ISOL:
      result = create_fsol_body_of(block, psol->solid_id, bodies) == 0 && !bodies.empty() ? 0 : -1;
      if (result == 0) {
        if (bodies.size() > 1) {
          log_error(own_text, "ERROR : facetted solid split to faces not supported \n");
          for (std::size_t i = 1; i < bodies.size(); ++i) delete_tag(bodies[i]);
        }
        *body = bodies[0];
      }
      break;
    default:
      log_error("Error - unsupported primitive %d\n", kind);
      return -1;
  }
  if (result != 0) *body = -1;
  return result;
}

const char* primitive_kind_label(int kind) {
  static const char* const labels[] = {
      "sphere primitive", "pppd primitive",  "cylinder primitive", "cone primitive",   "torus primitive",
      "vase primitive",   "pipe primitive",  "prism primitive",    "pyramid primitive", nullptr,
      "close primitive",  "offset primitive", "project primitive", "volume primitive", "isolated primitive"};
  if (kind >= 1 && kind <= 15 && labels[kind - 1]) return labels[kind - 1];
  if (kind == PSOL_SWEEP_GUIDE) return "sweep primitive";
  return "unknown primitive";
}

int write_primsol_body(GCO_block_struct* block, int id, int* body, const char** label) {
  const auto* psol = static_cast<const PRIMSOL*>(block->gco_data[id].entity);
  *label = primitive_kind_label(psol ? psol->prim_type : 0);
  const int result = create_primitive_body(block, id, body);
  if (result == 0 && *body > 0) attach_body_colour(*body, block, id);
  return result;
}
