// NX form features read into placed primitives: the records of each
// subtype with their values, texts and reference faces through the whole
// feature route (each CSGSOL the kernel can make cross-checked against its
// NX body's volume), the placements that cannot be read, datum planes read
// once, an instanced feature taking its master's references, face tapers,
// instances, the face-feature path, and the placed-feature bodies of the
// CSG sample written by the NX write leg and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "nx/read/features/feature_info.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/form_readers.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/history/feature_history.h"
#include "nx/read/services/feature_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_form_extra.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/nx_read/body_read_support.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nx_read/history_report.h"
#include "tests/support/program_runs.h"

namespace {

using Vec = std::array<double, 3>;

// Fixture for tests that build small NX parts and read them into the inherited GCO block. The
// helpers find what a test needs afresh: NX faces by position, block slots by the NX tag kept in
// he_id. records() prepares feature records so that a single reader can be called without the
// whole feature route.
class Form_readers_test : public Nx_read_test {
 protected:
  // The feature expressions and the mirror sets live outside the fixture and outlast a test, so
  // both are emptied here. Without this, a test could read texts or sets left by the one before
  // it.
  void SetUp() override {
    Nx_read_test::SetUp();
    reset_feature_expressions();
    mirror_sets().clear();
  }
  void TearDown() override {
    reset_feature_expressions();
    Nx_read_test::TearDown();
  }

  // A 60 x 40 x 20 block at the origin: its feature and body.
  tag_t make_block(tag_t* body) {
    // The lengths go in as writable char arrays because the call takes char pointers that are not
    // const. The numbers matter to the whole file: the top is z = 20, the bottom z = 0, the back y
    // = 40, and the volume 60 x 40 x 20 = 48000 cubic mm.
    char a[] = "60", b[] = "40", c[] = "20";
    char* lengths[3] = {a, b, c};
    const double corner[3] = {0, 0, 0};
    tag_t feature = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(feature, body), 0);
    return feature;
  }
  // The planar face of the body lying at `value` along the axis.
  tag_t face_at(tag_t body, int axis, double value) {
    // Works from bounding boxes: a face counts when its box has no thickness along the axis and
    // sits at the value. With axis 2 and value 20 the top's box runs from (0, 0, 20) to (60, 40,
    // 20) and matches, while a side's z range of 0 to 20 does not. Gives NULL_TAG when nothing
    // matches, and the last match when several do.
    uf_list_p_t faces = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
    int n = 0;
    UF_MODL_ask_list_count(faces, &n);
    tag_t found = NULL_TAG;
    for (int k = 0; k < n; ++k) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(faces, k, &f);
      int type = 0, norm = 0;
      double point[3], dir[3], box[6], radius = 0, rad = 0;
      if (UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &rad, &norm) == 0 &&
          std::fabs(box[axis] - value) < 1e-9 && std::fabs(box[axis + 3] - value) < 1e-9)
        found = f;
    }
    UF_MODL_delete_list(&faces);
    return found;
  }
  // The slot made for the NX object, -1 none.
  int slot_of(tag_t object) {
    // Looks only below block.num_ents, so a test that calls a reader directly must raise num_ents
    // first. The first match wins, which matters when one block collects several parts.
    for (int k = 0; k < block.num_ents; ++k)
      if (block.gco_data[k].header && block.gco_data[k].he_id == static_cast<int>(object)) return k;
    return -1;
  }
  // A FACE on the plane z = height.
  bool flat_at(int face, double height) {
    // The plane is ax + by + cz + d = 0 and its normal may point either way, so c may be 1 or -1
    // and d must equal -c times the height. For height 20 a downward normal gives c = -1, d = 20,
    // and 20 + (-1)(20) = 0. A surface id that leads nowhere gives false through type_at.
    if (type_at(face) != GCO_FACE) return false;
    const int surface = static_cast<const FACE*>(block.gco_data[face].entity)->surfid;
    if (type_at(surface) != GCO_PLANE) return false;
    const PLANE* p = static_cast<const PLANE*>(block.gco_data[surface].entity);
    return std::fabs(p->a) < 1e-9 && std::fabs(p->b) < 1e-9 && std::fabs(std::fabs(p->c) - 1) < 1e-9 &&
           std::fabs(p->d + p->c * height) < 1e-9;
  }
  // Only a negative id gives null. The cast does not look at the entity type, so a test that is in
  // doubt about the slot asks type_at for GCO_PRIMSOL first.
  const PRIMSOL* psol(int id) { return id < 0 ? nullptr : static_cast<const PRIMSOL*>(block.gco_data[id].entity); }
  int type_at(int id) {
    // Slot 0, ids out of range and slots without a header all give -1, so callers can pass an id
    // straight from a record without checking it.
    return id > 0 && id < block.num_ents && block.gco_data[id].header ? block.gco_data[id].header->entity_type : -1;
  }
  // The records of the body's features, completed up to feat[pos] as the
  // driver completes them just before its reader.
  std::vector<FEAT_STRUC> records(tag_t body, int pos, tag_t* tag, double x[3], double y[3], double at[3]) {
    // The order counts: the records are initialised, then filled from the body's feature list, and
    // only then can get_feature_info complete the one at pos. Positions start at 0 with the block
    // or other base feature, so the first placed feature is at 1. x, y and at receive the
    // placement that the reader takes next.
    uf_list_p_t features = nullptr;
    int count = 0;
    EXPECT_EQ(UF_MODL_ask_body_feats(body, &features), 0);
    UF_MODL_ask_list_count(features, &count);
    std::vector<FEAT_STRUC> feat(static_cast<std::size_t>(count));
    init_feature_records(feat.data(), count);
    int prim_ops = 0;
    preprocess_feature_records(count, feat.data(), features, &prim_ops);
    UF_MODL_delete_list(&features);
    *tag = feat[static_cast<std::size_t>(pos)].ug_tag;
    int kind = 0;
    get_feature_info(tag, pos, feat.data(), block.num_ents, x, y, at, &kind);
    return feat;
  }
};

