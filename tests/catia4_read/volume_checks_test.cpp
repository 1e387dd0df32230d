// The checks run after the topology sort: orientation records and the
// geometric orientation of a volume's first shell.
#include <gtest/gtest.h>

#include <vector>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/brep/topology_sort.h"
#include "catia4/decode/brep/volume_checks.h"
#include "gco/model/entity_header.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/closed_psurfaces.h"
#include "tests/support/loose_faces.h"
#include "tests/support/test_env.h"

namespace {

class Volume_checks_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_brep_read_state();
    open_progress();
  }
  void TearDown() override {
    reset_brep_read_state();
    Gcv_test::TearDown();
  }
};

FACE* face(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }

// A sorted capped cylinder as a BREPSOL in slot 1.
Loose_ids sorted_cylinder(Test_block& b, double x0) {
  b.add_empty();
  const int solid = b.add_empty();
  Loose_ids ids = add_split_cylinder(b, solid, true, x0);
  std::vector<int> gco_ids(4, -1);
  EXPECT_EQ(sort_volume_topology(4, ids.faces.data(), *b.block(), b.count(), gco_ids), 0);
  const int shells[1] = {4};
  b[solid].header = create_entity_header(600, GCO_BREPSOL, 0, 'm', 'y', 'y', 'n');
  b[solid].entity = create_bsolid(CREATE_BSOLID_FULL, 0, 1, shells, ids.faces.data());
  return ids;
}

// Face normal (surface normal times dirn) dotted with the outward direction
// at one known point of each face.
void expect_outward(Test_block& b, const Loose_ids& ids, double x0) {
  const double samples[4][3] = {{x0, 1, 1}, {x0, -1, 1}, {x0 + 0.2, 0.1, 0}, {x0 + 0.2, 0.1, 2}};
  const double out[4][3] = {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    const FACE* f = face(b, ids.faces[static_cast<size_t>(i)]);
    double eval[9], uv[2] = {0, 0}, normal[3];
    ASSERT_EQ(surface_point_to_uv(samples[i], b.block(), f->surfid, 1e-6, 0, 1, eval, uv), 0);
    ASSERT_EQ(eval_surface_normal(b.block(), f->surfid, uv, normal), 0);
    const double d = f->dirn * (normal[0] * out[i][0] + normal[1] * out[i][1] + normal[2] * out[i][2]);
    EXPECT_GT(d, 0.99) << "face " << i;
  }
}

TEST_F(Volume_checks_test, TheFirstShellIsTurnedOutwardsWhereverTheSolidLies) {
  for (double x0 : {0.0, -250000.0}) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "x0 " << x0 << (reversed ? " reversed" : ""));
      Test_block b;
      const Loose_ids ids = sorted_cylinder(b, x0);
      if (reversed)
        for (int f : ids.faces) face(b, f)->dirn = -face(b, f)->dirn;
      ASSERT_EQ(check_volume_orientation(*b.block(), b.count(), 1), 0) << progress_text();
      expect_outward(b, ids, x0);
    }
  }
}

// An orientation record: shell count, face counts, then the packed words
// from word (n / 4) * 4 + 4.
std::vector<unsigned char> record_of(const std::vector<int>& counts, const std::vector<int>& packed) {
  std::vector<int> words{static_cast<int>(counts.size())};
  words.insert(words.end(), counts.begin(), counts.end());
  words.resize(static_cast<size_t>(counts.size() / 4 * 4 + 4), 0);
  words.insert(words.end(), packed.begin(), packed.end());
  std::vector<unsigned char> bytes;
  for (int w : words) {
    bytes.push_back(static_cast<unsigned char>((w >> 8) & 0xff));
    bytes.push_back(static_cast<unsigned char>(w & 0xff));
  }
  return bytes;
}

