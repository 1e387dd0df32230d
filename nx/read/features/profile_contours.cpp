/*
 * Turns the curves of an NX profile into slots of a GCO block and prepares them as contours.
 * rd_profile_curves finds or reads the curves; the other functions take the resulting slot ids to
 * order them into a chain, split them into runs, find or shift their plane, or cut out the region
 * round a point. Splitting and region selection look at list neighbours, so the ids should already
 * follow the contour. The id and size lists returned through pointers are gco_malloc memory that
 * passes to the caller. Tolerances and the kernel scale depend on the model units held in
 * nx_read_state.
 */
#include "nx/read/features/profile_contours.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "model_ops/transform.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/os/os_env.h"
#include "psbody/reports/ps_readback.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;


// A unit that is zero or negative counts as 1.0, so callers can divide by the result.
double mm_per_unit() { return nx_read_state.model_units > 0 ? nx_read_state.model_units : 1.0; }

// 0 means no typed slot: a null block, an id outside 0 to n_alloc - 1, or no header. Callers can
// therefore test an id's type without checking its range first. The entity is not looked at, so a
// valid type does not promise a non-null entity.
int slot_type(const GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->n_alloc) return 0;
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header) return 0;
  return gco_dispatch_type(s.header->entity_type);
}

bool is_curve_type(int type) { return type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE; }

// A free slot at *next_id, the block grown when full.
bool make_room(GCO_block_struct* block, int next_id) {
  if (next_id < block->n_alloc) return true;
  // Asks for 16 slots more than needed, so that adding curves one at a time does not grow the
  // block each time. The size is tested again after growing.
  return increase_gco_block(block, next_id - block->n_alloc + 16) == 0 && next_id < block->n_alloc;
}

// next_id is one past the last slot in use and so is itself the count. The count is raised here
// but never lowered.
void note_used(GCO_block_struct* block, int next_id) {
  if (block->num_ents < next_id) block->num_ents = next_id;
}

// Null stands for an empty list as well as for a failed allocation, so a caller that can have an
// empty list has to look at the vector to tell the two apart.
int* hand_out(const std::vector<int>& ids) {
  if (ids.empty()) return nullptr;
  auto* out = static_cast<int*>(gco_malloc(ids.size() * sizeof(int)));
  if (!out) return nullptr;
  for (std::size_t k = 0; k < ids.size(); ++k) out[k] = ids[k];
  return out;
}

// The body an EDGE slot of the block belongs to: NX's answer for its
// source edge, else the source id of the solid of its first face.
tag_t gco_edge_body(GCO_block_struct* block, int id) {
  tag_t body = NULL_TAG;
  const int status = UF_MODL_ask_edge_body(static_cast<tag_t>(block->gco_data[id].he_id), &body);
  if (status == 0) return body;
  report_uf_error("UF_MODL_ask_edge_body for gco edge", status);
  const auto* edge = static_cast<const EDGE*>(block->gco_data[id].entity);
  if (!edge || edge->nface < 1) return NULL_TAG;
  const int face = edge->faceid[0];
  // A face or solid that cannot be followed gives the tag -1, which differs from NULL_TAG and so
  // does not match a body that rd_profile_curves could not determine.
  if (slot_type(block, face) != GCO_FACE || !block->gco_data[face].entity) return static_cast<tag_t>(-1);
  const int solid = static_cast<const FACE*>(block->gco_data[face].entity)->solid;
  if (solid < 0 || solid >= block->n_alloc) return static_cast<tag_t>(-1);
  return static_cast<tag_t>(block->gco_data[solid].he_id);
}

void report_ends(GCO_block_struct* block, int id) {
  double e[6];
  if (eval_gco_curve_ends(block, id, e) == 0)
    log_debug("<FEAT> -    gco curve %d from (%f %f %f) to (%f %f %f)\n", id, e[0], e[1], e[2], e[3], e[4], e[5]);
}

// Reads an NX line, arc, conic or spline into the slot at *next_id.
int read_nx_curve(tag_t tag, int type, GCO_block_struct* block, int* next_id) {
  if (!make_room(block, *next_id)) return -1;
  // Taken only after make_room, since growing the block could leave an earlier reference pointing
  // into the old array.
  HEntity_definition& slot = block->gco_data[*next_id];
  int status = -1, gco_type = 0;
  // The GCO type set here is the one rd_profile_curves later expects for the same NX type: a line
  // is a STRING, an arc or conic a CONIC, a spline a PCURVE. Any other type keeps status -1 and
  // fails below.
  switch (type) {
    case UF_line_type: status = dr_ug_line(tag, &slot), gco_type = GCO_STRING; break;
    case UF_circle_type: status = dr_ug_arc(tag, &slot), gco_type = GCO_CONIC; break;
    case UF_conic_type: status = dr_ug_conic(tag, &slot), gco_type = GCO_CONIC; break;
    case UF_spline_type: status = dr_ug_spline(tag, &slot), gco_type = GCO_PCURVE; break;
    default: break;
  }
  if (status != 0 || !slot.entity) return -1;
  UF_OBJ_disp_props_t props{};
  const bool have_props = UF_OBJ_ask_display_properties(tag, &props) == 0;
  // Without display properties the curve goes to layer 0 with 'y', the same flag an unblanked
  // curve gets.
  slot.header = create_entity_header(600, gco_type, have_props ? props.layer : 0, 'm', 'y',
                                     have_props && props.blank_status == 1 ? 'n' : 'y', 'g');
  if (!slot.header) {
    // A slot without a header counts as untyped, so the entity just read is released. *next_id has
    // not moved yet, and the next curve can use the slot.
    free_entity_data(block->gco_data, *next_id);
    return -1;
  }
  slot.he_id = static_cast<int>(tag);
  ++*next_id;
  note_used(block, *next_id);
  return 0;
}

