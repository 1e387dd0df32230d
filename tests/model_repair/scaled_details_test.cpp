// Scaled and mirrored detail placements: each replaced by a placement of a
// named copy whose geometry carries the factor, the block looking the same
// once exploded, nested factors carried down, copies shared, view links
// moved and orphaned details deleted.
#include "model_repair/scaled_details.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_view.h"
#include "gco/records/structure.h"
#include "geometry/eval/curve_eval.h"
#include "model_ops/detail_explosion.h"
#include "tests/support/detail_placements.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class ScaledDetailsTest : public Gcv_test {};
class ScaledDetailsInfoTest : public Info_channel_test {};

using Points = std::vector<std::array<double, 3>>;

// The points of a copy of the block exploded, of what stands at the top
// level (usage 'n'): the vertices of solids, points, string points and five
// points along every conic and pcurve.  The members of deleted details stay
// behind unused and are not counted.
Points exploded_points(GCO_block_struct* block) {
  GCO_block_struct copy{};
  EXPECT_EQ(copy_gco_block(block, &copy), 0);
  EXPECT_EQ(explode_details(&copy), 0);
  Points points;
  auto top_level = [&](int id) {
    const HEntity_definition& slot = copy.gco_data[id];
    return slot.header && slot.entity && slot.he_id >= 0 && slot.header->usage == 'n';
  };
  for (int id = 0; id < copy.num_ents; ++id) {
    const HEntity_definition& slot = copy.gco_data[id];
    if (!slot.header || !slot.entity || slot.he_id < 0) continue;
    if (slot.header->entity_type == GCO_VERTEX) {
      const auto* v = static_cast<const VERTEX*>(slot.entity);
      if (v->solid >= 0 && v->solid < copy.num_ents && top_level(v->solid)) {
        points.push_back({v->org[0], v->org[1], v->org[2]});
      }
      continue;
    }
    if (!top_level(id)) continue;
    switch (slot.header->entity_type) {
      case GCO_POINT: {
        const auto* p = static_cast<const POINT*>(slot.entity);
        points.push_back({p->x, p->y, p->z});
        break;
      }
      case GCO_STRING: {
        const auto* s = static_cast<const STRING*>(slot.entity);
        for (int k = 0; k < s->nsections; ++k)
          for (int i = 0; i < s->sections[k].npoints; ++i) {
            const GCO_XYZ& q = s->sections[k].points[i];
            points.push_back({q.x, q.y, q.z});
          }
        break;
      }
      case GCO_CONIC:
      case GCO_PCURVE: {
        const double t[5] = {0, 0.25, 0.5, 0.75, 1};
        double out[30];
        EXPECT_EQ(eval_curve_points(&copy, id, 5, t, 1, out), 0);
        for (int i = 0; i < 5; ++i) points.push_back({out[6 * i], out[6 * i + 1], out[6 * i + 2]});
        break;
      }
      default:
        break;
    }
  }
  free_gco_block(&copy);
  return points;
}

// The largest distance from a point of either set to the nearest of the
// other, relative to the largest coordinate; 1e300 for sets of other sizes.
double point_sets_gap(const Points& a, const Points& b) {
  if (a.size() != b.size() || a.empty()) return 1e300;
  double extent = 1;
  for (const auto& p : a)
    for (double c : p) extent = std::max(extent, std::fabs(c));
  auto one_way = [](const Points& from, const Points& to) {
    double worst = 0;
    for (const auto& p : from) {
      double best = 1e300;
      for (const auto& q : to)
        best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
      worst = std::max(worst, best);
    }
    return worst;
  };
  return std::max(one_way(a, b), one_way(b, a)) / extent;
}

struct Ditto_state {
  double scale, det;
};
// Scale and determinant of every ditto that stands in the block.
std::vector<Ditto_state> dittos_of(GCO_block_struct* block) {
  std::vector<Ditto_state> found;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || slot.header->entity_type != GCO_DITTO || !slot.entity) continue;
    const auto* d = static_cast<const DITTO*>(slot.entity);
    double det = 0;
    transform_determinant(d->transform, &det);
    found.push_back({d->scale, det});
  }
  return found;
}

const DITTO* ditto_record(Test_block& block, int id) {
  return static_cast<const DITTO*>(block[id].entity);
}

Test_block* with_design(Test_block& block) {
  block.add(GCO_DESIGN, create_design(-1));
  return &block;
}

Placement_matrix times(const Placement_matrix& m, double k) {
  Placement_matrix out = m;
  for (double& v : out) v *= k;
  return out;
}

const Placement_matrix kMirror = {-1, 0, 0, 0, 1, 0, 0, 0, 1};      // determinant -1
const Placement_matrix kTurn = {0, 0, 1, 0, 1, 0, -1, 0, 0};        // about y
const Placement_matrix kMirrorTurn = {0, -1, 0, -1, 0, 0, 0, 0, 1};  // determinant -1

}  // namespace

