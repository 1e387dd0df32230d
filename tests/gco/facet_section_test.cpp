// The facet section after the last slot of a .gco file: what put_gco
// writes reads back through the tests' section reader as the records
// handed to it, in both forms, and the plain load still takes the slots.
#include <cmath>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/block_builder.h"
#include "tests/support/facet_section_reader.h"
#include "tests/support/test_env.h"

namespace {

// The tests write a block with put_gco, read the section back with the test reader and compare it
// with the records in memory, which stay owned by the test.
class FacetSectionTest : public Gcv_test {};

// A facet surface of `n` points on a line and triangles (i, i + 1, i + 2),
// the odd ones with vertex normals; owner 7 + k for facet k.
ogl_fsurf* strip(int n) {
  auto* r = static_cast<ogl_fsurf*>(gco_calloc(1, sizeof(ogl_fsurf)));
  r->npoints = n;
  r->points = static_cast<double*>(gco_malloc(3 * sizeof(double) * static_cast<std::size_t>(n)));
  r->uv = static_cast<double*>(gco_malloc(2 * sizeof(double) * static_cast<std::size_t>(n)));
  // Values such as 0.1, the square root of 2 and -1/3 have no short decimal form, and 1e-300 needs
  // a three-digit exponent, so an ASCII form that dropped digits would fail the exact comparison.
  for (int i = 0; i < n; ++i) {
    r->points[3 * i] = 0.1 * i;
    r->points[3 * i + 1] = std::sqrt(2.0) * (i % 2);
    r->points[3 * i + 2] = -1.0 / 3.0;
    r->uv[2 * i] = i;
    r->uv[2 * i + 1] = 1e-300 * i;
  }
  // At most five triangles: 4 points give 2, 7 or 8 points give 5, and fewer than 3 points give
  // none.
  const int nf = n >= 3 ? std::min(n - 2, 5) : 0;
  r->nfacets = nf;
  r->point_capacity = n;
  r->facet_capacity = nf;
  // At least one element is allocated, so a strip without facets still gets a real array. The zero
  // fill leaves vertex_normals null on the even facets.
  r->facets = static_cast<ogl_facet*>(gco_calloc(static_cast<std::size_t>(nf > 0 ? nf : 1), sizeof(ogl_facet)));
  for (int k = 0; k < nf; ++k) {
    ogl_facet& f = r->facets[k];
    f.normal[2] = k % 2 ? -1.0 : 1.0;
    f.nloops = 1;
    // A loop list stores each loop as its length followed by its point indices, so one triangle
    // takes 4 ints.
    f.loops = static_cast<int*>(gco_malloc(4 * sizeof(int)));
    f.loops[0] = 3;
    // Indices run down from the last point: with n = 7, facet 0 is 6, 5, 4 and facet 1 is 5, 4, 3.
    // The first index is thus the highest in use, which the index reach test relies on.
    for (int q = 0; q < 3; ++q) f.loops[1 + q] = n - 1 - k - q;
    f.owner = 7 + k;
    if (k % 2) {
      f.vertex_normals = static_cast<double*>(gco_malloc(9 * sizeof(double)));
      for (int q = 0; q < 9; ++q) f.vertex_normals[q] = 0.25 * q - 1;
    }
  }
  return r;
}

// The arrays inside the facets go first, because their pointers are lost once the facet array is
// freed. A null record is accepted, since one test lists one.
void release(ogl_fsurf* r) {
  if (!r) return;
  for (int k = 0; k < r->nfacets; ++k) {
    gco_free(r->facets[k].loops);
    gco_free(r->facets[k].vertex_normals);
  }
  gco_free(r->facets);
  gco_free(r->points);
  gco_free(r->uv);
  gco_free(r);
}

// Owns the records in the list. The destructor releases them even when a failed ASSERT leaves the
// test early.
struct Records {
  std::vector<ogl_fsurf*> list;
  ~Records() {
    for (ogl_fsurf* r : list) release(r);
  }
};

void add_point(Test_block& b) {
  const double xyz[3] = {1, 2, 3};
  b.add(GCO_POINT, create_point_at(xyz));
}

TEST_F(FacetSectionTest, RecordsReadBackInBothForms) {
  Test_block b;
  add_point(b);
  add_point(b);
  Records recs;
  // Besides two ordinary strips, the list has a record without points and a null entry. Both must
  // keep their places, or the later records would be compared with the wrong ones.
  recs.list = {strip(7), strip(0), nullptr, strip(4)};
  // A facet of two loops.
  ogl_fsurf* holed = strip(8);
  // The loop list from strip has room for 4 ints, so it is replaced rather than overwritten.
  gco_free(holed->facets[0].loops);
  holed->facets[0].nloops = 2;
  holed->facets[0].loops = static_cast<int*>(gco_malloc(9 * sizeof(int)));
  // Four indices 0 to 3, then three indices 5 to 7: 1 + 4 + 1 + 3 = 9 ints.
  const int loops[9] = {4, 0, 1, 2, 3, 3, 5, 6, 7};
  for (int q = 0; q < 9; ++q) holed->facets[0].loops[q] = loops[q];
  recs.list.push_back(holed);
  // Built after the last push_back, because that call may move the array whose address is stored
  // here.
  const gco_facet_section section{recs.list.data(), static_cast<int>(recs.list.size())};
  open_progress();
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    const std::string path = temp_path(form == GCO_FORM_ASCII ? "a.gco" : "b.gco");
    ASSERT_EQ(put_gco(path.c_str(), form, b.slots(), b.count(), &section), 0);
    gco_test::Facet_section read;
    std::string why;
    ASSERT_TRUE(gco_test::read_facet_section(path, read, &why)) << why;
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.text, "VXL OGL ");
    EXPECT_EQ(read.version, 1);
    ASSERT_EQ(read.records.size(), recs.list.size());
    for (std::size_t k = 0; k < recs.list.size(); ++k)
      EXPECT_EQ(read.records[k], gco_test::section_record_of(recs.list[k])) << k;
    // The null entry reads back as an empty record.
    EXPECT_TRUE(read.records[2].points.empty());
    EXPECT_EQ(read.records[4].facets[0].loops.size(), 2u);
    EXPECT_FALSE(read.records[0].facets[0].has_vertex_normals);
    EXPECT_TRUE(read.records[0].facets[1].has_vertex_normals);
    // The slots still load whole.
    GCO_block_struct loaded{};
    // Two is the number of points in the block: the section after them does not count as slots.
    EXPECT_EQ(load_gco_file(path.c_str(), &loaded), 2);
    free_gco_block(&loaded);
  }
  // The 5 counts every list entry, the null one and the one without points included.
  EXPECT_NE(progress_text().find("Writing 5 facetted surfaces data to file\n"), std::string::npos);
}

