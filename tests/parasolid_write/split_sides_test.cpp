// The sides of a splitting surface that pieces of a split lie on: by the
// points along an edge lying on the surface, by the centre of a body's
// box, and the rules that sort the pieces into kept and discarded.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "parasolid/ps_entity_bodies.h"
#include "parasolid/ps_primitives.h"
#include "parasolid/ps_split_sides.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/primitive_fixtures.h"

namespace {

namespace gf = gcoxt_fixtures;
namespace pf = primitive_fixtures;

class Split_sides : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    b.add_empty();
    // The plane z = 0 over [-50, 50]^2 as a flat patch, normal +z.
    pf::Pole_grid g = pf::flat_patch(100, 100);
    for (auto& p : g.poles) {
      p[0] -= 50;
      p[1] -= 50;
    }
    surface_id = b.add(GCO_PSURFACE, pf::psurface_of(g));
    ASSERT_TRUE(split_surface_of(b.block(), surface_id, &surface));
  }
  int box(const gf::P3& corner, const gf::P3& lengths) {
    int body = 0;
    EXPECT_EQ(create_primitive_body(b.block(), gf::add_block_primitive(b, corner, lengths, 'g'), &body), 0);
    return body;
  }
  Test_block b;
  int surface_id = 0;
  Split_surface surface;
};

int first_edge(int body) {
  int list = 0, count = 0, ifail = 0;
  const int cls = KERNEL_CLASS_EDGE, one = 1;
  IDCOEN(&body, &cls, &list, &count, &ifail);
  int edge = 0;
  if (count > 0) GTTGLI(&list, &one, &one, &edge, &ifail);
  return edge;
}

// An edge on the surface bends to the side of its points: an arc from
// (10, 0, 0) to (-10, 0, 0) over +z or -z, and a line on the surface that
// decides nothing.
TEST_F(Split_sides, EdgeOnTheSurfaceBendsToItsSide) {
  struct Case {
    const char* name;
    std::function<int(Test_block&)> curve;
    int result;
    int sign;
  };
  const Case cases[] = {
      {"arc over +z", [](Test_block& t) { return pf::add_arc(t, {0, 0, 0}, 10, 0, 3.14159265358979, {1, 0, 0, 0, 0, 1, 0, -1, 0}); }, 0, 1},
      {"arc over -z", [](Test_block& t) { return pf::add_arc(t, {0, 0, 0}, 10, 0, 3.14159265358979, {1, 0, 0, 0, 0, -1, 0, 1, 0}); }, 0, -1},
      {"line on the surface", [](Test_block& t) { return pf::add_line(t, {-10, 0, 0}, {10, 5, 0}); }, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = c.curve(b);
    int wire = 0;
    ASSERT_EQ(create_wire_body_from_curve(b.block(), id, &wire), 0) << progress_text();
    double side = 0;
    EXPECT_EQ(split_edge_side(surface, first_edge(wire), &side), c.result);
    if (c.result == 0) {
      EXPECT_GT(side * c.sign, 1e-3);
    }
  }
}

// The centre of a body's box: its signed distance from the surface, or no
// side where it projects beyond the surface's box.
TEST_F(Split_sides, BoxCentreGivesItsDistance) {
  struct Case {
    gf::P3 corner;
    int result;
    double side;
  } cases[] = {{{-5, -5, 10}, 0, 15}, {{-5, -5, -30}, 0, -25}, {{500, 0, 10}, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    double side = 0;
    EXPECT_EQ(split_body_side(surface, box(c.corner, {10, 10, 10}), &side), c.result);
    if (c.result == 0) {
      EXPECT_NEAR(side, c.side, 1e-3);
    }
  }
}

// The sorting of pieces: above (z > 0), below, and beyond the surface (no
// side of its own).
TEST_F(Split_sides, PiecesAreSortedByTheirSides) {
  enum Where { above, below, beyond };
  struct Case {
    const char* name;
    int operation;
    std::vector<Where> pieces;
    int result;
    std::vector<Where> kept, discarded;
  };
  const Case cases[] = {
      {"both sided, 4", 4, {above, below}, 0, {above}, {below}},
      {"both sided, 5", 5, {above, below}, 0, {below}, {above}},
      {"two, one sided: the other opposite", 4, {beyond, above}, 0, {above}, {beyond}},
      {"two, one sided, 5", 5, {above, beyond}, 0, {beyond}, {above}},
      {"all but one discarded: that one kept", 4, {below, beyond, below}, 0, {beyond}, {below, below}},
      {"one kept, two without a side", 4, {beyond, beyond, above}, -1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    std::vector<int> pieces;
    std::vector<std::pair<int, Where>> made;
    for (Where w : c.pieces) {
      const gf::P3 corner = w == above ? gf::P3{-5, -5, 0} : w == below ? gf::P3{-5, -5, -10} : gf::P3{500, 0, 0};
      pieces.push_back(box(corner, {10, 10, 10}));
      made.emplace_back(pieces.back(), w);
    }
    std::vector<int> kept, discarded;
    EXPECT_EQ(classify_split_bodies(c.operation, pieces, b.block(), surface_id, kept, discarded), c.result);
    auto where = [&](const std::vector<int>& tags) {
      std::vector<Where> found;
      for (int t : tags)
        for (const auto& [tag, w] : made)
          if (tag == t) found.push_back(w);
      return found;
    };
    if (c.result != 0) {
      EXPECT_NE(progress_text().find("Error in split - required body not identified\n"), std::string::npos);
      continue;
    }
    EXPECT_EQ(where(kept), c.kept);
    EXPECT_EQ(where(discarded), c.discarded);
  }
}

// A face on the surface, and an open solid of it, split by the face's
// normal: along the surface it keeps what the surface keeps, against it
// the other side.
TEST_F(Split_sides, AFaceSplitsByItsOwnNormal) {
  struct Case {
    const char* name;
    int dirn;
    bool open_solid;
    double kept_z;  // of the piece operation 4 keeps
  };
  const Case cases[] = {{"face along its surface", 1, false, 0},
                        {"face against its surface", -1, false, -10},
                        {"open solid of a face against its surface", -1, true, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int splitter = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface_id, 0, 0, c.dirn));
    if (c.open_solid) {
      const int one = 1;
      splitter = b.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, &one, &splitter));
    }
    const int above = box({-5, -5, 0}, {10, 10, 10}), below = box({-5, -5, -10}, {10, 10, 10});
    std::vector<int> kept, discarded;
    ASSERT_EQ(classify_split_bodies(4, {above, below}, b.block(), splitter, kept, discarded), 0) << progress_text();
    EXPECT_EQ(kept, std::vector<int>{c.kept_z == 0 ? above : below});
    EXPECT_EQ(discarded, std::vector<int>{c.kept_z == 0 ? below : above});
  }
}

