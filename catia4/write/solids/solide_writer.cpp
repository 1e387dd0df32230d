/*
 * Writes a solid as a volume and, when the setting asks for it and the model allows it, an
 * isolated solide built on that volume. WR_solide_CATIA runs wr_volume_catia first, then
 * wr_solide_records_catia, which writes an optional second link element, a link element, a
 * description and last the solide itself. Each later entry links to the ones before it and patches
 * their back links, so this order is fixed. Builders take positions, layer, units and shell face
 * counts from the shared writer state. A pass with several solide volumes is closed by
 * wr_solide_chain_header_catia.
 */
#include "catia4/write/solids/solide_writer.h"

#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "catia4/file/ebcdic.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/elements/entity_writers.h"
#include "catia4/write/solids/face_writer.h"
#include "catia4/write/solids/volume_writer.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr uint32_t kBackLink = 0x7A;
constexpr uint32_t kVolumeLink = 0x16;
constexpr uint32_t kDescriptionLink = 0x06;

// Units that are zero or negative count as 1, so the divisions by this factor are always defined.
double units_factor() {
  const double u = writer_state().units;
  return u > 0 ? u : 1.0;
}

// A link word holds its kind in the top byte and an entry position in the lower 24 bits: kind 0x7A
// and position 0x123 give 0x7A000123.
uint32_t linked(uint32_t kind, uint32_t position) { return (kind << 24) | (position & 0x00FFFFFFu); }

// The entry position of an element: 0, or 951.
int entry_of(int element, uint32_t& position) {
  position = 0;
  // Elements are numbered from 1, so a 0 left by a step that wrote nothing ends as 951 before any
  // word is read.
  if (element < 1 || read_model_word(STREAM_DATA, 2 * element - 1, position) != 0) return 951;
  position &= 0x00FFFFFFu;
  return 0;
}

// A link of a kind to an element whose reference count is raised.
int counted_link(int element, uint32_t kind, uint32_t& link) {
  uint32_t position = 0;
  const int rc = link_element_entry(element, position);
  link = linked(kind, position);
  return rc;
}

// The shared entry fields of the solide's link and description elements.
std::vector<unsigned char> link_entry(int units, int type, int subtype, int record_units, int links) {
  std::vector<unsigned char> e = begin_entry(units, type, subtype, record_units);
  e[10] = static_cast<unsigned char>(writer_state().element_layer);
  e[12] = 0x67;
  e[14] = 2;
  put_be16(e, 32, static_cast<unsigned>(links));
  return e;
}

// The 12 doubles of the identity placement in the output form.
int add_placement(Element_record& r, unsigned kind) {
  const double values[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  unsigned char b[96] = {};
  // The sub-record is added even when a number is refused; the code returned is what makes the
  // caller drop the record.
  const int rc = put_output_doubles(b, values, 12, writer_state().mvs_output);
  add_sub_record(r, kind, b, sizeof b);
  return rc;
}

void add_shell_structure(Element_record& r, const std::vector<int>& shells) {
  // Each shell takes 4 bytes, its face count in the first two and zero in the rest. Shells of 6
  // and 4 faces give 34 bytes with the counts at 26 and 30.
  std::vector<unsigned char> b(26 + 4 * shells.size(), 0);
  put_be16(b, 0, 91);
  put_be16(b, 2, 1);
  put_be16(b, 6, 65);
  put_be32(b, 12, 65);
  put_be16(b, 18, 4);
  put_be16(b, 24, static_cast<unsigned>(shells.size()));
  for (std::size_t k = 0; k < shells.size(); ++k) put_be16(b, 26 + 4 * k, static_cast<unsigned>(shells[k]));
  add_sub_record(r, 14, b);
}

int add_box(Element_record& r, const double box[6]) {
  const int mvs = writer_state().mvs_output;
  unsigned char b[56] = {};
  put_be16(b, 1);
  put_be16(b + 2, 1);
  put_be16(b + 4, 1);
  put_be16(b + 6, 3);
  // The box comes as its low corner and then its high corner, and is written as the low corner and
  // three edge vectors. A box from 0,0,0 to 10,20,5 gives 0 0 0, 10 0 0, 0 20 0 and 0 0 5.
  const double values[12] = {box[0], box[1], box[2], box[3] - box[0], 0, 0, 0, box[4] - box[1], 0, 0, 0,
                             box[5] - box[2]};
  int rc = 0;
  for (int k = 0; k < 12 && rc == 0; ++k) rc = put_output_float(b + 8 + 4 * k, values[k], mvs);
  add_sub_record(r, 3, b, sizeof b);
  return rc;
}

int add_display_tolerances(Element_record& r) {
  const int mvs = writer_state().mvs_output;
  unsigned char b[16] = {};
  put_be16(b, 1);
  put_be16(b + 2, 259);
  put_be16(b + 6, 7);
  // Both values are divided by the units factor: with a factor of 10 they are written as 3 and
  // 100.
  int rc = put_output_float(b + 8, 30 / units_factor(), mvs);
  if (rc == 0) rc = put_output_float(b + 12, 1000 / units_factor(), mvs);
  add_sub_record(r, 172, b, sizeof b);
  return rc;
}

int faces_of(const std::vector<int>& shells) {
  int total = 0;
  for (int c : shells) total += c;
  return total;
}

// The solid's head block at the local time of now.
int head_block_now(int mode, std::vector<unsigned char>& block) {
  // The day of the year goes in counted from 1, as the stamp shows it.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return build_sol_header_block(mode, local.tm_year + 1900, local.tm_yday + 1, local.tm_hour, local.tm_min,
                                local.tm_sec, block);
}

}  // namespace

