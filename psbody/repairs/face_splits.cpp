// The preparation of psurface faces at knots of full multiplicity.
#include "psbody/repairs/face_splits.h"

#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/face_loops.h"
#include "geometry/brep/splits/split_faces.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "psbody/bodies/message_holds.h"
#include "psbody/repairs/uv_corner_join.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Direction 1 selects u; every other value falls through to v.
int direction_degree(const PSURFACE* s, int d) { return d == 1 ? s->degree_u : s->degree_v; }
// The columns of the pole grid run along u and the rows along v, so the u count is ncols.
int direction_poles(const PSURFACE* s, int d) { return d == 1 ? s->ncols : s->nrows; }

void psurface_knots(const PSURFACE* s, int d, Distinct_knots& k) {
  const int p = direction_degree(s, d), n = direction_poles(s, d);
  // Form 'n' carries its own knot vectors, taken here as n + p - 1 long, without the extra knot at
  // either end that the n + p + 1 convention has. Degree 3 with 7 poles gives 9 knots: 0 0 0 1 1 1
  // 2 2 2 has three distinct values of multiplicity 3, the middle one an interior knot of full
  // multiplicity. The other forms store no vector that is read here and get uniform knots.
  if (s->form == 'n')
    knot_multiplicities(d == 1 ? s->uknots : s->vknots, n + p - 1, &k.count, &k.values, &k.mults);
  else
    uniform_knot_multiplicities(p, n, &k.count, &k.values, &k.mults);
}

// Whether the direction has an interior knot of full multiplicity (only a
// direction of more poles than its degree plus one is looked at).
bool has_full_knot(const PSURFACE* s, int d) {
  const int p = direction_degree(s, d);
  // With p + 1 poles the 2p knots are used up by the two range ends, so no interior knot is left
  // to test.
  if (direction_poles(s, d) <= p + 1) return false;
  Distinct_knots k;
  psurface_knots(s, d, k);
  // The first and last distinct knots are the range ends and are skipped.
  for (int i = 1; i + 1 < k.count; ++i)
    if (k.mults[i] == p) return true;
  return false;
}

// Null when the slot yields no FACE or its surface no PSURFACE; the callers turn that into -1.
PSURFACE* face_psurface(GCO_block_struct* block, int face) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  return f ? brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE) : nullptr;
}

int trim_in_direction(PSURFACE* s, int d, double a, double b) {
  const int r = d == 1 ? trim_psurface_u(s, a, b) : trim_psurface_v(s, a, b);
  // The flag is cleared whether or not the trim succeeded.
  s->pdegen = 0;
  return r;
}

// When this is false the box may be unset, so callers must leave before they read it.
bool face_box(GCO_block_struct* block, int face, double box[4]) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  return f && uv_box_of_face_curves(f, box) == 0;
}

// The split of the face at one iso line; the faces made are appended.
int split_at(GCO_block_struct* block, int face, int d, double x, std::vector<int>& out, int* made) {
  std::vector<int> faces;
  const int r = process_split_face(block, face, d, x, faces);
  // Faces are handed on even when the split reports a non-zero result, and *made counts those of
  // this call alone, not the whole list.
  out.insert(out.end(), faces.begin(), faces.end());
  *made = static_cast<int>(faces.size());
  return r;
}

// The edge data of the face rebuilt at a growing tolerance; the messages of
// the first try reach the progress output only when every try failed.
int rebuild_face_edge_data(GCO_block_struct* block, int face) {
  // Put back before each retry, so that a value left by a failed try does not carry over into the
  // next.
  const int he_id = block->gco_data[face].he_id;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  double tol = 2e-6 / units;
  Message_hold first;
  begin_message_hold(&first);
  int r = make_face_curvelist_checked(block, face, tol, 0);
  // With units of 1 the tries run at 2e-6, 2e-5 and 2e-4, and a positive pstolmodel adds one at
  // 2e-3.
  const int retries = run_settings.parasolid.pstolmodel > 0 ? 3 : 2;
  for (int k = 0; r != 0 && k < retries; ++k) {
    block->gco_data[face].he_id = he_id;
    tol *= 10;
    Message_hold again;
    begin_message_hold(&again);
    r = make_face_curvelist_checked(block, face, tol, 0);
    drop_message_hold(&again);
  }
  if (r != 0) {
    commit_message_hold(&first);
    log_error("Error in generation of edge data for face id %d\n", face);
    return r;
  }
  drop_message_hold(&first);
  return 0;
}

