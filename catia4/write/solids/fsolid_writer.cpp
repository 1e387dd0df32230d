/*
 * Packs a facetted solid into mesh bytes, turns them into a polyhedral value and appends two
 * linked elements to the model held in the writer state. Control runs from wr_fsolid_catia (layer
 * and visibility) through wr_fsolid_element_catia (packing) to wr_fsolid_records_catia (checks,
 * conversion, writing). The value is built low byte first, swapped to high byte first, and only
 * then given its mainframe reals. The polyhedral entry must be written directly after the solid's,
 * whose links are computed from the place where the next entry will start.
 */
#include "catia4/write/solids/fsolid_writer.h"

#include <cstring>
#include <ctime>
#include <new>

#include "catia4/write/elements/conic_elements.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/elements/facetted_solid_elements.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/facet_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The fewest vertices and edges of a polyhedral body a model reader takes.
constexpr int kFewestVertices = 4;
constexpr int kFewestEdges = 6;

// The mesh starts with its vertex count as a signed 16-bit number, low byte first. A count of
// 40000 reads as -25536 and so falls below the caller's minimum, as does the 0 given for a mesh
// too short to hold a count.
int mesh_vertex_count(const std::vector<unsigned char>& mesh) {
  if (mesh.size() < 2) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(mesh[0] | (mesh[1] << 8)));
}

// The header block with the local time of now: empty when it cannot be had.
std::vector<unsigned char> solid_header_now(const std::vector<unsigned char>& mesh) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  try {
    // tm_year counts from 1900 and tm_yday from 0, so 1 January is passed as day 1.
    return build_solid_header(mesh, local.tm_year + 1900, local.tm_yday + 1, local.tm_hour, local.tm_min,
                              local.tm_sec);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

// Walks the value by the counts stored in it, which must already be high byte first. A real that
// cannot be converted does not stop the walk: the first failing code is kept and returned at the
// end.
int convert_polyhedral_to_ibm(std::vector<unsigned char>& header, std::vector<unsigned char>& value) {
  if (header.size() >= 24) to_output_characters(header.data() + 8, 16);
  if (value.size() < 40) return 0;
  int rc = 0;
  for (int i = 0; i < 6; ++i) {
    unsigned char* at = value.data() + 16 + 4 * i;
    const uint32_t bits = get_be32(at);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    const int r = put_output_float(at, f, 1);
    if (rc == 0) rc = r;
  }
  const int nv = static_cast<int>(get_be16(value.data()));
  const int shells = static_cast<int>(get_be16(value.data() + 2));
  std::size_t at = 40;
  // The points take 24 bytes each, so 8 vertices need 40 + 192 = 232 bytes; a shorter value is
  // left with its box converted only.
  if (at + 24 * static_cast<std::size_t>(nv) > value.size()) return rc;
  int r = doubles_to_ibm(value.data() + at, 3 * nv);
  if (rc == 0) rc = r;
  at += 24 * static_cast<std::size_t>(nv);
  for (int s = 0; s < shells && at + 16 <= value.size(); ++s) {
    // Shell and face lengths are stored in units of 8 bytes: a shell length of 20 ends it 160
    // bytes after its start.
    const std::size_t shell_end = at + 8 * static_cast<std::size_t>(get_be16(value.data() + at));
    const int faces = static_cast<int>(get_be16(value.data() + at + 2));
    at += 16;
    for (int f = 0; f < faces && at + 32 <= value.size() && at < shell_end; ++f) {
      const std::size_t units = get_be16(value.data() + at);
      r = doubles_to_ibm(value.data() + at + 8, 3);
      if (rc == 0) rc = r;
      // A face holds at least 4 units, 8 bytes of head and 24 of normal. Taking 4 for a smaller
      // length keeps the walk moving forward even on a length of 0.
      at += 8 * (units < 4 ? 4 : units);
    }
  }
  return rc;
}

std::vector<unsigned char> build_solid_data_record(const std::vector<unsigned char>& identifier,
                                                   const std::vector<unsigned char>& header) {
  Element_record record = begin_record(32769);
  add_sub_record(record, 1, identifier);
  add_sub_record(record, 2, header);
  finish_record(record);
  return std::move(record.bytes);
}

std::vector<unsigned char> build_solid_entry(int record_units, int& entry_position, int& data_position) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e = begin_entry(6, 17, 0, record_units);
  e[10] = static_cast<unsigned char>(s.element_layer);
  e[12] = entry_visibility_byte();
  e[13] = entry_colour_byte();
  e[14] = 2;
  put_be16(e, 32, 2);
  // The entry is 6 units long, so the next one starts at entry_position + 6. With the solid at 100
  // both links are 0x7A00006A, kind 0x7A and position 106.
  put_be32(e, 40, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position + 6));
  put_be32(e, 44, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position + 6));
  entry_position = s.entry_position;
  data_position = s.data_position;
  return e;
}

