// The element layer and the entity write dispatch: line and conic values,
// display state changes of written elements, the tag identifier, the
// counts and limits of a pass, the kinds not written, colours and the
// element map.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "catia4/file/numbers.h"
#include "catia4/write/records/closing_records.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/elements/conic_elements.h"
#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_map.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/elements/plane_axis_elements.h"
#include "catia4/write/session/start_elements.h"
#include "catia4/write/dispatch/write_dispatch.h"
#include "catia4/write/records/entity_selection.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/session/write_summary.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

using c4w::be16;
using c4w::be32;
constexpr double kPi = std::numbers::pi;

// Tests call start_model when they drive single writers and look into the streams in memory, and
// write_block when they need a complete pass with its counts, its log and its model file.
class Writers_test : public Catia4_write_test {
 protected:
  // A model session's streams started (start elements written), as the
  // writers find them.
  void start_model() {
    // The reset comes first because it would wipe the settled display settings, and the settings
    // come before open_model because the start elements are written there.
    reset_writer_state();
    settle_display_settings();
    ASSERT_EQ(open_model("TEST"), 0);
  }
  // Bytes 12 to 15 of the entry of an element.
  std::vector<unsigned char> entry_flags(int element) {
    uint32_t e = 0, w = 0;
    // Positions count units of 8 bytes from 1 and words count 4 bytes from 1, so position p begins
    // at word 2p - 1: element 219 at word 437. That first word of an element holds the position of
    // its entry, and word 2e + 2 is the fourth of the entry, bytes 12 to 15.
    EXPECT_EQ(read_model_word(STREAM_DATA, 2 * element - 1, e), 0);
    EXPECT_EQ(read_model_word(STREAM_ENTRY, 2 * static_cast<int>(e) + 2, w), 0);
    // The word is split from its high byte down: show, pick and colour flags, then the colour, the
    // line thickness, and last the line type or the hand of an axis system.
    return {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
            static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w)};
  }
  // The doubles of the data stream at a data position's byte.
  double stream_double(int position, int byte) {
    const std::vector<unsigned char>& d = writer_state().streams[STREAM_DATA];
    // The number form in the stream depends on mvs_output, so the decoder is told which one this
    // model uses.
    return c4w::model_double(d.data() + 8 * (position - 1) + byte, writer_state().mvs_output != 0);
  }
  int write_block(Test_block& b, const char* name = "pass.model") {
    return write_catia_model(temp_path(name).c_str(), "PASS", *b.block());
  }
};

TEST_F(Writers_test, ALineRunsFromItsEndNearerTheOrigin) {
  start_model();
  // A view range 0.2 to 0.5 of the line as given.
  std::vector<unsigned char> range(32, 0);
  const double r[2] = {0.2, 0.5};
  // The range goes in as fractions of the line in the machine's own byte order, at bytes 16 and 24
  // of a 32-byte entry. In the element it comes out byte-swapped and as lengths.
  std::memcpy(range.data() + 16, r, 16);
  writer_state().curve_visibility_ranges = range;
  // The end is nearer the origin, so the element starts at (1, 0, 0) and runs 9 units along +x,
  // against the given direction.
  const double start[3] = {10, 0, 0}, end[3] = {1, 0, 0};
  int elements[2] = {0, 0};
  ASSERT_EQ(create_line_element(start, end, elements), 0);
  // 219 is the first position free after the start elements; the offsets below build on it.
  ASSERT_EQ(elements[0], 219);
  // The identifier record (32 bytes), then the geometry record: its
  // parameters 0 and 9, the direction (1, 0, 0) and the base (1, 0, 0).
  const int geometry = 219 + 4;
  EXPECT_EQ(stream_double(geometry, 24), 0.0);
  EXPECT_EQ(stream_double(geometry, 32), 9.0);
  const double frame[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stream_double(geometry, 56 + 8 * i), frame[i]) << i;
  // The range turned with the line (0.5 to 0.8), along its length.
  const std::vector<unsigned char>& d = writer_state().streams[STREAM_DATA];
  // The frame ends at byte 56 + 6 * 8 = 104. There the sub-record of view entries begins, with a
  // head of 8 bytes before its first entry.
  const unsigned char* views = d.data() + 8 * (geometry - 1) + 104 + 8;
  // Turning the line makes 0.2 to 0.5 into 1 - 0.5 to 1 - 0.2, and the length of 9 makes 0.5 and
  // 0.8 into 4.5 and 7.2.
  EXPECT_DOUBLE_EQ(swap_bytes_64(views + 16), 4.5);
  EXPECT_DOUBLE_EQ(swap_bytes_64(views + 24), 7.2);
  // The writer uses up the pending ranges; if they stayed, the next curve would get them too.
  EXPECT_TRUE(writer_state().curve_visibility_ranges.empty());
}

// The curve view entries (sub-record 44) of a line element's geometry
// record, as (view number, start, end) in the element's parameters.
std::vector<std::array<double, 3>> line_view_entries(int element) {
  const std::vector<unsigned char>& d = writer_state().streams[STREAM_DATA];
  // The geometry record follows the identifier record, which takes 32 bytes or 4 positions.
  const std::size_t record = 8 * static_cast<std::size_t>(element + 4 - 1);
  std::vector<std::array<double, 3>> out;
  // Sub-records begin after the 16-byte head of the record, and the head holds their number at
  // byte 10.
  std::size_t at = record + 16;
  for (unsigned i = 0; i < be16(d.data() + record + 10); ++i) {
    const unsigned kind = be16(d.data() + at + 2);
    // The length of a sub-record is given in units of 8 bytes and includes its own 8-byte head, so
    // adding it leads straight to the next one.
    const std::size_t bytes = 8 * static_cast<std::size_t>(be32(d.data() + at + 4));
    if (kind == 44)
      for (std::size_t e = at + 8; e + 32 <= at + bytes; e += 32)
        out.push_back({static_cast<double>(be16(d.data() + e)), swap_bytes_64(d.data() + e + 16),
                       swap_bytes_64(d.data() + e + 24)});
    at += bytes;
  }
  return out;
}