// The placements of Bracket: after the pass no ditto scales or mirrors,
// every exploded point is where it was, and the details are named and
// deleted as the factors say.
TEST_F(ScaledDetailsTest, PlacementsOfTheBracket) {
  struct Placing {
    double scale;
    Placement_matrix matrix;
  };
  struct Case {
    const char* name;
    std::vector<Placing> placings;  // top-level dittos of Bracket
    double inner_scale;             // of Bracket's own ditto of Inner
    std::vector<std::string> details;
  };
  const Case cases[] = {
      {"scale 2", {{2, kTurn}}, 1, {"Bracket-scale2.", "Inner-scale2."}},
      {"mirror", {{1, kMirror}}, 1, {"Bracket-mirrored", "Inner-mirrored"}},
      {"mirror scale 2", {{2, kMirrorTurn}}, 1, {"Bracket-mirrored-scale2.", "Inner-mirrored-scale2."}},
      {"scale -2", {{-2, kIdentityPlacement}}, 1,
       {"Bracket-mirrored-scale2.", "Inner-mirrored-scale2."}},
      {"scale 2 twice", {{2, kIdentityPlacement}, {2, kTurn}}, 1,
       {"Bracket-scale2.", "Inner-scale2."}},
      {"scale 0.5 inside scale 2", {{2, kIdentityPlacement}}, 0.5, {"Bracket-scale2.", "Inner"}},
      {"uniform matrix scale 2", {{1, times(kTurn, 2)}}, 1, {"Bracket-scale2.", "Inner-scale2."}},
      {"scale 2.999999", {{2.999999, kIdentityPlacement}}, 1, {"Bracket-scale3.", "Inner-scale3."}},
      {"scale 2 beside an unscaled one", {{2, kIdentityPlacement}, {1, kTurn}}, 1,
       {"Bracket", "Bracket-scale2.", "Inner", "Inner-scale2."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block(64);
    with_design(block);
    const Bracket_ids ids = add_bracket(block, "Bracket", c.inner_scale);
    std::vector<int> top;
    double dx = 0;
    for (const Placing& p : c.placings) {
      top.push_back(add_placement(block, ids.bracket, p.scale, p.matrix, {dx, 3, -4}));
      dx += 100;
    }
    const Points before = exploded_points(block.block());
    // Each placement shows the cube's 8 corners, the line and the point.
    ASSERT_EQ(before.size(), 11 * c.placings.size());
    ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
    for (const Ditto_state& d : dittos_of(block.block())) {
      EXPECT_EQ(d.scale, 1);
      EXPECT_NEAR(d.det, 1, 1e-12);
    }
    EXPECT_EQ(detail_names(block.block()), c.details);
    EXPECT_LE(point_sets_gap(before, exploded_points(block.block())), 1e-9);
    // Every top-level ditto keeps its translation and places a live detail.
    for (size_t i = 0; i < top.size(); ++i) {
      const DITTO* d = ditto_record(block, top[i]);
      EXPECT_EQ(d->transform[9], 100.0 * i);
      const HEntity_definition& placed = block[d->detail_id];
      ASSERT_NE(placed.header, nullptr);
      EXPECT_EQ(placed.header->entity_type, GCO_DETAIL);
    }
  }
}

// The pass lists what it copied: each slot it appended with the slot of
// the block it copies, of the same type (the new detail of the detail it
// copies); the target ids stay as they were, a copy carrying its source's.
TEST_F(ScaledDetailsTest, TheCopiesNameTheSlotsTheyCopy) {
  Test_block block(64);
  with_design(block);
  const Bracket_ids ids = add_bracket(block);
  const int top = add_placement(block, ids.bracket, 2, kIdentityPlacement, {0, 0, 0});
  const int before = block.block()->num_ents;
  std::vector<int> types;  // (a detail no ditto places any more is deleted)
  for (int id = 0; id < before; ++id) {
    block[id].tg_id = 1000 + id;
    types.push_back(block[id].header->entity_type);
  }
  std::vector<std::pair<int, int>> copies;
  ASSERT_EQ(remove_mirror_and_scale_details(block.block(), &copies), 0);
  ASSERT_FALSE(copies.empty());
  std::vector<int> sources;
  for (const auto& [copy, source] : copies) {
    ASSERT_GE(copy, before);
    ASSERT_LT(copy, block.block()->num_ents);
    ASSERT_GE(source, 0);
    ASSERT_LT(source, before);
    EXPECT_EQ(block[copy].header->entity_type, types[static_cast<std::size_t>(source)]) << copy << " " << source;
    EXPECT_EQ(block[copy].tg_id, 1000 + source);
    sources.push_back(source);
  }
  for (int id = 0; id < before; ++id) EXPECT_EQ(block[id].tg_id, 1000 + id);
  // The detail placed, its solid and its member ditto each have a copy.
  const int placed = ditto_record(block, top)->detail_id;
  EXPECT_NE(std::find(copies.begin(), copies.end(), std::make_pair(placed, ids.bracket)), copies.end());
  for (int source : {ids.cube, ids.inner_ditto})
    EXPECT_NE(std::find(sources.begin(), sources.end(), source), sources.end()) << source;
}

// Two placements with one factor share one copy: the second is matched to
// the first's copy, and the info channel says so.
TEST_F(ScaledDetailsInfoTest, OneCopyPerDetailAndFactor) {
  Test_block block(64);
  with_design(block);
  const Bracket_ids ids = add_bracket(block);
  const int first = add_placement(block, ids.bracket, 2, kIdentityPlacement, {0, 0, 0});
  const int second = add_placement(block, ids.bracket, 2, kTurn, {50, 0, 0});
  ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
  const int copy = ditto_record(block, first)->detail_id;
  EXPECT_EQ(ditto_record(block, second)->detail_id, copy);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Match previous new detail " + std::to_string(copy) + " old detail " +
                      std::to_string(ids.bracket) + " and scale 2.000000\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Orphan detail " + std::to_string(ids.bracket) + " removed\n"),
            std::string::npos);
}

