// The primitive solids through the write leg: the kept fixture written by
// gcv_cv5 (and an inch copy), each body measured by caa_doc_report against
// its MPROPS and read back by cv5_gcv; the dispatcher's table; the
// writers' update failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/primitive_features.h"
#include "catia5/write/features/primitive_solids.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/core/caa_system.h"
#include "runtime/core/run_state.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The "solid" lines of a report by body alias: volume, area, centre.
std::map<std::string, std::vector<double>> solids_of(const std::string& report) {
  std::map<std::string, std::vector<double>> out;
  const std::regex row("solid (\\S+) volume (\\S+) area (\\S+) centre (\\S+) (\\S+) (\\S+)\\n");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), row); it != std::sregex_iterator(); ++it) {
    std::vector<double> v;
    for (int i = 2; i <= 6; ++i) v.push_back(std::stod((*it)[i]));
    out[(*it)[1]] = v;
  }
  return out;
}

int listed(const std::string& out, const char* kind) {
  std::smatch m;
  const std::regex row(std::string("\\n  ") + kind + " +([0-9]+)");
  return std::regex_search(out, m, row) ? std::stoi(m[1]) : -1;
}

void expect_close(double got, double want, const char* what, const std::string& tag) {
  const double scale = std::max(1.0, std::fabs(want));
  EXPECT_LE(std::fabs(got - want), 1e-6 * scale) << tag << " " << what << " " << got << " against " << want;
}

class Primitives_file : public Gcv_test {};