// A string of several sections: its view ranges run over its first
// section, so they go with that section's element; its entries for the
// whole curve (hidden in a view) go with every section's; nothing is left
// for the element written next.
TEST_F(Writers_test, AStringsViewRangesGoWithItsOwnSections) {
  start_model();
  // Two entries of 32 bytes, each with the view number in its first two bytes. The first covers
  // 0.25 to 0.5 in view 3; the second, for view 4, keeps a range of 0 to 0, which stands for the
  // whole curve.
  std::vector<unsigned char> list(64, 0);
  const double part[2] = {0.25, 0.5};
  put_be16(list, 0, 3);
  list[2] = 1;
  std::memcpy(list.data() + 16, part, 16);
  put_be16(list, 32, 4);
  list[34] = 1;
  writer_state().curve_visibility_ranges = list;
  Test_block b;
  const int id = c4w::add_string(b, {{{0, 0, 0}, {8, 0, 0}}, {{8, 0, 0}, {8, 4, 0}}});
  std::vector<int> elements;
  ASSERT_EQ(create_string_elements(*static_cast<const STRING*>(b[id].entity), elements), 0);
  ASSERT_EQ(elements.size(), 2u);
  using Entries = std::vector<std::array<double, 3>>;
  // The first section is 8 long, so 0.25 to 0.5 becomes 2 to 4. The entry of view 4 keeps its
  // zeros unscaled.
  EXPECT_EQ(line_view_entries(elements[0]), (Entries{{3, 2, 4}, {4, 0, 0}}));
  EXPECT_EQ(line_view_entries(elements[1]), (Entries{{4, 0, 0}}));
  EXPECT_TRUE(writer_state().curve_visibility_ranges.empty());
  // A line written straight afterwards shows that the string left no ranges pending.
  const double a[3] = {0, 0, 5}, e[3] = {1, 0, 5};
  int next[2] = {0, 0};
  ASSERT_EQ(create_line_element(a, e, next), 0);
  EXPECT_TRUE(line_view_entries(next[0]).empty());
}

TEST_F(Writers_test, ConicValuesFollowTheirForms) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double origin[3] = {0, 0, 0};
  struct Case {
    const char* name;
    CONIC* conic;
    // The first value is the eccentricity: 0 for the arc, the root of 1 - (1/2)² for the ellipse,
    // 1 for the parabola, and the root of 1 + (3/4)², or 1.25, for the hyperbola. The fourth is
    // the size, the fifth the rotation, and the last two are the start and end parameters.
    double values[7];
  };
  // The hyperbola's angle t becomes the parameter u with sinh u = tan t, so 0.4 turns into about
  // 0.411. The parabola's parameters -1 and 3 come out halved, as -0.5 and 1.5.
  const double t = std::tan(0.4);
  const Case cases[] = {
      // Angles beyond a turn come back into it.
      {"arc from 7 to 8 radians", create_conic(CONIC_MODE_ARC, origin, 2.0, 7.0, 8.0, identity),
       {0, 0, 0, 2, 0, 7 - 2 * kPi, 8 - 2 * kPi}},
      // The longer axis first: a quarter turn on the parameters and back on
      // the rotation.
      {"ellipse of major 1 and minor 2", create_conic(CONIC_MODE_ELLIPSE, origin, 0.3, 1.0, 2.0, 0.1, 0.5, identity),
       {std::sqrt(0.75), 0, 0, 2, 0.3 - kPi / 2, 0.1 + kPi / 2, 0.5 + kPi / 2}},
      {"parabola", create_conic(CONIC_MODE_PARABOLA, origin, 0.2, 2.0, -1.0, 3.0, identity), {1, 0, 0, 2, 0.2, -0.5, 1.5}},
      {"hyperbola", create_conic(CONIC_MODE_HYPERBOLA, origin, 0.1, 4.0, 3.0, -0.4, 0.4, identity),
       {std::sqrt(0.5625 + 1), 0, 0, 4, 0.1, std::asinh(-t), std::asinh(t)}},
  };
  // The builders need no open streams here, but the curve counter has to begin at 1 for the
  // identifiers expected below.
  reset_writer_state();
  int counter = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double v[7];
    unsigned char encoded[56];
    std::vector<unsigned char> identifier;
    int rc = -1;
    // The type letter of the conic picks the builder; whatever is not an arc, ellipse or parabola
    // goes to the hyperbola.
    switch (c.conic->type) {
      case 'a': rc = build_circle_values(*c.conic, v, encoded, identifier); break;
      case 'e': rc = build_ellipse_values(*c.conic, v, encoded, identifier); break;
      case 'p': rc = build_parabola_values(*c.conic, v, encoded, identifier); break;
      default: rc = build_hyperbola_values(*c.conic, v, encoded, identifier); break;
    }
    ASSERT_EQ(rc, 0);
    for (int i = 0; i < 7; ++i) {
      // The values are compared with a small tolerance because of the trigonometry, but the
      // encoded bytes must hold exactly the value returned in v.
      EXPECT_NEAR(v[i], c.values[i], 1e-12) << i;
      EXPECT_EQ(swap_bytes_64(encoded + 8 * i), v[i]) << i;
    }
    // Each conic takes the next curve identifier.
    const std::string expected = "*CRV" + std::to_string(counter++) + "   ";
    EXPECT_EQ(std::string(identifier.begin(), identifier.end()), expected);
    // free_conic takes the address of a pointer, and the one in the const case cannot be handed
    // over, so a copy is.
    CONIC* conic = c.conic;
    free_conic(&conic);
  }
  // A value that the model cannot hold makes no identifier.
  CONIC* wide = create_conic(CONIC_MODE_ARC, origin, std::numeric_limits<double>::infinity(), 0.0, 1.0, identity);
  ASSERT_NE(wide, nullptr);
  double v[7];
  unsigned char encoded[56];
  std::vector<unsigned char> identifier;
  EXPECT_EQ(build_circle_values(*wide, v, encoded, identifier), WRITE_VALUE_REFUSED);
  EXPECT_TRUE(identifier.empty());
  // A refused value uses up no number: after four conics the counter stands at 5, and it is still
  // 5 here.
  EXPECT_EQ(writer_state().counters.curves, counter);
  free_conic(&wide);
}

