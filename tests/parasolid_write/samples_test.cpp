// The shipped CSG sample: the fixture builder's output byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew), written by gcoxt27 and received
// back as the three checked solids of their volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "parasolid/ps_details.h"
#include "parasolid/ps_entity_bodies.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store.h"
#include "runtime/core/run_state.h"
#include "tests/parasolid_write/received_bodies.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/kernel/transmit_checker.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace gf = gcoxt_fixtures;

class Samples : public Gcv_test {
 protected:
  void TearDown() override {
    stop_kernel();
    Gcv_test::TearDown();
  }
};

std::string csg_sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/parasolid/csg.gco"; }

TEST_F(Samples, ShippedCsgSampleIsTheBuildersOutput) {
  Test_block b;
  gf::csg_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, csg_sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(csg_sample_path())) << csg_sample_path() << " differs";
}

TEST_F(Samples, CsgSampleIsReceivedAsItsThreeSolids) {
  const std::string dir = temp_path("run");
  fs::create_directories(dir);
  fs::copy_file(csg_sample_path(), dir + "/csg.gco");
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("screen.txt"),
                                 {"csg.gco", "csg", "writeents", "progress_file", "p.log"}, dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  ASSERT_EQ(run.status, 0) << progress;
  std::string reason;
  const std::vector<int> bodies = received_bodies(dir + "/csg.xmt_txt", &reason);
  ASSERT_EQ(bodies.size(), 3u) << reason;
  EXPECT_EQ(transmit_checker::check(read_whole_file(dir + "/csg.xmt_txt")), std::vector<std::string>{});
  std::vector<double> volumes;
  for (int body : bodies) {
    EXPECT_TRUE(psb::check_tokens(body).empty());
    volumes.push_back(psb::volume_of(body, 1 - 1e-9) * 1e9);
  }
  std::array<double, 3> expected = gf::csg_sample_volumes();
  std::sort(volumes.begin(), volumes.end());
  std::sort(expected.begin(), expected.end());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(volumes[i], expected[i], 1e-6 * expected[i]);
}

// The CSG samples written by gcoxt27: every file it writes keeps the
// format's rules (edges exact where their faces meet exactly, tolerant
// ones with an SP curve on each fin and no curve of their own, pieces of
// curves along their basis) and is received again by the kernel layer with
// checked bodies.
TEST_F(Samples, CsgSampleFilesKeepTheFormatsRules) {
  for (const std::string sample : {"parasolid/csg.gco", "nx/csg_primitives.gco"}) {
    SCOPED_TRACE(sample);
    const std::string dir = temp_path("run_" + std::to_string(sample.size()));
    fs::create_directories(dir);
    fs::copy_file(std::string(GCV_TEST_DATA_DIR) + "/" + sample, dir + "/in.gco");
    Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("screen.txt"),
                                   {"in.gco", "out", "progress_file", "p.log"}, dir);
    ASSERT_TRUE(run.status == 0 || run.status == 1) << read_whole_file(dir + "/p.log");
    const std::string file = read_whole_file(dir + "/out.xmt_txt");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(transmit_checker::check(file), std::vector<std::string>{});
    EXPECT_GT(transmit_checker::node_counts(file)[16], 0);
    std::string reason;
    const std::vector<int> bodies = received_bodies(dir + "/out.xmt_txt", &reason);
    ASSERT_FALSE(bodies.empty()) << reason;
    for (int body : bodies) EXPECT_TRUE(psb::check_tokens(body).empty()) << body;
    stop_kernel();
  }
}

}  // namespace