TEST_F(Primitives_file, kept_file_is_the_fixture_table) {
  Test_block block;
  add_primitive_cases(block);
  const std::string built = temp_path("primitives.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, block.slots(), block.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(primitives_gco_path(), std::ios::binary) << file_text(built);
  EXPECT_EQ(file_text(built), file_text(primitives_gco_path()));
}

// The kept file and its inch copy through gcv_cv5: every body one solid
// of its MPROPS; the kept file's part read back by cv5_gcv as as many
// B-rep solids.
TEST_F(Primitives_file, each_primitive_is_a_body_of_its_measured_solid_and_reads_back) {
  for (double units : {1.0, 25.4}) {
    SCOPED_TRACE(units);
    Temp_folder folder;
    std::string gco = primitives_gco_path();
    Test_block block;
    const std::vector<Primitive_case> cases = add_primitive_cases(block, units);
    if (units != 1.0) {
      gco = folder.path("inch.gco");
      const double kept = run_settings.units;
      run_settings.units = units;
      const int put = put_gco(gco.c_str(), 1, block.slots(), block.count());
      run_settings.units = kept;
      ASSERT_EQ(put, 0);
    }
    const std::string part = folder.path("p.CATPart"), log = folder.path("p.log");
    const Program_run written = run_program({GCV_CV5, gco, part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
    ASSERT_EQ(written.status, 0) << written.out << written.err << read_whole_file(log);
    const std::string progress = read_whole_file(log);
    for (const char* kind : {"sphere", "cuboid", "cylinder", "cone", "torus", "prism", "pad"})
      EXPECT_NE(progress.find(std::string("Info: Created ") + kind + " primitive "), std::string::npos) << kind;
    const Program_run report = run_program({CAA_DOC_REPORT, part});
    ASSERT_EQ(report.status, 0) << report.err;
    const auto solids = solids_of(report.out);
    EXPECT_EQ(solids.size(), cases.size()) << report.out;
    for (const Primitive_case& c : cases) {
      const auto it = solids.find(c.tag);
      if (it == solids.end()) {
        ADD_FAILURE() << "no solid " << c.tag << "\n" << report.out;
        continue;
      }
      expect_close(it->second[0], c.volume, "volume", c.tag);
      expect_close(it->second[1], c.area, "area", c.tag);
      for (int i = 0; i < 3; ++i) expect_close(it->second[2 + i], c.centre[i], "centre", c.tag);
    }
    // The read leg takes long over these bodies under the sanitizers: the
    // millimetre part alone is read back.
    if (units != 1.0) continue;
    const Program_run back =
        run_program({CV5_GCV, part, folder.path("back.gcv"), "mprops"}, {{}, folder.path(), ""});
    ASSERT_EQ(back.status, 0) << back.out << back.err;
    EXPECT_EQ(listed(back.out, "Bsolids"), static_cast<int>(cases.size())) << back.out;
    // The volumes the read leg measures on them, those of the table.
    GCO_block_struct read{};
    const double kept_units = run_settings.units;
    ASSERT_GT(load_gco_file(folder.path("back.gcv").c_str(), &read), 0);
    run_settings.units = kept_units;
    std::vector<double> measured, stored;
    for (int id = 0; id < read.num_ents; ++id) {
      int row = -1;
      if (gco_slot_type(&read, id) != GCO_BREPSOL || find_attribute_key(&read, id, 80001, &row) != 0) continue;
      double values[20];
      int count = 20;
      if (get_attribute_reals(read.gco_data, id, row, &count, values) == 0 && count >= 1) measured.push_back(values[0]);
    }
    free_gco_block(&read);
    for (const Primitive_case& c : cases) stored.push_back(c.volume);
    std::sort(measured.begin(), measured.end());
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(measured.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) expect_close(measured[i], stored[i], "volume read back", "");
  }
}


// ---- the dispatcher in a part ----------------------------------------------------

class Primitive_dispatch : public Write_part_test {
 protected:
  // Writes the slot through the entity driver: its error flag.
  int write(Test_block& block, int id) {
    Catia5_write_context c = driver_context(block, id);
    wr_open_bodies_and_solids_CATIA5(c);
    created_ = c.created_count;
    return c.error_flag;
  }
  int created_ = 0;
};

// Every kind of the fixture to its writer, label, feature and body.
TEST_F(Primitive_dispatch, each_kind_goes_to_its_writer_under_its_label) {
  Test_block block;
  const std::vector<Primitive_case> cases = add_primitive_cases(block);
  const char* const labels[] = {"Primitive Sphere", "Primitive Parallelepiped", "Primitive Cylinder",
                                "Primitive Cone", "Primitive Torus", "Primitive Linear Sweep", "Primitive Pad"};
  const char* const features[] = {"Shaft", "Pad", "Pad", "Shaft", "Shaft", "Pad", "Pad"};
  ASSERT_EQ(cases.size(), 7u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].tag);
    EXPECT_EQ(write(block, cases[i].id), 0);
    EXPECT_EQ(created_, 1);
    const std::string text = progress_text();
    EXPECT_NE(text.find(std::string("Info: Created ") + labels[i] + " gco id " + std::to_string(cases[i].id)),
              std::string::npos)
        << text;
    // The body under the main body, aliased by the tag, holds the feature.
    CATISpecObject_var body;
    for (const CATISpecObject_var& b : features_under(part_->GetMainTool(), "MechanicalTool"))
      if (alias(b) == cases[i].tag) body = b;
    ASSERT_TRUE(body);
    const auto made = features_under(body, features[i]);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(alias(made[0]), cases[i].tag);
    EXPECT_EQ(made[0]->IsUpToDate(), 1);
  }
  EXPECT_EQ(primitive_label(PSOL_POCKET), std::string("Primitive Pocket"));
  EXPECT_EQ(primitive_label(PSOL_BOSS), std::string("Primitive Boss"));
  EXPECT_EQ(primitive_label(PSOL_SLOT, 2), std::string("Primitive Slot Ball End"));
  EXPECT_EQ(primitive_label(PSOL_SLOT, 5), std::string("Primitive Slot T"));
  EXPECT_EQ(primitive_label(PSOL_SLOT, 9), std::string("Primitive Slot Unknown"));
  EXPECT_EQ(primitive_label(PSOL_USER), nullptr);
  EXPECT_EQ(primitive_label(40), nullptr);
}

// The kinds whose writers this leg has not are named with the writer they
// wait for, and fail; a writer that makes nothing fails the entity too.
TEST_F(Primitive_dispatch, kinds_without_a_writer_and_empty_results_fail_named) {
  struct Row {
    int type;
    const char* line;
  };
  const Row rows[] = {
      // A fillet without its record: its writer makes nothing and says so
      // in its status.
      {PSOL_FILLET, "type PRIMSOL: Primitive Fillet made no feature (status 1)\n"},
      {PSOL_PROJECT, "type PRIMSOL: Unsupported Primitive Project of type 13 has no writer\n"},
      {PSOL_USER, "type PRIMSOL: primitive of type 22 has no writer\n"},
      // A sphere without its record: its writer makes nothing, silently.
      {PSOL_SPHERE, "type PRIMSOL: Primitive Sphere made no feature (status 0)\n"},
      {PSOL_VASE, "type PRIMSOL: Primitive Rotational Sweep made no feature (status 0)\n"},
      {PSOL_HOLE, "type PRIMSOL: Primitive Hole made no feature (status 0)\n"},
      {PSOL_PIPE, "type PRIMSOL: Primitive Pipe made no feature (status 0)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    Test_block block;
    block.add(GCO_DESIGN);
    const int id = block.add(GCO_PRIMSOL, create_psol(GCO_PSOL_MODE, row.type));
    EXPECT_EQ(write(block, id), 1);
    EXPECT_EQ(created_, 0);
    EXPECT_NE(progress_text().find("Error: Unprocessed entity gco id " + std::to_string(id) + " " + row.line),
              std::string::npos)
        << progress_text();
  }
  // A block whose edge directions are zero has no sketch (the layer's
  // CATError ends the entity): named, with no body left for it.
  {
    Test_block blocks;
    blocks.add(GCO_DESIGN);
    const double zero3[3] = {0, 0, 0}, lengths[3] = {1, 1, 1};
    const char* texts[3] = {"1", "1", "1"};
    FEATURE_INFO* none = feature_info_of(zero3, zero3, zero3);
    const int flat = blocks.add(GCO_PRIMSOL, primitive_of(PSOL_PPIPED, create_ppipd(GCO_PSOL_MODE, none, zero3, zero3,
                                                                                     zero3, zero3, lengths, texts, 0,
                                                                                     "0")));
    free_feature_info(&none);
    EXPECT_EQ(write(blocks, flat), 1);
    EXPECT_NE(progress_text().find("Error: While processing entity gco id " + std::to_string(flat) +
                                   " type PRIMSOL : the origin and axes make no plane\n"),
              std::string::npos)
        << progress_text();
    EXPECT_TRUE(features_under(part_->GetMainTool(), "MechanicalTool").empty());
  }
  // A pad of an unknown kind has an empty sketch: its pad has no solid.
  Test_block block;
  block.add(GCO_DESIGN);
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
  FEATURE_INFO* info = feature_info_of(origin, axis, reference);
  const int id = block.add(GCO_PRIMSOL, primitive_of(PSOL_PAD, create_ppad(GCO_PSOL_MODE, info, 7, 1, "1", 1, "1", 1,
                                                                           "1", 0, "0", 0, "0")));
  free_feature_info(&info);
  const int flag = write(block, id);
  EXPECT_EQ(created_, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_NE(progress_text().find("Error: While updating Prim : the pad Pad.1 cannot be computed"), std::string::npos)
      << progress_text();
}

// Without a TAG the gco id is the alias: id 17 gives "17", its body
// "PrimSolid 17".
TEST_F(Primitive_dispatch, a_primitive_without_a_tag_takes_its_gco_id) {
  Test_block block;
  block.add(GCO_DESIGN);
  while (block.count() < 17) block.add(GCO_POINT, point_at(0, 0, block.count()), {0, 'm', 'g'});
  const double centre[3] = {0, 0, 0};
  FEATURE_INFO* info = feature_info_of(centre, centre, centre);
  const int id = block.add(GCO_PRIMSOL, primitive_of(PSOL_SPHERE, create_prot(GCO_PSOL_MODE, info, centre, centre,
                                                                              0, "0", 2, "2", 0, "0")));
  free_feature_info(&info);
  ASSERT_EQ(id, 17);
  EXPECT_EQ(write(block, id), 0);
  const auto bodies = features_under(part_->GetMainTool(), "MechanicalTool");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(alias(bodies[0]), "PrimSolid 17");
  const auto shafts = features_under(bodies[0], "Shaft");
  ASSERT_EQ(shafts.size(), 1u);
  EXPECT_EQ(alias(shafts[0]), "17");
}

// An open solid of one face is its bare surface ("Skin"); of two faces
// it goes to the open-B-rep writer.  Without axis systems nothing is
// finished (no alias, no creation line).
TEST_F(Primitive_dispatch, a_one_face_open_solid_is_its_bare_surface) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int sheet = add_square_sheet(block).solid;
  const CATISpecObject_var set = new_set("Set");
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(set.get())};
  Primitive_solid_targets t;
  t.part = part_.get();
  t.roots = roots_.get();
  t.parameters = container_.get();
  t.datums = datums_.get();
  t.geometry = targets_.geometry;
  t.part_object = part_object_.get();
  t.descendants = descendants.get();
  t.open_body = set;
  t.gsm = gsm_.get();
  CATISpecObject_var result;
  std::string label = "unset";
  int flag = 0;
  wr_primitive_solid_CATIA5(nullptr, options_, 1, sheet, block.block(), t, result, label, &flag);
  EXPECT_EQ(label, "Skin");
  ASSERT_TRUE(result);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(result->IsSubTypeOf("GSMSurface") || result->IsSubTypeOf("GSMPlane")) << result->GetType().utf8();
  EXPECT_EQ(progress_text().find("Info: Created Skin"), std::string::npos);
  // A slot of another type sets no label.
  label = "unset";
  CATISpecObject_var none;
  wr_primitive_solid_CATIA5(nullptr, options_, 1, 0, block.block(), t, none, label, &flag);
  EXPECT_EQ(label, "unset");
  EXPECT_FALSE(none);
}

// The writers' update failures: each its own line; cylinder and cone are
// then deactivated, the others stay active.
TEST_F(Primitive_dispatch, update_failures_write_each_writers_line) {
  struct Row {
    const char* tag;
    const char* fault;
    const char* line;
    bool deactivated;
  };
  const Row rows[] = {
      {"SPHERE", "CATIShaft::Update", "Error: While updating sphere instance : ", false},
      {"BLOCK", "CATIPad::Update", "Error: While updating cuboid instance : ", false},
      {"CYLINDER", "CATIPad::Update", "Error: While updating cylinder : ", true},
      {"CONE", "CATIShaft::Update", "Error: While updating cone : ", true},
      {"TORUS", "CATIShaft::Update", "Error: While updating torus instance : ", false},
      {"SWEEP", "CATIPad::Update", "Error: While updating prism instance : ", false},
      {"PAD", "CATIPad::Update", "Error: While updating pad instance : ", false},
  };
  Test_block block;
  const std::vector<Primitive_case> cases = add_primitive_cases(block);
  ASSERT_EQ(cases.size(), std::size(rows));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.tag);
    ASSERT_EQ(cases[i].tag, row.tag);
    caa_fault_set(row.fault, 1, E_FAIL);
    const std::size_t before = progress_text().size();
    write(block, cases[i].id);
    caa_faults_off();
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find(row.line), std::string::npos) << text;
    EXPECT_EQ(text.find("Info: Deactivating\n") != std::string::npos, row.deactivated) << text;
    CATISpecObject_var body;
    for (const CATISpecObject_var& b : features_under(part_->GetMainTool(), "MechanicalTool"))
      if (alias(b) == row.tag) body = b;
    ASSERT_TRUE(body);
    auto made = features_under(body, "Pad");
    if (made.empty()) made = features_under(body, "Shaft");
    ASSERT_EQ(made.size(), 1u);
    CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(made[0].get())};
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->IsInactive(), row.deactivated ? 1 : 0);
  }
}

