/*
 * Brings the pieces of a face element into the block one slot at a time: base surface, edge
 * geometry and edges with their (u, v) curves. A reading step fetches the element, reserves room,
 * decodes into slot ngco, links element and slot both ways through gco_ids and he_id, and only
 * then advances ngco, so a failure leaves the slot free for reuse. Surface and curve come before
 * their edge, because the edge stores their slot numbers. Two further steps work on stored slots,
 * rescaling an edge's (u, v) poles or deriving a model-space curve from them, while cisedg only
 * walks the element entries. The layer lists are shared by all calls until cleared.
 */
#include "catia4/decode/faces/face_steps.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/masks.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_trim.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// One list per face layer 0 to 255 of the other layers its geometry lies on, without duplicates
// and in order of discovery.
std::vector<int> g_face_layers[256];

bool drafting_read() { return catia4_masks.draft_setting > 0; }

// gco_ids is indexed by element number, and 0 is no element.
bool valid_element(const std::vector<int>& gco_ids, int element) {
  return element > 0 && element < static_cast<int>(gco_ids.size());
}

// The element's name, trailing blanks kept as read; empty when it has none.
std::string element_name(int model, int element) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  if (status != 0 || length <= 0) return {};
  return std::string(text);
}

void add_name_tag(int model, int element, GCO_block_struct& block, int slot) {
  const int mode = run_settings.catia4_reader.node_mode;
  if (mode != 51095 && mode != 61095) return;
  const std::string name = element_name(model, element);
  if (!name.empty()) add_tag_attribute(block.gco_data, slot, name.c_str());
}

}  // namespace

// The block can grow here, so references to its slots are to be taken after this call, as the
// steps below do.
bool face_slots_room(GCO_block_struct& block, int ngco, int count) {
  if (reserve_gco_slots(&block, ngco, count)) return true;
  log_error("Error: GCO block cannot grow beyond %d entities - read stopped\n", block.n_alloc);
  return false;
}

// Out-of-range layers are clamped, -1 to list 0 and 300 to list 255, whereas util_face_geom_lays
// records nothing for them.
std::vector<int>& face_geom_layers(int face_layer) { return g_face_layers[std::clamp(face_layer, 0, 255)]; }

void clear_face_geom_layers() {
  for (std::vector<int>& list : g_face_layers) list.clear();
}

// Returns 0 both when a layer is added and when there is nothing to add; -1 means no memory. For
// face layer 10, geometry layers 12, 10, 12 leave just 12 in the list.
int util_face_geom_lays(int face_layer, int geom_layer) {
  if (run_settings.debug_level == 25)
    log_debug("Debug: in util_face_geom_lays face lay %d geom lay %d\n", face_layer, geom_layer);
  if (face_layer == geom_layer) return 0;
  if (face_layer < 0 || face_layer > 255) return 0;
  std::vector<int>& list = g_face_layers[face_layer];
  try {
    if (list.empty()) {
      if (run_settings.debug_level == 4) log_debug("Debug: no layer data for faces on lay %d yet recorded\n", face_layer);
      list.push_back(geom_layer);
      if (run_settings.debug_level == 4) log_debug("Debug: face layer %d sub layer %d\n", face_layer, geom_layer);
      return 0;
    }
    if (std::find(list.begin(), list.end(), geom_layer) != list.end()) return 0;
    list.push_back(geom_layer);
  } catch (const std::bad_alloc&) {
    // A failed push_back leaves the list as it was, so an empty list shows that the first
    // allocation failed.
    log_error(list.empty() ? "Error: in memory allocation.\n" : "Error: in memory reallocation.\n");
    return -1;
  }
  if (run_settings.debug_level == 4) log_debug("Debug: face layer %d extra sub layer %d\n", face_layer, geom_layer);
  return 0;
}

