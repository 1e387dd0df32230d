// CSG solids through the write leg: the histories' cases on small blocks
// (bodies, shape features and booleans made, the volume measured, the
// failures named), the step trace, the feature audit record, and the kept
// NX and Parasolid files through gcv_cv5, caa_doc_report and cv5_gcv.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catia5/write/features/primitive_features.h"
#include "catia5/write/features/sketch_elements.h"
#include "catia5/write/features/solid_history.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/services/entity_flags.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/run_state.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int add_sphere(Test_block& block, double x, double y, double z, double radius) {
  const double centre[3] = {x, y, z}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
  FEATURE_INFO* info = feature_info_of(centre, ez, ex);
  const int id = block.add(GCO_PRIMSOL, primitive_of(PSOL_SPHERE, create_prot(GCO_PSOL_MODE, info, centre, centre, 0,
                                                                               "0", radius, "r", 0, "0")),
                           {0, 'm', 'g'});
  free_feature_info(&info);
  return id;
}

// What a CSG history computes, written out so that two histories of the
// same solid compare equal: "p<n>" the n-th operand entity met as the
// expression is read from its last record, first operands first, U(a,b) a union, I(a,b) an intersection (both with their operands
// in order), S(a,b) a less b, "<code>(a,b)" any other operation.  A union
// or NULL with an empty operand, and a NULL of one operand twice, is that
// operand.
std::string history_form(const CSGSOL* c) {
  if (!c || c->noper < 1 || !c->oper) return "";
  std::vector<int> leaves;
  const auto leaf = [&](int v) {
    auto at = std::find(leaves.begin(), leaves.end(), v);
    if (at == leaves.end()) at = leaves.insert(leaves.end(), v);
    return "p" + std::to_string(at - leaves.begin());
  };
  std::function<std::string(int)> result = [&](int k) -> std::string {
    const int code = c->oper[k][0];
    std::string operand[2];
    for (int j = 0; j < 2; ++j) {
      const int v = c->oper[k][j + 1];
      if (v > 0)
        operand[j] = leaf(v);
      else if (v < 0)
        operand[j] = -v - 1 < k ? result(-v - 1) : "?";
    }
    std::string& a = operand[0];
    std::string& b = operand[1];
    if (code == 0 || code == 1) {
      if (a.empty()) return b;
      if (b.empty() || (code == 0 && a == b)) return a;
    }
    if ((code == 1 || code == 2) && b < a) std::swap(a, b);
    const std::string verb = code == 1 ? "U" : code == 2 ? "I" : code == 3 ? "S" : std::to_string(code);
    return verb + "(" + a + "," + b + ")";
  };
  return result(c->noper - 1);
}

class Solid_history : public Write_part_test {
 protected:
  // The CSGSOL through the entity driver: its error flag.
  int write(Test_block& block, int id) {
    Catia5_write_context c = driver_context(block, id);
    wr_open_bodies_and_solids_CATIA5(c);
    created_ = c.created_count;
    return c.error_flag;
  }
  int count(const char* type) { return static_cast<int>(features_under(part_->GetMainTool(), type).size()); }
  void run(const std::vector<struct History_row>& rows);
  int created_ = 0;
};

// The cases of the history on a 20 mm box A at the origin, a box B of the
// same size at (10, 10, 0) (A and B share 2000 mm3), a 10 mm box C apart,
// a sphere S of radius 5 inside A, an offset solid O (no writer yet), a
// plane P at z = 5 facing up and a ditto D.  Each row: its operations, what it adds to the
// part (bodies, pads, grooves, booleans by type), the volume of the
// result, or the line that names its failure.
struct History_row {
  const char* name;
  std::vector<std::array<int, 3>> ops;  // 'A' 'B' 'C' 'S' 'O' 'P' 'D' stand for the operands
  int bodies, pads, grooves, adds, removes, intersects;
  double volume;     // -1: the solid fails
  const char* line;  // a line the case writes (%d the CSGSOL's gco id)
};

