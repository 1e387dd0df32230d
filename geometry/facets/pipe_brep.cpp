// Pipe primitives as closed B-rep: the layout shared by every construction
// and the construction along lines and arcs.
#include "geometry/facets/pipe_brep.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/pipe_construction.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/facets/solid_conversion.h"
#include "runtime/core/run_state.h"
#include "geometry/surface/iso_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;

using Point = std::array<double, 3>;

// Returns a pointer into the block's own record, not a copy, or null when the slot is unused,
// lacks a header, or holds some other solid. Callers must test for null before they read radii or
// curve ids.
const PPIPE* pipe_of(const HEntity_definition& slot) {
  if (slot.he_id < 0 || !slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_PRIMSOL)
    return nullptr;
  const PRIMSOL* p = static_cast<const PRIMSOL*>(slot.entity);
  if (!p || p->prim_type != PSOL_PIPE) return nullptr;
  return static_cast<const PPIPE*>(p->primitive);
}

// Gives 0 for a missing block, an id out of range or a slot without a header, so callers can
// compare the result with a curve type without checking the id first. It does not look at he_id.
int curve_type(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].header) return 0;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

// ---- section frames ------------------------------------------------------

// X normal to T from the axis on which |T| is smallest, Y = T x X.
int line_start_section_frame(const double t[3], double x[3], double y[3]) {
  const double ax = std::fabs(t[0]), ay = std::fabs(t[1]), az = std::fabs(t[2]);
  // The axis with the smallest component is the one furthest from T, so the two components kept
  // keep x well away from zero length. For t = (0, 0, 1) the last branch gives x = (0, 1, 0), and
  // y = t x X is then (-1, 0, 0).
  if (ax > az && ay > az) {
    x[0] = t[1], x[1] = -t[0], x[2] = 0;
  } else if (ax > ay) {
    x[0] = t[2], x[1] = 0, x[2] = -t[0];
  } else {
    x[0] = 0, x[1] = t[2], x[2] = -t[1];
  }
  if (normalise_vector(x) != 0) return -1;
  return cross_product_tol(t, x, y, 0.001);
}

// The section plane and the two half circles of radius r about p in the
// frame (x, y).
int section_arcs(const double p[3], const double x[3], const double y[3], double r, PLANE** plane,
                 CONIC* halves[2]) {
  double n[3];
  // With y = t x X this normal is t again, so the start plane faces along the centre line, into
  // the pipe. The sense of the start cap face in the layout depends on that.
  if (cross_product_tol(x, y, n, 1e-6) != 0) return -1;
  double org[3] = {p[0], p[1], p[2]}, u[3] = {x[0], x[1], x[2]}, v[3] = {y[0], y[1], y[2]};
  *plane = create_plane(2500, n[0], n[1], n[2], -vector_dot(n, p), org, u, v);
  double xa[3] = {x[0], x[1], x[2]}, ya[3] = {y[0], y[1], y[2]};
  double local[3];
  double orient[3][3];
  if (!*plane || make_axis_system(p, xa, ya, local, orient) != 0) return -1;
  // Both halves share one local centre and orientation and differ in their angle range alone, so
  // half 1 starts exactly where half 0 ends. When one of them cannot be made the other stays in
  // the array for the caller to free.
  halves[0] = create_conic(CONIC_MODE_ARC, local, r, 0.0, pi, &orient[0][0]);
  halves[1] = create_conic(CONIC_MODE_ARC, local, r, pi, 2 * pi, &orient[0][0]);
  return halves[0] && halves[1] ? 0 : -1;
}

// The start and end points (angles 0 and pi) of a half circle.
int half_points(const CONIC* half, Point out[2]) {
  // Parameters are fractions of the arc, so 0 and 1 give its two ends as six consecutive doubles.
  double params[2] = {0, 1}, xyz[6];
  if (eval_conic(half, 2, params, 1, xyz) != 0) return -1;
  for (int i = 0; i < 3; ++i) {
    out[0][i] = xyz[i];
    out[1][i] = xyz[3 + i];
  }
  return 0;
}

