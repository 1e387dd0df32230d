// Kernel bodies read into GCO B-rep solids: the counts of faces, edges and
// vertices of the kernel's own bodies, their links, mass properties against
// the kernel's, the shells of regions, failed faces read alone, the check
// report of injected faults and MERGEN's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "nx/read/geometry/body_faces.h"
#include "nx/read/geometry/body_reader.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/nx_read/body_read_support.h"
#include "tests/support/block_builder.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

namespace kb = kernel_bodies;

class BodyReaderTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    run_settings.scale = 1000;
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block_);
    kernel_faults_off();
    Gcv_test::TearDown();
  }
  // Reads the body from slot 1 on (slot 0 stands for the DESIGN).
  int read(int body, int* merge = nullptr) {
    int merged = 0;
    if (used_ == 0) used_ = reserve_design_slot(&block_);
    const int r = rd_body_ps(body, &block_, &used_, merge ? merge : &merged);
    return r;
  }
  GCO_block_struct block_{nullptr, 0, 0, -1};
  int used_ = 0;
};

TEST_F(BodyReaderTest, CubeBecomesOneClosedSolidWithSharedEdges) {
  const kb::Made cube = kb::cube(0.01);
  ASSERT_TRUE(cube.ok()) << cube.error;
  ASSERT_EQ(read(cube.body), 0) << progress_text();
  const Brep_counts counts = count_brep(&block_, 1, used_);
  ASSERT_EQ(counts.solids.size(), 1u);
  const int h = counts.solids[0];
  EXPECT_EQ(block_.gco_data[h].header->entity_type, GCO_BREPSOL);
  EXPECT_EQ(block_.gco_data[h].he_id, cube.body);
  const BREPSOL* solid = static_cast<const BREPSOL*>(block_.gco_data[h].entity);
  EXPECT_EQ(solid->complet, 0);
  EXPECT_EQ(solid->nshells, 1);
  EXPECT_EQ(counts.faces, 6);
  EXPECT_EQ(counts.edges, 12);
  EXPECT_EQ(counts.vertices, 8);
  EXPECT_EQ(check_brep_links(&block_, h), "");
}

}  // namespace

namespace {

int make_cylinder() {
  const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, r = 0.01, h = 0.03;
  int body = 0, ifail = 0;
  CRCYSO(base, axis, &r, &h, &body, &ifail);
  return ifail == 0 ? body : 0;
}
int make_cone() {
  const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, r0 = 0.01, r1 = 0, h = 0.02;
  int body = 0, ifail = 0;
  CRCOSO(base, axis, &r0, &r1, &h, &body, &ifail);
  return ifail == 0 ? body : 0;
}
int make_sphere() {
  const double centre[3] = {0, 0, 0}, r = 0.01;
  int body = 0, ifail = 0;
  CRSPSO(centre, &r, &body, &ifail);
  return ifail == 0 ? body : 0;
}
int make_torus() {
  const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, R = 0.02, r = 0.005;
  int body = 0, ifail = 0;
  CRTOSO(centre, axis, &R, &r, &body, &ifail);
  return ifail == 0 ? body : 0;
}
int make_cube() { return kb::cube(0.01).body; }

// The cube [0, 0.03]^3 with cubic voids of 0.006 at the corners given.
int make_hollow_block(const std::vector<kb::Point>& void_corners) {
  const kb::Made outer = kb::polyhedron(kb::cube_points(0.03), kb::cube_faces(), KERNEL_CREATE_SOLID);
  if (!outer.ok()) return 0;
  std::vector<int> tools;
  for (const kb::Point& corner : void_corners) {
    const kb::Made inner = kb::polyhedron(kb::cube_points(0.006, corner), kb::cube_faces(), KERNEL_CREATE_SOLID);
    if (!inner.ok()) return 0;
    tools.push_back(inner.body);
  }
  int list = 0, ifail = 0;
  const int type = KERNEL_LIST_TAGS, position = 1, count = static_cast<int>(tools.size());
  CRLIST(&type, &list, &ifail);
  PTTGLI(&list, &position, &count, tools.data(), &ifail);
  int n = 0, results = 0;
  SUBBYS(&outer.body, &list, &n, &results, &ifail);
  return ifail == 0 && n == 1 ? outer.body : 0;
}

struct Primitive_case {
  const char* name;
  int (*make)();
  int faces, edges, vertices;  // as read (closed faces split along their seams); -1 not checked
};

// A whole sphere or torus is one face without loops: read with ndom 0,
// without the preparation and with it (its closed-face split leaves a
// whole face as it is).
TEST_F(BodyReaderTest, LooplessFacesHaveNoDomain) {
  for (const int prepsol : {0, 1}) {
    SCOPED_TRACE(prepsol);
    run_settings.nx_reader.prepsol = prepsol;
    for (int (*make)() : {make_sphere, make_torus}) {
      free_gco_block(&block_);
      used_ = 0;
      ASSERT_EQ(read(make()), 0) << progress_text();
      const Brep_counts counts = count_brep(&block_, 1, used_);
      ASSERT_EQ(counts.solids.size(), 1u);
      EXPECT_EQ(block_.gco_data[counts.solids[0]].header->entity_type, GCO_BREPSOL);
      ASSERT_EQ(counts.faces, 1);
      EXPECT_EQ(counts.edges, 0);
      for (int i = 1; i < used_; ++i)
        if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == GCO_FACE) {
          EXPECT_EQ(static_cast<const FACE*>(block_.gco_data[i].entity)->ndom, 0);
        }
    }
  }
}

