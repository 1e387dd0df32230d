// The four solids of the writer's preparation in one block.
#include "tests/support/brep/prep_solids.h"

#include <gtest/gtest.h>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/iso_curves.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void move_point(double p[3], const double t[3]) {
  for (int k = 0; k < 3; ++k) p[k] += t[k];
}

}  // namespace

// Slots without entity or header are skipped, and types not listed stay as they are: a face refers
// to its surface by id and its (u, v) curves do not depend on position. A new geometry type needs
// its own case here, or it would stay behind.
void translate_brep_slots(Test_block& block, int first, int end, const double translation[3]) {
  for (int id = first; id < end; ++id) {
    HEntity_definition& slot = block[id];
    if (!slot.entity || !slot.header) continue;
    switch (slot.header->entity_type) {
      case GCO_PLANE: {
        auto* p = static_cast<PLANE*>(slot.entity);
        move_point(p->org, translation);
        // The plane is a x + b y + c z + d = 0, so d must follow the origin. With normal (1, 0,
        // 0), d = -10 and a shift of 30 in x, d becomes -40.
        p->d -= p->a * translation[0] + p->b * translation[1] + p->c * translation[2];
        break;
      }
      case GCO_CYLINDER:
      // A sphere is also reached through CYLINDER, so centre_point must lie at the same place in
      // both records.
      case GCO_SPHERE:
        move_point(static_cast<CYLINDER*>(slot.entity)->centre_point, translation);
        break;
      case GCO_CONE:
        move_point(static_cast<CONE*>(slot.entity)->centre_point, translation);
        break;
      case GCO_TORUS:
        move_point(static_cast<TORUS*>(slot.entity)->centre_point, translation);
        break;
      case GCO_VERTEX:
        move_point(static_cast<VERTEX*>(slot.entity)->org, translation);
        break;
      case GCO_CONIC:
        EXPECT_EQ(translate_conic_vertex(translation, static_cast<CONIC*>(slot.entity)), 0);
        break;
      case GCO_STRING: {
        auto* s = static_cast<STRING*>(slot.entity);
        EXPECT_EQ(translate_string(translation, &s), 0);
        // The call takes the address of the pointer and may change it, so the slot is set again.
        slot.entity = s;
        break;
      }
      case GCO_PCURVE: {
        auto* c = static_cast<PCURVE*>(slot.entity);
        EXPECT_EQ(translate_pcurve(translation, &c), 0);
        slot.entity = c;
        break;
      }
      default:
        break;
    }
  }
}

std::vector<Prep_solid> add_prep_solids(Test_block& block) {
  std::vector<Prep_solid> solids;
  // Moves just the slots from `first` to the present end, leaving the solids placed earlier alone.
  // `first` must therefore be read in a statement before the solid is added; inside the argument
  // list the order of evaluation would not be fixed.
  auto place = [&](const char* name, int first, Brep_fixture_ids ids, int which, double volume,
                   double area) {
    const double t[3] = {kPrepOffsets[which], 0, 0};
    translate_brep_slots(block, first, block.count(), t);
    solids.push_back({name, std::move(ids), volume, area});
  };
  int first = block.count();
  const double s = kPrepCubeSize;
  // The exact values follow from the sizes: volume 1000 and area 600 here, 20 pi and 28 pi for the
  // cylinder, 36 pi for both in the sphere, 22.5 pi squared and 30 pi squared for the torus.
  place("cube", first, add_cube_brep(block, s), 0, s * s * s, 6 * s * s);
  first = block.count();
  const double r = kPrepCylinderRadius, h = kPrepCylinderHeight;
  place("cylinder", first, add_capped_cylinder_brep(block, r, h), 1, kPi * r * r * h,
        2 * kPi * r * h + 2 * kPi * r * r);
  first = block.count();
  const double q = kPrepSphereRadius;
  place("sphere", first, add_seamed_sphere_brep(block, q), 2, 4.0 / 3.0 * kPi * q * q * q,
        4 * kPi * q * q);
  first = block.count();
  const double big = kPrepTorusMajor, small = kPrepTorusMinor;
  place("torus", first, add_torus_brep(block, big, small), 3, 2 * kPi * kPi * big * small * small,
        4 * kPi * kPi * big * small);
  return solids;
}
