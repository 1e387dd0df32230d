// The write leg's preparation and the model read back: B-rep solids of any
// origin prepared, written as volumes and read back whole, and routed
// primitives written as the volumes of their B-rep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/preparation_fixture.h"
#include "tests/support/brep/prep_solids.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

struct Topology {
  int shells = 0, faces = 0, edges = 0, vertices = 0;
  bool operator==(const Topology&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Topology& t) {
  return out << t.shells << " shells, " << t.faces << " faces, " << t.edges << " edges, " << t.vertices
             << " vertices";
}

const HEntity_definition* live(const GCO_block_struct& b, int id, int type) {
  if (id < 0 || id >= b.num_ents) return nullptr;
  const HEntity_definition& s = b.gco_data[id];
  if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != type) return nullptr;
  return &s;
}

// The shells, faces, distinct edges and distinct vertices of a BREPSOL.
Topology topology_of(const GCO_block_struct& b, int solid) {
  Topology t;
  const HEntity_definition* s = live(b, solid, GCO_BREPSOL);
  if (s == nullptr) return t;
  const auto* rec = static_cast<const BREPSOL*>(s->entity);
  t.shells = rec->nshells;
  std::set<int> edges, vertices;
  for (int k = 0; k < rec->nshells; ++k) t.faces += rec->nfaces[k];
  for (int k = 0; k < t.faces; ++k) {
    const HEntity_definition* f = live(b, rec->faceid[k], GCO_FACE);
    if (f == nullptr) continue;
    const auto* face = static_cast<const FACE*>(f->entity);
    int uses = 0;
    for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
    for (int u = 0; u < uses; ++u) {
      const HEntity_definition* e = live(b, face->edgeptr[u], GCO_EDGE);
      if (e == nullptr) continue;
      edges.insert(face->edgeptr[u]);
      const auto* edge = static_cast<const EDGE*>(e->entity);
      vertices.insert(edge->vertid[0]);
      vertices.insert(edge->vertid[1]);
    }
  }
  t.edges = static_cast<int>(edges.size());
  t.vertices = static_cast<int>(vertices.size());
  return t;
}

// The live slots of a type, in order.
std::vector<int> slots_of(const GCO_block_struct& b, int type) {
  std::vector<int> out;
  for (int id = 0; id < b.num_ents; ++id)
    if (live(b, id, type)) out.push_back(id);
  return out;
}

// The read slot of a written one (its tg_id is the read slot's he_id).
int read_slot_of(const GCO_block_struct& written, int id, const GCO_block_struct& read, int type) {
  const int tg = written.gco_data[id].tg_id;
  for (int r = 0; r < read.num_ents; ++r)
    if (live(read, r, type) && read.gco_data[r].he_id == tg) return r;
  return -1;
}

struct Read_block {
  GCO_block_struct block{nullptr, 0, 0, 0};
  ~Read_block() { free_gco_block(&block); }
};

class PreparedSolidsRoundTrip : public CatiaPreparation {};

// The fixture written by the write leg and read back: each solid's read
// slot, -1 when it did not come back as a B-rep solid.
std::vector<int> read_solids(Test_block& b, const std::vector<Prep_solid>& solids, const GCO_block_struct& read) {
  std::vector<int> out;
  for (const Prep_solid& s : solids) out.push_back(read_slot_of(*b.block(), s.ids.solid, read, GCO_BREPSOL));
  return out;
}

