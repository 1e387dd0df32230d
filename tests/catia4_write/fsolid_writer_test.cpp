// Facetted solids written as a solid and its polyhedral element and read
// back by the model reader: a cube, a facet with a hole, coloured facets and
// a body of 25,000 vertices, in both model forms; bodies too small for a
// reader are refused.
#include "catia4/write/solids/fsolid_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/write/elements/facetted_solid_elements.h"
#include "gco/records/facet_solids.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/topology_records.h"

namespace {

using Point = std::array<double, 3>;

struct Facet_spec {
  std::vector<std::vector<int>> loops;  // 0-based vertex numbers
  int colour = NEW_FACET_COLOUR;
};

int add_fsolid(Test_block& b, const std::vector<Point>& points, const std::vector<Facet_spec>& facets) {
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, static_cast<int>(points.size()), static_cast<int>(facets.size()));
  for (std::size_t p = 0; p < points.size(); ++p)
    for (int c = 0; c < 3; ++c) f->points[p][c] = points[p][static_cast<std::size_t>(c)];
  for (std::size_t i = 0; i < facets.size(); ++i) {
    std::vector<int> list;
    for (const auto& loop : facets[i].loops) {
      list.push_back(static_cast<int>(loop.size()));
      list.insert(list.end(), loop.begin(), loop.end());
    }
    int* loops = static_cast<int*>(gco_malloc(list.size() * sizeof(int)));
    for (std::size_t k = 0; k < list.size(); ++k) loops[k] = list[k];
    f->facets[i].loops = loops;
    f->facets[i].ndom = static_cast<int>(facets[i].loops.size());
    f->facets[i].normal[2] = 1;
    f->facets[i].colour = facets[i].colour;
  }
  return b.add(GCO_FCETSOL, f);
}

std::vector<Point> cube_points(double size) {
  std::vector<Point> p;
  for (int i = 0; i < 8; ++i) p.push_back({size * (i & 1), size * ((i >> 1) & 1), size * ((i >> 2) & 1)});
  return p;
}

std::vector<Facet_spec> cube_facets() {
  return {{{{0, 2, 3, 1}}}, {{{4, 5, 7, 6}}}, {{{0, 1, 5, 4}}}, {{{2, 6, 7, 3}}}, {{{0, 4, 6, 2}}}, {{{1, 3, 7, 5}}}};
}

// A facet's loops as their points, each loop started at its smallest point.
using Loop_points = std::vector<Point>;
std::vector<std::vector<Loop_points>> facet_points(const FCETSOL& f) {
  std::vector<std::vector<Loop_points>> out;
  for (int i = 0; i < f.nfac; ++i) {
    std::vector<Loop_points> loops;
    const int* list = f.facets[i].loops;
    for (int l = 0; l < std::abs(f.facets[i].ndom); ++l) {
      const int k = *list++;
      Loop_points loop;
      for (int v = 0; v < k; ++v, ++list) loop.push_back({f.points[*list][0], f.points[*list][1], f.points[*list][2]});
      std::size_t least = 0;
      for (std::size_t v = 1; v < loop.size(); ++v)
        if (loop[v] < loop[least]) least = v;
      std::rotate(loop.begin(), loop.begin() + static_cast<long>(least), loop.end());
      loops.push_back(loop);
    }
    out.push_back(loops);
  }
  return out;
}

// The read block, freed at the end of its scope.
struct Read_block {
  GCO_block_struct block{nullptr, 0, 0, 1};
  ~Read_block() { free_gco_block(&block); }
};

const FCETSOL* read_fsolid(const GCO_block_struct& read) {
  const FCETSOL* found = nullptr;
  int count = 0;
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    if (s.header != nullptr && s.header->entity_type == GCO_FCETSOL && s.entity != nullptr) {
      found = static_cast<const FCETSOL*>(s.entity);
      ++count;
    }
  }
  return count == 1 ? found : nullptr;
}

class Fsolid_writer_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  // Writes the block and reads it back; the solid read, or null.
  const FCETSOL* round_trip(Test_block& b, GCO_block_struct& read) {
    c4rt::Options options;
    options.mvs = GetParam();
    EXPECT_EQ(c4rt::write_and_read(*b.block(), temp_path("fsolid.model"), options, read), 0);
    return read_fsolid(read);
  }
};

struct Body_case {
  const char* name;
  std::vector<Point> points;
  std::vector<Facet_spec> facets;
};