// Each primitive read with mprops: one solid, its topology linked both
// ways, MPROPS volume and area within 1e-6 of the kernel's own measure.
TEST_F(BodyReaderTest, PrimitivesReadWithTheirTopologyAndMassProperties) {
  run_settings.mprops = 11295;
  Scoped_env env;
  env.set("VX_UG_MASS_PROP_ACC", "1");
  const Primitive_case cases[] = {
      {"cube", make_cube, 6, 12, 8},
      {"cylinder", make_cylinder, 4, 8, 6},
      {"cone", make_cone, 3, 5, 4},
      {"sphere", make_sphere, -1, -1, -1},
      {"torus", make_torus, -1, -1, -1},
  };
  for (const Primitive_case& c : cases) {
    SCOPED_TRACE(c.name);
    free_gco_block(&block_);
    used_ = 0;
    const int body = c.make();
    ASSERT_GT(body, 0);
    const double volume = nx_kernel_volume(body), area = nx_kernel_area(body);
    ASSERT_EQ(read(body), 0) << progress_text();
    const Brep_counts counts = count_brep(&block_, 1, used_);
    ASSERT_EQ(counts.solids.size(), 1u);
    const int h = counts.solids[0];
    EXPECT_EQ(block_.gco_data[h].he_id, body);
    double mp[5] = {0, 0, 0, 0, 0};
    ASSERT_EQ(get_solid_mprops(block_.gco_data, h, mp), 0);
    EXPECT_NEAR(mp[0], volume * 1e9, 1e-6 * volume * 1e9);
    EXPECT_NEAR(mp[1], area * 1e6, 1e-6 * area * 1e6);
    EXPECT_EQ(attribute_count(&block_, h, 80001), 1);
    if (c.faces < 0) continue;
    EXPECT_EQ(block_.gco_data[h].header->entity_type, GCO_BREPSOL);
    EXPECT_EQ(counts.faces, c.faces);
    EXPECT_EQ(counts.edges, c.edges);
    EXPECT_EQ(counts.vertices, c.vertices);
    EXPECT_EQ(check_brep_links(&block_, h), "");
  }
}