namespace {

// The points of the mirroring ditto's point and string members placed as
// the block's transform places them, in metres.
std::vector<std::array<double, 3>> mirrored_member_points(const std::string& gco) {
  GCO_block_struct block{nullptr, 0, 0, 0};
  std::vector<std::array<double, 3>> points;
  EXPECT_GT(load_gco_file(gco.c_str(), &block), 0);
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (!s.header || s.header->entity_type != GCO_DITTO) continue;
    const auto* d = static_cast<const DITTO*>(s.entity);
    double det = 0;
    transform_determinant(d->transform, &det);
    if (det >= 0) continue;
    const auto* detail = static_cast<const DETAIL*>(block.gco_data[d->detail_id].entity);
    auto place = [&](double x, double y, double z) {
      std::array<double, 3> p{};
      for (int k = 0; k < 3; ++k)
        p[static_cast<std::size_t>(k)] =
            (d->scale * (x * d->transform[k] + y * d->transform[3 + k] + z * d->transform[6 + k]) + d->transform[9 + k]) /
            1000;
      points.push_back(p);
    };
    for (int m = 0; m < detail->num_ents; ++m) {
      const HEntity_definition& member = block.gco_data[detail->member_ids[m]];
      if (member.header->entity_type == GCO_POINT) {
        const auto* p = static_cast<const POINT*>(member.entity);
        place(p->x, p->y, p->z);
      } else if (member.header->entity_type == GCO_STRING) {
        const auto* str = static_cast<const STRING*>(member.entity);
        const STRING_SECTION& first = str->sections[0];
        const STRING_SECTION& last = str->sections[str->nsections - 1];
        place(first.points[0].x, first.points[0].y, first.points[0].z);
        place(last.points[last.npoints - 1].x, last.points[last.npoints - 1].y, last.points[last.npoints - 1].z);
      }
    }
  }
  free_gco_block(&block);
  return points;
}

// structure.model read by cvfil_gcv into dir/structure.gco.
void read_structure(const std::string& dir) {
  fs::create_directories(dir);
  fs::copy_file(std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model", dir + "/structure.model");
  Folder_run read = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/screen1.txt",
                                  {"structure.model", "structure.gco", "progress_file", "r.log"}, dir);
  ASSERT_EQ(read.status, 0) << read.screen;
}

void expect_vertices_at(const std::vector<std::array<double, 3>>& vertices,
                        const std::vector<std::array<double, 3>>& expected) {
  for (const auto& p : expected) {
    bool found = false;
    for (const auto& v : vertices)
      found = found || (std::fabs(v[0] - p[0]) < 1e-9 && std::fabs(v[1] - p[1]) < 1e-9 && std::fabs(v[2] - p[2]) < 1e-9);
    EXPECT_TRUE(found) << p[0] << " " << p[1] << " " << p[2];
  }
}

