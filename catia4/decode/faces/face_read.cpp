/*
 * Reads a CATIA V4 face with its surface, curves and edges into consecutive block slots, and wraps
 * it in an open body when it is read on its own. read_single_face reserves the body's slot, lets
 * RD_face_CATIA fill the slots after it, then splits one-edge loops and gives gaps real edges. The
 * map gco_ids, from element to slot, and item_start, the first slot of the current item, decide
 * whether geometry is reused or read again. When no face can be made, surfaces and curves marked
 * with usage 'n' are moved down over the reserved slot and the other new slots are emptied.
 */
#include "catia4/decode/faces/face_read.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "catia4/decode/brep/face_sort_helpers.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/faces/face_points.h"
#include "catia4/decode/faces/face_record.h"
#include "catia4/decode/faces/face_steps.h"
#include "catia4/decode/faces/surface_degeneracy.h"
#include "catia4/decode/geometry/polynomial_segments.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/mass_properties.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/references.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/curve_halving.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Slot 0 does not count as valid, which lets 0 stand for no edge or no curve in the records.
bool in_block(const GCO_block_struct& block, int id) { return id > 0 && id < block.num_ents; }

int slot_type(const GCO_block_struct& block, int id) {
  return gco_slot_type(&block, id, Slot_type_rules{.raw = true});
}

// The record kind of a slot's record (the record's own type word).
int record_kind(const GCO_block_struct& block, int id) {
  if (!in_block(block, id) || block.gco_data[id].entity == nullptr) return 0;
  return *static_cast<const int*>(block.gco_data[id].entity);
}

// A failed read and a missing text both come back as an empty string, so callers need only one
// test.
std::string element_text(int model, int element) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  return status == 0 && length > 0 ? std::string(text) : std::string();
}

// The loop counts of a face element's data: half 0 the number of loops,
// then one half per loop; false when the data cannot hold them.
bool loop_counts_of(const double* xmat, int size, std::vector<int>& counts) {
  // One double holds four halves, so data of size 1 has room for the number of loops and at most
  // three counts. Halves 2, 4, 1 give the counts 4 and 1. On a false return the list may be partly
  // filled.
  counts.clear();
  if (size < 1) return false;
  const int n = record_half(xmat, 0);
  if (n < 0 || n + 1 > 4 * size) return false;
  for (int k = 0; k < n; ++k) {
    const int c = record_half(xmat, 1 + k);
    if (c < 0) return false;
    counts.push_back(c);
  }
  return true;
}

// Owns the work buffer on every return path of the face reader. The reading routines get the
// addresses of both fields; whatever pointer they leave here is released with delete[], so it must
// come from new[].
struct Xmat {
  double* data = nullptr;
  int capacity = 0;
  ~Xmat() { delete[] data; }
};

}  // namespace

// Empties a slot whatever state it is in. The limit is the allocated size and not num_ents,
// because slots past the counted entities may have to be emptied too.
void clear_face_slot(GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.n_alloc) return;
  HEntity_definition& s = block.gco_data[id];
  // An edge read for a face holds its (u, v) PCURVE until the face is made.
  if (s.header != nullptr && s.header->entity_type == GCO_EDGE && s.entity != nullptr &&
      *static_cast<const int*>(s.entity) == GCO_PCURVE) {
    // Header and record disagree about the kind at this stage, so the curve is released by its own
    // type before the general release below.
    auto** c = reinterpret_cast<PCURVE**>(&s.entity);
    free_pcurve(c);
  }
  if (s.entity != nullptr || s.header != nullptr || s.attributes != nullptr || s.relations != nullptr)
    free_gco_entity(block.gco_data, id);
  s.entity = nullptr;
  s.header = nullptr;
  s.attributes = nullptr;
  s.relations = nullptr;
  s.he_id = -1;
  s.tg_id = -1;
}

