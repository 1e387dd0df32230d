// Transformation of primitive solids: PRIMSOL entities with their
// expression texts, and the primitives of CSG trees.
#include <cstring>
#include <string>

#include "gco/model/gco_alloc.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "gco/records/multiply_expression.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/feature_samples.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"
#include "tests/model_ops/transform_checks.h"

namespace {

class Transform_primitives_test : public Gcv_test {};

const double kZ[3] = {0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

// The primitive is an untyped pointer, so the caller must pair the type with the right record:
// PROT for spheres and cylinders, PRSWP for a vase, PLSWP for a prism, PPIPE for a pipe and POFST
// for an offset. Callers keep no separate release for the primitive; they free the solid or add it
// to a block.
PRIMSOL* psol_with(int type, void* primitive) {
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, type);
  solid->primitive = primitive;
  return solid;
}

// An empty feature information block for the creates that need one.
struct Empty_finfo {
  // The destructor frees this block, so the holder must stay in scope while it is being passed to
  // creates and must not be copied, as two copies would free the same block.
  FEATURE_INFO* block = create_feature_info(0);
  ~Empty_finfo() { free_feature_info(&block); }
};

void set_text(char** text, const char* value) {
  // The old text is released before the new one is made, so the value must not point into the text
  // being replaced.
  gco_free(*text);
  *text = gco_strdup(value);
}

// Expected texts come from multiply_expression itself, so the tests check which text, value and
// factor are used and do not depend on how the product is spelled. A null result becomes an empty
// string, and the text is copied before it is freed.
std::string multiplied(const char* text, double value, double factor) {
  char* made = multiply_expression(text, value, factor);
  std::string out = made ? made : "";
  gco_free(made);
  return out;
}

int psol(PRIMSOL* solid, const Test_transform& t) {
  return transform_psol(t.transform, t.unit_trans, t.scale, solid);
}

TEST_F(Transform_primitives_test, PureTranslationMovesACylinderAndKeepsItsValues) {
  PROT* prot = create_prot(-1);
  const double axis[3] = {0, 0, 10};
  std::memcpy(prot->axis, axis, sizeof axis);
  prot->value2 = 2.0;
  set_text(&prot->value2_expr, "R");
  PRIMSOL* solid = psol_with(PSOL_CYLINDER, prot);
  EXPECT_EQ(psol(solid, scaled(1.0, 5, 0, 0)), 0);
  EXPECT_DOUBLE_EQ(prot->origin[0], 5);
  // The axis entry moves with the translation, from 0 to 5, so it is a point on the axis and not a
  // direction, which a translation would leave alone.
  EXPECT_DOUBLE_EQ(prot->axis[0], 5);
  EXPECT_DOUBLE_EQ(prot->axis[2], 10);
  EXPECT_DOUBLE_EQ(prot->value2, 2.0);
  EXPECT_STREQ(prot->value2_expr, "R");
  free_psol(&solid);
}

TEST_F(Transform_primitives_test, ScaledSphereOfItsOwnAndInACsgTree) {
  // The second factor differs from 1 by 0.00005, less than the 0.0001 below which a solid of its
  // own keeps its values and texts.
  const double factors[] = {2.0, 1.00005};
  for (double factor : factors) {
    SCOPED_TRACE(factor);
    Test_block block;
    // Two equal spheres are needed because each call changes its record in place: slot 0 goes
    // through transform_psol, slot 1 through transform_csg_primitive, which finds the solid by its
    // id in the block.
    for (int copy = 0; copy < 2; ++copy) {
      PROT* prot = create_prot(-1);
      prot->value2 = 3.0;
      set_text(&prot->value2_expr, "R");
      prot->origin[0] = 1.0;
      block.add(GCO_PRIMSOL, psol_with(PSOL_SPHERE, prot));
    }
    const Test_transform t = scaled(factor);
    PRIMSOL* own = static_cast<PRIMSOL*>(block[0].entity);
    PRIMSOL* in_tree = static_cast<PRIMSOL*>(block[1].entity);
    EXPECT_EQ(psol(own, t), 0);
    EXPECT_EQ(transform_csg_primitive(t.transform, t.unit_trans, t.scale, 1, block.block()), 0);
    const PROT* a = static_cast<PROT*>(own->primitive);
    const PROT* b = static_cast<PROT*>(in_tree->primitive);
    // Positions follow the exact factor on both paths; only the handling of values and texts
    // differs. For 1.00005 the radius stays 3 in the solid of its own but becomes 3.00015 in the
    // tree.
    EXPECT_DOUBLE_EQ(a->origin[0], factor);
    EXPECT_DOUBLE_EQ(b->origin[0], factor);
    EXPECT_DOUBLE_EQ(b->value2, 3.0 * factor);  // the tree scales anyway
    // In the tree the text stays "R" even when the value doubles, so value and text no longer go
    // together there.
    EXPECT_STREQ(b->value2_expr, "R");
    if (factor == 2.0) {
      EXPECT_DOUBLE_EQ(a->value2, 6.0);
      EXPECT_EQ(std::string(a->value2_expr), multiplied("R", 3.0, 2.0));
    } else {
      EXPECT_DOUBLE_EQ(a->value2, 3.0);  // within 1e-4 of 1: values left alone
      EXPECT_STREQ(a->value2_expr, "R");
    }
  }
}

TEST_F(Transform_primitives_test, MirroredRotationalSweepExchangesItsAnglesAndOffsets) {
  const struct {
    const char* name;
    Test_transform t;
  } transforms[] = {{"mirror", mirror_x()}, {"mirror scaled by 2", placement(kZ, 0, 2.0, kOrigin, true)}};
  // Both transforms mirror, and only the second scales, which separates what the mirror does from
  // what the scale does. Offsets are lengths and take the scale; angles do not.
  for (const auto& tr : transforms) {
    SCOPED_TRACE(tr.name);
    PRSWP* sweep = create_prswp(-1);
    sweep->angle1 = 0.0;
    sweep->angle2 = 90.0;
    set_text(&sweep->angle1_expr, "a1");
    set_text(&sweep->angle2_expr, "a2");
    sweep->offset1 = 1.0;
    sweep->offset2 = 2.0;
    PRIMSOL* solid = psol_with(PSOL_VASE, sweep);
    EXPECT_EQ(psol(solid, tr.t), 0);
    // Each angle becomes minus the other, so the range 0 to 90 turns into -90 to 0 and the first
    // angle remains the smaller one.
    EXPECT_DOUBLE_EQ(sweep->angle1, -90.0);
    // The value passed along with a text is the one it had before the transform, 90 for "a2" and 0
    // for "a1".
    EXPECT_DOUBLE_EQ(sweep->angle2, 0.0);
    // Each text is the other's multiplied by -1, whatever the scale.
    EXPECT_EQ(std::string(sweep->angle1_expr), multiplied("a2", 90.0, -1.0));
    EXPECT_EQ(std::string(sweep->angle2_expr), multiplied("a1", 0.0, -1.0));
    // The offsets are exchanged in the same way: 1 and 2 become -2 and -1 under the plain mirror,
    // and -4 and -2 under the one with scale 2.
    EXPECT_DOUBLE_EQ(sweep->offset1, -2.0 * tr.t.scale);
    EXPECT_DOUBLE_EQ(sweep->offset2, -1.0 * tr.t.scale);
    free_psol(&solid);
  }
}

TEST_F(Transform_primitives_test, MirroredLinearSweepSwapsItsFramesWhole) {
  PLSWP* sweep = create_plswp(-1);
  for (int k = 0; k < 9; ++k) {
    // Entries 0 to 2 are the origin and the rest are two unit vectors, (0, 1, 0) and (0, 0, 1).
    // Entry 0 puts both origins at x = 1 before the next lines set them apart.
    sweep->frame1[k] = k == 0 ? 1.0 : (k == 4 || k == 8 ? 1.0 : 0.0);
    sweep->frame2[k] = sweep->frame1[k];
  }
  // One distinct coordinate in each frame makes the swap visible, since the frames are otherwise
  // alike.
  sweep->frame1[0] = 3.0;  // origin x of frame 1
  sweep->frame2[1] = 7.0;  // origin y of frame 2
  sweep->direction[2] = 1.0;
  sweep->limit1 = 1.0;
  sweep->limit2 = 4.0;
  PRIMSOL* solid = psol_with(PSOL_PRISM, sweep);
  EXPECT_EQ(psol(solid, mirror_x()), 0);
  EXPECT_DOUBLE_EQ(sweep->frame1[1], 7.0);   // frame 2's origin, moved
  EXPECT_DOUBLE_EQ(sweep->frame2[0], -3.0);  // frame 1's origin, mirrored
  // The mirror in x would not touch a z direction, so the reversal belongs to the exchange. Going
  // from 1 to 4 along +z covers the same stretch as going from -4 to -1 along -z, which is why the
  // limits change sign and place together.
  EXPECT_DOUBLE_EQ(sweep->direction[2], -1.0);
  EXPECT_DOUBLE_EQ(sweep->limit1, -4.0);
  EXPECT_DOUBLE_EQ(sweep->limit2, -1.0);
  free_psol(&solid);
}

TEST_F(Transform_primitives_test, FeaturePrimitivesWarnAndUnsupportedTypesFail) {
  const struct {
    int type;
    int result;
    const char* expected;
  } cases[] = {
      {PSOL_HOLE, 0, "WARNING : Transformation of Feature Primitives not supported\n type 16\n"},
      {PSOL_VARIABLE_FILLET, 0,
       "WARNING : Transformation of Feature Primitives not supported\n type 30\n"},
      {PSOL_PLANE, -1, "Unsupported primitive type for transformation\n type 10\n"},
      {PSOL_THICKNESS, -1, "Unsupported primitive type for transformation\n type 31\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Progress is opened anew for each case, so a message left by the case before cannot satisfy
    // the search below.
    open_progress();
    PRIMSOL* solid = sample_psol(c.type);
    ASSERT_NE(solid, nullptr);
    // The cast relies on the pointer to the feature information being the first member of these
    // primitives. The plane is left out, so its primitive is never read that way.
    FEATURE_INFO* finfo = c.type == PSOL_PLANE ? nullptr : *static_cast<FEATURE_INFO**>(solid->primitive);
    const double x = finfo ? finfo->location[0] : 0.0;
    EXPECT_EQ(psol(solid, scaled(1.0, 10, 0, 0)), c.result);
    if (finfo) {
      // This also holds for the thickness, whose call returns -1: its feature information has
      // moved by 10 even though the type is reported as unsupported.
      EXPECT_DOUBLE_EQ(finfo->location[0], x + 10);  // only the feature information moves
    }
    EXPECT_NE(progress_text().find(c.expected), std::string::npos) << progress_text();
    free_psol(&solid);
  }
}

// ---- CSG primitives ----------------------------------------------------------
// Every length of a primitive in a CSG tree takes the scale, the height of
// a cylinder, the inner radius of a pipe and the offsets and limits of
// sweeps included; texts and sweep angles stay.
TEST_F(Transform_primitives_test, CsgPrimitivesScaleEveryLength) {
  Test_block block;
  PROT* cylinder = create_prot(-1);
  cylinder->value1 = 1.0;
  cylinder->value2 = 2.0;
  cylinder->value3 = 5.0;  // the height
  const int cyl = block.add(GCO_PRIMSOL, psol_with(PSOL_CYLINDER, cylinder));
  PPIPE* pipe = create_ppipe(-1);
  pipe->outer_radius = 3.0;
  pipe->inner_radius = 2.0;
  const int pip = block.add(GCO_PRIMSOL, psol_with(PSOL_PIPE, pipe));
  PRSWP* vase = create_prswp(-1);
  vase->angle1 = 10.0;
  vase->angle2 = 80.0;
  vase->offset1 = 1.0;
  vase->offset2 = 1.5;
  set_text(&vase->offset1_expr, "T");
  const int turned = block.add(GCO_PRIMSOL, psol_with(PSOL_VASE, vase));
  PLSWP* prism = create_plswp(-1);
  prism->limit1 = 3.0;
  prism->limit2 = 4.0;
  prism->offset1 = 0.5;
  prism->offset2 = 0.25;
  const int swept = block.add(GCO_PRIMSOL, psol_with(PSOL_PRISM, prism));
  const Test_transform t = scaled(2.0);
  // All four solids sit in one block and are transformed one by one by id; the tree call does not
  // need a CSGSOL that refers to them.
  for (int id : {cyl, pip, turned, swept})
    EXPECT_EQ(transform_csg_primitive(t.transform, t.unit_trans, t.scale, id, block.block()), 0) << id;
  // The table copies the values at this point, so it has to stay after the transforms; built
  // earlier, it would hold the old lengths.
  const struct {
    const char* name;
    double value, expected;
  } values[] = {
      {"cylinder height", cylinder->value3, 10.0}, {"cylinder value2", cylinder->value2, 4.0},
      {"outer radius", pipe->outer_radius, 6.0},   {"inner radius", pipe->inner_radius, 4.0},
      {"rotational offset1", vase->offset1, 2.0}, {"rotational offset2", vase->offset2, 3.0},
      {"angle1", vase->angle1, 10.0},             {"angle2", vase->angle2, 80.0},
      {"limit1", prism->limit1, 6.0},             {"limit2", prism->limit2, 8.0},
      {"linear offset1", prism->offset1, 1.0},    {"linear offset2", prism->offset2, 0.5},
  };
  for (const auto& v : values) EXPECT_DOUBLE_EQ(v.value, v.expected) << v.name;
  EXPECT_STREQ(vase->offset1_expr, "T");
}

// An offset in a CSG tree reaches its surface directly or through a FACE;
// either way only a PSURFACE is moved.
TEST_F(Transform_primitives_test, CsgOffsetMovesThePsurfaceItNamesOrThatOfItsFace) {
  const double org[3] = {0, 0, 1}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  Empty_finfo finfo;
  const struct {
    const char* name;
    bool through_face;
    bool on_plane;
    int result;
  } cases[] = {
      {"the surface itself", false, false, 0},
      {"the surface of a face", true, false, 0},
      {"a plane", false, true, -1},
      {"the plane of a face", true, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    // The plane is z = 1, with coefficients 0, 0, 1, -1 that agree with its origin at (0, 0, 1).
    const int surface =
        c.on_plane ? block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, -1.0, org, u, v))
                   : block.add(GCO_PSURFACE, create_psurface(-1));
    // The offset holds a slot id that is either the surface itself or a face whose surface is that
    // slot, so the transform has to look at the type of the slot to find the surface.
    const int named =
        c.through_face ? block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, surface)) : surface;
    POFST* offset = create_pofst(GCO_PSOL_MODE, finfo.block, named, 1.0, "D", 0.5);
    const int id = block.add(GCO_PRIMSOL, psol_with(PSOL_OFFSET, offset));
    const Test_transform t = scaled(2.0, 0, 0, 4);
    EXPECT_EQ(transform_csg_primitive(t.transform, t.unit_trans, t.scale, id, block.block()),
              c.result);
    if (c.on_plane) {
      // A plane that was moved would have its origin at 2 * 1 + 4 = 6.
      EXPECT_DOUBLE_EQ(static_cast<PLANE*>(block[surface].entity)->org[2], 1.0);
    } else {
      const PSURFACE* moved = static_cast<PSURFACE*>(block[surface].entity);
      // An untouched surface made by the same create supplies the pole before the transform. It is
      // not in the block, so it is freed here.
      PSURFACE* fresh = create_psurface(-1);
      EXPECT_DOUBLE_EQ(moved->rows[0][0][2], 2.0 * fresh->rows[0][0][2] + 4.0);
      free_psurface(&fresh);
    }
    // The offsets double in the refused cases too, 1.0 to 2.0 and 0.5 to 1.0: a result of -1 does
    // not mean that the primitive was left unchanged.
    EXPECT_DOUBLE_EQ(offset->offset1, 2.0);
    EXPECT_DOUBLE_EQ(offset->offset2, 1.0);
    EXPECT_STREQ(offset->offset1_expr, "D");
  }
}