// Runs the step on the face and then on every face listed before it began.
template <typename Step>
int on_face_and_made(int face, std::vector<int>& made, Step step, bool stop_on_any) {
  const size_t before = made.size();
  int r = step(face);
  for (size_t i = 0; i < before; ++i) {
    // With stop_on_any false a 1 (trimmed only) lets the pass go on and only a negative result
    // ends it. The last non-zero result is returned, so 1, 0, 0 gives 1.
    if (stop_on_any ? r != 0 : r < 0) break;
    const int s = step(made[i]);
    if (s != 0) r = s;
  }
  return r;
}

}  // namespace

int extend_psurface_to_face(GCO_block_struct* block, int face, int d, const double box[4]) {
  PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  double range[4];
  get_psurface_extents(s, range);
  const int lo = d == 1 ? 0 : 1, hi = lo + 2;
  const double r0 = range[lo], r1 = range[hi], b0 = box[lo], b1 = box[hi];
  // For a u range of 0 to 1 and a box of 0 to 0.5, m is 2.5e-5 and e is 1e-8: the lower end moves
  // to -2.5e-5, while the upper end stays at 1 because the box does not reach it.
  const double m = 5e-5 * (b1 - b0), e = (d == 1 ? 1e-8 : 2e-7) * (r1 - r0);
  double a = r0, b = r1;
  bool moved = false;
  if (b0 < r0 + e) {
    a = b0 - m;
    moved = true;
  }
  if (b1 > r1 - e) {
    b = b1 + m;
    moved = true;
  }
  if (!moved) return 0;
  return trim_in_direction(s, d, a, b) == 0 ? 1 : -1;
}

int trim_closed_psurface_to_face(GCO_block_struct* block, int face, int d, const double box[4]) {
  PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  const int lo = d == 1 ? 0 : 1, hi = lo + 2;
  const double b0 = box[lo], b1 = box[hi], w = b1 - b0, e = 5e-6 * w, f = 0.001 * w;
  Distinct_knots k;
  psurface_knots(s, d, k);
  if (k.count < 2) return -1;
  double start = k.values[0], end = k.values[k.count - 1];
  bool moved = false;
  int i = 1;
  // The knots ascend, so the last one not above the box's lower end wins. Multiplicity plays no
  // part here. Knots 0 1 2 3 4 with a box of 1.2 to 2.5 give a start of 1 and, from the next loop,
  // an end of 3.
  for (; i + 1 < k.count; ++i) {
    if (k.values[i] > b0 + e) break;
    start = k.values[i];
    moved = true;
  }
  // The index carries on from the first loop, so a knot taken as the start cannot become the end
  // too.
  for (; i + 1 < k.count; ++i)
    if (k.values[i] >= b1 - e) {
      end = k.values[i];
      moved = true;
      break;
    }
  // No interior knot lies outside the box, so the cut is made beside the box itself: knots 0 and 4
  // with a box of 1 to 3 give 0.998 to 3.002. An end that is already within that margin stays
  // where it is.
  if (!moved) {
    if (k.values[0] < b0 - f) {
      start = b0 - f;
      moved = true;
    }
    if (k.values[k.count - 1] > b1 + f) {
      end = b1 + f;
      moved = true;
    }
  }
  if (!moved) return -1;
  if (trim_in_direction(s, d, start, end) != 0) return -1;
  // The trimmed surface no longer meets itself in this direction, so its closure flag must go.
  if (d == 1)
    s->uclosed = 0;
  else
    s->vclosed = 0;
  s->pdegen = 0;
  const int r = extend_psurface_to_face(block, face, d, box);
  return r == 1 ? 1 : 0;
}

