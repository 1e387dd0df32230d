// The face curve list: rebuilds, vertex loops, uses without an edge, and
// the alignment of a list across the seams of a closed surface.
#include "geometry/brep/curves/face_curvelist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/direct_edge_curves.h"
#include "geometry/brep/curves/domain_periods.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Both markers are stored in the face slot's he_id in place of its real id, which is parked in
// kept_ids() meanwhile. FACE_FAILED makes build_curvelist return -1; FACE_REBUILDING shows that a
// rebuild or simple build has taken the failed face up again.
constexpr int FACE_FAILED = -9999;
constexpr int FACE_REBUILDING = -9998;

// Side codes of a collapsed direction: 1 is the low side of the box, 2 the high side and 3 both,
// so code 3 answers true to both tests.
bool low_side(int code) { return code == 1 || code == 3; }
bool high_side(int code) { return code == 2 || code == 3; }

// The ids of marked faces, kept until a rebuild gives them back.
struct Kept_id {
  const GCO_block_struct* block;
  int face;
  int id;
};
std::vector<Kept_id>& kept_ids() {
  static std::vector<Kept_id> ids;
  return ids;
}

// The id is saved only while the slot still holds a real one. A second mark in the same build, or
// a failure during a rebuild, finds a marker there and must not store it over the kept id.
void mark_face_failed(GCO_block_struct* block, int face) {
  HEntity_definition& slot = block->gco_data[face];
  if (slot.he_id != FACE_FAILED && slot.he_id != FACE_REBUILDING) {
    std::vector<Kept_id>& ids = kept_ids();
    auto it = std::find_if(ids.begin(), ids.end(),
                           [&](const Kept_id& k) { return k.block == block && k.face == face; });
    if (it != ids.end())
      it->id = slot.he_id;
    else
      ids.push_back({block, face, slot.he_id});
  }
  slot.he_id = FACE_FAILED;
}

// Acts only on a slot in the rebuilding state and drops the entry once the id is back. With no
// kept entry the slot stays at FACE_REBUILDING.
void give_id_back(GCO_block_struct* block, int face) {
  HEntity_definition& slot = block->gco_data[face];
  if (slot.he_id != FACE_REBUILDING) return;
  std::vector<Kept_id>& ids = kept_ids();
  auto it = std::find_if(ids.begin(), ids.end(),
                         [&](const Kept_id& k) { return k.block == block && k.face == face; });
  if (it == ids.end()) return;
  slot.he_id = it->id;
  ids.erase(it);
}

// Takes ownership of the new curve and frees the one it displaces. Callers therefore have to
// finish reading the old curve before they call this.
void replace_curve(PCURVE*& slot, PCURVE* curve) {
  if (slot) free_pcurve(&slot);
  slot = curve;
}

// Whether the (u, v) box of the face's curves reaches beyond the surface's
// box by more than 1% of a period on any side.
bool special_box_check_fails(GCO_block_struct* block, const FACE* face) {
  int uclosed = 0, vclosed = 0;
  double box[4], curves[4];
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return false;
  if (uv_box_of_face_curves(face, curves) != 0) return false;
  const double du = 0.01 * (box[2] - box[0]), dv = 0.01 * (box[3] - box[1]);
  return curves[0] < box[0] - du || curves[2] > box[2] + du || curves[1] < box[1] - dv || curves[3] > box[3] + dv;
}

// The first two fit curves: fitted at the creator's own tolerance, checked at the caller's, with
// the optional box check afterwards. The other two make polyline curves: rebuild replaces the
// curves that are there, simple fills only the empty places.
enum class Variant { fitted, checked, rebuild, simple };

// A line of the face curve list written on the progress file itself, past
// the channels.
void progress_line(const char* format, int id) {
  if (std::FILE* f = progress_stream()) {
    std::fprintf(f, format, id);
    std::fflush(f);
  }
}