// Reads a live NX edge through the kernel: the id of its curve, or -1.
int read_nx_edge(tag_t tag, GCO_block_struct* block, int* next_id) {
  const double units = mm_per_unit();
  // The Parasolid kernel works in metres, so the scale is the number of model units in one metre:
  // 1000 for millimetres, about 39.37 for 25.4 mm per unit. It must be set before rd_edge_ps, and
  // it stays set in run_settings afterwards.
  run_settings.scale = units > 0 ? 1000.0 / units : 1000.0;
  int ps = 0;
  if (UF_PS_ask_ps_tag_of_object(tag, &ps) != 0) return -1;
  int edge_id = -1;
  if (rd_edge_ps(ps, block, next_id, *next_id, &edge_id) != 0 || slot_type(block, edge_id) != GCO_EDGE) return -1;
  note_used(block, *next_id);
  // The tag goes on the EDGE slot and not on its curve. A later search for the same tag finds the
  // edge and reaches the curve through curvid.
  block->gco_data[edge_id].he_id = static_cast<int>(tag);
  const auto* edge = static_cast<const EDGE*>(block->gco_data[edge_id].entity);
  if (!edge) return -1;
  log_debug("<FEAT> - edge read into gco at pos %d (edge curve = %d)\n", edge_id, edge->curvid);
  return edge->curvid;
}

}  // namespace

// For each tag it looks for a slot already read from that object and otherwise reads the object
// from NX, listing the ids in tag order. It returns 0, or minus the number of tags that failed,
// with the others still listed: three tags of which one is unreadable give -1 and two ids. If the
// list cannot be allocated it returns -ntags. An entry of tags may be rewritten on the way.
int rd_profile_curves(GCO_block_struct* block, int* next_id, int ntags, tag_t* tags, int* nids, int** ids) {
  *nids = 0;
  *ids = nullptr;
  const bool dbg = nx_read_debug();
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(2 * (ntags > 0 ? ntags : 0) + 100));
  int failures = 0;
  for (int i = 0; i < ntags; ++i) {
    tag_t tag = tags[i];
    int type = 0, subtype = 0;
    if (const int s = UF_OBJ_ask_type_and_subtype(tag, &type, &subtype); s != 0)
      report_uf_error("Failure from UF_OBJ_ask_type_and_subtype", s);
    if (dbg) log_debug("<FEAT> -    Profile curve %d is of type %d, subtype %d\n", static_cast<int>(tag), type, subtype);
    const bool is_edge = type == UF_solid_type && subtype == UF_solid_edge_subtype;
    tag_t body = NULL_TAG;
    if (is_edge) UF_MODL_ask_edge_body(tag, &body);
    int found = -1;
    bool through_edge = false;
    // *next_id may lie at or past n_alloc when the block is full, so the scan stops at the smaller
    // of the two.
    const int last = *next_id < block->n_alloc ? *next_id : block->n_alloc;
    for (int id = 0; id < last && found < 0; ++id) {
      const HEntity_definition& s = block->gco_data[id];
      if (!s.header || s.he_id != static_cast<int>(tag)) continue;
      const int et = gco_dispatch_type(s.header->entity_type);
      // A matching he_id is not enough, as other kinds of entity carry NX tags there too. The
      // stored type has to fit the type NX reports; otherwise the slot is passed over and the
      // search goes on.
      if ((et == GCO_STRING && type == UF_line_type) ||
          (et == GCO_CONIC && (type == UF_circle_type || type == UF_conic_type)) ||
          (et == GCO_PCURVE && (type == 7 || type == UF_spline_type))) {
        found = id;
      } else if (et == GCO_EDGE && is_edge && s.entity) {
        const tag_t edge_body = gco_edge_body(block, id);
        // An edge slot counts only if it belongs to the same body as the profile's edge. On a
        // mismatch the scan continues, as another slot with this tag may fit.
        if (edge_body != body) {
          if (dbg) log_debug("<FEAT> - gco id edge is of body %d (not %d)\n", static_cast<int>(edge_body), static_cast<int>(body));
          continue;
        }
        const int curve = static_cast<const EDGE*>(s.entity)->curvid;
        if (!is_curve_type(slot_type(block, curve))) continue;
        found = curve;
        through_edge = true;
      } else if (dbg) {
        log_debug("<FEAT> - WARNING - matching he_id of curve %d is of type '%d'\n", id, et);
        log_debug("<FEAT> -           - ignoring\n");
      }
    }
    if (found >= 0) {
      // A reused curve gets the same usage that read_nx_curve gives to a new one. For a curve
      // reached through an edge this marks the edge's own curve, before the copy is made.
      block->gco_data[found].header->usage = 'g';
      if (dbg) report_ends(block, found);
      // This curve still serves its EDGE, so the profile gets a copy in a new slot. Sharing it
      // would let a later in-place change, such as the transforms of the region selection, move
      // the edge's geometry too. A free-standing curve is listed as it is.
      if (through_edge) {
        if (!make_room(block, *next_id) ||
            copy_gco_data_entity(block->gco_data, found, block->gco_data, *next_id) != 0) {
          ++failures;
          continue;
        }
        found = (*next_id)++;
        note_used(block, *next_id);
      }
      out.push_back(found);
      continue;
    }
    if (dbg) log_debug("<FEAT> - Warning - profile curve %d not found in gco\n", static_cast<int>(tag));
    if (is_edge) {
      // A dead edge is swapped for the live one NX names for it, and the new tag is written back
      // so that the caller sees it. If there is none, the edge counts as a failure.
      if (UF_OBJ_ask_status(tag) != UF_OBJ_ALIVE) {
        tag_t alive = NULL_TAG;
        if (UF_MODL_ask_alive_edge(tag, &alive) == 0 && alive != NULL_TAG && UF_OBJ_ask_status(alive) == UF_OBJ_ALIVE) {
          tag = alive;
          tags[i] = alive;
        }
      }
      if (UF_OBJ_ask_status(tag) == UF_OBJ_ALIVE) {
        const int curve = read_nx_edge(tag, block, next_id);
        if (curve >= 0) {
          out.push_back(curve);
          continue;
        }
        log_debug("<FEAT> - <ERROR> - reading edge %d via PS\n", static_cast<int>(tag));
      } else if (dbg) {
        log_debug("<FEAT> - ERROR - edge is not alive and sweep has been suppressed\n");
      }
      ++failures;
      continue;
    }
    if (type == UF_line_type || type == UF_circle_type || type == UF_conic_type || type == UF_spline_type) {
      // Noted beforehand because read_nx_curve moves *next_id past the new slot.
      const int at = *next_id;
      if (read_nx_curve(tag, type, block, next_id) == 0) {
        if (dbg) log_debug("<FEAT> - curve %d read into gco at pos %d\n", static_cast<int>(tag), at);
        out.push_back(at);
        continue;
      }
      log_debug("<FEAT> - <ERROR> - reading curve %d into gco\n", static_cast<int>(tag));
      ++failures;
      continue;
    }
    log_debug("<FEAT> - <ERROR> - profile_curve %d is of type '%d' (not processed)\n", static_cast<int>(tag), type);
    ++failures;
  }
  *ids = hand_out(out);
  *nids = *ids ? static_cast<int>(out.size()) : 0;
  if (!out.empty() && !*ids) return -ntags;
  return -failures;
}