std::vector<unsigned char> build_polyhedral_entry(int record_units, int solid_entry) {
  std::vector<unsigned char> e = begin_entry(6, 254, 0, record_units);
  e[12] = 0x67;
  e[14] = 2;
  put_be16(e, 32, 2);
  put_be32(e, 40, (0x7Au << 24) | static_cast<uint32_t>(solid_entry));
  put_be32(e, 44, (0x7Au << 24) | static_cast<uint32_t>(solid_entry));
  return e;
}

int wr_fsolid_records_catia(std::vector<unsigned char>& mesh, const std::vector<unsigned char>& colours,
                            int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  const int vertices = mesh_vertex_count(mesh);
  if (vertices < kFewestVertices) {
    log_error("Error - facetted solid of %d vertices not written: a polyhedral body needs at least %d\n", vertices,
              kFewestVertices);
    return -1;
  }
  std::vector<unsigned char> header = solid_header_now(mesh);
  if (header.size() != 24) return 1;
  std::vector<unsigned char> value;
  const int built = build_polyhedral_value(mesh, colours, s.units, value);
  if (built != 0) return built;
  // The edge count is the value's third half.
  const int edges = static_cast<int>(value[4] | (value[5] << 8));
  if (edges < kFewestEdges) {
    log_error("Error - facetted solid of %d edges not written: a polyhedral body needs at least %d\n", edges,
              kFewestEdges);
    return -1;
  }
  // The edge count above is read low byte first, so the swap has to follow it;
  // convert_polyhedral_to_ibm reads its counts high byte first, so the swap has to precede it.
  swap_polyhedral_value(value);
  if (s.mvs_output) {
    const int rc = convert_polyhedral_to_ibm(header, value);
    if (rc != 0) return rc;
  }
  const std::vector<unsigned char> identifier = build_solid_identifier();
  const std::vector<unsigned char> record = build_solid_data_record(identifier, header);
  int solid_entry = 0;
  int data_position = 0;
  const std::vector<unsigned char> entry =
      build_solid_entry(static_cast<int>(record.size() / 8), solid_entry, data_position);
  int rc = append_to_chain_list(1, solid_entry);
  if (rc != 0) return rc;
  rc = write_record_and_entry(record, entry);
  if (rc != 0) return rc;
  // Set as soon as the solid is written, so a failure in the polyhedral part returns a non-zero
  // code with the element already filled in.
  element = data_position;
  const std::vector<unsigned char> poly_record =
      build_values_record(value.data(), static_cast<int>(value.size() / 8));
  const std::vector<unsigned char> poly_entry =
      build_polyhedral_entry(static_cast<int>(poly_record.size() / 8), solid_entry);
  rc = append_to_chain_list(1, s.entry_position);
  if (rc != 0) return rc;
  return write_record_and_entry(poly_record, poly_entry);
}

int wr_fsolid_element_catia(const FCETSOL& record, int& element) {
  element = 0;
  std::vector<unsigned char> colours;
  const bool facet_colour = run_settings.catia4_writer.facet_colour != 0;
  std::vector<unsigned char> mesh = pack_fsolid_record(record, facet_colour, facet_colour ? &colours : nullptr);
  const int rc = wr_fsolid_records_catia(mesh, colours, element);
  if (rc == POLYHEDRAL_EDGE_LIMIT) log_error(own_text, "Error - limit on number of edges reached - model too big\n");
  return rc;
}

int wr_fsolid_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  // The layer has to be current before the records are built, since build_solid_entry copies it
  // from the writer state.
  if (slot.header != nullptr) set_current_layer(slot.header->layer_number);
  const int rc = wr_fsolid_element_catia(*static_cast<const FCETSOL*>(slot.entity), element);
  if (rc != 0 || entity_shown(slot)) return rc;
  const int hidden = set_element_show_state(element, 0);
  if (hidden != 0) log_warning(own_text, "Warning failed to noshow solid\n");
  return hidden;
}
