// The entity driver: which types are written, skipped or warned under
// "faces", debug bit 256 and "print_info"; groups as nested containers;
// the assembly of collected face bodies; and the whole write walk of a
// CATIA V4 sample through cv5_write_probe, read back by the layer's report.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>

#include "catia5/utilities/reports.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "model_ops/transform.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "catia5/write/leg/part_writer.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_topology.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/platform/test_files.h"

namespace {

class Entity_driver : public Write_part_test {
 protected:
  Catia5_write_context context(Test_block& block, int id) {
    Catia5_write_context c = driver_context(block, id);
    c.created_by_type = counts_;
    return c;
  }
  int counts_[GCO_MAX_TYPE + 1] = {};
};

TEST_F(Entity_driver, types_written_skipped_or_named_by_the_options) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int line = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}));
  const int ditto = block.add(GCO_DITTO);
  const int design = block.add(GCO_DESIGN);
  const int expression = block.add(GCO_EXPRESSION);
  const int detail = block.add(GCO_DETAIL, create_detail(2700, 0, nullptr));
  const int comp = block.add(GCO_COMP_CRV, comp_crv_of({line}, 0.001));
  const int cube = add_cube_brep(block).solid;
  std::unique_ptr<Fcetsol_slot> box = make_box_fcetsol({0, 0, 0}, {10, 10, 10});
  const int facets = block.add(GCO_FCETSOL, box->slot()->entity);
  box->slot()->entity = nullptr;
  std::unique_ptr<Fcetsol_slot> pmi_box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  const int pmi_facets = block.add(GCO_FCETSOL, pmi_box->slot()->entity);
  pmi_box->slot()->entity = nullptr;
  block.add_ints(pmi_facets, 40003, "PARENT_PMI_ID", {7}, 'k');
  const int sheet = add_square_sheet(block).solid;
  struct Case {
    const char* name;
    int id, faces, debug, print_info, assemble;
    int created;
    const char* named;  // the tail of the line naming it, or null
  } cases[] = {
      {"a line", line, 0, 0, 1, 0, 1, nullptr},
      {"a line under faces", line, 1, 0, 1, 0, 0, nullptr},
      {"a composite", comp, 0, 0, 1, 0, 1, nullptr},
      {"a composite under debug 256", comp, 0, 256, 1, 0, 0, nullptr},
      {"a composite under faces", comp, 1, 0, 0, 0, 0, nullptr},
      {"a ditto", ditto, 0, 0, 0, 0, 0, nullptr},
      {"a design", design, 0, 0, 0, 0, 0, nullptr},
      {"an expression", expression, 0, 0, 0, 0, 0, nullptr},
      {"a detail without print_info", detail, 0, 0, 0, 0, 0, " type DETAIL\n"},
      {"a detail with print_info", detail, 0, 0, 1, 0, 0, " type DETAIL\n"},
      {"a detail under faces", detail, 1, 0, 0, 0, 0, nullptr},
      {"a detail under debug 256", detail, 0, 256, 0, 0, 0, nullptr},
      {"a closed solid under faces", cube, 1, 0, 1, 0, 0, nullptr},
      {"a closed solid under debug 256", cube, 0, 256, 1, 0, 0, nullptr},
      {"a closed solid under assemble", cube, 0, 0, 1, 1, 1, nullptr},
      {"a closed solid under assemble_boolean", cube, 0, 0, 1, 4, 1, nullptr},
      {"an open solid under assemble_boolean", sheet, 0, 0, 1, 4, 1, nullptr},
      {"a facetted solid without VX_CATIA5_FSOLIDS", facets, 0, 0, 1, 0, 0,
       " type FCETSOL: VX_CATIA5_FSOLIDS is not set\n"},
      {"a facetted solid of PMI", pmi_facets, 0, 0, 1, 0, 0, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    options_.set_write_arg(write_slot::faces, k.faces);
    options_.set_write_arg(write_slot::debug, k.debug);
    options_.set_write_arg(write_slot::print_info, k.print_info);
    options_.set_write_arg(write_slot::assemble, k.assemble);
    const std::size_t before = progress_text().size();
    Catia5_write_context c = context(block, k.id);
    c.open_body = new_set("Open");
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.created_count, k.created);
    EXPECT_EQ(c.error_flag, k.named ? 1 : 0);
    const std::string added = progress_text().substr(before);
    const std::string prefix = "Error: Unprocessed entity gco id " + std::to_string(k.id);
    if (k.named) {
      EXPECT_NE(added.find(prefix + k.named), std::string::npos) << added;
    } else {
      EXPECT_EQ(added.find("Unprocessed entity"), std::string::npos) << added;
    }
  }
  EXPECT_EQ(counts_[GCO_STRING], 1);
  EXPECT_EQ(counts_[GCO_COMP_CRV], 1);
}

