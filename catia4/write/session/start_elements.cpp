/*
 * Writes the opening elements of a model one by one: each gets a data record, adopted from an open
 * start model or built from the writer state, and a freshly built entry that refers to the others
 * by fixed positions. The shared writer state ties the steps together: the output positions, the
 * display settings, the element lists and the view bookkeeping are read and updated as the loop
 * runs. Display settings must therefore be settled before the write begins, and the element order
 * cannot change without changing the link table. Once the nine are out, the start model's chains
 * are copied, and a symbol chain head is added if it is wanted and none was copied.
 */
#include "catia4/write/session/start_elements.h"

#include <cstring>

#include "catia4/write/records/element_records.h"
#include "catia4/write/session/start_chains.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/run_state.h"

namespace {

// The nine elements in the order written.
enum Start_element { MODEL, MISC1, MASTER, DRAFT, VIEW, SET, AXIS, MISC2, DISPLAY, SYMBOLS };
// Error bases, indexed by Start_element. The tenth, 500, serves the symbol chain head, which is
// written outside the main loop.
constexpr int kBase[] = {410, 420, 430, 440, 450, 460, 470, 480, 490, 500};
// Fixed sequence numbers, indexed by Start_element up to DISPLAY. There is none for SYMBOLS,
// because that record is closed with finish_record and keeps the running number.
constexpr int kSequence[] = {1, 1, 2, 3, 1, 1, 2, 3, 2};
// The entry positions the nine take.
constexpr int kPositions[] = {1, 6, 11, 17, 22, 28, 34, 39, 44};

// The record's head with a fixed sequence number (the running one is not
// advanced by the start elements).
void finish_fixed(Element_record& r, int sequence) {
  // finish_record takes a running number, so the decrement gives it back and the later elements
  // count as if this record had taken none. The fixed number then overwrites the one at byte 12,
  // which is why it must come last.
  finish_record(r);
  --writer_state().record_sequence;
  put_be32(r.bytes, 12, static_cast<uint32_t>(sequence));
}

// The length is explicit, so no terminator gets into the record. Names are padded with blanks to 8
// characters because sub-record lengths are counted in units of 8 bytes.
std::vector<unsigned char> text_bytes(const char* text, std::size_t n) {
  std::vector<unsigned char> b(text, text + n);
  to_output_characters(b.data(), b.size());
  return b;
}

// Writes the values one after another, 4 bytes apart, so out needs room for 4 times their number.
// A failing value does not stop the rest; the first nonzero code is what the caller gets.
int floats(unsigned char* out, std::initializer_list<double> values) {
  int rc = 0;
  int i = 0;
  for (double v : values) {
    const int r = put_output_float(out + 4 * i++, v, writer_state().mvs_output);
    if (rc == 0) rc = r;
  }
  return rc;
}

// Takes the value as an exact bit pattern, so no decimal rounding creeps in, and still sends it
// through the output conversion that the MVS form may need.
int float_bits(unsigned char* out, uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return put_output_float(out, f, writer_state().mvs_output);
}

// The 8-byte counterpart of floats, with the same rule: everything is attempted and the first
// failure is returned.
int doubles(unsigned char* out, std::initializer_list<double> values) {
  int rc = 0;
  int i = 0;
  for (double v : values) {
    const int r = put_output_double(out + 8 * i++, v, writer_state().mvs_output);
    if (rc == 0) rc = r;
  }
  return rc;
}

// Types are stored one higher than they are held in memory, so a stored 0 reads back as -1.
// read_display_bytes takes the one off again.
int plus_one(int v) { return v + 1; }

// Fills 16 bytes, the first part of sub-record 46, and must stay the exact mirror of
// read_display_bytes. Byte 7 packs eight flags: with plane_boundary, surface_boundary,
// surface_isoparm_pick and face_boundary on and the others off it is 4 + 16 + 64 + 128 = 212.
void display_bytes(unsigned char* b) {
  const Display_settings& d = writer_state().display;
  b[0] = static_cast<unsigned char>(plus_one(d.point_type));
  b[1] = static_cast<unsigned char>(plus_one(d.curve_type));
  b[2] = static_cast<unsigned char>(plus_one(d.plane_boundary_type));
  b[3] = static_cast<unsigned char>(d.thickness);
  b[4] = 0;
  b[5] = static_cast<unsigned char>(plus_one(d.line_type));
  b[6] = static_cast<unsigned char>((d.face_boundary_pick ? 1 : 0) | (d.face_isoparm_pick ? 2 : 0));
  b[7] = static_cast<unsigned char>((d.point_ids ? 1 : 0) | (d.plane_ids ? 2 : 0) | (d.plane_boundary ? 4 : 0) |
                                    (d.face_ids ? 8 : 0) | (d.surface_boundary ? 16 : 0) |
                                    (d.surface_boundary_pick ? 32 : 0) | (d.surface_isoparm_pick ? 64 : 0) |
                                    (d.face_boundary ? 128 : 0));
  b[8] = static_cast<unsigned char>(plus_one(d.surface_boundary_type));
  b[9] = static_cast<unsigned char>(plus_one(d.surface_isoparm_type));
  b[10] = static_cast<unsigned char>(d.surface_nu);
  b[11] = static_cast<unsigned char>(d.surface_nv);
  b[12] = static_cast<unsigned char>(plus_one(d.face_boundary_type));
  b[13] = static_cast<unsigned char>(plus_one(d.face_isoparm_type));
  b[14] = static_cast<unsigned char>(d.face_nu);
  b[15] = static_cast<unsigned char>(d.face_nv);
}

// Replaces the settings in the writer state with those of a start model's record. Byte 4 is
// skipped, as display_bytes puts a plain 0 there. The draw settings are left alone here; they come
// from sub-record 47.
void read_display_bytes(const unsigned char* b) {
  Display_settings& d = writer_state().display;
  d.point_type = b[0] - 1;
  d.curve_type = b[1] - 1;
  d.plane_boundary_type = b[2] - 1;
  d.thickness = b[3];
  d.line_type = b[5] - 1;
  d.face_boundary_pick = b[6] & 1;
  d.face_isoparm_pick = (b[6] >> 1) & 1;
  d.point_ids = b[7] & 1;
  d.plane_ids = (b[7] >> 1) & 1;
  d.plane_boundary = (b[7] >> 2) & 1;
  d.face_ids = (b[7] >> 3) & 1;
  d.surface_boundary = (b[7] >> 4) & 1;
  d.surface_boundary_pick = (b[7] >> 5) & 1;
  d.surface_isoparm_pick = (b[7] >> 6) & 1;
  d.face_boundary = (b[7] >> 7) & 1;
  d.surface_boundary_type = b[8] - 1;
  d.surface_isoparm_type = b[9] - 1;
  d.surface_nu = b[10];
  d.surface_nv = b[11];
  d.face_boundary_type = b[12] - 1;
  d.face_isoparm_type = b[13] - 1;
  d.face_nu = b[14];
  d.face_nv = b[15];
}

// Bytes 1 to 4 are read back in adopt_start_record, so a change of layout has to be made in both
// places.
void draw_bytes(unsigned char* b) {
  const Display_settings& d = writer_state().display;
  b[0] = 0;
  b[1] = static_cast<unsigned char>(d.draw_thickness);
  b[2] = static_cast<unsigned char>(plus_one(d.draw_curve_type));
  b[3] = static_cast<unsigned char>(plus_one(d.draw_point_type));
  b[4] = static_cast<unsigned char>(plus_one(d.draw_line_type));
}

// Walks the sub-records of a record: the visitor gets (kind, offset of
// the head, length in bytes including the head).
template <class Visit>
void walk_sub_records(std::vector<unsigned char>& r, Visit visit) {
  // A record has a 16-byte head with the number of sub-records at byte 10. A record too short for
  // that head has nothing to visit.
  if (r.size() < 16) return;
  const unsigned count = get_be16(r.data() + 10);
  std::size_t at = 16;
  for (unsigned i = 0; i < count && at + 8 <= r.size(); ++i) {
    // The length is held in 8-byte units and includes the sub-record's own 8-byte head, so a
    // stored 4 means 32 bytes. A length of 0 would keep the walk on the same spot, and one past
    // the end would let the visitor read outside the record; both end the walk.
    const std::size_t bytes = 8 * static_cast<std::size_t>(get_be32(r.data() + at + 4));
    if (bytes < 8 || at + bytes > r.size()) return;
    // A visitor returns true to end the walk, once it has found the one sub-record it wants.
    if (visit(get_be16(r.data() + at + 2), at, bytes)) return;
    at += bytes;
  }
}

// The start model's record of an element with the fields of this model.
void adopt_start_record(std::vector<unsigned char>& r, int element) {
  // The record still carries the start model's own numbers, so the entry position at byte 0 and
  // the sequence number at byte 12 are replaced for the output. What is not touched below is kept
  // as the start model had it.
  Catia4_writer_state& s = writer_state();
  put_be32(r, 0, static_cast<uint32_t>(s.entry_position));
  put_be32(r, 12, static_cast<uint32_t>(kSequence[element]));
  if (element == MODEL) {
    walk_sub_records(r, [&](unsigned kind, std::size_t at, std::size_t bytes) {
      if (kind == 117 && bytes >= 8 + 24) {
        // Same layout as the names block in build_model_element_record: 8 bytes of model name, 2
        // of blanks, 14 of stamp. The blanks and the release text after the stamp stay those of
        // the start model.
        std::memcpy(r.data() + at + 8, s.model_name, 8);
        std::memcpy(r.data() + at + 8 + 10, s.stamp_copy, 14);
      } else if (kind == 46 && bytes >= 8 + 16) {
        // Here the data flows the other way, from the record into the writer state, so the start
        // model's display settings win over those of the run.
        read_display_bytes(r.data() + at + 8);
      } else if (kind == 47 && bytes >= 8 + 5) {
        const unsigned char* b = r.data() + at + 8;
        s.display.draw_thickness = b[1];
        s.display.draw_curve_type = b[2] - 1;
        s.display.draw_point_type = b[3] - 1;
        s.display.draw_line_type = b[4] - 1;
      }
      return false;
    });
  } else if (element == MASTER) {
    walk_sub_records(r, [&](unsigned kind, std::size_t at, std::size_t) {
      if (kind != 9) return false;
      // The position is a 4-byte word index counted from 1, the same form that
      // build_master_work_space_record stores: a sub-record head at byte 48 gives 48 / 4 + 1 = 13.
      s.view_slot_list_position = static_cast<int>(at / 4 + 1);
      return true;
    });
  } else if (element == DISPLAY) {
    walk_sub_records(r, [&](unsigned kind, std::size_t at, std::size_t bytes) {
      // 80 bytes are the least that hold the three centre values, which start at 68 and take 12.
      // The three halfwords checked next are those that build_display_record puts 8 bytes into its
      // frame, here at 16 because of the sub-record head; sub-records of kind 107 without them are
      // passed over.
      if (kind != 107 || bytes < 80) return false;
      const unsigned char* p = r.data() + at;
      if (get_be16(p + 16) != 257 || get_be16(p + 18) != 265 || get_be16(p + 20) != 2561) return false;
      put_output_float(r.data() + at + 28, s.view_scale, s.mvs_output);
      for (int i = 0; i < 3; ++i) put_output_float(r.data() + at + 68 + 4 * i, s.view_centre[i], s.mvs_output);
      return true;
    });
  }
}

// The start model element that supplies the record of a start element
// (-1 none: always built).
int start_model_element(int element) {
  // The indexes match the order of Start_element. The axis system and misc-2 fall to the default
  // and are built even with a start model open, and so is the view while drafts are on.
  switch (element) {
    case MODEL: return 0;
    case MISC1: return 1;
    case MASTER: return 2;
    case DRAFT: return 3;
    case VIEW: return writer_state().drafts ? -1 : 4;
    case SET: return 5;
    case DISPLAY: return 8;
    default: return -1;
  }
}

int build_record(int element, std::vector<unsigned char>& r) {
  switch (element) {
    case MODEL: return build_model_element_record(r);
    case MISC1: return build_misc1_record(r);
    case MASTER: return build_master_work_space_record(r);
    case DRAFT: return build_start_draft_record(r);
    case VIEW: return build_start_view_record(r);
    case SET: return build_start_set_record(r);
    case AXIS: return build_axis_system_record(r);
    case MISC2: return build_misc2_record(r);
    default: return build_display_record(r);
  }
}

// The view number of the view and misc-2 entries: 1, or that of the start
// model's element while drafts are off.
int start_view_number(int k) {
  // Entries hold the view number as a halfword at byte 6. An entry shorter than 40 bytes counts as
  // not available and gives 1.
  if (writer_state().drafts) return 1;
  const std::vector<unsigned char> e = read_session_workspace(k);
  return e.size() >= 40 ? static_cast<int>(get_be16(e.data() + 6)) : 1;
}

// Packs the link kind into the top byte and the position into the lower 24 bits, so kind 0x7A to
// position 28 becomes 0x7A00001C. A position of 2^24 or more would spill into the kind.
void put_link(std::vector<unsigned char>& e, std::size_t at, uint32_t kind, uint32_t position) {
  put_be32(e, at, (kind << 24) | position);
}

// Builds the entry and also registers the element in its list, so it must be called once per
// element and before anything is written for it. A list that refuses the element is reported
// through result, while the entry is still returned.
std::vector<unsigned char> build_start_entry(int element, int record_units, int& result) {
  Catia4_writer_state& s = writer_state();
  result = 0;
  struct Row {
    int units, type, subtype;
    int b12, b14, b15;
    uint32_t first, second;
  };
  static constexpr Row kRows[] = {
      {5, 0, 32, 0x67, 2, 0, 44, 6},    {5, 202, 0, 0x67, 2, 0, 1, 44},  {6, 0, 35, 0x67, 2, 0, 39, (7u << 24) | 34},
      {5, 0, 161, 0x67, 2, 0, 22, 22},  {6, 30, 128, 0x01, 0x82, 0x20, 17, 17},
      {6, 0, 128, 0x67, 2, 0, 0, 0},    {5, 8, 131, 0x67, 2, 0, 11, 39}, {5, 83, 129, 0x67, 2, 0, 34, 11},
      {5, 201, 0, 0x67, 2, 0, 6, 1},
  };
  // The first and second links already form closed rings over the fixed positions, previous then
  // next: 1, 6, 44 for the model list, 11, 34, 39 for the master list, and 17, 22 for draft and
  // view. The unit counts produce those positions (1 + 5 = 6, 6 + 5 = 11, 11 + 6 = 17), so
  // changing one count shifts the later elements and breaks the links.
  const Row& row = kRows[element];
  std::vector<unsigned char> e = begin_entry(row.units, row.type, row.subtype, record_units);
  e[12] = static_cast<unsigned char>(row.b12);
  e[14] = static_cast<unsigned char>(row.b14);
  e[15] = static_cast<unsigned char>(row.b15);
  put_be32(e, 24, row.first);
  put_be32(e, 28, row.second);
  switch (element) {
    case MODEL:
      // Chain heads are put straight into slot 0 of their list, while followers are appended. The
      // loop order keeps a head ahead of its followers.
      s.lists[2].members[0] = s.entry_position;
      break;
    case MISC1:
      result = append_to_chain_list(2, s.entry_position);
      break;
    case MASTER:
      // The master record is not written in this pass, so the entry carries 0 here instead of a
      // data position.
      put_be32(e, 20, 0);
      put_be16(e, 32, 2);
      // Master and set point at each other: both links here go to the set at 28, and the set's two
      // go back to 11. The 2 at byte 32 matches the number of links; the view has one and stores
      // 1.
      put_link(e, 40, 0x7A, 28);
      put_link(e, 44, 0x7A, 28);
      s.lists[0].members[0] = s.entry_position;
      break;
    case DRAFT:
      s.lists[3].members[0] = s.entry_position;
      break;
    case VIEW:
      put_be16(e, 6, static_cast<unsigned>(start_view_number(4)));
      put_be16(e, 32, 1);
      put_link(e, 40, 0x50, 11);
      result = append_to_chain_list(3, s.entry_position);
      // data_position is still where the view's record is about to go, because the record is
      // written only after this call. A full table skips the addition without an error.
      if (s.views.size() < MAX_MODEL_VIEWS)
        s.views.push_back(Model_view{s.data_position, static_cast<int>(get_be16(e.data() + 6))});
      s.current_view_entry = s.entry_position;
      s.current_view_number = static_cast<int>(get_be16(e.data() + 6));
      break;
    case SET:
      put_be16(e, 32, 2);
      put_link(e, 40, 0x7A, 11);
      put_link(e, 44, 0x7A, 11);
      s.lists[1].members[0] = s.entry_position;
      break;
    case AXIS:
      result = append_to_chain_list(0, s.entry_position);
      break;
    case MISC2:
      // The view number can come from the start model's misc-2 entry even though the record itself
      // is built.
      put_be16(e, 6, static_cast<unsigned>(start_view_number(7)));
      result = append_to_chain_list(0, s.entry_position);
      break;
    default:
      result = append_to_chain_list(2, s.entry_position);
      break;
  }
  return e;
}

}  // namespace