namespace {
void clear_slot(GCO_block_struct& block, int id) { clear_face_slot(block, id); }

// Moves the slots of usage 'n' from `first` on down to the next slot from
// `to` on; every other slot of the range is emptied.  The next free slot.
int keep_free_geometry(GCO_block_struct& block, std::vector<int>& gco_ids, int to, int first, int end) {
  // With to 10, first 11, end 15 and usage 'n' in slots 12 and 14, those two move to 10 and 11 and
  // the result is 12. The target must never lie above the slot being looked at, which holds as
  // long as to is not greater than first.
  int next = to;
  for (int id = first; id < end && id < block.n_alloc; ++id) {
    HEntity_definition& s = block.gco_data[id];
    if (s.header != nullptr && s.header->usage == 'n' && s.entity != nullptr) {
      if (id != next) {
        clear_slot(block, next);
        // The copy hands over the record, header, attributes and relations. The source slot is
        // therefore blanked below without freeing anything; clearing it in the normal way would
        // destroy what the new slot now owns.
        block.gco_data[next] = s;
        const int element = s.he_id;
        // The map is changed only if it still names this slot, since the element may by now be
        // mapped to another one.
        if (element > 0 && element < static_cast<int>(gco_ids.size()) && gco_ids[static_cast<size_t>(element)] == id)
          gco_ids[static_cast<size_t>(element)] = next;
        if (run_settings.ent_messages) log_read("Entity with gco_id %d moved to gco_id %d\n", id, next);
        s = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
      }
      ++next;
      continue;
    }
    // An emptied slot must not stay in the map, or a later read of the same element would take it
    // for geometry that exists.
    const int element = s.he_id;
    if (element > 0 && element < static_cast<int>(gco_ids.size()) && gco_ids[static_cast<size_t>(element)] == id)
      gco_ids[static_cast<size_t>(element)] = -1;
    clear_slot(block, id);
  }
  block.num_ents = std::max(to, next);
  return next;
}

}  // namespace

