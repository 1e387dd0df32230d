/*
 * Turns isolated facetted solids into FCETSOL slots of the GCO block, either as free model
 * elements or as history nodes, where each placed solid is followed by a PRIMSOL that refers to
 * it. Both routes count the element's bodies first: two or more are read body by body, while
 * fewer, or a failed count, lead to a read of the element as a whole. The counting, sizing and
 * reading functions each walk the sub-records again through list_bodies, so a body number, from 1,
 * means the same in all of them. Slots are reserved before they are filled, and the slot counter
 * moves past one after its entity is made.
 */
#include "catia4/decode/solids/isolated_solids.h"

#include <cstdint>
#include <cstring>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/solids/primitive_append.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/file/block_store.h"
#include "catia4/file/element_record.h"
#include "catia4/file/entity_info.h"
#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Reads word w of the Data block, most significant byte first whatever the host's order; v is left
// alone on failure.
bool data_word(long w, uint32_t* v) {
  unsigned char b[4];
  if (w < 0 || read_block(DATA_BLOCK, 4 * w, 4, b) != 0) return false;
  *v = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return true;
}

// The bodies of an element: the places of its kind-2 sub-records that hold
// a body, in order.
int list_bodies(int element, std::vector<Sub_record_place>& bodies) {
  bodies.clear();
  std::vector<Sub_record_place> places;
  const int rc = list_polyhedral_sub_records(element, 2, places);
  for (const Sub_record_place& p : places) {
    int offset = 0, status = 0;
    // The payload follows two header words, so stepping back 8 bytes and dividing by 4 gives the
    // word address of the sub-record's header.
    locate_body_data((p.payload - 8) / 4, offset, status);
    if (status == 0) bodies.push_back(p);
  }
  // With no kind-2 sub-record found the walk's code goes out as it is. Once some were found, 1991
  // is the one code passed on; others become 0 and the bodies found so far count.
  if (places.empty()) return rc;
  return rc == 1991 ? 1991 : 0;
}

// A body's FCETSOL from the gathered data into slot `slot`.
int body_entity(int model, int element, const std::vector<double>& data, int n, int layer, char usage,
                HEntity_definition& slot) {
  return dr_cat_ent(model, element, data.data(), n, 117, 0, layer, usage, &slot);
}

// Reads body p of the element: the data, or the reader's code.
int body_data(int model, int element, int p, std::vector<double>& data, int& n) {
  int size = 0, status = 0;
  find_solid_body(model, element, p, size, status);
  if (status != 0) return status;
  data.assign(static_cast<size_t>(size > 0 ? size : 1), 0.0);
  n = size;
  // n goes in as the buffer's capacity and comes back as the doublewords written, which can be
  // fewer than data holds, so later calls must use n and not data.size().
  read_solid_body_data(model, element, p, n, data.data(), status);
  return status;
}

// Places a facetted solid by traspa and then trasfc: false when either
// fails.
bool place_fsol(HEntity_definition& slot, const double trasfc[12], const double traspa[12]) {
  FCETSOL* f = static_cast<FCETSOL*>(slot.entity);
  const int cgr = has_cgr_flag(&slot) == 1 ? 1 : 0;
  Gco_transform parent, primitive;
  std::memcpy(&parent[0][0], traspa, 12 * sizeof(double));
  std::memcpy(&primitive[0][0], trasfc, 12 * sizeof(double));
  // The order matters, as two placements do not commute in general; a failure of the first skips
  // the second.
  if (transform_fsol(cgr, parent, &f) != 0 || transform_fsol(cgr, primitive, &f) != 0) {
    log_error("Error: in transformation of facetted solid\n");
    return false;
  }
  return true;
}

// Element ids index the table directly. An id of 0 or beyond the table is passed over, and a later
// body of the same element overwrites the entry of an earlier one.
void set_table(std::vector<int>& gco_ids, int element, int gco_id) {
  if (element > 0 && element < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(element)] = gco_id;
}

// Body p of a multi-body element read whole: false, with the error logged,
// when it cannot be found or read.
bool read_body(int model, int element, int p, std::vector<double>& data, int& n) {
  int size = 0, status = 0;
  find_solid_body(model, element, p, size, status);
  if (status != 0) {
    log_error("Error: multi body isolated solid data error\n");
    return false;
  }
  status = body_data(model, element, p, data, n);
  if (status != 0) {
    log_error(status == 1889 ? "Error: multi-body isolated solid data is invalid\n"
                             : "Error: processing multi-body isolated solid data\n");
    return false;
  }
  return true;
}

