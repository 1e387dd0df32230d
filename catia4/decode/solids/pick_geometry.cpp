/*
 * Turns a feature pick, given as designated faces and trims, into the edges or faces of the
 * current local solid that it means. The three find functions share one path: fetch the local
 * solid's faces, narrow them by bounding box, read each candidate into scratch slots past the
 * committed entities, and test its edges by projecting points onto surfaces. A Scratch object owns
 * those slots and puts block and gco_ids back, so answers leave as element numbers and not as
 * slots. The tolerance, scaled by the run's units, is shared by the box widening and the geometric
 * tests.
 */
#include "catia4/decode/solids/pick_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catia4/decode/faces/face_read.h"
#include "catia4/decode/faces/face_steps.h"
#include "catia4/decode/solids/feature_edges.h"
#include "catia4/decode/solids/subrecord_bytes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/references.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Shrinks as the unit grows: units of 10 give 0.001. A zero or negative setting counts as 1, which
// avoids the division by zero.
double tolerance() {
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  return 0.01 / units;
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

int type_of_element(int element) {
  const int w = entry_of_element(element);
  return w < 0 ? -9999 : get_element_type(w);
}

// 0 stands for every failure, so a caller must not take it for an element.
int base_surface_of(int face) {
  int base = 0, type = 0, status = 0;
  find_face_base_surface(0, face, base, type, status);
  return status == 0 && base > 0 ? base : 0;
}

// The bound is num_ents, not n_alloc: a scratch slot can be looked up only once num_ents has been
// raised over it. Slot 0 is refused, as 0 means no entity in the id fields.
template <typename T>
T* record_at(GCO_block_struct& block, int id, int type) {
  if (id <= 0 || id >= block.num_ents) return nullptr;
  HEntity_definition& s = block.gco_data[id];
  if (s.header == nullptr || s.header->entity_type != type || s.entity == nullptr) return nullptr;
  return static_cast<T*>(s.entity);
}

// The distance of a point from its projection onto the surface: false when
// the projection fails.
bool off_surface(const double point[3], int surface, GCO_block_struct& block, double tol, double& d) {
  double eval[9], uv[2] = {0, 0};
  if (surface_point_to_uv(point, &block, surface, tol, 0, 0, eval, uv) != 0) return false;
  d = distance(point, eval);
  return true;
}

// The scratch reads of one search: the slots from the committed count on
// and the gco_ids entries they overwrite, both put back by `release`.
struct Scratch {
  GCO_block_struct& block;
  std::vector<int>& gco_ids;
  const int committed;
  const std::vector<int> saved;
  int next;
  // Everything at or above the num_ents found here is treated as scratch, so no lasting entity may
  // be added to the block while a Scratch is alive.
  Scratch(GCO_block_struct& b, std::vector<int>& ids)
      : block(b), gco_ids(ids), committed(b.num_ents), saved(ids), next(b.num_ents) {}
  // Runs on every way out of a search, so early returns also leave the block and gco_ids as they
  // were found.
  ~Scratch() { release(committed); }
  // Frees the scratch entities from `from` on.
  void release(int from) {
    for (int s = from; s < next && s < block.n_alloc; ++s) clear_face_slot(block, s);
    next = from;
    // The whole vector goes back to its state before the search, even on a partial release.
    // Entries for the pick's own faces are lost with it, but their slots below `from` stay, and
    // the search reaches those by slot number.
    gco_ids = saved;
    block.num_ents = std::max(committed, from);
  }
};

// Boxes are stored as low, high for each axis, so even places move down and odd places move up.
void grow(std::vector<double>& box, double t) {
  for (int i = 0; i < 6; ++i) box[static_cast<size_t>(i)] += i % 2 == 0 ? -t : t;
}

void trace_side(const char* label, const face_designation& d) {
  log_debug("%s type %3d pos %3d prim %6d nface %3d", label, d.designation_type, d.position, d.primitive, d.face_count);
  for (int f : d.faces) log_continue(" %d", f);
  log_continue("\n");
}

void trace_pick(const feature_pick& pick, bool both) {
  if (!debug_at(21)) return;
  trace_side("<DEBUG>: Face 1", pick.first_side);
  if (!both) return;
  trace_side("<DEBUG>: Face 2", pick.second_side);
  for (int i = 0; i < pick.trim_count && i < static_cast<int>(pick.trims.size()); ++i) {
    const face_designation& d = pick.trims[static_cast<size_t>(i)];
    log_debug("<DEBUG>: Trim %d type %3d pos %3d prim %6d nface %3d", i, d.designation_type, d.position, d.primitive,
              d.face_count);
    for (int f : d.faces) log_continue(" %d", f);
    log_continue("\n");
  }
}

// The faces of the feature's current local solid; none, with the error
// logged, when they cannot be had.
std::vector<int> local_solid_faces(int feature_code) {
  int n = 0;
  std::vector<int> faces = get_current_local_solid_faces(feature_code, n);
  if (faces.empty()) log_error("<Error>: Failed to get faces for local solid\n");
  return faces;
}

bool listed(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The sides of an edge pick read into scratch slots: surfaces, base
// surfaces and the two boxes.
struct Pick_faces {
  // s1 and s2 are slots of the surfaces read, 0 when there is none; base1 and base2 are element
  // ids. trims holds one surface slot for each trim, again 0 when it could not be read. The slots
  // are valid until the scratch area is released below them.
  int s1 = 0, s2 = 0, base1 = 0, base2 = 0;
  bool box1 = false, box2 = false;
  std::vector<double> b1 = std::vector<double>(6), b2 = std::vector<double>(6);
  std::vector<int> trims;
};

void read_side(int model, int face, Scratch& scratch, int& surface, int& base, bool& has_box, std::vector<double>& box,
               int& error) {
  int e = 0;
  const FACE* f = read_face_to_scratch_slot(model, face, scratch.block, scratch.gco_ids, scratch.next, surface, e);
  if (e != 0) error = e;
  // Without a FACE the element is taken to be a surface already and serves as its own base.
  base = f != nullptr ? base_surface_of(face) : face;
  int be = 0;
  get_element_box(face, box.data(), be);
  // A missing box is not an error of the read; the box functions below work with whichever side
  // has one.
  has_box = be == 0;
}

// The union of the two boxes, or the one there is, widened.
std::vector<double> union_box(const Pick_faces& p, double t) {
  std::vector<double> box = p.box1 ? p.b1 : p.b2;
  if (p.box1 && p.box2)
    for (int i = 0; i < 6; i += 2) {
      box[static_cast<size_t>(i)] = std::min(p.b1[static_cast<size_t>(i)], p.b2[static_cast<size_t>(i)]);
      box[static_cast<size_t>(i) + 1] = std::max(p.b1[static_cast<size_t>(i) + 1], p.b2[static_cast<size_t>(i) + 1]);
    }
  grow(box, t);
  return box;
}

// The intersection of the two boxes, widened, which is where a shared edge has to lie. On one axis
// [0, 10] and [8, 20] with t = 0.01 give [7.99, 10.01], where union_box gives [-0.01, 20.01]. With
// a single box there is nothing to intersect and the union's answer is used.
std::vector<double> meeting_box(const Pick_faces& p, double t) {
  if (!(p.box1 && p.box2)) return union_box(p, t);
  std::vector<double> box(6);
  for (int i = 0; i < 6; i += 2) {
    box[static_cast<size_t>(i)] = std::max(p.b1[static_cast<size_t>(i)], p.b2[static_cast<size_t>(i)]);
    box[static_cast<size_t>(i) + 1] = std::min(p.b1[static_cast<size_t>(i) + 1], p.b2[static_cast<size_t>(i) + 1]);
  }
  grow(box, t);
  return box;
}

// Reads both sides' faces f1 and f2 and the first face of every trim:
// false (after the message) when neither side has a box.
bool read_pick_faces(int model, const feature_pick& pick, int f1, int f2, Scratch& scratch, Pick_faces& p,
                     int& error) {
  read_side(model, f1, scratch, p.s1, p.base1, p.box1, p.b1, error);
  read_side(model, f2, scratch, p.s2, p.base2, p.box2, p.b2, error);
  if (!p.box1 && !p.box2) {
    log_error("<ERROR>: Failed to get volumes\n");
    return false;
  }
  if (!p.box1) log_warning("<WARNING>: Failed to get volume for face 1\n");
  if (!p.box2) log_warning("<WARNING>: Failed to get volume for face 2\n");
  for (int i = 0; i < pick.trim_count && i < static_cast<int>(pick.trims.size()); ++i) {
    const face_designation& d = pick.trims[static_cast<size_t>(i)];
    int surface = 0, e = 0;
    if (!d.faces.empty()) {
      read_face_to_scratch_slot(model, d.faces[0], scratch.block, scratch.gco_ids, scratch.next, surface, e);
      if (e != 0) error = e;
    }
    // Pushed even when it is 0, so that places in the list keep matching the trims;
    // check_edge_against_trims passes over a 0.
    p.trims.push_back(surface);
  }
  return true;
}

// The candidate's own surface can be the side's surface read a second time into another slot, so
// the two are compared by he_id. Equal ids settle it without projecting points. A side whose
// surface was not read (0) accepts no edge.
bool on_side(GCO_block_struct& block, int edge, int candidate_surface, int side_surface, double t) {
  if (side_surface <= 0) return false;
  if (candidate_surface > 0 && candidate_surface < block.num_ents && side_surface < block.num_ents &&
      block.gco_data[candidate_surface].he_id == block.gco_data[side_surface].he_id)
    return true;
  return edge_lies_on_face(edge, side_surface, t, block) == 1;
}

// One attempt of the edge search over the candidates of a box.
void search_edges(int model, int attempt, const std::vector<int>& current, const std::vector<double>& box,
                  const feature_pick& pick, const Pick_faces& p, Scratch& scratch, std::vector<int>& answer, int& pending,
                  int& error) {
  GCO_block_struct& block = scratch.block;
  const double t = tolerance();
  int n = 0;
  const std::vector<int> candidates =
      select_box_candidate_faces(model, attempt, current, box.data(), p.base1, p.base2, scratch.gco_ids, block, n, error);
  const bool trimmed = pick.trim_count > 0;
  for (int c : candidates) {
    const int before = scratch.next;
    int sc = 0, e = 0;
    const FACE* f = read_face_to_scratch_slot(model, c, block, scratch.gco_ids, scratch.next, sc, e);
    if (e != 0) error = e;
    if (debug_at(21)) log_debug("<DEBUG>: Read face %d %d\n", c, sc);
    if (f != nullptr) {
      // edgeptr is one flat list over all domains, so this index runs on from domain to domain and
      // must advance for skipped edges too.
      int use = 0;
      for (int d = 0; d < f->ndom; ++d) {
        // h is the state of a chain of edges running from one trim to another: 0 when none is
        // open, otherwise the negative verdict of the edge that opened it. mark is the size of the
        // answer when the chain opened. All three start anew for each domain, so a chain cannot
        // cross from one boundary loop to the next.
        int h = 0, mark = static_cast<int>(answer.size()), last_curve = 0;
        for (int k = 0; k < f->nedges[d]; ++k, ++use) {
          const int edge = f->edgeptr[use];
          if (edge < 1) continue;
          const EDGE* ed = record_at<EDGE>(block, edge, GCO_EDGE);
          if (ed == nullptr || ed->curvid <= 0 || ed->curvid >= block.num_ents) continue;
          // The answer keeps the he_id, because the slot number in curvid loses its meaning once
          // the scratch slots are released.
          const int curve = block.gco_data[ed->curvid].he_id;
          // Neighbouring faces both bring the edge they share, so a curve already taken is passed
          // over.
          if (listed(answer, curve)) continue;
          if (!on_side(block, edge, sc, p.s1, t) || !on_side(block, edge, sc, p.s2, t)) continue;
          if (!trimmed) {
            answer.push_back(curve);
            continue;
          }
          pending = pending == 0 ? curve : -pending;
          const int v = check_edge_against_trims(ed->curvid, static_cast<int>(p.trims.size()), p.trims.data(), t, block);
          bool tangent = false;
          // Opened with -1, the chain's first edge starts on a trim and its free end is its end,
          // which is what the first argument is tested at. Opened with -2 it is the start that is
          // free, so the new edge goes first and its end is tested against the last curve.
          if (h == -1 && last_curve > 0) tangent = curves_meet_tangentially(last_curve, ed->curvid, t, block) == 1;
          if (h == -2 && last_curve > 0) tangent = curves_meet_tangentially(ed->curvid, last_curve, t, block) == 1;
          if (v == 0 && !tangent) continue;
          pending = -pending;
          // With two trims, edge A with verdict -1 opens a chain, B with verdict 0 that touches A
          // is kept as a link, and C with verdict -2 closes it, so all three stay.
          if (v < 0 && h == 0) mark = static_cast<int>(answer.size());
          answer.push_back(curve);
          last_curve = ed->curvid;
          if (v < 0) h = h == 0 ? v : 0;
        }
        // A chain still open at the end of the domain never reached the other trim. With an even
        // number of trims its edges are dropped by cutting the answer back to where it opened: A
        // and B alone would leave nothing.
        if (h < 0 && pick.trim_count % 2 == 0) answer.resize(static_cast<size_t>(mark));
      }
    }
    // Frees this candidate only; the pick's faces and trims lie below `before` and are needed for
    // the next one.
    scratch.release(before);
  }
}

}  // namespace

// Returns the FACE for a face element, null for a surface element, which then gives surface_slot
// only. Null with error 0 and surface_slot 0 means the element is unknown or of a type not
// handled. `scratch` is advanced past whatever was read, so the caller can release it.
FACE* read_face_to_scratch_slot(int model, int element, GCO_block_struct& block, std::vector<int>& gco_ids,
                                int& scratch, int& surface_slot, int& error) {
  surface_slot = 0;
  error = 0;
  // Room is made before the read: with fewer than 500 free slots the block grows by 2500, and the
  // read is given up when that did not help.
  if (block.n_alloc - scratch < 500) grow_gco_block(&block, block.n_alloc + 2500, 0, nullptr);
  if (block.n_alloc - scratch < 500) {
    log_error("ERROR  : unable to extend storage - no memory\n");
    error = 1998;
    return nullptr;
  }
  Catia4_entity_info info{};
  if (element <= 0 || element >= static_cast<int>(gco_ids.size()) || entity_info(model, element, info) != 0 ||
      info.size <= 0)
    return nullptr;
  // Everything read for the test is read afresh into the scratch slots.
  const int saved_start = item_start;
  // item_start is global state of the readers, so it is set back below whether or not the read
  // succeeded.
  item_start = scratch;
  int ngco = scratch;
  FACE* face = nullptr;
  if (info.type == 6) {
    Face_mass_properties mprops;
    const int saved_mprops = run_settings.mprops;
    // Mass properties are switched off for the trial read and restored right after it.
    run_settings.mprops = 0;
    error = RD_face_CATIA(model, element, info.size, info.layer, 0, gco_ids, block, ngco, mprops);
    run_settings.mprops = saved_mprops;
    const int slot = gco_ids[static_cast<size_t>(element)];
    if (error == 0 && slot >= scratch && slot < ngco) {
      face = record_at<FACE>(block, slot, GCO_FACE);
      if (face != nullptr) surface_slot = face->surfid;
    }
  } else if (info.type == 4 || info.type == 5) {
    int surface = element;
    error = util_face_srf(model, surface, info.layer, gco_ids, block, ngco);
    if (error == 0) surface_slot = surface;
  }
  item_start = saved_start;
  // Advanced after a failed read as well, so entities made before the failure are still within the
  // range that release clears.
  scratch = std::max(scratch, ngco);
  // record_at refuses slots at or above num_ents, so without this the caller could not look up the
  // edges of the face it just got.
  block.num_ents = std::max(block.num_ents, scratch);
  return face;
}

// A face first gives its own kind-180 box; when that is missing or short, the kind-2 box of its
// base surface is used, which may be larger than the face. Elements other than faces need type 5.
// On error the box may be partly filled and must not be used.
void get_element_box(int element, double box[6], int& error) {
  error = 0;
  int type = type_of_element(element);
  int source = element, kind = 2;
  Subrecord_bytes r;
  if (type == 6) {
    // Six singles from byte 8 on end at byte 31, hence the minimum of 32.
    if (read_subrecord_bytes(element, 180, r) == 0 && r.size() >= 32) {
      kind = 180;
    } else {
      source = base_surface_of(element);
      type = source > 0 ? type_of_element(source) : -9999;
    }
  }
  if (kind == 2) {
    if (type != 5 || read_subrecord_bytes(source, 2, r) != 0) {
      error = -1;
      return;
    }
  }
  for (int i = 0; i < 6; ++i)
    if (!r.single(8 + 4 * i, box[i])) {
      error = -1;
      return;
    }
}

// The boxes meet only if their intervals meet on all three axes. The last of the three tests
// catches a box that spans the search interval: [0, 10] against a search of [2, 4] has neither end
// inside.
bool boxes_overlap(const double search[6], const double b[6]) {
  for (int i = 0; i < 6; i += 2) {
    const double lo = search[i], hi = search[i + 1], b0 = b[i], b1 = b[i + 1];
    // Ends on the search box's sides count: a box equal to it meets it.
    const bool meets = (lo <= b0 && b0 <= hi) || (lo <= b1 && b1 <= hi) || (b0 <= lo && hi <= b1);
    if (!meets) return false;
  }
  return true;
}

std::vector<int> select_box_candidate_faces(int, int, const std::vector<int>& faces, const double search[6],
                                            int base1, int base2, std::vector<int>&, GCO_block_struct&, int& count,
                                            int& error) {
  error = 0;
  std::vector<int> kept;
  // Each kept face's index in the input list, carried along only so that the trace can show its
  // place.
  std::vector<size_t> places;
  for (size_t i = 0; i < faces.size(); ++i) {
    double box[6];
    int e = 0;
    get_element_box(faces[i], box, e);
    // A face without a box cannot be ruled out.
    if (e != 0 || boxes_overlap(search, box)) {
      kept.push_back(faces[i]);
      places.push_back(i);
    }
  }
  if (debug_at(21)) {
    log_debug("<DEBUG>: surface for face 1 %d\n", base1);
    log_debug("<DEBUG>: surface for face 2 %d\n", base2);
    log_debug("<DEBUG>: Nfaces %d\n", static_cast<int>(kept.size()));
  }
  // Setting the variable, to whatever value, keeps only the faces on the base surface of either
  // side. If that would leave none, the choice made by box stands.
  if (std::getenv("VX_USE_UNDERLYING_SURFACE") != nullptr) {
    std::vector<int> narrow;
    std::vector<size_t> narrow_places;
    for (size_t i = 0; i < kept.size(); ++i) {
      const int base = base_surface_of(kept[i]);
      if (debug_at(21)) log_debug("<DEBUG>: surface for face %d %d %d\n", kept[i], base, base1);
      if (base > 0 && (base == base1 || base == base2)) {
        narrow.push_back(kept[i]);
        narrow_places.push_back(places[i]);
      }
    }
    if (!narrow.empty()) {
      kept.swap(narrow);
      places.swap(narrow_places);
    }
  }
  if (debug_at(21)) {
    log_debug("<DEBUG>: local solide\n");
    for (size_t i = 0; i < kept.size(); ++i)
      log_debug("<DEBUG>: %d *FAC%d\n", static_cast<int>(i), static_cast<int>(places[i]) + 1);
  }
  count = static_cast<int>(kept.size());
  return kept;
}

// Returns 1 when the edge follows the surface within t, 0 when it does not or its curve cannot be
// evaluated. An end vertex can only reject: it does so when its projection succeeds and is too far
// away, while a failed one is passed over. The points at 0.25, 0.5 and 0.75 must all project and
// all be near, so an edge that merely has both ends on the surface is refused.
int edge_lies_on_face(int edge, int surface, double t, GCO_block_struct& block) {
  const EDGE* e = record_at<EDGE>(block, edge, GCO_EDGE);
  if (e == nullptr) return 0;
  for (int end = 0; end < 2; ++end) {
    const VERTEX* v = record_at<VERTEX>(block, e->vertid[end], GCO_VERTEX);
    double d = 0;
    if (v != nullptr && off_surface(v->org, surface, block, t, d) && d > t) return 0;
  }
  // The curve's inner points are tested whatever the ends gave: an end
  // whose projection failed proves nothing.
  const double params[3] = {0.25, 0.5, 0.75};
  double pts[9];
  if (eval_gco_curve(&block, e->curvid, 3, params, 1, pts) != 0) return 0;
  for (int i = 0; i < 3; ++i) {
    double d = 0;
    if (!off_surface(pts + 3 * i, surface, block, t, d) || d > t) return 0;
  }
  return 1;
}

// Verdicts: 1 the edge is bounded by the trims, 0 it is not wanted, -1 only its start is on a
// trim, -2 only its end, -3 it lies along one of two trims. With two trims, a start on the first
// gives -1 and an end on the second turns that into 1. The loop stops at the first positive
// verdict.
int check_edge_against_trims(int curve, int trim_count, const int* trims, double t, GCO_block_struct& block) {
  const double params[3] = {0.0, 0.5, 1.0};
  double pts[9];
  if (eval_gco_curve(&block, curve, 3, params, 1, pts) != 0) return 0;
  int v = 0, note = 0;
  for (int i = 0; i < trim_count && v <= 0; ++i) {
    const int s = trims[i];
    if (s <= 0) continue;
    double ds = 0, de = 0;
    // A failed projection is given a distance beyond the tolerance, so that end counts as off the
    // trim.
    if (!off_surface(pts, s, block, t, ds)) ds = 2 * t + 1;
    if (!off_surface(pts + 6, s, block, t, de)) de = 2 * t + 1;
    const bool start_on = ds < t, end_on = de < t;
    if (!start_on && !end_on) {
      // For a trim the edge does not touch, note records which end is nearer: -1 the start, -2 the
      // end.
      note = de > ds ? -1 : -2;
    } else if (start_on && end_on) {
      // Both ends on one trim is ambiguous: if the middle leaves the surface the edge spans from
      // trim to trim and is complete, otherwise it runs along the trim.
      double dm = 0;
      if (!off_surface(pts + 3, s, block, t, dm) || dm > t) v = 1;
      else if (trim_count == 2) v = -3;
    } else if (start_on) {
      v = (v == -3 || v == -2) ? 1 : -1;
    } else {
      v = (v == -3 || v == -1) ? 1 : -2;
    }
  }
  if (v >= 0) return v;
  // The end that sits on one trim is also the one nearer to the untouched trim, so the edge leads
  // away from the region between them. If the edge starts on the first trim and its end is nearer
  // to the second, v is -1 and note -2, and the edge is kept as the start of a chain.
  if (v == note) return 0;
  // With a single trim there is no second one to reach, so touching it at one end is enough.
  if (trim_count == 1) return 1;
  return v;
}

// Not symmetric: only the end of `a` is tested, against both ends of `b`, so the order of the
// arguments matters.
int curves_meet_tangentially(int a, int b, double t, GCO_block_struct& block) {
  const double one = 1.0, ends[2] = {0.0, 1.0};
  // Each evaluated point takes six reals, the position and then the first derivative; pb + 6 is
  // therefore the end of `b`.
  double pa[6], pb[12];
  if (eval_curve_points(&block, a, 1, &one, 1, pa) != 0 || eval_curve_points(&block, b, 2, ends, 1, pb) != 0) return 0;
  int at = -1;
  if (distance(pa, pb) < t) at = 0;
  else if (distance(pa, pb + 6) < t) at = 1;
  if (at < 0) return 0;
  if (debug_at(21)) log_debug("<FEAT> : Curves meet ");
  // Unless the variable is set, curves that touch are accepted whatever their directions. A value
  // that is not a finite number falls back to 0.1.
  const char* value = std::getenv("VX_CHECK_CURVES_ARE_TANGENTIAL");
  if (value == nullptr) {
    if (debug_at(21)) log_continue("\n");
    return 1;
  }
  char* end = nullptr;
  double threshold = std::strtod(value, &end);
  if (end == value || !std::isfinite(threshold)) threshold = 0.1;
  double ta[3] = {pa[3], pa[4], pa[5]}, tb[3] = {pb[6 * at + 3], pb[6 * at + 4], pb[6 * at + 5]};
  const double la = std::sqrt(ta[0] * ta[0] + ta[1] * ta[1] + ta[2] * ta[2]);
  const double lb = std::sqrt(tb[0] * tb[0] + tb[1] * tb[1] + tb[2] * tb[2]);
  const double dot = la > 0 && lb > 0 ? (ta[0] * tb[0] + ta[1] * tb[1] + ta[2] * tb[2]) / (la * lb) : 0.0;
  // The absolute value makes opposite directions count as tangent. A threshold of 0.1 admits
  // angles up to about 26 degrees, as the cosine must exceed 0.9. A zero derivative gives d = 1.
  const double d = 1.0 - std::fabs(dot);
  if (d < threshold) {
    if (debug_at(21)) log_continue("and are tangential %g < %g\n", d, threshold);
    return 1;
  }
  if (debug_at(21)) log_continue("but are not tangential %g > %g\n", d, threshold);
  return 0;
}

// Returns the he_ids of the curves, from the first pair of side faces that yields any; later pairs
// are not tried. A pair for which neither face has a box ends the whole search.
std::vector<int> find_edges_between_pick_faces(int model, int feature_code, const feature_pick& pick,
                                               std::vector<int>& gco_ids, GCO_block_struct& block, int& count,
                                               int& error) {
  count = 0;
  error = 0;
  trace_pick(pick, true);
  const std::vector<int> current = local_solid_faces(feature_code);
  std::vector<int> answer;
  if (current.empty()) return answer;
  const double t = tolerance();
  Scratch scratch(block, gco_ids);
  int pending = 0;
  bool ended = false;
  for (int f1 : pick.first_side.faces) {
    for (int f2 : pick.second_side.faces) {
      if (!answer.empty() || ended) break;
      Pick_faces p;
      if (!read_pick_faces(model, pick, f1, f2, scratch, p, error)) {
        ended = true;
        break;
      }
      // The small box is tried first because it lets fewer faces be read; the union is searched
      // only when that brought nothing.
      search_edges(model, 1, current, meeting_box(p, t), pick, p, scratch, answer, pending, error);
      if (answer.empty()) {
        if (debug_at(21)) log_debug("<DEBUG>: Minimal volumn search failed\n");
        search_edges(model, 2, current, union_box(p, t), pick, p, scratch, answer, pending, error);
      }
      scratch.release(scratch.committed);
      if (debug_at(21)) log_debug("<DEBUG>: Found %d edges\n", static_cast<int>(answer.size()));
    }
    if (!answer.empty() || ended) break;
  }
  // For a trimmed pick with no accepted edge, a positive pending is the he_id of the first edge
  // that was found on both sides, and it is returned rather than nothing.
  if (answer.empty() && pending > 0) {
    answer.push_back(pending);
    log_debug("<DEBUG>: only found one edge but failed on trimming\n");
  }
  count = static_cast<int>(answer.size());
  return answer;
}

// `slot` is the feature being built, whose parent edges collected so far are the curves to
// continue. If it is not a fillet or chamfer with at least one such edge, nothing can match and
// the answer is empty.
std::vector<int> find_tangent_edges_of_pick(int model, int feature_code, const feature_pick& pick, int slot,
                                            std::vector<int>& gco_ids, GCO_block_struct& block, int& count,
                                            int& error) {
  count = 0;
  error = 0;
  trace_pick(pick, true);
  const std::vector<int> current = local_solid_faces(feature_code);
  std::vector<int> answer;
  if (current.empty()) return answer;
  // The curves of the feature's parent edges so far.
  std::vector<int> listed_curves;
  if (slot > 0 && slot < block.num_ents && block.gco_data[slot].entity != nullptr &&
      block.gco_data[slot].header != nullptr && block.gco_data[slot].header->entity_type == GCO_PRIMSOL) {
    const PRIMSOL* ps = static_cast<const PRIMSOL*>(block.gco_data[slot].entity);
    const FEATURE_INFO* fi = nullptr;
    if (ps->primitive != nullptr && ps->prim_type == PSOL_FILLET) fi = static_cast<const PFILL*>(ps->primitive)->finfo;
    if (ps->primitive != nullptr && ps->prim_type == PSOL_CHAMFER) fi = static_cast<const PCHMF*>(ps->primitive)->finfo;
    for (int k = 0; fi != nullptr && k < fi->nedges; ++k) {
      const EDGE* e = record_at<EDGE>(block, fi->edge_ids[k], GCO_EDGE);
      // Slot numbers are kept here, since curves_meet_tangentially takes slots, while the answer
      // below holds he_ids.
      if (e != nullptr && e->curvid > 0) listed_curves.push_back(e->curvid);
    }
  }
  const double t = tolerance();
  Scratch scratch(block, gco_ids);
  bool ended = false;
  for (int f1 : pick.first_side.faces) {
    for (int f2 : pick.second_side.faces) {
      if (!answer.empty() || ended) break;
      Pick_faces p;
      if (!read_pick_faces(model, pick, f1, f2, scratch, p, error)) {
        ended = true;
        break;
      }
      // A continuing edge is not required to lie on both sides, so the wide box is used from the
      // start.
      const std::vector<double> box = union_box(p, t);
      int nc = 0;
      const std::vector<int> candidates =
          select_box_candidate_faces(model, 0, current, box.data(), p.base1, p.base2, gco_ids, block, nc, error);
      for (int c : candidates) {
        const int before = scratch.next;
        int sc = 0, e = 0;
        const FACE* f = read_face_to_scratch_slot(model, c, block, gco_ids, scratch.next, sc, e);
        if (e != 0) error = e;
        for (int d = 0, use = 0; f != nullptr && d < f->ndom; ++d)
          for (int k = 0; k < f->nedges[d]; ++k, ++use) {
            const EDGE* ed = record_at<EDGE>(block, f->edgeptr[use], GCO_EDGE);
            if (ed == nullptr || ed->curvid <= 0 || ed->curvid >= block.num_ents) continue;
            const int curve = block.gco_data[ed->curvid].he_id;
            if (listed(answer, curve)) continue;
            for (int lc : listed_curves) {
              if (curves_meet_tangentially(ed->curvid, lc, t, block) != 1) continue;
              if (curves_meet_tangentially(lc, ed->curvid, t, block) == 1) answer.push_back(curve);
              break;
            }
          }
        scratch.release(before);
      }
      scratch.release(scratch.committed);
    }
    if (!answer.empty() || ended) break;
  }
  count = static_cast<int>(answer.size());
  return answer;
}

// Returns the face element ids of the local solid that correspond to the first side's faces.
// Unlike the edge searches it goes through every face of the side and gathers the matches of all
// of them.
std::vector<int> find_faces_of_pick(int model, int feature_code, const feature_pick& pick, std::vector<int>& gco_ids,
                                    GCO_block_struct& block, int& count, int& error) {
  count = 0;
  error = 0;
  if (debug_at(21)) {
    const face_designation& d = pick.first_side;
    log_error("<DEBUG>: Face 1 type %3d pos %3d prim %6d nface %3d", d.designation_type, d.position, d.primitive,
              d.face_count);
    for (int f : d.faces) log_continue(" %d", f);
    log_continue("\n");
  }
  const std::vector<int> current = local_solid_faces(feature_code);
  std::vector<int> answer;
  if (current.empty()) return answer;
  const double t = tolerance();
  Scratch scratch(block, gco_ids);
  for (int face : pick.first_side.faces) {
    int s = 0, e = 0;
    const FACE* own = read_face_to_scratch_slot(model, face, block, gco_ids, scratch.next, s, e);
    if (e != 0) error = e;
    if (s <= 0) {
      scratch.release(scratch.committed);
      continue;
    }
    const int base = own != nullptr ? base_surface_of(face) : face;
    double box[6];
    int be = 0;
    get_element_box(face, box, be);
    std::vector<int> candidates;
    for (int c : current) {
      double cb[6];
      int ce = 0;
      get_element_box(c, cb, ce);
      // Without both boxes the candidate cannot be ruled out, so it stays.
      if (be != 0 || ce != 0) {
        candidates.push_back(c);
        continue;
      }
      std::vector<double> search(box, box + 6);
      grow(search, t);
      if (boxes_overlap(search.data(), cb)) candidates.push_back(c);
    }
    std::vector<int> same;
    // Faces on the same base surface take precedence; the other candidates are tested only when
    // there are none.
    for (int c : candidates)
      if (base_surface_of(c) == base) same.push_back(c);
    if (!same.empty()) candidates.swap(same);
    if (debug_at(21)) {
      log_debug("<DEBUG>: local solide\n");
      for (size_t i = 0; i < candidates.size(); ++i) {
        const long place = std::find(current.begin(), current.end(), candidates[i]) - current.begin();
        log_debug("<DEBUG>: %d *FAC%d\n", static_cast<int>(i), static_cast<int>(place) + 1);
      }
    }
    for (int c : candidates) {
      const int before = scratch.next;
      int sc = 0, ce = 0;
      const FACE* f = read_face_to_scratch_slot(model, c, block, gco_ids, scratch.next, sc, ce);
      if (ce != 0) error = ce;
      bool on = f != nullptr;
      // The candidate matches when every edge of its boundary lies on the picked face's surface.
      // The first edge that does not ends both loops; entries below 1 are not edges and are passed
      // over.
      for (int d = 0, use = 0; on && d < f->ndom; ++d)
        for (int k = 0; on && k < f->nedges[d]; ++k, ++use)
          if (f->edgeptr[use] >= 1 && edge_lies_on_face(f->edgeptr[use], s, t, block) != 1) on = false;
      if (on && !listed(answer, c)) answer.push_back(c);
      scratch.release(before);
    }
    scratch.release(scratch.committed);
  }
  count = static_cast<int>(answer.size());
  return answer;
}