// The vertex points (m) of the part's bodies where its instances place
// them: each body copied and moved by the transforms from its own
// instance outwards.
void placed_vertices(int part, std::vector<int> transforms, std::vector<std::array<double, 3>>& points) {
  const Store_object* o = store_find(kernel_session().store, part);
  ASSERT_NE(o, nullptr);
  if (o->type == KT_BODY) {
    int copy = 0, ifail = 0;
    COPYEN(&part, &copy, &ifail);
    ASSERT_EQ(ifail, 0);
    for (auto t = transforms.rbegin(); t != transforms.rend(); ++t) {
      APPTRA(&copy, &*t, &ifail);
      ASSERT_EQ(ifail, 0);
    }
    for (const auto& p : vertices_of({copy})) points.push_back(p);
    DELENT(&copy, &ifail);
    return;
  }
  ASSERT_EQ(o->type, KT_ASSEMBLY);
  int list = 0, count = 0, ifail = 0;
  const int cls = KERNEL_CLASS_INSTANCE, one = 1;
  IDCOEN(&part, &cls, &list, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  for (int i = 1; i <= count; ++i) {
    int instance = 0;
    GTTGLI(&list, &i, &one, &instance, &ifail);
    const std::vector<int> links = store_find(kernel_session().store, instance)->properties[KI_LINKS].ints;
    std::vector<int> inner = transforms;
    if (links[2] != 0) inner.push_back(links[2]);
    ASSERT_NO_FATAL_FAILURE(placed_vertices(links[1], inner, points));
  }
}

// The CATIA V4 structure sample through cvfil_gcv and gcoxt27 with
// create_wire: one body per placed member, the mirrored ditto's vertices
// where the block's transform puts its members (through the instances'
// transforms); with ps_assy the detail is a sub-assembly named "BRACKET".
TEST_F(Samples, StructureModelPlacesEveryMember) {
  const std::string dir = temp_path("run");
  ASSERT_NO_FATAL_FAILURE(read_structure(dir));
  const std::vector<std::array<double, 3>> expected = mirrored_member_points(dir + "/structure.gco");
  ASSERT_FALSE(expected.empty());
  for (const bool assembly : {false, true}) {
    SCOPED_TRACE(assembly);
    const std::string out = assembly ? "assy" : "copies";
    std::vector<std::string> args = {"structure.gco", out, "create_wire", "writeents", "progress_file", out + ".log"};
    if (assembly) args.push_back("ps_assy");
    Folder_run write = run_in_folder(GCOXT27_PATH, dir, temp_path("screen2.txt"), args, dir);
    const std::string progress = read_whole_file(dir + "/" + out + ".log");
    // The model's curve of constraint points has no Parasolid form: it is
    // named as not written, and that is the run's only error line.
    ASSERT_EQ(write.status, 1) << progress;
    const std::string named =
        "Error: gco id 4 (CST) not written : Warning: GCO CST entities were not written: this version does not "
        "write them\n";
    const std::size_t at = progress.find(named);
    ASSERT_NE(at, std::string::npos) << progress;
    EXPECT_EQ((progress.substr(0, at) + progress.substr(at + named.size())).find("Error"), std::string::npos)
        << progress;
    // Three members of their own, and three per ditto: the detail at scale
    // 2 and, mirrored, at -2 (made twice).  With ps_assy each ditto's three
    // go into its sub-assembly, which is placed itself.
    std::size_t placed = 0;
    for (std::size_t at = 0; (at = progress.find(" instance ", at)) != std::string::npos; ++at) ++placed;
    EXPECT_EQ(placed, assembly ? 3u + 2u * (3u + 1u) : 3u + 2u * 3u) << progress;
    std::string reason;
    EXPECT_EQ(transmit_checker::check(read_whole_file(dir + "/" + out + ".xmt_txt")), std::vector<std::string>{});
    const int part = received_part(dir + "/" + out + ".xmt_txt", &reason);
    ASSERT_GT(part, 0) << reason;
    const std::vector<int> bodies = bodies_of_part(part);
    EXPECT_EQ(bodies.size(), 9u);
    for (int body : bodies) EXPECT_TRUE(psb::check_tokens(body).empty()) << body;
    std::vector<std::array<double, 3>> placed_points;
    ASSERT_NO_FATAL_FAILURE(placed_vertices(part, {}, placed_points));
    expect_vertices_at(placed_points, expected);
    const std::string saved = kernel_save_text();
    EXPECT_EQ(saved.find("BRACKET") != std::string::npos, assembly);
    stop_kernel();
  }
}

}  // namespace

namespace {

// The dittos of the structure sample placed in one session by the
// writer's own routines: the mirrored ditto's vertices are where the
// block's transform puts its members.
TEST_F(Samples, StructureDittosPlaceTheBlocksTransform) {
  const std::string dir = temp_path("run");
  ASSERT_NO_FATAL_FAILURE(read_structure(dir));
  const std::vector<std::array<double, 3>> expected = mirrored_member_points(dir + "/structure.gco");
  ASSERT_FALSE(expected.empty());
  GCO_block_struct block{nullptr, 0, 0, 0};
  ASSERT_GT(load_gco_file((dir + "/structure.gco").c_str(), &block), 0);
  kernel_session_start(KERNEL_STANDALONE);
  run_settings.parasolid.create_wire = 1;
  Detail_state state;
  state.write_member = [&block](int id, std::vector<int>& bodies, const char** label) {
    const int type = block.gco_data[id].header->entity_type;
    int body = 0;
    *label = gco_type_name(type);
    const int r = type == GCO_POINT ? create_minimum_body(&block, id, &body)
                                    : create_wire_body_from_curve(&block, id, &body);
    if (body > 0) bodies.push_back(body);
    return r;
  };
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < block.num_ents; ++i) {
    if (!block.gco_data[i].header || block.gco_data[i].header->entity_type != GCO_DITTO) continue;
    int list = 0, transform = 0;
    long long size = 0;
    ASSERT_EQ(create_detail_bodies(&block, i, 1.0, identity, &list, &transform, state, &size), 0);
    state.rows.push_back({list, i, transform, 0});
  }
  const int cls = KERNEL_ASSEMBLY_CLASS;
  int assembly = 0, ifail = 0, instances = 0;
  CREASS(&cls, &assembly, &ifail);
  ASSERT_EQ(copy_ditto_instances(state, assembly, &instances, &block), 0);
  EXPECT_EQ(instances, 2);
  const std::vector<int> bodies = bodies_of_part(assembly);
  EXPECT_EQ(bodies.size(), 6u);
  expect_vertices_at(vertices_of(bodies), expected);
  free_gco_block(&block);
}

}  // namespace