// The centre and axis of an arc in model space.
void arc_frame(const CONIC* arc, double centre[3], double axis[3]) {
  const double vertex[3] = {arc->vertex.x, arc->vertex.y, arc->vertex.z};
  double c0[3], c1[3];
  matrix_to_axes(vertex, &arc->orient[0][0], centre, c0, c1, axis);
}

STRING* line_string(const double a[3], const double b[3]) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
}

// The GENERATOR is a temporary that is freed here whether or not the surface was made. The axis
// and the generator curve stay with the caller: the line pieces are freed after the call, while a
// section half goes on belonging to the tube.
SREVOLUTION* revolve(STRING* axis, int type, void* generator, double a0, double a1) {
  GENERATOR* held = create_generator(GENERATOR_MODE_COPY, type, &generator);
  SREVOLUTION* s = axis && held ? create_srevolution(SREVOLUTION_MODE_VALUES, a0, a1, &axis, &held) : nullptr;
  if (held) free_generator(&held);
  return s;
}

int fail_surfaces() {
  log_error(own_text, "Error in generation of pipe surfaces\n");
  return -1;
}

// The surfaces of revolution, edge curves, cap planes and section points
// of one tube along lines and arcs.
int create_analytic_tube_surfaces(double r, int ncurves, const int* ids, GCO_block_struct* block,
                                  Pipe_tube& tube) {
  // The start section is built once, from the first curve. Each segment then sweeps the two
  // current section halves, reads its seams and end section back from the new surfaces, and passes
  // that end section on as the next segment's start. Neighbouring segments therefore share one
  // section curve. After a failure, whatever the tube already holds is freed with it.
  const int n = ncurves;
  // Twelve doubles per curve: start point at 0, start derivative at 3, end point at 6, end
  // derivative at 9.
  std::vector<double> ends(12 * static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const double params[2] = {0, 1};
    if (eval_curve_points(block, ids[j], 2, params, 1, ends.data() + 12 * j) != 0) {
      log_error(own_text, "Error in evaluating pipe centre line points\n");
      return -1;
    }
    // A STRING is the line from its first to its second point: the tube of
    // a longer string runs along its first piece.
    if (curve_type(block, ids[j]) == GCO_STRING) {
      double* e = ends.data() + 12 * j;
      if (!first_segment(static_cast<const STRING*>(block->gco_data[ids[j]].entity), e, e + 6)) {
        log_error(own_text, "Error in evaluating pipe centre line points\n");
        return -1;
      }
      // Both end tangents become the chord of that first piece, replacing the values evaluated for
      // the whole string.
      for (int i = 0; i < 3; ++i) e[3 + i] = e[9 + i] = e[6 + i] - e[i];
    }
  }
  const double* p0 = ends.data();
  double t0[3] = {ends[3], ends[4], ends[5]};
  double x[3], y[3];
  bool framed = normalise_vector(t0) == 0;
  if (framed && curve_type(block, ids[0]) == GCO_STRING) {
    framed = line_start_section_frame(t0, x, y) == 0;
  } else if (framed) {
    double centre[3], axis[3];
    arc_frame(static_cast<const CONIC*>(block->gco_data[ids[0]].entity), centre, axis);
    // On an arc, angle 0 of the section points at the arc's centre, which puts both seams in the
    // plane of the bend. With a bend radius of 10 and a tube radius of 2, the seam at angle 0 runs
    // at radius 8 and the seam at pi at radius 12.
    vec_sub(centre, p0, x);
    framed = normalise_vector(x) == 0 && cross_product_tol(t0, x, y, 1e-6) == 0;
  }
  CONIC* halves[2] = {nullptr, nullptr};
  if (!framed || section_arcs(p0, x, y, r, &tube.caps[0], halves) != 0) {
    // The halves are not yet in the tube and have to be freed by hand. A plane that was made
    // already sits in caps[0] and goes with the tube.
    for (CONIC*& h : halves)
      if (h) free_conic(&h);
    log_error(own_text, "Error in calculating pipe starting plane\n");
    return -1;
  }
  // From here the tube owns the halves, and `current` merely points at them.
  for (CONIC* h : halves) tube.add_curve(GCO_CONIC, h);
  Point pts[2];
  if (half_points(halves[0], pts) != 0) return fail_surfaces();
  tube.points.push_back(pts[0]);
  tube.points.push_back(pts[1]);
  const CONIC* current[2] = {halves[0], halves[1]};
  for (int j = 0; j < n; ++j) {
    const int type = curve_type(block, ids[j]);
    void* record = block->gco_data[ids[j]].entity;
    const bool arc = type == GCO_CONIC;
    for (int h = 0; h < 2; ++h) {
      SREVOLUTION* s = nullptr;
      if (arc) {
        const CONIC* c = static_cast<const CONIC*>(record);
        double centre[3], axis[3], tip[3];
        arc_frame(c, centre, axis);
        vec_add(centre, axis, tip);
        STRING* axis_line = line_string(centre, tip);
        void* gen = const_cast<CONIC*>(current[h]);
        // The section half is turned about the line through the arc's centre along its axis, by
        // the arc's own sweep counted from 0. An arc from pi/2 to pi gives the range 0 to pi/2,
        // because the section already stands at the arc's start.
        s = revolve(axis_line, GCO_CONIC, gen, 0.0, c->end_angle - c->start_angle);
        if (axis_line) free_string(&axis_line);
      } else if (type == GCO_STRING) {
        const double* a = ends.data() + 12 * j;
        const double* b = a + 6;
        double ga[3], gb[3];
        // The generator is the centre line moved by r along x, which is angle 0 of the section.
        // Turning it from 0 to pi gives half 0 and from pi to 2 pi half 1.
        for (int i = 0; i < 3; ++i) {
          ga[i] = a[i] + r * x[i];
          gb[i] = b[i] + r * x[i];
        }
        STRING* axis_line = line_string(a, b);
        STRING* gen = line_string(ga, gb);
        s = gen ? revolve(axis_line, GCO_STRING, gen, h == 0 ? 0.0 : pi, h == 0 ? pi : 2 * pi) : nullptr;
        if (axis_line) free_string(&axis_line);
        if (gen) free_string(&gen);
      } else {
        return fail_surfaces();
      }
      if (!s) return fail_surfaces();
      tube.add_surface(GCO_SREVOLUTION, s, arc ? Pipe_side::bend : Pipe_side::line);
    }
    // Seams (angle 0, angle pi), then the end section's halves.
    const int first_surface = static_cast<int>(tube.surfaces.size()) - 2;
    // Pushing both seams first and both section halves after them produces the edge order that the
    // layout indexes: two start halves, then four curves per segment.
    for (int kind = 0; kind < 2; ++kind) {
      for (int h = 0; h < 2; ++h) {
        const SREVOLUTION* s = static_cast<const SREVOLUTION*>(tube.surfaces[first_surface + h]);
        const bool seam = kind == 0;
        const int direction = seam == arc ? 1 : 2;
        int iso_type = 0;
        void* iso = nullptr;
        if (srevolution_iso_curve(s, direction, seam ? 0.0 : 1.0, 1, &iso_type, &iso) != 0 || !iso)
          return fail_surfaces();
        tube.add_curve(iso_type, iso);
      }
    }
    const int last = static_cast<int>(tube.curves.size()) - 2;
    // The two curves are cast to CONIC below and swept by the next segment, so another type has to
    // stop the construction here.
    if (tube.curve_types[last] != GCO_CONIC || tube.curve_types[last + 1] != GCO_CONIC) return fail_surfaces();
    current[0] = static_cast<const CONIC*>(tube.curves[last]);
    current[1] = static_cast<const CONIC*>(tube.curves[last + 1]);
    if (half_points(current[0], pts) != 0) return fail_surfaces();
    tube.points.push_back(pts[0]);
    tube.points.push_back(pts[1]);
    // x is taken again from the new section's angle 0 point, so that it follows the section round
    // a bend.
    vec_sub(pts[0].data(), ends.data() + 12 * j + 6, x);
    if (normalise_vector(x) != 0) return fail_surfaces();
  }
  // The end cap through the last section's centre, normal along its axis.
  double centre[3], u[3], v[3], nrm[3];
  // Taking the cap's u and v from the section's own axes puts angle 0 at (r, 0) in the plane,
  // where the half circles of the cap's loop begin.
  const double vertex[3] = {current[0]->vertex.x, current[0]->vertex.y, current[0]->vertex.z};
  matrix_to_axes(vertex, &current[0]->orient[0][0], centre, u, v, nrm);
  tube.caps[1] = create_plane(2500, nrm[0], nrm[1], nrm[2], -vector_dot(nrm, centre), centre, u, v);
  return tube.caps[1] ? 0 : fail_surfaces();
}

}  // namespace