// The values of a placed primitive in its record's order, and their texts
// (null where the record has none).
struct Record_values {
  // values and texts run in parallel: index k in both is the same quantity. The texts and info
  // point into the record and are not copies, so they must not be used after the block's entities
  // are gone. kind and through stay -1 for a primitive that has no such field.
  std::vector<double> values;
  std::vector<const char*> texts;
  int kind = -1;
  int through = -1;
  const FEATURE_INFO* info = nullptr;
};

// Flattens the differing primitive records into one list so that a table row can state its
// expectations by index. The order of the add calls is therefore a contract: values and zero_texts
// in the rows count along it, and moving one call shifts the meaning of the rows for that
// primitive.
Record_values values_of(const PRIMSOL* p) {
  Record_values r;
  auto add = [&](double v, const char* t) {
    r.values.push_back(v);
    r.texts.push_back(t);
  };
  switch (p->prim_type) {
    // prim_type decides which struct the untyped primitive pointer is cast to, so each case must
    // pair the two correctly. A type not listed leaves the values empty and info null.
    case PSOL_PAD: {
      const auto* q = static_cast<const PPAD*>(p->primitive);
      r.kind = q->pad_type;
      r.info = q->finfo;
      add(q->length, q->length_expr);
      add(q->width, q->width_expr);
      add(q->height, q->height_expr);
      add(q->corner_radius, q->corner_radius_expr);
      add(q->taper_angle, q->taper_angle_expr);
      break;
    }
    case PSOL_POCKET: {
      const auto* q = static_cast<const PPOCK*>(p->primitive);
      r.kind = q->pocket_type;
      r.info = q->finfo;
      add(q->diameter, q->diameter_expr);
      add(q->length, q->length_expr);
      add(q->width, q->width_expr);
      add(q->depth, q->depth_expr);
      add(q->floor_radius, q->floor_radius_expr);
      add(q->corner_radius, q->corner_radius_expr);
      add(q->taper_angle, q->taper_angle_expr);
      break;
    }
    case PSOL_SLOT: {
      const auto* q = static_cast<const PSLOT*>(p->primitive);
      r.kind = q->slot_type;
      r.through = q->through_flag;
      r.info = q->finfo;
      add(q->width, q->width_expr);
      add(q->depth, q->depth_expr);
      add(q->distance, q->distance_expr);
      add(q->bottom_width, q->bottom_width_expr);
      add(q->bottom_depth, q->bottom_depth_expr);
      add(q->radius, q->radius_expr);
      add(q->angle, q->angle_expr);
      break;
    }
    case PSOL_GROOVE: {
      const auto* q = static_cast<const PGRVE*>(p->primitive);
      r.kind = q->groove_type;
      r.info = q->finfo;
      add(q->diameter, q->diameter_expr);
      add(q->width, q->width_expr);
      add(q->radius, q->radius_expr);
      break;
    }
    case PSOL_HOLE: {
      const auto* q = static_cast<const PHOLE*>(p->primitive);
      r.kind = q->drill_type;
      r.through = q->through_flag;
      r.info = q->finfo;
      add(q->diameter, q->diameter_expr);
      add(q->depth, q->depth_expr);
      add(q->tip_angle, q->tip_angle_expr);
      add(q->csink_diameter, q->csink_diameter_expr);
      add(q->cbore_diameter, q->cbore_diameter_expr);
      add(q->cbore_depth, q->cbore_depth_expr);
      add(q->csink_angle, q->csink_angle_expr);
      break;
    }
    // A draft has neither a kind nor a through flag, so both stay at -1, and its angle is the only
    // value.
    case PSOL_DRAFT: {
      const auto* q = static_cast<const PDRFT*>(p->primitive);
      r.info = q->finfo;
      add(q->angle, q->angle_expr);
      break;
    }
    default:
      break;
  }
  return r;
}

// Shared directions for the whole file: cuts go down into the top face, pads and tapers go up, and
// the length of slots, pads and rectangular pockets runs along x.
const Vec down{0, 0, -1}, up{0, 0, 1}, along{1, 0, 0};

// What a placed feature's row makes on the block (its top face, bottom
// face and body given): the feature.
using Maker = std::function<tag_t(tag_t top, tag_t bottom, tag_t body)>;

struct Placed_row {
  const char* name;
  Maker make;
  int prim_type;
  int kind;
  int through;  // -1 where the record has no through flag
  // Expected values in the order of values_of. A negative entry is a bound, not a value: -20 means
  // that the value read must be greater than 20.
  std::vector<double> values;
  // The places whose text must be the substitute "0.0".
  std::vector<int> zero_texts;
  // Two for the through features, whose list holds the placement face and then the far face,
  // otherwise one.
  int faces;         // in the reference list
  int csg_code;      // of the history line
  // Rows with false are still checked as records and history lines, but are left out of the volume
  // comparison.
  bool kernel_made;  // the kernel's CSG evaluation makes it
};