// The cylinder read without preparation keeps its kernel topology: three
// faces, two circles, two vertices.  Its side face runs against its
// CYLINDER (whose own normal points towards the axis): direction -1, the
// kernel's loops reversed with negated directions.  As a sheet turned
// over, the side runs along it: direction 1, and the kernel's loops,
// which now run the other way, as they are: on the surface the same loops
// as before.
TEST_F(BodyReaderTest, FaceDirectionOfMinusOneReversesTheLoops) {
  run_settings.nx_reader.prepsol = 0;
  const int body = make_cylinder();
  ASSERT_EQ(read(body), 0) << progress_text();
  Brep_counts counts = count_brep(&block_, 1, used_);
  EXPECT_EQ(counts.faces, 3);
  EXPECT_EQ(counts.edges, 2);
  EXPECT_EQ(counts.vertices, 2);
  // The side face: two loops of one circle each.
  auto side_uses = [&](GCO_block_struct* block, int to, int* dirn) {
    std::vector<int> directions;
    for (int i = 1; i < to; ++i) {
      const HEntity_definition& s = block->gco_data[i];
      if (!s.header || s.header->entity_type != GCO_FACE) continue;
      const FACE* f = static_cast<const FACE*>(s.entity);
      if (f->ndom != 2) continue;
      *dirn = f->dirn;
      for (int k = 0; k < 2; ++k) directions.push_back(f->direction[k]);
    }
    return directions;
  };
  int dirn = 0;
  const std::vector<int> plain = side_uses(&block_, used_, &dirn);
  ASSERT_EQ(plain.size(), 2u);
  // The solid's side faces away from the axis, the CYLINDER's own normal
  // towards it.
  EXPECT_EQ(dirn, -1);

  free_gco_block(&block_);
  used_ = 0;
  const int sheet = make_cylinder();
  std::vector<int> discs;
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&sheet, &face_class, &list, &count, &ifail);
  ASSERT_EQ(count, 3);
  std::vector<int> faces(3);
  const int one = 1;
  GTTGLI(&list, &one, &count, faces.data(), &ifail);
  for (const int f : faces) {
    int surface = 0, sense = 0, kind = 0, n = 0;
    double data[11];
    IDSOFF(&f, &surface, &sense, &ifail);
    OUTSUR(&surface, &kind, &n, data, &ifail);
    if (kind == KERNEL_SURFACE_PLANE) {
      PIERCE(&f, &ifail);
      ASSERT_EQ(ifail, 0);
      break;
    }
  }
  NEGENT(&sheet, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(read(sheet), 0) << progress_text();
  const std::vector<int> turned = side_uses(&block_, used_, &dirn);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(dirn, 1);
  EXPECT_EQ(turned, plain);
}

// Voids: one outer shell with one or two voids gives one BREPSOL of two or
// three shells; the void regions are skipped; the volume is the block's
// less its voids.
TEST_F(BodyReaderTest, VoidShellsJoinTheirOuterShell) {
  run_settings.mprops = 11295;
  struct Case {
    std::vector<kb::Point> voids;
    int shells;
  };
  const Case cases[] = {{{{0.005, 0.005, 0.005}}, 2}, {{{0.005, 0.005, 0.005}, {0.018, 0.018, 0.018}}, 3}};
  for (const Case& c : cases) {
    free_gco_block(&block_);
    used_ = 0;
    const int body = make_hollow_block(c.voids);
    ASSERT_GT(body, 0);
    int n_regions = 0;
    int* regions = nullptr;
    ASSERT_EQ(PK_BODY_ask_regions(body, &n_regions, &regions), 0);
    PK_MEMORY_free(regions);
    EXPECT_EQ(n_regions, 2 + static_cast<int>(c.voids.size()));
    ASSERT_EQ(read(body), 0) << progress_text();
    const Brep_counts counts = count_brep(&block_, 1, used_);
    ASSERT_EQ(counts.solids.size(), 1u);
    const BREPSOL* solid = static_cast<const BREPSOL*>(block_.gco_data[counts.solids[0]].entity);
    EXPECT_EQ(solid->nshells, c.shells);
    EXPECT_EQ(solid->complet, 0);
    EXPECT_EQ(counts.faces, 6 * c.shells);
    EXPECT_EQ(check_brep_links(&block_, counts.solids[0]), "");
    double mp[5];
    ASSERT_EQ(get_solid_mprops(block_.gco_data, counts.solids[0], mp), 0);
    const double expected = (27e-6 - static_cast<double>(c.voids.size()) * 0.216e-6) * 1e9;
    EXPECT_NEAR(mp[0], expected, 1e-6 * expected);
  }
}