// For a solid pipe radii[1] is left untouched, so read it only when 2 is returned. Outer 10 with
// inner 8 gives two tubes; inner 0, or inner 10 and above, gives one.
int pipe_tube_radii(const PPIPE* pipe, double radii[2]) {
  radii[0] = pipe->outer_radius;
  if (pipe->inner_radius > 0 && pipe->outer_radius - pipe->inner_radius > 0) {
    radii[1] = pipe->inner_radius;
    return 2;
  }
  return 1;
}

int classify_pipe_centre_line(int ncurves, const int* ids, GCO_block_struct* block) {
  if (ncurves <= 0 || !ids) return 0;
  if (ncurves == 1) {
    const int type = curve_type(block, ids[0]);
    return type == GCO_STRING || type == GCO_CONIC ? 1 : 0;
  }
  int conics = 0;
  for (int k = 0; k < ncurves; ++k) {
    const int type = curve_type(block, ids[k]);
    if (type == GCO_CONIC) {
      ++conics;
      continue;
    }
    // Any curve that is not a CONIC resets the count, so it can equal ncurves only in a chain of
    // arcs alone: arc, line, arc counts 1, 0, 1 and gives 0. The loop does not stop at the first
    // such curve, because later STRINGs still have to be converted.
    conics = 0;
    if (type == GCO_STRING) {
      HEntity_definition& slot = block->gco_data[ids[k]];
      PCURVE* pcurve = nullptr;
      if (string_to_pcurve(static_cast<const STRING*>(slot.entity), &pcurve) == 0 && pcurve) {
        STRING* old = static_cast<STRING*>(slot.entity);
        free_string(&old);
        slot.entity = pcurve;
        slot.header->entity_type = GCO_PCURVE;
      }
    }
  }
  return conics == ncurves ? 1 : 0;
}