// Must run before write_start_elements, which reads these settings for the model element. Negative
// run settings mean "not given" where the helper is used, and then the fallback applies, for
// example 2 for surface_isoparm_type and 1 for face_isoparm_type. It also sets the surface display
// mode in the shared visualisation table from the parity of the toggles: 3 gives 1, 2 gives 0.
void settle_display_settings() {
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  auto given = [](int v, int fallback) { return v >= 0 ? v : fallback; };
  Display_settings& d = writer_state().display;
  d = Display_settings{};
  d.point_type = given(w.point_type, 0);
  d.curve_type = given(w.curve_type, 0);
  d.plane_boundary_type = given(w.plane.boundary_type, 0);
  d.thickness = w.thickness;
  d.line_type = given(w.line_type, 0);
  d.face_boundary_pick = w.face.boundary_pick != 0;
  d.face_isoparm_pick = given(w.face.isoparm_pick, 1) != 0;
  d.point_ids = w.point_ids != 0;
  d.plane_ids = w.plane.ids != 0;
  d.plane_boundary = given(w.plane.boundary, 1) != 0;
  d.face_ids = w.face.ids != 0;
  d.surface_boundary = given(w.surface.boundary, 1) != 0;
  d.surface_boundary_pick = w.surface.boundary_pick != 0;
  d.surface_isoparm_pick = given(w.surface.isoparm_pick, 1) != 0;
  d.face_boundary = given(w.face.boundary, 1) != 0;
  d.surface_boundary_type = given(w.surface.boundary_type, 0);
  d.surface_isoparm_type = given(w.surface.isoparm_type, 2);
  d.surface_nu = w.surface.isoparms_nu;
  d.surface_nv = w.surface.isoparms_nv;
  d.face_boundary_type = given(w.face.boundary_type, 0);
  d.face_isoparm_type = given(w.face.isoparm_type, 1);
  d.face_nu = w.face.isoparms_nu;
  d.face_nv = w.face.isoparms_nv;
  d.draw_thickness = w.draw_thickness;
  d.draw_curve_type = given(w.draw_curve_type, 0);
  d.draw_point_type = given(w.draw_point_type, 0);
  d.draw_line_type = given(w.draw_line_type, 0);
  // Every shade_surf turns surface shading over.
  visualisation_table().values[VISU_SURF][VISU_DISPMODE] = w.surface.shading_toggles & 1;
}