// surface is an element number on entry and a slot number after success; on failure it and ngco
// are unchanged. Each call fills a new slot, even for a surface read before, and gco_ids then
// leads to the latest one.
int util_face_srf(int model, int& surface, int face_layer, std::vector<int>& gco_ids, GCO_block_struct& block,
                  int& ngco) {
  int capacity = 5000;
  double* buffer = new (std::nothrow) double[static_cast<size_t>(capacity)];
  if (buffer == nullptr) {
    log_error("Failure to allocate memory for face base surface read\n");
    return -1;
  }
  // Refers to the pointer itself and not a copy, because read_element_data is given its address
  // and may replace the buffer.
  struct Release {
    double*& b;
    ~Release() { delete[] b; }
  } release{buffer};
  const int id = surface;
  Catia4_entity_info info{};
  if (entity_info(model, id, info) != 0 || !valid_element(gco_ids, id)) {
    log_info("Surface %d data extract failed \n", id);
    return -3;
  }
  if (read_element_data(model, id, info.size, &buffer, &capacity) != 0) {
    log_info("Surface %d read failed \n", id);
    return -4;
  }
  const char* kind = nullptr;
  int subtype = info.stype;
  if (info.type == 4) {
    kind = "plane";
  } else if (info.type == 5) {
    kind = "surface";
    if (subtype == 2) subtype = 1;
  } else {
    log_info("  Base surface of face %d not plane or surface\n", id);
    return -5;
  }
  if (!face_slots_room(block, ngco, 1)) return -6;
  if (dr_cat_ent(model, id, buffer, info.size, info.type, subtype, face_layer, 'g', &block.gco_data[ngco]) != 0) {
    log_info("Surface %d processing failed \n", id);
    return -6;
  }
  add_name_tag(model, id, block, ngco);
  if (run_settings.ent_messages)
    log_read("  base %s %s catia id %d gco entid %d\n", kind, element_name(model, id).c_str(), id, ngco);
  gco_ids[static_cast<size_t>(id)] = ngco;
  block.gco_data[ngco].he_id = id;
  surface = ngco;
  ++ngco;
  block.num_ents = std::max(block.num_ents, ngco);
  if (drafting_read()) util_face_geom_lays(face_layer, info.layer);
  return 0;
}

// curve changes from element number to slot number on success. The buffer and its capacity belong
// to the caller and are passed by reference, so one buffer serves many reads.
int util_face_crv(int model, int& curve, int face_layer, double*& buffer, int& capacity, std::vector<int>& gco_ids,
                  GCO_block_struct& block, int& ngco) {
  const int id = curve;
  if (!valid_element(gco_ids, id)) {
    log_info("  edge geometry curve %d info not found\n", id);
    return -11;
  }
  // Only slots from item_start on count as already read; an older mapping is ignored and the curve
  // is read anew. A reused curve leaves ngco unchanged, which lets edges share one curve slot.
  if (gco_ids[static_cast<size_t>(id)] >= item_start) {
    if (run_settings.ent_messages)
      log_read("  geometric curve catid %d existing gco curve id %d\n", id, gco_ids[static_cast<size_t>(id)]);
    curve = gco_ids[static_cast<size_t>(id)];
    return 0;
  }
  Catia4_entity_info info{};
  if (entity_info(model, id, info) != 0) {
    log_info("  edge geometry curve %d info not found\n", id);
    return -11;
  }
  // Composite curves are refused before their data is read, with the same result as missing
  // information.
  if (info.type == 212 || info.type == 24) {
    log_info("  edge geometry curve %d is composite - not supported\n", id);
    return -11;
  }
  int subtype = info.stype;
  if (info.type == 3 && subtype == 2) subtype = 1;
  if (read_element_data(model, id, info.size, &buffer, &capacity) != 0) {
    log_info("  edge geometry curve %d not read\n", id);
    return -12;
  }
  if (!face_slots_room(block, ngco, 1)) return -1;
  HEntity_definition& slot = block.gco_data[ngco];
  if (dr_cat_ent(model, id, buffer, info.size, info.type, subtype, face_layer, 'g', &slot) != 0) return -1;
  if (run_settings.debug_level == 4) {
    log_debug("Debug: in util_face_crv gco %d\n", ngco);
    print_gco_data(&block.gco_data[ngco]);
  }
  gco_ids[static_cast<size_t>(id)] = ngco;
  block.gco_data[ngco].he_id = id;
  if (drafting_read()) util_face_geom_lays(face_layer, info.layer);
  add_name_tag(model, id, block, ngco);
  if (run_settings.ent_messages) {
    const std::string name = element_name(model, id);
    if (!name.empty()) log_read("  geometric curve catid %d %s gco curve id %d\n", id, name.c_str(), ngco);
    else log_read("  geometric curve catid %d gco curve id %d\n", id, ngco);
  }
  HEntity_definition& made = block.gco_data[ngco];
  if (made.header != nullptr && made.header->entity_type == GCO_PCURVE && made.entity != nullptr) {
    auto** pc = reinterpret_cast<PCURVE**>(&made.entity);
    // pc points at the slot's own entity pointer, so a record replaced by trimming lands in the
    // slot. A failed trim is not fatal: the curve is kept with its trim range.
    if ((*pc)->trim_flag == 1 && trim_pcurve(pc) != 0) {
      log_error("Error: in trimming of face geometry curve - gco id %d\n", ngco);
      log_error("Continuing with parametric trimmed curve\n");
    }
  }
  curve = ngco;
  ++ngco;
  block.num_ents = std::max(block.num_ents, ngco);
  return 0;
}