std::vector<Placed_row> placed_rows() {
  // The makers run after this function has returned, so they capture these arrays by value; a
  // capture by reference would dangle. The point is the middle of the block's top face.
  const double at[3] = {30, 20, 20}, pad_at[3] = {30, 20, 20};
  return {
      {"rectangular pocket",
       [=](tag_t top, tag_t, tag_t) {
         char l[] = "10", w[] = "6", d[] = "4";
         char* lengths[3] = {l, w, d};
         tag_t f = NULL_TAG;
         // Shows the difference between a given zero and a substitute. The three "0" arguments are
         // real expressions in NX, so places 4 to 6 are not in zero_texts. The diameter at place 0
         // does not exist for a rectangular pocket, so its text must be "0.0".
         EXPECT_EQ(UF_MODL_create_rect_pocket(at, down.data(), along.data(), lengths, "0", "0", "0", top, &f), 0);
         return f;
       },
       PSOL_POCKET, 1, -1, {0, 10, 6, 4, 0, 0, 0}, {0}, 1, 103, true},
      {"cylindrical pocket",
       [=](tag_t top, tag_t, tag_t) {
         tag_t f = NULL_TAG;
         // Length, width and corner radius, places 1, 2 and 5, have no meaning for a round pocket
         // and must carry the substitute text. The floor radius and taper were given as "0" and
         // are not listed.
         EXPECT_EQ(UF_MODL_create_cyl_pocket(at, down.data(), "8", "5", "0", "0", top, &f), 0);
         return f;
       },
       PSOL_POCKET, 2, -1, {8, 0, 0, 5, 0, 0, 0}, {1, 2, 5}, 1, 103, true},
      {"pad",
       [=](tag_t top, tag_t, tag_t) {
         char l[] = "10", w[] = "6", h[] = "3";
         char* lengths[3] = {l, w, h};
         tag_t f = NULL_TAG;
         EXPECT_EQ(UF_MODL_create_rect_pad(pad_at, up.data(), along.data(), lengths, "0", "0", top, &f), 0);
         return f;
       },
       PSOL_PAD, 1, -1, {10, 6, 3, 0, 0}, {}, 1, 105, true},
      {"blind slot",
       [=](tag_t top, tag_t, tag_t) {
         tag_t f = NULL_TAG;
         // No through face is given, so the slot is expected blind: flag 0, depth exactly 3 and
         // one reference face.
         EXPECT_EQ(UF_MODL_create_rect_slot(at, down.data(), along.data(), "4", "3", "10", top, NULL_TAG, NULL_TAG,
                                            &f),
                   0);
         return f;
       },
       PSOL_SLOT, 1, 0, {4, 3, 10, 0, 0, 0, 0}, {3, 4, 5, 6}, 1, 101, true},
      {"through slot",
       [=](tag_t top, tag_t bottom, tag_t) {
         tag_t f = NULL_TAG;
         // The same slot as the blind one except for the bottom face. That alone turns the flag to
         // 1, adds a second reference face and replaces the depth of 3 by one greater than the
         // block's 20.
         EXPECT_EQ(UF_MODL_create_rect_slot(at, down.data(), along.data(), "4", "3", "10", top, bottom, NULL_TAG, &f),
                   0);
         return f;
       },
       PSOL_SLOT, 1, 1, {4, -20, 10, 0, 0, 0, 0}, {3, 4, 5, 6}, 2, 101, false},
      {"T slot",
       [=](tag_t top, tag_t, tag_t) {
         tag_t f = NULL_TAG;
         // The call and the record order the numbers differently. The call gives 4, 3, 8, 2, 20;
         // the record holds width 4, depth 3, distance 20, then bottom width 8 and bottom depth 2.
         EXPECT_EQ(UF_MODL_create_t_slot(at, down.data(), along.data(), "4", "3", "8", "2", "20", top, NULL_TAG,
                                         NULL_TAG, &f),
                   0);
         return f;
       },
       PSOL_SLOT, 4, 0, {4, 3, 20, 8, 2, 0, 0}, {5, 6}, 1, 101, false},
      {"U slot",
       [=](tag_t top, tag_t, tag_t) {
         tag_t f = NULL_TAG;
         // The radius 1 comes before the length 12 in the call, but in the record the length is at
         // place 2 and the radius at place 5. Only the two bottom sizes and the angle, places 3, 4
         // and 6, are substitutes.
         EXPECT_EQ(UF_MODL_create_u_slot(at, down.data(), along.data(), "4", "3", "1", "12", top, NULL_TAG, NULL_TAG,
                                         &f),
                   0);
         return f;
       },
       PSOL_SLOT, 3, 0, {4, 3, 12, 0, 0, 1, 0}, {3, 4, 6}, 1, 101, false},
      {"through hole",
       [=](tag_t top, tag_t bottom, tag_t) {
         tag_t f = NULL_TAG;
         // The depth "10" is given but must not come back: with a through face the record needs a
         // depth beyond the block's 20.
         EXPECT_EQ(UF_MODL_create_simple_hole(at, down.data(), "6", "10", "0", top, bottom, &f), 0);
         return f;
       },
       PSOL_HOLE, 1, 1, {6, -20, 0, 0, 0, 0, 0}, {3, 4, 5, 6}, 2, 100, true},
      {"counterbored hole",
       [=](tag_t top, tag_t, tag_t) {
         tag_t f = NULL_TAG;
         // Only the countersink places 3 and 6 carry substitute texts here. The tip angle at place
         // 2 is also zero, but it was given as an expression and so is not listed.
         EXPECT_EQ(UF_MODL_create_c_bore_hole(at, down.data(), "6", "10", "10", "3", "0", top, NULL_TAG, &f), 0);
         return f;
       },
       PSOL_HOLE, 3, 0, {6, 10, 0, 0, 10, 3, 0}, {3, 6}, 1, 100, true},
      {"countersunk hole",
       [=](tag_t top, tag_t, tag_t) {
         tag_t f = NULL_TAG;
         // Mirrors the counterbored row: the countersink diameter 10 and angle 90 fill places 3
         // and 6, and the counterbore places 4 and 5 become the substitutes.
         EXPECT_EQ(UF_MODL_create_c_sunk_hole(at, down.data(), "6", "10", "10", "90", "0", top, NULL_TAG, &f), 0);
         return f;
       },
       PSOL_HOLE, 2, 0, {6, 10, 0, 10, 0, 0, 90}, {4, 5}, 1, 100, true},
  };
}