// The facetted solid at `solid_slot` (the slot before `count`) placed by
// traspa and trasfc, with its isolate PRIMSOL at `count`; count moves past
// the PRIMSOL.  0, -1 when the solid cannot be placed (it stays, unplaced),
// or 1998 when the PRIMSOL cannot be made.
int place_and_isolate(int solid, int solid_slot, int layer, const double trasfc[12], const double traspa[12],
                      GCO_block_struct& block, int& count) {
  if (!place_fsol(block.gco_data[solid_slot], trasfc, traspa)) return -1;
  PRIMSOL* psol = append_psol(solid, layer, PSOL_ISOL, block, count);
  if (psol == nullptr) return 1998;
  // The PRIMSOL holds the slot number of its solid: with the solid in slot 40 and count at 41 on
  // entry, slot 41 gets solid_id 40.
  psol->solid_id = solid_slot;
  return 0;
}

// The solid just made in slot `ngco` taken into the model's entities: on
// the top realm, in the element table, logged as `what`, with the element's
// tag and colour; ngco moves past it.
void take_solid_slot(int model, int element, const Catia4_entity_info& info, const char* what,
                     std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco) {
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header->realm_id = 0;
  set_table(gco_ids, element, ngco);
  slot.he_id = element;
  slot.tg_id = 0;
  log_processed_entity(model, element, info.layer, what, ngco);
  int colour = info.colour;
  add_element_tag_and_colour(model, element, block.gco_data, ngco, colour);
  ++ngco;
}

}  // namespace

// Walks the body by its own counts and checks the position against the sub-record's length after
// each part, so counts that do not fit end in -1. Offset stays 0 unless the whole walk succeeds.
void locate_body_data(int a, int& offset, int& status) {
  offset = 0;
  status = -1;
  uint32_t length_word = 0, counts = 0, third = 0;
  if (!data_word(a + 1, &length_word) || !data_word(a + 2, &counts) || !data_word(a + 3, &third)) return;
  // The length is in doublewords and includes the two header words: 20 gives 2 * 20 - 2 = 38
  // payload words.
  const long words = 2L * static_cast<long>(length_word & 0xffff) - 2;  // payload words
  const int c = static_cast<int16_t>(counts >> 16), n = static_cast<int16_t>(counts & 0xffff);
  const int d = static_cast<int16_t>(third >> 16);
  // A tetrahedron, the smallest closed polyhedron, has 4 points and 6 edges, which the bounds on c
  // and d match.
  if (c < 4 || n < 1 || d < 6) return;
  // Payload words 0 and 1 the counts, 2 to 9 unused, then the points (six
  // words each), the faces and the edge table.
  long pos = 10 + 6L * c;
  if (pos > words) return;
  for (int i = 0; i < n; ++i) {
    uint32_t face = 0;
    // Payload word 0 is at a + 2. Testing pos first keeps the face header inside the sub-record.
    if (pos >= words || !data_word(a + 2 + pos, &face)) return;
    const int length = static_cast<int>(face >> 16);
    if (length < 1) return;
    pos += 2L * length;
    if (pos > words) return;
  }
  // Each edge takes three halfwords and the table is padded to whole doublewords: 6 edges are 18
  // halfwords, (18 + 3) / 4 = 5 doublewords, 10 words.
  pos += 2L * ((3L * d + 3) / 4);
  if (pos > words) return;
  // Counted from the length word at a + 1, one word before the payload, hence the 1 added.
  offset = static_cast<int>(pos + 1);
  status = 0;
}

void count_solid_bodies(int model, int& element, int& count, int& status) {
  (void)model;
  std::vector<Sub_record_place> bodies;
  status = list_bodies(element, bodies);
  count = static_cast<int>(bodies.size());
}

void find_solid_body(int model, int element, int p, int& size, int& status) {
  (void)model;
  size = 0;
  std::vector<Sub_record_place> bodies;
  status = list_bodies(element, bodies);
  // A walk that failed after finding bodies can still serve them, and status then ends as 0; its
  // code is returned when there are none.
  if (status != 0 && bodies.empty()) return;
  if (p < 1 || p > static_cast<int>(bodies.size())) {
    status = 4002;
    return;
  }
  status = 0;
  size = bodies[static_cast<size_t>(p - 1)].length / 8;
}