void Solid_history::run(const std::vector<History_row>& rows) {
  for (const History_row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const int a = add_box(block, 0, 0, 0, 20, 20, 20), b = add_box(block, 10, 10, 0, 20, 20, 20);
    const int c = add_box(block, 30, 0, 0, 10, 10, 10), s = add_sphere(block, 10, 10, 10, 5);
    const int o = block.add(GCO_PRIMSOL, create_psol(GCO_PSOL_MODE, PSOL_OFFSET), {0, 'm', 'g'});
    const double origin[3] = {0, 0, 5}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    const int p = block.add(GCO_PLANE, create_plane(2500, 0.0, 0.0, 1.0, -5.0, origin, u, v), {0, 'm', 'g'});
    const int d = block.add(GCO_DITTO, create_ditto(0), {0, 'm', 'g'});
    std::vector<std::array<int, 3>> ops = row.ops;
    for (auto& op : ops)
      for (int j = 1; j <= 2; ++j) {
        int& x = op[static_cast<std::size_t>(j)];
        x = x == 'A' ? a : x == 'B' ? b : x == 'C' ? c : x == 'S' ? s : x == 'O' ? o : x == 'P' ? p : x == 'D' ? d : x;
      }
    const int id = add_csg(block, ops);
    const int bodies = count("MechanicalTool"), pads = count("Pad"), grooves = count("Groove");
    const int adds = count("Add"), removes = count("Remove"), intersects = count("Intersect");
    const std::size_t before = progress_text().size();
    const int flag = write(block, id);
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(count("MechanicalTool") - bodies, row.bodies) << text;
    EXPECT_EQ(count("Pad") - pads, row.pads) << text;
    EXPECT_EQ(count("Groove") - grooves, row.grooves) << text;
    EXPECT_EQ(count("Add") - adds, row.adds) << text;
    EXPECT_EQ(count("Remove") - removes, row.removes) << text;
    EXPECT_EQ(count("Intersect") - intersects, row.intersects) << text;
    if (row.line) {
      char line[256];
      std::snprintf(line, sizeof line, row.line, id);
      EXPECT_TRUE(has(text, line)) << text;
    }
    if (row.volume < 0) {
      EXPECT_EQ(flag, 1);
      EXPECT_EQ(created_, 0);
      EXPECT_TRUE(has(text, "Error: Unprocessed entity gco id " + std::to_string(id) + " type CSGSOL: its history"))
          << text;
      continue;
    }
    EXPECT_EQ(flag, 0) << text;
    EXPECT_EQ(created_, 1);
    std::smatch m;
    const std::regex printed("Info: Total volume      : (\\S+) +mm\\*\\*3\n");
    ASSERT_TRUE(std::regex_search(text, m, printed)) << text;
    EXPECT_NEAR(std::stod(m[1]), row.volume, 1e-4 * row.volume) << text;
    // Read back in smart mode the body that holds the result (the last
    // one made) computes what the history does.
    GCO_block_struct back{};
    read_part_back(&back, "history.CATPart", false, true);
    std::string form = "(no CSG solid)";
    for (int k = 1; k < back.num_ents; ++k)
      if (gco_slot_type(&back, k) == GCO_CSGSOL && back.gco_data[k].entity)
        form = history_form(static_cast<const CSGSOL*>(back.gco_data[k].entity));
    free_gco_block(&back);
    EXPECT_EQ(form, history_form(static_cast<const CSGSOL*>(block[id].entity)));
  }
}

TEST_F(Solid_history, each_history_builds_its_bodies_features_and_booleans) {
  const double sphere = 4.0 / 3.0 * pi * 125;
  run({
      // The earlier result becomes the first operand: B is a pad of its body.
      {"union with an earlier result", {{0, 'A', 0}, {1, 'B', -1}}, 1, 2, 0, 0, 0, 0, 14000,
       "Info: Unsupported operation 0\n"},
      // One body: the sphere is its groove (context 3).
      {"box less sphere", {{3, 'A', 'S'}}, 1, 1, 1, 0, 0, 0, 8000 - sphere, nullptr},
      {"intersect", {{2, 'A', 'B'}}, 2, 2, 0, 0, 0, 1, 2000, nullptr},
      // Operands -k read the body of step k.
      {"remove of two results", {{0, 'A', 0}, {0, 'B', 0}, {3, -1, -2}}, 2, 2, 0, 0, 1, 0, 6000, nullptr},
      {"add of two results", {{0, 'A', 0}, {0, 'C', 0}, {1, -1, -2}}, 2, 2, 0, 1, 0, 0, 9000, nullptr},
      {"a NULL of the same result twice", {{0, 'A', 0}, {0, -1, -1}}, 1, 1, 0, 0, 0, 0, 8000, nullptr},
      // A split keeps the side the plane faces (4) or the other (5).
      {"split keeping the upper side", {{4, 'P', 'A'}}, 1, 1, 0, 0, 0, 0, 6000, "Info: Created split primitive "},
      {"split keeping the lower side", {{5, 'P', 'A'}}, 1, 1, 0, 0, 0, 0, 2000, "Info: Created split primitive "},
      // The earlier result is the solid split.
      {"split of an earlier result", {{0, 'A', 0}, {4, 'P', -1}}, 1, 1, 0, 0, 0, 0, 6000, nullptr},
  });
}

