// The curved fixtures of the validation pass with their curve lists, the
// annulus sheet of two single-edge loops, and the line-crossing question.
#include "tests/support/brep/validation_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_boxes.h"

const std::vector<Validation_fixture>& validation_fixtures() {
  static const std::vector<Validation_fixture> list = {
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, true, false},
      {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }, true, false},
      {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b); }, true, true},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }, true, false},
      {"collapsed-row psurface", [](Test_block& b) { return add_collapsed_psurface_sheet(b); }, false, false},
  };
  return list;
}

const Validation_fixture& validation_fixture(const std::string& name) {
  for (const Validation_fixture& f : validation_fixtures())
    if (name == f.name) return f;
  ADD_FAILURE() << "no validation fixture " << name;
  return validation_fixtures().front();
}

Brep_fixture_ids add_validation_solid(Test_block& block, const Validation_fixture& fixture) {
  const Brep_fixture_ids ids = fixture.build(block);
  for (int face : ids.faces) EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), 0) << fixture.name;
  return ids;
}

Brep_check_options validation_check_options(const Validation_fixture& fixture) {
  Brep_check_options o;
  o.closed = fixture.closed;
  o.wrapping_loops = fixture.wrapping;
  return o;
}

Brep_fixture_ids add_annulus_sheet(Test_block& block, double outer, double inner) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, origin[3] = {0, 0, 0};
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double pi = std::acos(-1.0);
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{outer, 0, 0}, {inner, 0, 0}};
  s.edges = {{GCO_CONIC, create_conic(CONIC_MODE_ARC, origin, outer, 0.0, 2 * pi, orient), 0, 0},
             {GCO_CONIC, create_conic(CONIC_MODE_ARC, origin, inner, 0.0, 2 * pi, orient), 1, 1}};
  s.faces = {{GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, origin, x, y), 1,
              {{along(0, 1)}, {along(1, -1)}}}};
  const Brep_fixture_ids ids = add_curved_shape(block, s);
  EXPECT_EQ(make_face_curvelist_rebuild(block.block(), ids.faces[0]), 0);
  return ids;
}

void face_box_lines(Test_block& block, int face, double lines[6], int closed[2]) {
  const FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
  double box[4] = {0, 0, 0, 0};
  closed[0] = closed[1] = 0;
  EXPECT_EQ(check_surface_closed(block.block(), f->surfid, &closed[0], &closed[1], box), 0);
  lines[0] = box[0], lines[1] = box[1], lines[4] = box[2], lines[5] = box[3];
  lines[2] = 0.5 * (box[0] + box[2]);
  lines[3] = 0.5 * (box[1] + box[3]);
}

std::vector<std::string> iso_line_crossings(Test_block& block, int face, double margin) {
  std::vector<std::string> out;
  const FACE* f = brep_record<FACE>(block.block(), face, GCO_FACE);
  double lines[6];
  int closed[2];
  face_box_lines(block, face, lines, closed);
  const int total = sum_counts(f->nedges, f->ndom);
  for (int k = 0; k < total; ++k) {
    PCURVE* c = f->edgeptr[k] > 0 ? f->edgecurve[k] : nullptr;
    if (!c) continue;
    std::vector<double> uv;
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0;
      double p[3] = {0, 0, 0};
      EXPECT_EQ(eval_pcurve(c, 1, &t, 1, p), 0);
      uv.insert(uv.end(), {p[0], p[1]});
    }
    for (int a = 0; a < 2; ++a) {
      if (!closed[a]) continue;
      const double lo = lines[a], period = lines[4 + a] - lines[a], half = 0.5 * period;
      double low = uv[a], high = uv[a];
      for (size_t i = a; i < uv.size(); i += 2) low = std::min(low, uv[i]), high = std::max(high, uv[i]);
      // Every line lo + j half between the curve's extremes.
      for (int j = static_cast<int>(std::floor((low - lo) / half)); lo + j * half <= high; ++j) {
        const double line = lo + j * half;
        if (low < line - margin * period && high > line + margin * period)
          out.push_back("use " + std::to_string(k) + " crosses " + (a == 0 ? "u" : "v") + " = " +
                        std::to_string(line));
      }
    }
  }
  return out;
}
