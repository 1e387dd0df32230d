// Facetted solid data in both model forms: point loops, loops of edges as a
// table, and cut data or numbers outside the data refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/solids/facet_solids.h"
#include "catia4/file/numbers.h"
#include "gco/model/entity_header.h"
#include "gco/records/facet_solids.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;

// Doublewords written by halves and model doubles.
struct Data {
  // Decides only how real() encodes numbers; half() writes the same big-endian bytes for both
  // forms.
  Form form;
  std::vector<unsigned char> b;
  long halves() const { return static_cast<long>(b.size() / 2); }
  // Keeps the low 16 bits, high byte first: 4 becomes 00 04. Bits above the low 16 are dropped.
  void half(int v) {
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    b.push_back(static_cast<unsigned char>(v & 0xff));
  }
  // Zero-fills to the next 8-byte boundary and adds nothing when already on one, so repeated calls
  // are harmless.
  void align() {
    while (b.size() % 8 != 0) b.push_back(0);
  }
  void real(double v) {
    // A double must start on a doubleword, so halves written just before it are padded out first.
    align();
    const auto r = form == Form::mvs ? c4test::ibm_long_bytes(v) : c4test::ieee_be_bytes(v);
    b.insert(b.end(), r.begin(), r.end());
  }
  // Pads the tail so that the byte count is a multiple of 8, then copies raw bytes. The doubles
  // only carry the file's bit patterns; they are not usable as numbers until decoded.
  std::vector<double> words() {
    align();
    std::vector<double> out(b.size() / 8);
    std::memcpy(out.data(), b.data(), b.size());
    return out;
  }
};

class Facet_solid_test : public Catia4_form_test {};