// Returns 0 with the face in gco_ids[face], or a nonzero status without a face. It makes one pass
// over the edge references to check them and a second to read curves and edges, then assembles the
// record. After a failure, slots from the entry value of ngco up to its new value may be in use,
// and the caller has to tidy them.
int RD_face_CATIA(int model, int face, int lmat, int layer, int solid, std::vector<int>& gco_ids,
                  GCO_block_struct& block, int& ngco, Face_mass_properties& mprops) {
  (void)lmat;
  if (debug_at(4) || debug_at(20)) {
    log_debug("\n");
    log_debug("Debug: in RD_face_CATIA ngco %d\n", ngco);
  }
  Xmat x;
  x.capacity = 5000;
  x.data = new (std::nothrow) double[static_cast<size_t>(x.capacity)];
  if (x.data == nullptr) {
    log_error("Error: Failure to allocate memory for face read\n");
    return -5000;
  }
  // Slots from here on belong to this face. Its edges hold bare (u, v) curves until assembly,
  // which the search for matching edges below relies on.
  const int face_start = ngco;
  const std::string text = element_text(model, face);
  if (run_settings.ent_messages) log_read("Catia face entity %d  %s  layer %d\n", face, text.c_str(), layer);
  Catia4_entity_info info{};
  std::vector<int> counts;
  // A face whose data cannot be read has no loops to bound its edges.
  if (entity_info(model, face, info) != 0 || read_element_data(model, face, info.size, &x.data, &x.capacity) != 0 ||
      !loop_counts_of(x.data, info.size, counts)) {
    log_error("Error: face %d data not read\n", face);
    return -100;
  }
  int declared = 0;
  for (int c : counts) declared += c;
  int base = 0, base_type = 0, status = 0;
  find_face_base_surface(model, face, base, base_type, status);
  if (status != 0 || base <= 0) {
    log_error("Error: in identifying the base surface\n");
    return -4;
  }
  // Goes in as the number of the CATIA element and is used as a block slot after the call; the
  // curve further down is handled in the same way.
  int surface = base;
  int r = util_face_srf(model, surface, layer, gco_ids, block, ngco);
  if (r < 0) return r;
  if (debug_at(5)) log_debug("Debug: in RD_face_CATIA after util_face_srf ngco %d\n", ngco);
  // First pass: the face's edges.
  std::vector<int> edge_elements;
  bool abandoned = false;
  {
    int previous = 0;
    // The bound ends the walk even if the references form a ring.
    for (int step = 0; step < 50000; ++step) {
      int next = 0, end = 0;
      next_element_reference(model, face, previous, next, end, status);
      if (status != 0 || end != 0 || next <= 0) break;
      previous = next;
      // Surplus edges are dropped and the face is still read with the declared number: counts 4
      // and 1 accept five edges.
      if (static_cast<int>(edge_elements.size()) >= declared) {
        log_warning("Warning: More edges than in xmat for face %d\n", face);
        break;
      }
      Catia4_entity_info e{};
      if (entity_info(model, next, e) != 0) {
        log_error("Error:Edge %d processing failed \n", next);
        return -7;
      }
      if (e.type != 12) {
        log_error("Error: face %d edge %d is not edge\n", face, next);
        return -8;
      }
      if (catia4_masks.draft_setting > 0 && util_face_geom_lays(layer, e.layer) != 0)
        log_error("Error: recording edge layer\n");
      int owner = 0, kind = 0;
      // An edge with several geometric curves ends the face but not the function: the surface is
      // already in the block, and the common exit below marks it to be kept.
      find_owning_element(model, next, owner, kind, status);
      if (kind == 2) {
        log_warning("Warning: edge %d has multiple geometric curves - not supported\n", next);
        abandoned = true;
        break;
      }
      edge_elements.push_back(next);
    }
  }
  std::vector<int> edge_slots, curve_slots;
  const double tolerance = 0.001 / run_settings.units;
  for (size_t k = 0; k < edge_elements.size() && !abandoned; ++k) {
    const int edge = edge_elements[k];
    if (debug_at(5)) {
      log_debug("\n");
      log_debug("Debug: in RD_face_CATIA - LOOP EDGES ngco %d\n", ngco);
    }
    int jcrv = 0, kind = 0;
    find_owning_element(model, edge, jcrv, kind, status);
    if (debug_at(5))
      log_debug("Debug: in RD_face_CATIA cirmnp - edge %d gco_id %d jcrv %d inum %d ier %d\n", edge,
                gco_ids[static_cast<size_t>(edge)], jcrv, kind, status);
    // From here on 0 means that the edge has no single usable curve of its own, which starts the
    // search for a matching edge below.
    if (kind != 1 || jcrv <= 0 || jcrv >= static_cast<int>(gco_ids.size())) jcrv = 0;
    int curve = 0;
    if (jcrv > 0) {
      // A slot below item_start is either unset or belongs to an earlier item, so the curve is
      // read again for this one. With item_start 50, an entry of 37 leads to a new read and 62 is
      // shared.
      if (gco_ids[static_cast<size_t>(jcrv)] < item_start) {
        if (debug_at(5)) log_debug("gco_ids[jcrv] %d < item_start %d\n", gco_ids[static_cast<size_t>(jcrv)], item_start);
        curve = jcrv;
        r = util_face_crv(model, curve, layer, x.data, x.capacity, gco_ids, block, ngco);
        if (r < 0) return r;
        if (debug_at(4)) {
          print_gco_data(&block.gco_data[curve]);
          log_debug("Debug: in RD_face_CATIA after util_face_crv ngco %d\n", ngco);
        }
      } else {
        curve = gco_ids[static_cast<size_t>(jcrv)];
        if (run_settings.ent_messages) log_read("  geometric curve catid %d gco curve id %d already read\n", jcrv, curve);
      }
    }
    // Taken before util_dr_edge is given gco_ids, because the test for a matching edge needs the
    // entry as it was when this edge was reached: a value above item_start means the edge was
    // already read in this item.
    const int earlier = gco_ids[static_cast<size_t>(edge)];
    if (debug_at(5)) log_debug("Debug: in RD_face_CATIA before util_dr_edge ngco %d jcrv %d edge %d\n", ngco, jcrv, edge);
    const int edge_slot = ngco;
    r = util_dr_edge(model, edge, surface, curve, layer, x.data, x.capacity, gco_ids, block, ngco);
    if (debug_at(5)) log_debug("Debug: in RD_face_CATIA after util_dr_edge ngco %d ier %d\n", ngco, r);
    if (r < 0) return r;
    if (run_settings.catia4_reader.cont != 0) remap_edge_uv_to_knots(block, surface, edge_slot);
    // The slot's record is still the (u, v) curve, which carries the ids of its surface and its
    // model-space curve; the code below fills in the second of them.
    auto* uv = static_cast<PCURVE*>(block.gco_data[edge_slot].entity);
    if (jcrv == 0) {
      bool twin = false;
      int previous = 0;
      // Walks the edges linked to this one, at most ten, to find one already read in this item.
      // Sharing its model-space curve lets both uses refer to one curve instead of two copies.
      for (int step = 0; step < 10 && !twin; ++step) {
        int next = edge, next_is_edge = 0, at_end = 0;
        cisedg(model, edge, previous, next, next_is_edge, at_end, status);
        if (debug_at(5))
          log_debug("Debug: in RD_face_CATIA cisedg - edge %d prevread %d icend %d nextaddr %d gco_ids[nextaddr] %d j %d\n",
                    edge, previous, at_end, next, next > 0 && next < static_cast<int>(gco_ids.size())
                                                          ? gco_ids[static_cast<size_t>(next)] : -1, step);
        if (status != 0) {
          log_error("Error: in locating edge corresponding curve\n");
          log_error("Error: in face processing\n");
          return status;
        }
        const bool valid_next = next > 0 && next < static_cast<int>(gco_ids.size());
        // There are two ways to match: a different linked edge already has a slot in this item, or
        // the walk ends at once and this edge itself was read before. With item_start 50, a linked
        // edge in slot 71 matches and one in slot 37 does not.
        if ((at_end == 0 && next_is_edge != 0 && next != edge && valid_next &&
             gco_ids[static_cast<size_t>(next)] > item_start) ||
            (step == 0 && at_end != 0 && earlier > item_start)) {
          twin = true;
          if (slot_type(block, edge_slot) == GCO_EDGE) {
            if (!valid_next) next = edge;
            if (earlier > item_start) gco_ids[static_cast<size_t>(next)] = earlier;
            const int t = gco_ids[static_cast<size_t>(next)];
            int twin_curve = 0;
            // Where the curve id is found depends on how far the matching edge has come. In the
            // face being read it is still a (u, v) curve that carries the id; in a finished face
            // it is an EDGE with curvid.
            if (t >= face_start && record_kind(block, t) == GCO_PCURVE) {
              int s = 0;
              get_edge_curve_ids(static_cast<PCURVE*>(block.gco_data[t].entity), &s, &twin_curve);
            } else if (record_kind(block, t) == GCO_EDGE) {
              twin_curve = static_cast<EDGE*>(block.gco_data[t].entity)->curvid;
            } else {
              log_error("Error: Matched edges - entity is not edge or curve\n");
              log_error("Error: in face processing\n");
              return -1;
            }
            set_edge_curve_id(uv, 2, twin_curve);
            curve = twin_curve;
            if (run_settings.ent_messages) log_read("Edge %d has existing created curve %d\n", edge, twin_curve);
          } else {
            log_error("Error: Matching edges - entity is not edge\n");
            log_error("Error: in face processing\n");
          }
          break;
        }
        if (at_end != 0) break;
        previous = next;
      }
      if (!twin) {
        // The slot number is noted before the call because ngco is passed on to be advanced, and
        // the new curve is referred to by this number.
        const int made = ngco;
        r = util_create_face_crv(surface, edge_slot, tolerance, block, ngco);
        if (debug_at(5)) log_debug("Debug: in RD_face_CATIA after util_create_face_crv ngco %d\n", ngco);
        if (r == 0) {
          set_edge_curve_id(uv, 2, made);
          curve = made;
          if (run_settings.ent_messages) {
            log_read("Warning: edge %d has no geometric curve -", edge);
            log_continue(" curve creation gco id %d\n", made);
          }
        } else if (r == 1) {
          // A result of 1 is not an error: no curve was made, and the edge goes on with curve id
          // 0.
          set_edge_curve_id(uv, 2, 0);
          curve = 0;
        } else {
          return r;
        }
      }
    }
    edge_slots.push_back(edge_slot);
    curve_slots.push_back(curve > 0 ? curve : -1);
  }
  if (!abandoned) {
    // The work buffer was lent to the curve and edge readers in the meantime, so the face's data
    // has to be read again before the loop counts are taken from it.
    if (read_element_data(model, face, info.size, &x.data, &x.capacity) != 0 || !loop_counts_of(x.data, info.size, counts)) {
      log_error("Error: face %d data not read\n", face);
      abandoned = true;
    }
  }
  if (!abandoned && static_cast<int>(edge_slots.size()) != declared) {
    log_warning("Warning: face %d edge count not consistent\n", face);
    int loops = 0;
    for (int c : counts)
      if (c > 0) ++loops;
    // With one loop the edges found must all belong to it, so a count of 4 with 3 edges found
    // becomes 3. With counts 4 and 2 and only 5 edges, nothing tells which loop is short, and the
    // face is given up.
    if (counts.size() > 1) abandoned = true;
    else if (counts.empty()) counts.push_back(static_cast<int>(edge_slots.size()));
    else counts[0] = static_cast<int>(edge_slots.size());
    (void)loops;
  }
  const int face_slot = ngco;
  if (!abandoned) {
    // Slot tests such as in_block go by num_ents, so the new edges and curves must be counted
    // before the face is assembled from them.
    block.num_ents = std::max(block.num_ents, ngco);
    if (assemble_face_record(counts, ngco, layer, solid, edge_slots, block, gco_ids) != 0) {
      // After a failed assembly some slots may have a header but no record. Their header and map
      // entry are removed so that no element leads to an empty slot.
      for (int id = face_start; id < ngco; ++id) {
        HEntity_definition& s = block.gco_data[id];
        if (s.entity != nullptr) continue;
        if (s.he_id > 0 && s.he_id < static_cast<int>(gco_ids.size()) && gco_ids[static_cast<size_t>(s.he_id)] == id)
          gco_ids[static_cast<size_t>(s.he_id)] = -1;
        s.he_id = -1;
        if (s.header != nullptr) free_entity_header(&s.header);
      }
      log_error("Error: in reading face data - catia id %d\n", face);
      abandoned = true;
    }
  }
  if (abandoned) {
    // Usage 'n' is the mark that keep_free_geometry looks for. Only the surface and the curves get
    // it here, because they make sense without the face, while edges do not.
    if (in_block(block, surface) && block.gco_data[surface].header != nullptr) block.gco_data[surface].header->usage = 'n';
    for (int c : curve_slots) {
      const int t = slot_type(block, c);
      if ((t == GCO_CONIC || t == GCO_STRING || t == GCO_PCURVE) && block.gco_data[c].entity != nullptr)
        block.gco_data[c].header->usage = 'n';
    }
    return -100;
  }
  // For a face read on its own this entry is temporary: read_single_face uses it to find the
  // record and then points it at the body.
  gco_ids[static_cast<size_t>(face)] = face_slot;
  block.gco_data[face_slot].he_id = face;
  int flag = 0, error = 0;
  read_solid_flag(face, flag, error);
  if (error == 0 && flag == 1) set_colour_attributes(block.gco_data, face_slot, 100, 100, 6);
  if (!text.empty()) add_tag_attribute(block.gco_data, face_slot, text.c_str());
  if (run_settings.mprops != 0) {
    double values[11];
    int error = 0;
    read_mass_properties(model, face, values, error);
    if (error != 0) {
      log_warning("Warning: No mass props available for face %s\ncatia id %d\n", text.c_str(), face);
    } else {
      // A face's record holds its area in the volume's place.
      const double area = values[0];
      const double props[5] = {area, area, values[1], values[2], values[3]};
      add_real_attribute(&block, face_slot, 80001, "MPROPS", 5, props);
      mprops.area += area;
      // A negative weight stands for nothing added yet and must not enter the sum.
      if (mprops.weight < 0) mprops.weight = 0;
      mprops.weight += area;
      // Sums centre times area, so that dividing by the weight gives the common centre. Areas 2
      // and 6 with x at 1 and 5 give 32 / 8 = 4.
      for (int k = 0; k < 3; ++k) mprops.moment[k] += values[1 + k] * area;
      if (run_settings.ent_messages) {
        log_read("Mass props for face %s catia id %d\n", text.c_str(), face);
        log_read("    Surface Area %g\n", area);
        log_read("    X c.o.g.     %g\n", values[1]);
        log_read("    Y c.o.g.     %g\n", values[2]);
        log_read("    Z c.o.g.     %g\n", values[3]);
      }
    }
  }
  if (run_settings.ent_messages) log_read("  face processing complete  gco id %d\n", face_slot);
  if (run_settings.catia4_reader.pdegen != 0) {
    // A setting outside the range above 0 up to 1 is ignored in favour of the unit-based default.
    const double x = run_settings.catia4_reader.pdegen_tol > 0 && run_settings.catia4_reader.pdegen_tol <= 1
                         ? run_settings.catia4_reader.pdegen_tol
                         : 0.001 / run_settings.units;
    fix_face_surface_degeneracy(block, face_slot, x);
  }
  return 0;
}

