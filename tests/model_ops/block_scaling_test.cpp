// Scaling a whole block: entities, group and detail members, dittos and
// the mass properties of details.
#include "model_ops/block_scaling.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {
// Adds no state to its base, so each test builds its own Test_block and nothing carries over from
// one test to the next.
class BlockScalingTest : public Gcv_test {};

// Makes a bare record that belongs to no block yet. The tests hand it straight to add and from
// then on reach it through the slot number add returns.
POINT* point(double x, double y, double z) { return create_point(POINT_MODE_VALUES, x, y, z); }
}  // namespace

TEST_F(BlockScalingTest, ScalesEveryEntityOnce) {
  Test_block b;
  Slot_spec sub;
  // The usage 'g' marks a subordinate entity, one that is reached through its owner. Slots added
  // without a spec are normal, 'n'.
  sub.usage = 'g';
  const int free_point = b.add(GCO_POINT, point(1, 2, 3));
  const int member = b.add(GCO_POINT, point(1, 0, 0), sub);
  const int ids[1] = {member};
  // Groups and details come from the same builder. The entity type given to add and the first
  // argument tell them apart.
  const int group = b.add(GCO_GROUP, create_detail(2701, 1, ids));
  // A detail member that is also a member of a normal group.
  const int shared = b.add(GCO_POINT, point(0, 1, 0), sub);
  // Named by the detail and by no group, so it is scaled only if the members of details are
  // followed too.
  const int detail_only = b.add(GCO_POINT, point(0, 0, 1), sub);
  const int shared_ids[1] = {shared};
  b.add(GCO_GROUP, create_detail(2701, 1, shared_ids));
  const int detail_ids[2] = {shared, detail_only};
  const int detail = b.add(GCO_DETAIL, create_detail(2700, 2, detail_ids));
  // Nine matrix entries followed by the shift. Only the shift is a length: 10 becomes 254 and 30
  // becomes 762, while matrix entry 0 must stay 1. Scaling the matrix as well would enlarge the
  // detail's points a second time wherever the ditto places them.
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  const int ditto = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, placement));
  // The values carry different powers of length, so one common factor would be wrong. The first
  // grows by 25.4 cubed (16387.064), the second by 25.4 squared (645.16) and the third by 25.4
  // itself.
  b.add_reals(detail, 80001, "MPROPS", {2, 3, 1, 1, 1});

  EXPECT_EQ(scale_gco_block(b.block(), 25.4), 0);
  auto* p = static_cast<POINT*>(b[free_point].entity);
  EXPECT_DOUBLE_EQ(p->y, 50.8);
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(b[member].entity)->x, 25.4);
  // The usage must come out as it went in: the member is still subordinate and its group still
  // normal after the pass.
  EXPECT_EQ(b[member].header->usage, 'g');
  EXPECT_EQ(b[group].header->usage, 'n');
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(b[shared].entity)->y, 25.4);
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(b[detail_only].entity)->z, 25.4);
  const auto* d = static_cast<DITTO*>(b[ditto].entity);
  EXPECT_DOUBLE_EQ(d->transform[9], 254);
  EXPECT_DOUBLE_EQ(d->transform[11], 762);
  EXPECT_DOUBLE_EQ(d->transform[0], 1);
  double mprops[5];
  // An ASSERT, because mprops is uninitialised and the checks below would read garbage if the
  // attribute could not be fetched.
  ASSERT_EQ(get_mprops_attribute(b.slots(), detail, mprops), 0);
  EXPECT_NEAR(mprops[0], 2 * 16387.064, 1e-9);
  EXPECT_NEAR(mprops[1], 3 * 645.16, 1e-9);
  EXPECT_DOUBLE_EQ(mprops[2], 25.4);
}

