// Axis systems of named reference frames and publications of written
// joins, through the entity driver on a new part.
#include <gtest/gtest.h>

#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "catia5/write/pmi/publications.h"
#include "gco/records/drawing_view.h"
#include "platform/caa/core/caa_math_sets.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_publication.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"

namespace {

// Each test builds a small Test_block, hands one entity of it to wr_open_bodies_and_solids_CATIA5
// through a driver context, and then checks the part, the counters and the progress text. The part
// and the progress text live in the fixture, so within a test they grow from one write to the
// next. The tests therefore note the progress length before writing and read only what follows it,
// and they take the last feature found as the one just made. Publications are checked through the
// publisher of the document's root product.
class Publications : public Write_part_test {
 protected:
  // The root list is indexed from 1 and is deleted here, after the handle to its first entry has
  // been taken. Without roots the result is a null handle, so callers assert on it or on the
  // publisher they get from it.
  CATIProduct_var product() {
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
    CATIProduct_var out;
    if (list && list->Size() > 0) out = CATIProduct_var((*list)[1]);
    delete list;
    return out;
  }
  // An ESPACE named "Frame" at the offset, its axes the rows given.
  static int add_frame(Test_block& block, double x, double y, double z, const double rows[9]) {
    return block.add(GCO_ESPACE, create_espace(1800, "Frame", x, y, z, 1.0, 1.0, 1.0, rows));
  }
  // Counts as shown unless the feature's properties say otherwise: a feature without
  // CATIVisProperties, or one whose query fails, also returns true.
  static bool shown(const CATISpecObject_var& feature) {
    CATVar<CATIVisProperties> vis{CATBaseUnknown_var(feature.get())};
    CATVisPropertiesValues values;
    CATShowAttribut show = CATShowAttr;
    if (vis && SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType))) values.GetShowAttr(show);
    return show == CATShowAttr;
  }
  std::vector<CATISpecObject_var> axis_systems() { return features_under(part_object_, "AxisSystem"); }
};

TEST_F(Publications, a_frame_in_inches_is_an_axis_system_in_millimetres_hidden_when_asked) {
  set_catia5_write_unit_scale(25.4);
  options_.set_write_arg(write_slot::print_info, 1);
  // A quarter turn about Z: X points along (0, 1, 0) and Y along (-1, 0, 0). The matrix is not
  // symmetric, so reading columns for rows would give X as (0, -1, 0) and fail.
  const double rows[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (const int blank : {0, 1}) {
    SCOPED_TRACE(blank);
    options_.set_write_arg(write_slot::blank_axis_systems, blank);
    Test_block block;
    block.add(GCO_DESIGN);
    const int frame = add_frame(block, 1, 2, 3, rows);
    const std::size_t before = progress_text().size();
    Catia5_write_context c = driver_context(block, frame);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.created_count, 1);
    EXPECT_EQ(c.error_flag, 0);
    const std::vector<CATISpecObject_var> systems = axis_systems();
    // Both passes write into the same part, so the unblanked pass finds one axis system and the
    // blanked pass finds two.
    ASSERT_EQ(systems.size(), static_cast<std::size_t>(blank + 1));
    const CATISpecObject_var& made = systems.back();
    CATVar<CATIMf3DAxisSystem> axis{CATBaseUnknown_var(made.get())};
    ASSERT_TRUE(axis);
    CATMathAxis kept;
    ASSERT_EQ(axis->GetMathAxis(kept), S_OK);
    const CATMathPoint o = kept.GetOrigin();
    // The origin (1, 2, 3) is scaled by 25.4, giving (25.4, 50.8, 76.2); the directions below must
    // stay unscaled.
    EXPECT_NEAR(o.GetX(), 25.4, 1e-9);
    EXPECT_NEAR(o.GetY(), 50.8, 1e-9);
    EXPECT_NEAR(o.GetZ(), 76.2, 1e-9);
    CATMathVector d[3];
    kept.GetDirections(d[0], d[1], d[2]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(d[i].GetX(), rows[3 * i]);
      EXPECT_DOUBLE_EQ(d[i].GetY(), rows[3 * i + 1]);
      EXPECT_DOUBLE_EQ(d[i].GetZ(), rows[3 * i + 2]);
    }
    EXPECT_EQ(alias(made), "Frame");
    EXPECT_EQ(shown(made), blank == 0);
    const std::string added = progress_text().substr(before);
    EXPECT_NE(added.find("Info: Created Axis gco id " + std::to_string(frame)), std::string::npos) << added;
    EXPECT_EQ(added.find("Unprocessed"), std::string::npos) << added;
  }
}

TEST_F(Publications, a_frame_without_a_record_or_a_factory_is_named_and_failed) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int empty = block.add(GCO_ESPACE);
  // The first two rows are both (1, 0, 0), so their cross product is zero and no third axis
  // follows from them.
  const double flat[9] = {1, 0, 0, 1, 0, 0, 0, 0, 1};  // spans no space
  const int flat_frame = add_frame(block, 0, 0, 0, flat);
  for (const int id : {empty, flat_frame}) {
    SCOPED_TRACE(id);
    const std::size_t before = progress_text().size();
    Catia5_write_context c = driver_context(block, id);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.created_count, 0);
    EXPECT_EQ(c.error_flag, 1);
    EXPECT_NE(progress_text().substr(before).find("Error: Unprocessed entity gco id " + std::to_string(id) +
                                                  " type ESPACE: no axis system could be made for it\n"),
              std::string::npos);
  }
  EXPECT_TRUE(axis_systems().empty());
  // Called directly, the writer reports failure by returning -1, where the driver raises
  // error_flag and logs the entity.
  EXPECT_EQ(wr_axis_system_CATIA5(nullptr, options_, {}, flat_frame, block.block(), nullptr, container_.get()), -1);
}