// The tree is stricter than a solid of its own: a hole gives -1 here, while transform_psol only
// warns about it and returns 0. The whole progress text is compared, so nothing else may be
// printed.
TEST_F(Transform_primitives_test, CsgTreeRefusesPyramidsPlanesAndVolumes) {
  const struct {
    int type;
    const char* expected;
  } cases[] = {
      {PSOL_PYRAMID, " type 9\n"},
      {PSOL_PLANE, " type 10\n"},
      {PSOL_HOLE, " type 16\n"},
      {PSOL_VOLUME, " type volume\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    open_progress();
    Test_block block;
    const int id = block.add(GCO_PRIMSOL, sample_psol(c.type));
    const Test_transform t = scaled(2.0);
    EXPECT_EQ(transform_csg_primitive(t.transform, t.unit_trans, t.scale, id, block.block()), -1);
    EXPECT_EQ(progress_text(),
              std::string("Unsupported primitive type for transformation\n") + c.expected);
  }
}

// The pipe refers to its curve by slot id, so moving the curve takes the block. transform_psol is
// given no block and cannot do it; transform_gco_entity is.
TEST_F(Transform_primitives_test, PrimsolEntityBringsItsPipeCurvesAlong) {
  Test_block block;
  const double line[6] = {0, 0, 0, 0, 0, 5};
  Slot_spec sub;
  sub.usage = 'g';
  const int curve = block.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END), sub);
  const int ids[1] = {curve};
  Empty_finfo finfo;
  PPIPE* pipe = create_ppipe(GCO_PSOL_MODE, finfo.block, 1, ids, 1.0, nullptr, 0.5, nullptr, 0.0);
  ASSERT_NE(pipe, nullptr);
  const int solid = block.add(GCO_PRIMSOL, psol_with(PSOL_PIPE, pipe));
  const Test_transform t = scaled(1.0, 3, 0, 0);
  EXPECT_EQ(transform_gco_entity(block.block(), solid, t.transform, t.unit_trans, t.scale, t.det), 0);
  // The end of the line goes from (0, 0, 5) to x = 3, although only the solid was named in the
  // call.
  EXPECT_DOUBLE_EQ(static_cast<STRING*>(block[curve].entity)->sections[0].points[1].x, 3);
}

}  // namespace