TEST_F(Solid_history, histories_it_cannot_write_whole_are_named_and_fail) {
  run({
      // A failed history leaves nothing of itself in the part: what its
      // operands made before the failure is erased again.
      // Unsupported codes write their operands and fail the solid.
      {"code 20", {{20, 'A', 0}}, 0, 0, 0, 0, 0, 0, -1,
       "Warn: Solid history gco id %d: operation 1 UNTIL (code 20) is not supported\n"},
      {"a NULL of two operands", {{0, 'A', 'C'}}, 0, 0, 0, 0, 0, 0, -1,
       "Warn: Solid history gco id %d: operation 1 NULL (code 0) is not supported\n"},
      // The offset solid would go in a body of its own: it has no writer,
      // the remove is skipped.
      {"subtraction of an offset", {{3, 'A', 'O'}}, 0, 0, 0, 0, 0, 0, -1,
       "Error: Solid history gco id %d operation 1 SUBTRACT: an operand failed, nothing is combined\n"},
      {"a step read before it is made", {{1, -2, 'A'}}, 0, 0, 0, 0, 0, 0, -1,
       "Error: Failed in solid history UNION operation 0 reads step 2, not made\n"},
      // A ditto of no detail places nothing: named.
      {"a macro of no detail", {{1, 'A', 'D'}}, 0, 0, 0, 0, 0, 0, -1, "(Primitive macro) placed no solid of its detail"},
      // A split by an element that makes nothing: the operand named, no
      // split made.
      {"split by nothing", {{4, 'O', 'A'}}, 0, 0, 0, 0, 0, 0, -1,
       "Error: Solid history gco id %d operation 1 SPLIT+VE: an operand failed, nothing is combined\n"},
  });
}