// Pads and pockets by the operation: a pocket record under a union is a
// pad, under SUBTRACT or POCKET_FEATURE a pocket; a taper drafts the sides
// by the negated angle and leaves the floor without a fillet, which the
// floor radius makes without a taper.
TEST_F(Primitive_dispatch, pocket_records_follow_the_operation_and_their_taper) {
  const double origin[3] = {0, 0, 10}, axis[3] = {0, 0, -1}, reference[3] = {1, 0, 0};
  FEATURE_INFO* info = feature_info_of(origin, axis, reference);
  PRIMSOL* tapered = static_cast<PRIMSOL*>(primitive_of(
      PSOL_POCKET, create_ppock(GCO_PSOL_MODE, info, 1, 0, "0", 20, "20", 10, "10", 4, "4", 1, "1", 0, "0", 5, "5")));
  free_feature_info(&info);
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(document_)};
  CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(document_)};
  Feature_factories f;
  f.part = factory.get();
  f.sketches = sketches.get();
  int status = 9;
  const CATISpecObject_var made = wr_pocket_CATIA5(nullptr, options_, 1, *tapered, nullptr, f, status);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetType().utf8(), "Draft");
  std::string arguments;
  ASSERT_TRUE(caa_dressup_arguments(made, arguments));
  EXPECT_NE(arguments.find("-5"), std::string::npos) << arguments;
  const std::string text = progress_text();
  EXPECT_NE(text.find("Info: Created pad primitive "), std::string::npos) << text;
  EXPECT_NE(text.find("Info: Created pad draft primitive "), std::string::npos) << text;
  EXPECT_EQ(text.find("fillet"), std::string::npos) << text;
  // Under SUBTRACT and POCKET_FEATURE the record removes material (from
  // nothing here: the pocket is made, its update fails).
  // Each of the rest in a body of its own, which its update alone computes.
  auto own_body = [&] {
    const CATISpecObject_var body = roots_->CreatePRTTool(CATUnicodeString(""), part_->GetMainTool());
    return part_->SetCurrentFeature(body);
  };
  for (int operation : {3, 103}) {
    SCOPED_TRACE(operation);
    ASSERT_EQ(own_body(), S_OK);
    const CATISpecObject_var pocket = wr_pocket_CATIA5(nullptr, options_, operation, *tapered, nullptr, f, status);
    ASSERT_TRUE(pocket);
    EXPECT_EQ(pocket->GetType().utf8(), "Pocket");
  }
  free_psol(&tapered);
  // Untapered, the floor radius fillets the edges of its top face, by the
  // unit factor.
  set_catia5_write_unit_scale(2);
  ASSERT_EQ(own_body(), S_OK);
  info = feature_info_of(origin, axis, reference);
  PRIMSOL* floored = static_cast<PRIMSOL*>(primitive_of(
      PSOL_POCKET, create_ppock(GCO_PSOL_MODE, info, 2, 10, "10", 0, "0", 0, "0", 4, "4", 1, "1", 0, "0", 0, "0")));
  free_feature_info(&info);
  const CATISpecObject_var fillet = wr_pocket_CATIA5(nullptr, options_, 1, *floored, nullptr, f, status);
  free_psol(&floored);
  ASSERT_TRUE(fillet);
  EXPECT_EQ(fillet->GetType().utf8(), "EdgeFillet");
  EXPECT_EQ(fillet->IsUpToDate(), 1);
  arguments.clear();
  ASSERT_TRUE(caa_dressup_arguments(fillet, arguments));
  EXPECT_NE(arguments.find("values=2"), std::string::npos) << arguments;
  EXPECT_NE(progress_text().find("Info: Created pad fillet primitive "), std::string::npos) << progress_text();
}

