// Rational B-spline elements of the writer: which weights make one, the
// knots as distinct values with their multiplicities, the layout of the
// curve and surface records (sub-records, padding, span codes, boxes), the
// entries, and the records taken apart again by the model read's decoders.
#include "catia4/write/elements/nurbs_elements.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "catia4/decode/geometry/nurbs_elements.h"
#include "catia4/file/numbers.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/session/start_elements.h"
#include "catia4/write/elements/surface_elements.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

class Nurbs_elements_test : public Catia4_write_test {
 protected:
  void start_model() {
    reset_writer_state();
    settle_display_settings();
    ASSERT_EQ(open_model("TEST"), 0);
  }
};

// The sub-records of a data record by type: their content (without head).
struct Sub {
  int ordinal;
  std::vector<unsigned char> content;
};
std::map<int, Sub> sub_records(const std::vector<unsigned char>& r) {
  std::map<int, Sub> out;
  std::size_t at = 16;
  const unsigned count = get_be16(r.data() + 10);
  for (unsigned k = 0; k < count && at + 8 <= r.size(); ++k) {
    const int ordinal = static_cast<int>(get_be16(r.data() + at));
    const int type = static_cast<int>(get_be16(r.data() + at + 2));
    const std::size_t units = get_be32(r.data() + at + 4);
    out[type] = Sub{ordinal, std::vector<unsigned char>(r.begin() + static_cast<long>(at + 8),
                                                        r.begin() + static_cast<long>(at + 8 * units))};
    at += 8 * units;
  }
  return out;
}

PCURVE* curve_of(Test_block& b, int slot) { return static_cast<PCURVE*>(b[slot].entity); }
PSURFACE* surface_of(Test_block& b, int slot) { return static_cast<PSURFACE*>(b[slot].entity); }

using Poles = std::vector<std::array<double, 4>>;