// A sheet body becomes an OPENSOL of its one face; with mprops its MPROPS
// holds volume 0 and its area.
TEST_F(BodyReaderTest, SheetBodyBecomesAnOpenSolid) {
  run_settings.mprops = 11295;
  const kb::Made sheet = kb::polygon_sheet({{0, 0, 0}, {0.02, 0, 0}, {0.02, 0.01, 0}, {0, 0.01, 0}});
  ASSERT_TRUE(sheet.ok()) << sheet.error;
  ASSERT_EQ(read(sheet.body), 0) << progress_text();
  const Brep_counts counts = count_brep(&block_, 1, used_);
  ASSERT_EQ(counts.solids.size(), 1u);
  const int h = counts.solids[0];
  EXPECT_EQ(block_.gco_data[h].header->entity_type, GCO_OPENSOL);
  EXPECT_EQ(static_cast<const BREPSOL*>(block_.gco_data[h].entity)->complet, 1);
  EXPECT_EQ(counts.faces, 1);
  EXPECT_EQ(counts.edges, 4);
  double mp[5];
  ASSERT_EQ(get_solid_mprops(block_.gco_data, h, mp), 0);
  EXPECT_EQ(mp[0], 0.0);
  EXPECT_NEAR(mp[1], 200.0, 1e-6 * 200);
  EXPECT_NE(progress_text().find("type open solid"), std::string::npos);
}

// A face whose read fails inside the shell is read again alone: it becomes
// a one-face OPENSOL, and the solid an OPENSOL of the other five faces.
TEST_F(BodyReaderTest, FaceFailingInItsShellIsReadAlone) {
  const kb::Made cube = kb::cube(0.01);
  ASSERT_TRUE(cube.ok());
  // The first face's surface enquiry fails once.
  kernel_fault_set("OUTSUR", 1, KERNEL_BAD_VALUE);
  ASSERT_EQ(read(cube.body), 0) << progress_text();
  const Brep_counts counts = count_brep(&block_, 1, used_);
  ASSERT_EQ(counts.solids.size(), 2u);
  std::vector<int> sizes;
  for (const int h : counts.solids) {
    EXPECT_EQ(block_.gco_data[h].header->entity_type, GCO_OPENSOL);
    const BREPSOL* s = static_cast<const BREPSOL*>(block_.gco_data[h].entity);
    sizes.push_back(sum_counts(s->nfaces, s->nshells));
    EXPECT_EQ(check_brep_links(&block_, h), "") << h;
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{1, 5}));
  EXPECT_EQ(counts.faces, 6);
  // No edge lists a face slot that was released.
  for (int i = 1; i < used_; ++i) {
    const HEntity_definition& s = block_.gco_data[i];
    if (!s.header || s.header->entity_type != GCO_EDGE) continue;
    const EDGE* e = static_cast<const EDGE*>(s.entity);
    for (int k = 0; k < e->nface; ++k) {
      const int f = e->faceid[k];
      ASSERT_TRUE(f > 0 && f < used_ && block_.gco_data[f].header) << i;
      EXPECT_EQ(block_.gco_data[f].header->entity_type, GCO_FACE) << i;
    }
  }
}

