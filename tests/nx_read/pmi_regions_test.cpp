// PMI regions read as pattern dim2s or as curve entities with the SET
// attribute, on regions made through the layer's region builder.
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/pmi_regions.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

// Arc angles are in radians: a full circle ends at this value and the half circle in the arbitrary
// region at half of it.
constexpr double two_pi = 6.283185307179586;

// Tests build a region from curves, set the reader's switches in `run_settings`, and call one
// region reader with an index that goes in as the next free slot and comes back one past the last
// slot filled. The helpers below then inspect the slots in between.
class Pmi_regions : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    install_annotation_text_reader();
    // The faces must exist before any region is made, since `region` attaches each one to
    // `faces[0]`. A failed assertion here stops the test body from running.
    ASSERT_EQ(nx_pmi_sample::cylinder_faces(faces), 0);
  }
  static tag_t line(double x0, double y0, double z0, double x1, double y1, double z1) {
    UF_CURVE_line_t l = {{x0, y0, z0}, {x1, y1, z1}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  static tag_t arc(double x, double y, double z, double r, double start, double end) {
    // With the identity matrix the arc lies parallel to the XY plane at height z, and its angles
    // are counted from the X axis.
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t matrix = NULL_TAG;
    EXPECT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
    UF_CURVE_arc_t a = {matrix, start, end, {x, y, z}, r};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_arc(&a, &t), 0);
    return t;
  }
  // A cubic through poles that bow out of a line and out of any circle.
  static tag_t spline() {
    // Four poles of order four need eight knots. The repeated end knots make the curve start and
    // finish on its outer poles, (-3, 0) and (3, 0), so a single line can close the boundary.
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    // Poles are stored as x, y, z and weight. The inner ones, (-1, 4) and (1, -4), lie on opposite
    // sides of the X axis and give an S shape.
    const double poles[16] = {-3, 0, 0, 1, -1, 4, 0, 1, 1, -4, 0, 1, 3, 0, 0, 1};
    tag_t t = NULL_TAG;
    int kf = 0, pf = 0;
    EXPECT_EQ(UF_MODL_create_spline(4, 4, knots, poles, &t, &kf, &pf), 0);
    return t;
  }
  // `origin` may be null: the cylindrical and arbitrary regions pass none, while the planar one
  // passes its anchor point.
  tag_t region(int type, const NXOpen::Point3d* origin, const NXOpen::Point3d& annotation_origin,
               const NXOpen::Matrix3x3& plane, const std::vector<tag_t>& boundary, const std::vector<tag_t>& hatch) {
    tag_t made = NULL_TAG;
    EXPECT_EQ(nx_pmi_sample::region(type, origin, annotation_origin, plane, boundary, hatch, faces[0], nullptr, &made), 0);
    return made;
  }
  // Two full circles of radius 5 at z = 5 and z = 15 form the boundary, and one line between them
  // at x = 5 is the hatch. That makes three curves, the number the cylindrical tests count on. The
  // plane's third axis is X, pointing outwards at (5, 0, 10).
  tag_t cylindrical() {
    return region(UF_PMI_REGION_CYLINDRICAL, nullptr, {5, 0, 10}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
                  {arc(0, 0, 5, 5, 0, two_pi), arc(0, 0, 15, 5, 0, two_pi)}, {line(5, 0, 5, 5, 0, 15)});
  }
  // A 4 by 4 square around the anchor (10, 0, 0). The annotation origin (1, 1, 1) is deliberately
  // elsewhere, and the plane's axes are turned, X along (0, 1, 0) and Y along (-1, 0, 0), so
  // mixed-up points or axes show in the result.
  tag_t planar(int type = UF_PMI_REGION_RECTANGULAR) {
    const NXOpen::Point3d anchor{10, 0, 0};
    return region(type, &anchor, {1, 1, 1}, {0, 1, 0, -1, 0, 0, 0, 0, 1},
                  {line(8, -2, 0, 12, -2, 0), line(12, -2, 0, 12, 2, 0), line(12, 2, 0, 8, 2, 0), line(8, 2, 0, 8, -2, 0)},
                  {});
  }
  std::string set_of(int id) {
    // The attribute text is handed over to the caller, so it is copied and then freed. A slot
    // without the attribute gives "", which the arbitrary region test uses to show that no set was
    // written.
    char* text = get_text_attribute(block.gco_data, id, 11001);
    std::string s = text ? text : "";
    gco_free(text);
    return s;
  }
  // Gives null for a slot with no header or another entity type, so tests assert on the pointer
  // before using it.
  DIMENSION2* dim2(int id) {
    const HEntity_definition& s = block.gco_data[id];
    return s.header && s.header->entity_type == GCO_DIMENSION2 ? static_cast<DIMENSION2*>(s.entity) : nullptr;
  }
  std::vector<tag_t> faces;
};

