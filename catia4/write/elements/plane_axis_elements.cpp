#include "catia4/write/elements/plane_axis_elements.h"

#include <cmath>
#include <cstring>

#include "catia4/write/records/element_records.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/progress.h"

void plane_values(const double o[3], const double u[3], const double v[3], double values[9]) {
  for (int r = 0; r < 3; ++r) {
    values[3 * r] = o[r];
    values[3 * r + 1] = u[r];
    values[3 * r + 2] = v[r];
  }
}

int build_plane_values(bool no_identifier, const double origin[3], const double u[3], const double v[3],
                       unsigned char encoded[72], std::vector<unsigned char>& identifier) {
  Catia4_writer_state& s = writer_state();
  identifier.clear();
  double values[9];
  plane_values(origin, u, v, values);
  const int rc = put_output_doubles(encoded, values, 9, s.mvs_output);
  if (rc != 0) return rc;
  if (!no_identifier) identifier = next_element_identifier("*PLN", s.counters.planes);
  return 0;
}

std::vector<unsigned char> build_plane_data_record(const std::vector<unsigned char>& identifier,
                                                   const unsigned char encoded[72], bool no_identifier) {
  Catia4_writer_state& s = writer_state();
  const bool with_identifier = !no_identifier && !identifier.empty();
  Element_record r = begin_record(1);
  if (with_identifier) add_sub_record(r, 1, identifier);
  add_sub_record(r, 2, encoded, 72);
  if (with_identifier && s.display.plane_ids) {
    // The identifier's display block: the origin is values 0, 3 and 6.
    unsigned char block[40] = {};
    put_be16(block, 1);
    put_be16(block + 2, 5);
    block[4] = 0x67;
    block[6] = 2;
    block[7] = 0x10;
    for (int k = 0; k < 3; ++k) std::memcpy(block + 8 + 8 * k, encoded + 24 * k, 8);
    add_sub_record(r, 4, block, sizeof block);
  }
  if (with_identifier && !s.view_visibility_list.empty()) add_sub_record(r, 44, s.view_visibility_list);
  finish_record(r);
  return std::move(r.bytes);
}

std::vector<unsigned char> build_plane_entry(int record_units, bool no_identifier) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e =
      begin_entry(5, 4, no_identifier ? 24 : (s.display.plane_boundary ? 1 : 0), record_units);
  e[10] = static_cast<unsigned char>(s.element_layer);
  if (!no_identifier) {
    e[12] = entry_visibility_byte();
    e[13] = entry_colour_byte();
    e[14] = static_cast<unsigned char>(s.display.thickness);
    e[15] = static_cast<unsigned char>((s.display.plane_boundary_type & 0x0F) << 4);
  } else {
    e[12] = s.element_show || s.element_pick ? 0x41 : 0x01;
    e[13] = 0;
    e[14] = 2;
  }
  return e;
}

int create_plane_element(const double origin[3], const double u[3], const double v[3], bool no_identifier,
                         int positions[2]) {
  Catia4_writer_state& s = writer_state();
  positions[0] = positions[1] = 0;
  unsigned char encoded[72];
  std::vector<unsigned char> identifier;
  int rc = build_plane_values(no_identifier, origin, u, v, encoded, identifier);
  if (rc != 0) return rc;
  for (int copy = 0; copy < 2; ++copy) {
    if (copy == 0 && s.solid_mode == 3) continue;
    if (copy == 1 && s.solid_mode < 2) continue;
    // The copy in the solid work space is a plane without identifier.
    const bool plain = copy == 1 || no_identifier;
    const std::vector<unsigned char> record = build_plane_data_record(identifier, encoded, plain);
    const std::vector<unsigned char> entry = build_plane_entry(static_cast<int>(record.size() / 8), plain);
    rc = append_to_chain_list(plain ? 0 : 1, s.entry_position);
    if (rc != 0) return rc;
    positions[copy] = s.data_position;
    rc = write_record_and_entry(record, entry);
    if (rc != 0) return rc;
  }
  s.view_visibility_list.clear();
  return 0;
}

std::vector<unsigned char> axis_identifier(const char* name) {
  Catia4_writer_state& s = writer_state();
  const std::size_t length = name ? std::strlen(name) : 0;
  if (length == 0) return counted_identifier("*AXI", s.counters.axes);
  std::vector<unsigned char> id((length / 8 + 1) * 8, ' ');
  std::memcpy(id.data(), name, length);
  ++s.counters.axes;
  to_output_characters(id.data(), id.size());
  return id;
}

int build_axis_data_record(const double origin[3], const double x[3], const double y[3], const double z[3],
                           const char* name, std::vector<unsigned char>& record) {
  const Catia4_writer_state& s = writer_state();
  record.clear();
  const double values[12] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2], origin[0], origin[1], origin[2]};
  unsigned char encoded[96];
  const int rc = put_output_doubles(encoded, values, 12, s.mvs_output);
  if (rc != 0) return rc;
  const std::vector<unsigned char> identifier = axis_identifier(name);
  Element_record r = begin_record(1);
  add_sub_record(r, 1, identifier);
  add_sub_record(r, 2, encoded, sizeof encoded);
  finish_record(r);
  record = std::move(r.bytes);
  return 0;
}

std::vector<unsigned char> build_axis_entry(int record_units, int handedness) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e = begin_entry(5, 8, 1, record_units);
  e[10] = static_cast<unsigned char>(s.element_layer);
  e[12] = entry_visibility_byte();
  e[13] = entry_colour_byte();
  e[14] = 2;
  e[15] = static_cast<unsigned char>(handedness << 4);
  return e;
}

namespace {

// The unit cross product of x and y: false when it is shorter than 1e-8.
bool unit_cross(const double x[3], const double y[3], double c[3]) {
  c[0] = x[1] * y[2] - x[2] * y[1];
  c[1] = x[2] * y[0] - x[0] * y[2];
  c[2] = x[0] * y[1] - x[1] * y[0];
  const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  if (!(length >= 1e-8)) return false;
  for (int k = 0; k < 3; ++k) c[k] /= length;
  return true;
}

}  // namespace

int wr_axis_records_catia(const double origin[3], const double x[3], const double y[3], int handedness,
                          const char* name, int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  double c[3];
  if (!unit_cross(x, y, c)) return 1002;
  if (handedness == 2)
    for (double& v : c) v = -v;
  std::vector<unsigned char> record;
  int rc = build_axis_data_record(origin, x, y, c, name, record);
  if (rc != 0) return rc;
  const std::vector<unsigned char> entry =
      build_axis_entry(static_cast<int>(record.size() / 8), handedness == 2 ? 3 : 2);
  rc = append_to_chain_list(0, s.entry_position);
  if (rc != 0) return rc;
  element = s.data_position;
  return write_record_and_entry(record, entry);
}

int wr_axis_element_catia(const ESPACE& espace, int& element) {
  element = 0;
  const double* x = espace.mapping[0];
  const double* y = espace.mapping[1];
  const double* z = espace.mapping[2];
  // A model read takes no axis system whose x or y direction is shorter
  // than 0.01.
  for (const double* v : {x, y})
    if (!(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] >= 1e-4)) {
      log_error("Error - axis system direction shorter than 0.01: axis not written\n");
      return 1002;
    }
  double c[3];
  if (!unit_cross(x, y, c)) return 1002;
  // Left-handed: the stored z axis points against x cross y.
  int handedness = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(c[i] + z[i]) < 1e-8 && std::fabs(z[i]) > 1e-8 && std::fabs(c[i]) > 1e-8) handedness = 2;
  return wr_axis_records_catia(espace.offset, x, y, handedness, espace.name, element);
}