const double kSquare[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// One square facet of four points, as point loops.
std::vector<double> square_points(Form form, int fourth = 4) {
  Data d{form, {}};
  // Point count, then facet count. The two halves are padded to one doubleword by the first
  // real().
  d.half(4);
  d.half(1);
  for (const auto& p : kSquare)
    for (double v : p) d.real(v);
  d.align();
  d.half(1);  // one loop
  d.real(0);
  d.real(0);
  d.real(1);
  // The loop's point count, then its 1-based point numbers. These five halves take two
  // doublewords, so the whole block is 19 long and the last one holds only the fourth point number
  // and padding.
  d.half(4);
  for (int p : {1, 2, 3, fourth}) d.half(p);
  return d.words();
}

// The same square as a loop of edges with the edge table behind it.
std::vector<double> square_edges(Form form, const std::vector<std::array<int, 2>>& edges) {
  Data d{form, {}};
  // Here the header fills its doubleword with four halves, and the 1 comes in the fourth rather
  // than the second.
  d.half(4);
  d.half(0);
  d.half(0);
  d.half(1);
  for (const auto& p : kSquare)
    for (double v : p) d.real(v);
  d.align();
  const size_t start = d.b.size();
  d.half(0);  // block length, set below
  d.half(1);  // loops
  d.real(0);
  d.real(0);
  d.real(1);
  d.half(static_cast<int>(edges.size()));
  // The loop names edges by their 1-based place in the table, always in table order, so a test
  // changes the path by changing the table.
  for (size_t k = 1; k <= edges.size(); ++k) d.half(static_cast<int>(k));
  d.align();
  // Counted in doublewords from the block's own start and excluding the edge table. With four
  // edges: one for length and loop count, three for the normal, two for the edge list, so 6.
  const int length = static_cast<int>((d.b.size() - start) / 8);
  d.b[start] = static_cast<unsigned char>(length >> 8);
  d.b[start + 1] = static_cast<unsigned char>(length & 0xff);
  for (const auto& e : edges) {
    d.half(e[0]);
    d.half(e[1]);
    d.half(0);
  }
  return d.words();
}

std::vector<int> first_loop(const FCETSOL* f) {
  // loops[0] is the number of indices and the indices follow it: {4, 0, 1, 2, 3} gives {0, 1, 2,
  // 3}. Needs a record with at least one facet.
  return std::vector<int>(f->facets[0].loops + 1, f->facets[0].loops + 1 + f->facets[0].loops[0]);
}

TEST_P(Facet_solid_test, PointLoopsBecomeZeroBasedIndices) {
  const auto data = square_points(GetParam());
  void* record = nullptr;
  ASSERT_EQ(read_fsol_data(1, data.data(), static_cast<int>(data.size()), &record), 0);
  FCETSOL* f = static_cast<FCETSOL*>(record);
  EXPECT_EQ(f->npts, 4);
  EXPECT_EQ(f->nfac, 1);
  EXPECT_DOUBLE_EQ(f->points[2][1], 1);
  EXPECT_DOUBLE_EQ(f->facets[0].normal[2], 1);
  EXPECT_EQ(first_loop(f), (std::vector<int>{0, 1, 2, 3}));
  free_fsol(&f);
}

TEST_P(Facet_solid_test, EdgeLoopsTable) {
  struct Case {
    std::vector<std::array<int, 2>> edges;
    int result;
    std::vector<int> loop;  // 0-based
  };
  // An edge may be stored in either direction. In the second case {2, 1} meets {2, 3} at point 2,
  // so the loop starts at point 1; in the third, {3, 2} is walked from 2 to 3.
  const Case cases[] = {
      {{{1, 2}, {2, 3}, {3, 4}, {4, 1}}, 0, {0, 1, 2, 3}},
      {{{2, 1}, {2, 3}, {3, 4}, {4, 1}}, 0, {0, 1, 2, 3}},
      {{{1, 2}, {3, 2}, {4, 3}, {4, 1}}, 0, {0, 1, 2, 3}},
      {{{1, 2}, {3, 4}, {2, 3}, {4, 1}}, -1, {}},  // first two edges do not meet
      {{{1, 2}, {2, 3}, {1, 4}, {4, 1}}, -1, {}},  // third edge off the end
  };
  for (const Case& c : cases) {
    const auto data = square_edges(GetParam(), c.edges);
    void* record = nullptr;
    EXPECT_EQ(read_edge_loop_fsol_data(1, data.data(), static_cast<int>(data.size()), &record), c.result);
    if (c.result != 0) {
      EXPECT_EQ(record, nullptr);
      continue;
    }
    FCETSOL* f = static_cast<FCETSOL*>(record);
    EXPECT_EQ(first_loop(f), c.loop);
    free_fsol(&f);
  }
}

TEST_P(Facet_solid_test, CutDataAndNumbersOutsideAreRefused) {
  struct Form_case {
    std::vector<double> full;
    int (*decode)(int, const double*, int, void**);
  };
  const Form_case forms[] = {{square_points(GetParam()), read_fsol_data},
                             {square_edges(GetParam(), {{1, 2}, {2, 3}, {3, 4}, {4, 1}}), read_edge_loop_fsol_data}};
  for (const Form_case& c : forms) {
    // The data end before the one facet is complete; the header alone
    // (shorter than its points) is refused too.
    for (size_t n = 0; n < c.full.size(); ++n) {
      // The prefix gets a buffer of its own, so a decoder reading past n leaves the vector instead
      // of finding the rest of the full data. The longest cuts lose just the fourth point number
      // or the fourth edge.
      std::vector<double> cut(c.full.begin(), c.full.begin() + static_cast<long>(n));
      void* record = nullptr;
      EXPECT_EQ(c.decode(1, cut.empty() ? nullptr : cut.data(), static_cast<int>(n), &record), -1) << n;
      EXPECT_EQ(record, nullptr);
    }
  }
  void* record = nullptr;
  // Point 9 of four.
  const auto bad_point = square_points(GetParam(), 9);
  EXPECT_EQ(read_fsol_data(1, bad_point.data(), static_cast<int>(bad_point.size()), &record), -1);
  // The edges still join end to end through point 7, so only the range of the point number can
  // cause the refusal.
  const auto bad_edge = square_edges(GetParam(), {{1, 2}, {2, 3}, {3, 7}, {7, 1}});
  EXPECT_EQ(read_edge_loop_fsol_data(1, bad_edge.data(), static_cast<int>(bad_edge.size()), &record), -1);
  EXPECT_EQ(record, nullptr);
}

TEST_P(Facet_solid_test, ElementDecodingRoutesEachSolidKind) {
  const auto points = square_points(GetParam());
  // The first edge is stored reversed, so the expected loop also shows that the edge table was
  // followed.
  const auto edges = square_edges(GetParam(), {{2, 1}, {2, 3}, {3, 4}, {4, 1}});
  struct Case {
    int type;
    const std::vector<double>* data;
  };
  const Case cases[] = {{17, &points}, {117, &edges}, {217, &edges}};
  for (const Case& c : cases) {
    HEntity_definition slot{};
    ASSERT_EQ(dr_cat_ent(1, 5, c.data->data(), static_cast<int>(c.data->size()), c.type, 1, 3, 'n', &slot), 0)
        << c.type;
    ASSERT_NE(slot.header, nullptr);
    EXPECT_EQ(slot.header->entity_type, GCO_FCETSOL) << c.type;
    EXPECT_EQ(slot.header->layer_number, 3);
    FCETSOL* f = static_cast<FCETSOL*>(slot.entity);
    ASSERT_EQ(f->nfac, 1) << c.type;
    EXPECT_EQ(first_loop(f), (std::vector<int>{0, 1, 2, 3})) << c.type;
    // The entity and its header are separate allocations, and the test has to release both.
    free_fsol(&f);
    free_entity_header(&slot.header);
  }
  // Cut data fail with the solid's message and leave the slot alone.
  open_progress();
  for (const Case& c : cases) {
    HEntity_definition slot{};
    // One doubleword short: 18 of 19 for the point form, 21 of 22 for the edge form.
    const int n = static_cast<int>(c.data->size()) - 1;
    EXPECT_EQ(dr_cat_ent(1, 5, c.data->data(), n, c.type, 1, 3, 'n', &slot), -1) << c.type;
    EXPECT_EQ(slot.header, nullptr);
    EXPECT_EQ(slot.entity, nullptr);
  }
  EXPECT_NE(progress_text().find("Error: in reading fsol data\n"), std::string::npos) << progress_text();
}

// Runs every test above once for each form; GetParam() supplies the value.
INSTANTIATE_TEST_SUITE_P(Forms, Facet_solid_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
