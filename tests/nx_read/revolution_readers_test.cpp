// The readers of NX's swept features: the dispatch by feature name, the
// revolution (angles in radians, their texts as NX gave them), the cable's
// radii from its diameters, and the revolved and swept bodies of the CSG
// sample read back through their histories with their NX volumes.
#include "nx/read/features/revolution_readers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "nx/read/features/primitive_readers.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nx_read/history_report.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

// Builds swept features with NX's modelling calls, hands each to a reader and checks the records
// the reader appends to the shared block. A test notes the first free slot in `next`, the reader
// advances it past what it wrote, and the primitive is then looked up in the last slot used. The
// helpers make the curves and the feature. Some tests make a chosen NX call fail to see what the
// reader still delivers. The last test stands apart: it runs the writer program on a sample and
// compares the volumes of the bodies read back.
class Revolution_readers_test : public Nx_read_test {
 protected:
  tag_t line(const double a[3], const double b[3]) {
    UF_CURVE_line_t l{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  // A closed polygon of lines in the work part.
  uf_list_p_t polygon(const std::vector<std::array<double, 3>>& corners) {
    // The caller owns the list and must delete it once the feature is made.
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    // The modulo closes the outline: with four corners, k = 3 joins corner 3 back to corner 0.
    for (std::size_t k = 0; k < corners.size(); ++k)
      UF_MODL_put_list_item(list, line(corners[k].data(), corners[(k + 1) % corners.size()].data()));
    return list;
  }
  // Takes item 0 and leaves the list to the caller, so the tag has to be fetched before the list
  // is deleted.
  static tag_t only(uf_list_p_t features) {
    tag_t t = NULL_TAG;
    UF_MODL_ask_list_item(features, 0, &t);
    return t;
  }
  // The entity is an untyped pointer, so the type in the slot's header is checked before the cast
  // to PRIMSOL.
  const PRIMSOL* psol(int id) {
    EXPECT_GE(id, 0);
    EXPECT_LT(id, block.num_ents);
    EXPECT_EQ(block.gco_data[id].header->entity_type, GCO_PRIMSOL);
    return static_cast<const PRIMSOL*>(block.gco_data[id].entity);
  }
  // A rectangle in the xz plane beside the z axis revolved about it.
  tag_t revolution(const char* from, const char* to) {
    uf_list_p_t profile = polygon({{{10, 0, 0}}, {{20, 0, 0}}, {{20, 0, 5}}, {{10, 0, 5}}});
    // The limits are passed as writable char pointers, so the constant texts are copied into local
    // buffers first; each holds at most 15 characters. Both offsets share the one "0".
    char a[16], b[16], zero[] = "0";
    std::snprintf(a, sizeof a, "%s", from);
    std::snprintf(b, sizeof b, "%s", to);
    char* limits[2] = {a, b};
    char* offsets[2] = {zero, zero};
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, region[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    EXPECT_EQ(UF_MODL_create_revolution(profile, nullptr, limits, offsets, region, false, true, origin, axis,
                                        UF_NULLSIGN, &features),
              0);
    const tag_t f = only(features);
    UF_MODL_delete_list(&features);
    UF_MODL_delete_list(&profile);
    return f;
  }
};

TEST_F(Revolution_readers_test, RevolutionAnglesInRadiansWithTheirTexts) {
  struct Row {
    const char* from;
    const char* to;
  };
  // The rows cover a quarter turn from zero, an end at the full 360 degrees and a negative start.
  for (const Row& r : {Row{"0", "90"}, Row{"30", "360"}, Row{"-45", "120"}}) {
    SCOPED_TRACE(std::string(r.from) + " to " + r.to);
    const tag_t f = revolution(r.from, r.to);
    ASSERT_NE(f, NULL_TAG);
    // Both an input and an output: it goes in as the first free slot and comes back as the slot
    // after the last one written.
    int next = block.num_ents;
    const int first = next;
    std::vector<FEAT_STRUC> feat(1);
    feat[0].ug_tag = f;
    // Starts at -1, which no slot has, so the later check proves that the reader stored the
    // primitive's id here.
    feat[0].gco_id = -1;
    feat[0].ug_boolean = 4;
    ASSERT_EQ(rd_swp104_feature(f, 4, 0, feat.data(), 1, &block, block.n_alloc, &next, nullptr), 0) << progress_text();
    // Four profile lines, then the primitive.
    EXPECT_EQ(next, first + 5);
    EXPECT_EQ(feat[0].gco_id, next - 1);
    const PRIMSOL* p = psol(next - 1);
    ASSERT_EQ(p->prim_type, PSOL_VASE);
    EXPECT_EQ(block.gco_data[next - 1].he_id, static_cast<int>(f));
    EXPECT_EQ(block.gco_data[next - 1].header->layer_number, 4);
    const auto* rec = static_cast<const PRSWP*>(p->primitive);
    // The record holds radians: the row from -45 to 120 must give about -0.7854 and 2.0944.
    EXPECT_NEAR(rec->angle1, std::atof(r.from) * M_PI / 180, 1e-12);
    EXPECT_NEAR(rec->angle2, std::atof(r.to) * M_PI / 180, 1e-12);
    // The texts are NX's, in degrees.
    ASSERT_NE(rec->angle1_expr, nullptr);
    ASSERT_NE(rec->angle2_expr, nullptr);
    // Only containment is asked for, so NX may put more text around the number.
    EXPECT_NE(std::string(rec->angle1_expr).find(r.from), std::string::npos) << rec->angle1_expr;
    EXPECT_NE(std::string(rec->angle2_expr).find(r.to), std::string::npos) << rec->angle2_expr;
    EXPECT_NEAR(rec->axis_dir[2], 1.0, 1e-12);
    ASSERT_NE(rec->contour, nullptr);
    ASSERT_EQ(rec->contour->ncsols, 1);
    ASSERT_EQ(rec->contour->csols[0]->ndoms, 1);
    const CONT_DOM* dom = rec->contour->csols[0]->doms[0];
    ASSERT_EQ(dom->ncurves, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(block.gco_data[dom->curve_ids[k]].header->entity_type, GCO_STRING);
    // The contour's plane holds the profile: its normal is square to y = 0.
    const double* ax = rec->contour->plane_axes;
    // Cross product of the second and third triples of plane_axes. For a profile in y = 0, axes
    // such as (1,0,0) and (0,0,1) give (0,-1,0). Dividing by the length and taking the absolute
    // value below makes the check independent of the axes' lengths and of the side the normal
    // points to.
    const double n[3] = {ax[4] * ax[8] - ax[5] * ax[7], ax[5] * ax[6] - ax[3] * ax[8], ax[3] * ax[7] - ax[4] * ax[6]};
    EXPECT_NEAR(std::fabs(n[1]) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-9);
    // The body is back as it was: every feature active.
    int suppressed = 1;
    // `suppressed` starts at 1, so the check passes only if the call itself reports 0.
    EXPECT_EQ(UF_MODL_ask_suppress_feature(f, &suppressed), 0);
    EXPECT_EQ(suppressed, 0);
  }
}

// Makes NX's own direction query fail in both rows. With a datum axis among the feature's parents
// the reader must take the axis from it and succeed; with no parent it must return -2 and leave no
// primitive.
TEST_F(Revolution_readers_test, AxisFromTheDatumAxisWhenNxGivesNone) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  progress_switches.debug = 1;
  progress_switches.errors = 1;
  struct Row {
    const char* name;
    bool about_datum_axis;
    int result;
  };
  for (const Row& r : {Row{"about a datum axis", true, 0}, Row{"without a datum axis", false, -2}}) {
    SCOPED_TRACE(r.name);
    tag_t f = NULL_TAG, axis = NULL_TAG;
    if (r.about_datum_axis) {
      // The axis starts at z = 3 rather than at the origin, so a reader that fell back to a zero
      // point would be noticed. The two points are 10 apart, yet the direction expected below has
      // length 1.
      const double p1[3] = {0, 0, 3}, p2[3] = {0, 0, 13};
      ASSERT_EQ(UF_MODL_create_fixed_daxis(p1, p2, &axis), 0);
      uf_list_p_t profile = polygon({{{10, 0, 0}}, {{20, 0, 0}}, {{20, 0, 5}}, {{10, 0, 5}}});
      char a[] = "0", b[] = "90";
      char* limits[2] = {a, b};
      uf_list_p_t features = nullptr;
      ASSERT_EQ(nx_create_revolution_about_datum_axis(profile, limits, axis, UF_NULLSIGN, &features), 0);
      f = only(features);
      UF_MODL_delete_list(&features);
      UF_MODL_delete_list(&profile);
    } else {
      f = revolution("0", "90");
    }
    std::vector<FEAT_STRUC> feat(1);
    feat[0].ug_tag = f;
    feat[0].ug_boolean = 4;
    // The parent list is where the two rows differ for the reader: one tag here, none in the other
    // row, and num_parents follows from its size.
    if (axis != NULL_TAG) feat[0].parent_tags = {axis};
    feat[0].num_parents = static_cast<int>(feat[0].parent_tags.size());
    nx_fault_set("UF_MODL_ask_sweep_direction", 1, UF_MODL_ERR_NO_DIRECTION);
    int next = block.num_ents;
    const int first = next;
    // The progress text grows over the rows, so its length is kept and only what this call adds is
    // searched.
    const std::size_t text_at = progress_text().size();
    EXPECT_EQ(rd_revolved_sweep(f, 1, 0, feat.data(), &block, block.n_alloc, &next), r.result) << progress_text();
    // Faults are cleared before the checks so that the next row can build its feature undisturbed.
    nx_faults_off();
    const std::string text = progress_text().substr(text_at);
    if (r.result != 0) {
      // No axis, no primitive.
      for (int k = first; k < next; ++k)
        EXPECT_FALSE(block.gco_data[k].header && block.gco_data[k].header->entity_type == GCO_PRIMSOL);
      EXPECT_NE(text.find("<FEAT> - Error calling UF_MODL_ask_sweep_direction\n"), std::string::npos) << text;
      continue;
    }
    EXPECT_NE(text.find("is a Datum axis\n"), std::string::npos) << text;
    const auto* rec = static_cast<const PRSWP*>(psol(next - 1)->primitive);
    const double point[3] = {0, 0, 3}, dir[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(rec->axis_point[k], point[k], 1e-12);
      EXPECT_NEAR(rec->axis_dir[k], dir[k], 1e-12);
    }
    EXPECT_NEAR(rec->angle2, M_PI / 2, 1e-12);
  }
}

TEST_F(Revolution_readers_test, ProfileCurveNotReadStillMakesThePrimitive) {
  const tag_t f = revolution("0", "90");
  // The second line of the profile cannot be read.
  nx_fault_set("UF_CURVE_ask_line_data", 2, UF_ERR_BAD_TAG);
  int next = block.num_ents;
  // A lost curve is reported as -1 but does not stop the reader: the primitive is still written
  // last, its contour holding the three lines that could be read.
  EXPECT_EQ(rd_revolved_sweep(f, 1, 0, nullptr, &block, block.n_alloc, &next), -1) << progress_text();
  nx_faults_off();
  const auto* rec = static_cast<const PRSWP*>(psol(next - 1)->primitive);
  EXPECT_EQ(rec->contour->csols[0]->doms[0]->ncurves, 3);
}

// A block is not a swept feature, so the dispatch must return -2, use no slot and name the feature
// in the progress text.
TEST_F(Revolution_readers_test, NamesWithoutReaderMakeNothing) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  progress_switches.debug = 1;
  const double corner[3] = {0, 0, 0};
  char ten[] = "10";
  char* sizes[3] = {ten, ten, ten};
  tag_t box = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &box), 0);
  int next = block.num_ents;
  const int first = next;
  EXPECT_EQ(rd_swp104_feature(box, 1, 0, nullptr, 0, &block, block.n_alloc, &next, nullptr), -2);
  EXPECT_EQ(next, first);
  char* name = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_name(box, &name), 0);
  const std::string line = std::string("<FEAT> -   feature (") + name + ") type 'SWP104' not supported\n";
  // The name was allocated by NX and is freed with UF_free, which is possible here because the
  // expected line already holds a copy.
  UF_free(name);
  EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
}