TEST_F(Pmi_regions, ACylindricalRegionWithoutPcurvesIsCurvesOfOneSet) {
  const tag_t r = cylindrical();
  run_settings.nx_reader.pmi_pcurves = 0;
  int id = block.num_ents;
  const int first = id;
  EXPECT_EQ(get_cylindrical_region_data(r, &block, &id), 0);
  // Two circles and one hatch line take three slots, with no DIMENSION2 added.
  ASSERT_EQ(id, first + 3);
  // The set's name ends in the index of its first slot, so all curves of one region share it.
  const std::string set = "CYLINDRICAL_REGION_" + std::to_string(first);
  for (int k = first; k < id; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(set_of(k), set);
    EXPECT_NE(block.gco_data[k].header->entity_type, GCO_DIMENSION2);
    EXPECT_NE(block.gco_data[k].header->entity_type, GCO_PCURVE);
  }
}

TEST_F(Pmi_regions, ACylindricalRegionWithPcurvesIsAPatternOfThem) {
  const tag_t r = cylindrical();
  run_settings.nx_reader.pmi_pcurves = 1;
  run_settings.nx_reader.pmi_read = 3;
  int id = block.num_ents;
  const int first = id;
  EXPECT_EQ(get_cylindrical_region_data(r, &block, &id), 0);
  // Three pcurves and then the DIMENSION2 that refers to them. The dimension takes the last slot,
  // `first + 3`.
  ASSERT_EQ(id, first + 4);
  for (int k = first; k < first + 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(block.gco_data[k].header->entity_type, GCO_PCURVE);
    EXPECT_EQ(block.gco_data[k].header->usage, 'g');
    EXPECT_EQ(set_of(k), "CYLINDRICAL_REGION_" + std::to_string(first));
  }
  const DIMENSION2* d = dim2(first + 3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(block.gco_data[first + 3].he_id, static_cast<int>(r));
  EXPECT_EQ(block.gco_data[first + 3].header->usage, 'n');
  EXPECT_EQ(d->dim_type, 17);
  EXPECT_EQ(d->sub_type, 99);
  ASSERT_EQ(d->ngraphics, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(d->graphics[k]->sub_type, 3);
    EXPECT_EQ(d->graphics[k]->type, -1);
    // The graphics hold slot indices, not pointers: graphic k refers to the pcurve in slot `first
    // + k`. Moving the slots would break the pattern.
    EXPECT_EQ(d->graphics[k]->dim_graphics.dim_pcurve, first + k);
    EXPECT_EQ(d->graphics[k]->visible, 'y');
  }
  ASSERT_EQ(d->ntext, 1);
  ASSERT_EQ(d->text[0]->nstxt, 1);
  const Gco_dim2_stxt* s = d->text[0]->stxt[0];
  // The pattern still has a text block, but its one character is a blank (32).
  ASSERT_EQ(s->string->nchars, 1);
  EXPECT_EQ(s->string->gco_chars[0], 32);
  EXPECT_DOUBLE_EQ(s->params.line_spacing, 1.5);
  EXPECT_DOUBLE_EQ(s->params.inter_char_spacing, 1.333);
}

TEST_F(Pmi_regions, APlanarRegionLiesInItsAnnotationPlane) {
  const tag_t r = planar();
  struct Case {
    int mode, sub_type;
  };
  // Only mode 2 gives sub type 0; modes 1 and 3 give 99. The rest of the result must be the same
  // in all three.
  for (const Case c : {Case{1, 99}, Case{2, 0}, Case{3, 99}}) {
    SCOPED_TRACE(c.mode);
    run_settings.nx_reader.pmi_read = c.mode;
    int id = block.num_ents;
    const int at = id;
    EXPECT_EQ(get_planar_region_data(r, &block, &id), 0);
    ASSERT_EQ(id, at + 1);
    // The reader moved only `id`, so the block's count is advanced here. Otherwise the next pass
    // would start on the slot just filled.
    block.num_ents = id;
    const DIMENSION2* d = dim2(at);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(block.gco_data[at].he_id, static_cast<int>(r));
    EXPECT_EQ(d->dim_type, 17);
    EXPECT_EQ(d->sub_type, c.sub_type);
    EXPECT_EQ(d->ngraphics, 4);
    const Gco_char_block2* text = d->text[0];
    // The expected origin is the anchor (10, 0, 0) measured along the plane's axes: 0 along (0, 1,
    // 0), -10 along (-1, 0, 0) and 0 along Z. The annotation origin (1, 1, 1) would have given (1,
    // -1, 1).
    EXPECT_NEAR(text->origin.x, 0, 1e-9);
    EXPECT_NEAR(text->origin.y, -10, 1e-9);
    EXPECT_NEAR(text->origin.z, 0, 1e-9);
    // The plane's axes are the orient's columns.
    EXPECT_DOUBLE_EQ(text->orient[1][0], 1);
    // The plane's Y axis (-1, 0, 0) fills column 1, so its -1 sits in row 0. Stored by rows, it
    // would be at [1][0] instead.
    EXPECT_DOUBLE_EQ(text->orient[0][1], -1);
    EXPECT_DOUBLE_EQ(text->orient[2][2], 1);
  }
}

TEST_F(Pmi_regions, APlanarReaderRefusesACylindricalRegionAndKeepsNothing) {
  const tag_t r = cylindrical();
  int id = block.num_ents;
  const int at = id;
  EXPECT_EQ(get_planar_region_data(r, &block, &id), -1);
  EXPECT_EQ(id, at);
  // A refused region must leave neither an entity nor a header in the slot it would have used, as
  // the unchanged index lets the next read take that slot.
  EXPECT_EQ(block.gco_data[at].entity, nullptr);
  EXPECT_EQ(block.gco_data[at].header, nullptr);
}

// Three lines and a half circle of radius 3 from (3, 0) to (-3, 0) close the boundary. All of them
// lie in z = 0, so they fit in one DIMENSION2 with four graphics and need no SET attribute.
TEST_F(Pmi_regions, AnArbitraryRegionOfLinesAndArcsInOnePlaneIsOneDim2) {
  const tag_t r = region(UF_PMI_REGION_ARBITRARY, nullptr, {0, -1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1},
                         {line(-3, -3, 0, 3, -3, 0), line(3, -3, 0, 3, 0, 0), arc(0, 0, 0, 3, 0, two_pi / 2),
                          line(-3, 0, 0, -3, -3, 0)},
                         {});
  run_settings.nx_reader.pmi_read = 3;
  int id = block.num_ents;
  const int at = id;
  EXPECT_EQ(get_arbitrary_region_data(r, &block, &id), 0);
  ASSERT_EQ(id, at + 1);
  const DIMENSION2* d = dim2(at);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dim_type, 17);
  EXPECT_EQ(d->ngraphics, 4);
  EXPECT_EQ(set_of(at), "");
}