// The display block is 16 bytes of settings followed by two floats, 24 in all. The names block
// adds up to 8 + 2 + 14 + 48 = 72. Name, stamp and release are copied as they stand; only the
// blanks are translated here.
int build_model_element_record(std::vector<unsigned char>& record) {
  const Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(32769);
  unsigned char anchor[8] = {};
  put_be32(anchor, 2);
  add_sub_record(r, 108, anchor, 8);
  unsigned char display[24] = {};
  display_bytes(display);
  int rc = floats(display + 16, {1.0, 1.0});
  add_sub_record(r, 46, display, 24);
  unsigned char draw[8] = {};
  draw_bytes(draw);
  add_sub_record(r, 47, draw, 8);
  unsigned char names[72] = {};
  std::memcpy(names, s.model_name, 8);
  const std::vector<unsigned char> blanks = text_bytes("  ", 2);
  std::memcpy(names + 8, blanks.data(), 2);
  std::memcpy(names + 10, s.stamp_copy, 14);
  std::memcpy(names + 24, s.release, 48);
  add_sub_record(r, 117, names, 72);
  unsigned char halves[16] = {};
  const unsigned values[8] = {56, 4, 1, 6, 0, 3, 2, 0};
  for (int i = 0; i < 8; ++i) put_be16(halves + 2 * i, values[i]);
  add_sub_record(r, 200, halves, 16);
  finish_fixed(r, kSequence[MODEL]);
  record = std::move(r.bytes);
  return rc;
}