// A model changing its unit: the lengths of blend and shell features (a
// fillet's radius, a chamfer's offsets, a shell's thicknesses and its
// faces' own thicknesses, a variable fillet's radii and blend tolerance)
// scale, with their texts where they have one, angles stay; a B-rep
// solid of subordinate usage, in no group or detail, is scaled with its
// faces and vertices; a normal one is scaled once.
TEST_F(BlockScalingTest, ScalesFeatureLengthsAndSubordinateBrepSolids) {
  Test_block b;
  b.add(GCO_DESIGN);
  const Brep_fixture_ids sub_cube = add_cube_brep(b, 10.0);
  // The mark is set after the cube is built. The second cube keeps the usage it was built with and
  // serves as the normal case beside this one.
  b[sub_cube.solid].header->usage = 'g';
  const Brep_fixture_ids cube = add_cube_brep(b, 2.0);
  // Wraps a feature record in a solid entity and adds it as subordinate. The type passed here must
  // match the record, because the checks below cast the primitive back to that record's type
  // without testing it.
  auto primsol = [&](int type, void* primitive) {
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, type);
    p->primitive = primitive;
    return b.add(GCO_PRIMSOL, p, Slot_spec{.usage = 'g'});
  };
  const int faces[2] = {sub_cube.faces[0], sub_cube.faces[1]};
  const double at[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  // The three vectors are a position and two directions. Only the position is a length, so its z
  // of 3 becomes 76.2 while the x direction keeps its 1.
  FEATURE_INFO* on_faces = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 2, faces, faces, at, x, y);
  const int fillet = primsol(PSOL_FILLET, create_pfill(GCO_PSOL_MODE, on_faces, 0.25, "R1"));
  // The first offset has no text and the second has "C2". Both values must scale, 0.5 to 12.7 and
  // 0.75 to 19.05, so a null text must neither stop the scaling nor be dereferenced. The angle of
  // 45 keeps its value and its text.
  const int chamfer =
      primsol(PSOL_CHAMFER, create_pchmf(GCO_PSOL_MODE, on_faces, 2, 0.5, nullptr, 0.75, "C2", 45, "A"));
  // One thickness for each of the two faces in on_faces, held a level below the shell's own
  // thicknesses: 0.125 becomes 3.175 and 0.0625 becomes 1.5875.
  const double offsets[2] = {0.125, 0.0625};
  const char* const offset_texts[2] = {"T1", "T2"};
  PTHCK* thick = create_pthck(GCO_PSOL_MODE, on_faces, offsets, offset_texts);
  const int shell = primsol(PSOL_SHELL, create_pshll(GCO_PSOL_MODE, on_faces, 0.1, "S", 0.2, "S2", 1, &thick));
  free_pthck(&thick);
  // The radius of 0.5 is a length and becomes 12.7. The 0.3 is a parameter on the edge, not a
  // distance, and must stay 0.3.
  FILLET_POINT* law = create_fillet_point(GCO_PSOL_MODE, 0.5, "V", 0.3, 0, 0);
  FILLET_EDGE* edge = create_fillet_edge(GCO_PSOL_MODE, 1, sub_cube.edges[0], -1, 0, nullptr, 0, nullptr, 1, &law);
  const int running = primsol(PSOL_VARIABLE_FILLET, create_pvfll(GCO_PSOL_MODE, on_faces, 0, 0, 0, 0, 0, 0.01, 1, &edge));
  // The edge, the law and the feature info are released before the scaling, although the same data
  // is read through the features afterwards. The test relies on the built features no longer
  // needing these objects.
  free_fillet_edge(&edge);
  free_fillet_point(&law);
  free_feature_info(&on_faces);

  ASSERT_EQ(scale_gco_block(b.block(), 25.4), 0);
  const auto* f = static_cast<const PFILL*>(static_cast<PRIMSOL*>(b[fillet].entity)->primitive);
  EXPECT_DOUBLE_EQ(f->radius, 6.35);
  EXPECT_STRNE(f->radius_expr, "R1");  // the text follows the value
  const auto* c = static_cast<const PCHMF*>(static_cast<PRIMSOL*>(b[chamfer].entity)->primitive);
  EXPECT_DOUBLE_EQ(c->offset1, 12.7);
  EXPECT_DOUBLE_EQ(c->offset2, 19.05);
  EXPECT_DOUBLE_EQ(c->angle, 45);
  EXPECT_STREQ(c->angle_expr, "A");
  const auto* s = static_cast<const PSHLL*>(static_cast<PRIMSOL*>(b[shell].entity)->primitive);
  EXPECT_DOUBLE_EQ(s->thickness1, 2.54);
  EXPECT_DOUBLE_EQ(s->thickness2, 5.08);
  // Guards the indexing of thick below: with a count of zero there would be no first element to
  // read.
  ASSERT_EQ(s->nthick, 1);
  EXPECT_DOUBLE_EQ(s->thick[0]->offsets[0], 3.175);
  EXPECT_DOUBLE_EQ(s->thick[0]->offsets[1], 1.5875);
  const auto* v = static_cast<const PVFLL*>(static_cast<PRIMSOL*>(b[running].entity)->primitive);
  EXPECT_DOUBLE_EQ(v->edges[0]->points[0]->radius, 12.7);
  EXPECT_DOUBLE_EQ(v->edges[0]->points[0]->parameter, 0.3);
  EXPECT_DOUBLE_EQ(v->blend_tolerance, 0.254);  // a length without a text
  // The feature's location scales with the model; its directions stay.
  EXPECT_DOUBLE_EQ(f->finfo->location[2], 76.2);
  EXPECT_DOUBLE_EQ(s->finfo->x_dir[0], 1);
  // Vertex 7 is the corner with all three coordinates equal to the cube's size, so each axis shows
  // the scaling. A corner at the origin would stay at zero whether scaled or not.
  auto corner = [&](const Brep_fixture_ids& ids) {
    return static_cast<const VERTEX*>(b[ids.vertices[7]].entity)->org;
  };
  // Size 10 gives 254 and size 2 gives 50.8. A vertex shared by several faces and scaled once for
  // each would overshoot these values by further factors of 25.4.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(corner(sub_cube)[k], 254, 1e-9);
    EXPECT_NEAR(corner(cube)[k], 50.8, 1e-9);
  }
  EXPECT_EQ(b[sub_cube.solid].header->usage, 'g');
}