// Reorders ids in place so that each curve meets the next. It returns 0 both for a finished chain
// and when the given order had to be put back, so 0 does not promise a chain. On -1 the ids may
// already have been changed.
int order_contour_curves(GCO_block_struct* block, int* ids, int count) {
  if (count < 1 || !ids) {
    log_info("<DIM_INFO> - Error - No curves in xhatch boundary\n");
    return -1;
  }
  const bool dbg = nx_read_debug();
  // A tenth of a millimetre in model units: 0.1 for millimetres, about 0.0039 for 25.4 mm per
  // unit.
  const double t = 0.1 / mm_per_unit();
  const std::vector<int> orig(ids, ids + count);
  if (const char* tol = os_getenv("VXL_SIMPLIFY_TOL"))
    log_info("<DIM_INFO> - User supplied curve to string tol = %f\n", std::atof(tol));
  // One or two curves have no other order worth trying, so they are accepted without measuring a
  // gap.
  if (count <= 2) return 0;
  double gap = 1e20;
  double chain_start[3] = {0, 0, 0}, chain_end[3] = {0, 0, 0};
  // The starting gap of 1e20 lets the first pass run. A pass that reaches the last pair leaves
  // that pair's gap behind, and a value below t ends the loop.
  for (int pass = 0; pass < count - 2 && !(gap < t); ++pass) {
    for (int j = 0; j < count - 1; ++j) {
      double d[4];
      int pair = 0;
      if (intersect_dim_curves(block, ids, count, j, j + 1, d, &gap, &pair, chain_start, chain_end) != 0) {
        if (dbg) log_debug("<INFO> - Intersecting boundary curves - checking not completed\n");
        return -1;
      }
      if (!(gap > t)) continue;
      // Past the last pair there is no curve left to swap in, so the search for an order ends as a
      // failure.
      if (j == count - 2) {
        if (dbg) log_debug("<INFO> - Boundary curves checking not completed\n");
        return -1;
      }
      if (dbg) log_debug("<INFO> - Boundary curves - checking non-cyclic\n");
      double ej[6];
      int swap = -1;
      if (eval_gco_curve_ends(block, ids[j], ej) == 0)
        for (int k = j + 2; k < count && swap < 0; ++k) {
          double ek[6];
          if (eval_gco_curve_ends(block, ids[k], ek) != 0) continue;
          // Curves may run either way, so both ends of curve j are compared with both ends of
          // curve k. If A meets B in the list A, C, B, then B at index 2 is exchanged with C and
          // the list becomes A, B, C.
          for (int a = 0; a < 2 && swap < 0; ++a)
            for (int b = 0; b < 2 && swap < 0; ++b) {
              const double dx = ej[3 * a] - ek[3 * b], dy = ej[3 * a + 1] - ek[3 * b + 1], dz = ej[3 * a + 2] - ek[3 * b + 2];
              if (std::sqrt(dx * dx + dy * dy + dz * dz) <= t) swap = k;
            }
        }
      if (swap >= 0) {
        std::swap(ids[j + 1], ids[swap]);
        if (dbg) log_debug("<INFO> - Boundary curves %d and %d re-ordered\n", j + 1, swap);
        // The pair is not measured again in this pass, as its ends were just found within t. The
        // next j overwrites the large gap.
        continue;
      }
      // Nothing later continues curve j, so the list may have started in the middle of the chain.
      // Moving the first curve to the back, A, B, C to B, C, A, gives the next pass another
      // starting point.
      const int first = ids[0];
      for (int k = 0; k + 1 < count; ++k) ids[k] = ids[k + 1];
      ids[count - 1] = first;
      if (dbg) log_debug("<INFO> - Boundary curves checking cycle loop %d\n", pass + 1);
      break;
    }
  }
  // No pass ended with a gap below t, so the caller gets its own order back instead of a
  // half-sorted list.
  if (!(gap < t)) {
    for (int k = 0; k < count; ++k) ids[k] = orig[static_cast<std::size_t>(k)];
    return 0;
  }
  const double dx = chain_start[0] - chain_end[0], dy = chain_start[1] - chain_end[1], dz = chain_start[2] - chain_end[2];
  // When the chain's two ends lie apart, the last curve is also tried against the first. A contour
  // that stays open is only logged and still returns 0; only a failed intersection gives -1.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > t) {
    double d[4], closing = 0, s[3], e[3];
    int pair = 0;
    if (intersect_dim_curves(block, ids, count, count - 1, 0, d, &closing, &pair, s, e) != 0) {
      if (dbg) log_debug("<INFO> - Intersecting (first/last) boundary curves - checking not completed\n");
      return -1;
    }
    if (closing > t && dbg) log_debug("<FEAT> INFO -Contour not closed\n");
  }
  return 0;
}