int build_misc1_record(std::vector<unsigned char>& record) {
  const Catia4_writer_state& s = writer_state();
  const double u = s.units;
  Element_record r = begin_record(1);
  const std::vector<unsigned char> zeros(384, 0);
  add_sub_record(r, 15, zeros);
  unsigned char thickness[32] = {};
  // The thicknesses are divided by the model units, so units of 10 turn 0.1 into 0.01. The six
  // floats fill bytes 0 to 23, and the integer after them depends on whether drafts are on.
  int rc = floats(thickness, {0.1 / u, 0.2 / u, 0.4 / u, 0.6 / u, 0.8 / u, 1.0 / u});
  put_be32(thickness + 24, s.drafts ? 1 : 2);
  add_sub_record(r, 16, thickness, 32);
  std::vector<unsigned char> colours(512);
  for (int i = 0; i < 256; ++i) put_be16(colours, 2 * static_cast<std::size_t>(i), 0x0101);
  add_sub_record(r, 17, colours);
  finish_fixed(r, kSequence[MISC1]);
  record = std::move(r.bytes);
  return rc;
}

int build_master_work_space_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(32769);
  add_sub_record(r, 1, text_bytes("*MASTER ", 8));
  unsigned char anchor[8] = {};
  put_be32(anchor, 188);
  add_sub_record(r, 108, anchor, 8);
  unsigned char slot[80] = {};
  put_be16(slot, 1);
  // Nine doubles after an 8-byte start fill the 80 bytes exactly.
  int rc = doubles(slot + 8, {0, 1.0, 0, 0, 0, 1.0, 0, 0, 0});
  const std::size_t at = add_sub_record(r, 9, slot, 80);
  // Remembers where the slot sub-record sits in the record, which is kept in memory rather than
  // written with the others. adopt_start_record sets the same field when the record comes from a
  // start model, so either path leaves it valid.
  writer_state().view_slot_list_position = static_cast<int>(at / 4 + 1);
  unsigned char mark[64] = {};
  const unsigned first[4] = {0, 1, 0, 0};
  for (int i = 0; i < 4; ++i) put_be16(mark + 2 * i, first[i]);
  std::memcpy(mark + 8, "DATAMARK", 8);
  const unsigned second[16] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 2};
  for (int i = 0; i < 16; ++i) put_be16(mark + 16 + 2 * i, second[i]);
  std::memcpy(mark + 48, "CAT_NLS_SUPPORT ", 16);
  add_sub_record(r, 8583, mark, 64);
  finish_fixed(r, kSequence[MASTER]);
  record = std::move(r.bytes);
  return rc;
}

