// The structure elements of the CATIA V4 writer: constraint values.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "catia4/file/ebcdic.h"
#include "catia4/write/constraint_elements.h"
#include "catia4/write/model_session.h"
#include "catia4/write/write_numbers.h"
#include "catia4/write/writer_state.h"
#include "gco/records/comp_crv_cst.h"
#include "runtime/core/progress.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

using c4w::be16;
using c4w::be32;

class Structure_test : public Catia4_write_test {
 protected:
  void start_model(bool mvs = false) {
    reset_writer_state();
    writer_state().mvs_output = mvs ? 1 : 0;
    ASSERT_EQ(open_model("TEST"), 0);
  }
  // The record of the entry at an entry position.
  const unsigned char* entry_at(int position) {
    return writer_state().streams[STREAM_ENTRY].data() + 8 * static_cast<std::size_t>(position - 1);
  }
  const unsigned char* record_at(int data_position) {
    return writer_state().streams[STREAM_DATA].data() + 8 * static_cast<std::size_t>(data_position - 1);
  }
  // The identifier (sub-record 1) of the record at a data position.
  std::string identifier(int data_position) {
    const unsigned char* r = record_at(data_position);
    const std::size_t n = 8 * (be32(r + 20) - 1);
    std::string t(reinterpret_cast<const char*>(r + 24), n);
    if (writer_state().mvs_output) ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(t.data()), static_cast<int>(n), EBCDIC_TO_ASCII);
    return t;
  }
};

TEST_F(Structure_test, ConstraintValuesHoldTheBlocksTheirCodesAsk) {
  for (bool mvs : {false, true}) {
    SCOPED_TRACE(mvs ? "mvs" : "aix");
    writer_state().mvs_output = mvs ? 1 : 0;
    struct Case {
      const char* what;
      std::vector<c4w::Cst_point> points;
      int inverse;
      std::vector<unsigned> heads;  // the first half of every head unit after the first, in order
      std::vector<double> reals;    // every real, in order
    };
    const std::vector<Case> cases = {
        {"two points without constraints", {{{1, 2, 3}}, {{4, 5, 6}}}, 0, {1024, 1024}, {1, 2, 3, 4, 5, 6}},
        {"code 111", {{{1, 2, 3}, 7, 111, {{0, 0, 1}, {1, 0, 0}}, 0.5}}, 0, {3587, 1, 3, 5}, {1, 2, 3, 0, 0, 1, 1, 0, 0, 0.5}},
        {"code 111, inverse", {{{1, 2, 3}, 7, 111, {{0, 0, 1}, {1, 0, 0}}, 0.5}}, 1, {3587, 2, 4, 5}, {1, 2, 3, 0, 0, 1, 1, 0, 0, 0.5}},
        {"code 10: the first vector in the second block", {{{1, 2, 3}, 0, 10, {{0, 1, 0}}}}, 0, {2049, 3}, {1, 2, 3, 0, 1, 0}},
        {"code 1", {{{1, 2, 3}, 0, 1, {}, -2.5}}, 1, {1537, 5}, {1, 2, 3, -2.5}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Test_block b;
      const int id = c4w::add_cst(b, c.points, c.inverse);
      std::vector<Constraint_point> points;
      ASSERT_TRUE(constraint_points(*static_cast<const CST*>(b[id].entity), points));
      std::vector<unsigned char> value;
      ASSERT_EQ(build_constraint_value(points, c.inverse, value), 0);
      ASSERT_EQ(value.size() % 8, 0u);
      EXPECT_EQ(be16(value.data()), 1u);
      EXPECT_EQ(be16(value.data() + 2), c.points.size());
      // Walk the value as the model read does.
      std::vector<unsigned> heads;
      std::vector<double> reals;
      std::size_t at = 8;
      for (std::size_t k = 0; k < c.points.size(); ++k) {
        const unsigned head = be16(value.data() + at);
        heads.push_back(head);
        EXPECT_EQ(be16(value.data() + at + 4), static_cast<unsigned>(c.points[k].lock));
        EXPECT_EQ(be16(value.data() + at + 6), 768u);
        for (int d = 1; d <= 3; ++d) reals.push_back(c4w::model_double(value.data() + at + 8 * d, mvs));
        at += 32;
        for (unsigned item = 0; item < (head & 0xFF); ++item) {
          const unsigned code = be16(value.data() + at);
          heads.push_back(code);
          const int n = code <= 4 ? 3 : 1;
          EXPECT_EQ(be16(value.data() + at + 4), static_cast<unsigned>(n));
          for (int d = 1; d <= n; ++d) reals.push_back(c4w::model_double(value.data() + at + 8 * d, mvs));
          at += 8 * (1 + static_cast<std::size_t>(n));
        }
      }
      EXPECT_EQ(at, value.size());
      EXPECT_EQ(heads, c.heads);
      EXPECT_EQ(reals, c.reals);
    }
  }
}

}  // namespace