// The surface and curve slots must be known before this call. Until assemble_face_record puts an
// EDGE record in its place, the slot's entity is the edge's (u, v) curve.
int util_dr_edge(int model, int edge, int srf_id, int crv_id, int face_layer, double*& buffer, int& capacity,
                 std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco) {
  Catia4_entity_info info{};
  if (!valid_element(gco_ids, edge) || entity_info(model, edge, info) != 0) {
    log_error("Edge %d processing failed \n", edge);
    return -9;
  }
  if (info.type != 12) {
    log_error("  face edge %d is not edge\n", edge);
    return -10;
  }
  if (read_element_data(model, edge, info.size, &buffer, &capacity) != 0) {
    log_error("  edge %d data not read\n", edge);
    return -13;
  }
  if (!face_slots_room(block, ngco, 1)) return -1;
  const int r = dr_cat_ent(model, edge, buffer, info.size, 12, info.stype, face_layer, 'g', &block.gco_data[ngco]);
  if (r != 0) return -1;
  if (run_settings.debug_level == 4) log_debug("Debug: in util_dr_edge , dr_cat_ent returned %d\n", r);
  auto* uv = static_cast<PCURVE*>(block.gco_data[ngco].entity);
  // Id 1 is the surface and id 2 the model-space curve. assemble_face_record reads them back: the
  // first use's surface becomes the face's, and a curve id of 0 makes the edge a null edge that is
  // dropped.
  set_edge_curve_id(uv, 1, srf_id);
  set_edge_curve_id(uv, 2, crv_id);
  gco_ids[static_cast<size_t>(edge)] = ngco;
  block.gco_data[ngco].he_id = edge;
  ++ngco;
  block.num_ents = std::max(block.num_ents, ngco);
  return 0;
}

// Converts poles counted in surface patches into the surface's knot values; anything but a
// PSURFACE of form 'n' with both knot vectors leaves the curve as it is. It should run once per
// edge, since mapped poles would be mapped again.
void remap_edge_uv_to_knots(GCO_block_struct& block, int srf_id, int edge_id) {
  if (srf_id < 0 || srf_id >= block.num_ents || edge_id < 0 || edge_id >= block.num_ents) return;
  const HEntity_definition& s = block.gco_data[srf_id];
  if (s.header == nullptr || s.header->entity_type != GCO_PSURFACE || s.entity == nullptr) return;
  auto* ps = static_cast<PSURFACE*>(s.entity);
  auto* c = static_cast<PCURVE*>(block.gco_data[edge_id].entity);
  if (c == nullptr || c->poles == nullptr || ps->form != 'n' || ps->uknots == nullptr || ps->vknots == nullptr) return;
  const int nuk = ps->ncols + ps->degree_u - 1, nvk = ps->nrows + ps->degree_v - 1;
  int nu = 0, nv = 0;
  double* pu = nullptr;
  double* pv = nullptr;
  get_distinct_knots(ps->uknots, nuk, ps->degree_u, &nu, &pu);
  get_distinct_knots(ps->vknots, nvk, ps->degree_v, &nv, &pv);
  struct Release {
    double*& a;
    double*& b;
    ~Release() {
      gco_free(a);
      gco_free(b);
    }
  } release{pu, pv};
  // At least one span is needed in each direction, or the lookup below would read past the knots.
  if (nu < 2 || nv < 2) return;
  // The whole part picks the span and the rest the place in it: with distinct knots 0, 2, 5 a
  // value of 1.5 gives 2 + 0.5 * 3 = 3.5. Values outside the range extend the first or last span,
  // so 2.2 gives 5.6.
  auto remap = [](double t, const double* k, int n) {
    const int i = std::clamp(static_cast<int>(std::floor(t)), 0, n - 2);
    return k[i] + (t - i) * (k[i + 1] - k[i]);
  };
  // The origin is added before mapping because spans differ in length, and then zeroed so that it
  // is not added a second time.
  for (int i = 0; i < c->npoints; ++i) {
    c->poles[i][0] = remap(c->poles[i][0] + c->origin[0], pu, nu);
    c->poles[i][1] = remap(c->poles[i][1] + c->origin[1], pv, nv);
  }
  c->origin[0] = 0;
  c->origin[1] = 0;
  free_pcurve_cache(&c->cache);
}