// A third face on an edge fails the face: it is withdrawn from the edges it
// had joined before the failing one, and its slots are released.
TEST_F(BodyReaderTest, ThirdFaceOnAnEdgeFailsAndIsWithdrawn) {
  const kb::Made cube = kb::cube(0.01);
  ASSERT_TRUE(cube.ok());
  used_ = reserve_design_slot(&block_);
  const int first = used_;
  int fa = 0, fid = 0, kind = 0;
  ASSERT_EQ(rd_face(cube.faces[0], &block_, &used_, first, &fa, &kind), 0);
  // The face sharing face 0's first edge is left out; the others fill
  // every other edge of face 0 with a second face.
  const FACE* face0 = static_cast<const FACE*>(block_.gco_data[fa].entity);
  const int first_edge = block_.gco_data[face0->edgeptr[0]].he_id;
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&first_edge, &face_class, &list, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  std::vector<int> edge_faces(static_cast<std::size_t>(count));
  const int one = 1;
  GTTGLI(&list, &one, &count, edge_faces.data(), &ifail);
  for (std::size_t k = 1; k < cube.faces.size(); ++k) {
    if (std::find(edge_faces.begin(), edge_faces.end(), cube.faces[k]) != edge_faces.end()) continue;
    ASSERT_EQ(rd_face(cube.faces[k], &block_, &used_, first, &fid, &kind), 0);
  }
  const int before = used_;
  EXPECT_EQ(rd_face(cube.faces[0], &block_, &used_, first, &fid, &kind), -1);
  EXPECT_NE(progress_text().find("Error in number of faces for gco edge id"), std::string::npos);
  release_read_slots(&block_, before, &used_);
  EXPECT_EQ(used_, before);
  const EDGE* shared = static_cast<const EDGE*>(block_.gco_data[face0->edgeptr[0]].entity);
  EXPECT_EQ(shared->nface, 1);
  for (int i = 1; i < used_; ++i) {
    const HEntity_definition& s = block_.gco_data[i];
    if (!s.header || s.header->entity_type != GCO_EDGE) continue;
    const EDGE* e = static_cast<const EDGE*>(s.entity);
    EXPECT_LE(e->nface, 2);
    for (int k = 0; k < e->nface; ++k) EXPECT_LT(e->faceid[k], before) << i;
  }
}

// checksol: each injected fault is reported with its text, the run status
// set, and the body read all the same.
TEST_F(BodyReaderTest, CheckReportsInjectedFaults) {
  struct Case {
    int token;
    const char* text;
  };
  const Case cases[] = {
      {13801, "Body is inside out\n"},
      {13806, "Error - degenerate geometry\n"},
      {13805, "Error - geometry self intersects\n"},
      {13816, "Error - face - face inconsistency\n"},
      {13818, "Vertex not on curve"},
      {13822, "Vertex not on surface"},
      {13823, "Edge not on surface"},
      {13829, "Error - face - face check\n"},
      {13808, "CHCKEN error 13808"},
  };
  run_settings.nx_reader.checksol = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    free_gco_block(&block_);
    used_ = 0;
    run_status = 0;
    open_progress();
    const kb::Made cube = kb::cube(0.01);
    kernel_fault_set_return("CHCKEN finding", 1, c.token, 1);
    EXPECT_EQ(read(cube.body), 0);
    const std::string text = progress_text();
    EXPECT_NE(text.find("Error - body to be read is invalid"), std::string::npos) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    EXPECT_NE(text.find("Error report ends"), std::string::npos);
    EXPECT_EQ(run_status, 1);
    EXPECT_EQ(count_brep(&block_, 1, used_).faces, 6);
  }
  // A valid body says so.
  free_gco_block(&block_);
  used_ = 0;
  run_status = 0;
  open_progress();
  EXPECT_EQ(read(kb::cube(0.01).body), 0);
  EXPECT_NE(progress_text().find("Body check : body to be read is valid"), std::string::npos);
  EXPECT_EQ(run_status, 0);
}

// MERGEN runs only without ditto: nothing to merge gives 48, a failure its
// code, ditto 1 (not called).
TEST_F(BodyReaderTest, MergeResultTellsWhatMergenDid) {
  int merged = 0;
  run_settings.ditto = 1;
  ASSERT_EQ(read(make_cube(), &merged), 0);
  EXPECT_EQ(merged, 1);
  run_settings.ditto = 0;
  ASSERT_EQ(read(make_cube(), &merged), 0);
  EXPECT_EQ(merged, KERNEL_NOTHING_MERGED);
  kernel_fault_set("MERGEN", 1, KERNEL_BAD_VALUE);
  ASSERT_EQ(read(make_cube(), &merged), 0);
  EXPECT_EQ(merged, KERNEL_BAD_VALUE);
  // A failure is written only with read_diags.
  EXPECT_EQ(progress_text().find("in MERGEN call"), std::string::npos);
  run_settings.nx_reader.read_diags = 1;
  kernel_fault_set("MERGEN", 1, KERNEL_BAD_VALUE);
  ASSERT_EQ(read(make_cube(), &merged), 0);
  EXPECT_NE(progress_text().find("Error 104 in MERGEN call for BODY tag"), std::string::npos);
}

