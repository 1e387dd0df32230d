// A transform followed by its inverse gives every entity back: one block
// holds an entity of each type with a transform rule, and each is compared
// whole, through its .gco body, after the two transforms.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "gco/model/gco_alloc.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/feature_samples.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"
#include "tests/model_ops/transform_checks.h"

namespace {

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// A cyclic exchange of the axes is a proper rotation with determinant 1, and its entries are
// exact, so it brings no rounding of its own into the comparison.
const double kOblique[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};

class Transform_round_trip_test : public Gcv_test {};

// Which transforms give an entity back exactly.
enum Reach {
  any_transform,   // every transform
  drawing_plane,   // annotations: transforms that keep the drawing plane
  rigid_only,      // primitive solids: their expression texts grow under a
                   // scale or a mirror, so only rigid motions return them
};

// The reach list runs parallel to the block: entry i belongs to slot i, and the two must have the
// same length when the test reads them.
struct Round_trip_block {
  Test_block block;
  std::vector<Reach> reach;

  int add(int type, void* record, Reach r = any_transform, char usage = 'n') {
    Slot_spec spec;
    spec.usage = usage;
    const int id = block.add(type, record, spec);
    // The list grows to the block's count, not by one, so slots that were put into the block
    // directly also get an entry, with the default reach.
    reach.resize(block.count(), any_transform);
    reach[id] = r;
    return id;
  }
  // Usage 'g' marks the slot as subordinate, and the test never transforms such a slot by itself.
  int member(int type, void* record) { return add(type, record, any_transform, 'g'); }
};

FACE* face_on(int surface) {
  FACE* face = topology_fixtures::sample_face(4);
  face->surfid = surface;
  face->solid = 0;
  return face;
}

PRIMSOL* psol_of(int type, void* primitive) {
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, type);
  solid->primitive = primitive;
  return solid;
}