// force_edge_fit_pass raised for one call, and lowered again however the
// call ends.
struct Forced_pass {
  Forced_pass() { force_edge_fit_pass = 1; }
  ~Forced_pass() { force_edge_fit_pass = 0; }
  Forced_pass(const Forced_pass&) = delete;
  Forced_pass& operator=(const Forced_pass&) = delete;
};

// The fitted curve of a real edge use: the creator of the variant, then the
// fit of the curve with its ends snapped onto collapsed corners, then (with
// "make_face_force") the creator once more with the forced pass raised.
bool fit_edge_use(GCO_block_struct* block, int surface, int curve, int direction, Variant variant,
                  double tol, double snap, PCURVE** curve_out) {
  double ends[6];
  // Shared by the first try and the forced one, so both use the same creator and arguments and
  // differ only in the switch.
  auto create = [&] {
    return variant == Variant::checked
               ? create_edge_curve_simple(block, surface, curve, direction, tol, ends, curve_out)
               : create_edge_curve(block, surface, curve, direction, ends, curve_out);
  };
  if (create() == 0) return true;
  if (create_edge_curve_at_poles(block, surface, curve, direction, snap,
                                 variant == Variant::checked ? tol : 0.00005, ends, curve_out) == 0)
    return true;
  if (run_settings.make_face_force == 0) return false;
  // The object lives until the result of create() has been compared, so the switch is up during
  // the whole second try and down again before the caller goes on.
  const Forced_pass forced;
  return create() == 0;
}

// Works in three stages whose order matters: real edges and vertex loops first, then uses without
// an edge, which are built from their neighbours' curves, then the seam alignment, which needs the
// finished list. Returns 0, or -1 when a use failed; curves made before a failure stay in the
// face.
int build_curvelist(GCO_block_struct* block, int face_id, Variant variant, double tol = 0, int report = 1) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (!face || !face->edgecurve || !face->edgeptr || !face->nedges) return -1;
  HEntity_definition& slot = block->gco_data[face_id];
  const bool fitted = variant == Variant::fitted || variant == Variant::checked;
  // Fitted builds don't lift an earlier failure mark. On a face still marked FACE_FAILED they make
  // the curves but return -1 before the alignment.
  if (!fitted && slot.he_id == FACE_FAILED) slot.he_id = FACE_REBUILDING;
  const bool only_missing = variant == Variant::simple;
  const char* edge_message = only_missing ? "Error in generation of face %d simple edge data\n"
                                          : "Error in generation of face %d edge data\n";
  // The fitted builds write their lines on the progress file itself (the
  // checked one only when asked to), the others on the error channel.
  auto message = [&](const char* format) {
    if (!fitted)
      log_error(format, face_id);
    else if (report == 1)
      progress_line(format, face_id);
  };
  const double units = run_settings.units;
  // With units of 25.4 the snap distance is 0.01 / 25.4, about 0.00039. Values of 1000 and more,
  // or not above zero, leave it at 0.01.
  const double snap = units > 0 && units < 1000 ? 0.01 / units : 0.01;
  if (fitted) {
    if (auto* s = brep_record<PSURFACE>(block, face->surfid, GCO_PSURFACE); s && s->pdegen == 1) s->pdegen = 0;
  }
  int result = 0;

  // Real edges and vertex loops.
  const int total = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < total; ++i) {
    // The sign tells the kind of use: positive is an edge id, negative a negated vertex id for a
    // vertex loop, and zero a use without an edge, left for the second loop.
    const int use = face->edgeptr[i];
    if (use == 0 || (only_missing && face->edgecurve[i])) continue;
    PCURVE* curve = nullptr;
    if (use > 0) {
      const EDGE* edge = brep_record<EDGE>(block, use, GCO_EDGE);
      double ends[6];
      const bool made =
          edge && (fitted ? fit_edge_use(block, face->surfid, edge->curvid, face->direction[i], variant, tol, snap, &curve)
                          : fit_edge_polyline_pcurve(block, face->surfid, edge->curvid, face->direction[i], ends,
                                                     &curve) == 0);
      if (made) {
        replace_curve(face->edgecurve[i], curve);
        continue;
      }
      // A failed fit leaves an older curve in place. The build then returns -1, but the face is
      // marked failed only when the use has no curve at all.
      result = -1;
      if (!face->edgecurve[i]) {
        message(edge_message);
        mark_face_failed(block, face_id);
      }
    } else {
      // INT_MIN is ruled out first because its negation overflows an int.
      if (use != INT_MIN && create_vertex_loop_pcurve(block, face->surfid, -use, &curve) == 0) {
        replace_curve(face->edgecurve[i], curve);
        continue;
      }
      message("Error in generation of face %d vertex loop data\n");
      mark_face_failed(block, face_id);
      result = -1;
    }
  }

  // Uses without an edge, from their neighbours' curves; a use taken out
  // brings the next one into its place.
  int start = 0;
  for (int d = 0; d < face->ndom; ++d) {
    int k = 0;
    while (k < face->nedges[d]) {
      const int i = start + k;
      if (face->edgeptr[i] == 0 && !(only_missing && face->edgecurve[i])) {
        // A return of 0 can mean a new curve or a removed use; only the drop in the domain's count
        // tells them apart. After a removal k must stay, or the use that moved into place i would
        // be skipped.
        const int before = face->nedges[d];
        if (create_degenerate_edge_pcurve(block, face_id, d, k, i) != 0) {
          message("Error in generation of face %d degenerate edge data\n");
          mark_face_failed(block, face_id);
          result = -1;
        } else if (face->nedges[d] < before) {
          continue;
        }
      }
      ++k;
    }
    // Adds the count as it is after removals. If the first domain shrinks from 4 uses to 3, the
    // second one starts at index 3.
    start += face->nedges[d];
  }

  // A marked face has at least one use that can't be relied on for a closed loop, so its curves
  // aren't aligned and the marker stays for a later rebuild.
  if (slot.he_id == FACE_FAILED) return -1;
  finish_face_curvelist(face, block);
  // Needs a result of 0: a rebuild in which one edge kept its old curve after a failed fit leaves
  // the slot at FACE_REBUILDING and the id parked, until a later rebuild succeeds.
  if (!fitted && result == 0) give_id_back(block, face_id);
  // Comes after the alignment, which may move curves by whole periods; measured earlier, a curve
  // merely lying one period away could fail. The face gets no failure mark here, only the -1.
  if (variant == Variant::checked && run_settings.mfclt_check != 0 && special_box_check_fails(block, face)) {
    // The curves stray beyond the surface's box: none is kept.
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i)
      if (face->edgecurve[i]) free_pcurve(&face->edgecurve[i]);
    progress_line("WARNING: Special mfclt check failure for Face gco %d\n", face_id);
    return -1;
  }
  return result;
}

}  // namespace