// Divides the list into runs of touching neighbours and returns their number, with the length of
// each in *sizes. Four lines of a square followed by a separate circle give {4, 1} and return 2.
// It returns 0 for an empty list or a failed allocation. A curve is compared only with the one
// before it, so the order of ids decides the result.
int split_curve_domains(GCO_block_struct* block, const int* ids, int count, int** sizes) {
  *sizes = nullptr;
  if (count < 1 || !ids) return 0;
  const bool dbg = nx_read_debug();
  std::vector<double> ends(static_cast<std::size_t>(6 * count), 0.0);
  if (dbg) log_debug("<FEAT> - ncurves = %d\n", count);
  for (int k = 0; k < count; ++k) {
    double* e = &ends[static_cast<std::size_t>(6 * k)];
    eval_gco_curve_ends(block, ids[k], e);
    if (dbg) log_debug("<FEAT> - Curve %d (%f %f %f) (%f %f %f)\n", ids[k], e[0], e[1], e[2], e[3], e[4], e[5]);
  }
  auto meets = [&](int a, int b) {
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const double* p = &ends[static_cast<std::size_t>(6 * a + 3 * i)];
        const double* q = &ends[static_cast<std::size_t>(6 * b + 3 * j)];
        // Each coordinate is compared by itself, so this is a box and not a distance: an offset of
        // 0.009 in all three directions passes, although it is about 0.0156 long.
        if (std::fabs(p[0] - q[0]) < 0.01 && std::fabs(p[1] - q[1]) < 0.01 && std::fabs(p[2] - q[2]) < 0.01)
          return true;
      }
    return false;
  };
  std::vector<int> domain(static_cast<std::size_t>(count), 1);
  int first = 0;
  for (int k = 1; k < count; ++k) {
    if (meets(k - 1, k)) {
      domain[static_cast<std::size_t>(k)] = domain[static_cast<std::size_t>(k - 1)];
      if (dbg) log_debug("<FEAT> - Start of line (%d) matches end of line (%d)\n", k, k - 1);
      continue;
    }
    // The run that ends here is expected to close on its first curve. If it does not, that is only
    // logged, and a new domain starts in either case. A run of one curve passes because it meets
    // itself.
    if (meets(k - 1, first)) {
      if (dbg) log_debug("<FEAT> - start of pt (%d) matches end of pt (%d)\n", k - 1, first);
    } else {
      log_debug("<FEAT> - <ERROR?" "?> - Processing curve_domains\n");
      log_debug("<FEAT> -           - start pt of last curve (%d) does not match\n", k - 1);
      log_debug("<FEAT> -             end of first pt (%d)\n", first);
    }
    domain[static_cast<std::size_t>(k)] = domain[static_cast<std::size_t>(k - 1)] + 1;
    first = k;
  }
  std::vector<int> runs;
  for (int k = 0; k < count; ++k) {
    if (dbg) log_debug("<FEAT> - dom_info[%d].domain = %d, dom_info[%d].curveid = %d\n", k, domain[static_cast<std::size_t>(k)], k, ids[k]);
    // Domain numbers never decrease along the list, so a change from the entry before is enough to
    // start a new count.
    if (k == 0 || domain[static_cast<std::size_t>(k)] != domain[static_cast<std::size_t>(k - 1)]) runs.push_back(0);
    ++runs.back();
  }
  if (dbg) {
    int total = 0;
    for (std::size_t d = 0; d < runs.size(); ++d) {
      log_debug("<FEAT> - No curves on domain (%d) = %d\n", static_cast<int>(d) + 1, runs[d]);
      total += runs[d];
    }
    log_debug("<FEAT> - tot_ncurves = %d, ncurves = %d\n", total, count);
  }
  *sizes = hand_out(runs);
  return *sizes ? static_cast<int>(runs.size()) : 0;
}