// One entity of each type, its record empty: written, or named on the
// error channel and failed; never passed over without a word (but for the
// kinds that write nothing of their own).
TEST_F(Entity_driver, every_type_is_written_or_named_and_failed) {
  options_.set_write_arg(write_slot::print_info, 1);
  for (int type = 1; type <= GCO_MAX_TYPE; ++type) {
    if (!gco_entity_type_name(type) || type == GCO_DESIGN || type == GCO_DITTO || type == GCO_EXPRESSION ||
        type == GCO_GROUP)
      continue;
    SCOPED_TRACE(gco_entity_type_name(type));
    Test_block block;
    block.add(GCO_DESIGN);
    const int id = block.add(type);
    Catia5_write_context c = context(block, id);
    c.open_body = new_set("Open");
    const std::size_t before = progress_text().size();
    wr_open_bodies_and_solids_CATIA5(c);
    const std::string added = progress_text().substr(before);
    if (c.created_count == 0) {
      EXPECT_NE(c.error_flag, 0);
      EXPECT_TRUE(added.find("Error: ") != std::string::npos || added.find("Warn: ") != std::string::npos) << added;
    } else {
      EXPECT_EQ(c.error_flag, 0);
    }
  }
}

TEST_F(Entity_driver, hidden_entities_and_wireframe_are_hidden_when_asked) {
  Test_block block;
  block.add(GCO_DESIGN);
  Slot_spec blanked;
  blanked.visible = 'n';
  const int line = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}));
  const int hidden_line = block.add(GCO_STRING, string_of({0, 0, 0, 0, 10, 0}), blanked);
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  const int plane = block.add(GCO_PLANE, create_plane(2500, 0.0, 0.0, 1.0, 0.0, org, u, v));
  struct Case {
    const char* name;
    int id, hide_entities, hide_wireframe, shown;
  } cases[] = {{"a line", line, 0, 0, 1},           {"a blanked line", hidden_line, 0, 0, 1},
               {"hide_entities", hidden_line, 1, 0, 0}, {"hide_wireframe", line, 0, 1, 0},
               {"a plane under hide_wireframe", plane, 0, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    options_.set_write_arg(write_slot::hide_entities, k.hide_entities);
    options_.set_write_arg(write_slot::hide_wireframe, k.hide_wireframe);
    Catia5_write_context c = context(block, k.id);
    c.open_body = new_set(k.name);
    wr_open_bodies_and_solids_CATIA5(c);
    const auto made = features_under(c.open_body);
    ASSERT_EQ(made.size(), 1u);
    CATVar<CATIVisProperties> vis(made[0]);
    CATVisPropertiesValues values;
    CATShowAttribut show = CATShowAttr;
    ASSERT_TRUE(vis);
    if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType))) values.GetShowAttr(show);
    EXPECT_EQ(show == CATNoShowAttr ? 0 : 1, k.shown);
  }
}

// A hidden composite hides its own join: the open body, and every other
// entity written into it, stay shown.
TEST_F(Entity_driver, a_hidden_composite_hides_only_its_join) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int line = block.add(GCO_STRING, string_of({0, 0, 0, 0, 10, 0}));
  const int a = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}), {.usage = 'g'});
  const int b = block.add(GCO_STRING, string_of({10, 0, 0, 10, 5, 0}), {.usage = 'g'});
  const int comp = block.add(GCO_COMP_CRV, comp_crv_of({a, b}, 0.001), {.visible = 'n'});
  options_.set_write_arg(write_slot::hide_entities, 1);
  const CATISpecObject_var open = new_set("Open");
  for (int id : {line, comp}) {
    Catia5_write_context c = context(block, id);
    c.open_body = open;
    wr_open_bodies_and_solids_CATIA5(c);
    ASSERT_EQ(c.created_count, 1);
  }
  const auto shown = [](const CATISpecObject_var& feature) {
    CATVar<CATIVisProperties> vis(feature);
    CATVisPropertiesValues values;
    CATShowAttribut show = CATShowAttr;
    if (vis && SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType))) values.GetShowAttr(show);
    return show != CATNoShowAttr;
  };
  EXPECT_TRUE(shown(open));
  int joins = 0;
  for (const CATISpecObject_var& f : features_under(part_object_)) {
    const std::string type = f->GetType().ConvertToChar();
    if (type == "GSMAssemble") {
      ++joins;
      EXPECT_FALSE(shown(f));
    } else if (alias(f) == "Line " + std::to_string(line)) {
      EXPECT_TRUE(shown(f));
    }
  }
  EXPECT_EQ(joins, 1);
}