// Runs in two stages. Every row is first built in its own part and read into one shared block
// while NX is running; then NX is closed and the collected histories are evaluated by the kernel
// together. The block must therefore stay intact from the first row to the last.
TEST_F(Form_readers_test, PlacedFeaturesAsPrimitivesWithTheirFacesAndVolumes) {
  std::vector<Body_history> all;
  std::vector<const Placed_row*> made;
  const std::vector<Placed_row> rows = placed_rows();
  int n = 0;
  for (const Placed_row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new part for each row keeps its history down to one body made of the block and one
    // feature, which the later checks for one result and one CSG line rely on.
    ASSERT_EQ(UF_PART_new(temp_path("p" + std::to_string(n++) + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    tag_t body = NULL_TAG;
    make_block(&body);
    // The faces are looked up before the feature is made, because the maker needs their tags to
    // place it.
    const tag_t top = face_at(body, 2, 20), bottom = face_at(body, 2, 0);
    ASSERT_NE(top, NULL_TAG);
    const tag_t feature = r.make(top, bottom, body);
    ASSERT_NE(feature, NULL_TAG);
    // The block still holds the entities of earlier rows and slot_of returns the first match.
    // Requiring the slot to be at or after this mark shows that it was made by this row and is not
    // an old one with the same tag number.
    const int start = block.num_ents;
    std::vector<Body_history> got = read_part_histories(part, &block);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].skipped, "") << progress_text();
    const int id = slot_of(feature);
    ASSERT_GE(id, start);
    ASSERT_EQ(type_at(id), GCO_PRIMSOL);
    EXPECT_EQ(block.gco_data[id].header->usage, 'g');
    ASSERT_EQ(psol(id)->prim_type, r.prim_type);
    const Record_values v = values_of(psol(id));
    EXPECT_EQ(v.kind, r.kind);
    if (r.through >= 0) {
      EXPECT_EQ(v.through, r.through);
    }
    ASSERT_EQ(v.values.size(), r.values.size());
    for (std::size_t k = 0; k < r.values.size(); ++k) {
      SCOPED_TRACE(k);
      // A through depth reaches past the far side.
      if (r.values[k] < 0) {
        // For the through rows the entry is -20, so the depth read must exceed 20, the block's
        // thickness; the exact excess is left open. The continue also skips the text checks for
        // this place.
        EXPECT_GT(v.values[k], -r.values[k]);
        continue;
      }
      EXPECT_NEAR(v.values[k], r.values[k], 1e-9);
      const bool zero = std::find(r.zero_texts.begin(), r.zero_texts.end(), static_cast<int>(k)) != r.zero_texts.end();
      if (zero) {
        ASSERT_NE(v.texts[k], nullptr);
        EXPECT_STREQ(v.texts[k], "0.0");
      } else if (v.texts[k]) {
        // The text NX gave, naming the expression of the value.
        EXPECT_NE(std::string(v.texts[k]).find('='), std::string::npos) << v.texts[k];
        // Evaluates the text itself, so the text and the number stored beside it must agree. A
        // place with neither a substitute nor a text is checked by number alone.
        EXPECT_NEAR(eval_feature_expression(v.texts[k]), r.values[k], 1e-9) << v.texts[k];
      }
    }
    // Placed on the top face: the first reference, then the through face.
    ASSERT_NE(v.info, nullptr);
    ASSERT_EQ(v.info->nfaces, r.faces);
    for (int k = 0; k < r.faces; ++k) {
      EXPECT_EQ(type_at(v.info->face_ids[k]), GCO_FACE) << k;
      EXPECT_EQ(v.info->face_data[k], 1) << k;
    }
    EXPECT_TRUE(flat_at(v.info->face_ids[0], 20));
    if (r.faces > 1) {
      EXPECT_TRUE(flat_at(v.info->face_ids[1], 0));
    }
    // The feature's normal first, its X direction after (round features
    // have none).
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(v.info->location[k], (Vec{30, 20, 20})[k], 1e-9);
      EXPECT_NEAR(v.info->x_dir[k], (r.prim_type == PSOL_PAD ? up : down)[k], 1e-9);
    }
    // These are the shapes with a length direction. Note the record's naming: x_dir holds the
    // feature's normal and y_dir holds its X direction. Cylindrical pockets and holes are round,
    // so their y_dir is not checked.
    const bool boxed = r.prim_type == PSOL_PAD || r.prim_type == PSOL_SLOT || (r.prim_type == PSOL_POCKET && r.kind == 1);
    if (boxed) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.info->y_dir[k], along[k], 1e-9);
    }
    // The block, then the feature: one line of the feature's code.
    const CSGSOL* c = static_cast<const CSGSOL*>(block.gco_data[got[0].csg_id].entity);
    // The block is the starting solid and takes no line of its own, hence one operation for two
    // features. In the line, place 0 is the operation code and place 2 the slot of the placed
    // primitive.
    ASSERT_EQ(c->noper, 1);
    EXPECT_EQ(c->oper[0][0], r.csg_code);
    EXPECT_EQ(c->oper[0][2], id);
    if (r.kernel_made) {
      // The two lists grow together so that index k names the same row in both. The stored
      // pointers stay valid because rows is const and outlives them.
      all.push_back(got[0]);
      made.push_back(&r);
    }
  }
  // The kernel evaluation runs with NX shut down, so everything needed from the part must already
  // be in the block and the histories. NX is started again at the end of the test.
  UF_PART_close_all();
  UF_terminate();
  EXPECT_EQ(evaluate_histories(&block, all), 0);
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(made[k]->name);
    ASSERT_GT(all[k].nx_volume, 0);
    // The tolerance is relative, so the unit of volume does not matter. A lost feature would show
    // clearly: the rectangular pocket takes 10 x 6 x 4 = 240 from 48000, about 0.5 percent,
    // against an allowed difference of 0.0001 percent.
    EXPECT_NEAR(all[k].csg_volume, all[k].nx_volume, 1e-6 * all[k].nx_volume);
  }
  ASSERT_EQ(UF_initialize(), 0);
}