// Nested: a ditto scaled by 0.5 inside a detail placed with scale 2 keeps
// its detail, loses its scale and has its translation doubled.
TEST_F(ScaledDetailsTest, CancellingFactorsKeepTheInnerDetail) {
  Test_block block(64);
  with_design(block);
  const Bracket_ids ids = add_bracket(block, "Bracket", 0.5);
  const int top = add_placement(block, ids.bracket, 2, kIdentityPlacement, {0, 0, 0});
  ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
  const auto* copy = static_cast<const DETAIL*>(block[ditto_record(block, top)->detail_id].entity);
  ASSERT_NE(copy, nullptr);
  int inner_copies = 0;
  for (int m = 0; m < copy->num_ents; ++m) {
    const HEntity_definition& member = block[copy->member_ids[m]];
    if (member.header->entity_type != GCO_DITTO) continue;
    ++inner_copies;
    const auto* d = static_cast<const DITTO*>(member.entity);
    EXPECT_EQ(d->detail_id, ids.inner);
    EXPECT_EQ(d->scale, 1);
    EXPECT_EQ(d->transform[9], 40);
    EXPECT_EQ(member.header->usage, 'g');
  }
  EXPECT_EQ(inner_copies, 1);
}

// Without a TAG the name is the suffix alone; names of any length are
// carried whole.
TEST_F(ScaledDetailsTest, NamesWithoutTagAndOfAnyLength) {
  const std::string long_name(300, 'b');
  struct Case {
    std::string base, inner;
  };
  for (const Case& c : {Case{"", ""}, Case{long_name, "Inner"}}) {
    Test_block block(64);
    with_design(block);
    const Bracket_ids ids = add_bracket(block, c.base);
    add_placement(block, ids.bracket, 2, kIdentityPlacement, {0, 0, 0});
    ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
    const std::vector<std::string> expected = {c.base + "-scale2.", c.inner + "-scale2."};
    std::vector<std::string> names = detail_names(block.block());
    // detail_names reads through a buffer of 1024: enough for these.
    std::sort(names.begin(), names.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
  }
}

// A block without a scaled ditto, or without a detail, is left alone.
TEST_F(ScaledDetailsTest, NothingToResolve) {
  Test_block block(64);
  with_design(block);
  const Bracket_ids ids = add_bracket(block);
  const int top = add_placement(block, ids.bracket, 1, kTurn, {1, 2, 3});
  const int count = block.count();
  ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
  EXPECT_EQ(block.count(), count);
  EXPECT_EQ(ditto_record(block, top)->detail_id, ids.bracket);
  EXPECT_EQ(detail_names(block.block()), (std::vector<std::string>{"Bracket", "Inner"}));

  Test_block bare(8);
  with_design(bare);
  const int lone = add_placement(bare, 5, 2, kIdentityPlacement, {0, 0, 0});
  ASSERT_EQ(remove_mirror_and_scale_details(bare.block()), 0);
  EXPECT_EQ(ditto_record(bare, lone)->scale, 2);
  EXPECT_EQ(bare.count(), 2);
}

// Orphans through nesting: the replaced Bracket goes with its member ditto,
// and Inner, which only that ditto placed, goes too; the copies stay.
TEST_F(ScaledDetailsTest, OrphansDeletedThroughNesting) {
  Test_block block(64);
  with_design(block);
  const Bracket_ids ids = add_bracket(block);
  add_placement(block, ids.bracket, 2, kIdentityPlacement, {0, 0, 0});
  ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
  for (int id : {ids.bracket, ids.inner, ids.inner_ditto}) {
    ASSERT_NE(block[id].header, nullptr) << id;
    EXPECT_EQ(block[id].header->entity_type, 0) << id;
    EXPECT_EQ(block[id].entity, nullptr) << id;
  }
  // Bracket's cube is no one's member any more but stays as it was.
  EXPECT_NE(block[ids.cube].entity, nullptr);
}

// A DIMENSION2 linked to a VIEW_3D of the same detail: in the copy the link
// names the copy of the view, both ways; VX_NO_ADJUST_PMI_ATTRS keeps the
// copied link on the source's view.
TEST_F(ScaledDetailsTest, ViewLinksFollowTheCopy) {
  for (bool adjust : {true, false}) {
    SCOPED_TRACE(adjust ? "adjusted" : "VX_NO_ADJUST_PMI_ATTRS");
    Scoped_env env;
    env.assign("VX_NO_ADJUST_PMI_ATTRS", adjust ? nullptr : "1");
    Test_block block(64);
    with_design(block);
    const Slot_spec member{.usage = 'g'};
    const int view = block.add(GCO_VIEW_3D, create_view_3d(-1), member);
    const int dim = add_dimension2(block, build_dimension2_shape(Dim2_shape::linear));
    block[dim].header->usage = 'g';
    block.add_ints(dim, 30301, "view_visible_pmi", {view});
    block.add_ints(view, 30301, "view_visible_pmi", {dim});
    const int members[2] = {view, dim};
    const int detail = block.add(GCO_DETAIL, create_detail(2700, 2, members), member);
    add_tag_attribute(block.slots(), detail, "Views");
    const int top = add_placement(block, detail, 2, kIdentityPlacement, {0, 0, 0});
    ASSERT_EQ(remove_mirror_and_scale_details(block.block()), 0);
    const auto* copy = static_cast<const DETAIL*>(block[ditto_record(block, top)->detail_id].entity);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->num_ents, 2);
    const int view_copy = copy->member_ids[0], dim_copy = copy->member_ids[1];
    ASSERT_EQ(block[view_copy].header->entity_type, GCO_VIEW_3D);
    ASSERT_EQ(block[dim_copy].header->entity_type, GCO_DIMENSION2);
    auto link_of = [&](int id) {
      int row = -1, n = 1, value = -1;
      EXPECT_EQ(find_attribute_key(block.block(), id, 30301, &row), 0);
      EXPECT_EQ(get_attribute_ints(block.block(), id, row, &n, &value), 0);
      return value;
    };
    EXPECT_EQ(link_of(dim_copy), adjust ? view_copy : view);
    EXPECT_EQ(link_of(view_copy), adjust ? dim_copy : dim);
  }
}