// Tapered pockets in a solid: the draft takes the pocket's own walls, not
// the faces of the solid it is cut into (the block's floor, square to the
// pull, would be refused), and a prism swept into a slab from a profile
// above it, of which no face is left in the profile's plane, is drafted
// about that plane; both narrow as they go in, as their records do.  A
// rectangular pocket's rounded corners become cones narrowing with the
// walls (the kernel drafts them in millimetres: in metres its
// intersections of those cones with the walls did not end).
TEST_F(Solid_history, a_tapered_pocket_drafts_its_own_walls_from_its_profile) {
  const double t5 = std::tan(5 * pi / 180), t15 = std::tan(15 * pi / 180);
  const double r = 8 - 10 * t15, frustum = pi * 10 * (64 + 8 * r + r * r) / 3;
  const double through = (std::pow(10 - 20 * t5, 3) - std::pow(10 - 40 * t5, 3)) / (6 * t5);
  // 20 x 12, corners of 2, 8 deep, in by 10 degrees: the section d = s t
  // in from the top is a - c d + pi d^2.
  const double t10 = std::tan(10 * pi / 180), a = 240 - (4 - pi) * 4, c = 64 - (8 - 2 * pi) * 2;
  const double rounded = 24000 - (a * 8 - c * t10 * 32 + pi * t10 * t10 * 512 / 3);
  struct Row {
    const char* name;
    bool prism;
    double volume;
    int kind = 2;
    double length = 0, width = 0, depth = 10, corner = 0, taper = 15;
  };
  const Row rows[] = {{"a round pocket at the block's top", false, 32000 - frustum},
                      {"a square prism through a slab from above it", true, 16000 - through},
                      {"a pocket of round corners at the block's top", false, rounded, 1, 20, 12, 8, 2, 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block block;
    block.add(GCO_DESIGN);
    int id = 0;
    if (row.prism) {
      const int slab = add_box(block, 0, 0, 0, 40, 40, 10);
      const std::vector<int> square =
          primitive_fixtures::add_polygon(block, {{15, 15, 20}, {25, 15, 20}, {25, 25, 20}, {15, 25, 20}});
      const int prism = primitive_fixtures::add_prism(block, {primitive_fixtures::Contour_solid{{square}}},
                                                      {15, 15, 20, 1, 0, 0, 0, 1, 0}, {0, 0, -1}, 0, 50);
      block.slots()[prism].header->usage = 'g';
      PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(block.slots()[prism].entity)->primitive);
      gco_free_and_null(p->taper_angle_expr);
      p->taper_angle = 5;
      id = add_csg(block, {{3, slab, prism}});
    } else {
      const int box = add_box(block, 0, 0, 0, 40, row.kind == 1 ? 30 : 40, 20);
      const double origin[3] = {20, row.kind == 1 ? 15.0 : 20.0, 20}, axis[3] = {0, 0, -1}, reference[3] = {1, 0, 0};
      FEATURE_INFO* info = feature_info_of(origin, axis, reference);
      const int pocket = block.add(
          GCO_PRIMSOL,
          primitive_of(PSOL_POCKET, create_ppock(GCO_PSOL_MODE, info, row.kind, 16, "16", row.length, "l", row.width,
                                                 "w", row.depth, "d", 0, "0", row.corner, "c", row.taper, "t")),
          {0, 'm', 'g'});
      free_feature_info(&info);
      id = add_csg(block, {{103, box, pocket}});
    }
    const std::size_t before = progress_text().size();
    const int flag = write(block, id);
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(flag, 0) << text;
    EXPECT_TRUE(has(text, "draft primitive")) << text;
    std::smatch m;
    const std::regex printed("Info: Total volume      : (\\S+) +mm\\*\\*3\n");
    ASSERT_TRUE(std::regex_search(text, m, printed)) << text;
    EXPECT_NEAR(std::stod(m[1]), row.volume, 1e-6 * row.volume) << text;
  }
}