int trim_psurface_at_full_knots(GCO_block_struct* block, int face, int d) {
  PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  double box[4];
  if (!face_box(block, face, box)) return 0;
  bool trimmed = false;
  // Only stored knot vectors are searched for a knot to trim at; other forms go straight to the
  // widening below.
  if (s->form == 'n') {
    const int lo = d == 1 ? 0 : 1, hi = lo + 2;
    const double b0 = box[lo], b1 = box[hi], w = b1 - b0;
    const int level = run_settings.parasolid.pstolmodel;
    const bool tolerant = level >= 1 && level <= 99;
    // How far inside the box a knot may lie and still be taken. A box 2 wide allows 1e-5, or 0.01
    // when pstolmodel is 1 to 99; at that setting a box 0.05 wide allows 0.005.
    const double t = !tolerant ? 5e-6 * w : (w > 0.1 ? 0.01 : 0.1 * w);
    const int p = direction_degree(s, d);
    Distinct_knots k;
    psurface_knots(s, d, k);
    if (k.count >= 2) {
      double start = k.values[0], end = k.values[k.count - 1];
      // The range ends are the first candidates, so a knot replaces one only when it is strictly
      // nearer the box. With full knots at 1 and 2 in a range of 0 to 3, a box of 1.2 to 1.9 trims
      // the surface to 1 to 2.
      double best0 = std::fabs(start - b0), best1 = std::fabs(end - b1);
      bool moved = false;
      int i = 1;
      for (; i + 1 < k.count; ++i) {
        const double x = k.values[i];
        if (k.mults[i] == p && x <= b0 + t && std::fabs(x - b0) < best0) {
          start = x;
          best0 = std::fabs(x - b0);
          moved = true;
          continue;
        }
        // Tested after the acceptance above, so that a knot just past the box's lower end but
        // within t still gets its chance. The knot that breaks the loop is looked at again as a
        // possible end.
        if (x > b0) break;
      }
      for (; i + 1 < k.count; ++i) {
        const double x = k.values[i];
        if (k.mults[i] == p && x >= b1 - t && std::fabs(x - b1) < best1) {
          end = x;
          best1 = std::fabs(x - b1);
          moved = true;
          // Later knots can only lie farther from the box.
          if (x >= b1) break;
        }
      }
      if (moved) {
        if (trim_in_direction(s, d, start, end) != 0) return -1;
        trimmed = true;
      }
    }
  }
  // Runs even without a trim, and also covers a box that sticks out past a knot chosen slightly
  // inside it. 3 - d is the other direction.
  const int a = extend_psurface_to_face(block, face, d, box);
  const int b = extend_psurface_to_face(block, face, 3 - d, box);
  return trimmed || a == 1 || b == 1 ? 1 : 0;
}

int split_face_at_full_knots(GCO_block_struct* block, int face, int d, std::vector<int>& new_faces) {
  PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  if (s->form != 'n') return 0;
  const int remembered = trim_psurface_at_full_knots(block, face, d) == 1 ? 1 : 0;
  // Fetched again because the trim worked on the face's surface; the degree and knots below must
  // be those after it.
  s = face_psurface(block, face);
  if (!s) return -1;
  const int p = direction_degree(s, d);
  // The trim may have removed every interior knot; then only its own result is left to report.
  if (direction_poles(s, d) <= p + 1) return remembered;
  Distinct_knots k;
  psurface_knots(s, d, k);
  std::vector<int> made;
  int split_result = 0, last = 0;
  for (int i = 1; i + 1 < k.count && last >= 0; ++i) {
    if (k.mults[i] != p) continue;
    int count = 0;
    split_result = split_at(block, face, d, k.values[i], made, &count);
    last = split_result;
    // After a split that made faces, the knots in k no longer describe the pieces, so each piece
    // is searched afresh by recursion and this loop ends. A knot whose split made nothing just
    // leads to the next one.
    if (count > 0 && split_result == 0) {
      const size_t first_made = made.size();
      std::vector<int> more;
      last = split_face_at_full_knots(block, face, d, more);
      // Only the faces made at this level are visited; those in more have already been through
      // their own recursion.
      for (size_t j = 0; j < first_made && last >= 0; ++j) {
        const int r = split_face_at_full_knots(block, made[j], d, more);
        if (r != 0) last = r;
      }
      made.insert(made.end(), more.begin(), more.end());
      break;
    }
  }
  new_faces.insert(new_faces.end(), made.begin(), made.end());
  // This call's own trim is reported as 1 only when no face was made and the last split returned
  // 0.
  if (!made.empty()) return last;
  if (split_result != 0) return split_result;
  return remembered;
}