TEST_F(FacetSectionTest, EmptySectionAndNoSection) {
  Test_block b;
  add_point(b);
  open_progress();
  const std::string with = temp_path("with.gco");
  // A section with no records is still written and reads back as present, which differs from
  // passing no section at all.
  const gco_facet_section empty{nullptr, 0};
  ASSERT_EQ(put_gco(with.c_str(), GCO_FORM_ASCII, b.slots(), b.count(), &empty), 0);
  gco_test::Facet_section read;
  std::string why;
  ASSERT_TRUE(gco_test::read_facet_section(with, read, &why)) << why;
  EXPECT_TRUE(read.present);
  EXPECT_TRUE(read.records.empty());
  EXPECT_EQ(progress_text().find("facetted surfaces data"), std::string::npos);

  const std::string without = temp_path("without.gco");
  ASSERT_EQ(put_gco(without.c_str(), GCO_FORM_BINARY, b.slots(), b.count()), 0);
  ASSERT_TRUE(gco_test::read_facet_section(without, read, &why)) << why;
  // The same read object was filled with a present section above, so the reader must also reset
  // the flag.
  EXPECT_FALSE(read.present);
}

// Indices are 16-bit values: a record past their reach goes out empty and
// says so, never with wrapped indices.
TEST_F(FacetSectionTest, RecordPastTheIndexReachIsWrittenEmpty) {
  Test_block b;
  add_point(b);
  Records recs;
  // The first strip has 32767 points and a highest index of 32766; the second is one point longer
  // and crosses the limit.
  recs.list = {strip(OGL_MAX_SECTION_POINTS), strip(OGL_MAX_SECTION_POINTS + 1)};
  const gco_facet_section section{recs.list.data(), 2};
  open_progress();
  const std::string path = temp_path("big.gco");
  ASSERT_EQ(put_gco(path.c_str(), GCO_FORM_BINARY, b.slots(), b.count(), &section), 0);
  gco_test::Facet_section read;
  std::string why;
  ASSERT_TRUE(gco_test::read_facet_section(path, read, &why)) << why;
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0], gco_test::section_record_of(recs.list[0]));
  EXPECT_EQ(read.records[0].facets[0].loops[0][0], OGL_MAX_SECTION_POINTS - 1);
  // The oversized record keeps its place as an empty one, so the section still has two records and
  // the first is unaffected.
  EXPECT_TRUE(read.records[1].points.empty());
  EXPECT_TRUE(read.records[1].facets.empty());
  EXPECT_NE(progress_text().find("facet surface of 32768 points written empty"), std::string::npos);
}

}  // namespace
