#include "catia4/write/elements/skin_writer.h"

#include <cstdint>

#include "catia4/write/records/element_records.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/run_state.h"

namespace {

int given(int value, int fallback) { return value >= 0 ? value : fallback; }

}  // namespace

int build_skin_record(int n, const int* orientations, std::vector<unsigned char>& record) {
  Catia4_writer_state& s = writer_state();
  const Catia4_display& skin = run_settings.catia4_writer.skin;
  record.clear();
  const std::vector<unsigned char> identifier = next_element_identifier("*SKI", s.counters.skins);
  if (identifier.empty()) return 1002;
  Element_record r = begin_record(1);
  add_sub_record(r, 1, identifier);
  int rc = 0;
  auto keep = [&rc](int code) {
    if (rc == 0) rc = code;
  };
  if (skin.ids == 0) {
    unsigned char block[40] = {};
    put_be16(block, 1);
    put_be16(block + 2, 5);
    put_be16(block + 4, 0x6700);
    put_be16(block + 6, 528);
    keep(put_output_doubles(block + 8, s.face_centre_sum, 3, s.mvs_output));
    add_sub_record(r, 4, block, sizeof block);
  }
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::vector<unsigned char> senses(8 + 4 * count, 0);
  for (std::size_t k = 0; k < count; ++k)
    keep(put_output_float(senses.data() + 8 + 4 * k, orientations[k], s.mvs_output));
  add_sub_record(r, 31, senses);
  // Isoparametric lines are never shown on a skin; boundary shown unless
  // "skin_boundary off", edges only when asked for.
  const bool iso_shown = false, iso_pick = false;
  const bool boundary_shown = given(skin.boundary, 1) != 0;
  const bool edge_shown = given(skin.edge, 0) != 0;
  if (boundary_shown || edge_shown || iso_shown) {
    unsigned char display[32] = {};
    put_be32(display, 1);
    put_display_group(display + 4, iso_shown, iso_pick, given(skin.isoparm_type, 0));
    keep(put_output_double(display + 8, 30.0, s.mvs_output));
    keep(put_output_double(display + 16, 1000.0, s.mvs_output));
    put_display_group(display + 24, boundary_shown, skin.boundary_pick > 0, 0);
    put_display_group(display + 28, edge_shown, skin.edge_pick > 0, given(skin.edge_type, 0));
    add_sub_record(r, 177, display, sizeof display);
  }
  if ((skin.shading_toggles & 1) == 0) {
    unsigned char shading[40] = {};
    put_be32(shading, 1);
    put_be32(shading + 4, 1);
    keep(put_output_double(shading + 8, 0.2, s.mvs_output));
    keep(put_output_double(shading + 16, 100000.0, s.mvs_output));
    put_be16(shading + 24, 0xFFFF);
    put_be16(shading + 26, 0xFFFF);
    keep(put_output_float(shading + 28, 0.7, s.mvs_output));
    put_be32(shading + 32, 65);
    add_sub_record(r, 173, shading, sizeof shading);
  }
  if (!s.view_visibility_list.empty()) add_sub_record(r, 44, s.view_visibility_list);
  finish_record(r);
  if (rc != 0) return rc;
  record = std::move(r.bytes);
  return 0;
}

int build_skin_entry(std::vector<unsigned char>& entry, int record_units, const int* faces, int n, int& element) {
  return build_face_list_entry(13, record_units, faces, n, entry, element);
}

int build_face_list_entry(int type, int record_units, const int* faces, int n, std::vector<unsigned char>& entry,
                          int& element) {
  const Catia4_writer_state& s = writer_state();
  element = 0;
  if (n < 0 || n > 65535) return WRITE_COUNT_REFUSED;
  const std::size_t count = static_cast<std::size_t>(n);
  entry = begin_entry(5 + static_cast<int>((count + 1) / 2), type, 0, record_units);
  entry[10] = static_cast<unsigned char>(s.element_layer);
  entry[12] = entry_visibility_byte();
  entry[13] = entry_colour_byte();
  entry[14] = 2;
  put_be16(entry, 32, static_cast<unsigned>(count));
  const int rc = link_element_entries(entry, 0, faces, count);
  if (rc != 0) return rc;
  element = s.data_position;
  return append_to_chain_list(1, s.entry_position);
}

int wr_skin_catia(int n, const int* faces, const int* orientations, int& element) {
  element = 0;
  std::vector<unsigned char> record, entry;
  int rc = build_skin_record(n, orientations, record);
  if (rc != 0) return rc;
  int number = 0;
  rc = build_skin_entry(entry, static_cast<int>(record.size() / 8), faces, n, number);
  if (rc != 0) return rc;
  rc = write_record_and_entry(record, entry);
  if (rc != 0) return rc;
  element = number;
  return 0;
}