// A draft the part refuses is deactivated and the writer makes nothing:
// the solid without its taper is not the record's.  Written alone, the
// primitive is named not written and leaves no body behind.
TEST_F(Primitive_dispatch, a_refused_draft_makes_nothing_and_leaves_no_body) {
  const double origin[3] = {0, 0, 10}, axis[3] = {0, 0, -1}, reference[3] = {1, 0, 0};
  FEATURE_INFO* info = feature_info_of(origin, axis, reference);
  Test_block block;
  block.add(GCO_DESIGN);
  const int id = block.add(GCO_PRIMSOL,
                           primitive_of(PSOL_POCKET, create_ppock(GCO_PSOL_MODE, info, 1, 0, "0", 20, "20", 10, "10",
                                                                  4, "4", 1, "1", 0, "0", 5, "5")),
                           {0, 'm', 'g'});
  free_feature_info(&info);
  const std::size_t before = features_under(part_object_).size();
  caa_fault_set("CATIDraft::Update", 1, E_FAIL);
  EXPECT_EQ(write(block, id), 1);
  caa_faults_off();
  EXPECT_EQ(created_, 0);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: While updating pad draft instance : "), std::string::npos) << text;
  EXPECT_NE(text.find("Error: Unprocessed entity gco id " + std::to_string(id) +
                      " type PRIMSOL: Primitive Pocket made no feature (status 1)"),
            std::string::npos)
      << text;
  EXPECT_EQ(features_under(part_object_).size(), before) << text;
  // Called directly: no result, status 1, the draft left deactivated.
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(document_)};
  CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(document_)};
  Feature_factories f;
  f.part = factory.get();
  f.sketches = sketches.get();
  int status = 0;
  caa_fault_set("CATIDraft::Update", 1, E_FAIL);
  const auto* record = static_cast<const PRIMSOL*>(block.slots()[id].entity);
  const CATISpecObject_var made = wr_pocket_CATIA5(nullptr, options_, 1, *record, nullptr, f, status);
  caa_faults_off();
  EXPECT_FALSE(made);
  EXPECT_EQ(status, 1);
  EXPECT_NE(progress_text().find("Info: Deactivating\n"), std::string::npos) << progress_text();
  const auto drafts = features_under(part_object_, "Draft");
  ASSERT_EQ(drafts.size(), 1u);
  CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(drafts[0].get())};
  ASSERT_TRUE(properties);
  EXPECT_EQ(properties->IsInactive(), 1);
}