// A pocket of a block whose draft or floor fillet the part refuses: the
// solid is named not written and nothing of its history stays in the part.
// The refused draft is deactivated and the pocket makes nothing; the
// refused fillet ends the history by its error, the driver naming the
// solid with it.
TEST_F(Solid_history, a_refused_draft_or_fillet_leaves_nothing_of_the_history) {
  struct Row {
    const char* name;
    const char* fault;
    int kind;
    double taper;
    const char* line;  // the writer's line; then the driver's naming
    const char* named;
  };
  const Row rows[] = {
      {"draft", "CATIDraft::Update", 1, 5, "Error: While updating pocket draft instance : ",
       "type CSGSOL: its history failed: operation 1 POCKET_FEATURE: operand gco id %d (Primitive Pocket)"},
      {"fillet", "CATIEdgeFillet::Update", 2, 0, "Error: While updating pocket fillet instance : ",
       "Error: While processing entity gco id %d type CSGSOL : "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const int box = add_box(block, 0, 0, 0, 40, 40, 20);
    const double origin[3] = {20, 20, 20}, axis[3] = {0, 0, -1}, reference[3] = {1, 0, 0};
    FEATURE_INFO* info = feature_info_of(origin, axis, reference);
    const int pocket = block.add(GCO_PRIMSOL,
                                 primitive_of(PSOL_POCKET, create_ppock(GCO_PSOL_MODE, info, row.kind, 10, "10", 20, "20",
                                                                        10, "10", 4, "4", 1, "1", 0, "0", row.taper,
                                                                        "t")),
                                 {0, 'm', 'g'});
    free_feature_info(&info);
    const int id = add_csg(block, {{103, box, pocket}});
    const std::size_t before = features_under(part_object_).size(), from = progress_text().size();
    // Every update of the refused feature fails, also the history's own.
    for (int call = 1; call <= 20; ++call) caa_fault_set(row.fault, call, E_FAIL);
    const int flag = write(block, id);
    caa_faults_off();
    const std::string text = progress_text().substr(from);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(created_, 0);
    EXPECT_TRUE(has(text, row.line)) << text;
    char named[256];
    std::snprintf(named, sizeof named, row.named, row.kind == 1 ? pocket : id);
    EXPECT_TRUE(has(text, named)) << text;
    EXPECT_FALSE(has(text, "cannot be removed")) << text;
    EXPECT_EQ(features_under(part_object_).size(), before) << text;
  }
}

// Direct calls: the measured result against the stored MPROPS, the
// failure reasons, the step trace under bit 0x40.
TEST_F(Solid_history, the_result_is_measured_against_its_mass_properties_and_traced) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int a = add_box(block, 0, 0, 0, 20, 20, 20), s = add_sphere(block, 10, 10, 10, 5);
  const int id = add_csg(block, {{3, a, s}});
  const double volume = 8000 - 4.0 / 3.0 * pi * 125, area = 2400 + 4 * pi * 25;
  block.add_reals(id, 80001, "MPROPS", {volume, area, 10, 10, 10});
  const int wrong = add_csg(block, {{1, add_box(block, 40, 0, 0, 10, 10, 10), 0}});
  block.add_reals(wrong, 80001, "MPROPS", {1100, 600, 45, 5, 5});
  Primitive_solid_targets t;
  t.part = part_.get();
  t.roots = roots_.get();
  t.parameters = container_.get();
  t.datums = datums_.get();
  t.geometry = targets_.geometry;
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(document_)};
  CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(document_)};
  CATVar<CATIPrtBooleanFactory> booleans{CATBaseUnknown_var(document_)};
  t.part_factory = factory.get();
  t.sketches = sketches.get();
  t.part_object = part_object_.get();
  t.gsm = gsm_.get();
  options_.set_write_arg(write_slot::debug, 0x40);
  Solid_history_outcome out;
  wr_entity_flags solids;
  int flag = 0;
  std::string screen;
  CATISpecObject_var result;
  {
    Stdout_capture capture;
    result = wr_solid_history_CATIA5(nullptr, options_, id, block.block(), t, booleans.get(), &flag, &out, &solids);
    screen = capture.text();
  }
  ASSERT_TRUE(result);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(out.why.empty());
  EXPECT_EQ(out.built, 1);
  EXPECT_EQ(out.failed, 0);
  ASSERT_TRUE(out.compared);
  EXPECT_NEAR(out.volume, volume, 1e-6 * volume);
  EXPECT_NEAR(out.area, area, 1e-6 * area);
  for (double c : out.centre) EXPECT_NEAR(c, 10, 1e-6);
  EXPECT_LT(out.deviation[0], 1e-6);
  EXPECT_TRUE(out.within);
  ASSERT_EQ(solids.count(), 1);
  EXPECT_EQ(solids.get_flags(1), 31);
  const std::string text = progress_text();
  EXPECT_TRUE(has(text, "Info: Step     1     3 SUBTRACT " + std::to_string(a) + " " + std::to_string(s) + "\n"))
      << text;
  EXPECT_TRUE(has(screen, "Step     1     3 SUBTRACT ")) << screen;
  EXPECT_TRUE(has(text, "Info: Alias 15 Created ")) << text;
  EXPECT_TRUE(has(text, "Info: Boolean ")) << text;
  EXPECT_TRUE(has(text, "Info: VALIDATION PROPERTIES COMPARISON\n")) << text;
  // A result beyond the tolerances is a warning and a deviation of the
  // solids table, the history itself written.
  options_.set_write_arg(write_slot::debug, 0);
  flag = 0;
  result = wr_solid_history_CATIA5(nullptr, options_, wrong, block.block(), t, booleans.get(), &flag, &out, &solids);
  EXPECT_TRUE(result);
  EXPECT_EQ(flag, 0);
  EXPECT_FALSE(out.within);
  EXPECT_NEAR(out.deviation[0], 10, 1e-6);
  ASSERT_EQ(solids.count(), 2);
  EXPECT_EQ(solids.get_flags(2) & ENTITY_VOLUME_OK, 0);
  EXPECT_EQ(solids.count_successful(), 1);
  EXPECT_TRUE(has(progress_text(), "Warn: Solid history gco id " + std::to_string(wrong) +
                                       " differs from its mass properties: volume 10.0000 %"))
      << progress_text();
}