// A record with no sub-records, for elements whose whole content is in the links of their entry.
// The callers divide its size by 8 to get the length in units.
std::vector<unsigned char> build_empty_data_record() {
  Element_record r = begin_record(1);
  finish_record(r);
  return std::move(r.bytes);
}

std::vector<unsigned char> build_solide_second_link_record() {
  Element_record r = begin_record(1);
  unsigned char b[8] = {};
  put_be16(b, 2);
  put_be16(b + 2, 1);
  add_sub_record(r, 11, b, sizeof b);
  finish_record(r);
  return std::move(r.bytes);
}

namespace {

// A solide link entry of the subtype (254): back links to itself, or to the
// second link when there is one, and the counted link to the volume.
int solide_link_entry(int subtype, int record_units, int volume, int second_link, std::vector<unsigned char>& entry,
                      int& element) {
  const Catia4_writer_state& s = writer_state();
  element = 0;
  entry = link_entry(7, 254, subtype, record_units, 3);
  const uint32_t own = linked(kBackLink, static_cast<uint32_t>(s.entry_position));
  // Both back links name the entry itself until a neighbour is known; build_sol_entry later turns
  // them towards the solide.
  put_be32(entry, 40, own);
  put_be32(entry, 44, own);
  if (second_link > 0) {
    uint32_t second = 0;
    int rc = entry_of(second_link, second);
    // The two link entries are joined in both directions: link 0 of the second is changed to this
    // entry, and this entry's word at 44 names the second. The second must therefore have been
    // written already.
    if (rc == 0) rc = set_entry_link(static_cast<int>(second), 0, kBackLink, s.entry_position);
    if (rc != 0) return rc;
    put_be32(entry, 44, linked(kBackLink, second));
  }
  uint32_t link = 0;
  const int rc = counted_link(volume, kVolumeLink, link);
  if (rc != 0) return rc;
  put_be32(entry, 48, link);
  element = s.data_position;
  return append_to_chain_list(1, s.entry_position);
}

}  // namespace

// Passes 0 as the second link, so the entry keeps both back links on itself until the first link
// entry and the solide are built.
int build_solide_second_link_entry(int record_units, int volume, std::vector<unsigned char>& entry, int& element) {
  return solide_link_entry(2, record_units, volume, 0, entry, element);
}

int build_solide_link_entry(int record_units, int volume, int second_link, std::vector<unsigned char>& entry,
                            int& element) {
  return solide_link_entry(1, record_units, volume, second_link, entry, element);
}

