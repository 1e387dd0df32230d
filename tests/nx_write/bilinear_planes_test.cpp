// Bilinear face surfaces as planes: a face on a planar 2 x 2 psurface gets a
// plane and a rebuilt curve list; other psurfaces stay.

#include <gtest/gtest.h>

#include "gco/records/brep_topology.h"
#include "gco/model/entity_header.h"
#include "gco/records/psurface_plane.h"
#include "nx/writer/geometry/bilinear_planes.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/brep_fixtures.h"

namespace {

struct Plane_case {
  const char* label;
  short columns;  // poles per row (2 or 3)
  double lift;    // z of the last pole: not planar when not 0
  int type;       // the surface slot's type afterwards
};

TEST_F(Nx_write_test, BilinearPsurfacesOfFacesBecomePlanes) {
  const Plane_case cases[] = {
      {"planar 2 x 2", 2, 0, GCO_PLANE},
      {"twisted 2 x 2", 2, 3, GCO_PSURFACE},
      {"planar 2 x 3", 3, 0, GCO_PSURFACE},
  };
  for (const Plane_case& c : cases) {
    SCOPED_TRACE(c.label);
    Test_block b;
    const Brep_fixture_ids ids = add_square_sheet(b, 10.0);
    const int s = ids.surfaces[0];
    free_gco_entity(b.slots(), s);
    std::vector<double> poles;
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < c.columns; ++k) {
        const bool last = r == 1 && k == c.columns - 1;
        for (double v : {10.0 * k / (c.columns - 1), 10.0 * r, last ? c.lift : 0.0, 1.0}) poles.push_back(v);
      }
    PSURFACE* ps = create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), c.columns, short(2), poles.data(), 0.0);
    ASSERT_NE(ps, nullptr);
    b[s] = HEntity_definition{0, -1, create_entity_header(600, GCO_PSURFACE, 0, 'm', 'y', 'y', 'g'), nullptr, nullptr, ps};
    EXPECT_EQ(psurfaces_to_planes(*b.block(), 1.0), 0);
    EXPECT_EQ(b[s].header->entity_type, c.type);
    const FACE* f = static_cast<const FACE*>(b[ids.faces[0]].entity);
    ASSERT_EQ(f->ndom, 1);
    EXPECT_EQ(f->nedges[0], 4);
    if (c.type == GCO_PLANE) {
      for (int k = 0; k < 4; ++k) EXPECT_NE(f->edgecurve[k], nullptr);
    }
  }
}

}  // namespace