// Expects a slot already checked by create_pipe_brep and a centre line classified as 1. The tubes
// are local, so on an early return they free the records the block has not taken.
int create_analytic_pipe_brep(GCO_block_struct* block, int primitive, GCO_block_struct* out, int* count) {
  const PPIPE* pipe = pipe_of(block->gco_data[primitive]);
  double radii[2] = {0, 0};
  const int c = pipe_tube_radii(pipe, radii);
  const int n = pipe->ncurves;
  std::vector<Pipe_tube> tubes(static_cast<std::size_t>(c));
  for (int t = 0; t < c; ++t)
    if (create_analytic_tube_surfaces(radii[t], n, pipe->curve_ids, block, tubes[t]) != 0) return -1;
  if (assemble_pipe_brep(block->gco_data[primitive], n, tubes, out, count) != 0) return -1;
  // Two arcs that make a full turn close on themselves.
  if (n > 1) {
    const CONIC* first = static_cast<const CONIC*>(block->gco_data[pipe->curve_ids[0]].entity);
    const CONIC* second = static_cast<const CONIC*>(block->gco_data[pipe->curve_ids[1]].entity);
    // A chain that reaches this point holds nothing but CONICs, which makes the casts valid. Arcs
    // from 0 to pi and from pi to 2 pi differ by a full turn, leave 0 here and are closed into a
    // ring.
    if (2 * pi - std::fabs(second->end_angle - first->start_angle) < 0.001)
      return close_pipe_ring(n, c, out, count);
  }
  return 0;
}