// Grooves need a round face, so they have a cylinder instead of the block. The records and the
// history line are checked here, but no volumes are compared.
TEST_F(Form_readers_test, GroovesOnACylinderFace) {
  struct Row {
    const char* name;
    int kind;
    std::vector<double> values;
    bool zero_radius;
  };
  // Only the U groove is given a radius. For the rectangular and ball kinds the record must hold 0
  // with the substitute text "0.0".
  const Row rows[] = {{"rectangular", 1, {16, 4, 0}, true}, {"U", 3, {16, 4, 1}, false}, {"ball", 2, {16, 4, 0}, true}};
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(UF_PART_new(temp_path("g" + std::to_string(n++) + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    const double origin[3] = {0, 0, 0}, at[3] = {0, 0, 15};
    tag_t cylinder = NULL_TAG, body = NULL_TAG, groove = NULL_TAG;
    // Height 30 and diameter 20, with the groove halfway up at z = 15. A groove diameter of 16
    // cuts (20 - 16) / 2 = 2 into the side.
    ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, origin, "30", "20", up.data(), &cylinder), 0);
    ASSERT_EQ(UF_MODL_ask_feat_body(cylinder, &body), 0);
    // The side: the face that is not flat.
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
    int count = 0;
    UF_MODL_ask_list_count(faces, &count);
    tag_t side = NULL_TAG;
    for (int k = 0; k < count; ++k) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(faces, k, &f);
      // The side is found by elimination: the ends are the flat faces at z = 0 and z = 30, and the
      // face that is neither must be the round one.
      if (face_at(body, 2, 0) != f && face_at(body, 2, 30) != f) side = f;
    }
    UF_MODL_delete_list(&faces);
    ASSERT_NE(side, NULL_TAG);
    // The kind numbers do not follow the order of the table: 1 is rectangular, 3 is U and 2, the
    // remaining case, is ball.
    const int made = r.kind == 1   ? UF_MODL_create_rect_groove(at, up.data(), "16", "4", side, &groove)
                     : r.kind == 3 ? UF_MODL_create_u_groove(at, up.data(), "16", "4", "1", side, &groove)
                                   : UF_MODL_create_ball_groove(at, up.data(), "16", "4", side, &groove);
    ASSERT_EQ(made, 0);
    std::vector<Body_history> got = read_part_histories(part, &block);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].skipped, "") << progress_text();
    const int id = slot_of(groove);
    ASSERT_EQ(type_at(id), GCO_PRIMSOL);
    ASSERT_EQ(psol(id)->prim_type, PSOL_GROOVE);
    const Record_values v = values_of(psol(id));
    EXPECT_EQ(v.kind, r.kind);
    ASSERT_EQ(v.values.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(v.values[k], r.values[k], 1e-9) << k;
    if (r.zero_radius) {
      EXPECT_STREQ(v.texts[2], "0.0");
    }
    ASSERT_EQ(v.info->nfaces, 1);
    // The cylinder's side.
    const int face = v.info->face_ids[0];
    ASSERT_EQ(type_at(face), GCO_FACE);
    EXPECT_EQ(type_at(static_cast<const FACE*>(block.gco_data[face].entity)->surfid), GCO_CYLINDER);
    const CSGSOL* c = static_cast<const CSGSOL*>(block.gco_data[got[0].csg_id].entity);
    ASSERT_EQ(c->noper, 1);
    EXPECT_EQ(c->oper[0][0], 102);
  }
}

// The reader of a feature called as the driver calls it.
int read_feature(const std::string& type, tag_t tag, int pos, std::vector<FEAT_STRUC>& feat, double x[3],
                 double y[3], double at[3], GCO_block_struct* block, int* next) {
  FEAT_STRUC* f = feat.data();
  const int n = static_cast<int>(feat.size());
  if (type == "RECT_POCKET") return rd_pocket_feature(tag, 1, pos, f, n, x, y, at, block, next, block->n_alloc);
  if (type == "RECT_SLOT") return rd_slot_feature(tag, 1, pos, f, n, x, y, at, block, next, block->n_alloc);
  if (type == "RECT_PAD") return rd_pad_feature(tag, 1, pos, f, n, x, y, at, block, next, block->n_alloc);
  return rd_hole_feature(tag, 1, pos, f, n, x, at, block, next, block->n_alloc);
}