TEST_F(Volume_checks_test, OrientationRecordsAgainstTheSortedFaces) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    std::vector<int> packed;
    int cut;          // bytes dropped from the end
    int result;       // -1, -2, 0, or k + 100: face k of the list
    int first_dirn;   // dirn of the first face afterwards (result 0)
  };
  // Four faces of one shell, all of dirn +1 when the check starts.
  const std::vector<Case> cases = {
      {"all positive", {4}, {0x0101, 0x0101}, 0, 0, 1},
      {"all reversed", {4}, {0x0000, 0x0000}, 0, 0, -1},
      {"a negative word is not 256 or more", {4}, {0x8000, 0x8000}, 0, 0, -1},
      {"third face disagrees", {4}, {0x0101, 0x0001}, 0, 102, 1},
      {"second face disagrees", {4}, {0x0100, 0x0101}, 0, 101, 1},
      {"shell count", {2, 2}, {0x0101, 0x0101}, 0, -1, 1},
      {"face count", {3}, {0x0101, 0x0101}, 0, -2, 1},
      {"record too short", {4}, {0x0101, 0x0101}, 2, -2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const Loose_ids ids = sorted_cylinder(b, 0);
    for (int f : ids.faces) face(b, f)->dirn = 1;
    std::vector<unsigned char> bytes = record_of(c.counts, c.packed);
    bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
    const int rc = check_face_orientations(*b.block(), b.count(), 1, bytes.data(), static_cast<int>(bytes.size()));
    if (c.result >= 100) {
      EXPECT_EQ(rc, ids.faces[static_cast<size_t>(c.result - 100)]);
    } else {
      EXPECT_EQ(rc, c.result);
    }
    if (c.result == 0) {
      for (int f : ids.faces) EXPECT_EQ(face(b, f)->dirn, c.first_dirn);
    }
  }
}

TEST_F(Volume_checks_test, TheFacetToleranceIsResolvedOncePerRun) {
  run_settings.facet.soltol = 0.000001;
  GCO_block_struct empty{};
  check_face_facets(1, empty, 0, 0);
  check_face_facets(1, empty, 0, 0);
  const std::string text = progress_text();
  EXPECT_NE(text.find("<INFO> - facet tol 0.000001 too small, using default '0.01/units'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<SURF_CHCK> - Facetting tol set to '0.010000'\n"), std::string::npos);
  EXPECT_EQ(text.find("<SURF_CHCK> - Facetting tol"), text.rfind("<SURF_CHCK> - Facetting tol"));
  EXPECT_DOUBLE_EQ(catia4_facet_tol(), 0.01);
  reset_brep_read_state();
  EXPECT_EQ(catia4_facet_tol(), -1);
}

// Two faces on surfaces read from one element (the same he_id), a square
// tube whose seam is open by 0.01: its closure shows only at the coarse
// tolerance, so the seams are matched only when face i's first loop shares
// two edges with face j.
TEST_F(Volume_checks_test, SplitSurfacesAreClosedOnlyAcrossTwoSharedEdges) {
  for (int shared : {1, 2}) {
    SCOPED_TRACE(shared);
    Test_block b;
    b.add_empty();
    PSURFACE* tube = closed_psurfaces::square_tube();
    for (int r = 0; r < tube->nrows; ++r) tube->rows[r][tube->ncols - 1][0] += 0.01;
    const int sa = b.add(GCO_PSURFACE, tube, Slot_spec{.he_id = 77});
    const int sb = b.add(GCO_PSURFACE, copy_psurface(&tube), Slot_spec{.he_id = 77});
    FACE* fi = create_face(CREATE_FACE_FULL, 0, sa, 1, 3, 1);
    FACE* fj = create_face(CREATE_FACE_FULL, 0, sb, 1, 3, 1);
    fi->nedges[0] = fj->nedges[0] = 3;
    const int i = b.add(GCO_FACE, fi), j = b.add(GCO_FACE, fj);
    for (int k = 0; k < 3; ++k) {
      const int faceid[2] = {i, k < shared ? j : -1};
      const int verts[2] = {0, 0};
      const int e = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, k < shared ? 2 : 1, faceid, verts));
      fi->edgeptr[k] = e;
      fj->edgeptr[k] = e;
    }
    const int faces[2] = {i, j};
    EXPECT_EQ(check_closed_faces(2, faces, *b.block(), b.count()), 0);
    const PSURFACE* a = static_cast<PSURFACE*>(b[sa].entity);
    const PSURFACE* c = static_cast<PSURFACE*>(b[sb].entity);
    for (const PSURFACE* p : {a, c}) {
      const double gap = p->rows[0][p->ncols - 1][0] - p->rows[0][0][0];
      if (shared == 2) {
        EXPECT_EQ(gap, 0);
      } else {
        EXPECT_NEAR(gap, 0.01, 1e-12);
      }
    }
  }
}

}  // namespace