// One entity of every type that has a rule; members of compound entities
// are subordinate and move with their owner.
void fill_block(Round_trip_block& b) {
  const double v[3] = {1, -2, 0.5};
  b.add(GCO_DESIGN, create_design(-1));
  // The literal 0 relies on the design being the first entity added to the block.
  b.block.add_reals(0, 80001, "MPROPS", {10, 6, 1, 0, 0});

  // -- curves and surfaces --
  b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 2.0, 0.2, 2.0, kOblique));
  b.add(GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, v, 0.4, 3.0, 1.0, -1.0, 2.5, kIdentity));
  b.add(GCO_CONIC, create_conic(CONIC_MODE_HYPERBOLA, v, 0.4, 3.0, 1.0, -1.0, 1.0, kOblique));
  b.add(GCO_CONIC, create_conic(CONIC_MODE_PARABOLA, v, 0.4, 3.0, -2.0, 2.0, kOblique));
  const double pts[12] = {0, 0, 0, 1, 2, 3, -1, 4, 2, 5, 5, 5};
  // The string and the pcurve are added before the composite curve because it needs their ids. As
  // members they are moved once, through it.
  const int line = b.member(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 4, pts, STRING_ITEM_END));
  const int pcurve = b.member(
      GCO_PCURVE, curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 0.5}, {3, 1, 1, 1}, {4, 0, 2, 1}},
                                               {0, 0, 1, 2, 2}, {1, 1, -1}, 1, {0.5, 1.5}, 1));
  const double poles[2 * 3 * 4] = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 0, 1,
                                   0, 1, 0, 1, 1, 1, 2, 1, 2, 1, 0, 1};
  const int psurface = b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, 2, 1, 3, 2, poles, 0.0));
  b.add(GCO_TCYLINDER, create_tcylinder(-1));
  const int srev = b.add(GCO_SREVOLUTION, create_srevolution(-1));
  b.add(GCO_RSURFACE, create_rsurface(-1));
  const double org[3] = {1, 2, 3}, u[3] = {0.6, 0.8, 0}, w[3] = {0, 0, 1};
  // The numbers have to agree with each other: 0.8 * 1 - 0.6 * 2 + 0.4 = 0 puts the origin on the
  // plane, and the cross product of u and w is (0.8, -0.6, 0), the normal.
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.8, -0.6, 0.0, 0.4, org, u, w));
  const CST_CODE_PAIR codes[2] = {{0, 100}, {1, 1}};
  const double cst_values[10] = {1, 2, 3, 0, 0, 1, 4, 5, 6, 0.5};
  b.add(GCO_CST, create_cst(CST_MODE_VALUES, 2, static_cast<short>(0), codes, cst_values));
  const int ids[2] = {line, pcurve}, dirs[2] = {1, -1}, cont[2] = {0, 1};
  b.add(GCO_COMP_CRV, create_comp_crv(COMP_CRV_MODE_VALUES, 2, ids, dirs, cont, 0, 0.01));

  // -- product structure --
  const double placed[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  b.add(GCO_DITTO, create_ditto(2710, 0, 2.0, placed));

  // -- topology and solids --
  for (const char* name : {"vertex", "edge", "fsol", "fsol2", "cylinder", "sphere", "cone", "torus",
                           "sketch", "constraint", "expression"}) {
    const auto& sample = topology_fixtures::sample(name);
    b.add(sample.type, sample.make());
  }
  const int cgr = b.add(GCO_FCETSOL, topology_fixtures::sample_fsol());
  // This marks a second faceted solid by a text attribute. Only the solid's body is compared,
  // since attribute_values collects real values alone.
  b.block.add_text(cgr, 46238, "CGR_FLAG", "CGR");
  const int cylinder = b.add(GCO_CYLINDER, topology_fixtures::sample("cylinder").make());
  const int cone = b.add(GCO_CONE, topology_fixtures::sample("cone").make());
  for (int surface : {cylinder, cone, srev, plane, psurface}) b.add(GCO_FACE, face_on(surface));
  {
    Brep_fixture_ids cube = add_cube_brep(b.block, 4.0);
    // The cube's slots go straight into the block without passing through add, so the list is
    // brought up to date here.
    b.reach.resize(b.block.count(), any_transform);
    // The values fit a cube of edge 4 with a corner at the origin: 4 * 4 * 4 = 64, 6 * 16 = 96,
    // and a centre at (2, 2, 2).
    b.block.add_reals(cube.solid, 80001, "MPROPS", {64, 96, 2, 2, 2});
  }

  // A CSG solid: a sphere and a cylinder joined, then split by the plane.
  PROT* sphere = create_prot(-1);
  sphere->value2 = 2.5;
  const int prim_a = b.member(GCO_PRIMSOL, psol_of(PSOL_SPHERE, sphere));
  PROT* cyl = create_prot(-1);
  cyl->axis[2] = 3.0;
  cyl->value3 = 3.0;
  const int prim_b = b.member(GCO_PRIMSOL, psol_of(PSOL_CYLINDER, cyl));
  const double split_org[3] = {0, 0, 1}, su[3] = {1, 0, 0}, sv[3] = {0, 1, 0};
  const int split = b.member(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -1.0, split_org, su, sv));
  // A mirror changes the split code 4 to 5, so the inverse, which mirrors as well, has to bring
  // back 4 for the bodies to match.
  const int oper[2][3] = {{1, prim_a, prim_b}, {4, split, -1}};
  const int status[2] = {0, 0};
  b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 2, oper, status, 0, nullptr));

  // -- primitive solids of their own --
  for (int type = PSOL_SPHERE; type <= PSOL_PROJECT; ++type)
    if (type != PSOL_PLANE) b.add(GCO_PRIMSOL, sample_psol(type), rigid_only);

  // -- annotations, named spaces and views --
  b.add(GCO_TEXT, build_text("A", "B"), drawing_plane);
  b.add(GCO_DIMENSION, build_dimension(), drawing_plane);
  const double cv[3] = {2, 1, 0};
  const int conic = b.member(GCO_CONIC, create_conic(CONIC_MODE_ARC, cv, 1.5, 0.5, 2.0, kIdentity));
  const int curve = b.member(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}}, {0, 1}, {4, 5, 0}));
  const int fsol = b.member(GCO_FCETSOL, topology_fixtures::sample_fsol());
  DIMENSION2* dim = build_dimension2();
  // With another start value the body taken beforehand would differ from the one after the
  // transforms, although nothing went wrong.
  dim->text[0]->orientation_relative_to = 2;  // every transform sets it so
  // These graphics hold slot ids, so they are set to entities of this block. The three are members
  // and move with the dimension.
  dim->graphics[2]->dim_graphics.dim_conic = conic;
  dim->graphics[3]->dim_graphics.dim_pcurve = curve;
  dim->graphics[4]->dim_graphics.dim_fsol = fsol;
  b.add(GCO_DIMENSION2, dim, drawing_plane);
  DIMENSION2* text_only = build_dimension2();
  text_only->text[0]->orientation_relative_to = 2;
  text_only->dim_type = 9;
  text_only->sub_type = 0;
  for (int g = 2; g <= 4; ++g) text_only->graphics[g]->sub_type = 7;
  b.add(GCO_DIMENSION2, text_only, drawing_plane);
  b.add(GCO_X_HATCH, build_xhatch(), drawing_plane);
  b.add(GCO_ESPACE, build_espace());
  const int view = b.add(GCO_VIEW_3D, build_view_3d());
  b.block.add_reals(view, 444445, "CAMERA_TARGET", {1, 2, 3});
}