TEST_F(Entity_driver, groups_nest_their_containers) {
  struct Case {
    int read_leg;
    const char* top;  // the top group's container's father
  } cases[] = {{0, "PartBody"}, {5, "none"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.read_leg);
    Test_block block;
    block.block()->read_leg = k.read_leg;
    block.add(GCO_DESIGN);
    const int a = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}));
    const int b = block.add(GCO_STRING, string_of({0, 0, 0, 0, 10, 0}));
    const int members[] = {b};
    const int inner = block.add(GCO_GROUP, create_detail(2701, 1, members));
    const int outer_members[] = {a, inner, 5, -1};  // 5: num_ents once the group is added
    const int outer = block.add(GCO_GROUP, create_detail(2701, 4, outer_members));
    block.add_text(outer, 1001, "DATA_TAG", "Outer", 'k');
    Catia5_write_context c = context(block, outer);
    const std::size_t before = progress_text().size();
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.created_count, 2);
    EXPECT_EQ(c.error_count, 0);
    EXPECT_TRUE(catia5_groups_written());
    const std::string added = progress_text().substr(before);
    EXPECT_NE(added.find("Warn: Group gco id 4 contains invalid gco id 5 at position 2\n"), std::string::npos);
    EXPECT_NE(added.find("Warn: Group gco id 4 contains invalid gco id -1 at position 3\n"), std::string::npos);
    // The inner group's set inside the outer one's.
    std::map<std::string, std::string> father_of;
    for (const CATISpecObject_var& f : features_under(part_object_, "GSMTool")) {
      CATISpecObject_var father = CATISpecObject_var::adopt(f->GetFather());
      father_of[alias(f)] = alias(father);
    }
    if (k.read_leg == 0) {
      EXPECT_EQ(father_of["Outer"], "PartBody");
      EXPECT_EQ(father_of["Group 3"], "Outer");
    } else {
      // No container of its own: the first geometric member makes one.
      EXPECT_EQ(father_of.count("Outer"), 0u);
      EXPECT_EQ(father_of["OpenBodies"], "PartBody");
      EXPECT_EQ(father_of["Group 3"], "OpenBodies");
    }
    for (const CATISpecObject_var& f : features_under(part_object_, "GSMTool")) {
      CATVar<CATIDescendants> d(part_->GetMainTool());
      d->RemoveChild(f);
    }
  }
}