TEST_F(Writers_test, AFailedConicWritesNothingAndACircleSaysSo) {
  start_model();
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double origin[3] = {0, 0, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    CONIC* conic;
    bool says;
  };
  // The bad number is the radius of the circle and the second axis of the ellipse. create_conic
  // accepts both, so the refusal has to come from the writers.
  const Case cases[] = {{"circle", create_conic(CONIC_MODE_ARC, origin, nan, 0.0, 1.0, identity), true},
                        {"ellipse", create_conic(CONIC_MODE_ELLIPSE, origin, 0.0, 2.0, nan, 0.0, 1.0, identity), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.conic, nullptr);
    const int entries = writer_state().entry_position;
    // The -1 is there to be overwritten: the 0 expected below proves that the writer cleared the
    // position and did not just leave it.
    int positions[2] = {-1, -1};
    testing::internal::CaptureStdout();
    const int rc = c.conic->type == 'a' ? write_gco_circle(*c.conic, positions) : write_gco_ellipse(*c.conic, positions);
    // Text still in the stdio buffer is flushed so that it lands in the captured output of this
    // case.
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, WRITE_VALUE_REFUSED);
    EXPECT_EQ(out, c.says ? "circle error 1003\n" : "");
    EXPECT_EQ(positions[0], 0);
    // An unmoved entry position shows that no entry was begun for the refused conic.
    EXPECT_EQ(writer_state().entry_position, entries);
    CONIC* conic = c.conic;
    free_conic(&conic);
  }
}

TEST_F(Writers_test, PlaneRecordsHoldWhatTheirKindAsks) {
  struct Case {
    const char* name;
    bool no_identifier;
    int plane_ids, boundary, mvs;
    // The 16-byte head and sub-record 2 with 8 + 72 bytes make 96. An identifier of 8 characters
    // adds a sub-record of 16, giving 112, and the display block 48 more, giving 160.
    std::size_t bytes;
    std::vector<unsigned> kinds;  // of the sub-records, in order
    // A plane without an identifier has subtype 24 whatever the display settings say; otherwise
    // the subtype is 1 with the plane boundary on and 0 with it off.
    int subtype;
  };
  const Case cases[] = {
      {"supporting plane", true, 1, 1, 0, 96, {2}, 24},
      {"plane with its identifier", false, 0, 1, 0, 112, {1, 2}, 1},
      {"identifier shown with its display block", false, 1, 1, 0, 160, {1, 2, 4}, 1},
      {"the same in the mainframe form", false, 1, 1, 1, 160, {1, 2, 4}, 1},
      {"plane boundary off", false, 0, 0, 0, 112, {1, 2}, 0},
  };
  const double origin[3] = {1.5, -2.25, 300}, u[3] = {0.6, 0.8, 0}, v[3] = {0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_writer_state();
    // The display settings go in after the reset, which would otherwise undo them, and before the
    // build calls, which read them from this shared state.
    Catia4_writer_state& s = writer_state();
    s.mvs_output = c.mvs;
    s.display.plane_ids = c.plane_ids;
    s.display.plane_boundary = c.boundary;
    unsigned char encoded[72];
    std::vector<unsigned char> identifier;
    ASSERT_EQ(build_plane_values(c.no_identifier, origin, u, v, encoded, identifier), 0);
    EXPECT_EQ(identifier.empty(), c.no_identifier);
    const std::vector<unsigned char> record = build_plane_data_record(identifier, encoded, c.no_identifier);
    ASSERT_EQ(record.size(), c.bytes);
    EXPECT_EQ(be16(record.data() + 10), c.kinds.size());
    std::size_t at = 16;
    for (unsigned kind : c.kinds) {
      ASSERT_LT(at + 8, record.size());
      EXPECT_EQ(be16(record.data() + at + 2), kind);
      if (kind == 2) {
        // The 72 bytes are three rows of three doubles, a row for each coordinate, with the origin
        // first and u second. For the first row that is 1.5 and then 0.6.
        for (int r = 0; r < 3; ++r) {
          EXPECT_EQ(c4w::model_double(record.data() + at + 8 + 24 * r, c.mvs), origin[r]) << r;
          EXPECT_EQ(c4w::model_double(record.data() + at + 16 + 24 * r, c.mvs), u[r]) << r;
        }
      }
      if (kind == 4) {
        // The display block repeats the origin, 8 bytes after its head.
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(c4w::model_double(record.data() + at + 16 + 8 * k, c.mvs), origin[k]) << k;
        }
      }
      at += 8 * be32(record.data() + at + 4);
    }
    // The lengths of the sub-records must add up to the end of the record, with no gap and nothing
    // left over.
    EXPECT_EQ(at, record.size());
    // The entry is given the record's length in positions of 8 bytes, so 12 for the 96 bytes of
    // the supporting plane.
    const std::vector<unsigned char> entry = build_plane_entry(static_cast<int>(record.size() / 8), c.no_identifier);
    ASSERT_EQ(entry.size(), 40u);
    // The high byte is the element type, 4, and the low byte the subtype: 0x0418 for subtype 24.
    EXPECT_EQ(be16(entry.data() + 4), (4u << 8) | static_cast<unsigned>(c.subtype));
  }
}