std::vector<Body_case> bodies() {
  std::vector<Body_case> c;
  c.push_back({"cube", cube_points(10), cube_facets()});
  // A box with a square hole through it: its top and bottom facets have
  // two loops each, four walls line the hole.
  {
    std::vector<Point> p = cube_points(30);
    for (double z : {0.0, 30.0})
      for (Point q : {Point{10, 10, z}, Point{20, 10, z}, Point{10, 20, z}, Point{20, 20, z}}) p.push_back(q);
    std::vector<Facet_spec> f = cube_facets();
    f[0] = {{{0, 2, 3, 1}, {8, 9, 11, 10}}};
    f[1] = {{{4, 5, 7, 6}, {12, 14, 15, 13}}};
    f.push_back({{{8, 10, 14, 12}}});
    f.push_back({{{9, 8, 12, 13}}});
    f.push_back({{{11, 9, 13, 15}}});
    f.push_back({{{10, 11, 15, 14}}});
    c.push_back({"facet with a hole", p, f});
  }
  // Coloured facets start shells of their own.
  {
    std::vector<Facet_spec> f = cube_facets();
    f[2].colour = 5;
    f[3].colour = 40;
    f[5].colour = 0xFF00A0;
    c.push_back({"coloured facets", cube_points(2), f});
  }
  // The front and back of a polygon of 25,000 vertices: a value past
  // 65,535 units.
  {
    const int n = 25000;
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.14159265358979 * i / n;
      p.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
    }
    std::vector<int> front(n), back(n);
    for (int i = 0; i < n; ++i) {
      front[static_cast<std::size_t>(i)] = i;
      back[static_cast<std::size_t>(i)] = n - 1 - i;
    }
    c.push_back({"25,000 vertices", p, {{{front}}, {{back}}}});
  }
  return c;
}

TEST_P(Fsolid_writer_test, a_body_reads_back_with_its_facets_and_points) {
  for (const Body_case& c : bodies()) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    add_fsolid(b, c.points, c.facets);
    Read_block read;
    const FCETSOL* back = round_trip(b, read.block);
    ASSERT_NE(back, nullptr);
    const FCETSOL& written = *static_cast<const FCETSOL*>(b.block()->gco_data[1].entity);
    EXPECT_EQ(back->npts, written.npts);
    ASSERT_EQ(back->nfac, written.nfac);
    EXPECT_EQ(facet_points(*back), facet_points(written));
  }
}

// Bodies a model reader refuses are not written; the smallest it takes is.
TEST_P(Fsolid_writer_test, bodies_under_four_vertices_or_six_edges_are_refused) {
  struct Small {
    const char* name;
    std::vector<Point> points;
    std::vector<Facet_spec> facets;
    bool written;
  };
  const std::vector<Point> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<Small> cases = {
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{{0, 1, 2}}}, {{{2, 1, 0}}}}, false},
      {"square of four edges", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{{0, 1, 2, 3}}}, {{{3, 2, 1, 0}}}},
       false},
      {"tetrahedron", tetra, {{{{0, 2, 1}}}, {{{0, 1, 3}}}, {{{1, 2, 3}}}, {{{0, 3, 2}}}}, true},
  };
  for (const Small& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    add_fsolid(b, c.points, c.facets);
    Read_block read;
    c4rt::Options options;
    options.mvs = GetParam();
    c4rt::write_and_read(*b.block(), temp_path("small.model"), options, read.block);
    EXPECT_EQ(read_fsolid(read.block) != nullptr, c.written);
    EXPECT_EQ(b.block()->gco_data[1].tg_id >= 0, c.written);
  }
}

// A refused body says why on the progress file, the only solid of a
// model as well (a write that makes no model still tells its reason).
TEST_P(Fsolid_writer_test, a_refused_body_says_why) {
  struct Small {
    const char* name;
    std::vector<Point> points;
    std::vector<Facet_spec> facets;
    const char* message;
  };
  const std::vector<Small> cases = {
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{{0, 1, 2}}}, {{{2, 1, 0}}}},
       "Error - facetted solid of 3 vertices not written: a polyhedral body needs at least 4\n"},
      {"square of four edges", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{{0, 1, 2, 3}}}, {{{3, 2, 1, 0}}}},
       "Error - facetted solid of 4 edges not written: a polyhedral body needs at least 6\n"},
  };
  open_progress();
  for (const Small& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = progress_text().size();
    Test_block b;
    c4w::add_design(b);
    add_fsolid(b, c.points, c.facets);
    Read_block read;
    c4rt::Options options;
    options.mvs = GetParam();
    c4rt::write_and_read(*b.block(), temp_path("refused.model"), options, read.block);
    const std::string log = progress_text().substr(before);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Fsolid_writer_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mvs" : "Aix"; });

}  // namespace