// All parts are built even after one has failed, and the first failing code is returned. The face
// counts and the box come from the writer state and have to be there before the call.
int build_solide_description_record_v(std::vector<unsigned char>& record) {
  const Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(32769);
  int rc = add_placement(r, 2);
  add_shell_structure(r, s.solide_shell_faces);
  const int placed = add_placement(r, 34);
  if (rc == 0) rc = placed;
  const int boxed = add_box(r, s.solid_box);
  if (rc == 0) rc = boxed;
  const int tolerances = add_display_tolerances(r);
  if (rc == 0) rc = tolerances;
  finish_record(r);
  record = std::move(r.bytes);
  return rc;
}

// Differs from the other description in having no second placement and in adding a face table and
// a closing block, both sized by the total number of faces.
int build_solide_description_record_e(std::vector<unsigned char>& record) {
  const Catia4_writer_state& s = writer_state();
  const std::vector<int>& shells = s.solide_shell_faces;
  const int total = faces_of(shells);
  Element_record r = begin_record(32769);
  int rc = add_placement(r, 2);
  add_shell_structure(r, shells);
  const int boxed = add_box(r, s.solid_box);
  if (rc == 0) rc = boxed;
  const int tolerances = add_display_tolerances(r);
  if (rc == 0) rc = tolerances;
  // 16 bytes of head, 24 for each shell and 8 for each face: shells of 2 and 3 faces need 16 + 48
  // + 40 = 104 bytes, and the head then reads 7, 5, 2, 1.
  std::vector<unsigned char> table(16 + 24 * shells.size() + 8 * static_cast<std::size_t>(total), 0);
  put_be32(table, 0, static_cast<uint32_t>(total + 2));
  put_be32(table, 4, static_cast<uint32_t>(total));
  put_be32(table, 8, static_cast<uint32_t>(shells.size()));
  put_be32(table, 12, 1);
  std::size_t at = 16;
  for (int c : shells) {
    const uint32_t head[6] = {static_cast<uint32_t>(c), static_cast<uint32_t>(2 * c), 65536, 0, 10, 0};
    for (uint32_t v : head) {
      put_be32(table, at, v);
      at += 4;
    }
    // Face numbers start again at 1 in each shell. A shell of 2 faces writes the pairs 3, 1 and 4,
    // 2 after its six head words.
    for (int f = 1; f <= c; ++f) {
      put_be32(table, at, static_cast<uint32_t>(f + 2));
      put_be32(table, at + 4, static_cast<uint32_t>(f));
      at += 8;
    }
  }
  add_sub_record(r, 196, table);
  unsigned char closing[8] = {};
  put_be32(closing, 1);
  put_be16(closing + 4, static_cast<unsigned>(total));
  add_sub_record(r, 224, closing, sizeof closing);
  finish_record(r);
  record = std::move(r.bytes);
  return rc;
}

// Holds one counted link to the volume, with kind 0, so the link word is just the entry position.
int build_solide_description_entry_v(int record_units, int volume, std::vector<unsigned char>& entry, int& element) {
  const Catia4_writer_state& s = writer_state();
  element = 0;
  entry = link_entry(6, 255, 16, record_units, 1);
  uint32_t link = 0;
  const int rc = counted_link(volume, 0, link);
  if (rc != 0) return rc;
  put_be32(entry, 40, link);
  element = s.data_position;
  return append_to_chain_list(1, s.entry_position);
}

// This form has no link to a volume, which is why it takes no volume argument and is only 5 units
// long.
int build_solide_description_entry_e(int record_units, std::vector<unsigned char>& entry, int& element) {
  const Catia4_writer_state& s = writer_state();
  entry = link_entry(5, 255, 46, record_units, 0);
  element = s.data_position;
  return append_to_chain_list(1, s.entry_position);
}