// Samples five points on each curve and tries up to three point triples until one gives a plane.
// frame then holds the origin, the u vector and the v vector, three numbers each. If no triple
// works, frame is left alone and the last status is returned.
int contour_plane_from_curves(GCO_block_struct* block, const int* ids, int count, double frame[9]) {
  if (count < 1 || !ids) return -1;
  const bool dbg = nx_read_debug();
  const double params[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
  // Five points of three coordinates make 15 numbers per curve. Point i of curve k is point 5k + i
  // of the whole array.
  std::vector<double> pts(static_cast<std::size_t>(15 * count), 0.0);
  for (int k = 0; k < count; ++k)
    if (eval_gco_curve(block, ids[k], 5, params, 1, &pts[static_cast<std::size_t>(15 * k)]) != 0) return -1;
  const int n = count;
  // For a single curve the first triple is its start, middle and three-quarter point. These stay
  // distinct on a closed curve, where points 0 and 4 coincide.
  const int one[3][3] = {{0, 2, 3}, {0, 3, 4}, {1, 3, 4}};
  // With several curves the triples are spread over the list. Four curves give 1, 7 and 15 first:
  // point 1 of curve 0, point 2 of curve 1 and point 0 of curve 3. The largest index, 4n + 1,
  // stays below the 5n points for n of 2 or more.
  const int many[3][3] = {{1, 2 * n - 1, 4 * n - 1}, {2, 2 * n, 4 * n}, {3, 2 * n + 1, 4 * n + 1}};
  int status = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int* pick = n == 1 ? one[attempt] : many[attempt];
    const double* p[3];
    for (int k = 0; k < 3; ++k) p[k] = &pts[static_cast<std::size_t>(3 * pick[k])];
    if (dbg) {
      log_debug("<FEAT> :  pts  = %f %f %f\n", p[0][0], p[0][1], p[0][2]);
      log_debug("<FEAT> :         %f %f %f\n", p[1][0], p[1][1], p[1][2]);
      log_debug("<FEAT> :         %f %f %f\n", p[2][0], p[2][1], p[2][2]);
    }
    PLANE* plane = nullptr;
    status = plane_from_three_points(p[0], p[1], p[2], &plane);
    if (status == 0 && plane) {
      for (int k = 0; k < 3; ++k) {
        frame[k] = plane->org[k];
        frame[3 + k] = plane->uvec[k];
        frame[6 + k] = plane->vvec[k];
      }
      free_plane(&plane);
      if (dbg) {
        log_debug("<FEAT> :  gpln = %f %f %f\n", frame[0], frame[1], frame[2]);
        log_debug("<FEAT> :         %f %f %f\n", frame[3], frame[4], frame[5]);
        log_debug("<FEAT> :         %f %f %f\n", frame[6], frame[7], frame[8]);
      }
      return 0;
    }
    free_plane(&plane);
    // Success without a plane is turned into -1, so a failed search cannot end up returning 0.
    if (status == 0) status = -1;
  }
  if (dbg) log_debug("<FEAT> : error %d from create_3pt_plane\n", status);
  return status;
}

int offset_profile_point(GCO_block_struct* block, int id, const double direction[3], double distance, double point[3],
                         double vector[3]) {
  const double params[3] = {0.0, 0.5, 1.0};
  double p[9];
  if (eval_gco_curve(block, id, 3, params, 1, p) != 0) return -1;
  for (int k = 0; k < 3; ++k) {
    // The point is the curve's middle, moved by distance along direction. direction must be a unit
    // vector for distance to be a true length.
    point[k] = p[3 + k] + distance * direction[k];
    // Runs from the unshifted middle to the curve's end. It is not normalised, so its length
    // depends on the curve.
    vector[k] = p[6 + k] - p[3 + k];
  }
  if (nx_read_debug()) {
    for (int s = 0; s < 3; ++s) log_debug("<FEAT> :  pts  = %f %f %f\n", p[3 * s], p[3 * s + 1], p[3 * s + 2]);
    log_debug("<FEAT> :  vec  = %f %f %f\n", vector[0], vector[1], vector[2]);
    log_debug("<FEAT> :  pt   = %f %f %f\n", point[0], point[1], point[2]);
  }
  return 0;
}

// Only the origin moves; the two axes are copied, so the plane keeps its orientation. Each value
// depends on the same place in frame, so out may be the same array.
int offset_contour_plane(const double frame[9], double distance, const double direction[3], double out[9]) {
  for (int k = 0; k < 3; ++k) {
    out[k] = frame[k] + distance * direction[k];
    out[3 + k] = frame[3 + k];
    out[6 + k] = frame[6 + k];
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> -  pln = %f %f %f\n", out[0], out[1], out[2]);
    log_debug("<FEAT> -        %f %f %f\n", out[3], out[4], out[5]);
    log_debug("<FEAT> -        %f %f %f\n", out[6], out[7], out[8]);
  }
  return 0;
}

// ends holds the start point and then the end point. The distance is returned and also stored if
// distance is not null; 0 means that the ends coincide.
double curve_end_gap(const double ends[6], double* distance) {
  const double dx = ends[3] - ends[0], dy = ends[4] - ends[1], dz = ends[5] - ends[2];
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (distance) *distance = d;
  return d;
}

// ---- region selection ---------------------------------------------------