// The volumes of the live B-rep solids of a block, ascending.
std::vector<double> solid_volumes(GCO_block_struct& b) {
  std::vector<double> out;
  for (const int id : slots_of(b, GCO_BREPSOL)) {
    double volume = 0, area = 0;
    if (divergence_volume(&b, id, &volume, &area)) out.push_back(volume);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(PreparedSolidsRoundTrip, TheSolidsSamplesVolumesPassThePreparationUnchanged) {
  Read_block sample, back;
  ASSERT_EQ(c4rt::read_back(std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model", sample.block), 0);
  const std::vector<double> before = solid_volumes(sample.block);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(c4rt::write_and_read(sample.block, temp_path("solids.model"), {}, back.block), 0) << progress_text();
  // Each solid is read back of its volume (the pipes come back as more).
  std::vector<double> after = solid_volumes(back.block);
  for (const double v : before) {
    SCOPED_TRACE(v);
    const auto near = std::min_element(after.begin(), after.end(), [v](double a, double b) {
      return std::fabs(a - v) < std::fabs(b - v);
    });
    ASSERT_NE(near, after.end());
    EXPECT_NEAR(*near, v, 1e-6 * std::fabs(v));
    after.erase(near);
  }
}

// The solids that come back whole: all four (the seamed sphere's face is
// cut along its seam into faces between its poles).
constexpr int kVolumeSolids[] = {0, 1, 2, 3};

TEST_F(PreparedSolidsRoundTrip, EachSolidReadsBackWithThePreparedCountsAndItsVolume) {
  Test_block b;
  c4w::add_design(b);
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  Read_block read;
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("prep.model"), {}, read.block), 0) << progress_text();
  const std::vector<int> back = read_solids(b, solids, read.block);
  // The cube is not changed by the preparation.
  EXPECT_EQ(topology_of(*b.block(), solids[0].ids.solid), (Topology{1, 6, 12, 8}));
  for (const int k : kVolumeSolids) {
    SCOPED_TRACE(solids[k].name);
    ASSERT_GE(back[k], 0);
    EXPECT_EQ(topology_of(read.block, back[k]), topology_of(*b.block(), solids[k].ids.solid));
    double volume = 0, area = 0;
    ASSERT_TRUE(divergence_volume(&read.block, back[k], &volume, &area));
    EXPECT_NEAR(volume, solids[k].volume, 1e-6 * solids[k].volume);
  }
}

TEST_F(PreparedSolidsRoundTrip, WrittenAndReadAgainTheCountsStay) {
  Test_block b;
  c4w::add_design(b);
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  Read_block first, second;
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("first.model"), {}, first.block), 0) << progress_text();
  const std::vector<int> back = read_solids(b, solids, first.block);
  std::vector<Topology> once;
  for (const int k : kVolumeSolids) {
    ASSERT_GE(back[k], 0) << solids[k].name;
    once.push_back(topology_of(first.block, back[k]));
  }
  ASSERT_EQ(c4rt::write_and_read(first.block, temp_path("second.model"), {}, second.block), 0) << progress_text();
  std::vector<Topology> twice;
  for (const int k : kVolumeSolids)
    twice.push_back(topology_of(second.block, read_slot_of(first.block, back[k], second.block, GCO_BREPSOL)));
  EXPECT_EQ(twice, once);
}

TEST_F(PreparedSolidsRoundTrip, WithSolidmEverySolidReadsBackAsAFacettedSolidOfItsCounts) {
  Test_block b;
  c4w::add_design(b);
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  run_settings.catia4_writer.solidm = 1;
  Read_block read;
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("solidm.model"), {}, read.block), 0) << progress_text();
  std::vector<std::pair<int, int>> written, back;
  for (const int k : kVolumeSolids) {
    ASSERT_NE(live(*b.block(), solids[k].ids.solid, GCO_FCETSOL), nullptr) << solids[k].name;
    const auto* f = static_cast<const FCETSOL*>(b[solids[k].ids.solid].entity);
    ASSERT_GT(f->nfac, 0) << solids[k].name;
    written.emplace_back(f->npts, f->nfac);
  }
  for (const int id : slots_of(read.block, GCO_FCETSOL)) {
    const auto* f = static_cast<const FCETSOL*>(read.block.gco_data[id].entity);
    back.emplace_back(f->npts, f->nfac);
  }
  EXPECT_EQ(back, written);
  EXPECT_TRUE(slots_of(read.block, GCO_BREPSOL).empty());
  EXPECT_TRUE(slots_of(read.block, GCO_OPENSOL).empty());
}

}  // namespace

#include "gco/records/features.h"
#include "geometry/facets/pipe_brep.h"
#include "geometry/primitives/linear_sweep.h"
#include "geometry/primitives/revolved_sweep.h"
#include "tests/support/primitive_fixtures.h"
#include "catia4/write/leg/write_leg.h"