// Kernel enquiries about the body end it with -1.
TEST_F(BodyReaderTest, FailedBodyEnquiriesEndTheBody) {
  const char* routines[] = {"ENBYTY", "PK_BODY_ask_regions", "PK_REGION_is_solid", "PK_REGION_ask_shells",
                            "PK_SHELL_find_sign"};
  for (const char* routine : routines) {
    SCOPED_TRACE(routine);
    const int body = make_cube();
    kernel_fault_set(routine, 1, KERNEL_BAD_VALUE);
    EXPECT_EQ(read(body), -1);
    kernel_faults_off();
  }
}

}  // namespace
namespace {

// With the Solid class masked out every face is read alone as its own
// OPENSOL: the cylinder's side, split along its seam by its vertex loops'
// pass, becomes one OPENSOL listing every face the split gave.
TEST_F(BodyReaderTest, FacesReadAloneListEveryFaceTheSplitGives) {
  entity_masks.mask_file = 1;
  entity_masks.classes[MASK_SOLID] = 0;
  ASSERT_EQ(read(make_cylinder()), 0) << progress_text();
  const Brep_counts counts = count_brep(&block_, 1, used_);
  ASSERT_EQ(counts.solids.size(), 3u);
  int listed = 0;
  std::vector<int> sizes;
  for (const int h : counts.solids) {
    EXPECT_EQ(block_.gco_data[h].header->entity_type, GCO_OPENSOL);
    const BREPSOL* s = static_cast<const BREPSOL*>(block_.gco_data[h].entity);
    EXPECT_EQ(s->nshells, 1);
    EXPECT_EQ(s->complet, 1);
    sizes.push_back(s->nfaces[0]);
    listed += s->nfaces[0];
    EXPECT_EQ(check_brep_links(&block_, h), "") << h;
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes.back(), 2);
  EXPECT_EQ(listed, counts.faces);
  // Without the Face class either nothing is read.
  free_gco_block(&block_);
  used_ = 0;
  entity_masks.classes[MASK_FACE] = 0;
  EXPECT_EQ(read(make_cylinder()), 0);
  EXPECT_TRUE(count_brep(&block_, 1, used_).solids.empty());
}

}  // namespace

namespace {

// A uv line of degree 1 from one (u, v) to another.
PCURVE* uv_line(double u0, double v0, double u1, double v1) {
  PCURVE* c = create_pcurve_poles(PCURVE_MODE_NURBS, 1, 2);
  if (!c || !add_pcurve_knots(&c)) return nullptr;
  c->origin[0] = u0;
  c->origin[1] = v0;
  c->poles[0][0] = c->poles[0][1] = c->poles[0][2] = 0;
  c->poles[1][0] = u1 - u0;
  c->poles[1][1] = v1 - v0;
  c->poles[1][2] = 0;
  c->poles[0][3] = c->poles[1][3] = 1;
  c->knots[0] = 0;
  c->knots[1] = 1;
  finish_pcurve(c, PCURVE_MODE_NURBS);
  return c;
}

// The z extent of a psurface's poles.
double pole_height(const PSURFACE* s) {
  double low = 1e300, high = -1e300;
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) {
      low = std::min(low, s->rows[r][c][2]);
      high = std::max(high, s->rows[r][c][2]);
    }
  return high - low;
}