TEST_F(Writers_test, AxisSystemsTakeTheirNamesAndTheirHand) {
  start_model();
  struct Case {
    const char* name;
    double z;  // the stored z axis: +1 right-handed, -1 left-handed
    // The numbers go from 2 to 5 although the two axis systems between them have names, so a named
    // one uses up a number as well. A name that fills its 8 characters gets 8 blanks more, unlike
    // a tag identifier of that length.
    const char* identifier;
    unsigned char hand;
  };
  const Case cases[] = {{nullptr, 1, "*AXI2   ", 0x20},
                        {"FRONT", -1, "FRONT   ", 0x30},
                        {"EIGHT_CH", 1, "EIGHT_CH        ", 0x20},
                        {nullptr, -1, "*AXI5   ", 0x30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    ESPACE e{};
    // The name is only lent: it points at a literal, so nothing may write to it or free it.
    e.name = const_cast<char*>(c.name);
    const double offset[3] = {4, 5, 6};
    // The rows are the x, y and z axes. x cross y is (0, 0, 1) here, so a z of -1 makes the system
    // left-handed.
    const double rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, c.z}};
    std::memcpy(e.offset, offset, sizeof offset);
    std::memcpy(e.mapping, rows, sizeof rows);
    int element = 0;
    ASSERT_EQ(wr_axis_element_catia(e, element), 0);
    const std::vector<unsigned char>& d = writer_state().streams[STREAM_DATA];
    const std::size_t width = std::strlen(c.identifier);
    // The identifier begins at byte 24, after the 16-byte head of the record and the 8-byte head
    // of its sub-record.
    EXPECT_EQ(std::string(d.begin() + 8 * (element - 1) + 24, d.begin() + 8 * (element - 1) + 24 + static_cast<long>(width)),
              c.identifier);
    // The z axis stored is the one of the hand: x cross y, or its reverse.
    const int values = 24 + static_cast<int>(width) + 8;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(stream_double(element, values + 48 + 8 * k), rows[2][k]) << k;
      EXPECT_EQ(stream_double(element, values + 72 + 8 * k), offset[k]) << k;
    }
    EXPECT_EQ(entry_flags(element)[3], c.hand);
  }
}

TEST_F(Writers_test, TheShowStateOfAWrittenElementChangesAsAsked) {
  start_model();
  int element = 0;
  ASSERT_EQ(create_point_element(1, 2, 3, element), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x67);
  // The states are 0 and 1; anything else is refused with 552 before the entry is touched.
  EXPECT_EQ(set_element_show_state(element, 2), 552);
  EXPECT_EQ(set_element_show_state(element, 0), 0);
  // Hiding clears the bits 0x44: 0x67 becomes 0x23. Showing the element again sets them.
  EXPECT_EQ(entry_flags(element)[0], 0x23);
  // Hidden again: nothing changes.
  EXPECT_EQ(set_element_show_state(element, 0), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x23);
  EXPECT_EQ(set_element_show_state(element, 1), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x67);
  // Without its pick bits a shown element cannot be hidden; one that is
  // neither shown nor pickable is left alone.
  writer_state().element_pick = 0;
  ASSERT_EQ(create_point_element(4, 5, 6, element), 0);
  // The pick setting is put back before the call, so the 553 comes from the bits stored in the
  // entry when the point was made.
  writer_state().element_pick = 1;
  EXPECT_EQ(set_element_show_state(element, 0), 553);
  writer_state().element_show = 0;
  writer_state().element_pick = 0;
  ASSERT_EQ(create_point_element(7, 8, 9, element), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x01);
  // Showing and colouring both report success here while the entry stays 0x01, so a result of 0
  // does not prove that something changed.
  EXPECT_EQ(set_element_show_state(element, 1), 0);
  EXPECT_EQ(set_element_colour_catia(element, 7), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x01);
}