TEST_F(Pmi_regions, AnArbitraryRegionWithAFreeFormSplineIsCurvesOfOneSet) {
  const tag_t r = region(UF_PMI_REGION_ARBITRARY, nullptr, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
                         {spline(), line(3, 0, 0, -3, 0, 0)}, {});
  int id = block.num_ents;
  const int first = id;
  EXPECT_EQ(get_arbitrary_region_data(r, &block, &id), 0);
  // One slot for the spline and one for its closing line: a single free-form curve turns the whole
  // region into separate entities, the line included.
  ASSERT_EQ(id, first + 2);
  for (int k = first; k < id; ++k) {
    EXPECT_EQ(set_of(k), "ARBITRARY_REGION_" + std::to_string(first));
    EXPECT_NE(block.gco_data[k].header->entity_type, GCO_DIMENSION2);
  }
  // Not an arbitrary region.
  int other = id;
  // The refusal is tried from the slot after the curves just read, and the index must come back
  // unchanged.
  EXPECT_EQ(get_arbitrary_region_data(cylindrical(), &block, &other), -1);
  EXPECT_EQ(other, id);
}

TEST_F(Pmi_regions, AnArbitraryRegionWithoutCurvesGivesNothingAsPcurves) {
  const tag_t empty = region(UF_PMI_REGION_ARBITRARY, nullptr, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, {});
  run_settings.nx_reader.pmi_pcurves = 1;
  int id = block.num_ents;
  const int at = id;
  // The region has the right type but no boundary and no hatch, so the pcurve reader reports -1
  // instead of producing an empty pattern.
  EXPECT_EQ(get_arbitrary_region_data_pcurves(empty, &block, &id), -1);
  EXPECT_EQ(id, at);
  EXPECT_EQ(block.gco_data[at].entity, nullptr);
}

}  // namespace