namespace {

namespace pf = primitive_fixtures;

class RoutedPrimitiveRoundTrip : public CatiaPreparation {};

// The volume of the primitive's B-rep as its builder makes it.
double brep_volume(Test_block& b, int id) {
  Read_block brep;
  HEntity_definition& slot = b[id];
  const int type = static_cast<const PRIMSOL*>(slot.entity)->prim_type;
  int count = 0, rc = -1;
  if (type == PSOL_PIPE) rc = create_pipe_brep(b.block(), id, &brep.block, &count);
  if (type == PSOL_VASE) rc = create_revolved_sweep_brep(&slot, b.block(), &brep.block);
  if (type == PSOL_PRISM) rc = create_swept_brep(&slot, b.block(), &brep.block);
  double volume = 0, area = 0;
  if (rc != 0 || !divergence_volume(&brep.block, 0, &volume, &area)) return -1;
  return volume;
}

TEST_F(RoutedPrimitiveRoundTrip, RoutedPrimitivesReadBackAsVolumesOfTheirBrep) {
  const std::array<double, 9> xy = {0, 0, 0, 1, 0, 0, 0, 1, 0}, xz = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double pi = M_PI;
  const struct {
    const char* name;
    std::function<int(Test_block&)> add;
    double exact;
  } cases[] = {
      {"pipe along a line", [](Test_block& b) { return pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {0, 0, 20})}, 2); },
       pi * 4 * 20},
      {"pipe along an arc",
       [pi](Test_block& b) { return pf::add_pipe(b, {pf::add_arc(b, {0, 0, 0}, 20, 0, pi / 2)}, 2); },
       pi * 4 * 20 * pi / 2},
      {"hollow pipe",
       [](Test_block& b) { return pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {30, 0, 0})}, 3, 1); },
       pi * (9 - 1) * 30},
      {"prism",
       [xy](Test_block& b) {
         return pf::add_prism(b, {{{pf::add_polygon(b, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}})}}}, xy,
                              {0, 0, 1}, 0, 30);
       },
       20 * 10 * 30},
      {"vase",
       [xz, pi](Test_block& b) {
         return pf::add_vase(b, {{{pf::add_polygon(b, {{10, 0, 0}, {20, 0, 0}, {20, 0, 5}, {10, 0, 5}})}}}, xz,
                             {0, 0, 0}, {0, 0, 1}, 0, pi / 2);
       },
       pi / 4 * (20 * 20 - 10 * 10) * 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    const int id = c.add(b);
    const double built = brep_volume(b, id);
    ASSERT_GT(built, 0);
    EXPECT_NEAR(built, c.exact, 1e-4 * c.exact);
    Read_block read;
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("routed.model"), {}, read.block), 0) << progress_text();
    EXPECT_GT(b[id].tg_id, 0);
    const std::vector<int> solids = slots_of(read.block, GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 1u) << progress_text();
    double volume = 0, area = 0;
    ASSERT_TRUE(divergence_volume(&read.block, solids[0], &volume, &area));
    EXPECT_NEAR(volume, built, 1e-6 * built);
  }
}

TEST_F(RoutedPrimitiveRoundTrip, PipesOfTooSmallARadiusAreWrittenWithTheLargerOneAndTheirRecordStays) {
  const struct {
    double outer, written;  // radius given, radius written
    bool warned;
  } cases[] = {{2.0, 2.0, false}, {0.0005, 0.1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outer);
    Test_block b;
    c4w::add_design(b);
    const int pipe = pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {0, 0, 20})}, c.outer);
    Read_block read;
    const std::string before = progress_text();
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("pipe.model"), {}, read.block), 0) << progress_text();
    // The caller's record keeps its radius.
    const auto* primsol = static_cast<const PRIMSOL*>(b[pipe].entity);
    EXPECT_EQ(static_cast<const PPIPE*>(primsol->primitive)->outer_radius, c.outer);
    const std::string added = progress_text().substr(before.size());
    const std::string warning = "Warning - pipe gco id " + std::to_string(pipe) + " radius";
    EXPECT_EQ(added.find(warning) != std::string::npos, c.warned) << added;
    const std::vector<int> solids = slots_of(read.block, GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 1u) << added;
    double volume = 0, area = 0;
    ASSERT_TRUE(divergence_volume(&read.block, solids[0], &volume, &area));
    const double exact = M_PI * c.written * c.written * 20;
    EXPECT_NEAR(volume, exact, 1e-4 * exact);
  }
}

TEST_F(RoutedPrimitiveRoundTrip, OtherSubTypesWriteTheInfoLineAloneAndAreNamedNotWritten) {
  Test_block b;
  c4w::add_design(b);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_SPHERE);
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  FEATURE_INFO* info = create_feature_info(0);
  p->primitive = create_prot(GCO_PSOL_MODE, info, origin, axis, 5.0);
  free_feature_info(&info);
  const int sphere = b.add(GCO_PRIMSOL, p);
  // A pipe too, so that the model has an element.
  pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {0, 0, 20})}, 2);
  Read_block read;
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("sphere.model"), {}, read.block), 0) << progress_text();
  const std::string log = progress_text();
  EXPECT_NE(log.find("PRIM SOLID : gco sub type [1] not supported\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Warning: 1 GCO PRIMSOL entities were not written"), std::string::npos) << log;
  EXPECT_LE(b[sphere].tg_id, 0);
  EXPECT_EQ(slots_of(read.block, GCO_BREPSOL).size(), 1u);
}

TEST_F(RoutedPrimitiveRoundTrip, APipeWhoseBrepCannotBeBuiltCountsAnError) {
  Test_block b;
  c4w::add_design(b);
  c4w::add_point(b, {1, 2, 3});
  // A centre line of no length.
  const int pipe = pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {0, 0, 0})}, 2);
  EXPECT_EQ(write_catia_model(temp_path("bad_pipe.model").c_str(), "BAD", *b.block()), 0) << progress_text();
  EXPECT_EQ(last_write_counts().errors, 1) << progress_text();
  EXPECT_LE(b[pipe].tg_id, 0);
}

}  // namespace