TEST_F(Writers_test, ColourLineTypeAndThicknessGoIntoTheEntry) {
  start_model();
  int element = 0;
  ASSERT_EQ(create_point_element(1, 2, 3, element), 0);
  // A number beyond the colour range is refused with 452, and the entry keeps its flags.
  EXPECT_EQ(set_element_colour_catia(element, 126), 452);
  EXPECT_EQ(set_element_colour_catia(element, 40), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x67 | 0x80);
  // The stored number is one below the colour, 39 for 40, and the bit 0x80 says that the element
  // has a colour of its own. Colour 0 takes both away again.
  EXPECT_EQ(entry_flags(element)[1], 39);
  EXPECT_EQ(writer_state().element_colour, 40);
  EXPECT_EQ(set_element_colour_catia(element, 0), 0);
  EXPECT_EQ(entry_flags(element)[0], 0x67);
  EXPECT_EQ(entry_flags(element)[1], 0);
  // The stored thickness is twice the number less one, so 3 gives 4, and it stops at 10 from
  // number 6 on.
  const int thickness[7][2] = {{1, 0}, {2, 2}, {3, 4}, {4, 6}, {5, 8}, {6, 10}, {9, 10}};
  for (const auto& t : thickness) {
    ASSERT_EQ(set_element_line_thickness(element, t[0]), 0);
    EXPECT_EQ(entry_flags(element)[2], t[1]) << t[0];
  }
  // The mapping is a table and not a formula: 2 and 6 both give 3, 3 gives 5, and 0 falls to 1
  // like font 1 itself.
  const int fonts[9][2] = {{1, 1}, {2, 3}, {3, 5}, {4, 4}, {5, 2}, {6, 3}, {7, 4}, {8, 6}, {0, 1}};
  for (const auto& f : fonts) EXPECT_EQ(map_line_font(f[0]), f[1]) << f[0];
  ASSERT_EQ(set_element_line_type(element, 4), 0);
  // Line type 4 is stored as 3 in the high half of the byte.
  EXPECT_EQ(entry_flags(element)[3], 0x30);
  // Element 0 stands for nothing written, and changing its state is accepted without effect.
  EXPECT_EQ(set_element_show_state(0, 0), 0);
}

TEST(Tag_identifier, AKeptTagComesBackAfterASubElementTookItsOwn) {
  reset_writer_state();
  Test_block b;
  const int solid = c4w::add_point(b, {0, 0, 0}, c4w::tagged("solid"));
  const int face = c4w::add_point(b, {1, 0, 0}, c4w::tagged("face"));
  set_tag_identifier(b.slots(), solid);
  std::string kept;
  // There is a single current tag, which the face below overwrites. A caller that writes
  // sub-elements has to save it first and restore it afterwards, or what follows would carry the
  // name of the last sub-element.
  save_tag_identifier(kept);
  EXPECT_EQ(kept, "SOLID   ");
  set_tag_identifier(b.slots(), face);
  EXPECT_EQ(writer_state().tag_name, "FACE    ");
  restore_tag_identifier(kept);
  EXPECT_EQ(writer_state().tag_name, "SOLID   ");
}

TEST(Tag_identifier, TagsAreUpperCasedShortenedAndPadded) {
  struct Case {
    std::string tag;
    std::string identifier;
  };
  // Identifiers are filled with blanks to a multiple of 8 and hold at most 80 characters. Trailing
  // blanks do not count. A longer tag first loses its blanks and underscores and is then cut: "a
  // b_c" with 78 x has 83 characters, shrinks to 81 and ends at 80. The short "ab cd" keeps its
  // blank.
  const Case cases[] = {
      {"ab cd", "AB CD   "},
      {"bracket_1", "BRACKET_1       "},
      {"exactly8", "EXACTLY8"},
      {std::string(80, 'q') + std::string(10, ' '), std::string(80, 'Q')},
      {std::string(81, 'z'), std::string(80, 'Z')},
      {"a b_c" + std::string(78, 'x'), "ABC" + std::string(77, 'X')},
      {"", ""},
  };
  for (const Case& c : cases) {
    Test_block b;
    // The empty case gives the point no tag at all, not a tag of no characters.
    const int id = c4w::add_point(b, {0, 0, 0}, c.tag.empty() ? c4w::Look{} : c4w::tagged(c.tag));
    EXPECT_EQ(tag_identifier(b.slots(), id), c.identifier) << c.tag;
  }
}

TEST_F(Writers_test, AFailureCountsOnceAndTheCapEndsThePass) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  open_progress();
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {1, 1, 1});
  for (int i = 0; i < 5; ++i) c4w::add_point(b, {nan, 0, 0});
  run_settings.max_nerr = 3;
  // Reaching the error cap ends the pass early but does not fail the write: the result is 0 and
  // the point written before the failures stays counted.
  EXPECT_EQ(write_block(b), 0);
  EXPECT_EQ(last_write_counts().elements, 1);
  EXPECT_EQ(last_write_counts().errors, 3);
  const std::string log = progress_text();
  EXPECT_NE(log.find("Error Maximum number of errors exceeded\n"), std::string::npos) << log;
  // The last three points were not visited.
  EXPECT_EQ(log.find("gco id 5 holds a value"), std::string::npos) << log;
  // Id 4 is the entity at which the count reaches the cap of 3.
  EXPECT_NE(log.find("Catia write error 1003 on gco id 4  type point"), std::string::npos) << log;
  // The last entity's failure is counted too.
  Test_block one;
  c4w::add_design(one);
  c4w::add_point(one, {1, 1, 1});
  // 1e300 is an ordinary double. It is refused because mvs asks for the mainframe form, whose
  // range ends far below it.
  c4w::add_point(one, {1e300, 0, 0});
  run_settings.catia4_writer.mvs = 1;
  EXPECT_EQ(write_block(one, "last.model"), 0);
  // The counts belong to the latest write, so the three errors of the first one are gone.
  EXPECT_EQ(last_write_counts().errors, 1);
}

