#include "catia4/write/plane_axis_elements.h"

#include <cmath>
#include <cstring>

#include "catia4/write/element_records.h"
#include "catia4/write/write_numbers.h"
#include "catia4/write/writer_state.h"
#include "gco/records/drawing_view.h"

namespace {

int write_pair(const std::vector<unsigned char>& record, const std::vector<unsigned char>& entry) {
  int rc = write_data_record(record);
  if (rc == 0) rc = write_element_entry(entry);
  return rc;
}

}  // namespace

void plane_values(const double o[3], const double u[3], const double v[3], double values[9]) {
  for (int r = 0; r < 3; ++r) {
    values[3 * r] = o[r];
    values[3 * r + 1] = u[r];
    values[3 * r + 2] = v[r];
  }
}

int create_plane_element(const double origin[3], const double u[3], const double v[3], bool no_identifier,
                         int positions[2]) {
  Catia4_writer_state& s = writer_state();
  positions[0] = positions[1] = 0;
  double values[9];
  plane_values(origin, u, v, values);
  unsigned char encoded[72];
  int rc = put_output_doubles(encoded, values, 9, s.mvs);
  if (rc != 0) return rc;
  unsigned char block[40] = {};
  if (!no_identifier && s.display.plane_ids) {
    put_be16(block, 1);
    put_be16(block + 2, 5);
    block[4] = 0x67;
    block[6] = 2;
    block[7] = 0x10;
    rc = put_output_doubles(block + 8, origin, 3, s.mvs);
    if (rc != 0) return rc;
  }
  std::vector<unsigned char> identifier;
  if (!no_identifier) identifier = next_element_identifier("*PLN", s.counters.planes);
  for (int copy = 0; copy < 2; ++copy) {
    if (copy == 0 && s.solid_mode == 3) continue;
    if (copy == 1 && s.solid_mode < 2) continue;
    const bool with_identifier = copy == 0 && !no_identifier;
    Element_record r = begin_record(1);
    if (with_identifier) add_sub_record(r, 1, identifier);
    add_sub_record(r, 2, encoded, sizeof encoded);
    if (with_identifier && s.display.plane_ids) add_sub_record(r, 4, block, sizeof block);
    if (with_identifier && !s.hidden_views.empty()) add_sub_record(r, 44, s.hidden_views);
    finish_record(r);
    std::vector<unsigned char> e =
        begin_entry(5, 4, with_identifier ? (s.display.plane_boundary ? 1 : 0) : 24, static_cast<int>(r.bytes.size() / 8));
    e[10] = static_cast<unsigned char>(s.layer);
    if (with_identifier) {
      e[12] = entry_visibility_byte();
      e[13] = entry_colour_byte();
      e[14] = static_cast<unsigned char>(s.display.thickness);
      e[15] = static_cast<unsigned char>((s.display.plane_boundary_type & 0x0F) << 4);
    } else {
      e[12] = s.show || s.pick ? 0x41 : 0x01;
      e[13] = 0;
      e[14] = 2;
    }
    rc = append_to_chain_list(with_identifier ? 1 : 0, s.entry_position);
    if (rc != 0) return rc;
    positions[copy] = s.data_position;
    rc = write_pair(r.bytes, e);
    if (rc != 0) return rc;
  }
  s.hidden_views.clear();
  return 0;
}

std::vector<unsigned char> axis_identifier(const char* name) {
  Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> id;
  const std::size_t length = name ? std::strlen(name) : 0;
  if (length > 0) {
    const std::size_t width = (length / 8 + 1) * 8;
    id.assign(width, ' ');
    std::memcpy(id.data(), name, length);
  } else {
    const int width = s.counters.axes < 10000 ? 8 : 16;
    char text[17];
    make_element_identifier("*AXI", s.counters.axes, text, width);
    id.assign(text, text + width);
  }
  ++s.counters.axes;
  to_output_characters(id.data(), id.size());
  return id;
}

int wr_axis_element_catia(const ESPACE& espace, int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  const double* x = espace.mapping[0];
  const double* y = espace.mapping[1];
  const double* z = espace.mapping[2];
  double c[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  if (!(length >= 1e-8)) return 1002;
  for (double& v : c) v /= length;
  bool left = false;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(c[i] + z[i]) < 1e-8 && std::fabs(z[i]) > 1e-8 && std::fabs(c[i]) > 1e-8) left = true;
  if (left)
    for (double& v : c) v = -v;
  const double values[12] = {x[0], x[1], x[2], y[0], y[1], y[2], c[0], c[1], c[2],
                             espace.offset[0], espace.offset[1], espace.offset[2]};
  unsigned char encoded[96];
  int rc = put_output_doubles(encoded, values, 12, s.mvs);
  if (rc != 0) return rc;
  const std::vector<unsigned char> identifier = axis_identifier(espace.name);
  Element_record r = begin_record(1);
  add_sub_record(r, 1, identifier);
  add_sub_record(r, 2, encoded, sizeof encoded);
  finish_record(r);
  std::vector<unsigned char> e = begin_entry(5, 8, 1, static_cast<int>(r.bytes.size() / 8));
  e[10] = static_cast<unsigned char>(s.layer);
  e[12] = entry_visibility_byte();
  e[13] = entry_colour_byte();
  e[14] = 2;
  e[15] = left ? 0x30 : 0x20;
  rc = append_to_chain_list(0, s.entry_position);
  if (rc != 0) return rc;
  element = s.data_position;
  return write_pair(r.bytes, e);
}