namespace {

// Curves with corners through gcoxt27 with create_wire: an open and a
// closed polyline come back from the transmit file as wires of one edge
// per piece that the check accepts.
TEST_F(Samples, CurvesWithCornersComeBackAsCheckedWires) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 4>> poles;
    std::vector<double> knots;
    std::size_t edges, vertices;
  };
  const Case cases[] = {
      {"open", {{0, 0, 0, 1}, {30, 0, 0, 1}, {30, 20, 0, 1}, {60, 20, 5, 1}}, {0, 1, 2, 3}, 3, 4},
      {"closed", {{0, 0, 0, 1}, {20, 0, 0, 1}, {20, 20, 0, 1}, {0, 20, 0, 1}, {0, 0, 0, 1}}, {0, 1, 2, 3, 4}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    b.add(GCO_PCURVE, psb::pcurve(1, c.poles, c.knots));
    const std::string dir = temp_path(std::string("run_") + c.name);
    fs::create_directories(dir);
    ASSERT_EQ(put_gco((dir + "/kinked.gco").c_str(), 1, b.slots(), b.count()), 0);
    Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("screen.txt"),
                                   {"kinked.gco", "kinked", "create_wire", "progress_file", "p.log"}, dir);
    ASSERT_EQ(run.status, 0) << read_whole_file(dir + "/p.log");
    std::string reason;
    const std::vector<int> bodies = received_bodies(dir + "/kinked.xmt_txt", &reason);
    ASSERT_EQ(bodies.size(), 1u) << reason;
    EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
    int list = 0, count = 0, ifail = 0;
    const int cls = KERNEL_CLASS_EDGE;
    IDCOEN(&bodies[0], &cls, &list, &count, &ifail);
    EXPECT_EQ(static_cast<std::size_t>(count), c.edges);
    EXPECT_EQ(vertices_of(bodies).size(), c.vertices);
    stop_kernel();
  }
}

// The demo's own run: the CATIA V4 solids sample through cvfil_gcv (pdegen)
// and gcoxt27.  Its facetted solid's facets do not close and its closed
// body is refused, yet sewing makes the body: info lines, no "Error" line
// with a run that ends 0.
TEST_F(Samples, SolidsSampleEndsWithoutErrorLines) {
  const std::string dir = temp_path("solids");
  fs::create_directories(dir);
  Folder_run read = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/screen1.txt",
                                  {std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model", "solids.gco", "pdegen",
                                   "progress_file", "r.log"},
                                  dir);
  ASSERT_EQ(read.status, 0) << read.screen;
  Folder_run write = run_in_folder(GCOXT27_PATH, dir, dir + "/screen2.txt",
                                   {"solids.gco", "solids.x_t", "progress_file", "w.log"}, dir);
  EXPECT_EQ(write.status, 0) << write.screen;
  const std::string log = read_whole_file(dir + "/w.log");
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  EXPECT_EQ(write.screen.find("Error"), std::string::npos) << write.screen;
  EXPECT_NE(log.find("INFO : Closed body of the facets refused - body made by sewing the facets"), std::string::npos);
  EXPECT_NE(log.find("file successfully created"), std::string::npos);
}

}  // namespace