TEST_F(Nurbs_elements_test, WeightsDecideTheElement) {
  struct Case {
    std::vector<double> weights;
    Nurbs_choice choice;
  };
  const Case cases[] = {
      {{1, 1, 1}, NURBS_ALL_ONE},
      {{1, 1 + 5e-8, 1}, NURBS_ALL_ONE},
      {{}, NURBS_ALL_ONE},
      {{1, 1.5, 1}, NURBS_WRITTEN},
      {{1, 0, 1}, NURBS_WRITTEN},  // a zero weight is not negative
      {{1, 2, -0.5}, NURBS_NEGATIVE},
      {{1, 1, -1}, NURBS_NEGATIVE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nurbs_weight_choice(c.weights.data(), static_cast<int>(c.weights.size())), c.choice);
}

TEST_F(Nurbs_elements_test, KnotsBecomeDistinctValuesWithCumulativeMultiplicities) {
  // Degree 3, six poles: stored 0 0 0 1 2 3 3 3, the full vector one more at
  // each end; a knot within 1e-6 joins the previous value.
  const double stored[8] = {0, 0, 0, 1, 1 + 5e-7, 3, 3, 3};
  const Nurbs_knots k = nurbs_knots(stored, 6, 3);
  ASSERT_EQ(k.vn.size(), 10u);
  EXPECT_EQ(k.mult, (std::vector<int>{4, 6, 10}));
  EXPECT_EQ(k.multiplicity(0), 4);
  EXPECT_EQ(k.multiplicity(1), 2);
  EXPECT_EQ(k.multiplicity(2), 4);
  EXPECT_EQ(k.value(1), 1.0);
  EXPECT_EQ(k.vn[5], 1.0);
}

TEST_F(Nurbs_elements_test, SingleSpanCurveRecordHasItsPaddingCodesAndBoxes) {
  Test_block b;
  const int slot = c4w::add_pcurve(b, 'n', 3, {{{0, 0, 0, 1}}, {{1, 2, 0, 2}}, {{2, 2, 1, 0.5}}, {{3, 0, 0, 1}}},
                                   {0, 0, 0, 1, 1, 1}, true);
  Nurbs_curve_data d;
  ASSERT_EQ(prepare_nurbs_curve(*curve_of(b, slot), d), 0);
  std::vector<unsigned char> r;
  ASSERT_EQ(build_rational_curve_record(d, *curve_of(b, slot), r), 0);
  // 32 m + 32 n + 8 ((n + 2) / 4) + 8 ((n + 3) / 4) + w + 96 with m 4, n 2, w 8.
  EXPECT_EQ(r.size(), static_cast<std::size_t>(32 * 4 + 32 * 2 + 8 + 8 + 8 + 96));
  EXPECT_EQ(get_be32(r.data() + 4), r.size() / 8);
  EXPECT_EQ(get_be16(r.data() + 8), 0x8001u);
  EXPECT_EQ(get_be16(r.data() + 10), 5u);
  std::map<int, Sub> s = sub_records(r);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1].ordinal, 1);
  EXPECT_EQ(std::string(s[1].content.begin(), s[1].content.end()), "*CRV1   ");
  const std::vector<unsigned char>& def = s[2].content;
  const unsigned head[8] = {1, 3, 3, 2, 4, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(get_be16(def.data() + 2 * i), head[i]) << i;
  const std::size_t mults = 16 + 24 * 4;
  EXPECT_EQ(get_be16(def.data() + mults), 4u);
  EXPECT_EQ(get_be16(def.data() + mults + 2), 4u);
  EXPECT_EQ(get_be32(def.data() + mults + 4), 0u);  // two zero halves
  EXPECT_EQ(file_real_to_native(def.data() + mults + 16), 1.0);
  EXPECT_EQ(file_real_to_native(def.data() + mults + 24 + 16), 0.5);  // third weight
  EXPECT_EQ(s[3].ordinal, 3);
  EXPECT_EQ(get_be16(s[3].content.data() + 2), 1u);
  EXPECT_EQ(file_real_to_native(s[3].content.data() + 16), 1.0);
  // One span: one 19 and three zero halves.
  ASSERT_EQ(s[183].content.size(), 8u);
  EXPECT_EQ(get_be16(s[183].content.data()), 19u);
  EXPECT_EQ(get_be16(s[183].content.data() + 2), 0u);
  // Two boxes: the whole curve's and its one span's, both widened by 0.03.
  ASSERT_EQ(s[180].content.size(), 48u);
  float xmin = 0, xmax = 0;
  unsigned char four[4];
  std::memcpy(four, s[180].content.data(), 4);
  swap_bytes_4(four);
  std::memcpy(&xmin, four, 4);
  std::memcpy(four, s[180].content.data() + 4, 4);
  swap_bytes_4(four);
  std::memcpy(&xmax, four, 4);
  EXPECT_NEAR(xmin, -0.03, 1e-6);
  EXPECT_NEAR(xmax, 3.03, 1e-6);
  EXPECT_EQ(0, std::memcmp(s[180].content.data(), s[180].content.data() + 24, 24));
}

TEST_F(Nurbs_elements_test, FourDistinctKnotsNeedNoPadding) {
  Test_block b;
  const Poles poles = {{{0, 0, 0, 1}}, {{10, 5, 0, 2}}, {{20, -5, 2, 0.5}}, {{30, 8, 4, 1}}, {{40, 0, 1, 1.5}}};
  const int slot = c4w::add_pcurve(b, 'n', 2, poles, {0, 0, 1, 2, 3, 3}, true);
  Nurbs_curve_data d;
  ASSERT_EQ(prepare_nurbs_curve(*curve_of(b, slot), d), 0);
  ASSERT_EQ(d.knots.distinct(), 4);
  std::vector<unsigned char> r;
  ASSERT_EQ(build_rational_curve_record(d, *curve_of(b, slot), r), 0);
  std::map<int, Sub> s = sub_records(r);
  const std::size_t mults = 16 + 24 * 5;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(get_be16(s[2].content.data() + mults + 2 * i), i == 0 || i == 3 ? 3u : 1u);
  EXPECT_EQ(file_real_to_native(s[2].content.data() + mults + 8), 0.0);  // knots right after
  EXPECT_EQ(file_real_to_native(s[2].content.data() + mults + 16), 1.0);
  EXPECT_EQ(s[2].content.size(), static_cast<std::size_t>(8 * (4 * 5 + 4 + 1 + 3) - 8));
  EXPECT_EQ(s[180].content.size(), static_cast<std::size_t>(24 * 4));
}