// A block the CATIA V5 reader filled holds the read's group of the part
// (standalone, no container of its own) and inside it the group of the
// part's main body, which carries the main body's own name as its display
// name: that group's members go into the main body itself, aliased with the
// group's name, not into a new set of that name.  Any other group there,
// and every group of a block from elsewhere, is a set of its own.
TEST_F(Entity_driver, a_catia5_reads_main_body_group_is_written_into_the_main_body) {
  struct Case {
    const char* name;
    int read_leg;
    const char* display;  // the inner group's display name, or none
    const char* tag;      // its name
    const char* line;     // the father of its line, "<type> <name>"
    const char* body;     // the main body's name afterwards
  } cases[] = {
      {"the main body's group", 34, "PartBody", "PartBody", "MechanicalTool PartBody", "PartBody"},
      {"the main body's group of another name", 34, "PartBody", "Housing", "MechanicalTool Housing", "Housing"},
      {"another body's group", 34, "Body.2", "Body.2", "GSMTool Body.2", "PartBody"},
      {"a group without a display name", 34, nullptr, "PartBody", "GSMTool PartBody", "PartBody"},
      {"a group of another reader's block", 5, "PartBody", "PartBody", "GSMTool PartBody", "PartBody"},
      {"a group of a GCO block", 10, "PartBody", "PartBody", "GSMTool PartBody", "PartBody"},
  };
  const CATISpecObject_var main_body = part_->GetMainTool();
  const auto father = [](const CATISpecObject_var& f) {
    CATISpecObject_var up = CATISpecObject_var::adopt(f->GetFather());
    return up ? std::string(up->GetType().ConvertToChar()) + " " + alias(up) : std::string("none");
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    block.block()->read_leg = k.read_leg;
    block.add(GCO_DESIGN);
    const int a = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}), {.usage = 'g'});
    const int b = block.add(GCO_STRING, string_of({0, 0, 0, 0, 10, 0}), {.usage = 'g'});
    block.add_text(a, 1001, "TAG", "A");
    block.add_text(b, 1001, "TAG", "B");
    const int set_members[] = {b};
    const int set = block.add(GCO_GROUP, create_detail(2701, 1, set_members), {.usage = 'g'});
    block.add_text(set, 1001, "TAG", "OpenBodies");
    block.add_text(set, 21106, "DISPLAY_NAME", "Geometrical Set.1", 'k');
    const int inner_members[] = {a, set};
    const int inner = block.add(GCO_GROUP, create_detail(2701, 2, inner_members), {.usage = 'g'});
    block.add_text(inner, 1001, "TAG", k.tag);
    if (k.display) block.add_text(inner, 21106, "DISPLAY_NAME", k.display, 'k');
    const int part_members[] = {inner};
    const int top = block.add(GCO_GROUP, create_detail(2701, 1, part_members));
    block.add_text(top, 1001, "TAG", "Part1");
    block.add_text(top, 21106, "DISPLAY_NAME", "Part1", 'k');
    Catia5_write_context c = context(block, top);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.created_count, 2);
    EXPECT_EQ(c.error_count, 0);
    std::map<std::string, std::string> father_of;
    for (const CATISpecObject_var& f : features_under(part_object_))
      if (std::string(f->GetType().ConvertToChar()) != "RefPlane") father_of[alias(f)] = father(f);
    EXPECT_EQ(father_of["A"], k.line);
    // The inner group's nested set stays a set, beside its line.
    EXPECT_EQ(father_of["OpenBodies"], k.line);
    EXPECT_EQ(father_of["B"], "GSMTool OpenBodies");
    EXPECT_EQ(alias(main_body), k.body);
    // Only a GCO block's part group is a set of its own.
    EXPECT_EQ(father_of.count("Part1"), k.read_leg == 10 ? 1u : 0u);
    CATVar<CATIDescendants> d(main_body);
    CATListValCATBaseUnknown_var children;
    d->GetDirectChildren(nullptr, children);
    for (int i = 1; i <= children.Size(); ++i) d->DeleteChild(CATISpecObject_var(children[i]));
    CATVar<CATIAlias>(main_body)->SetAlias(CATUnicodeString(""));
  }
}

TEST_F(Entity_driver, merged_sheets_are_sewn_into_one_open_solid) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids left = add_square_sheet(block);
  const Brep_fixture_ids right = add_square_sheet(block);
  const Gco_transform along_x = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}};
  for (const std::vector<int>* ids : {&right.faces, &right.surfaces, &right.edges, &right.curves, &right.vertices})
    for (int id : *ids) ASSERT_EQ(transform_entity_scaled(block.block(), id, along_x), 0);
  const int line = block.add(GCO_STRING, string_of({0, 0, 0, 0, 10, 0}));
  const int members[] = {left.solid, line, right.solid};
  const int group = block.add(GCO_GROUP, create_detail(2701, 3, members));
  options_.set_write_arg(write_slot::merge, 2);
  Catia5_write_context c = context(block, group);
  wr_open_bodies_and_solids_CATIA5(c);
  const auto* record = static_cast<const DETAIL*>(block[group].entity);
  ASSERT_EQ(record->num_ents, 2);
  EXPECT_EQ(record->member_ids[1], line);
  EXPECT_EQ(block[right.solid].he_id, -1);
  const int sewn = record->member_ids[0];
  ASSERT_EQ(gco_slot_type(block.block(), sewn), GCO_OPENSOL);
  const auto* solid = static_cast<const BREPSOL*>(block[sewn].entity);
  EXPECT_EQ(solid->nshells, 1);
  EXPECT_EQ(solid->nfaces[0], 2);
  EXPECT_NE(sewn, left.solid);  // the sewing's own body, the merged one deleted
  EXPECT_EQ(c.created_count, 2);  // the sewn solid and the line
}