namespace {


void* record_of(GCO_block_struct* block, int id) { return block->gco_data[id].entity; }

// Both message arguments are formats that take the curve id as their one number, which lets each
// call word its own failure.
bool unit_tangent(GCO_block_struct* block, int id, double t, double out[3], const char* deriv_error,
                  const char* unit_error) {
  double pd[6];
  if (eval_curve_points(block, id, 1, &t, 0, pd) != 0) {
    log_error(deriv_error, id);
    return false;
  }
  // pd holds the point in its first three values and the derivative in the next three. A
  // derivative of almost no length has no direction, and the negated test rejects a NaN as well.
  const double len = std::sqrt(pd[3] * pd[3] + pd[4] * pd[4] + pd[5] * pd[5]);
  if (!(len > 1e-12)) {
    log_error(unit_error, id);
    return false;
  }
  for (int k = 0; k < 3; ++k) out[k] = pd[3 + k] / len;
  return true;
}

// t is a parameter as intersect_curves and check_curve_closed deliver it, hence the flag 0. The
// sampling calls above pass 1 with fractions from 0 to 1.
bool point_at(GCO_block_struct* block, int id, double t, double out[3]) {
  return eval_gco_curve(block, id, 1, &t, 0, out) == 0;
}

// The parameter on the curve nearest to the point, if within 0.01.
bool near_curve(GCO_block_struct* block, int id, const double p[3], double* param) {
  double foot[3], dist = 0;
  if (project_point_to_curve(record_of(block, id), slot_type(block, id), p, foot, param, &dist) != 0) return false;
  // The same 0.01 is given to intersect_curves, so ends that miss each other slightly count as
  // meeting under one tolerance.
  return dist <= 0.01;
}

struct Meeting {
  double here;   // parameter on the current curve
  double there;  // parameter on the neighbour
};

// The nearest meeting point beyond t in the travel direction between the
// current curve and one neighbour (the current curve itself for a closed
// curve that bounds the region alone).
bool next_meeting(GCO_block_struct* block, int cur, int nb, double t, int sign, bool closed, double period,
                  const double range[2], Meeting* out) {
  // Crossings and curve ends are collected together. The same point may appear twice, which does
  // no harm because only the nearest one ahead is kept.
  std::vector<Meeting> candidates;
  const int cur_type = slot_type(block, cur), nb_type = slot_type(block, nb);
  if (nb != cur) {
    int n = 0;
    double *pa = nullptr, *pb = nullptr;
    if (intersect_curves(record_of(block, cur), cur_type, record_of(block, nb), nb_type, 0.01, &n, &pa, &pb) == 0)
      for (int k = 0; k < n; ++k) candidates.push_back({pa[k], pb[k]});
    gco_free(pa);
    gco_free(pb);
  }
  // The farthest place reachable from t: the end of an open curve in the travel direction, or one
  // full turn on a closed one. With t = 1, sign -1 and a period of 6.28 that is -5.28.
  const double end = closed ? t + sign * period : (sign > 0 ? range[1] : range[0]);
  double p[3], q = 0;
  if (nb == cur) {
    if (closed) candidates.push_back({end, t});
  } else {
    // Neighbours that merely touch at their ends need not produce a crossing, so the end of the
    // current curve is projected onto the neighbour, and below both ends of the neighbour onto the
    // current curve.
    if (point_at(block, cur, end, p) && near_curve(block, nb, p, &q)) candidates.push_back({end, q});
    double nb_range[2] = {0, 1};
    int nb_closed = 0;
    if (check_curve_closed(block, nb, &nb_closed, nb_range) == 0)
      for (double e : {nb_range[0], nb_range[1]})
        if (point_at(block, nb, e, p) && near_curve(block, cur, p, &q)) candidates.push_back({q, e});
  }
  bool found = false;
  double best = 0;
  for (Meeting m : candidates) {
    double ahead = sign * (m.here - t);
    // On a closed curve a meeting behind t is still reached by going round, so it is moved on by
    // one period. With t = 5, sign 1 and period 6.28, a meeting at 1 becomes 7.28 and lies 2.28
    // ahead.
    if (closed && ahead <= 0.001) {
      m.here += sign * period;
      ahead = sign * (m.here - t);
    }
    // The 0.001 keeps the walk from meeting again the point it has just come from.
    if (ahead > 0.001 && (!found || ahead < best)) {
      found = true;
      best = ahead;
      *out = m;
    }
  }
  return found;
}

// Every profile curve moved by m (the region point's frame and back).
int move_curves(GCO_block_struct* block, int count, const int* ids, const Gco_transform m, int* failed_at) {
  // Carries on after a failure so that every curve is tried, and returns the first error with that
  // curve's index. The curves are changed in place in their slots.
  int status = 0;
  for (int k = 0; k < count; ++k) {
    const int s = transform_curve(m, &block->gco_data[ids[k]]);
    if (s != 0) {
      log_error("ERROR : in region point rotate : curve %d\n", ids[k]);
      if (status == 0) status = s, *failed_at = k;
    }
  }
  return status;
}

}  // namespace