// Cuts the edge of each one-edge loop in two, so that the loop gets two edges. The model-space
// curve is halved first; its split point then decides where the (u, v) curves of the faces are
// cut. Returns 0, or -1 at the first failure, when earlier loops may already be split.
int split_single_edge_loops(int face_id, GCO_block_struct& block, int& ngco) {
  if (slot_type(block, face_id) != GCO_FACE) return -1;
  int start = 0;
  for (int d = 0; d < static_cast<FACE*>(block.gco_data[face_id].entity)->ndom; ++d) {
    // The record is fetched again in each round and after the curve is halved, not held across
    // calls that are given the block to change.
    auto* f = static_cast<FACE*>(block.gco_data[face_id].entity);
    const int n = f->nedges[d];
    if (n != 1 || f->edgeptr[start] <= 0) {
      start += n;
      continue;
    }
    const int e = f->edgeptr[start];
    const int curve = static_cast<EDGE*>(block.gco_data[e].entity)->curvid;
    // Three slots are needed: a for the second half of the curve, a + 1 for the new edge and a + 2
    // for the vertex between the halves.
    if (!face_slots_room(block, ngco, 3)) return -1;
    const int a = ngco;
    block.num_ents = std::max(block.num_ents, a + 3);
    if (split_gco_curve_half(&block, curve, a) != 0) {
      log_error("Error: in curve division for single edge face");
      log_continue(" catia id %d\n", block.gco_data[curve].he_id);
      return -1;
    }
    // After halving, the original slot holds the first half, and its end at parameter 1 is the
    // split point.
    const double one = 1.0;
    double q[3];
    if (eval_gco_curve(&block, curve, 1, &one, 1, q) != 0) {
      log_error("Error: in evaluation of single edge curve catia id %d\n", block.gco_data[curve].he_id);
      return -1;
    }
    f = static_cast<FACE*>(block.gco_data[face_id].entity);
    double s = 0;
    // The (u, v) curve need not run at the same pace as the model curve, so its middle may lie
    // elsewhere. The parameter is searched from the model point to make both curves break at one
    // place.
    if (face_edge_point_parameter(block, f->surfid, f->edgecurve[start], q, s) != 0) {
      log_error("Error: in evaluation of single edge split point catia curve id %d\n", block.gco_data[curve].he_id);
      return -1;
    }
    if (split_face_edge_curve(&block, face_id, d, start, s, a + 1) != 0) {
      log_error("Failure in splitting of single edge face\n");
      return -1;
    }
    const auto* edge = static_cast<const EDGE*>(block.gco_data[e].entity);
    // The face on the other side uses the same edge, so its (u, v) curve is cut at the same model
    // point; otherwise it would still describe the undivided edge.
    if (edge->nface == 2) {
      const int other = edge->faceid[0] == face_id ? edge->faceid[1] : edge->faceid[0];
      if (slot_type(block, other) == GCO_FACE) {
        auto* g = static_cast<FACE*>(block.gco_data[other].entity);
        double s2 = 0;
        if (face_edge_point_parameter(block, g->surfid, g->edgecurve[0], q, s2) != 0) {
          log_error("Error: in evaluation of single edge split point");
          log_continue(" - catia curve id %d\n", block.gco_data[curve].he_id);
          return -1;
        }
        if (split_face_edge_curve(&block, other, 0, 0, s2, a + 1) != 0) {
          log_error("Failure in splitting of single edge face\n");
          return -1;
        }
      }
    }
    split_edge_entity(&block, e, a, q, a + 1, a + 2);
    ngco = a + 3;
    // The loop now takes two positions: counts 1 and 4 become 2 and 4, and the next loop starts at
    // 2 instead of 1.
    start += 2;
  }
  return 0;
}