// The feature audit record the read leg opened for the solid is completed
// with the steps built and failed and the three deviations.
TEST_F(Solid_history, the_feature_audit_record_is_completed) {
  Scoped_env env;
  const std::string audit = temp_path("audit.txt");
  env.set("VX_FEATURE_AUDIT_FILE", audit);
  Test_block block;
  block.add(GCO_DESIGN);
  const int a = add_box(block, 0, 0, 0, 10, 10, 10);
  const int id = add_csg(block, {{0, a, 0}, {1, -1, add_box(block, 10, 0, 0, 10, 10, 10)}});
  block.add_reals(id, 80001, "MPROPS", {2000, 1000, 10, 5, 5});
  ASSERT_EQ(open_feature_audit_file(), 0);
  write_body_record(0, "csg.model", id, 3, 2, 2, 0, 0, 0);
  EXPECT_EQ(write(block, id), 0) << progress_text();
  close_feature_audit_file();
  const std::string text = file_text(audit);
  EXPECT_TRUE(has(text, "#BODY_RECORD csg.model," + std::to_string(id) + ",")) << text;
  EXPECT_TRUE(has(text, ",2,0,0.0000 ,0.0000 ,0.0000 ")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// Operands whose records hold less than their writers read: a block whose
// second edge leans on the first is a parallelogram pad (the sketch's
// frame is square), a cylinder and a cone without a stored height take
// their axis length, a cone's pointed end has no line across it.
TEST(Solid_history_operands, sheared_blocks_and_heightless_cylinders_and_cones_keep_their_shape) {
  const double origin[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ez[3] = {0, 0, 1};
  const double lean[3] = {0.5, std::sqrt(3.0) / 2, 0}, lengths[3] = {10, 4, 2};
  const char* texts[3] = {"10", "4", "2"};
  for (const double* second : {lean, static_cast<const double*>(nullptr)}) {
    const double ey[3] = {0, 1, 0};
    FEATURE_INFO* info = feature_info_of(origin, ez, ex);
    PRIMSOL* block = static_cast<PRIMSOL*>(primitive_of(
        PSOL_PPIPED, create_ppipd(GCO_PSOL_MODE, info, origin, ex, second ? second : ey, ez, lengths, texts, 0, "0")));
    free_feature_info(&info);
    sketch_def s;
    ASSERT_TRUE(primitive_sketch(*block, s));
    ASSERT_EQ(s.elements.size(), 4u);
    const double u = second ? 2 : 0, v = second ? 2 * std::sqrt(3.0) : 4;
    EXPECT_NEAR(s.elements[1].second[0], 10 + u, 1e-12);
    EXPECT_NEAR(s.elements[1].second[1], v, 1e-12);
    EXPECT_NEAR(s.elements[3].first[0], u, 1e-12);
    EXPECT_EQ(s.elements[1].constraint, second ? 0 : 2);
    free_sketch_elements(s);
    free_psol(&block);
  }
  const double base[3] = {0, 0, 6}, top[3] = {0, 0, 12};
  FEATURE_INFO* info = feature_info_of(base, ez, ex);
  PRIMSOL* cone =
      static_cast<PRIMSOL*>(primitive_of(PSOL_CONE, create_prot(GCO_PSOL_MODE, info, base, top, 3, "3", 0, "0")));
  free_feature_info(&info);
  sketch_def s;
  ASSERT_TRUE(primitive_sketch(*cone, s));
  ASSERT_EQ(s.elements.size(), 2u);  // the base and the side
  EXPECT_NEAR(s.elements[1].second[1], 6, 1e-12);
  free_sketch_elements(s);
  free_psol(&cone);
}

// ---- the kept files through the programs -----------------------------------------

struct Solid_row {
  std::string tag;
  double volume, area, centre[3];
  std::string form;  // its history's form (history_form)
};

// The CSGSOLs of a GCO file with their TAG and MPROPS.
std::vector<Solid_row> stored_solids(const std::string& path) {
  GCO_block_struct read{};
  std::vector<Solid_row> rows;
  const double kept_units = run_settings.units;
  const int loaded = load_gco_file(path.c_str(), &read);
  run_settings.units = kept_units;
  if (loaded <= 0) return rows;
  for (int id = 1; id < read.num_ents; ++id) {
    if (gco_slot_type(&read, id) != GCO_CSGSOL) continue;
    double m[5];
    if (get_solid_mprops(read.gco_data, id, m) != 0) continue;
    CATUnicodeString tag;
    Solid_row row{"", m[0], m[1], {m[2], m[3], m[4]},
                  history_form(static_cast<const CSGSOL*>(read.gco_data[id].entity))};
    if (VXC_get_gco_data_tag(read.gco_data, id, tag) == 0) row.tag = tag.ConvertToChar();
    rows.push_back(row);
  }
  free_gco_block(&read);
  return rows;
}

struct Reported {
  double volume, area, centre[3];
};

std::vector<Reported> reported_solids(const std::string& report) {
  std::vector<Reported> out;
  const std::regex row("solid \\S+ volume (\\S+) area (\\S+) centre (\\S+) (\\S+) (\\S+)\\n");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), row); it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), {std::stod((*it)[3]), std::stod((*it)[4]),
                                                             std::stod((*it)[5])}});
  return out;
}