// The other feature kinds in a unit change: each record made with the
// values 1, 2, 3, ... and the texts "E0", "E1", ...; the lengths (marked
// 'L') come out 25.4 times larger with a text of their own, angles and
// other values ('-') keep both.  Each kind is scaled once whether it is a
// normal entity or a subordinate one (the feature a CSG tree applies).
TEST_F(BlockScalingTest, ScalesTheLengthsOfEveryFeatureKind) {
  using Pair = std::pair<double*, char**>;
  // One row of the table. Position k ties its parts together: the k-th letter of lengths, the
  // value v[k] and text t[k] that make passes on, and the k-th pair that pairs returns must all
  // mean the same field. A new row may use at most seven values, the size of the arrays below.
  struct Kind {
    const char* name;
    int type;
    const char* lengths;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The feature
    // info, values and texts therefore come in as arguments.
    void* (*make)(const FEATURE_INFO*, const double*, const char* const*);
    std::vector<Pair> (*pairs)(void*);
  };
  // Each row calls its create function with v and t in order and lists the resulting fields in
  // that same order. For the hole, "LL-LLL-" leaves the third value, the tip angle 3, and the
  // seventh, the countersink angle 7, as they are, while the depth goes from 2 to 50.8.
  const Kind kinds[] = {
      {"hole", PSOL_HOLE, "LL-LLL-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 2, v[0], t[0], v[1], t[1], v[2], t[2], 0, v[3], t[3], v[4], t[4],
                             v[5], t[5], v[6], t[6]);
       },
       [](void* r) {
         auto* p = static_cast<PHOLE*>(r);
         return std::vector<Pair>{{&p->diameter, &p->diameter_expr},         {&p->depth, &p->depth_expr},
                                  {&p->tip_angle, &p->tip_angle_expr},       {&p->csink_diameter, &p->csink_diameter_expr},
                                  {&p->cbore_diameter, &p->cbore_diameter_expr}, {&p->cbore_depth, &p->cbore_depth_expr},
                                  {&p->csink_angle, &p->csink_angle_expr}};
       }},
      {"slot", PSOL_SLOT, "LLLLLL-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         return create_pslot(GCO_PSOL_MODE, f, 4, v[0], t[0], v[1], t[1], v[2], t[2], 0, v[3], t[3], v[4], t[4],
                             v[5], t[5], v[6], t[6]);
       },
       [](void* r) {
         auto* p = static_cast<PSLOT*>(r);
         return std::vector<Pair>{{&p->width, &p->width_expr},           {&p->depth, &p->depth_expr},
                                  {&p->distance, &p->distance_expr},     {&p->bottom_width, &p->bottom_width_expr},
                                  {&p->bottom_depth, &p->bottom_depth_expr}, {&p->radius, &p->radius_expr},
                                  {&p->angle, &p->angle_expr}};
       }},
      {"groove", PSOL_GROOVE, "LLL",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         return create_pgrve(GCO_PSOL_MODE, f, 3, v[0], t[0], v[1], t[1], v[2], t[2]);
       },
       [](void* r) {
         auto* p = static_cast<PGRVE*>(r);
         return std::vector<Pair>{{&p->diameter, &p->diameter_expr}, {&p->width, &p->width_expr},
                                  {&p->radius, &p->radius_expr}};
       }},
      {"pocket", PSOL_POCKET, "LLLLLL-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         return create_ppock(GCO_PSOL_MODE, f, 1, v[0], t[0], v[1], t[1], v[2], t[2], v[3], t[3], v[4], t[4], v[5],
                             t[5], v[6], t[6]);
       },
       [](void* r) {
         auto* p = static_cast<PPOCK*>(r);
         return std::vector<Pair>{{&p->diameter, &p->diameter_expr},          {&p->length, &p->length_expr},
                                  {&p->width, &p->width_expr},                {&p->depth, &p->depth_expr},
                                  {&p->floor_radius, &p->floor_radius_expr},  {&p->corner_radius, &p->corner_radius_expr},
                                  {&p->taper_angle, &p->taper_angle_expr}};
       }},
      {"boss", PSOL_BOSS, "LL-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         return create_pboss(GCO_PSOL_MODE, f, v[0], t[0], v[1], t[1], v[2], t[2]);
       },
       [](void* r) {
         auto* p = static_cast<PBOSS*>(r);
         return std::vector<Pair>{{&p->diameter, &p->diameter_expr}, {&p->height, &p->height_expr},
                                  {&p->taper_angle, &p->taper_angle_expr}};
       }},
      {"pad", PSOL_PAD, "LLLL-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         return create_ppad(GCO_PSOL_MODE, f, 1, v[0], t[0], v[1], t[1], v[2], t[2], v[3], t[3], v[4], t[4]);
       },
       [](void* r) {
         auto* p = static_cast<PPAD*>(r);
         return std::vector<Pair>{{&p->length, &p->length_expr}, {&p->width, &p->width_expr},
                                  {&p->height, &p->height_expr}, {&p->corner_radius, &p->corner_radius_expr},
                                  {&p->taper_angle, &p->taper_angle_expr}};
       }},
      {"guided sweep", PSOL_SWEEP_GUIDE, "LL-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         // The section's plane: an origin followed by two directions. Origin entries 0.5 and 0.25
         // become 12.7 and 6.35, and the directions keep their 1s, since a scaled direction would
         // no longer be a unit vector.
         const double axes[9] = {0.5, 0, 0.25, 1, 0, 0, 0, 1, 0};
         // A section without curves is enough here, because this row looks only at the sweep's own
         // values and the plane. Section curves and guides have a test of their own below.
         CONT_DEF* section = create_cont_def(GCO_PSOL_MODE, 0, nullptr, axes);
         const int guides[1] = {0};
         void* made = create_pswgd(GCO_PSOL_MODE, f, section, v[0], t[0], v[1], t[1], v[2], t[2], 1, guides, -1, -1);
         free_cont_def(&section);
         return made;
       },
       [](void* r) {
         auto* p = static_cast<PSWGD*>(r);
         return std::vector<Pair>{{&p->offset1, &p->offset1_expr}, {&p->offset2, &p->offset2_expr},
                                  {&p->value3, &p->value3_expr}};
       }},
      {"pattern", PSOL_INSTANCE, "L-LL",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         // The three counts and their texts are passed as constants beside the values, because
         // they are not lengths and their fields are not in the pairs. The last part of the loop
         // checks that some of them stay.
         return create_pinst(GCO_PSOL_MODE, f, 1, 4, "N", 2, "NX", 3, "NY", v[0], t[0], v[1], t[1], v[2], t[2], v[3],
                             t[3]);
       },
       [](void* r) {
         auto* p = static_cast<PINST*>(r);
         return std::vector<Pair>{{&p->radius, &p->radius_expr}, {&p->angle, &p->angle_expr},
                                  {&p->x_offset, &p->x_offset_expr}, {&p->y_offset, &p->y_offset_expr}};
       }},
      {"draft", PSOL_DRAFT, "-",
       [](const FEATURE_INFO* f, const double* v, const char* const* t) -> void* {
         // The single value is an angle, so nothing in the pairs changes. The check of the
         // location still shows that the feature was visited.
         return create_pdrft(GCO_PSOL_MODE, f, v[0], t[0]);
       },
       [](void* r) {
         auto* p = static_cast<PDRFT*>(r);
         return std::vector<Pair>{{&p->angle, &p->angle_expr}};
       }},
  };
  // All values differ, so a field that is listed or scaled in the wrong place shows up as a wrong
  // number instead of matching by chance.
  const double values[7] = {1, 2, 3, 4, 5, 6, 7};
  const char* const texts[7] = {"E0", "E1", "E2", "E3", "E4", "E5", "E6"};
  const double at[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const int faces[1] = {1};
  for (const Kind& kind : kinds) {
    // Normal and subordinate entities are reached by different passes. A new block for each run
    // keeps one usage from hiding a miss or a double scaling in the other.
    for (const char usage : {'n', 'g'}) {
      SCOPED_TRACE(std::string(kind.name) + " of usage " + usage);
      Test_block b;
      b.add(GCO_DESIGN);
      FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 1, faces, faces, at, x, y);
      PRIMSOL* solid = create_psol(GCO_PSOL_MODE, kind.type);
      solid->primitive = kind.make(info, values, texts);
      free_feature_info(&info);
      ASSERT_NE(solid->primitive, nullptr);
      const int id = b.add(GCO_PRIMSOL, solid, Slot_spec{.usage = usage});
      ASSERT_EQ(scale_gco_block(b.block(), 25.4), 0);
      void* record = static_cast<PRIMSOL*>(b[id].entity)->primitive;
      const std::vector<Pair> pairs = kind.pairs(record);
      // The loop indexes lengths by the position of the pair, so a row whose letters and pairs
      // differ in number must stop here and not read past the string.
      ASSERT_EQ(pairs.size(), std::strlen(kind.lengths));
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(texts[k]);
        if (kind.lengths[k] == 'L') {
          EXPECT_DOUBLE_EQ(*pairs[k].first, values[k] * 25.4);
          EXPECT_STRNE(*pairs[k].second, texts[k]);  // the text follows the value
        } else {
          EXPECT_DOUBLE_EQ(*pairs[k].first, values[k]);
          EXPECT_STREQ(*pairs[k].second, texts[k]);
        }
      }
      // Reads the first pointer of the record without knowing its type. This holds only while each
      // record kind in the table begins with its FEATURE_INFO pointer; a kind laid out otherwise
      // would be read as garbage here.
      const FEATURE_INFO* placed = *static_cast<FEATURE_INFO**>(record);
      EXPECT_DOUBLE_EQ(placed->location[1], 50.8);
      if (kind.type == PSOL_SWEEP_GUIDE) {
        const double* plane = static_cast<const PSWGD*>(record)->contour->plane_axes;
        EXPECT_DOUBLE_EQ(plane[0], 12.7);  // the section's origin moves
        EXPECT_DOUBLE_EQ(plane[2], 6.35);
        EXPECT_DOUBLE_EQ(plane[3], 1);  // its axes stay
        EXPECT_DOUBLE_EQ(plane[7], 1);
      }
      if (kind.type == PSOL_INSTANCE) {
        const auto* p = static_cast<const PINST*>(record);
        EXPECT_EQ(p->count, 4);
        EXPECT_EQ(p->x_count, 2);
        EXPECT_STREQ(p->y_count_expr, "NY");
      }
    }
  }
}