// A copy of a psurface loses one multiplicity of each interior knot of
// full multiplicity (degree above 1), with the poles through which the
// surface passes there; other knots stay.
TEST_F(Split_sides, SplitSurfaceKnotsOfFullMultiplicityAreReduced) {
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    int taken;
    std::vector<double> reduced;
    std::vector<int> columns;  // the columns of poles left
  };
  const Case cases[] = {
      {"quadratic, a knot of multiplicity 2", 2, {0, 0, 1, 1, 2, 2}, 1, {0, 0, 1, 2, 2}, {0, 1, 3, 4}},
      {"quadratic, simple knots", 2, {0, 0, 1, 2, 3, 3}, 0, {0, 0, 1, 2, 3, 3}, {0, 1, 2, 3, 4}},
      {"linear", 1, {0, 1, 2, 3, 4}, 0, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::Pole_grid g;
    g.du = c.degree;
    g.dv = 1;
    g.ncols = 5;
    g.nrows = 2;
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 5; ++k) g.poles.push_back({10.0 * k, 10.0 * r, k == 2 ? 5.0 : 0.0, 1});
    g.uknots = c.knots;
    g.vknots = {0, 1};
    PSURFACE* original = pf::psurface_of(g);
    PSURFACE* copy = copy_psurface(&original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reduce_split_surface_knots(copy), c.taken);
    ASSERT_EQ(copy->ncols, static_cast<short>(c.columns.size()));
    EXPECT_EQ(std::vector<double>(copy->uknots, copy->uknots + copy->ncols + copy->degree_u - 1), c.reduced);
    for (int r = 0; r < copy->nrows; ++r)
      for (std::size_t k = 0; k < c.columns.size(); ++k)
        EXPECT_EQ(copy->rows[r][k][0] + copy->origin[0], 10.0 * c.columns[k]) << r << " " << k;
    EXPECT_EQ(original->ncols, 5);
    free_psurface(&copy);
    free_psurface(&original);
  }
}

}  // namespace