int build_sol_header_block(int mode, int year, int day, int hour, int minute, int second,
                           std::vector<unsigned char>& block) {
  // The 80 bytes are three sub-records laid end to end, 16, 24 and 40 bytes long; build_sol_record
  // cuts them at these same offsets, so a change of layout has to be made in both places.
  block.assign(80, 0);
  put_be16(block, 0, 2);
  put_be16(block, 2, 1);
  put_be16(block, 8, mode == 3 ? 130 : 91);
  put_be16(block, 18, 91);
  put_be16(block, 20, 1);
  put_be16(block, 22, 0x3C00);
  char stamp[32];
  // The remainders keep each field within its width, so the stamp is exactly 16 characters for
  // non-negative input. Day 61 at 09:05:07 gives 06109.05.07 after the year and its dot.
  std::snprintf(stamp, sizeof stamp, "%4d.%03d%02d.%02d.%02d", year % 10000, day % 1000, hour % 100, minute % 100,
                second % 100);
  for (int k = 0; k < 16; ++k) block[24 + static_cast<std::size_t>(k)] = static_cast<unsigned char>(stamp[k]);
  const int mvs = writer_state().mvs_output;
  put_be32(block, 40, 1);
  put_be32(block, 44, 1);
  // Once a number has been refused the later ones are skipped, and the block goes back incomplete
  // with the code.
  int rc = put_output_double(block.data() + 48, 0.2 / units_factor(), mvs);
  if (rc == 0) rc = put_output_double(block.data() + 56, 100000 / units_factor(), mvs);
  put_be32(block, 64, 0xFFFFFFFFu);
  if (rc == 0) rc = put_output_float(block.data() + 68, 0.7, mvs);
  return rc;
}

// The head must be the full 80 bytes of build_sol_header_block, since the pieces are taken by
// offset without a look at its size.
std::vector<unsigned char> build_sol_record(const std::vector<unsigned char>& identifier,
                                            const std::vector<unsigned char>& head) {
  Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(32769);
  add_sub_record(r, 1, identifier);
  add_sub_record(r, 11, head.data(), 16);
  add_sub_record(r, 2, head.data() + 16, 24);
  add_sub_record(r, 173, head.data() + 40, 40);
  if (!s.view_visibility_list.empty()) {
    add_sub_record(r, 44, s.view_visibility_list);
    // Cleared once used, so the list goes into one solide and is not repeated in the next.
    s.view_visibility_list.clear();
  }
  finish_record(r);
  return std::move(r.bytes);
}

// Closes the ring of back links. With a second link, each of the three entries ends up linked to
// the two others; without one, the solide and its link entry name each other twice. The link
// elements must already be written, as their stored entries are patched here.
int build_sol_entry(int record_units, int link, int second_link, int description, std::vector<unsigned char>& entry,
                    int& element) {
  const Catia4_writer_state& s = writer_state();
  element = 0;
  entry = begin_entry(7, 17, 0, record_units);
  entry[10] = static_cast<unsigned char>(s.element_layer);
  entry[12] = entry_visibility_byte();
  entry[13] = entry_colour_byte();
  entry[14] = 2;
  put_be16(entry, 32, 3);
  const int own = s.entry_position;
  uint32_t first = 0, second = 0;
  int rc = entry_of(link, first);
  if (rc != 0) return rc;
  if (second_link > 0) {
    rc = entry_of(second_link, second);
    // Link 1 of the second link entry still names that entry itself; it is changed to the solide,
    // while its link 0 already names the first link entry.
    if (rc == 0) rc = set_entry_link(static_cast<int>(second), 1, kBackLink, own);
    if (rc != 0) return rc;
    put_be32(entry, 40, linked(kBackLink, second));
  } else {
    put_be32(entry, 40, linked(kBackLink, first));
  }
  put_be32(entry, 44, linked(kBackLink, first));
  rc = set_entry_link(static_cast<int>(first), 0, kBackLink, own);
  // With no second link entry both back links of the link entry lead to the solide. With one, link
  // 1 must be left alone because it names the second.
  if (rc == 0 && second_link <= 0) rc = set_entry_link(static_cast<int>(first), 1, kBackLink, own);
  if (rc != 0) return rc;
  uint32_t d = 0;
  rc = counted_link(description, kDescriptionLink, d);
  if (rc != 0) return rc;
  put_be32(entry, 48, d);
  element = s.data_position;
  return append_to_chain_list(1, own);
}