// Shows that readers differ when a placement face cannot be read. Pockets and blind holes are
// still made, with an empty reference list and result 0; slots, pads and through holes give -2 and
// leave nothing behind. The two rows without faults show the normal lists for comparison.
TEST_F(Form_readers_test, UnreadPlacementsByReader) {
  struct Row {
    const char* name;
    const char* type;
    bool through;
    // The number of kernel tag requests made to fail, starting with the first. The through hole
    // uses 2 so that both of its faces are covered.
    int faults;   // face reads that fail
    int result;   // of the reader
    int faces;    // in the reference list of what it made
  };
  const Row rows[] = {
      {"pocket without its face", "RECT_POCKET", false, 1, 0, 0},
      {"blind hole without its face", "SIMPLE HOLE", false, 1, 0, 0},
      {"through hole without its far face", "SIMPLE HOLE", true, 2, -2, 0},
      {"through hole with both faces", "SIMPLE HOLE", true, 0, 0, 2},
      {"slot without its face", "RECT_SLOT", false, 1, -2, 0},
      {"pad without its face", "RECT_PAD", false, 1, -2, 0},
      {"pocket with its face", "RECT_POCKET", false, 0, 0, 1},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(UF_PART_new(temp_path("u" + std::to_string(n++) + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    tag_t body = NULL_TAG;
    make_block(&body);
    const tag_t top = face_at(body, 2, 20), bottom = face_at(body, 2, 0);
    const double at[3] = {30, 20, 20};
    char l[] = "10", w[] = "6", d[] = "4";
    char* lengths[3] = {l, w, d};
    tag_t feature = NULL_TAG;
    const std::string type = r.type;
    const int made = type == "RECT_POCKET"
                         ? UF_MODL_create_rect_pocket(at, down.data(), along.data(), lengths, "0", "0", "0", top, &feature)
                     : type == "RECT_SLOT" ? UF_MODL_create_rect_slot(at, down.data(), along.data(), "4", "3", "10", top,
                                                                      NULL_TAG, NULL_TAG, &feature)
                     : type == "RECT_PAD"
                         ? UF_MODL_create_rect_pad(at, up.data(), along.data(), lengths, "0", "0", top, &feature)
                         : UF_MODL_create_simple_hole(at, down.data(), "6", "10", "0", top,
                                                      r.through ? bottom : NULL_TAG, &feature);
    ASSERT_EQ(made, 0);
    tag_t tag = NULL_TAG;
    double x[3] = {0, 0, 0}, y[3] = {0, 0, 0}, loc[3] = {0, 0, 0};
    // Must come before the faults are set, so that preparing the records does not use up failures
    // meant for the reader's own calls.
    std::vector<FEAT_STRUC> feat = records(body, 1, &tag, x, y, loc);
    ASSERT_EQ(tag, feature);
    const int start = block.num_ents;
    int next = start;
    // The kernel tags of the faces cannot be asked.
    for (int k = 1; k <= r.faults; ++k) nx_fault_set("UF_PS_ask_ps_tag_of_object", k, UF_ERR_BAD_TAG);
    const int result = read_feature(type, tag, 1, feat, x, y, loc, &block, &next);
    // Faults are switched off before anything is checked, since the suppression query further down
    // calls NX again.
    nx_faults_off();
    // The reader advances next and not num_ents, while slot_of and type_at see only slots below
    // num_ents. Taking the larger of the two makes the new entities visible and changes nothing
    // when the reader made none.
    block.num_ents = std::max(block.num_ents, next);
    EXPECT_EQ(result, r.result) << progress_text();
    const int id = slot_of(feature);
    if (r.result != 0) {
      EXPECT_EQ(id, -1);
      // A reader that gives up must hand back next unchanged, so that no half-made entities are
      // left in the block.
      EXPECT_EQ(next, start);
    } else {
      ASSERT_GE(id, start);
      // The primitive is the last entity made, after the faces it refers to, so its slot is
      // directly below next.
      EXPECT_EQ(next, id + 1);
      EXPECT_EQ(feat[1].gco_id, id);
      EXPECT_EQ(values_of(psol(id)).info->nfaces, r.faces);
    }
    // Rolled forward again.
    EXPECT_EQ(feat[1].suppressed, 0);
    // Starts at 1 so that the check passes only if the call really writes 0. The record's flag and
    // NX's own state are checked separately, as they could disagree.
    int suppressed = 1;
    ASSERT_EQ(UF_MODL_ask_suppress_feature(feature, &suppressed), 0);
    EXPECT_EQ(suppressed, 0);
  }
}

// Here the reader's work succeeds and only its cleanup fails. The fault is set after records() has
// deleted its own list, so it meets the deletion in the reader. The result must still be 0 and the
// pocket must be the last entity made.
TEST_F(Form_readers_test, MadeEntityGivesZeroWhateverTheListDeletionSays) {
  tag_t body = NULL_TAG;
  make_block(&body);
  const double at[3] = {30, 20, 20};
  tag_t pocket = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl_pocket(at, down.data(), "8", "5", "0", "0", face_at(body, 2, 20), &pocket), 0);
  tag_t tag = NULL_TAG;
  double x[3], y[3], loc[3];
  std::vector<FEAT_STRUC> feat = records(body, 1, &tag, x, y, loc);
  int next = block.num_ents;
  nx_fault_set("UF_MODL_delete_list", 1, UF_ERR_BAD_VALUE);
  const int result = rd_pocket_feature(tag, 1, 1, feat.data(), 2, x, y, loc, &block, &next, block.n_alloc);
  nx_faults_off();
  block.num_ents = std::max(block.num_ents, next);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(slot_of(pocket), next - 1);
}

TEST_F(Form_readers_test, DatumPlanePlacementReadOnce) {
  tag_t body = NULL_TAG;
  make_block(&body);
  // The datum lies in the top face, and the pockets at x = 15 and x = 45 are far enough apart not
  // to touch. Sharing that datum is all they have in common.
  const double on[3] = {0, 0, 20}, a[3] = {15, 20, 20}, b[3] = {45, 20, 20};
  tag_t datum = NULL_TAG, first = NULL_TAG, second = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(on, up.data(), &datum), 0);
  ASSERT_EQ(UF_MODL_create_cyl_pocket(a, down.data(), "8", "5", "0", "0", datum, &first), 0);
  ASSERT_EQ(UF_MODL_create_cyl_pocket(b, down.data(), "6", "5", "0", "0", datum, &second), 0);
  std::vector<Body_history> got = read_part_histories(part, &block);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].skipped, "") << progress_text();
  // Collects every plane carrying the datum's tag instead of using slot_of, which stops at the
  // first and would hide a second copy. One plane in total, referred to by both pockets, proves
  // that the second pocket reused it.
  std::vector<int> planes;
  for (int k = 0; k < block.num_ents; ++k)
    if (type_at(k) == GCO_PLANE && block.gco_data[k].he_id == static_cast<int>(datum)) planes.push_back(k);
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_EQ(block.gco_data[planes[0]].header->usage, 'g');
  for (tag_t pocket : {first, second}) {
    const Record_values v = values_of(psol(slot_of(pocket)));
    ASSERT_EQ(v.info->nfaces, 1);
    EXPECT_EQ(v.info->face_ids[0], planes[0]);
    EXPECT_EQ(v.info->face_data[0], 1);
  }
}