// A cube's faces written as an open solid: a join of six faces.
int add_open_cube(Test_block& block) {
  const int solid = add_cube_brep(block).solid;
  // Only the header's type changes; the record keeps the cube's shell and six faces.
  block[solid].header->entity_type = GCO_OPENSOL;
  return solid;
}

TEST_F(Publications, the_join_of_an_open_solid_is_published_under_its_publish_name) {
  options_.set_write_arg(write_slot::print_info, 1);
  const CATIProduct_var owner = product();
  ASSERT_TRUE(owner);
  CATVar<CATIPrdObjectPublisher> publisher{CATBaseUnknown_var(owner)};
  ASSERT_TRUE(publisher);
  // The cases share one publisher and a publication stays listed, so each value is a different
  // name: FACE_A from the first case cannot make the second look published.
  struct Case {
    const char* name;
    int publish;
    const char* value;  // the PUBLISH attribute, or null
    bool published;
  } cases[] = {
      {"published", 1, "FACE_A", true},
      {"publish off", 0, "FACE_B", false},
      {"no attribute", 1, nullptr, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    options_.set_write_arg(write_slot::publish, k.publish);
    Test_block block;
    block.add(GCO_DESIGN);
    const int solid = add_open_cube(block);
    if (k.value) VXC_add_text_attribute(nullptr, 0, block.slots(), solid, "PUBLISH", k.value);
    const std::size_t before = progress_text().size();
    Catia5_write_context c = driver_context(block, solid);
    c.open_body = new_set(k.name);
    c.root_product = owner.get();
    wr_open_bodies_and_solids_CATIA5(c);
    ASSERT_EQ(c.created_count, 1);
    const std::string added = progress_text().substr(before);
    CATListValCATUnicodeString names;
    ASSERT_EQ(publisher->ListPublications(names), S_OK);
    bool listed = false;
    // The test on k.value comes first so that no string is built from null. Without an attribute
    // listed stays false whatever the publisher holds, and the progress text is what shows that
    // nothing was published.
    for (int i = 1; i <= names.Size(); ++i) listed = listed || (k.value && names[i] == CATUnicodeString(k.value));
    EXPECT_EQ(listed, k.published);
    if (!k.published) {
      EXPECT_EQ(added.find("Info: Published"), std::string::npos) << added;
      continue;
    }
    const std::vector<CATISpecObject_var> joins = features_under(part_object_, "GSMAssemble");
    ASSERT_FALSE(joins.empty());
    const std::string join_name = alias(joins.back());
    EXPECT_NE(added.find("Info: Published " + join_name + " as FACE_A\n"), std::string::npos) << added;
    // The publication points at a connector to that join.
    CATBaseUnknown_var direct;
    ASSERT_EQ(publisher->GetDirect(CATUnicodeString("FACE_A"), direct), S_OK);
    CATVar<CATIConnector> connector(direct);
    ASSERT_TRUE(connector);
    CATVar<CATISpecObject> target(connector->GiveReferenceObject());
    ASSERT_TRUE(target);
    // The target is matched to the join by feature name, not by comparing handles.
    EXPECT_EQ(target->GetName(), joins.back()->GetName());
  }
}

TEST_F(Publications, no_join_of_the_name_or_no_publisher_publishes_nothing) {
  options_.set_write_arg(write_slot::print_info, 1);
  const CATIProduct_var owner = product();
  CATVar<CATIPrdObjectPublisher> publisher{CATBaseUnknown_var(owner)};
  ASSERT_TRUE(publisher);
  Test_block block;
  block.add(GCO_DESIGN);
  const int solid = add_open_cube(block);
  VXC_add_text_attribute(nullptr, 0, block.slots(), solid, "PUBLISH", "FACE_A");
  const std::size_t before = progress_text().size();
  // This runs before the solid is written, so the part holds no join yet and "Join.99" finds
  // nothing to publish.
  publish_entity_CATIA5(nullptr, options_, block.block(), owner.get(), part_object_.get(), publisher.get(),
                        "Join.99", solid);
  Catia5_write_context c = driver_context(block, solid);
  c.open_body = new_set("Open");
  // Publishing is on and the solid carries its PUBLISH attribute, as in the published case of the
  // test before; what differs is that root_product is not set.
  options_.set_write_arg(write_slot::publish, 1);
  wr_open_bodies_and_solids_CATIA5(c);  // no product: no publisher
  CATListValCATUnicodeString names;
  ASSERT_EQ(publisher->ListPublications(names), S_OK);
  EXPECT_EQ(names.Size(), 0);
  // The length was noted ahead of both attempts, so this covers the direct call and the driver's
  // run together.
  EXPECT_EQ(progress_text().substr(before).find("Info: Published"), std::string::npos);
}

}  // namespace