// A guided sweep's section curve and guides, subordinate and in no group
// or detail, scale with it, once even when two sweeps share a guide; a
// normal guide is scaled once, by the pass over normal entities.
TEST_F(BlockScalingTest, ScalesTheSubordinateCurvesOfAGuidedSweepOnce) {
  Test_block b;
  b.add(GCO_DESIGN);
  const Slot_spec sub{.usage = 'g'};
  // A line parallel to the y axis at the given x. Its starting x tells the curves apart, and with
  // a factor of 10 the zeros show how often it was scaled: 2 becomes 20 once, 200 twice.
  auto line = [](double x) { return create_string(STRING_ITEM_LINE, x, 0.0, 0.0, x, 1.0, 0.0, STRING_ITEM_END); };
  const int section_curve = b.add(GCO_STRING, line(1), sub);
  const int shared_guide = b.add(GCO_STRING, line(2), sub);
  const int normal_guide = b.add(GCO_STRING, line(3));
  const int loose = b.add(GCO_STRING, line(4), sub);
  const double axes[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double at[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const int faces[1] = {1};
  const double dom_values[1] = {0};
  const char* const dom_texts[1] = {"0"};
  // The section is built from the inside out: the domain names the curve, the contour holds the
  // domain and the definition holds the contour. They are freed in the opposite order once both
  // sweeps have been made from them.
  CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, 1, &section_curve, dom_values, dom_texts);
  CONT_SOL* csol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
  CONT_DEF* section = create_cont_def(GCO_PSOL_MODE, 1, &csol, axes);
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 1, faces, faces, at, x, y);
  // The shared guide is named three times, once by the first sweep and twice by the second, so
  // repeats are tested both across sweeps and within one. Both sweeps also use the same section
  // curve.
  const int guides[2][2] = {{shared_guide, normal_guide}, {shared_guide, shared_guide}};
  for (const auto& pair : guides) {
    PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_SWEEP_GUIDE);
    solid->primitive = create_pswgd(GCO_PSOL_MODE, info, section, 1, "O1", 2, "O2", 0, "0.0", 2, pair, -1, -1);
    b.add(GCO_PRIMSOL, solid, sub);
  }
  free_feature_info(&info);
  free_cont_def(&section);
  free_cont_sol(&csol);
  free_cont_dom(&dom);

  ASSERT_EQ(scale_gco_block(b.block(), 10), 0);
  auto start_x = [&](int id) { return static_cast<const STRING*>(b[id].entity)->sections[0].points[0].x; };
  EXPECT_DOUBLE_EQ(start_x(section_curve), 10);
  EXPECT_DOUBLE_EQ(start_x(shared_guide), 20);
  EXPECT_DOUBLE_EQ(start_x(normal_guide), 30);
  EXPECT_DOUBLE_EQ(start_x(loose), 4);  // named by nothing: left as it is
  // Scaling through the sweep must not turn the curve into a normal entity.
  EXPECT_EQ(b[section_curve].header->usage, 'g');
}

