// Faces and solids for the facetting's measurements.
#include "tests/support/brep/facet_solid_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/surface/surface_dispatch.h"

namespace facet_solids {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every cylinder, sphere and torus of the fixture's faces becomes its
// surface of revolution, then every face gets its (u, v) curves.
void finish_faces(Test_block& block, const Brep_fixture_ids& ids) {
  for (int s : ids.surfaces) {
    HEntity_definition& slot = block[s];
    SREVOLUTION* srev = nullptr;
    switch (slot.header->entity_type) {
      case GCO_CYLINDER:
        ASSERT_EQ(cylinder_to_srev(static_cast<const CYLINDER*>(slot.entity), &srev), 0);
        break;
      case GCO_SPHERE:
        ASSERT_EQ(sphere_to_srev(static_cast<const SPHERE*>(slot.entity), &srev), 0);
        break;
      case GCO_TORUS:
        ASSERT_EQ(torus_to_srev(static_cast<const TORUS*>(slot.entity), &srev), 0);
        break;
      default:
        continue;
    }
    free_entity_data(block.block()->gco_data, s);
    slot.entity = srev;
    slot.header->entity_type = GCO_SREVOLUTION;
  }
  for (int f : ids.faces) ASSERT_EQ(make_face_curvelist_checked(block.block(), f, 1e-6, 0), 0) << "face " << f;
}

Brep_fixture_ids add_bspline_hole_sheet(Test_block& block, std::vector<Uv_quadratic>& hole,
                                        PSURFACE* s = nullptr) {
  if (!s) s = wavy_bicubic_psurface();
  ENTITY_HEADER header{};
  header.entity_type = GCO_PSURFACE;
  const HEntity_definition slot{0, 0, &header, nullptr, nullptr, s};
  auto point = [&](const std::array<double, 2>& uv) {
    HEntity_definition copy = slot;
    GCO_block_struct one{&copy, 1, 1, 0};
    std::array<double, 3> p{};
    EXPECT_EQ(eval_gco_surface(&one, 0, 1, uv.data(), p.data()), 0);
    return p;
  };
  // The outer square's sides are straight in (u, v); the hole runs
  // clockwise through four quarters whose middle poles make them round
  // within a few per cent.
  const std::array<double, 2> c[4] = {{0.2, 0.2}, {2.8, 0.2}, {2.8, 2.8}, {0.2, 2.8}};
  const double r = 0.6, cx = 1.5, cy = 1.5, k = 1.0 / std::cos(kPi / 4) * r;
  std::array<double, 2> h[4];
  for (int q = 0; q < 4; ++q) h[q] = {cx + r * std::cos(-q * kPi / 2), cy + r * std::sin(-q * kPi / 2)};
  hole.clear();
  for (int q = 0; q < 4; ++q) {
    const double a = -(q + 0.5) * kPi / 2;
    Uv_quadratic quarter{{{h[q][0], h[q][1]}, {cx + k * std::cos(a), cy + k * std::sin(a)}, {h[(q + 1) % 4][0], h[(q + 1) % 4][1]}}};
    hole.push_back(quarter);
  }
  Curved_shape shape;
  shape.complet = 1;
  for (const auto& p : c) shape.vertices.push_back(point(p));
  for (const auto& p : h) shape.vertices.push_back(point(p));
  for (int q = 0; q < 4; ++q)
    shape.edges.push_back({GCO_PCURVE, surface_image(bulging_quadratic(c[q], c[(q + 1) % 4], 0.0), slot), q, (q + 1) % 4});
  for (int q = 0; q < 4; ++q)
    shape.edges.push_back({GCO_PCURVE, surface_image(hole[q], slot), 4 + q, 4 + (q + 1) % 4});
  shape.faces = {{GCO_PSURFACE, s, 1,
                  {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)},
                   {along(4, 1), along(5, 1), along(6, 1), along(7, 1)}}}};
  return add_curved_shape(block, shape);
}

}  // namespace

const char* face_kind_name(Face_kind kind) {
  switch (kind) {
    case Face_kind::plane: return "plane";
    case Face_kind::cylinder: return "cylinder";
    case Face_kind::sphere: return "sphere";
    case Face_kind::torus: return "torus";
    default: return "bspline_hole";
  }
}

const char* solid_kind_name(Solid_kind kind) {
  switch (kind) {
    case Solid_kind::cube: return "cube";
    case Solid_kind::sphere: return "sphere";
    case Solid_kind::torus: return "torus";
    default: return "capped_cylinder";
  }
}

std::vector<Face_kind> face_kinds() {
  return {Face_kind::plane, Face_kind::cylinder, Face_kind::sphere, Face_kind::torus, Face_kind::bspline_hole};
}

std::vector<Solid_kind> solid_kinds() {
  return {Solid_kind::cube, Solid_kind::sphere, Solid_kind::torus, Solid_kind::capped_cylinder};
}