// Holds no converted numbers, so it returns 0 in every case; the set record does the same.
int build_start_draft_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(1);
  add_sub_record(r, 1, text_bytes("*DRAFT  ", 8));
  unsigned char anchor[8] = {};
  put_be32(anchor, 1);
  add_sub_record(r, 108, anchor, 8);
  finish_fixed(r, kSequence[DRAFT]);
  record = std::move(r.bytes);
  return 0;
}

int build_start_view_record(std::vector<unsigned char>& record) {
  const double m = writer_state().model_dimension;
  Element_record r = begin_record(1);
  add_sub_record(r, 1, text_bytes("*VU 1   ", 8));
  unsigned char frame[56] = {};
  // The last four floats are the view frame, 10 times the model dimension to either side: a
  // dimension of 1000 gives -10000 to 10000. A very large dimension is what can make the
  // conversion refuse a value.
  const int rc = floats(frame + 4, {0, 1.0, 0, 0, 1.0, 0, 0, 1.0, 0, -10 * m, 10 * m, -10 * m, 10 * m});
  add_sub_record(r, 6, frame, 56);
  unsigned char layers[32];
  // Sets all 256 bits of the layer mask.
  std::memset(layers, 0xFF, sizeof layers);
  add_sub_record(r, 21, layers, 32);
  finish_fixed(r, kSequence[VIEW]);
  record = std::move(r.bytes);
  return rc;
}