int split_closed_psurface_face(GCO_block_struct* block, int face, int* changed, std::vector<int>& new_faces) {
  PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  int uc = 0, vc = 0;
  double range[4];
  check_psurface_closed(s, &uc, &vc, range);
  if (!uc && !vc) return 0;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  // The box is measured from the face's (u, v) curves, so they are made first when the first one
  // is absent.
  if (f->edgecurve == nullptr || f->edgecurve[0] == nullptr)
    if (make_face_curvelist(block, face) != 0) return -1;
  double box[4];
  if (!face_box(block, face, box)) return -1;
  const int closed[2] = {uc, vc};
  for (int d = 1; d <= 2; ++d) {
    if (closed[d - 1] != 1) continue;
    const int lo = d == 1 ? 0 : 1, hi = lo + 2;
    const double period = range[hi] - range[lo], width = box[hi] - box[lo];
    // With a period of 1, a face 0.9 wide gets its surface trimmed, while one 0.995 wide is split
    // instead.
    if (0.99 * period > width) {
      if (trim_closed_psurface_to_face(block, face, d, box) < 0) return -1;
      *changed = 1;
      continue;
    }
    s = face_psurface(block, face);
    if (!s) return -1;
    Distinct_knots k;
    psurface_knots(s, d, k);
    if (k.count < 2) continue;
    double x = 0.5 * (k.values[0] + k.values[1]);
    // Without interior knots the middle of the single span serves. Otherwise the strict comparison
    // keeps the first of equals: multiplicities 3 1 2 2 3 pick the third knot.
    if (k.count > 2) {
      int best = 1;
      for (int i = 2; i + 1 < k.count; ++i)
        if (k.mults[i] > k.mults[best]) best = i;
      x = k.values[best];
    }
    int count = 0;
    split_at(block, face, d, x, new_faces, &count);
  }
  return 0;
}

int split_psurface_face(GCO_block_struct* block, int face, int* changed, std::vector<int>& new_faces) {
  PSURFACE* s = face_psurface(block, face);
  if (!s) return -1;
  if (!has_full_knot(s, 1) && !has_full_knot(s, 2)) return 0;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  const int uses = sum_counts(f->nedges, f->ndom);
  // The old (u, v) curves are freed so that the rebuild starts without them; the corner join then
  // works on the new ones.
  for (int i = 0; i < uses; ++i)
    if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
  if (int r = rebuild_face_edge_data(block, face); r != 0) return r;
  join_face_uv_curves_at_corners(block, face);

  std::vector<int> made;
  // Both slot numbers start just past the last used slot.
  int lowest = block->num_ents, next_free = block->num_ents, count = 0;
  int failure = process_face_vertex_loops(block, face, &lowest, &next_free, &count, made);
  if (failure == 0 && made.empty()) failure += split_closed_psurface_face(block, face, changed, made);

  int r = failure;
  if (failure == 0) {
    std::vector<int> more;
    // The steps append to more rather than to made, which is being walked. Merging afterwards lets
    // the v pass also visit the faces that the u pass made.
    r = on_face_and_made(face, made, [&](int g) { return split_face_at_full_knots(block, g, 1, more); }, false);
    made.insert(made.end(), more.begin(), more.end());
    if (r >= 0) {
      more.clear();
      const int v = on_face_and_made(face, made, [&](int g) { return split_face_at_full_knots(block, g, 2, more); },
                                     false);
      made.insert(made.end(), more.begin(), more.end());
      // A v result of 1 replaces only 0, so it cannot hide another u result; a failure in v does
      // replace a 1.
      if (v != 0 && (r == 0 || v != 1)) r = v;
    }
  }
  if (r == 1) {
    *changed = 1;
  } else if (r != 0) {
    // Faces made before the failure are still handed to the caller, since they already exist in
    // the block.
    new_faces.insert(new_faces.end(), made.begin(), made.end());
    return r;
  }
  std::vector<int> more;
  // The closed directions are checked last, on every piece, and here any non-zero result stops the
  // pass.
  r = on_face_and_made(face, made, [&](int g) { return split_closed_psurface_face(block, g, changed, more); }, true);
  made.insert(made.end(), more.begin(), more.end());
  new_faces.insert(new_faces.end(), made.begin(), made.end());
  return r;
}