// A facetted solid as the B-rep of a block of its own: its solid (slot 0,
// standalone) one solid datum of the part; its faces written only under
// debug 256, which the face row passes over, or "faces", under which each
// is a surface datum of the open body and the solid is left out.  The
// driver's row: under VX_CATIA5_FSOLIDS the solid counts once.
TEST_F(Entity_driver, a_facetted_solid_is_written_as_a_solid_or_face_by_face) {
  Test_block block;
  block.add(GCO_DESIGN);
  std::unique_ptr<Fcetsol_slot> box = make_box_fcetsol({0, 0, 0}, {10, 10, 10});
  const int id = block.add(GCO_FCETSOL, box->slot()->entity);
  box->slot()->entity = nullptr;
  options_.set_write_arg(write_slot::print_info, 0);
  struct Case {
    int debug, faces, surfaces, solids;
  };
  for (const Case& k : {Case{0, 0, 0, 1}, Case{256, 0, 0, 0}, Case{0, 1, 6, 0}}) {
    SCOPED_TRACE(k.debug + k.faces);
    options_.set_write_arg(write_slot::debug, k.debug);
    options_.set_write_arg(write_slot::faces, k.faces);
    Catia5_write_context c = context(block, id);
    c.open_body = new_set("Open");
    const std::size_t solids_before = features_under(part_object_, "Solid").size();
    const std::size_t before = progress_text().size();
    wr_fsol_members_CATIA5(c);
    EXPECT_EQ(c.error_count, 0) << progress_text().substr(before);
    // (Under debug 256 the temporary block's planes and curves are written
    // too.)
    if (k.debug == 0) {
      EXPECT_EQ(c.created_count, k.surfaces + k.solids);
    }
    EXPECT_EQ(features_under(c.open_body, "GSMSurface").size(), static_cast<std::size_t>(k.surfaces));
    EXPECT_EQ(features_under(part_object_, "Solid").size(), solids_before + k.solids);
    const std::string added = progress_text().substr(before);
    EXPECT_EQ(added.find("Unprocessed entity"), std::string::npos) << added;
  }
  options_.set_write_arg(write_slot::debug, 0);
  options_.set_write_arg(write_slot::faces, 0);
  Catia5_write_context c = context(block, id);
  {
    Scoped_env env;
    env.set("VX_CATIA5_FSOLIDS", "1");
    wr_open_bodies_and_solids_CATIA5(c);
  }
  EXPECT_EQ(c.error_flag, 0) << progress_text();
  EXPECT_EQ(c.created_count, 2);  // the member solid and the facetted solid
  EXPECT_EQ(counts_[GCO_FCETSOL], 1);
}

// Faces the face writer cannot make whole fail their entity and keep
// their geometry in the one "Failed" set of the walk.
TEST_F(Entity_driver, failed_faces_share_one_failed_set) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids holed = add_holed_block_brep(block, 20, 10, 5, 10, 5, 2);
  options_.set_write_arg(34, 0);  // "project": the cylinder's halves get no P-curves
  Catia5_write_context c = context(block, holed.faces[0]);
  c.open_body = new_set("Open");
  for (const int face : {holed.faces[0], holed.faces[1]}) {
    c.gco_id = c.owner_id = face;
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_NE(c.error_flag, 0) << face;
  }
  ASSERT_TRUE(c.failed_faces);
  const CATISpecObject_var set{CATBaseUnknown_var(c.failed_faces.get())};
  EXPECT_EQ(alias(set), "Failed Face " + std::to_string(holed.faces[0]));
  EXPECT_EQ(features_under(set, "GSMSurface").size(), 2u);
  std::size_t sets = 0;
  for (const CATISpecObject_var& s : features_under(part_->GetMainTool(), "GSMTool"))
    if (alias(s).rfind("Failed ", 0) == 0) ++sets;
  EXPECT_EQ(sets, 1u);
  c.failed_faces = CATVar<CATIDescendants>();
}