int build_start_set_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(1);
  add_sub_record(r, 1, text_bytes("*SET1   ", 8));
  finish_fixed(r, kSequence[SET]);
  record = std::move(r.bytes);
  return 0;
}

int build_axis_system_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(1);
  add_sub_record(r, 1, text_bytes("*AXS1   ", 8));
  unsigned char values[96] = {};
  // Three unit vectors followed by a zero origin: the identity axis system.
  const int rc = doubles(values, {1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0, 0, 0, 0});
  add_sub_record(r, 2, values, 96);
  finish_fixed(r, kSequence[AXIS]);
  record = std::move(r.bytes);
  return rc;
}

int build_misc2_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(1);
  unsigned char values[48] = {};
  // The plane counterpart of the axis system: two unit vectors of two values each, then a zero
  // origin.
  const int rc = doubles(values, {1.0, 0, 0, 1.0, 0, 0});
  add_sub_record(r, 2, values, 48);
  unsigned char halves[8] = {};
  put_be16(halves, 14);
  put_be16(halves + 2, 28);
  add_sub_record(r, 4, halves, 8);
  finish_fixed(r, kSequence[MISC2]);
  record = std::move(r.bytes);
  return rc;
}

int build_display_record(std::vector<unsigned char>& record) {
  const Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(32769);
  unsigned char frame[88] = {};
  const unsigned halves[10] = {256, 0, 0, 0, 257, 265, 2561, 0, 0, 0};
  for (int i = 0; i < 10; ++i) put_be16(frame + 2 * i, halves[i]);
  // The frame is filled without gaps up to byte 72: 20 bytes of halfwords, this float, nine floats
  // from 24 and the centre from 60. adopt_start_record rewrites the scale and centre at these
  // offsets plus the 8-byte head, so the two must move together.
  int rc = floats(frame + 20, {s.view_scale * 1.22});
  const uint32_t bits[9] = {0xBF3504FF, 0x3F3504FF, 0, 0xBED105FE, 0xBED105FE, 0x3F5105EF,
                            0x3F13CD37, 0x3F13CD37, 0x3F13CD37};
  for (int i = 0; i < 9; ++i) {
    const int r2 = float_bits(frame + 24 + 4 * i, bits[i]);
    if (rc == 0) rc = r2;
  }
  const int r3 = floats(frame + 60, {s.view_centre[0], s.view_centre[1], s.view_centre[2]});
  if (rc == 0) rc = r3;
  add_sub_record(r, 107, frame, 88);
  unsigned char scale[32] = {};
  const int r4 = doubles(scale + 24, {s.view_scale});
  if (rc == 0) rc = r4;
  add_sub_record(r, 122, scale, 32);
  finish_fixed(r, kSequence[DISPLAY]);
  record = std::move(r.bytes);
  return rc;
}