TEST_F(Writers_test, KindsNotWrittenAreNamedOnceWithTheirCount) {
  open_progress();
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {0, 0, 0});
  // The entities are null, so these kinds have to be counted without looking into the record.
  for (int i = 0; i < 3; ++i) b.add(GCO_CST, nullptr);
  c4w::add_point(b, {1, 0, 0});
  // The realm in the header makes this point one of a drawing; its record is the same as that of
  // the first point.
  b[b.count() - 1].header->realm = 'd';
  // A polyline string (written, as a curve) and subordinate entities.
  c4w::add_line(b, {0, 0, 0}, {1, 1, 1});
  const GCO_XYZ extra[3] = {{1, 1, 1}, {2, 2, 2}, {2, 3, 2}};
  STRING* s = static_cast<STRING*>(b[b.count() - 1].entity);
  modify_string(&s, STRING_MODIFY_APPEND, 3, extra);
  // modify_string takes the address of the pointer and may replace the record, so the result is
  // put back into the slot.
  b[b.count() - 1].entity = s;
  const int sub = c4w::add_point(b, {3, 3, 3});
  // The usage marks the point as subordinate to another entity: it is neither written by itself
  // nor counted as an error, and its slot gets -1.
  b[sub].header->usage = 'g';
  EXPECT_EQ(write_block(b), 0);
  // The two elements are the first point and the string.
  EXPECT_EQ(last_write_counts().elements, 2) << progress_text();
  EXPECT_EQ(last_write_counts().errors, 0);
  EXPECT_EQ(b[sub].tg_id, -1);
  const std::string log = progress_text();
  for (const char* line : {"Warning: 3 GCO CST entities were not written: this version does not write them\n",
                           "Warning: 1 GCO POINT in a drawing entities were not written"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(log.find("STRING"), std::string::npos) << log;
  // The second search starts one character after the first match, so finding nothing means that
  // the warning came once for the three entities.
  EXPECT_EQ(log.find("CST entities were not written", log.find("CST entities were not written") + 1),
            std::string::npos);
}

TEST_F(Writers_test, ATooShortLineCountsAnErrorAndMarksItsSlot) {
  open_progress();
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {0, 0, 0});
  const int line = c4w::add_line(b, {1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(write_block(b), 0);
  // Both ends of the line coincide, so its length is 0. The -4 in the slot sets this failure apart
  // from the -1 of an entity that was not written.
  EXPECT_EQ(b[line].tg_id, -4);
  EXPECT_EQ(last_write_counts().errors, 1);
  EXPECT_NE(progress_text().find("Error - line length too small - 0.000000\n"), std::string::npos);
}

TEST_F(Writers_test, AStringSectionOfOnePointCountsAnError) {
  // Alone, and after a polyline section.
  for (const std::vector<std::vector<c4w::Vec3>>& sections :
       {std::vector<std::vector<c4w::Vec3>>{{{1, 2, 3}}},
        std::vector<std::vector<c4w::Vec3>>{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{4, 4, 4}}}}) {
    SCOPED_TRACE(sections.size());
    open_progress();
    Test_block b;
    c4w::add_design(b);
    c4w::add_point(b, {0, 0, 0});
    const int id = c4w::add_string(b, sections);
    // The helper must really have made the section of one point; had it dropped it, the test would
    // not reach the case it is for.
    ASSERT_EQ(static_cast<const STRING*>(b[id].entity)->nsections, static_cast<short>(sections.size()));
    EXPECT_EQ(write_block(b), 0) << progress_text();
    EXPECT_EQ(last_write_counts().errors, 1);
    EXPECT_LE(b[id].tg_id, 0);
    // A bad section is an error of its entity and must not also appear in the list of kinds that
    // are not written.
    EXPECT_EQ(progress_text().find("not written"), std::string::npos) << progress_text();
  }
}

TEST_F(Writers_test, EverySectionOfAStringTakesTheStringsDisplay) {
  Test_block b;
  c4w::add_design(b);
  // A point before it, of another colour.
  c4w::add_point(b, {5, 5, 5}, c4w::coloured(1, 30));
  const int line = c4w::add_line(b, {0, 0, 0}, {1, 0, 0}, c4w::hidden());
  const double second[6] = {0, 1, 0, 0, 2, 0}, third[6] = {0, 0, 1, 0, 0, 3};
  STRING* s = static_cast<STRING*>(b[line].entity);
  for (const double* points : {second, third}) {
    // The line becomes a string of three sections of two points. They do not touch, so a section
    // is a line element of its own.
    GCO_XYZ p[2] = {{points[0], points[1], points[2]}, {points[3], points[4], points[5]}};
    modify_string(&s, STRING_MODIFY_APPEND, 2, p);
  }
  b[line].entity = s;
  add_colour_attribute(b.slots(), line, 1, 9);
  ASSERT_EQ(write_block(b, "string.model"), 0);
  c4w::Model_file m;
  ASSERT_TRUE(m.load(temp_path("string.model")));
  // After the point, three lines of two elements (identifier 48 and
  // geometry 56 bytes).
  for (int k = 0; k < 3; ++k) {
    // The first entry is at position 49 and the point takes 5 positions, so the string begins at
    // 54. A line takes 48 + 56 = 104 bytes, which is 13 positions.
    const std::vector<unsigned char> e = m.entry(54 + 13 * k);
    ASSERT_EQ(e[4], 2) << k;
    // 0x44 are the bits that hiding clears. The colour 9 is stored as 8, with 0x80 set for a
    // colour of the element's own; the 30 of the point before must not carry over.
    EXPECT_EQ(e[12] & 0x44, 0) << "section " << k << " shown";
    EXPECT_EQ(e[12] & 0x80, 0x80) << k;
    EXPECT_EQ(e[13], 8) << k;
  }
}

TEST_F(Writers_test, ATextWithoutCharactersIsNoTextOfItsPoint) {
  Test_block b;
  c4w::add_design(b);
  const int point = c4w::add_point(b, {1, 1, 1});
  // The number 300 ties the two texts to the point: they are given the same one below.
  b[point].he_id = 300;
  const std::array<c4w::Vec3, 3> flat = {c4w::Vec3{1, 0, 0}, c4w::Vec3{0, 1, 0}, c4w::Vec3{0, 0, 1}};
  const int empty = c4w::add_dimension_text(b, {""}, {0, 0, 0}, 2, 1.5, 0, flat, 300);
  const int label = c4w::add_dimension_text(b, {"LABEL"}, {1, 0, 0}, 2, 1.5, 0, flat, 300);
  ASSERT_EQ(write_block(b, "texts.model"), 0);
  EXPECT_GT(b[point].tg_id, 0);
  // The label has no element of its own but shares that of the point. The empty text before it
  // takes -1 and does not keep the label from being found.
  EXPECT_EQ(b[label].tg_id, b[point].tg_id);
  EXPECT_EQ(b[empty].tg_id, -1);
}

TEST_F(Writers_test, TheLinesOfATextAreItsElements) {
  Test_block b;
  c4w::add_design(b);
  const int text = c4w::add_text(b, {"ONE", "TWO", "THREE"}, {0, 0, 0}, 2, 1.5);
  ASSERT_EQ(write_block(b, "text.model"), 0);
  c4w::Model_file m;
  ASSERT_TRUE(m.load(temp_path("text.model")));
  // Three text points from 219: the last is the text's element.
  std::vector<int> points;
  // A text point's entry takes 5 positions, so the three are at 49, 54 and 59. Byte 20 of an entry
  // holds the position of its element in the data stream.
  for (int position = 49; position < 64; position += 5) points.push_back(static_cast<int>(be32(m.entry(position).data() + 20)));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(b[text].tg_id, points.back());
  // The count is of entities, so a text of three lines is one element in it.
  EXPECT_EQ(last_write_counts().elements, 1);
}

TEST_F(Writers_test, APositionPastTheLinksRangeEndsThePassWithPartFull) {
  open_progress();
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {0, 0, 0});
  c4w::add_point(b, {1, 0, 0});
  start_model();
  apply_face_colours(*b.block(), b.count());
  // With only 3 positions left below the limit of 24 bits, the first point already runs past it.
  writer_state().data_position = 0xFFFFFF - 3;
  int written = 0, errors = 0;
  EXPECT_EQ(wr_entities_catia(*b.block(), 1, 1, 1, written, errors), WRITE_PART_FULL);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(errors, 1);
  // The second point keeps -1: a full part ends the pass at once and is not just counted as one
  // more error.
  EXPECT_EQ(b[2].tg_id, -1);
  print_write_summary("FULL", 5, WRITE_PART_FULL, 0, 1, 1);
  EXPECT_NE(progress_text().find("  Part full\n"), std::string::npos) << progress_text();
}