// Each step's failure comes out as the one code 1994, and elements written before it stay in the
// model. The element is set only when all steps have succeeded.
int wr_solide_records_catia(const int volumes[3], int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  const int mode = s.solid_mode;
  constexpr int kFailed = 1994;
  int second_link = 0;
  // Mode 3 adds the second link element and uses the other description. The second link is written
  // first because the link entry needs its element number.
  if (mode == 3) {
    const std::vector<unsigned char> record = build_solide_second_link_record();
    std::vector<unsigned char> entry;
    if (build_solide_second_link_entry(static_cast<int>(record.size() / 8), volumes[2], entry, second_link) != 0 ||
        write_record_and_entry(record, entry) != 0)
      return kFailed;
  }
  int link = 0;
  {
    const std::vector<unsigned char> record = build_empty_data_record();
    std::vector<unsigned char> entry;
    if (build_solide_link_entry(static_cast<int>(record.size() / 8), volumes[1], second_link, entry, link) != 0 ||
        write_record_and_entry(record, entry) != 0)
      return kFailed;
  }
  int description = 0;
  {
    std::vector<unsigned char> record, entry;
    const int built = mode == 3 ? build_solide_description_record_e(record) : build_solide_description_record_v(record);
    if (built != 0) return kFailed;
    const int units = static_cast<int>(record.size() / 8);
    const int rc = mode == 3 ? build_solide_description_entry_e(units, entry, description)
                             : build_solide_description_entry_v(units, volumes[0], entry, description);
    if (rc != 0 || write_record_and_entry(record, entry) != 0) return kFailed;
  }
  // The solide is written last, since its entry needs the numbers of the link elements and the
  // description.
  std::vector<unsigned char> head;
  if (head_block_now(mode, head) != 0) return kFailed;
  const std::vector<unsigned char> identifier = build_solid_identifier();
  const std::vector<unsigned char> record = build_sol_record(identifier, head);
  std::vector<unsigned char> entry;
  int sol = 0;
  if (build_sol_entry(static_cast<int>(record.size() / 8), link, second_link, description, entry, sol) != 0 ||
      write_record_and_entry(record, entry) != 0)
    return kFailed;
  element = sol;
  return 0;
}

// Puts the set between the two ends of a chain: it links to first and second, then link 0 of
// second and link 1 of first are turned to it. Both ends must already be in the model. The codes
// 3, 953 and 903 tell which step failed.
int build_solide_set_entry(int pass_kind, int first, int second, int record_units, std::vector<unsigned char>& entry) {
  const Catia4_writer_state& s = writer_state();
  try {
    entry = begin_entry(7, 0, pass_kind == 1 ? 153 : 25, record_units);
  } catch (const std::bad_alloc&) {
    return 3;
  }
  entry[10] = static_cast<unsigned char>(s.element_layer);
  // Gives 35 when elements can be picked and 1 when they cannot.
  entry[12] = static_cast<unsigned char>(1 + 34 * (s.element_pick ? 1 : 0));
  entry[14] = 2;
  put_be16(entry, 32, 3);
  const int own = s.entry_position;
  put_be32(entry, 40, linked(kBackLink, static_cast<uint32_t>(first)));
  put_be32(entry, 44, linked(kBackLink, static_cast<uint32_t>(second)));
  // A third link to first, without a kind byte. Unlike the two back links it is counted, hence the
  // call to raise_reference_count below.
  put_be32(entry, 48, static_cast<uint32_t>(first) & 0x00FFFFFFu);
  if (set_entry_link(second, 0, kBackLink, own) != 0) return 953;
  const int rc = raise_reference_count(first);
  if (rc != 0) return rc;
  if (set_entry_link(first, 1, kBackLink, own) != 0) return 903;
  return append_to_chain_list(4, own);
}