// Finds the element that follows previous, or edge when previous is 0, in the chain of linked
// entries. Callers must look at status and at_end first: next may be untouched or negative, and
// next_is_edge is set only when the walk goes on. Status 1992 means a missing entry or link, 1991
// that no typed entry was reached.
void cisedg(int, int edge, int previous, int& next, int& next_is_edge, int& at_end, int& status) {
  at_end = 0;
  status = 0;
  const int s = entry_of_element(previous != 0 ? previous : edge);
  int w = s >= 0 ? get_element_word(s, 11) : -1;
  if (w < 0) {
    status = 1992;
    return;
  }
  const int limit = get_element_word_limit();
  int type = get_element_type(w);
  // Entries of negative type are only links to pass through. The step limit ends the walk even if
  // the links form a circle that never meets a typed entry.
  for (int step = 0; step < limit - 1 && type < 0; ++step) {
    const int n = get_element_word(w, 10);
    if (n < 0) {
      status = 1992;
      return;
    }
    // Word 10 is followed until it leads back to the starting entry; word 13 then gives the way
    // on, and an entry whose word 13 is itself ends the chain.
    if (n != s) {
      w = n;
    } else {
      const int m = get_element_word(w, 13);
      if (m < 0) {
        status = 1992;
        return;
      }
      if (m == w) {
        at_end = 1;
        return;
      }
      w = m;
    }
    type = get_element_type(w);
  }
  if (type < 0) {
    status = 1991;
    return;
  }
  next = element_id_of_entry(w);
  if (next < 0) {
    status = 1992;
    return;
  }
  // Coming back to the edge or to the starting entry closes the round.
  if (next == edge || w == s) at_end = 1;
  else next_is_edge = type == 12 ? 1 : 0;
}

// On success the new curve is in slot ngco - 1; the edge's own curve id is not set here. The curve
// made is freed on every failure until the slot takes it over.
int util_create_face_crv(int srf_id, int edge_id, double tolerance, GCO_block_struct& block, int& ngco) {
  if (srf_id < 0 || srf_id >= block.num_ents || edge_id < 0 || edge_id >= block.num_ents) return -1;
  const HEntity_definition& s = block.gco_data[srf_id];
  auto* uv = static_cast<PCURVE*>(block.gco_data[edge_id].entity);
  if (s.header == nullptr || s.entity == nullptr || uv == nullptr) return -1;
  PCURVE* made = nullptr;
  const int r = uv_curve_to_model_pcurve(uv, &s, tolerance, &made);
  if (r != 0 || made == nullptr) {
    if (made != nullptr) free_pcurve(&made);
    // A conversion that reports success but yields no curve still counts as a failure.
    return r != 0 ? r : -1;
  }
  if (!face_slots_room(block, ngco, 1)) {
    free_pcurve(&made);
    return -1;
  }
  HEntity_definition& slot = block.gco_data[ngco];
  const int layer = block.gco_data[srf_id].header->layer_number;
  slot.header = create_entity_header(600, GCO_PCURVE, layer, 'm', 'y', 'y', 'g');
  if (slot.header == nullptr) {
    free_pcurve(&made);
    return -1;
  }
  slot.entity = made;
  add_gco_text_attribute(block.gco_data, ngco, 12407, "CREATED", "CATIA READ");
  // Holds the surface's slot number, not an element number, as this curve has no element of its
  // own; gco_ids gets no entry for it.
  slot.he_id = srf_id;
  ++ngco;
  block.num_ents = std::max(block.num_ents, ngco);
  return 0;
}