TEST_F(Writers_test, ColoursMapToTheNearestColourOfTheTable) {
  open_progress();
  struct Case {
    int system, value, index, result;
  };
  // The colour goes in and comes out through the same variable. On a failure, systems 0 and 5
  // leave colour 1 in it, while system 9 leaves the value as given. System 100 takes near values
  // too: 0xFA0503 becomes 2, the index that pure red has elsewhere.
  const Case cases[] = {{0, 3, 1, 0},       {0, 8, 95, 0},       {0, 2, 1, -1},         {5, 13, 30, 0},
                        {5, 16, 1, -1},     {9, 0xFFFF00, 5, 0}, {9, 0x123456, 0x123456, -1},
                        {100, 0xFA0503, 2, 0}, {100, 0x808080, 13, 0}, {7, 1, 1, -1}};
  for (const Case& c : cases) {
    int colour = c.value;
    EXPECT_EQ(map_colour(c.system, colour), c.result) << c.system << " " << c.value;
    EXPECT_EQ(colour, c.index) << c.system << " " << c.value;
  }
  // With the table stored, a colour without a close match is added.
  run_settings.catia4_writer.colour_table = 1;
  reset_colour_table();
  int colour = (10 << 16) | (200 << 8) | 30;
  EXPECT_EQ(map_rgb_colour(colour), 0);
  EXPECT_EQ(colour, 6);
  // The added colour is logged in percent: 10, 200 and 30 of 255.
  EXPECT_NE(progress_text().find("set col 6 3.921569 78.431373 11.764706\n"), std::string::npos);
  // This colour is off by 2, 3 and 5 from the one just added. That is close enough to use it
  // again, so the table stays at 6 colours.
  colour = (12 << 16) | (203 << 8) | 25;
  EXPECT_EQ(map_rgb_colour(colour), 0);
  EXPECT_EQ(colour, 6);
  EXPECT_EQ(colours_in_use(), 6);
}