void read_solid_body_data(int model, int element, int p, int& size, double* buffer, int& status) {
  (void)model;
  // size is the capacity on entry and the count on return, so it is saved before being cleared;
  // the early returns leave it 0.
  const int capacity = size;
  size = 0;
  std::vector<Sub_record_place> bodies;
  status = list_bodies(element, bodies);
  if (status != 0 && bodies.empty()) return;
  if (p < 1 || p > static_cast<int>(bodies.size())) {
    status = 4002;
    return;
  }
  const Sub_record_place& body = bodies[static_cast<size_t>(p - 1)];
  std::vector<uint32_t> words;
  status = gather_polyhedral_body(body.payload, body.length, words, nullptr);
  if (status != 0) return;
  // Two words make a doubleword and an odd last word is rounded up: 7 words need 4, whose last 4
  // bytes stay zero from the memset.
  const int n = static_cast<int>((words.size() + 1) / 2);
  if (buffer == nullptr || n > capacity) {
    status = 1992;
    return;
  }
  unsigned char* out = reinterpret_cast<unsigned char*>(buffer);
  std::memset(out, 0, static_cast<size_t>(n) * 8);
  for (size_t i = 0; i < words.size(); ++i) {
    const uint32_t v = words[i];
    // Most significant byte first, the order data_word reads, so the buffer has the same bytes on
    // any host.
    out[4 * i] = static_cast<unsigned char>(v >> 24);
    out[4 * i + 1] = static_cast<unsigned char>(v >> 16);
    out[4 * i + 2] = static_cast<unsigned char>(v >> 8);
    out[4 * i + 3] = static_cast<unsigned char>(v);
  }
  size = n;
}

int RD_isol_CATIA(int model, int element, GCO_block_struct& block, std::vector<int>& gco_ids, int& ngco,
                  const std::vector<int>& drawings) {
  if (debug_at(4)) log_debug("Debug: in RD_isol_CATIA \n");
  Catia4_entity_info info{};
  const int ier = entity_info(model, element, info);
  if (ier != 0) {
    log_error("Error: in isolated solid processing read %d\n", ier);
    return ier;
  }
  int bodies = 0, status = 0;
  count_solid_bodies(model, element, bodies, status);
  // A failed count is not an error here: the element is then read whole, as one with a single body
  // is.
  if (status != 0 || bodies < 2) {
    if (debug_at(4)) log_debug("Debug: in RD_isol_CATIA single body solid\n");
    double* data = nullptr;
    int capacity = 0;
    const int rc = read_element_data(model, element, info.size > 0 ? info.size : 1, &data, &capacity);
    if (rc != 0) {
      log_error(rc == 1889 ? "Error: isolated solid data is invalid\n" : "Error: processing isolated solid data\n");
      delete[] data;
      return -1;
    }
    if (!reserve_gco_slots(&block, ngco, 1, static_cast<int>(drawings.size()), drawings.data())) {
      delete[] data;
      return -1;
    }
    HEntity_definition& slot = block.gco_data[ngco];
    const int made = dr_cat_ent(model, element, data, capacity, info.type, info.stype, info.layer, 'n', &slot);
    delete[] data;
    if (made != 0) {
      log_catia_entity_error(model, element, info.type);
      set_read_error_flag();
      // ngco has not moved, so the slot still counts as free.
      return -1;
    }
    take_solid_slot(model, element, info, "solid", gco_ids, block, ngco);
    return 0;
  }
  // A failure part way returns -1 with the earlier bodies left in the block and ngco past them.
  for (int p = 1; p <= bodies; ++p) {
    std::vector<double> data;
    int n = 0;
    if (!read_body(model, element, p, data, n)) return -1;
    if (!reserve_gco_slots(&block, ngco, 1, static_cast<int>(drawings.size()), drawings.data())) return -1;
    HEntity_definition& slot = block.gco_data[ngco];
    if (body_entity(model, element, data, n, info.layer, 'n', slot) != 0) {
      log_error("Error: isolated solid data read - catia id %d type %d\n", element, info.type);
      return -1;
    }
    take_solid_slot(model, element, info, "multi-body solid", gco_ids, block, ngco);
  }
  return 0;
}