// A shifted link target outside the block is not movable: result 1, the
// link as it was, even where the slot array goes on beyond the block.
TEST_F(ScaledDetailsTest, LinkTargetOutsideTheBlock) {
  Test_block block(64);
  with_design(block);
  const Slot_spec member{.usage = 'g'};
  const int dim = add_dimension2(block, build_dimension2_shape(Dim2_shape::linear));
  const int copy_dim = add_dimension2(block, build_dimension2_shape(Dim2_shape::linear));
  block[copy_dim].he_id = block[dim].he_id;
  const int source = block.add(GCO_DETAIL, create_detail(2700, 1, &dim), member);
  const int copy = block.add(GCO_DETAIL, create_detail(2700, 1, &copy_dim), member);
  // The link names the last slot, an empty one (he_id -1, like the unused
  // slots after it); shifted by one it lies beyond the block.
  const int last = block.add_empty();
  ASSERT_LT(block.count(), block.block()->n_alloc);
  block.add_ints(dim, 30301, "view_visible_pmi", {last});
  block.add_ints(copy_dim, 30301, "view_visible_pmi", {last});
  EXPECT_EQ(adjust_pmi_attrs(block.block(), source, copy), 1);
  int row = -1, n = 1, value = -1;
  ASSERT_EQ(find_attribute_key(block.block(), copy_dim, 30301, &row), 0);
  ASSERT_EQ(get_attribute_ints(block.block(), copy_dim, row, &n, &value), 0);
  EXPECT_EQ(value, last);
}

// The copy of a ditto record is a deep one; a missing record gives none.
TEST_F(ScaledDetailsTest, DittoRecordCopies) {
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  DITTO* d = create_ditto(2710, 9, 2.5, t);
  DITTO* copy = copy_ditto(&d);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, d);
  EXPECT_EQ(copy->detail_id, 9);
  EXPECT_EQ(copy->scale, 2.5);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(copy->transform[k], t[k]);
  free_ditto(&copy);
  free_ditto(&d);
  DITTO* none = nullptr;
  EXPECT_EQ(copy_ditto(&none), nullptr);
}