// Finds the closed boundary round region_point and returns trimmed copies of the curves that form
// it. The curves are turned so that the plane lies parallel to xy, a ray finds a first curve, and
// a walk goes from meeting to meeting until it is back there. Only the next and previous curves in
// ids are tried as neighbours, so the list must follow the contour. It returns 0, -1 or the status
// of a failed transform.
int select_region_curves(const double frame[9], const double region_point[3], GCO_block_struct* block, int* next_id,
                         int count, const int* ids, int* nout, int** out) {
  *nout = 0;
  *out = nullptr;
  if (count < 1 || !ids) return -1;
  // Checked for all curves up front, because record_of and move_curves index the block without any
  // test.
  for (int k = 0; k < count; ++k)
    if (!is_curve_type(slot_type(block, ids[k])) || !block->gco_data[ids[k]].entity) return -1;
  const bool dbg = nx_read_debug();
  const double* u = frame + 3;
  const double* v = frame + 6;
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (nl > 0)
    for (double& c : n) c /= nl;
  Gco_transform to = {{u[0], v[0], n[0]}, {u[1], v[1], n[1]}, {u[2], v[2], n[2]}, {0, 0, 0}};
  // The transpose of the matrix above, which undoes it only while u and v are unit vectors at
  // right angles. The zero last rows mean that nothing is shifted.
  Gco_transform back = {{u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {n[0], n[1], n[2]}, {0, 0, 0}};
  if (dbg)
    for (int r = 0; r < 3; ++r) log_debug("<FEAT> : region point rotate : %f %f %f\n", to[r][0], to[r][1], to[r][2]);
  // A normal along z in either sense, (0, 0, -1) included, means that the plane is already
  // parallel to xy and the curves can stay where they are.
  const bool rotate = !(std::fabs(n[2]) > 0.99999 && std::fabs(n[2]) < 1.00001);
  struct {
    double x, y, z;
  } point_record{region_point[0], region_point[1], region_point[2]}, *point = &point_record;
  if (rotate) {
    int failed_at = -1;
    const int s = move_curves(block, count, ids, to, &failed_at);
    rotate_point_record(&to[0][0], &point);
    if (s != 0) {
      log_error("ERROR : in region point rotate\n");
      int ignored = -1;
      move_curves(block, count, ids, back, &ignored);
      return s;
    }
  }
  // From here until the copies are made, each return goes through restore, since the caller's
  // curves lie in the turned position. It passes the status on so that it can wrap the returned
  // value.
  auto restore = [&](int status) {
    if (rotate) {
      int ignored = -1;
      move_curves(block, count, ids, back, &ignored);
    }
    return status;
  };
  const double origin[3] = {point_record.x, point_record.y, point_record.z};

  // The start curve: the nearest crossing of a ray in +y.
  int start = -1;
  double start_param = 0;
  for (int attempt = 0; attempt < 100 && start < 0; ++attempt) {
    // The ray grows from 200 by 100 for each attempt, up to 10100 at the last, and stops growing
    // once a curve is hit.
    const double length = 200.0 + 100.0 * attempt;
    double ray_pts[6] = {origin[0], origin[1], origin[2], origin[0], origin[1] + length, origin[2]};
    if (dbg) {
      log_debug("<FEAT> : region point line point 1 : %f %f %f\n", ray_pts[0], ray_pts[1], ray_pts[2]);
      log_debug("<FEAT> : region point line point 2 : %f %f %f\n", ray_pts[3], ray_pts[4], ray_pts[5]);
    }
    STRING* ray = create_string(STRING_ITEM_POINTS, 2, ray_pts[0], ray_pts[1], ray_pts[2], ray_pts[3], ray_pts[4],
                                ray_pts[5], 304);
    if (!ray) return restore(-1);
    double nearest = 0;
    for (int k = 0; k < count; ++k) {
      int nint = 0;
      double *pc = nullptr, *pr = nullptr;
      if (intersect_curves(record_of(block, ids[k]), slot_type(block, ids[k]), ray, GCO_STRING, 0.01, &nint, &pc,
                           &pr) == 0 &&
          nint > 0) {
        if (dbg) {
          log_debug("<FEAT> : START Curve %d : Nint = %d : Ints : ", ids[k], nint);
          for (int i = 0; i < nint; ++i) log_continue("%f ", pr[i]);
          log_continue("\n");
        }
        for (int i = 0; i < nint; ++i)
          if (pr[i] >= 0 && (start < 0 || pr[i] < nearest)) {
            nearest = pr[i];
            start = k;
            start_param = pc[i];
          }
      }
      gco_free(pc);
      gco_free(pr);
    }
    free_string(&ray);
  }
  if (start < 0) {
    log_error("ERROR : Failed to find region point start curve\n");
    return restore(-1);
  }
  log_debug("<FEAT> : Start found on curve %d : Int : %f \n", ids[start], start_param);
  double tangent[3];
  if (!unit_tangent(block, ids[start], start_param, tangent, "ERROR : Failed to find region point start curve %d deriv\n",
                    "ERROR : Failed to find region point start curve %d unit vec\n"))
    return restore(-1);
  // Ray direction (0, 1, 0) crossed with the tangent: z is -tangent.x.
  int sign = -tangent[0] > 0 ? 1 : -1;

  std::vector<char> used(static_cast<std::size_t>(count), 0);
  // The used range of each curve. Travelling forward, a curve is entered at lo and left at hi;
  // travelling backward it is the other way round, which is why each store picks its array by
  // sign.
  std::vector<double> lo(static_cast<std::size_t>(count), 0.0), hi(static_cast<std::size_t>(count), 0.0);
  int cur = start;
  double t = start_param;
  (sign > 0 ? lo : hi)[static_cast<std::size_t>(cur)] = t;
  // Set once the walk has had to continue with the previous curve in the list. From then on that
  // side is tried first, so the walk keeps going through the list in that direction.
  bool previous_first = false;
  bool closed_walk = false;
  // Every piece of a curve is passed at most twice on a loop that closes.
  for (int step = 0; step < 2 * count + 1; ++step) {
    int closed = 0;
    double range[2] = {0, 1};
    if (check_curve_closed(block, ids[cur], &closed, range) != 0) {
      log_error("ERROR : Failed to check region point curve %d closed \n", ids[cur]);
      return restore(-1);
    }
    const double period = range[1] - range[0];
    Meeting m{0, 0};
    int nb = -1;
    // The sign chosen at a corner may point off the end of the new curve, with no meeting ahead.
    // The second try then looks in the opposite direction.
    for (int turn = 0; turn < 2 && nb < 0; ++turn) {
      // Adding count keeps the remainder from going negative at cur = 0. With two curves both
      // neighbours are the same curve, and with one they are cur itself.
      const int next = (cur + 1) % count, prev = (cur + count - 1) % count;
      const int order[2] = {previous_first ? prev : next, previous_first ? next : prev};
      for (int o = 0; o < 2 && nb < 0; ++o) {
        if (next_meeting(block, ids[cur], ids[order[o]], t, sign, closed != 0, period, range, &m)) {
          nb = order[o];
          if (o == 1 && !previous_first) previous_first = true;
        }
      }
      // A closed curve alone round the point closes on itself.
      if (nb < 0 && closed && cur == start &&
          next_meeting(block, ids[cur], ids[cur], t, sign, true, period, range, &m))
        nb = cur;
      if (nb < 0) sign = -sign;
    }
    if (nb < 0) {
      log_error("ERROR : Failed to correctly process region point\n");
      return restore(-1);
    }
    used[static_cast<std::size_t>(cur)] = 1;
    (sign > 0 ? hi : lo)[static_cast<std::size_t>(cur)] = m.here;
    if (dbg) {
      log_debug("<FEAT> : Current Curve %d : Int : %f \n", ids[cur], m.here);
      log_debug("<FEAT> : Next Curve %d : Int : %f \n", ids[nb], m.there);
    }
    double t1[3], t2[3];
    if (!unit_tangent(block, ids[cur], m.here, t1, "ERROR : Failed to find curve %d derivatives \n",
                      "ERROR : Failed to find region point curve %d unit vec\n") ||
        !unit_tangent(block, ids[nb], m.there, t2, "ERROR : Failed to find curve %d derivatives \n",
                      "ERROR : Failed to find region point curve %d unit vec\n"))
      return restore(-1);
    const double cz = t1[0] * t2[1] - t1[1] * t2[0];
    // Nearly parallel tangents give no side to turn to, so the walk goes straight on, and sign
    // flips only when the two curves run against each other.
    if (std::fabs(cz) < 0.001) {
      if (t1[0] * t2[0] + t1[1] * t2[1] + t1[2] * t2[2] < 0) sign = -sign;
    } else {
      // Keeps the walk turning to the left, the side the region lies on. Going forward along (1,
      // 0) onto a curve with tangent (0, -1), cz is -1, so that curve is travelled backward,
      // heading (0, 1).
      sign = sign * cz > 0 ? 1 : -1;
    }
    // Meeting the start curve again closes the loop and replaces the provisional entry at the
    // ray's crossing. A line started at 0.5, left at 1 and re-entered at 0 ends up with the range
    // 0 to 1. A closed curve that bounds the region alone keeps start_param and spans one full
    // period.
    if (nb == start) {
      (sign > 0 ? lo : hi)[static_cast<std::size_t>(nb)] = nb == cur ? start_param : m.there;
      closed_walk = true;
      break;
    }
    (sign > 0 ? lo : hi)[static_cast<std::size_t>(nb)] = m.there;
    cur = nb;
    t = m.there;
  }
  if (!closed_walk) {
    log_error("ERROR : Failed to correctly process region point\n");
    return restore(-1);
  }

  std::vector<int> made;
  int status = 0;
  // The copies are taken while the curves are still turned, in list order and not in the order of
  // the walk.
  for (int k = 0; k < count; ++k) {
    if (!used[static_cast<std::size_t>(k)]) {
      if (dbg) log_debug("<FEAT> : %d : Curve %d : NOT Used\n", k, ids[k]);
      continue;
    }
    if (!make_room(block, *next_id) || copy_gco_data_entity(block->gco_data, ids[k], block->gco_data, *next_id) != 0) {
      log_error("ERROR : in region point copy : curve %d\n", ids[k]);
      status = -1;
      break;
    }
    const int id = (*next_id)++;
    note_used(block, *next_id);
    // A trimmed copy carries no NX tag, so rd_profile_curves will not take it for the whole curve
    // when it searches for that tag.
    block->gco_data[id].he_id = 0;
    double a = lo[static_cast<std::size_t>(k)], b = hi[static_cast<std::size_t>(k)];
    const int type = slot_type(block, id);
    // A conic's range may run through its start angle: 5.5 to 0.5 becomes 5.5 to about 6.78, so
    // that the end lies after the start.
    if (type == GCO_CONIC && b < a) b += 2 * kPi;
    if (dbg) log_debug("<FEAT> : %d : Curve %d : Used between %f and %f\n", k, ids[k], a, b);
    if (type == GCO_STRING) {
      // Trimmed strings take parameters normalised over their first section.
      const auto* s = static_cast<const STRING*>(record_of(block, id));
      // A section of five points has four segments, so a range from 1 to 3 becomes 0.25 to 0.75.
      // With no section, or a single point in it, the divisor is 1.
      const double segs = s->nsections > 0 && s->sections[0].npoints > 1 ? s->sections[0].npoints - 1 : 1;
      a /= segs, b /= segs;
    }
    set_gco_curve_range(block, id, a, b);
    // Each copy is turned back on its own, because restore covers only the curves listed in ids.
    if (rotate && transform_curve(back, &block->gco_data[id]) != 0)
      log_error("ERROR : in region point rotate back : curve %d\n", ids[k]);
    made.push_back(id);
  }
  if (dbg) log_debug("<FEAT> : Original curves : %d Used in region %d\n", count, static_cast<int>(made.size()));
  // Comes after the last copy: turning the originals back earlier would leave later copies in the
  // wrong position for the turn they get above.
  restore(0);
  if (status != 0) return status;
  *out = hand_out(made);
  *nout = *out ? static_cast<int>(made.size()) : 0;
  return *out || made.empty() ? 0 : -1;
}