TEST_F(Form_readers_test, InstancedFeatureTakesItsMastersReferences) {
  tag_t body = NULL_TAG;
  make_block(&body);
  // The two pockets sit on opposite faces so that the source of the reference can be told: z = 20
  // can come only from the master and z = 0 only from the copy itself.
  const double a[3] = {15, 20, 20}, b[3] = {45, 20, 0};
  tag_t master = NULL_TAG, copy = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl_pocket(a, down.data(), "8", "5", "0", "0", face_at(body, 2, 20), &master), 0);
  ASSERT_EQ(UF_MODL_create_cyl_pocket(b, up.data(), "8", "5", "0", "0", face_at(body, 2, 0), &copy), 0);
  tag_t tag = NULL_TAG;
  double x[3], y[3], loc[3];
  std::vector<FEAT_STRUC> feat = records(body, 2, &tag, x, y, loc);
  ASSERT_EQ(tag, copy);
  // Its instance master: the references of its own are none.
  feat[2].tool_ref = static_cast<int>(master);
  int next = block.num_ents;
  nx_fault_set("UF_MODL_ask_references_of_features", 1, UF_ERR_BAD_TAG);
  const int result = rd_pocket_feature(tag, 1, 2, feat.data(), 3, x, y, loc, &block, &next, block.n_alloc);
  nx_faults_off();
  block.num_ents = std::max(block.num_ents, next);
  ASSERT_EQ(result, 0) << progress_text();
  const Record_values v = values_of(psol(slot_of(copy)));
  ASSERT_EQ(v.info->nfaces, 1);
  // The master's placement, the top; its own is the bottom.
  EXPECT_TRUE(flat_at(v.info->face_ids[0], 20));
}

TEST_F(Form_readers_test, FaceTaperWithItsFacesAndVolume) {
  tag_t body = NULL_TAG;
  make_block(&body);
  // Two opposite sides, y = 0 and y = 40, are tapered together, so the record must list two faces
  // and no edges.
  const tag_t front = face_at(body, 1, 0), back = face_at(body, 1, 40);
  ASSERT_NE(front, NULL_TAG);
  uf_list_p_t faces = nullptr;
  UF_MODL_create_list(&faces);
  UF_MODL_put_list_item(faces, front);
  UF_MODL_put_list_item(faces, back);
  const double origin[3] = {0, 0, 0};
  tag_t taper = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_face_taper(origin, up.data(), "5", faces, &taper), 0);
  UF_MODL_delete_list(&faces);
  std::vector<Body_history> got = read_part_histories(part, &block);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].skipped, "") << progress_text();
  const int id = slot_of(taper);
  ASSERT_EQ(type_at(id), GCO_PRIMSOL);
  ASSERT_EQ(psol(id)->prim_type, PSOL_DRAFT);
  const Record_values v = values_of(psol(id));
  EXPECT_DOUBLE_EQ(v.values[0], 5);
  EXPECT_NEAR(eval_feature_expression(v.texts[0]), 5, 1e-12);
  ASSERT_EQ(v.info->nfaces, 2);
  EXPECT_EQ(v.info->nedges, 0);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(type_at(v.info->face_ids[k]), GCO_FACE);
  const CSGSOL* c = static_cast<const CSGSOL*>(block.gco_data[got[0].csg_id].entity);
  ASSERT_EQ(c->noper, 1);
  // A taper uses code 12, apart from the codes of 100 and above that the placed features have.
  EXPECT_EQ(c->oper[0][0], 12);
  // Tapered about the plane through the origin square to z.
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(v.info->location[k], 0);
    EXPECT_DOUBLE_EQ(v.info->x_dir[k], up[static_cast<std::size_t>(k)]);
  }
  // As with the placed features, NX is shut down before the kernel evaluates the history, and
  // started again afterwards.
  UF_PART_close_all();
  UF_terminate();
  EXPECT_EQ(evaluate_histories(&block, got), 0);
  EXPECT_NEAR(got[0].csg_volume, got[0].nx_volume, 1e-6 * got[0].nx_volume);
  ASSERT_EQ(UF_initialize(), 0);
}