void read_isolated_solid_primitive(int model, int solid, int node, const double trasfc[12],
                                   const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block,
                                   int& count, int& error) {
  int element = 0;
  read_isolated_solid_reference(model, solid, node, element, error);
  if (error != 0) {
    log_error("Error: reading isolated solid identifier - solid %d\n", solid);
    return;
  }
  int bodies = 0;
  count_solid_bodies(model, element, bodies, error);
  if (error == 0 && bodies > 1) {
    read_multi_body_isolated_solid(model, solid, element, bodies, trasfc, traspa, gco_ids, block, count, error);
    return;
  }
  // A failed count stays in the error word: the node is reported as failed
  // whatever the single-body reading gives.
  const int count_error = error;
  Catia4_entity_info info{};
  const int ier = entity_info(model, element, info);
  if (ier != 0) {
    log_error("Error: in isolated solid processing read %d\n", ier);
    error = ier;
    return;
  }
  double* data = nullptr;
  int capacity = 0;
  const int rc = read_element_data(model, element, info.size > 0 ? info.size : 1, &data, &capacity);
  if (rc != 0) {
    if (rc == 1889) log_error("Error: isolated solid data is invalid\n");
    else log_error("Error: isolated solid processing data read %d\n", rc);
    delete[] data;
    error = -1;
    return;
  }
  // One slot for the solid and one for its PRIMSOL.
  if (!reserve_gco_slots(&block, count, 2)) {
    delete[] data;
    error = 1998;
    return;
  }
  HEntity_definition& slot = block.gco_data[count];
  const int made = dr_cat_ent(model, element, data, capacity, info.type, info.stype, info.layer, 'g', &slot);
  delete[] data;
  if (made != 0) {
    log_error("Error: in isolated solid data read - catia id %d type %d\n", solid, info.type);
    error = -1;
    return;
  }
  const int solid_slot = count;
  // The table names the FCETSOL, not the PRIMSOL that follows it.
  set_table(gco_ids, element, solid_slot);
  slot.he_id = element;
  ++count;
  // A solid that cannot be placed stays, unplaced; the node has failed.
  const int placed = place_and_isolate(solid, solid_slot, info.layer, trasfc, traspa, block, count);
  // A placement failure outranks the count's code. With a count error of 1991 and a good placement
  // both entities are in the block, yet error is 1991.
  error = placed != 0 ? placed : count_error;
}

void read_multi_body_isolated_solid(int model, int solid, int element, int bodies, const double trasfc[12],
                                    const double traspa[12], std::vector<int>& gco_ids, GCO_block_struct& block,
                                    int& count, int& error) {
  error = 0;
  Catia4_entity_info info{};
  const int ier = entity_info(model, element, info);
  if (ier != 0) {
    log_error("Error: in isolated solid processing read %d\n", ier);
    error = ier;
    return;
  }
  // Solids and PRIMSOLs alternate: 3 bodies from count 10 put FCETSOLs in 10, 12 and 14, PRIMSOLs
  // in 11, 13 and 15, and leave count at 16. The element table ends with 14.
  for (int p = 1; p <= bodies; ++p) {
    std::vector<double> data;
    int n = 0;
    if (!read_body(model, element, p, data, n)) {
      error = -1;
      return;
    }
    if (!reserve_gco_slots(&block, count, 2)) {
      error = 1998;
      return;
    }
    HEntity_definition& slot = block.gco_data[count];
    if (body_entity(model, element, data, n, info.layer, 'g', slot) != 0) {
      log_error("Error: in isolated solid data read - catia id %d type %d\n", solid, info.type);
      error = -1;
      return;
    }
    const int solid_slot = count;
    set_table(gco_ids, element, solid_slot);
    slot.he_id = element;
    int colour = info.colour;
    add_element_tag_and_colour(model, element, block.gco_data, solid_slot, colour);
    ++count;
    // On a failure the remaining bodies are not read; the node has failed.
    error = place_and_isolate(solid, solid_slot, info.layer, trasfc, traspa, block, count);
    if (error != 0) return;
    if (p < bodies) log_info("catia csol id %d - gco id %d - isolate primitive processed\n", solid, count - 1);
  }
}
