#include "catia4/write/elements/constraint_elements.h"

#include <cstddef>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/comp_crv_cst.h"
#include "runtime/core/progress.h"

namespace {

// Appends a block head unit of four halves.
void put_head(std::vector<unsigned char>& v, unsigned a, unsigned b, unsigned c, unsigned d) {
  const std::size_t at = v.size();
  v.resize(at + 8, 0);
  put_be16(v, at, a);
  put_be16(v, at + 2, b);
  put_be16(v, at + 4, c);
  put_be16(v, at + 6, d);
}

// Appends n reals in the output form: 0 or the refusal.
int put_reals(std::vector<unsigned char>& v, const double* values, int n, int mvs) {
  const std::size_t at = v.size();
  v.resize(at + 8 * static_cast<std::size_t>(n), 0);
  return put_output_doubles(v.data() + at, values, n, mvs);
}

}  // namespace

bool constraint_points(const CST& cst, std::vector<Constraint_point>& points) {
  points.clear();
  for (int k = 0; k < cst.num_points; ++k) {
    const CST_PT_BLK& b = cst.cst_pt_blk[k];
    Constraint_point p;
    for (int i = 0; i < 3; ++i) p.xyz[i] = b.cst_pt[i];
    p.lock = b.pt_lock_con;
    int rest = b.constraints;
    int vector = 0;
    auto take = [&](double out[3]) {
      if (b.cst_vec == nullptr) return false;
      const CST_VEC& v = b.cst_vec[vector++];
      out[0] = v.i, out[1] = v.j, out[2] = v.k;
      return true;
    };
    if (rest >= 100) {
      if (!take(p.first_vector)) return false;
      p.first = true;
      rest -= 100;
    }
    if (rest >= 10) {
      if (!take(p.second_vector)) return false;
      p.second = true;
      rest -= 10;
    }
    if (rest >= 1) {
      if (b.cst_crv == nullptr) return false;
      p.curve = true;
      p.curve_value = *b.cst_crv;
    }
    points.push_back(p);
  }
  return true;
}

int build_constraint_value(const std::vector<Constraint_point>& points, int inverse,
                           std::vector<unsigned char>& value) {
  const int mvs = writer_state().mvs_output;
  value.clear();
  if (points.size() > 0xFFFF) return WRITE_COUNT_REFUSED;
  put_head(value, 1, static_cast<unsigned>(points.size()), 0, 0);
  for (const Constraint_point& p : points) {
    const unsigned items = (p.first ? 1u : 0u) + (p.second ? 1u : 0u) + (p.curve ? 1u : 0u);
    const unsigned units = 4 + (p.first ? 4u : 0u) + (p.second ? 4u : 0u) + (p.curve ? 2u : 0u);
    put_head(value, units * 256 + items, 0, static_cast<unsigned>(p.lock) & 0xFFFF, 768);
    int rc = put_reals(value, p.xyz, 3, mvs);
    if (rc == 0 && p.first) {
      put_head(value, static_cast<unsigned>(inverse + 1), 0, 3, 0);
      rc = put_reals(value, p.first_vector, 3, mvs);
    }
    if (rc == 0 && p.second) {
      put_head(value, static_cast<unsigned>(inverse + 3), 0, 3, 0);
      rc = put_reals(value, p.second_vector, 3, mvs);
    }
    if (rc == 0 && p.curve) {
      put_head(value, 5, 0, 1, 0);
      rc = put_reals(value, &p.curve_value, 1, mvs);
    }
    if (rc != 0) return rc;
  }
  return 0;
}

std::vector<unsigned char> build_constraint_data_record(const std::vector<unsigned char>& identifier,
                                                        const std::vector<unsigned char>& value) {
  Element_record record = begin_record(1);
  add_sub_record(record, 1, identifier);
  add_sub_record(record, 2, value);
  finish_record(record);
  return std::move(record.bytes);
}

std::vector<unsigned char> build_constraint_entry(int record_units) {
  std::vector<unsigned char> entry = begin_entry(5, 14, 1, record_units);
  entry[10] = static_cast<unsigned char>(writer_state().element_layer);
  entry[12] = entry_visibility_byte();
  entry[13] = entry_colour_byte();
  entry[14] = 2;
  return entry;
}

int wr_cst_element_catia(const CST& cst, int& element) {
  element = 0;
  std::vector<Constraint_point> points;
  if (cst.num_points < 0 || (cst.num_points > 0 && cst.cst_pt_blk == nullptr) || !constraint_points(cst, points))
    return -1;
  // The item codes hold the inverse direction as 0 or 1 only: a larger
  // code would read back as an item of another kind.
  const int inverse = cst.inv_dir != 0 ? 1 : 0;
  return wr_cst_records_catia(points, inverse, element);
}

int wr_cst_records_catia(const std::vector<Constraint_point>& points, int inverse, int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  std::vector<unsigned char> value;
  int rc = build_constraint_value(points, inverse, value);
  if (rc != 0) return rc;
  const std::vector<unsigned char> identifier = next_element_identifier("*CST", s.counters.constraints);
  if (identifier.empty()) return 1002;
  const std::vector<unsigned char> record = build_constraint_data_record(identifier, value);
  const std::vector<unsigned char> entry = build_constraint_entry(static_cast<int>(record.size() / 8));
  rc = append_to_chain_list(1, s.entry_position);
  if (rc != 0) return rc;
  element = s.data_position;
  return write_record_and_entry(record, entry);
}

int wr_cst_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  if (slot.header && set_current_layer(slot.header->layer_number) != 0)
    log_warning(own_text, "Warning failed to set layer for cst\n");
  const int rc = wr_cst_element_catia(*static_cast<const CST*>(slot.entity), element);
  if (rc != 0) return rc;
  // A failure to hide the element is a warning only.
  if (element > 0 && !entity_shown(slot) && set_element_show_state(element, 0) != 0)
    log_warning(own_text, "Warning failed to noshow cst\n");
  return 0;
}