int wr_solide_chain_header_catia(int pass_kind, int first, int second) {
  Catia4_writer_state& s = writer_state();
  // Chain list 4 holds the solid copies of the faces too: the set closes a
  // pass of more than one solide volume.
  const int volumes = s.pass_solide_volumes;
  // Reset before any return, so that the next pass starts its count at 0 even when no set is
  // written for this one.
  s.pass_solide_volumes = 0;
  if (s.lists[4].end <= 0 || volumes < 2 || run_settings.catia4_writer.solide < 2) return 0;
  // For pass kind 1 the ends come from the writer state and the arguments are ignored; other kinds
  // use the positions passed in.
  if (pass_kind == 1) {
    first = s.standard_positions[5];
    second = s.first_standard_position > 0 ? s.first_standard_position : s.standard_positions[2];
  }
  const std::vector<unsigned char> record = build_empty_data_record();
  std::vector<unsigned char> entry;
  // Kept before the write, as the entry position in the state is that of the next entry to be
  // written.
  const int position = s.entry_position;
  int rc = build_solide_set_entry(pass_kind, first, second, static_cast<int>(record.size() / 8), entry);
  if (rc == 0) rc = write_record_and_entry(record, entry);
  // Shifts the codes of the steps above: 953 comes out as 1443 and 3 as 493.
  if (rc != 0) return 490 + rc;
  // The model header names the model's own set, never a detail's.
  if (pass_kind == 1) s.standard_positions[9] = position;
  return 0;
}

int WR_solide_CATIA(GCO_block_struct& block, int id, int& element) {
  Catia4_writer_state& s = writer_state();
  HEntity_definition& slot = block.gco_data[id];
  element = 0;
  if (run_settings.debug_level > 0) log_debug("DEBUG in WR_solide_CATIA solid id %d\n", id);
  const int mode = run_settings.catia4_writer.solide;
  // The mode is kept in the writer state for the builders. It is set before the volume is written
  // and put back to 0 on each way out, so it cannot reach a later solid.
  s.solid_mode = 0;
  // Settings below 2 write the volume alone; a V3 model also gets only the volume, with a warning.
  if (mode >= 2) {
    if (s.catia_v3 != 0)
      log_warning("Warning - no solide created for sol %d as incompatible with V3.2.1 model\n", id);
    else
      s.solid_mode = mode;
  }
  int volumes[3] = {0, 0, 0};
  int rc = wr_volume_catia(block, id, volumes);
  if (rc != 0) {
    s.solid_mode = 0;
    return rc;
  }
  int sol = 0;
  if (s.solid_mode != 0) {
    // The solid's TAG names its volume; the solide keeps its counted name,
    // so that no two elements of the model share an identifier.
    const std::string tag = s.tag_name;
    s.tag_name.clear();
    rc = wr_solide_records_catia(volumes, sol);
    // Restored before the result is looked at, so a failed solide leaves the tag as it was too.
    s.tag_name = tag;
    s.solid_mode = 0;
    if (rc != 0) {
      log_error("Error %d creating isolated solid from VOLume\n", rc);
      log_error(own_text, "      VOLume created.\n");
      // The volume stays in the model and is given out as the element, although the code returned
      // is not 0.
      element = volumes[0];
      return rc;
    }
  }
  if (sol > 0 && run_settings.surf_check) {
    std::string identifier;
    if (get_element_identifier(sol, identifier) == 0) {
      // The conversion comes before the trimming because a blank in EBCDIC is 0x40, which the test
      // for an ASCII blank would not find.
      if (s.mvs_output)
        for (char& c : identifier)
          c = static_cast<char>(ebcdic_ascii_code(static_cast<unsigned char>(c), EBCDIC_TO_ASCII));
      while (!identifier.empty() && (identifier.back() == ' ' || identifier.back() == '\0')) identifier.pop_back();
      add_face_check_line(identifier);
    }
  }
  // Failing to hide an element gives a warning and leaves the result at 0.
  if (!entity_shown(slot)) {
    if (sol > 0) {
      if (set_element_show_state(sol, 0) != 0) log_warning(own_text, "Warning failed to noshow solide\n");
      for (int k = 0; k < 2; ++k)
        if (volumes[k] > 0 && set_element_show_state(volumes[k], 0) != 0)
          log_warning(own_text, "Warning failed to noshow volume\n");
    } else if (volumes[0] > 0 && set_element_show_state(volumes[0], 0) != 0) {
      log_warning(own_text, "Warning failed to noshow volume\n");
    }
  }
  element = sol > 0 ? sol : volumes[0];
  // These lists describe the solid just written; emptying them keeps its orientations and colours
  // from being taken for the next one.
  s.solid_orientations.clear();
  s.solid_colours.clear();
  return 0;
}