// The written curve and surface records, taken apart by the model read's
// decoders, give back the same geometry, in both number forms.
TEST_F(Nurbs_elements_test, RecordsDecodeToTheSameGeometry) {
  for (int mvs : {0, 1}) {
    SCOPED_TRACE(mvs);
    reset_writer_state();
    writer_state().mvs_output = mvs;
    set_model_form_mvs(mvs);
    Test_block b;
    const Poles poles = {{{0, 0, 0, 1}}, {{10, 5, 0, 2}}, {{20, -5, 2, 0.5}}, {{30, 8, 4, 1}}, {{40, 0, 1, 1.5}}};
    const int slot = c4w::add_pcurve(b, 'n', 3, poles, {0, 0, 0, 1.5, 2, 2, 2}, true, 0.25, 1.75);
    PCURVE* c = curve_of(b, slot);
    Nurbs_curve_data d;
    ASSERT_EQ(prepare_nurbs_curve(*c, d), 0);
    std::vector<unsigned char> r;
    ASSERT_EQ(build_rational_curve_record(d, *c, r), 0);
    std::map<int, Sub> s = sub_records(r);
    PCURVE* back = nullptr;
    ASSERT_EQ(decode_nurbs_curve(s[2].content.data(), static_cast<int>(s[2].content.size()), s[3].content.data(),
                                 static_cast<int>(s[3].content.size()), &back),
              0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->extents[0], 0.25);
    EXPECT_EQ(back->extents[1], 1.75);
    for (int i = 0; i <= 20; ++i) {
      const double t = 0.25 + 1.5 * i / 20;
      double p[3], q[3];
      ASSERT_EQ(eval_pcurve(c, 1, &t, 0, p), 0);
      ASSERT_EQ(eval_pcurve(back, 1, &t, 0, q), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-12 * (1 + std::fabs(p[k])));
    }
    free_pcurve(&back);

    // A surface of 4 u poles (degree 2) by 5 v poles (degree 3).
    std::vector<std::vector<std::array<double, 4>>> rows;
    for (int v = 0; v < 5; ++v) {
      std::vector<std::array<double, 4>> row;
      for (int u = 0; u < 4; ++u) row.push_back({u * 10.0, v * 7.0, std::sin(u + v) * 3, 1 + 0.5 * ((u + v) % 2)});
      rows.push_back(row);
    }
    const int ss = c4w::add_psurface(b, 'n', 2, 3, rows, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, {}, true);
    PSURFACE* ps = surface_of(b, ss);
    Nurbs_surface_data sd;
    ASSERT_EQ(prepare_nurbs_surface(*ps, sd), 0);
    std::vector<unsigned char> sr;
    ASSERT_EQ(build_rational_surface_record(sd, *ps, sr), 0);
    std::map<int, Sub> t = sub_records(sr);
    ASSERT_EQ(t.size(), 7u);
    // The element's poles run u outer: after the 12 counts, pole k is
    // (u, v) = (k / 5, k % 5) of the record, whose rows are its v.
    for (int k : {0, 1, 4, 5, 19}) {
      SCOPED_TRACE(k);
      const int u = k / 5, v = k % 5;
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(file_real_to_native(t[2].content.data() + 24 + 24 * k + 8 * c),
                    ps->rows[v][u][c] + ps->origin[c], 1e-12);
    }
    PSURFACE* sback = nullptr;
    ASSERT_EQ(decode_nurbs_surface(t[2].content.data(), static_cast<int>(t[2].content.size()), t[3].content.data(),
                                   static_cast<int>(t[3].content.size()), &sback),
              0);
    ASSERT_NE(sback, nullptr);
    EXPECT_EQ(sback->ncols, 4);
    EXPECT_EQ(sback->nrows, 5);
    for (int i = 0; i <= 6; ++i)
      for (int j = 0; j <= 6; ++j) {
        const double uv[2] = {2.0 * i / 6, 2.0 * j / 6};
        double p[3], q[3];
        ASSERT_EQ(eval_psurface_point(ps, 1, uv, p), 0);
        ASSERT_EQ(eval_psurface_point(sback, 1, uv, q), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-11 * (1 + std::fabs(p[k])));
      }
    free_psurface(&sback);
    set_model_form_mvs(0);
  }
}