int make_face_curvelist(GCO_block_struct* block, int face) {
  return build_curvelist(block, face, Variant::fitted);
}

int make_face_curvelist_checked(GCO_block_struct* block, int face, double tol, int report) {
  return build_curvelist(block, face, Variant::checked, tol, report);
}

int make_face_curvelist_rebuild(GCO_block_struct* block, int face) {
  return build_curvelist(block, face, Variant::rebuild);
}

// Entries are found by block address, so those of a discarded block could match a new block at the
// same address. A null block clears the whole list. Faces still marked can't get their ids back
// from it afterwards.
void forget_face_marks(const GCO_block_struct* block) {
  std::vector<Kept_id>& ids = kept_ids();
  std::erase_if(ids, [&](const Kept_id& k) { return block == nullptr || k.block == block; });
}

int make_face_curvelist_simple(GCO_block_struct* block, int face) {
  return build_curvelist(block, face, Variant::simple);
}

// The loop is a line along the collapsed side whose point coincides with the vertex. Exactly one
// direction may be collapsed. Both codes start at 0, so if the range call sets neither, the
// surface is reported as non-degenerate.
int create_vertex_loop_pcurve(GCO_block_struct* block, int surface, int vertex, PCURVE** out) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (!v || !out) return -1;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, surface, &udegen, &vdegen, box);
  if (udegen != 0 && vdegen != 0) {
    log_error("Error in definition of vertex loop for doubly--degenerate surface\n");
    return -1;
  }
  if (udegen == 0 && vdegen == 0) {
    log_error("Error in definition of vertex loop for non-degenerate surface\n");
    return -1;
  }
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  // Candidate lines (start u, v, end u, v) and the (u, v) whose point must
  // be the vertex.
  struct Candidate {
    double line[4];
    double at[2];
  };
  std::vector<Candidate> candidates;
  const int code = udegen != 0 ? udegen : vdegen;
  // The lines run so that the box's inside lies on their left: down v at umin, up v at umax,
  // forwards in u at vmin and backwards at vmax. With code 3 the vertex position chooses between
  // the two sides.
  if (udegen != 0) {
    if (code == 1) candidates.push_back({{umin, vmax, umin, vmin}, {umin, vmax}});
    if (code == 2) candidates.push_back({{umax, vmin, umax, vmax}, {umax, vmin}});
    if (code == 3) {
      candidates.push_back({{umin, vmax, umin, vmin}, {umin, vmin}});
      candidates.push_back({{umax, vmin, umax, vmax}, {umax, vmax}});
    }
  } else {
    if (code == 1) candidates.push_back({{umin, vmin, umax, vmin}, {umin, vmin}});
    if (code == 2) candidates.push_back({{umax, vmax, umin, vmax}, {umax, vmax}});
    if (code == 3) {
      candidates.push_back({{umin, vmin, umax, vmin}, {umin, vmin}});
      candidates.push_back({{umax, vmax, umin, vmax}, {umax, vmax}});
    }
  }
  for (const Candidate& c : candidates) {
    double point[3];
    if (eval_gco_surface(block, surface, 1, c.at, point) != 0) {
      log_error("Error in evaluation of surface point\n");
      return -1;
    }
    // Compared axis by axis, not by distance, and the first side that matches is taken.
    if (std::fabs(point[0] - v->org[0]) < 0.001 && std::fabs(point[1] - v->org[1]) < 0.001 &&
        std::fabs(point[2] - v->org[2]) < 0.001)
      return create_uv_line_pcurve(c.line[0], c.line[1], c.line[2], c.line[3], out) ? 0 : -1;
  }
  log_error("Error in position of vertex on degenerate surface\n");
  return -1;
}