TEST_F(Revolution_readers_test, CableRadiiAreHalfItsDiameters) {
  struct Row {
    const char* outer;
    const char* inner;
  };
  // Diameters 10 and 6 must become radii 5 and 3; 8 and 0 become 4 and 0, a pipe without a bore.
  for (const Row& r : {Row{"10", "6"}, Row{"8", "0"}}) {
    SCOPED_TRACE(std::string(r.outer) + " and " + r.inner);
    uf_list_p_t path = nullptr;
    UF_MODL_create_list(&path);
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 50};
    UF_MODL_put_list_item(path, line(a, b));
    char o[16], i[16];
    std::snprintf(o, sizeof o, "%s", r.outer);
    std::snprintf(i, sizeof i, "%s", r.inner);
    // The order matters: outer diameter first, then inner.
    char* limits[2] = {o, i};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_tube(path, limits, UF_NULLSIGN, &features), 0);
    const tag_t f = only(features);
    UF_MODL_delete_list(&features);
    UF_MODL_delete_list(&path);
    int next = block.num_ents;
    const int first = next;
    ASSERT_EQ(rd_cable_sweep(f, 2, 0, nullptr, &block, block.n_alloc, &next), 0) << progress_text();
    // The path line, then the pipe along it.
    ASSERT_EQ(next, first + 2);
    const PRIMSOL* p = psol(next - 1);
    ASSERT_EQ(p->prim_type, PSOL_PIPE);
    const auto* pipe = static_cast<const PPIPE*>(p->primitive);
    EXPECT_DOUBLE_EQ(pipe->outer_radius, std::atof(r.outer) / 2);
    EXPECT_DOUBLE_EQ(pipe->inner_radius, std::atof(r.inner) / 2);
    EXPECT_DOUBLE_EQ(pipe->pipe_value, 0.01);
    ASSERT_EQ(pipe->ncurves, 1);
    EXPECT_EQ(pipe->curve_ids[0], first);
    EXPECT_EQ(block.gco_data[first].header->entity_type, GCO_STRING);
    ASSERT_NE(pipe->outer_radius_expr, nullptr);
    // The halving must show in the text as a factor. Neither radius, 5 or 4, contains "0.5" by
    // itself, so a plain result would not pass.
    EXPECT_NE(std::string(pipe->outer_radius_expr).find("0.5"), std::string::npos) << pipe->outer_radius_expr;
  }
}