// The face bodies collected for a part become one surface datum whose
// faces meet at their shared edge; nothing to assemble gives its line.
TEST_F(Entity_driver, collected_face_bodies_are_assembled_into_one_datum) {
  CATGeoFactory* factory = targets_.geometry.get();
  CATPlane* plane =
      factory->CreatePlane(CATMathPlane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0)));
  ASSERT_NE(plane, nullptr);
  std::vector<CATBody*> bodies;
  for (int i = 0; i < 2; ++i) {
    const CATSurLimits box(CATSurParam(i, 0), CATSurParam(i + 1, 1));
    CATTopSkin* skin = CATCreateTopSkin(factory, nullptr, plane, &box);
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->Run(), S_OK);
    bodies.push_back(skin->GetResult());
    delete skin;
  }
  const CATISpecObject_var set = new_set("Faces");
  part_->SetCurrentFeature(set);
  EXPECT_EQ(wr_assemble_face_bodies(factory, datums_.get(), bodies), S_OK);
  EXPECT_TRUE(bodies.empty());
  const std::vector<CATISpecObject_var> surfaces = features_under(set, "GSMSurface");
  ASSERT_EQ(surfaces.size(), 1u);
  std::unique_ptr<CATBody> body(CATVar<CATIGeometricalElement>(surfaces[0])->GetBodyResult());
  ASSERT_NE(body, nullptr);
  std::vector<CATCell> faces, edges;
  ASSERT_EQ(body->GetAllCells(faces, 2), S_OK);
  ASSERT_EQ(body->GetAllCells(edges, 1), S_OK);
  EXPECT_EQ(faces.size(), 2u);
  EXPECT_EQ(edges.size(), 7u);
  EXPECT_TRUE(FAILED(wr_assemble_face_bodies(factory, datums_.get(), bodies)));
  EXPECT_NE(progress_text().find("Error: Failed to assemble the 0 face bodies of the part\n"), std::string::npos);
  EXPECT_EQ(features_under(set, "GSMSurface").size(), 1u);
}

TEST(Cv5_write_probe, a_wireframe_model_is_written_and_read_back) {
  Temp_folder folder;
  const std::string gco = folder.path("wire.gco"), part = folder.path("wire.CATPart");
  const Program_run listing =
      run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model", gco}, {{}, folder.path(), ""});
  ASSERT_EQ(listing.status, 0) << listing.out << listing.err;
  auto standalone = [&](const char* row) {
    std::smatch m;
    const std::regex re(std::string("\\n  ") + row + " +([0-9]+) +([0-9]+)");
    return std::regex_search(listing.out, m, re) ? std::stoi(m[2]) : 0;
  };
  const Program_run written = run_program({CV5_WRITE_PROBE, "write", gco, part},
                                          {{{"VXC_PROG_FILE", folder.path("write.log")}}, folder.path(), ""});
  // The sample's axis system is written as one: nothing named, nothing failed.
  ASSERT_EQ(written.status, 0) << written.out << written.err;
  EXPECT_EQ(read_whole_file(folder.path("write.log")).find("Unprocessed entity"), std::string::npos);
  auto count = [&](const char* type) {
    std::smatch m;
    const std::regex re(std::string("count ") + type + " ([0-9]+)\\n");
    return std::regex_search(written.out, m, re) ? std::stoi(m[1]) : 0;
  };
  EXPECT_EQ(count("POINT"), standalone("Points"));
  EXPECT_EQ(count("PLANE"), standalone("Planes"));
  EXPECT_EQ(count("CONIC"), standalone("Arcs") + standalone("Conics"));
  EXPECT_GT(count("POINT") + count("PLANE") + count("CONIC"), 0);
  EXPECT_EQ(count("ESPACE"), 1) << written.out;
  EXPECT_NE(written.out.find("errors 0\n"), std::string::npos) << written.out;
  // Read back: every datum made, each under the open body, and the same
  // text saved again.
  const Program_run report = run_program({CAA_DOC_REPORT, part, "save", folder.path("again.CATPart")});
  ASSERT_EQ(report.status, 0) << report.err;
  int datums = 0;
  for (const char* kind : {"GSMPoint", "GSMCurve", "GSMSurface", "GSMPlane"}) {
    const std::regex re(std::string("object ") + kind + " [^\\n]* father [^\\n]*\\n");
    datums += static_cast<int>(std::distance(std::sregex_iterator(report.out.begin(), report.out.end(), re),
                                             std::sregex_iterator()));
  }
  int created = 0;
  for (const char* type : {"POINT", "CONIC", "STRING", "PCURVE", "CST", "PSURFACE", "PLANE"}) created += count(type);
  EXPECT_GE(datums, created) << report.out;
  EXPECT_NE(report.out.find("geoset OpenBodies in PartBody\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("object AxisSystem "), std::string::npos) << report.out;
  EXPECT_EQ(read_whole_file(folder.path("again.CATPart")), read_whole_file(part));
}

}  // namespace
