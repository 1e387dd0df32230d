#include "catia4/write/elements/ditto_elements.h"

#include <cstring>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The longest ditto name kept.
constexpr std::size_t kDittoNameLimit = 70;

int hide_ditto(int element, const HEntity_definition& slot) {
  if (element <= 0 || entity_shown(slot)) return 0;
  const int rc = set_element_show_state(element, 0);
  if (rc != 0) log_warning(own_text, "Warning failed to noshow ditto\n");
  return rc;
}

}  // namespace

std::vector<unsigned char> ditto_identifier(const std::string& name) {
  Catia4_writer_state& s = writer_state();
  if (name.empty()) return counted_identifier("*DIT", s.counters.dittos);
  const std::size_t length = name.size() < kDittoNameLimit ? name.size() : kDittoNameLimit;
  std::vector<unsigned char> id((length + 7) / 8 * 8, ' ');
  std::memcpy(id.data(), name.data(), length);
  ++s.counters.dittos;
  to_output_characters(id.data(), id.size());
  return id;
}

int build_ditto_value(const double placement[12], unsigned char value[128]) {
  std::memset(value + 96, 0xFF, 32);
  return put_output_doubles(value, placement, 12, writer_state().mvs_output);
}

void ditto_placement(const DITTO& ditto, double placement[12]) {
  for (int i = 0; i < 9; ++i) placement[i] = ditto.transform[i] * ditto.scale;
  for (int i = 9; i < 12; ++i) placement[i] = ditto.transform[i];
}

std::vector<unsigned char> build_ditto_data_record(const std::vector<unsigned char>& identifier,
                                                   const unsigned char value[128]) {
  Element_record record = begin_record(1);
  add_sub_record(record, 1, identifier);
  add_sub_record(record, 2, value, 128);
  finish_record(record);
  return std::move(record.bytes);
}

std::vector<unsigned char> build_ditto_entry(int record_units, int detail_entry) {
  std::vector<unsigned char> entry = begin_entry(6, 28, 0, record_units);
  entry[10] = 255;
  entry[12] = entry_visibility_byte();
  entry[13] = entry_colour_byte();
  entry[14] = 2;
  put_be16(entry, 32, 1);
  put_be32(entry, 40, static_cast<uint32_t>(detail_entry));
  return entry;
}

int wr_ditto_records_catia(const double placement[12], int detail_entry, const std::string& name, int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  unsigned char value[128];
  int rc = build_ditto_value(placement, value);
  if (rc != 0) return rc;
  const std::vector<unsigned char> record = build_ditto_data_record(ditto_identifier(name), value);
  const std::vector<unsigned char> entry = build_ditto_entry(static_cast<int>(record.size() / 8), detail_entry);
  // The detail element counts the dittos that link to it.
  const int word = 2 * detail_entry + 7;
  uint32_t counts = 0;
  if (detail_entry < 1 || read_model_word(STREAM_ENTRY, word, counts) != 0) return 952;
  if (write_model_word(STREAM_ENTRY, word, counts + 1) != 0) return 953;
  rc = append_to_chain_list(1, s.entry_position);
  if (rc != 0) {
    write_model_word(STREAM_ENTRY, word, counts);
    return rc;
  }
  element = s.data_position;
  return write_record_and_entry(record, entry);
}

int wr_ditto_element_catia(const DITTO& ditto, int detail_entry, const std::string& name, int& element) {
  double placement[12];
  ditto_placement(ditto, placement);
  return wr_ditto_records_catia(placement, detail_entry, name, element);
}

int wr_group_element_catia(int detail_entry, int& element) {
  return wr_ditto_records_catia(kIdentity, detail_entry, "", element);
}

int wr_ditto_catia(GCO_block_struct& block, int id, int detail_entry, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  char buffer[256] = {};
  std::string name;
  if (copy_tag_attribute_text(block.gco_data, id, buffer, sizeof buffer) == 0) name = buffer;
  if (name.size() > kDittoNameLimit) name.resize(kDittoNameLimit);
  const int rc = wr_ditto_element_catia(*static_cast<const DITTO*>(slot.entity), detail_entry, name, element);
  if (rc != 0) return rc;
  return hide_ditto(element, slot);
}

int wr_group_catia(GCO_block_struct& block, int id, int detail_entry, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  const int rc = wr_group_element_catia(detail_entry, element);
  if (rc != 0) return rc;
  return hide_ditto(element, slot);
}