// Gives a real edge to each loop position that has a (u, v) curve but edge 0, provided its ends
// lie apart in model space. The vertex shared by the neighbouring edges moves to the gap's start,
// a new vertex is set at its end, and the new edge joins the two.
int add_gap_edges(int face_id, GCO_block_struct& block, int& ngco) {
  if (slot_type(block, face_id) != GCO_FACE) return -1;
  auto* f = static_cast<FACE*>(block.gco_data[face_id].entity);
  int start = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    for (int k = 0; k < n; ++k) {
      const int pos = start + k;
      if (f->edgeptr[pos] != 0 || f->edgecurve[pos] == nullptr) continue;
      double ends[6];
      if (get_pcurve_end_points(f->edgecurve[pos], ends) != 0) return -1;
      // The end points come as u, v and a third value each, and the surface evaluator wants pairs,
      // so entries 2 and 5 are left out.
      const double uv[4] = {ends[0], ends[1], ends[3], ends[4]};
      double p[6];
      if (eval_gco_surface(&block, f->surfid, 2, uv, p) != 0) return -1;
      const double gap = std::sqrt((p[0] - p[3]) * (p[0] - p[3]) + (p[1] - p[4]) * (p[1] - p[4]) +
                                   (p[2] - p[5]) * (p[2] - p[5]));
      // A gap whose ends meet in model space is a degenerate position.
      if (gap <= 1e-4 / run_settings.units) continue;
      // The model-space curve of the gap: the edge curve maker of the face
      // reader (it may give none; the position then stays without edge).
      if (!face_slots_room(block, ngco, 3)) return -1;
      f = static_cast<FACE*>(block.gco_data[face_id].entity);
      const int a = ngco;
      int prev = -1, next = -1;
      // Looks round the loop in both directions for the nearest position with a real edge, since
      // neighbours may be gaps too. With n = 4 and k = 0 the backward search tries 3, 2, 1. A loop
      // without any real edge is passed over.
      for (int j = 1; j < n && prev < 0; ++j)
        if (f->edgeptr[start + (k - j + n) % n] > 0) prev = start + (k - j + n) % n;
      for (int j = 1; j < n && next < 0; ++j)
        if (f->edgeptr[start + (k + j) % n] > 0) next = start + (k + j) % n;
      if (prev < 0 || next < 0) continue;
      // A scratch EDGE header over the gap's (u, v) curve lets the curve
      // maker read it with its surface.
      HEntity_definition& scratch = block.gco_data[a];
      scratch.header = create_entity_header(600, GCO_EDGE, 0, 'm', 'y', 'y', 'g');
      scratch.entity = f->edgecurve[pos];
      block.num_ents = std::max(block.num_ents, a + 3);
      // A local counter takes the new curve's slot, so ngco does not move if no curve is made.
      int curve_slot = a + 2;
      const int made = util_create_face_crv(f->surfid, a, 1e-4 / run_settings.units, block, curve_slot);
      // The curve was only borrowed and still belongs to the face, so it is taken out before the
      // scratch header goes.
      scratch.entity = nullptr;
      free_entity_header(&scratch.header);
      if (made != 0) continue;
      const int pe = f->edgeptr[prev], ne = f->edgeptr[next];
      auto* pedge = static_cast<EDGE*>(block.gco_data[pe].entity);
      auto* nedge = static_cast<EDGE*>(block.gco_data[ne].entity);
      // The end at which the loop leaves the previous edge: its second vertex when the loop runs
      // along the edge, its first when it runs against it.
      const int moved = f->direction[prev] > 0 ? pedge->vertid[1] : pedge->vertid[0];
      if (slot_type(block, moved) != GCO_VERTEX) continue;
      auto* mv = static_cast<VERTEX*>(block.gco_data[moved].entity);
      for (int c = 0; c < 3; ++c) mv->org[c] = p[c];
      // The next edge no longer touches the moved vertex; the gap edge takes its place in that
      // vertex's list.
      for (int c = 0; c < mv->ncurves; ++c)
        if (mv->edgelist[c] == ne) {
          mv->edgelist[c] = a;
          break;
        }
      const int list[2] = {a, ne};
      VERTEX* nv = create_vertex(CREATE_VERTEX_FULL, p + 3, mv->solid, 2, list);
      // The next edge is hung on the new vertex at the end where the loop enters it, which is its
      // second vertex when the loop runs backwards along it.
      if (f->direction[next] < 0) nedge->vertid[1] = a + 1;
      else nedge->vertid[0] = a + 1;
      const int faces[2] = {face_id, -1};
      const int verts[2] = {moved, a + 1};
      EDGE* ge = create_edge(CREATE_EDGE_FULL, a + 2, 1, faces, verts);
      HEntity_definition& es = block.gco_data[a];
      es.header = copy_entity_header(&block.gco_data[ne].header);
      es.entity = ge;
      es.he_id = 0;
      HEntity_definition& vs = block.gco_data[a + 1];
      vs.header = copy_entity_header(&block.gco_data[moved].header);
      vs.entity = nv;
      vs.he_id = 0;
      HEntity_definition& cs = block.gco_data[a + 2];
      if (cs.header != nullptr) free_entity_header(&cs.header);
      cs.header = copy_entity_header(&block.gco_data[moved].header);
      if (cs.header != nullptr) cs.header->entity_type = GCO_PCURVE;
      f->edgeptr[pos] = a;
      f->direction[pos] = 1;
      place_vertex(block, moved);
      place_vertex(block, a + 1);
      // The three slots are claimed only here, once edge, vertex and curve are all linked in.
      ngco = a + 3;
    }
    start += n;
  }
  return 0;
}