// Entry i is the body of slot i, members included, so the lists taken before and after can be
// compared by id. All bodies are written through the same path, one after another.
std::vector<std::string> bodies(Round_trip_block& b, const std::string& path) {
  std::vector<std::string> out;
  for (int id = 0; id < b.block.count(); ++id) {
    HEntity_definition& slot = b.block[id];
    out.push_back(record_body_text(path, gco_dispatch_type(slot.header->entity_type), slot.entity));
  }
  return out;
}

std::string attribute_values(HEntity_definition& slot) {
  std::string out;
  for (int i = 0; slot.attributes && i < slot.attributes->count; ++i)
    for (int k = 0; slot.attributes->items[i].value_type == 'd' && k < slot.attributes->items[i].nvalues; ++k)
      out += std::to_string(slot.attributes->items[i].values[k].d + 0.0) + " ";
  return out;
}

TEST_F(Transform_round_trip_test, TransformThenInverseGivesEveryEntityBack) {
  // This is a unit vector: 0.2304 + 0.36 + 0.4096 = 1.
  const double axis[3] = {0.48, 0.6, 0.64};
  const double shift[3] = {10, -20, 5};
  const double z_axis[3] = {0, 0, 1};
  // The two flags are set by hand and must fit the transform. Turns about z and the mirror in x
  // keep the drawing plane, even with a shift along z; only an unmirrored transform with scale 1
  // counts as rigid.
  const struct {
    const char* name;
    Test_transform t;
    bool keeps_drawing_plane;
    bool rigid;
  } transforms[] = {
      {"scale 2 with translation", scaled(2.0, 10, 0, 3), true, false},
      {"turn 120 about z", turn_about_z(120, 1.0, shift), true, true},
      {"turn -75 about z, scale 0.5", turn_about_z(-75, 0.5), true, false},
      {"mirror in x = 0", mirror_x(3, 0, 0), true, false},
      {"mirrored turn about z, scale 3", placement(z_axis, 35, 3.0, shift, true), true, false},
      {"oblique turn with translation", placement(axis, 47, 1.0, shift), false, true},
      {"oblique turn, scale 0.25", placement(axis, 47, 0.25, shift), false, false},
      {"mirrored oblique turn, scale 3", placement(axis, -70, 3.0, shift, true), false, false},
  };
  for (const auto& tr : transforms) {
    SCOPED_TRACE(tr.name);
    // Each transform gets a newly filled block, so rounding or a failure in one case does not
    // reach the next.
    Round_trip_block b;
    fill_block(b);
    const std::string path = temp_path("body.gco");
    const std::vector<std::string> before = bodies(b, path);
    std::vector<std::string> attributes_before;
    for (int id = 0; id < b.block.count(); ++id) attributes_before.push_back(attribute_values(b.block[id]));
    auto applies = [&](int id) {
      // Members are ruled out before their reach is looked at, because their owner moves them and
      // a call of their own would apply the transform twice.
      if (b.block[id].header->usage != 'n') return false;
      if (b.reach[id] == drawing_plane) return tr.keeps_drawing_plane;
      if (b.reach[id] == rigid_only) return tr.rigid;
      return true;
    };
    const Test_transform back = inverse_of(tr.t);
    // The whole block is transformed before anything is taken back, so entities that refer to each
    // other have all been moved when the inverse starts. The same rule picks the slots in both
    // passes, so no entity gets just one of the two.
    for (const Test_transform* t : {&tr.t, &back})
      for (int id = 0; id < b.block.count(); ++id) {
        if (!applies(id)) continue;
        EXPECT_EQ(transform_gco_entity(b.block.block(), id, t->transform, t->unit_trans, t->scale, t->det), 0)
            << gco_type_name(b.block[id].header->entity_type) << " " << id;
      }
    const std::vector<std::string> after = bodies(b, path);
    // Slots that were passed over are compared as well. Members must come back through their
    // owners, and entities outside the reach of a transform must not have been changed by their
    // neighbours.
    for (int id = 0; id < b.block.count(); ++id) {
      const char* type = gco_type_name(b.block[id].header->entity_type);
      EXPECT_TRUE(bodies_near(before[id], after[id], 1e-9)) << type << " " << id;
      if (!attributes_before[id].empty()) {
        // The tolerance is wider than for the bodies because std::to_string keeps only six
        // decimals.
        EXPECT_TRUE(bodies_near(attributes_before[id], attribute_values(b.block[id]), 1e-5))
            << type << " " << id;
      }
    }
  }
}

}  // namespace