// The volumes of the solids of the report's bodies that stand in a body or
// in the part (not under a boolean), in the report's order.
std::vector<double> top_body_volumes(const std::string& report) {
  std::map<std::string, std::pair<std::string, std::string>> objects;  // name: type, father
  std::vector<double> volumes;
  const std::regex object("^object (\\S+) (.+) alias .* father (.+)$"), solid("^solid (\\S+) volume (\\S+) ");
  std::istringstream lines(report);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, m, object)) {
      objects[m[2]] = {m[1], m[3]};
    } else if (std::regex_search(line, m, solid)) {
      const auto body = objects.find(m[1]);
      const auto father = body == objects.end() ? objects.end() : objects.find(body->second.second);
      const std::string type = father == objects.end() ? "" : father->second.first;
      if (type == "MechanicalTool" || type == "HybridBody" || type == "MechanicalPart") volumes.push_back(std::stod(m[2]));
    }
  }
  return volumes;
}

bool close_to(double got, double want) { return std::fabs(got - want) <= 1e-6 * std::max(1.0, std::fabs(want)); }

int listed(const std::string& out, const char* kind) {
  std::smatch m;
  const std::regex row(std::string("\\n  ") + kind + " +([0-9]+)");
  return std::regex_search(out, m, row) ? std::stoi(m[1]) : -1;
}

class Solid_history_file : public Gcv_test {};