TEST_F(Revolution_readers_test, FaceFeaturePathTakesGcoIdOneAsProfile) {
  const tag_t f = revolution("0", "180");
  ASSERT_NE(f, NULL_TAG);
  // Slot 1: the face's curve standing for the profile.
  const int one = take_slot();
  // The path under test refers to the profile by the fixed id 1, so the curve has to land in
  // exactly that slot.
  ASSERT_EQ(one, 1);
  block.gco_data[1].header = create_entity_header(600, GCO_STRING, 0, 'm', 'y', 'y', 'g');
  block.gco_data[1].entity = create_string(STRING_ITEM_POINTS, 2, 10.0, 0.0, 0.0, 20.0, 0.0, 5.0, 304);
  const int saved = face_feature_mode;
  face_feature_mode = 1;
  int next = block.num_ents;
  const int result = rd_revolved_sweep(f, 1, 0, nullptr, &block, block.n_alloc, &next);
  // The mode is a global. It is put back before the first ASSERT after the call, because a failing
  // ASSERT leaves the test at once and would leave the mode set for later tests.
  face_feature_mode = saved;
  ASSERT_EQ(result, 0) << progress_text();
  // Slot 1 is the curve and slot 2 the primitive. Had the four profile lines been read as well,
  // `next` would be higher.
  ASSERT_EQ(next, 3);
  const auto* rec = static_cast<const PRSWP*>(psol(2)->primitive);
  ASSERT_EQ(rec->contour->csols[0]->doms[0]->ncurves, 1);
  EXPECT_EQ(rec->contour->csols[0]->doms[0]->curve_ids[0], 1);
  EXPECT_NEAR(rec->angle2, M_PI, 1e-12);
}