// Joins the end of the previous curve to the start of the next one along the collapsed side.
// Returns 0 both when it has made a line and when it has taken the use out of the domain, so the
// caller has to compare nedges.
int create_degenerate_edge_pcurve(GCO_block_struct* block, int face_id, int d, int k, int i) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (!face || !face->edgecurve || d < 0 || d >= face->ndom) return -1;
  const int n = face->nedges[d];
  const int first = sum_counts(face->nedges, d);
  if (k < 0 || k >= n || i != first + k) return -1;

  // The neighbours; a lone use of the first domain of a face of two or more
  // looks at the second domain.
  const bool alone = n == 1;
  // Neighbours wrap around within the domain: with first = 4 and n = 3, k = 0 has previous 6 and
  // next 5. A lone use outside the special case below is its own neighbour and fails unless it
  // already has a curve.
  int previous = k == 0 ? first + n - 1 : i - 1;
  int next = k == n - 1 ? first : i + 1;
  if (alone && d == 0 && i == 0 && face->ndom >= 2 && face->nedges[1] >= 1) {
    const int second = face->nedges[0];
    previous = second + face->nedges[1] - 1;
    next = second;
  }
  PCURVE* before = face->edgecurve[previous];
  PCURVE* after = face->edgecurve[next];
  if (!before || !after) return -1;
  double pe[6], ne[6];
  if (get_pcurve_end_points(before, pe) != 0 || get_pcurve_end_points(after, ne) != 0) return -1;
  // The line starts at the previous curve's end (entries 3 and 4) and ends at the next curve's
  // start (entries 0 and 1). These are copies, so replacing the use's own curve later does no harm
  // when that curve was the neighbour.
  double pu = pe[3], pv = pe[4], nu = ne[0], nv = ne[1];

  int udegen = 0, vdegen = 0, uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0}, closed_box[4];
  get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, box);
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, closed_box) != 0) uclosed = vclosed = 0;
  // Exactly one direction must have collapsed sides; with none or both there is no single side to
  // run along.
  if ((udegen != 0) == (vdegen != 0)) return -1;
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  const double period_u = umax - umin, period_v = vmax - vmin;

  // matched means that both neighbours end on a collapsed side; taken means that a whole side was
  // set as the default for a lone use, which keeps the high-side branch from overwriting the
  // low-side choice.
  bool matched = false, taken = false;
  auto set_line = [&](double a, double b, double c, double e) {
    pu = a, pv = b, nu = c, nv = e;
    taken = true;
  };
  if (udegen != 0 && vclosed == 1) {
    if (low_side(udegen)) {
      if (std::fabs(pu - umin) < 0.001 && std::fabs(nu - umin) < 0.001) {
        // At umin the line must run down v, so r is its length in periods and has to be positive.
        // With a period of 1, pv = 0.25 and nv = 0.75 give r = -0.5; pv rises by trunc(1.5) = 1 to
        // 1.25 and the line runs down by 0.5. Equal values give a full turn, and the 1.01 leaves a
        // slightly long full turn alone.
        const double r = (pv - nv) / period_v;
        if (r <= 0) pv += std::trunc(1 - r) * period_v;
        else if (r > 1.01) pv -= std::trunc(r) * period_v;
        matched = true;
      } else if (alone) {
        set_line(umin, vmax, umin, vmin);
      }
    }
    if (high_side(udegen)) {
      if (std::fabs(pu - umax) < 0.001 && std::fabs(nu - umax) < 0.001) {
        // The same rule with the sense reversed: at umax the line runs up v, so a start that isn't
        // below the end is moved down by whole periods.
        const double r = (nv - pv) / period_v;
        if (r <= 0) pv -= std::trunc(1 - r) * period_v;
        else if (r > 1.01) pv += std::trunc(r) * period_v;
        matched = true;
      } else if (alone && !taken) {
        set_line(umax, vmin, umax, vmax);
      }
    }
    // Neighbours that don't both touch the collapsed side would give a line across the inside of
    // the surface, so this counts as a failure.
    if (!matched && !alone) return -1;
  }
  if (vdegen != 0 && uclosed == 1) {
    if (low_side(vdegen)) {
      if (std::fabs(pv - vmin) < 0.001 && std::fabs(nv - vmin) < 0.001) {
        // At vmin the line runs forwards in u, at vmax backwards, with the same adjustment by
        // whole periods of u.
        const double r = (nu - pu) / period_u;
        if (r <= 0) pu -= std::trunc(1 - r) * period_u;
        else if (r > 1.01) pu += std::trunc(r) * period_u;
        matched = true;
      } else if (alone) {
        set_line(umin, vmin, umax, vmin);
      }
    }
    if (high_side(vdegen)) {
      if (std::fabs(pv - vmax) < 0.001 && std::fabs(nv - vmax) < 0.001) {
        const double r = (pu - nu) / period_u;
        if (r <= 0) pu += std::trunc(1 - r) * period_u;
        else if (r > 1.01) pu -= std::trunc(r) * period_u;
        matched = true;
      } else if (alone && !taken) {
        set_line(umax, vmax, umin, vmax);
      }
    }
    if (!matched && !alone) return -1;
  }
  // With both sides collapsed a lone use has the low side as its default. The first other domain
  // with a nonzero answer decides: -2 moves it to umax, 1 moves it to vmax, and other answers keep
  // the default.
  if ((udegen == 3 || vdegen == 3) && alone && !matched) {
    // The sense in which the other domains wrap tells which side this one
    // runs along; the list being built is read as it stands.
    for (int other = 0; other < face->ndom; ++other) {
      if (other == d) continue;
      const int answer = domain_wrap_direction_of_curves(block, face_id, other);
      if (answer == 0) continue;
      if (answer == -2 && udegen == 3 && vclosed == 1) set_line(umax, vmin, umax, vmax);
      if (answer == 1 && vdegen == 3 && uclosed == 1) set_line(umax, vmax, umin, vmax);
      break;
    }
  }
  // A gap of at most 1e-7 means that the neighbours already meet, so no line is needed and the use
  // goes out of the list.
  if (std::fabs(nv - pv) + std::fabs(nu - pu) > 1e-7) {
    PCURVE* line = nullptr;
    if (!create_uv_line_pcurve(pu, pv, nu, nv, &line)) return -1;
    replace_curve(face->edgecurve[i], line);
    return 0;
  }
  take_out_face_use(face, d, i);
  return 0;
}