TEST_F(Writers_test, TheFacesOfASolidTakeItsColour) {
  for (int face_colours : {0, 1}) {
    SCOPED_TRACE(face_colours);
    run_settings.catia4_writer.face_colours = face_colours;
    Test_block b;
    const int curve = c4w::add_line(b, {0, 0, 0}, {1, 0, 0});
    const int surface = c4w::add_plane(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* edge = static_cast<EDGE*>(gco_calloc(1, sizeof(EDGE)));
    edge->record_type = 24;
    // The entities refer to one another by their ids, so they are added from the bottom up: curve
    // and surface, then the edge and faces, then the solid.
    edge->curvid = curve;
    const int e = b.add(GCO_EDGE, edge);
    auto* face = static_cast<FACE*>(gco_calloc(1, sizeof(FACE)));
    face->record_type = 25;
    face->surfid = surface;
    face->ndom = 1;
    face->nedges = static_cast<int*>(gco_calloc(1, sizeof(int)));
    face->nedges[0] = 1;
    face->edgeptr = static_cast<int*>(gco_calloc(1, sizeof(int)));
    face->edgeptr[0] = e;
    // The zeroed arrays leave the direction at 0 and the edge without a parameter curve, which is
    // enough for handing on colours.
    face->direction = static_cast<int*>(gco_calloc(1, sizeof(int)));
    face->edgecurve = static_cast<PCURVE**>(gco_calloc(1, sizeof(PCURVE*)));
    const int f = b.add(GCO_FACE, face);
    // A face of its own colour beside it.
    auto* other = static_cast<FACE*>(gco_calloc(1, sizeof(FACE)));
    other->record_type = 25;
    // This face has no surface, so the pass over the faces has to cope with an id of -1.
    other->surfid = -1;
    const int g = b.add(GCO_FACE, other);
    add_colour_attribute(b.slots(), g, 9, 0x00FF00);
    auto* solid = static_cast<BREPSOL*>(gco_calloc(1, sizeof(BREPSOL)));
    solid->record_type = 26;
    solid->nshells = 1;
    solid->nfaces = static_cast<int*>(gco_calloc(1, sizeof(int)));
    solid->nfaces[0] = 2;
    solid->faceid = static_cast<int*>(gco_calloc(2, sizeof(int)));
    solid->faceid[0] = f;
    solid->faceid[1] = g;
    const int brep = b.add(GCO_BREPSOL, solid);
    // The faces point back to their solid, which can be set only now that the solid has its id.
    face->solid = other->solid = brep;
    add_colour_attribute(b.slots(), brep, 9, 0xFF0000);
    apply_face_colours(*b.block(), b.count());
    int system = 0, value = 0;
    for (int id : {f, surface, curve}) {
      ASSERT_EQ(get_colour_attribute(b.slots(), id, &system, &value), 0) << id;
      // The solid's RGB colour of system 9 arrives as number 2 of system 1, so the colours have
      // been mapped to the table on the way down. They reach the surface and the curve beneath the
      // face too.
      EXPECT_EQ(system, 1) << id;
      EXPECT_EQ(value, 2) << id;
    }
    // With face colours a face keeps its own; without, it takes the solid's.
    ASSERT_EQ(get_colour_attribute(b.slots(), g, &system, &value), 0);
    EXPECT_EQ(value, face_colours ? 3 : 2);
  }
}

TEST_F(Writers_test, TheStoredColourTableGoesIntoTheMisc1Record) {
  open_progress();
  run_settings.catia4_writer.colour_table = 1;
  start_model();
  // The table starts afresh, so the colour below is the first one added and gets number 6.
  reset_colour_table();
  int colour = (10 << 16) | (200 << 8) | 30;
  ASSERT_EQ(map_rgb_colour(colour), 0);
  ASSERT_EQ(write_closing_records(), 0);
  // Pair 8 holds colour 6: blue, then green and red in 4 bits each.
  const int misc1 = writer_state().misc1_data_position;
  uint32_t pair = 0;
  ASSERT_EQ(read_model_word(STREAM_DATA, 2 * misc1 + 113 + 8, pair), 0);
  // The components are brought from 255 down to 15 and cut: 30 gives 1.76 and so 1, 200 gives
  // 11.76 and so 11, 10 gives 0.59 and so 0.
  EXPECT_EQ(pair & 0xFFFF, (1u << 8) | (11u << 4) | 0u);
  EXPECT_EQ(progress_text().find("colour table could not be stored"), std::string::npos);
  // A misc-1 record of another layout keeps its own, and the model says so.
  start_model();
  // The word changed here is two before pair 0. Once it no longer matches, the closing records
  // leave the colours of the record alone, but they still succeed and only log the error.
  ASSERT_EQ(write_model_word(STREAM_DATA, 2 * writer_state().misc1_data_position - 1 + 112, (3u << 16) | 18u), 0);
  ASSERT_EQ(write_closing_records(), 0);
  EXPECT_NE(progress_text().find("Error - the colour table could not be stored in the misc-1 record of the model\n"),
            std::string::npos);
}

TEST_F(Writers_test, TheElementMapKeepsEveryElementOfAnId) {
  reset_element_map();
  // Without validation nothing is kept, and the element number is handed straight back. With it
  // the result is the index of the id in the map.
  EXPECT_EQ(map_catia_tgid(7, 1234), 1234);
  run_settings.validate = 1;
  EXPECT_EQ(map_catia_tgid(50, 300), 0);
  EXPECT_EQ(map_catia_tgid(20, 310), 1);
  EXPECT_EQ(map_catia_tgid(80, 320), 2);
  // An id seen before keeps its index, and the new element joins its list: id 20 at index 1 now
  // has 310 and 330.
  EXPECT_EQ(map_catia_tgid(20, 330), 1);
  EXPECT_EQ(map_catia_tgid(10, 320), 3);
  for (const auto& [id, index] : std::vector<std::pair<int, int>>{{50, 0}, {20, 1}, {80, 2}, {10, 3}})
    EXPECT_EQ(find_map_index(id), index) << id;
  EXPECT_EQ(get_map_element_count(1), 2);
  // The index of the id comes first and the place within its list second, counted from 0.
  EXPECT_EQ(get_map_element(1, 1), 330);
  EXPECT_EQ(get_first_map_element(2), 320);
  // The search by element uses this index, so it is built after the last element has been mapped.
  build_reverse_index();
  // Element 320 of ids 80 and 10: the first added.
  EXPECT_EQ(find_element_gco_id(320), 80);
  EXPECT_EQ(find_element_gco_id(310), 20);
  EXPECT_EQ(find_element_gco_id(999), -1);
  // The map is shared by the whole program, so it is emptied for the tests that follow.
  reset_element_map();
}

}  // namespace