// A detail copy's transform: the normal entities and the members of normal
// groups (nested ones too) move once by the whole transform, group members
// go back to subordinate usage, and subordinate or dead entities stay.
TEST_F(BlockScalingTest, DetailScaleMovesNormalEntitiesAndGroupMembers) {
  // Points are taken as row vectors: the first three rows are the images of the x, y and z axes
  // and the last row is the shift.
  struct Case {
    const char* name;
    double transform[4][3];
  };
  // The last case tells rows from columns and shows that the shift is applied. It takes (1, 2, 3)
  // to (3, 7, 10): x is -2 + 5, y is 1 + 6 and z is 3 + 7. The two scales are symmetric and would
  // pass with the matrix transposed.
  const Case cases[] = {
      {"scale 2", {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}}},
      {"mirror scale 3", {{-3, 0, 0}, {0, -3, 0}, {0, 0, -3}, {0, 0, 0}}},
      {"turn and shift", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 6, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const Slot_spec sub{.usage = 'g'};
    const int free_point = b.add(GCO_POINT, point(1, 2, 3));
    const int member = b.add(GCO_POINT, point(1, 0, 0), sub);
    const int nested_member = b.add(GCO_POINT, point(0, 4, 0), sub);
    const int nested_ids[1] = {nested_member};
    // The inner group is itself subordinate, so its point is reached only by following the outer
    // group's members a second level down.
    const int nested = b.add(GCO_GROUP, create_detail(2701, 1, nested_ids), sub);
    const int ids[2] = {member, nested};
    const int group = b.add(GCO_GROUP, create_detail(2701, 2, ids));
    const int loose = b.add(GCO_POINT, point(7, 7, 7), sub);
    // The he_id of -1 makes this slot dead. Its point must keep its 8 even though no group
    // membership or 'g' usage excludes it.
    const int dead = b.add(GCO_POINT, point(8, 8, 8), Slot_spec{.he_id = -1});
    ASSERT_EQ(apply_detail_scale(b.block(), c.transform), 0);
    // Works out coordinate k of the expected position independently of the code under test.
    auto moved = [&](double x, double y, double z, int k) {
      return x * c.transform[0][k] + y * c.transform[1][k] + z * c.transform[2][k] +
             c.transform[3][k];
    };
    struct Expect {
      int id;
      double x, y, z;
    };
    // The original coordinates are repeated here because the block's points have already been
    // changed in place.
    for (const Expect& e : {Expect{free_point, 1, 2, 3}, Expect{member, 1, 0, 0},
                            Expect{nested_member, 0, 4, 0}}) {
      const auto* p = static_cast<POINT*>(b[e.id].entity);
      EXPECT_NEAR(p->x, moved(e.x, e.y, e.z, 0), 1e-12) << e.id;
      EXPECT_NEAR(p->y, moved(e.x, e.y, e.z, 1), 1e-12) << e.id;
      EXPECT_NEAR(p->z, moved(e.x, e.y, e.z, 2), 1e-12) << e.id;
    }
    // Compared exactly, since an entity that was left alone has gone through no arithmetic.
    EXPECT_EQ(static_cast<POINT*>(b[loose].entity)->x, 7);
    EXPECT_EQ(static_cast<POINT*>(b[dead].entity)->x, 8);
    for (int id : {member, nested_member, nested}) EXPECT_EQ(b[id].header->usage, 'g') << id;
    EXPECT_EQ(b[group].header->usage, 'n');
  }
  Test_block b;
  const double flat[4][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  const double none[4][3] = {};
  // An all-zero matrix would collapse the model into a single point, so the call must refuse it
  // with -1 where a completed one returns 0.
  EXPECT_EQ(apply_detail_scale(b.block(), none), -1);
  EXPECT_EQ(apply_detail_scale(nullptr, flat), -1);
}