// Unlike the start elements' builders it uses finish_record directly, so this record does advance
// the running sequence number.
int build_symbol_chain_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(32769);
  add_sub_record(r, 1, text_bytes("CH-SYMBD", 8));
  unsigned char anchor[8] = {};
  add_sub_record(r, 108, anchor, 8);
  finish_record(r);
  record = std::move(r.bytes);
  return 0;
}

// Stops at the first failure, leaving what was already written in place. Codes are the element's
// base plus the step's code, so a refused value in the view gives 450 + 5 = 455; codes from the
// chain copy are passed on unchanged.
int write_start_elements() {
  Catia4_writer_state& s = writer_state();
  s.first_standard_position = -1;
  for (int element = MODEL; element <= DISPLAY; ++element) {
    const int base = kBase[element];
    std::vector<unsigned char> record;
    const int k = catia_model_is_open() ? start_model_element(element) : -1;
    if (k >= 0) {
      record = read_start_element_record(k);
      if (!record.empty()) adopt_start_record(record, element);
    }
    // Has to be noted before the fallback below fills an empty record, since afterwards both cases
    // look alike.
    if (element == MISC1) s.misc1_from_start = !record.empty();
    // Covers both an element with no source in a start model and a start record that came back
    // empty.
    if (record.empty()) {
      const int rc = build_record(element, record);
      if (rc != 0) return base + (rc == WRITE_VALUE_REFUSED ? 5 : 1);
    }
    int result = 0;
    // Built before the writes, while entry_position and data_position still name the places this
    // element will take.
    const std::vector<unsigned char> entry =
        build_start_entry(element, static_cast<int>(record.size() / 8), result);
    if (result != 0) return base + 3;
    s.standard_positions[element] = s.entry_position;
    if (element == MISC1) s.misc1_data_position = s.data_position;
    if (element == MASTER) {
      // The entry above already has the record's size, so the record can be moved into the state
      // and held back. Only its entry is written now.
      s.master_record = std::move(record);
    } else {
      const int rc = write_data_record(record);
      if (rc != 0) return base + rc;
    }
    const int rc = write_element_entry(entry);
    if (rc != 0) return base + rc;
  }
  // Taken after the loop because the start model's model element may have replaced the display
  // settings.
  s.point_symbol = s.display.point_type;
  s.point_ids = s.display.point_ids;
  // The further chains of a start model.
  reset_start_chains();
  if (catia_model_is_open()) {
    const int start_view = start_element_position(4);
    // Pairs the start model's view with the one just written before the chains are copied, so that
    // the pair is there when the copies have their links rewritten.
    if (start_view > 0) s.view_pairs.emplace_back(start_view, s.standard_positions[VIEW]);
    const int rc = copy_start_model_chains();
    if (rc != 0) return rc;
  }
  // The symbol chain head, when drafting symbols are drawn (also the
  // symbols of symbol names: without the head the first symbol of the
  // chain is not read) and the start model lent none.
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  // The pairs were emptied above, so without a start model this test sees none and the head is
  // written whenever either setting asks for it.
  if ((w.draw_symbols != 0 || w.draw_nfigs != 0) && copied_symbol_pairs().empty()) {
    std::vector<unsigned char> record;
    build_symbol_chain_record(record);
    std::vector<unsigned char> entry = begin_entry(5, 0, 38, static_cast<int>(record.size() / 8));
    entry[12] = 0x67;
    entry[14] = 2;
    // Joins the list before the writes, while entry_position is still that of the head. A refusal
    // gives 503.
    if (append_to_chain_list(5, s.entry_position) != 0) return kBase[SYMBOLS] + 3;
    int rc = write_data_record(record);
    if (rc == 0) rc = write_element_entry(entry);
    if (rc != 0) return kBase[SYMBOLS] + rc;
  }
  return 0;
}