int create_pipe_brep(GCO_block_struct* block, int primitive, GCO_block_struct* out, int* count) {
  *count = 0;
  if (!block || primitive < 0 || primitive >= block->num_ents) return -1;
  const PPIPE* pipe = pipe_of(block->gco_data[primitive]);
  if (!pipe || pipe->ncurves <= 0 || !pipe->curve_ids) return -1;
  // Every id is checked before the classification, since both it and the constructions index the
  // block with these ids directly.
  for (int k = 0; k < pipe->ncurves; ++k)
    if (pipe->curve_ids[k] < 0 || pipe->curve_ids[k] >= block->num_ents) return -1;
  // The classification must come first: it turns the STRINGs of a mixed chain into PCURVEs, and
  // the spline construction then finds them in that form. A later failure does not turn them back.
  if (classify_pipe_centre_line(pipe->ncurves, pipe->curve_ids, block) == 1)
    return create_analytic_pipe_brep(block, primitive, out, count);
  return create_spline_pipe_brep(block, primitive, out, count);
}

namespace {

// The STRINGs of a centre line, kept so that the facetting leaves the
// caller's block as it found it.
struct Kept_strings {
  GCO_block_struct* block;
  std::vector<std::pair<int, STRING*>> kept;
  Kept_strings(GCO_block_struct* b, const PPIPE* pipe) : block(b) {
    for (int k = 0; k < pipe->ncurves; ++k) {
      const int id = pipe->curve_ids[k];
      if (curve_type(b, id) != GCO_STRING) continue;
      STRING* s = static_cast<STRING*>(b->gco_data[id].entity);
      // The copy is taken before the construction, because the conversion frees the original. A
      // string that cannot be copied is not listed and so would not be restored.
      STRING* copy = s ? copy_string(&s) : nullptr;
      if (copy) kept.emplace_back(id, copy);
    }
  }
  ~Kept_strings() {
    for (auto& [id, s] : kept) {
      HEntity_definition& slot = block->gco_data[id];
      // A changed type means the slot was converted: its new record is freed and the copy put in
      // its place, at another address than the original. Otherwise the copy is surplus. An id
      // listed twice has two copies; the first goes back, and the second then finds a STRING and
      // is freed.
      if (curve_type(block, id) != GCO_STRING) {
        free_record_by_type(slot.header->entity_type, &slot.entity);
        slot.entity = s;
        slot.header->entity_type = GCO_STRING;
      } else {
        free_string(&s);
      }
    }
  }
  Kept_strings(const Kept_strings&) = delete;
  Kept_strings& operator=(const Kept_strings&) = delete;
};

}  // namespace

// The return value is 0 in every case; a failure shows in run_error_flag and the log. A slot that
// fails the checks is passed over without either.
int pipe_primitive_to_ogl(GCO_block_struct* block, int id, ogl_fsurf* record) {
  if (!block || id < 0 || id >= block->num_ents) return 0;
  const PPIPE* pipe = pipe_of(block->gco_data[id]);
  if (!pipe || pipe->ncurves <= 0 || !pipe->curve_ids) return 0;
  for (int k = 0; k < pipe->ncurves; ++k)
    if (pipe->curve_ids[k] < 0 || pipe->curve_ids[k] >= block->num_ents) return 0;
  GCO_block_struct brep{};
  int count = 0;
  int made;
  {
    // The inner scope ends right after the construction, so the caller's strings are back before
    // any facets are made and also when the construction failed.
    Kept_strings kept(block, pipe);
    made = create_pipe_brep(block, id, &brep, &count);
  }
  if (made != 0) {
    run_error_flag = 1;
    log_error("Error in conversion of pipe primitive gco id %d\n", id);
  } else {
    brep.gco_data[0].he_id = block->gco_data[id].he_id;
    // Remembers where the new facets begin, so that those already in the record keep their owners.
    const int before = record->nfacets;
    if (init_solid_ogl_conversion(&brep, 0, record) != 0) {
      run_error_flag = 1;
      log_error("Error in conversion of pipe primitive to facetted form gco id %d\n", id);
    }
    // The faces that own them live in the pipe's own block only.
    for (int k = before < record->nfacets ? before : record->nfacets; k < record->nfacets; ++k)
      record->facets[k].owner = 0;
  }
  // Runs after a failure as well, since the construction can leave a partly filled block behind.
  free_gco_block(&brep);
  return 0;
}