int read_single_face(int model, int face, int lmat, int layer, std::vector<int>& gco_ids, GCO_block_struct& block,
                     int& ngco) {
  // Marks the start of this item. Anything the map places below this slot counts as not yet read.
  item_start = ngco;
  const int solid = item_start;
  if (!face_slots_room(block, solid, 1)) return -5000;
  Face_mass_properties props;
  int next = solid + 1;
  const int r = RD_face_CATIA(model, face, lmat, layer, solid, gco_ids, block, next, props);
  if (r != 0) {
    // Nothing was stored after the reserved slot, so the slot is simply given back.
    if (next == solid + 1) {
      ngco = solid;
      return r;
    }
    // There will be no body, so the kept geometry starts in the slot that was reserved for it.
    ngco = keep_free_geometry(block, gco_ids, solid, solid + 1, next);
    return r;
  }
  const int face_slot = face > 0 && face < static_cast<int>(gco_ids.size()) ? gco_ids[static_cast<size_t>(face)] : -1;
  int repair = split_single_edge_loops(face_slot, block, next);
  if (repair == 0) repair = add_gap_edges(face_slot, block, next);
  // A failed repair gives up the face but keeps its surface and curves. The ids are read from each
  // edge and from the face before those records are cleared, since they are the only way to reach
  // the geometry to be marked.
  if (repair != 0) {
    log_error("Error: in face processing - geometry will be saved\n");
    auto* f = static_cast<FACE*>(block.gco_data[face_slot].entity);
    if (in_block(block, f->surfid) && block.gco_data[f->surfid].header != nullptr)
      block.gco_data[f->surfid].header->usage = 'n';
    const int uses = sum_counts(f->nedges, f->ndom);
    for (int k = 0; k < uses; ++k) {
      const int e = f->edgeptr[k];
      // An edge used at two positions is cleared at the first one, and this test then passes over
      // the second.
      if (slot_type(block, e) != GCO_EDGE || block.gco_data[e].entity == nullptr) continue;
      const auto* edge = static_cast<const EDGE*>(block.gco_data[e].entity);
      if (in_block(block, edge->curvid) && block.gco_data[edge->curvid].header != nullptr)
        block.gco_data[edge->curvid].header->usage = 'n';
      for (int v : edge->vertid)
        if (slot_type(block, v) == GCO_VERTEX) clear_slot(block, v);
      const int element = block.gco_data[e].he_id;
      if (element > 0 && element < static_cast<int>(gco_ids.size()) && gco_ids[static_cast<size_t>(element)] == e)
        gco_ids[static_cast<size_t>(element)] = -1;
      clear_slot(block, e);
    }
    clear_slot(block, face_slot);
    gco_ids[static_cast<size_t>(face)] = -1;
    ngco = keep_free_geometry(block, gco_ids, solid, solid + 1, next);
    return repair;
  }
  const int nfaces[1] = {1};
  const int faceids[1] = {face_slot};
  BREPSOL* body = create_bsolid(CREATE_BSOLID_FULL, 1, 1, nfaces, faceids);
  HEntity_definition& s = block.gco_data[solid];
  s.header = create_entity_header(600, GCO_OPENSOL, layer, 'm', 'y', 'y', 'n');
  s.entity = body;
  if (run_settings.ent_messages) log_read("  face catia id %d gco tsurf id %d\n", face, solid);
  // From now on the element leads to the body and no longer to the face record inside it.
  gco_ids[static_cast<size_t>(face)] = solid;
  s.he_id = face;
  // The centre is a quotient by the weight, so the row is written only when some area was added.
  if (run_settings.mprops != 0 && props.weight > 0) {
    const double values[5] = {props.area, props.weight, props.moment[0] / props.weight,
                              props.moment[1] / props.weight, props.moment[2] / props.weight};
    add_real_attribute(&block, solid, 80001, "MPROPS", 5, values);
    if (run_settings.ent_messages) {
      log_read("Validation props for face catia id %d\n", face);
      log_read("    Surface Area %g\n", values[0]);
      log_read("    X c.o.g.     %g\n", values[2]);
      log_read("    Y c.o.g.     %g\n", values[3]);
      log_read("    Z c.o.g.     %g\n", values[4]);
    }
  }
  ngco = next;
  // Moves the boundary past this item, so that what was just read counts as belonging to an
  // earlier one.
  item_start = next;
  block.num_ents = std::max(block.num_ents, ngco);
  return 0;
}