// Counterpart of the face taper: given only an edge, the record must hold an edge list and no
// faces. The values and references are checked, but no volume is compared.
TEST_F(Form_readers_test, EdgeOnlyTaperGetsAnEdgeList) {
  tag_t body = NULL_TAG;
  make_block(&body);
  // The top edge of the front face: both ends at y = 0, z = 20.
  uf_list_p_t edges = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_edges(body, &edges), 0);
  int n = 0;
  UF_MODL_ask_list_count(edges, &n);
  tag_t edge = NULL_TAG;
  for (int k = 0; k < n; ++k) {
    tag_t e = NULL_TAG;
    UF_MODL_ask_list_item(edges, k, &e);
    int kernel = 0, curve = 0, kind = 0, sense = 0, ifail = 0;
    const int one = 1;
    double a[3], b[3], t0 = 0, t1 = 0;
    // Goes from the NX edge to its kernel edge, then to the curve and its two end points a and b.
    ASSERT_EQ(UF_PS_ask_ps_tag_of_object(e, &kernel), 0);
    IDCOFE(&kernel, &curve, &ifail);
    OUGEEF(&kernel, &one, &curve, &kind, a, &t0, b, &t1, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
    // The kernel works in metres, so z = 20 mm reads as 0.02. Testing both ends leaves a single
    // edge: the upright front edges have one end at z = 0, and the other top edges have an end at
    // y = 40.
    if (std::fabs(a[1]) < 1e-12 && std::fabs(b[1]) < 1e-12 && std::fabs(a[2] - 0.02) < 1e-12 &&
        std::fabs(b[2] - 0.02) < 1e-12)
      edge = e;
  }
  UF_MODL_delete_list(&edges);
  ASSERT_NE(edge, NULL_TAG);
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  UF_MODL_put_list_item(list, edge);
  tag_t taper = NULL_TAG;
  ASSERT_EQ(nx_create_edge_taper(up.data(), "5", list, &taper), 0);
  UF_MODL_delete_list(&list);
  std::vector<Body_history> got = read_part_histories(part, &block);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].skipped, "") << progress_text();
  const int id = slot_of(taper);
  ASSERT_EQ(type_at(id), GCO_PRIMSOL);
  ASSERT_EQ(psol(id)->prim_type, PSOL_DRAFT);
  const Record_values v = values_of(psol(id));
  EXPECT_DOUBLE_EQ(v.values[0], 5);
  EXPECT_EQ(v.info->nfaces, 0);
  ASSERT_EQ(v.info->nedges, 1);
  EXPECT_EQ(type_at(v.info->edge_ids[0]), GCO_EDGE);
  // The neutral plane through the edge.
  EXPECT_DOUBLE_EQ(v.info->location[2], 20);
  EXPECT_DOUBLE_EQ(v.info->x_dir[2], 1);
}

TEST_F(Form_readers_test, InstanceMakesNothingAndIsNotProcessed) {
  tag_t body = NULL_TAG;
  const tag_t feature = make_block(&body);
  std::vector<FEAT_STRUC> feat(1);
  init_feature_records(feat.data(), 1);
  // Set to a processed type first, so that the change to FEAT_NOPROCESS can be seen to come from
  // the reader.
  feat[0].ftype_id = FEAT_OPER;
  const int before = block.num_ents;
  EXPECT_EQ(rd_instance_feature(feature, 1, 0, feat.data()), 0);
  EXPECT_EQ(feat[0].ftype_id, FEAT_NOPROCESS);
  EXPECT_EQ(block.num_ents, before);
}

// This path starts from the feature's tag alone, without records or a history. The hole is the
// through hole of the table, where two faces are listed; here the through flag must survive while
// the face list stays empty. The primitive must also have attributes.
TEST_F(Form_readers_test, FaceFeaturePathMakesThePrimitiveWithoutFaces) {
  tag_t body = NULL_TAG;
  make_block(&body);
  const double at[3] = {30, 20, 20};
  tag_t hole = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_simple_hole(at, down.data(), "6", "10", "0", face_at(body, 2, 20), face_at(body, 2, 0),
                                       &hole),
            0);
  int next = block.num_ents;
  ASSERT_EQ(read_feature_by_tag(hole, 1, &block, &next), 0);
  block.num_ents = std::max(block.num_ents, next);
  const int id = slot_of(hole);
  ASSERT_EQ(id, next - 1);
  const Record_values v = values_of(psol(id));
  EXPECT_EQ(v.through, 1);
  EXPECT_EQ(v.info->nfaces, 0);
  const ATTRIBUTES* attributes = block.gco_data[id].attributes;
  ASSERT_NE(attributes, nullptr);
}

// Does not use the NX fixture: the test sees only the report lines and the part files left by the
// sample run, not a block in memory.
class Placed_sample_program : public Gcv_test {};

TEST_F(Placed_sample_program, PlacedFeatureBodiesHaveTheirVolumes) {
  const std::string dir = temp_path("placed");
  std::string why;
  const std::vector<std::string> lines = history_report_of_sample(dir, "csg_placed.gco", &why);
  ASSERT_FALSE(lines.empty()) << why;
  int csgs = 0;
  for (const std::string& line : lines) {
    History_body body;
    // Not every line describes a body, so only those that parse as one are counted and have their
    // volumes compared.
    if (history_body_of(line, &body)) {
      ++csgs;
      EXPECT_GT(body.nx_volume, 0) << line;
      EXPECT_NEAR(body.csg_volume, body.nx_volume, 1e-6 * body.nx_volume) << line;
    }
    // Only the transformed bodies are left: their readers roll the body
    // back, which a part opened from its file cannot do yet.
    if (line.find(" skipped ") != std::string::npos) {
      // A skipped body is accepted for these two reasons only; any other reason fails the test and
      // prints the line.
      EXPECT_TRUE(line.find("has no reader yet") != std::string::npos ||
                  line.find("feature route failed") != std::string::npos)
          << line;
    }
  }
  // The holes, the boss and slot, the pockets and pad.
  EXPECT_GE(csgs, 3);
  // Compares the two part files byte for byte, so reading must leave the part as it was. The
  // comparison sits inside EXPECT_TRUE, so a failure prints the message and not the binary
  // contents.
  EXPECT_TRUE(read_whole_file(dir + "/saved.prt") == read_whole_file(dir + "/csg.prt")) << "the part changed";
}

}  // namespace