TEST_F(Nurbs_elements_test, SingleCellSurfaceRecordHasFixedDisplayBlocks) {
  for (int mvs : {0, 1}) {
    SCOPED_TRACE(mvs);
    reset_writer_state();
    writer_state().mvs_output = mvs;
    set_model_form_mvs(mvs);
    // Bicubic, one span each way, v running from 2 to 5.
    std::vector<std::vector<std::array<double, 4>>> rows;
    for (int v = 0; v < 4; ++v) {
      std::vector<std::array<double, 4>> row;
      for (int u = 0; u < 4; ++u) row.push_back({u * 1.0, v * 1.0, u == v ? 1.0 : 0.0, u == 1 ? 2.0 : 1.0});
      rows.push_back(row);
    }
    Test_block b;
    const int ss = c4w::add_psurface(b, 'n', 3, 3, rows, {0, 0, 0, 1, 1, 1}, {2, 2, 2, 5, 5, 5}, {}, true);
    Nurbs_surface_data sd;
    ASSERT_EQ(prepare_nurbs_surface(*surface_of(b, ss), sd), 0);
    std::vector<unsigned char> r;
    ASSERT_EQ(build_rational_surface_record(sd, *surface_of(b, ss), r), 0);
    // 8 ((2E + 3) / 4 + 3E + D + w / 8 + 1 + 5) + 144 with E 1, D 4 16 + 2 + 2 + 1 + 1 + 4.
    EXPECT_EQ(r.size(), static_cast<std::size_t>(8 * (1 + 3 + 74 + 1 + 1 + 5) + 144));
    std::map<int, Sub> s = sub_records(r);
    ASSERT_EQ(s.size(), 7u);
    const int order[] = {1, 2, 3, 30, 29, 183, 180};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(s[order[k]].ordinal, k + 1);
    const std::vector<unsigned char>& def = s[2].content;
    const unsigned head[12] = {1, 1, 3, 3, 2, 2, 4, 4, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(get_be16(def.data() + 2 * i), head[i]) << i;
    const std::size_t umults = 24 + 24 * 16;
    EXPECT_EQ(get_be16(def.data() + umults), 4u);
    EXPECT_EQ(get_be32(def.data() + umults + 4), 0u);
    const std::size_t vmults = umults + 8 + 16;
    EXPECT_EQ(get_be16(def.data() + vmults + 2), 4u);
    EXPECT_EQ(get_be32(def.data() + vmults + 4), 0u);
    EXPECT_EQ(file_real_to_native(def.data() + vmults + 16), 5.0);
    const unsigned char boundary_group[4] = {0x45, 0x00, 0x02, 0x00}, iso_group[4] = {0x67, 0x00, 0x02, 0x20};
    EXPECT_EQ(0, std::memcmp(s[30].content.data(), boundary_group, 4));
    EXPECT_EQ(0, std::memcmp(s[29].content.data(), iso_group, 4));
    // The v-end item of the boundary block: direction 1, 1 span, 5.0 in the
    // output form; the iso block's v item at the middle, 3.5.
    unsigned char five[4], middle[4];
    put_output_float(five, 5.0, mvs);
    put_output_float(middle, 3.5, mvs);
    EXPECT_EQ(get_be16(s[30].content.data() + 16), 1u);
    EXPECT_EQ(get_be16(s[30].content.data() + 18), 1u);
    EXPECT_EQ(0, std::memcmp(s[30].content.data() + 20, five, 4));
    EXPECT_EQ(get_be16(s[29].content.data() + 18), 1u);
    EXPECT_EQ(0, std::memcmp(s[29].content.data() + 20, middle, 4));
    ASSERT_EQ(s[183].content.size(), 8u);
    EXPECT_EQ(get_be16(s[183].content.data()), 35u);
    EXPECT_EQ(get_be16(s[183].content.data() + 2), 35u);
    EXPECT_EQ(get_be32(s[183].content.data() + 4), 0u);
    EXPECT_EQ(s[180].content.size(), 48u);
    set_model_form_mvs(0);
  }
}

// The model read takes a sub-record's length from the low half of its
// word: a definition longer than 65,535 units is refused whole, before its
// identifier is counted.
TEST_F(Nurbs_elements_test, ADefinitionLongerThanTheModelMeasuresIsRefusedWhole) {
  start_model();
  for (int m : {12000, 17000}) {  // m distinct knots, 4 m + m + m / 4 + 3 units: 63,003 and 89,253
    SCOPED_TRACE(m);
    Poles poles;
    std::vector<double> knots;
    for (int i = 0; i < m; ++i) poles.push_back({{i * 1.0, std::sin(i * 0.1), 0, i % 2 ? 1.5 : 1.0}});
    for (int i = 0; i < m; ++i) knots.push_back(i);  // degree 1: m knots
    Test_block b;
    const int slot = c4w::add_pcurve(b, 'n', 1, poles, knots, true);
    const int entries = writer_state().entry_position, counter = writer_state().counters.curves;
    int element = -1;
    const int rc = write_nurbs_curve_element(*curve_of(b, slot), element);
    if (m == 12000) {
      EXPECT_EQ(rc, 0);
      EXPECT_GT(element, 0);
      EXPECT_EQ(writer_state().entry_position, entries + 5);
    } else {
      EXPECT_EQ(rc, WRITE_COUNT_REFUSED);
      EXPECT_EQ(element, 0);
      EXPECT_EQ(writer_state().entry_position, entries);
      EXPECT_EQ(writer_state().counters.curves, counter);
    }
  }
}

TEST_F(Nurbs_elements_test, EntriesCarryTypeLayerDisplayAndChainList) {
  reset_writer_state();
  Catia4_writer_state& s = writer_state();
  s.element_layer = 33;
  s.element_colour = 5;
  s.display.curve_type = 2;
  std::vector<unsigned char> e;
  int element = 0;
  const int position = s.data_position;
  const int before = s.lists[1].end;
  ASSERT_EQ(build_rational_curve_entry(12, e, element), 0);
  ASSERT_EQ(e.size(), 40u);
  EXPECT_EQ(element, position);
  EXPECT_EQ(e[4], 46);
  EXPECT_EQ(e[5], 1);
  EXPECT_EQ(e[10], 33);
  EXPECT_EQ(e[12], 0x67 | 0x80);
  EXPECT_EQ(e[13], 4);
  EXPECT_EQ(e[15], 0x20);
  EXPECT_EQ(get_be32(e.data() + 16), (1u << 24) | 12u);
  ASSERT_EQ(build_rational_surface_entry(20, e, element), 0);
  EXPECT_EQ(e[4], 47);
  EXPECT_EQ(e[5], 1);
  EXPECT_EQ(e[14], 2);
  EXPECT_EQ(e[15], 0);
  EXPECT_EQ(s.lists[1].end, before + 2);  // both on list 1
  EXPECT_EQ(s.lists[1].members[static_cast<std::size_t>(before) + 1], s.entry_position);
}

// With nurbs on, a rational psurface of weights not all 1 and not negative
// is one type-47 element; the others are written as patches and say why.
TEST_F(Nurbs_elements_test, SurfaceWeightsChooseTheElementWithNurbsOn) {
  struct Case {
    const char* name;
    double weight;  // of one inner pole, the others 1
    bool nurbs;
    int type;          // of the element's entry: 47 rational, 5 patches
    const char* said;  // null: no warning
  };
  const Case cases[] = {
      {"weighted", 1.5, true, 47, nullptr},
      {"all weights 1", 1.0, true, 5, "Warning: Created Bezier surface beacuse all weights == 1.0\n"},
      {"a negative weight", -0.05, true, 5,
       "Warning: Created Bezier surface because surface contains negative weights\n"},
      {"all weights 1, nurbs off", 1.0, false, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    start_model();
    const std::size_t before = progress_text().size();
    std::vector<std::vector<std::array<double, 4>>> rows;
    for (int v = 0; v < 4; ++v) {
      std::vector<std::array<double, 4>> row;
      for (int u = 0; u < 4; ++u) row.push_back({u * 10.0, v * 10.0, (u - 1.5) * (v - 1.5), u == 1 && v == 2 ? c.weight : 1});
      rows.push_back(row);
    }
    Test_block b;
    const int slot = c4w::add_psurface(b, 'n', 3, 3, rows, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, {}, true);
    const int entry = writer_state().entry_position;
    int element = 0, nu = 0, nv = 0;
    const int rc = create_surface_element(*surface_of(b, slot), c.nurbs, element, nu, nv);
    ASSERT_EQ(rc, 0);
    EXPECT_GT(element, 0);
    // One knot span each way: one patch each way, whichever element it is
    // (the face writer places its edge curves by these counts).
    EXPECT_EQ(nu, 1);
    EXPECT_EQ(nv, 1);
    uint32_t word = 0;
    ASSERT_EQ(read_model_word(STREAM_ENTRY, 2 * entry - 1, word), 0);
    EXPECT_EQ(word & 0xFFFF, 191u);
    ASSERT_EQ(read_model_word(STREAM_ENTRY, 2 * entry, word), 0);
    EXPECT_EQ(static_cast<int>(word >> 24), c.type);
    const std::string log = progress_text().substr(before);
    if (c.said != nullptr) {
      const std::size_t at = log.find(c.said);
      EXPECT_NE(at, std::string::npos) << log;
      EXPECT_EQ(log.find(c.said, at + 1), std::string::npos) << "said twice\n" << log;
    } else {
      EXPECT_EQ(log.find("Created Bezier surface"), std::string::npos) << log;
    }
  }
}

TEST_F(Nurbs_elements_test, KnotsThatAreNotClampedAreRefused) {
  // Degree 2 over four poles: the stored knots without the first and the
  // last of the full vector.
  struct Case {
    const char* name;
    std::vector<double> stored;
    bool clamped;
  };
  const std::vector<Case> cases = {
      {"clamped", {0, 0, 1, 2, 2}, true},
      {"a start within 1e-5", {0, 4e-6, 1, 2, 2}, true},
      {"the start not repeated", {0, 1, 1, 2, 2}, false},
      {"falling", {0, 0, 1.5, 1, 2}, false},
      {"not a number", {0, 0, std::nan(""), 2, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nurbs_knots_clamped(nurbs_knots(c.stored.data(), 4, 2), 4, 2), c.clamped);
    // A curve and a surface of those knots along u: written whole, or
    // refused with the reader's words and no element.
    start_model();
    open_progress();
    Test_block b;
    const int curve = c4w::add_pcurve(b, 'n', 2, {{0, 0, 0, 1}, {10, 5, 0, 1.5}, {20, 5, 0, 1}, {30, 0, 0, 1}},
                                      c.stored, true);
    Nurbs_curve_data data;
    EXPECT_EQ(prepare_nurbs_curve(*curve_of(b, curve), data), c.clamped ? 0 : -1);
    std::vector<std::vector<std::array<double, 4>>> rows;
    for (int v = 0; v < 2; ++v) {
      std::vector<std::array<double, 4>> row;
      for (int u = 0; u < 4; ++u) row.push_back({u * 10.0, v * 10.0, 0, u == 1 ? 1.5 : 1});
      rows.push_back(row);
    }
    const int surface = c4w::add_psurface(b, 'n', 2, 1, rows, c.stored, {0, 1}, {}, true);
    int element = 0, nu = 0, nv = 0;
    EXPECT_EQ(create_surface_element(*surface_of(b, surface), true, element, nu, nv), c.clamped ? 0 : 9001);
    EXPECT_EQ(element > 0, c.clamped);
    const std::string log = progress_text();
    EXPECT_EQ(log.find("Error: Non standard knot sequence found for NURBS curve") != std::string::npos, !c.clamped);
    EXPECT_EQ(log.find("Error: Non standard knot sequence found for U NURB") != std::string::npos, !c.clamped);
  }
}

}  // namespace