// A face of kind torus on a closed B-surface tube 20 m across (a square
// prism, closed in u, 2 m high over v in [0, 1]) bounded by two loops
// once round u, up at v = 0.25 and down at v = 0.75, is cut to that band:
// its v knots run from 0 to 1 over it, its poles are relative to the first
// and its uv curves are freed to be made again (here without a kernel
// face behind it).
TEST_F(BodyReaderTest, LargeTorusBandIsCutToItsLoops) {
  for (const bool down_first : {false, true}) {
    SCOPED_TRACE(down_first);
    Test_block b;
    PSURFACE* s = create_psurface_poles(PSURFACE_MODE_NURBS, 1, 1, 5, 2, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(add_psurface_knots(&s, 'u'));
    ASSERT_TRUE(add_psurface_knots(&s, 'v'));
    const double square[5][2] = {{10000, 10000}, {-10000, 10000}, {-10000, -10000}, {10000, -10000}, {10000, 10000}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) {
        s->rows[r][c][0] = square[c][0];
        s->rows[r][c][1] = square[c][1];
        s->rows[r][c][2] = r == 0 ? -1000 : 1000;
        s->rows[r][c][3] = 1;
      }
    for (int k = 0; k < 5; ++k) s->uknots[k] = k;
    s->vknots[0] = 0;
    s->vknots[1] = 1;
    const int surface = b.add(GCO_PSURFACE, s);
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 2, 2, 1);
    ASSERT_NE(f, nullptr);
    f->nedges[0] = f->nedges[1] = 1;
    f->edgecurve[down_first ? 1 : 0] = uv_line(0, 0.25, 4, 0.25);
    f->edgecurve[down_first ? 0 : 1] = uv_line(4, 0.75, 0, 0.75);
    const int face = b.add(GCO_FACE, f);
    int used = b.count();
    const int result = retrim_torus_face(b.block(), &used, face, KERNEL_SURFACE_TORUS);
    EXPECT_TRUE(result == 0 || result == -1) << result;
    const PSURFACE* cut = static_cast<const PSURFACE*>(b[surface].entity);
    EXPECT_NEAR(pole_height(cut), 1000, 1e-6);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(cut->rows[0][0][k], 0);
    EXPECT_NEAR(cut->origin[2], -500, 1e-6);
    EXPECT_NEAR(cut->vknots[0], 0, 1e-12);
    EXPECT_NEAR(cut->vknots[cut->nrows + cut->degree_v - 2], 1, 1e-12);
    EXPECT_EQ(f->edgecurve[0], nullptr);
    EXPECT_EQ(f->edgecurve[1], nullptr);
  }
}

// Left whole: loops that both run up in u, and a tube below 10 m across.
TEST_F(BodyReaderTest, TorusFacesOutsideTheBandCaseAreLeftWhole) {
  for (const double half : {10000.0, 3000.0}) {
    SCOPED_TRACE(half);
    Test_block b;
    PSURFACE* s = create_psurface_poles(PSURFACE_MODE_NURBS, 1, 1, 5, 2, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(add_psurface_knots(&s, 'u'));
    ASSERT_TRUE(add_psurface_knots(&s, 'v'));
    const double square[5][2] = {{half, half}, {-half, half}, {-half, -half}, {half, -half}, {half, half}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) {
        s->rows[r][c][0] = square[c][0];
        s->rows[r][c][1] = square[c][1];
        s->rows[r][c][2] = r == 0 ? -1000 : 1000;
        s->rows[r][c][3] = 1;
      }
    for (int k = 0; k < 5; ++k) s->uknots[k] = k;
    s->vknots[0] = 0;
    s->vknots[1] = 1;
    const int surface = b.add(GCO_PSURFACE, s);
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, 2, 2, 1);
    ASSERT_NE(f, nullptr);
    f->nedges[0] = f->nedges[1] = 1;
    f->edgecurve[0] = uv_line(0, 0.25, 4, 0.25);
    f->edgecurve[1] = half > 5000 ? uv_line(0, 0.75, 4, 0.75) : uv_line(4, 0.75, 0, 0.75);
    const int face = b.add(GCO_FACE, f);
    int used = b.count();
    EXPECT_EQ(retrim_torus_face(b.block(), &used, face, KERNEL_SURFACE_TORUS), 0);
    EXPECT_NEAR(pole_height(static_cast<const PSURFACE*>(b[surface].entity)), 2000, 1e-9);
    EXPECT_NE(f->edgecurve[0], nullptr);
  }
}

}  // namespace