// Operations 1 (UNION) and 2 (INTERSECT) make the adding feature, 3
// (SUBTRACT) the removing one; for a prism 103 adds.
TEST_F(Primitive_dispatch, the_operation_chooses_adding_or_removing) {
  Test_block block;
  const std::vector<Primitive_case> cases = add_primitive_cases(block);
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(document_)};
  CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(document_)};
  Feature_factories f;
  f.part = factory.get();
  f.sketches = sketches.get();
  struct Row {
    int slot;  // in the table of cases
    int operation;
    const char* type;
  };
  const Row rows[] = {{2, 1, "Pad"},    {2, 2, "Pad"},    {2, 3, "Pocket"}, {0, 1, "Shaft"},
                      {0, 3, "Groove"}, {4, 2, "Shaft"},  {4, 3, "Groove"}, {5, 103, "Pad"},
                      {5, 3, "Pocket"}, {1, 3, "Pocket"}, {3, 3, "Groove"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << cases[static_cast<std::size_t>(row.slot)].tag << " " << row.operation);
    // Each in a body of its own, which its update alone computes.
    const CATISpecObject_var body = roots_->CreatePRTTool(CATUnicodeString(""), part_->GetMainTool());
    ASSERT_EQ(part_->SetCurrentFeature(body), S_OK);
    const int id = cases[static_cast<std::size_t>(row.slot)].id;
    const auto& primitive = *static_cast<const PRIMSOL*>(block[id].entity);
    int status = 9;
    const CATISpecObject_var made = feature_writer_row(primitive.prim_type)
                                        .write(nullptr, options_, row.operation, primitive, block.block(), f, status);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType().utf8(), row.type);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
