// A transform followed by its inverse gives every entity back: one block
// holds an entity of each type with a transform rule, and each is compared
// whole, through its .gco body, after the two transforms.
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "gco/model/transform.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"
#include "tests/support/transform_checks.h"

namespace {

// Checks that moving a block forth and back leaves its records as they were. fill_block builds the
// same block afresh for each transform in the table, bodies turns the slots into texts in slot
// order, and the test sends the block through transform_gco_entity twice, first with the transform
// and then with its inverse. The entities change in place, so the texts of the start must be taken
// before the first pass. The two lists are then compared slot by slot within a tolerance.
constexpr double pi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// A cyclic exchange of the three axes with determinant +1: a true turn, not a mirror, in which no
// axis keeps its direction.
const double kOblique[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};

class Transform_round_trip_test : public Gcv_test {};

// Fills the block with one entity of every type that has a rule; members of
// compound entities are subordinate ('g') and move with their owner.
void fill_block(Test_block& block) {
  Slot_spec member;
  member.usage = 'g';
  const double v[3] = {1, -2, 0.5};

  block.add(GCO_DESIGN, create_design(-1));
  block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  // The ellipse lies in the identity frame and the other conics in the oblique one, so both kinds
  // of frame are moved.
  block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 2.0, 0.2, 2.0, kOblique));
  block.add(GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, v, 0.4, 3.0, 1.0, -1.0, 2.5, kIdentity));
  block.add(GCO_CONIC, create_conic(CONIC_MODE_HYPERBOLA, v, 0.4, 3.0, 1.0, -1.0, 1.0, kOblique));
  block.add(GCO_CONIC, create_conic(CONIC_MODE_PARABOLA, v, 0.4, 3.0, -2.0, 2.0, kOblique));
  const double pts[12] = {0, 0, 0, 1, 2, 3, -1, 4, 2, 5, 5, 5};
  // The slot numbers of the line and the pcurve are kept because the composite curve below names
  // its members by them; both must be added before it.
  const int line = block.add(
      GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 4, pts, STRING_ITEM_END), member);
  const int pcurve = block.add(GCO_PCURVE,
                               curve_fixtures::nurbs_pcurve(
                                   2, {{0, 0, 0, 1}, {1, 2, 0, 0.5}, {3, 1, 1, 1}, {4, 0, 2, 1}},
                                   {0, 0, 1, 2, 2}, {1, 1, -1}, 1, {0.5, 1.5}, 1),
                               member);
  const double poles[2 * 3 * 4] = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 0, 1,
                                   0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 0, 1};
  block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, 2, 1, 3, 2, poles, 0.0));
  block.add(GCO_TCYLINDER, create_tcylinder(-1));
  block.add(GCO_SREVOLUTION, create_srevolution(-1));
  block.add(GCO_RSURFACE, create_rsurface(-1));
  const double org[3] = {1, 2, 3}, u[3] = {0.6, 0.8, 0}, w[3] = {0, 0, 1};
  // The normal is u cross w = (0.8, -0.6, 0), and org fixes the fourth coefficient: 0.8 * 1 - 0.6
  // * 2 + 0.4 = 0. Change these values together, or the plane contradicts itself.
  block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.8, -0.6, 0.0, 0.4, org, u, w));
  const CST_CODE_PAIR codes[2] = {{0, 100}, {1, 1}};
  const double cst_values[3 + 3 + 3 + 1] = {1, 2, 3, 0, 0, 1, 4, 5, 6, 0.5};
  block.add(GCO_CST, create_cst(CST_MODE_VALUES, 2, static_cast<short>(0), codes, cst_values));
  const int ids[2] = {line, pcurve}, dirs[2] = {1, -1}, cont[2] = {0, 1};
  block.add(GCO_COMP_CRV, create_comp_crv(COMP_CRV_MODE_VALUES, 2, ids, dirs, cont, 0, 0.01));
  const double placed[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  block.add(GCO_DITTO, create_ditto(2710, 0, 2.0, placed));
  block.add_reals(0, 80001, "MPROPS", {10, 6, 1, 0, 0});
}

std::vector<std::string> bodies(Gcv_test& test, Test_block& block,
                                const std::function<std::string(const char*)>& path) {
  std::vector<std::string> out;
  (void)test;
  // One text per slot, members included, so an index means the same slot in both lists.
  for (int id = 0; id < block.count(); ++id) {
    HEntity_definition& slot = block[id];
    out.push_back(record_body_text(path("body.gco"), gco_dispatch_type(slot.header->entity_type),
                                   slot.entity));
  }
  return out;
}

TEST_F(Transform_round_trip_test, TransformThenInverseGivesEveryEntityBack) {
  // A unit vector: 0.2304 + 0.36 + 0.4096 = 1.
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {10, -20, 5};
  const struct {
    const char* name;
    Test_transform t;
  } transforms[] = {
      {"scale 2 with translation", scaled(2.0, 10, 0, 0)},
      {"turn 120 about z", turn_about_z(120)},
      {"mirror in x = 0", mirror_x(3, 0, 0)},
      {"oblique turn, scale 0.25, translation", placement(axis, 47, 0.25, shift)},
      {"mirrored oblique turn, scale 3", placement(axis, -70, 3.0, shift, true)},
  };
  for (const auto& tr : transforms) {
    SCOPED_TRACE(tr.name);
    // A new block for each transform, so that rounding left by one does not reach the next.
    Test_block block;
    fill_block(block);
    const auto path = [&](const char* name) { return temp_path(name); };
    const std::vector<std::string> before = bodies(*this, block, path);
    const Test_transform back = inverse_of(tr.t);
    for (const Test_transform* t : {&tr.t, &back}) {
      for (int id = 0; id < block.count(); ++id) {
        // A member is moved through its composite curve; a call for it here would move it a second
        // time in the same pass.
        if (block[id].header->usage != 'n') continue;
        EXPECT_EQ(transform_gco_entity(block.block(), id, t->transform, t->unit_trans, t->scale,
                                       t->det),
                  0)
            << gco_type_name(block[id].header->entity_type) << " " << id;
      }
    }
    const std::vector<std::string> after = bodies(*this, block, path);
    // The members skipped above are compared too, which catches one that its owner moved in one
    // pass but not in the other.
    for (int id = 0; id < block.count(); ++id)
      EXPECT_TRUE(bodies_near(before[id], after[id], 1e-9))
          << gco_type_name(block[id].header->entity_type) << " " << id;
  }
}

}  // namespace