// The revolved and swept solids of the CSG sample, written by the NX
// writer and read back through their feature histories.
class Swept_sample_program : public Gcv_test {};

// Converts the sample to a part in a temporary folder, reads the part's histories while NX is
// open, then evaluates them after NX has been terminated. The block and the histories must
// therefore hold all that the evaluation needs.
TEST_F(Swept_sample_program, RevolvedAndSweptBodiesKeepTheirVolumes) {
  const std::string dir = temp_path("swept");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nx/csg_swept.gco", dir + "/csg.gco");
  Folder_run part = run_in_folder(GCV_RE100_PATH, dir, dir + "/s1.txt", {"csg.gco", "csg.prt", "b.log", "smart"}, dir);
  ASSERT_TRUE(std::filesystem::exists(dir + "/csg.prt")) << part.screen;
  ASSERT_EQ(UF_initialize(), 0);
  tag_t prt = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open((dir + "/csg.prt").c_str(), &prt, &status), 0);
  UF_PART_free_load_status(&status);
  GCO_block_struct block{};
  std::vector<Body_history> bodies = read_part_histories(prt, &block);
  UF_PART_close_all();
  UF_terminate();
  int rotational = 0, guided = 0;
  for (int k = 0; k < block.num_ents; ++k) {
    const HEntity_definition& s = block.gco_data[k];
    if (!s.header || s.header->entity_type != GCO_PRIMSOL || !s.entity) continue;
    const int type = static_cast<const PRIMSOL*>(s.entity)->prim_type;
    // Each comparison adds 1 when it is true and 0 otherwise.
    rotational += type == PSOL_VASE;
    guided += type == PSOL_SWEEP_GUIDE;
  }
  EXPECT_GE(rotational, 1);
  EXPECT_GE(guided, 1);
  EXPECT_EQ(evaluate_histories(&block, bodies), 0);
  int read = 0;
  for (const Body_history& h : bodies) {
    // Bodies with a negative csg_id are not compared; the count in `read` keeps such skips from
    // going unnoticed.
    if (h.csg_id < 0) continue;
    ++read;
    EXPECT_GT(h.nx_volume, 0) << h.body;
    // The tolerance is relative: a volume of 50000 may differ by 0.05.
    EXPECT_NEAR(h.csg_volume, h.nx_volume, 1e-6 * h.nx_volume) << "body " << h.body;
  }
  // At least as many bodies must have been compared as there are revolved and guided primitives,
  // so the loop above cannot pass by comparing nothing.
  EXPECT_GE(read, rotational + guided);
  for (int k = 0; k < block.num_ents; ++k) {
    HEntity_definition& slot = block.gco_data[k];
    // Entities still without a header get one before the block is freed, with the type taken from
    // the int at the start of the entity.
    if (slot.entity && !slot.header)
      slot.header = create_entity_header(601, *static_cast<int*>(slot.entity), 0, 'm', 'y', 'y', 'n');
  }
  free_gco_block(&block);
}

}  // namespace