namespace {

// A curve's start, end, second pole and second-to-last pole in (u, v).
struct Curve_points {
  double start[2], end[2], second[2], before_last[2];
};
Curve_points points_of(const PCURVE* c) {
  Curve_points p{};
  uv_curve_pole(c, 0, p.start);
  uv_curve_pole(c, -1, p.end);
  uv_curve_pole(c, 1, p.second);
  uv_curve_pole(c, -2, p.before_last);
  return p;
}

// One direction's part of the join of use C (start s, before any shift) to
// the previous end pe: coordinate c (0 u, 1 v) with period P and tolerance
// tol; `code` the side codes of the other direction (the collapsed sides
// the join may run through), box the surface's box.  Returns true when a
// shift was undone and counts (rules a and b).
struct Join {
  int c;
  double P, tol;
  int code;
  const double* box;
};

// Handles two kinds of gap. One close to whole periods is closed by moving C onto pe, unless the
// loop has to run along a collapsed side there. Another gap is touched only on a collapsed side,
// where C moves by whole periods until the loop runs the right way. The curve's origin is changed
// in place.
bool join_coordinate(const Join& j, PCURVE* C, const PCURVE* previous, const double s[2],
                     const double pe[2], bool both_real, bool first_use) {
  const int c = j.c, o = 1 - c;
  const double lo_side = j.box[o], hi_side = j.box[o + 2];
  const double lo = j.box[c], hi = j.box[c + 2];
  const double delta = pe[c] - s[c];
  // With P = 1 and tol = 0.1, a gap of 0.97 gives n = 1 and is closed, and 1.95 gives trunc(2.05)
  // = 2 and is closed. A gap of 0.05 also gets n = 1, misses by 0.95 and is left alone.
  const double n = std::fabs(delta) <= 1.5 * j.P ? 1 : std::trunc((0.1 * j.P + std::fabs(delta)) / j.P);
  const bool at_low = std::fabs(s[o] - lo_side) <= 0.01 && std::fabs(pe[o] - lo_side) <= 0.01;
  const bool at_high = std::fabs(s[o] - hi_side) <= 0.01 && std::fabs(pe[o] - hi_side) <= 0.01;
  if (std::fabs(std::fabs(delta) - n * j.P) < j.tol) {
    // Adds delta itself rather than n periods, so the start lands on pe in this coordinate without
    // a remainder.
    C->origin[c] += delta;
    const Curve_points cp = points_of(C), pp = points_of(previous);
    // The previous curve arrives from beyond the side's far value, C leaves
    // that way.
    const bool arrives_up = pp.before_last[o] > pe[o], leaves_up = cp.second[o] > s[o];
    const bool arrives_down = pp.before_last[o] < pe[o], leaves_down = cp.second[o] < s[o];
    // Both curves touch the collapsed side and turn back inside. If C, once shifted, leaves on the
    // wrong side of the arriving curve, the period between them was a real run along that side, so
    // the shift is undone and counted.
    if (low_side(j.code) && at_low && both_real) {
      const bool wrong = c == 0 ? cp.second[c] <= pp.before_last[c] : cp.second[c] >= pp.before_last[c];
      if (arrives_up && leaves_up && wrong) {
        C->origin[c] -= delta;
        return true;
      }
    } else if (high_side(j.code) && at_high && both_real) {
      const bool wrong = c == 0 ? cp.second[c] >= pp.before_last[c] : pp.before_last[c] >= cp.second[c];
      if (arrives_down && leaves_down && wrong) {
        C->origin[c] -= delta;
        return true;
      }
    } else if (first_use && ((std::fabs(s[c] - lo) <= j.tol && std::fabs(s[c] - lo) < std::fabs(pe[c] - lo)) ||
                             (std::fabs(s[c] - hi) <= j.tol && std::fabs(s[c] - hi) < std::fabs(pe[c] - hi)))) {
      // The loop's first curve stays at the box side.
      C->origin[c] -= delta;
    }
    return false;
  }
  // Gaps up to 0.001 count as joined, and without a collapsed side in the other direction there is
  // nothing to run along.
  if (!(std::fabs(delta) > 0.001) || j.code <= 0) return false;
  const Curve_points cp = points_of(C), pp = points_of(previous);
  const bool arrives_up = pp.before_last[o] > pe[o], leaves_up = cp.second[o] > s[o];
  const bool arrives_down = pp.before_last[o] < pe[o], leaves_down = cp.second[o] < s[o];
  // Along the bottom (vmin) and right (umax) sides the loop runs forwards:
  // the start goes into [pe, pe + P); along the top (vmax) and left (umin)
  // sides backwards: into (pe - P, pe].
  auto forwards = [&] {
    C->origin[c] += pe[c] > s[c] ? std::trunc(delta / j.P + 1) * j.P : -std::trunc((s[c] - pe[c]) / j.P) * j.P;
  };
  // With P = 1, pe = 0.2 and s = 0.7, the shift is -trunc(1.5) = -1 and the start becomes -0.3,
  // within (-0.8, 0.2].
  auto backwards = [&] {
    C->origin[c] += pe[c] < s[c] ? -std::trunc((s[c] - pe[c]) / j.P + 1) * j.P : std::trunc(delta / j.P) * j.P;
  };
  if (c == 0) {
    if (low_side(j.code) && at_low && leaves_up && arrives_up && both_real)
      forwards();
    else if (high_side(j.code) && at_high && leaves_down && arrives_down && both_real)
      backwards();
  } else {
    if (high_side(j.code) && at_high && leaves_down && arrives_down && both_real)
      forwards();
    else if (low_side(j.code) && at_low && leaves_up && arrives_up && both_real)
      backwards();
  }
  return false;
}

// The box pass of one direction: domains that lie wholly beyond a side go
// back by one period, up to the first domain inside.
void box_pass(FACE* face, int c, const double box[4], double P) {
  // The margin of 0.1% of the width keeps curves lying on a box side from counting as inside or
  // beyond.
  const double lo = box[c], hi = box[c + 2], g = 0.001 * (hi - lo);
  int start = 0;
  for (int d = 0; d < face->ndom; start += face->nedges[d], ++d) {
    const int n = face->nedges[d];
    if (n < 1 || face->edgeptr[start] < 0) continue;
    bool inside = false;
    int answer = 0;
    for (int k = 0; k < n && !inside; ++k) {
      const PCURVE* curve = face->edgecurve[start + k];
      if (!curve) continue;
      const Curve_points p = points_of(curve);
      // The midpoint catches a curve running from side to side: 0 to 1 in a box of 0 to 1 has both
      // ends on the sides, but its middle at 0.5 is inside.
      const double values[3] = {p.start[c], p.end[c], 0.5 * (p.start[c] + p.end[c])};
      for (double x : values)
        if (x > lo + g && x < hi - g) inside = true;
    }
    // Ends the pass, not just this domain: later domains stay where they are, even if they lie
    // outside.
    if (inside) break;
    for (int k = 0; k < n; ++k) {
      const PCURVE* curve = face->edgecurve[start + k];
      if (!curve) continue;
      const Curve_points p = points_of(curve);
      const double values[3] = {p.start[c], p.end[c], 0.5 * (p.start[c] + p.end[c])};
      for (double x : values) {
        if (x > hi + g) {
          answer = 3;
          break;
        }
        if (x < lo - g) {
          answer = 1;
          break;
        }
      }
    }
    if (answer == 0) continue;
    // The domain's curves move together, so the joins made before stay closed. In a box of 0 to 1,
    // a domain spanning 1.0 to 1.4 gets answer 3 and moves to 0.0 to 0.4.
    for (int k = 0; k < n; ++k)
      if (PCURVE* curve = face->edgecurve[start + k]; curve && face->edgeptr[start + k] >= 0)
        curve->origin[c] += answer == 1 ? P : -P;
  }
}

}  // namespace