// The NX primitives: each solid a body of its MPROPS (within 1e-6
// relative; the skewed block a pad of a parallelogram; the pyramid a solid
// of its B-rep; the cube split by a sphere the eighth of the ball inside
// it), exit 0; read back in smart mode as a CSG solid per body written
// (the pyramid a B-rep solid), whose history computes what its source's
// does, the body of the volume its source stored.
TEST_F(Solid_history_file, the_nx_primitives_are_rebuilt_to_their_mass_properties) {
  Temp_folder folder;
  const std::string gco = std::string(GCV_TEST_DATA_DIR) + "/nx/csg_primitives.gco";
  const std::string part = folder.path("p.CATPart"), log = folder.path("p.log");
  const Program_run written = run_program({GCV_CV5, gco, part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
  const std::string progress = read_whole_file(log);
  EXPECT_EQ(written.status, 0) << written.out << progress;
  EXPECT_FALSE(has(progress, "its history failed")) << progress;
  const Program_run report = run_program({CAA_DOC_REPORT, part});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::vector<Reported> solids = reported_solids(report.out);
  const char* const exact[] = {"CUBE_HOLE",   "TUBE",        "TORUS",  "SPHERE_CONE", "BLOCKS_AND",
                               "LEFT_HANDED", "NULL_SHARED", "SKEWED", "SPLIT_UP",    "SPLIT_DOWN",
                               "PYRAMID",     "SPHERE_SPLIT"};
  int written_solids = 0;
  for (const Solid_row& want : stored_solids(gco)) {
    if (std::find(std::begin(exact), std::end(exact), want.tag) == std::end(exact)) continue;
    ++written_solids;
    const bool found = std::any_of(solids.begin(), solids.end(), [&](const Reported& r) {
      return close_to(r.volume, want.volume) && close_to(r.area, want.area) && close_to(r.centre[0], want.centre[0]) &&
             close_to(r.centre[1], want.centre[1]) && close_to(r.centre[2], want.centre[2]);
    });
    EXPECT_TRUE(found) << want.tag << " volume " << want.volume << "\n" << report.out;
  }
  EXPECT_EQ(written_solids, 12);
  // Read back in smart mode: one CSG solid per body written but the
  // pyramid's (a B-rep solid; the main body the others were made in holds
  // none), each history computing what its source's does, in the order
  // written.
  std::vector<Solid_row> sources;
  for (const Solid_row& row : stored_solids(gco))
    if (std::find(std::begin(exact), std::end(exact), row.tag) != std::end(exact)) sources.push_back(row);
  std::vector<std::string> written_forms;
  for (const Solid_row& row : sources)
    if (row.tag != "PYRAMID") written_forms.push_back(row.form);
  // The block less a cylinder, the sphere and cone united, the two blocks
  // intersected, the block split upwards and downwards, the NULL of a
  // block, the single primitives, the cube split by the sphere.
  ASSERT_EQ(written_forms, (std::vector<std::string>{"S(p0,p1)", "U(p0,p1)", "I(p0,p1)", "4(p0,p1)", "5(p0,p1)", "p0",
                                                     "p0", "p0", "p0", "p0", "4(p0,p1)"}));
  const auto load = [&](const std::string& path, GCO_block_struct& block) {
    const double kept_units = run_settings.units;  // the load takes the file's units
    const int loaded = load_gco_file(path.c_str(), &block);
    run_settings.units = kept_units;
    return loaded;
  };
  const Program_run back = run_program({CV5_GCV, part, folder.path("back.gcv"), "smart"}, {{}, folder.path(), ""});
  ASSERT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_EQ(listed(back.out, "CSG Solids"), 11) << back.out;
  EXPECT_EQ(listed(back.out, "Bsolids"), 1) << back.out;
  GCO_block_struct read{};
  ASSERT_GT(load(folder.path("back.gcv"), read), 0);
  std::vector<std::string> forms;
  for (int id = 1; id < read.num_ents; ++id)
    if (gco_slot_type(&read, id) == GCO_CSGSOL && read.gco_data[id].entity)
      forms.push_back(history_form(static_cast<const CSGSOL*>(read.gco_data[id].entity)));
  free_gco_block(&read);
  EXPECT_EQ(forms, written_forms) << back.out;
  // Each of those bodies the volume its source stored in its MPROPS
  // (within 1e-6 relative); a body under a boolean is that boolean's
  // operand, part of the body that holds the boolean.
  std::vector<double> volumes = top_body_volumes(report.out);
  ASSERT_EQ(volumes.size(), sources.size()) << report.out;
  for (const Solid_row& source : sources) {
    const auto at = std::find_if(volumes.begin(), volumes.end(), [&](double v) { return close_to(v, source.volume); });
    EXPECT_NE(at, volumes.end()) << source.tag << " " << source.volume << "\n" << report.out;
    if (at != volumes.end()) volumes.erase(at);
  }
}

// The Parasolid sample: box less cylinder, two boxes united and a box
// split by a plane, measured (24000 - 500 pi, 15000 and 4000 mm3 within
// 0.1 %), every solid written.
TEST_F(Solid_history_file, the_parasolid_sample_gives_its_validation_volumes) {
  Temp_folder folder;
  const std::string part = folder.path("c.CATPart"), log = folder.path("c.log");
  const Program_run written = run_program({GCV_CV5, std::string(GCV_TEST_DATA_DIR) + "/parasolid/csg.gco", part},
                                          {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
  const std::string progress = read_whole_file(log);
  EXPECT_EQ(written.status, 0) << progress;
  std::vector<double> volumes;
  const std::regex row("Info: Total volume      : (\\S+) +mm\\*\\*3\n");
  for (auto it = std::sregex_iterator(progress.begin(), progress.end(), row); it != std::sregex_iterator(); ++it)
    volumes.push_back(std::stod((*it)[1]));
  ASSERT_EQ(volumes.size(), 3u) << progress;
  EXPECT_NEAR(volumes[0], 24000 - 500 * pi, 24.0);
  EXPECT_NEAR(volumes[1], 15000, 15.0);
  EXPECT_NEAR(volumes[2], 4000, 4.0);
  EXPECT_TRUE(has(progress, "Info: Created split primitive ")) << progress;
  EXPECT_FALSE(has(progress, "type CSGSOL: its history failed")) << progress;
}

}  // namespace
