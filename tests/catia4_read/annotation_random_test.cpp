// Annotation elements whose sub-records hold random bytes of random
// lengths: every decoder answers 0 or a negative code (the request
// routines 0 or 1994) and reads nothing beyond a copy (the sanitizers
// watch the reads).
#include <gtest/gtest.h>

#include <random>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_symbols.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/dimension_lines.h"
#include "catia4/decode/drafting/records/extension_lines.h"
#include "catia4/decode/drafting/records/graphic_components.h"
#include "catia4/decode/drafting/records/text_boxes.h"
#include "catia4/decode/drafting/records/text_placement.h"
#include "catia4/decode/drafting/records/value_texts.h"
#include "tests/support/catia4/catia4_annotation_fixture.h"

namespace {

using namespace c4test;

// Adds nothing to the shared fixture; it gives this suite its own name for TEST_P and for the
// instantiation at the end.
class Annotation_random : public Catia4_annotation_test {};

// Fills n bytes at random, then sometimes overwrites the leading ones with plausible values. The
// length tests come first in each condition, so n may be 0 and a short record is left as drawn.
std::vector<unsigned char> random_bytes(std::mt19937& rng, size_t n, int kind) {
  std::vector<unsigned char> b(n);
  for (auto& c : b) c = static_cast<unsigned char>(rng() & 0xFF);
  // Keep the kind a handled one half of the time, so the decoders go deep.
  if (kind == 160 && n > 5 && (rng() & 1)) {
    // In record 160, byte 4 becomes one of eight handled kinds and byte 5 a subkind from 0 to 6.
    // Fully random bytes would mostly give kinds that the decoders reject at once.
    static const int kinds[] = {1, 2, 3, 4, 5, 6, 9, 15};
    b[4] = static_cast<unsigned char>(kinds[rng() % 8]);
    b[5] = static_cast<unsigned char>(rng() % 7);
  }
  // Small counts half of the time.
  if (kind != 160 && n > 6 && (rng() & 1)) {
    // The first three half-words, high byte first, are cut to at most 3, 7 and 3. For example, a
    // first half-word of 9C 7E would claim 40062 entries and becomes 00 02, which claims 2.
    b[0] = b[2] = b[4] = 0;
    b[1] &= 3, b[3] &= 7, b[5] &= 3;
  }
  return b;
}

// Accepts 0 and negative codes; a positive result is a failure. The label names the decoder, since
// the failing line is the same for all callers.
void expect_code(int rc, const char* what) { EXPECT_LE(rc, 0) << what; }

// Each form builds 12 models of 25 elements, and every element goes through all the decoders. Only
// the return codes are checked, because random records have no expected values.
TEST_P(Annotation_random, every_decoder_fails_cleanly) {
  // A fixed seed for each form lets a failing run be repeated. Adding, removing or moving a draw
  // changes all the data that follows it.
  std::mt19937 rng(form() == Form::aix ? 26 : 2626);
  for (int round = 0; round < 12; ++round) {
    Model_builder m(form());
    std::vector<int> handles;
    for (int k = 0; k < 25; ++k) {
      Element e;
      e.type = (rng() % 3 == 0) ? 133 : 98;
      for (int kind = 160; kind <= 167; ++kind) {
        // Record 162 is never written, and each of the others is left out about one time in eight,
        // so the decoders also meet missing records.
        if (kind == 162 || rng() % 8 == 0) continue;
        // A quarter of the records are only 0 to 15 bytes long, which makes them end early among
        // their fields; the rest run from 0 to 239 bytes.
        const size_t n = rng() % 4 == 0 ? rng() % 16 : rng() % 240;
        e.subs.push_back(Sub_record{kind, Payload().raw(random_bytes(rng, n, kind))});
      }
      const int h = m.add_element(e);
      // Each element after the first links to a random earlier one and to the one just before it.
      // The handle is stored only afterwards, so links point backwards and cannot form a ring, and
      // the first element has none.
      if (!handles.empty()) m.element(h).links = {Link{122, handles[rng() % handles.size()]}, Link{122, handles.back()}};
      handles.push_back(h);
    }
    open(m, "random" + std::to_string(round) + ".model");
    for (int h : handles) {
      const int el = element(h);
      // The outputs are declared anew for each element but shared by the calls below, so a later
      // call may start with values left by an earlier one.
      int i = 0, j = 0, flags[12];
      double x = 0, y = 0;
      std::string s;
      Graphic_scan scan;
      Dim_layout c;
      Dim_values v;
      Text_ann_params tp;
      Dim_terminators t;
      Chain_display cd;
      Frame_params fp;
      Dual_separator ds;
      Tolerance_params tol;
      Leader_params lp;
      Value_text_params vp;
      Text_params txp;
      Annotation_text at;
      std::vector<Text_line_entry> lines;
      // A scan result can be remembered between calls, so it is dropped here to make the decoders
      // work on this element's own bytes.
      forget_graphic_scan();
      expect_code(decode_annotation_type(el, i, j), "type");
      expect_code(get_dim_standard(el, i), "standard");
      expect_code(get_dual_value_flag(el, i), "dual");
      expect_code(get_link_position(el, i), "link");
      expect_code(get_chain_member_position(el, i), "member");
      expect_code(get_chain_line_mode(el, i), "line mode");
      expect_code(get_text_presence(el, flags), "presence");
      // Kind, subkind and dual flag are drawn without regard to the element's header. Item sizes
      // depend on them, so the scan also steps through the items with sizes that do not fit the
      // data.
      expect_code(scan_graphic_description(el, rng() % 16, rng() % 7, rng() % 2, scan), "scan");
      expect_code(get_dim_layout_counts(el, c), "layout");
      expect_code(get_curvilinear_symbol_flag(el, i), "curvilinear");
      expect_code(get_dim_decimal_marks(el, rng() % 16, i, j), "marks");
      expect_code(get_text_line_count(el, i), "line count");
      expect_code(get_chamfer_measure_type(el, i), "chamfer");
      expect_code(get_tolerance_component_count(el, i), "tolerance lines");
      expect_code(dim_side_flag(el, i), "side");
      expect_code(count_dim_symbols(el, i), "symbols");
      expect_code(count_dim_line_components(el, i), "line components");
      expect_code(count_ext_line_components(el, i), "extension lines");
      expect_code(count_text_frames(el, i), "frames");
      expect_code(count_text_annotation_texts(el, i), "texts");
      expect_code(count_masks(el, i), "masks");
      expect_code(count_dim_texts(el, i), "dimension texts");
      expect_code(measure_value_text(el, x, y), "value box");
      Dim_text_block block;
      Line_points ext;
      Text_offsets offsets;
      double th = 0;
      int ln = 0, col = 0, tex = 0;
      expect_code(get_extension_line(el, 1 + static_cast<int>(rng() % 3), ln, th, col, tex, ext), "extension line");
      expect_code(read_dim_text_offsets(el, offsets), "text offsets");
      expect_code(build_dim_text_block(el, block), "text block");
      expect_code(get_dim_values(el, v), "values");
      expect_code(get_text_annotation_params(el, tp), "text params");
      expect_code(get_dim_terminators(el, t), "terminators");
      expect_code(get_chain_display(el, cd), "chain display");
      expect_code(get_frame_params(el, fp), "frame");
      expect_code(get_dual_separator(el, ds), "separator");
      expect_code(get_tolerance_params(el, tol), "tolerance");
      expect_code(get_separator_line_params(el, i, x, j), "separator line");
      expect_code(get_leader_params(el, lp), "leader");
      expect_code(get_value_text_params(el, vp), "value text");
      expect_code(get_chain_direction(el, i), "direction");
      expect_code(get_annotation_anchor(el, x, y), "anchor");
      expect_code(get_annotation_angle(el, x), "angle");
      // Text numbers start at 0 and are tried whether or not the element holds such a text, so a
      // text that is not there must also end in 0 or a negative code.
      for (int k = 0; k <= 11; ++k) {
        expect_code(get_text_params(el, k, 1 + static_cast<int>(rng() % 2), txp), "text parameters");
        expect_code(get_text_string(el, k, 1, s), "string");
      }
      expect_code(map_text_lines(el, static_cast<int>(rng() % 8), lines), "lines");
      expect_code(read_annotation_text(el, 1 + static_cast<int>(rng() % 3), at), "simple text");
      Dim_line dl;
      expect_code(get_dimension_line(el, 1 + static_cast<int>(rng() % 4), 1, dl), "dimension line");
      expect_code(get_dimension_line(el, 101, 0, dl), "dimension line 101");
      Text_orientation orientation;
      expect_code(read_text_orientation(el, orientation), "text orientation");
      expect_code(get_text_angles(el, x, y), "text angles");
      Dim_piece_text piece;
      expect_code(get_annotation_text(el, 1 + static_cast<int>(rng() % 4), piece), "dimension text");
      Text_box box;
      expect_code(build_text_mask(el, box), "mask");
      expect_code(build_text_group_box(el, static_cast<int>(rng() % 7), static_cast<int>(rng() % 5), box), "group box");
      Frame_header fh;
      int frame_error = 0;
      // This routine always returns 0 and reports trouble through frame_error, as 0 or 1994. Both
      // have to be checked, since the return value alone says nothing.
      EXPECT_EQ(get_frame_header(el, fh, frame_error), 0);
      EXPECT_TRUE(frame_error == 0 || frame_error == 1994);
      Line_points fs;
      const int sep = build_separator_line(el, fs);
      // The failure code here is the positive 1994, which expect_code would reject.
      EXPECT_TRUE(sep == 0 || sep == 1994);
      int plot = 0;
      expect_code(build_arc_symbol(el, th, col, plot, fs), "arc symbol");
      expect_code(build_tolerance_line(el, 1 + static_cast<int>(rng() % 3), static_cast<int>(rng() % 2),
                                       static_cast<int>(rng() % 2), 2 + static_cast<int>(rng() % 2), 0.5, 0.5, 0.1, fs),
                  "tolerance line");
      expect_code(count_placed_texts(el, i), "placed texts");
      expect_code(count_geometric_components(el, i), "geometric components");
      Annotation_symbol symbol;
      expect_code(get_annotation_symbol(el, 1 + static_cast<int>(rng() % 4), symbol), "symbol");
      double opening = 0;
      expect_code(get_chain_head_terminator(el, i, j, opening), "chain head");
      expect_code(build_fraction_bar(el, 1 + static_cast<int>(rng() % 3), th, col, fs), "fraction bar");
      // Same convention as the frame header: the result is 0 and the outcome is in frame_error.
      EXPECT_EQ(get_frame_segment(el, 1 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % 5), fs, frame_error), 0);
      EXPECT_TRUE(frame_error == 0 || frame_error == 1994);
      // The request routines take the CATIA id, not the element number that the decoders above
      // use.
      const int id = model_.data_pointer(h);
      for (int text = 0; text <= 13; ++text) {
        const int rc = req_text_line_count(id, text, i);
        // Request routines answer 0 or 1994, so the negative codes of the decoders must not come
        // through them.
        EXPECT_TRUE(rc == 0 || rc == 1994);
        const int rs = req_subtext_string(id, text, 1, s, j);
        EXPECT_TRUE(rs == 0 || rs == 1994);
      }
    }
  }
}

// Runs the test once for each number form, with aix or mvs at the end of the test name.
INSTANTIATE_TEST_SUITE_P(Forms, Annotation_random, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