// Makes each domain's curves continuous first and then moves whole domains back towards the box.
// Does nothing unless the surface is closed in u or v, and returns 0 in every case.
int finish_face_curvelist(FACE* face, GCO_block_struct* block) {
  if (!face || !face->edgecurve || !face->nedges) return 0;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0}, degen_box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return 0;
  if (uclosed != 1 && vclosed != 1) return 0;
  get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, degen_box);
  double pu = box[2] - box[0], pv = box[3] - box[1];
  const double tol_u = pu < 1e-4 ? 1e-5 : 0.1 * pu, tol_v = pv < 1e-4 ? 1e-5 : 0.1 * pv;
  const double period_u = pu, period_v = pv;
  // The lower limit keeps the divisions by the period in join_coordinate away from zero; the box
  // passes get the widths as they were before it.
  pu = std::max(pu, 1e-9), pv = std::max(pv, 1e-9);
  // The codes are crossed on purpose: a join in u can run only along a collapsed v side, and the
  // other way round. Both records point to the local box.
  const Join join_u{0, pu, tol_u, vdegen, box}, join_v{1, pv, tol_v, udegen, box};

  // The join pass.
  int start = 0;
  for (int d = 0; d < face->ndom; start += face->nedges[d], ++d) {
    const int n = face->nedges[d];
    if (n < 1 || face->edgeptr[start] < 0) continue;
    // The loop closes on its last curve, so the first one is compared with that curve's end as it
    // stands before any shift. Uses without a curve are passed over.
    int last = -1;
    for (int k = n - 1; k >= 0 && last < 0; --k)
      if (face->edgecurve[start + k]) last = start + k;
    if (last < 0) continue;
    double pe[2];
    uv_curve_pole(face->edgecurve[last], -1, pe);
    int previous = last, undos = 0, undo_at = -1;
    for (int k = 0; k < n; ++k) {
      const int i = start + k;
      PCURVE* C = face->edgecurve[i];
      if (!C) continue;
      double s[2];
      uv_curve_pole(C, 0, s);
      const bool both_real = face->edgeptr[i] > 0 && face->edgeptr[previous] > 0;
      const PCURVE* before = face->edgecurve[previous];
      if (uclosed == 1 && join_coordinate(join_u, C, before, s, pe, both_real, k == 0)) ++undos, undo_at = k;
      if (vclosed == 1 && join_coordinate(join_v, C, before, s, pe, both_real, k == 0)) ++undos, undo_at = k;
      // Read again after the shifts, so the next curve joins this one where it now lies and a
      // shift carries on along the loop.
      uv_curve_pole(C, -1, pe);
      previous = i;
    }
    // A single undone join is a deliberate gap. Turning the loop puts it between the last and
    // first use: with four uses and undo_at = 2 the order becomes 2, 3, 0, 1. The three arrays are
    // parallel and must turn together.
    if (undos == 1 && undo_at > 0) {
      std::rotate(face->edgeptr + start, face->edgeptr + start + undo_at, face->edgeptr + start + n);
      std::rotate(face->direction + start, face->direction + start + undo_at, face->direction + start + n);
      std::rotate(face->edgecurve + start, face->edgecurve + start + undo_at, face->edgecurve + start + n);
    }
  }

  // The box passes.
  if (uclosed == 1) box_pass(face, 0, box, period_u);
  if (vclosed == 1) box_pass(face, 1, box, period_v);
  return 0;
}