Face_fixture add_facet_face(Test_block& block, Face_kind kind) {
  Face_fixture f;
  switch (kind) {
    case Face_kind::plane:
      f.ids = add_square_sheet(block);
      break;
    case Face_kind::cylinder:
      f.ids = add_capped_cylinder_brep(block);
      break;
    case Face_kind::sphere:
      f.ids = add_seamed_sphere_brep(block);
      break;
    case Face_kind::torus:
      f.ids = add_torus_brep(block);
      break;
    case Face_kind::bspline_hole:
      f.ids = add_bspline_hole_sheet(block, f.hole);
      break;
  }
  finish_faces(block, f.ids);
  f.face = f.ids.faces[0];
  return f;
}

Brep_fixture_ids add_facet_solid(Test_block& block, Solid_kind kind) {
  Brep_fixture_ids ids;
  switch (kind) {
    case Solid_kind::cube:
      return add_cube_brep(block);
    case Solid_kind::sphere:
      ids = add_seamed_sphere_brep(block);
      break;
    case Solid_kind::torus:
      ids = add_torus_brep(block);
      break;
    case Solid_kind::capped_cylinder:
      ids = add_capped_cylinder_brep(block);
      break;
  }
  finish_faces(block, ids);
  return ids;
}

Brep_fixture_ids add_hole_sheet_on_bicubic(Test_block& block, double bump) {
  std::vector<double> poles;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
      poles.insert(poles.end(), {1.0 * i, 1.0 * j + 0.2 * i, inner ? bump : 0.0, 1});
    }
  const double knots[6] = {0, 0, 0, 3, 3, 3}, origin[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short(3), short(3), short(4), short(4), poles.data(), 0.0, knots,
                                knots, origin, short(0), short(0), short(0), short(0), short(0), short(0), short(0));
  std::vector<Uv_quadratic> hole;
  Brep_fixture_ids ids = add_bspline_hole_sheet(block, hole, s);
  finish_faces(block, ids);
  return ids;
}

std::vector<Patch_solid> patch_solids() {
  return {Patch_solid::lens, Patch_solid::sphere_octant, Patch_solid::cylinder_quarters};
}

const char* patch_solid_name(Patch_solid kind) {
  switch (kind) {
    case Patch_solid::lens: return "lens";
    case Patch_solid::sphere_octant: return "sphere_octant";
    default: return "cylinder_quarters";
  }
}

Brep_fixture_ids add_patch_solid(Test_block& block, Patch_solid kind) {
  Brep_fixture_ids ids;
  switch (kind) {
    case Patch_solid::lens: ids = add_lens_brep(block); break;
    case Patch_solid::sphere_octant: ids = add_sphere_octant_brep(block); break;
    case Patch_solid::cylinder_quarters: ids = add_cylinder_quarters_brep(block); break;
  }
  finish_faces(block, ids);
  return ids;
}

Brep_fixture_ids add_cylinder_bands_solid(Test_block& block, int bands, bool split) {
  Brep_fixture_ids ids = add_cylinder_quarters_brep(block, 2.0, 1.0 * bands, bands, split);
  finish_faces(block, ids);
  return ids;
}

// The fixtures' defaults: lens caps of radius 3 whose centres lie 1.5 off
// the middle (cap height 1.5), the octant of radius 3, the cylinder of
// radius 2 and height 5.
double patch_solid_volume(Patch_solid kind) {
  switch (kind) {
    case Patch_solid::lens: return 2 * kPi * 1.5 * 1.5 * (3 * 3.0 - 1.5) / 3;
    case Patch_solid::sphere_octant: return kPi * 27.0 / 6;
    default: return kPi * 4.0 * 5.0;
  }
}

double patch_solid_area(Patch_solid kind) {
  switch (kind) {
    case Patch_solid::lens: return 2 * 2 * kPi * 3.0 * 1.5;
    case Patch_solid::sphere_octant: return kPi * 9.0 / 2 + 3 * kPi * 9.0 / 4;
    default: return 2 * kPi * 2.0 * 5.0 + 2 * kPi * 4.0;
  }
}

double solid_volume(Solid_kind kind) {
  switch (kind) {
    case Solid_kind::cube: return 1000.0;
    case Solid_kind::sphere: return 4.0 / 3.0 * kPi * 27.0;
    case Solid_kind::torus: return 2.0 * kPi * kPi * 5.0 * 1.5 * 1.5;
    default: return kPi * 4.0 * 5.0;
  }
}

double solid_area(Solid_kind kind) {
  switch (kind) {
    case Solid_kind::cube: return 600.0;
    case Solid_kind::sphere: return 4.0 * kPi * 9.0;
    case Solid_kind::torus: return 4.0 * kPi * kPi * 5.0 * 1.5;
    default: return 2.0 * kPi * 2.0 * 5.0 + 2.0 * kPi * 4.0;
  }
}

}  // namespace facet_solids
