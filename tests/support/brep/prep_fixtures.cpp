// Fixtures of the B-rep preparation.
#include "tests/support/brep/prep_fixtures.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "tests/support/curve_records.h"

namespace prep_fixtures {

namespace {

STRING* segment(double x0, double y0, double z0, double x1, double y1, double z1) {
  const double points[6] = {x0, y0, z0, x1, y1, z1};
  return create_string(STRING_ITEM_POINTS_ADDRESS, 2, points, STRING_ITEM_END);
}

GENERATOR* holding(int type, void* record) {
  void* r = record;
  return create_generator(GENERATOR_MODE_COPY, type, &r);
}

}  // namespace

PCURVE* cornered_pcurve(bool on_axis) {
  return curve_fixtures::nurbs_pcurve(3,
                                      {{1, 0, 0, 1},
                                       {2, 0, 0.3, 1},
                                       {2, 0, 0.7, 1},
                                       {2, 0, 1, 1},
                                       {1.5, 0, 1.3, 1},
                                       {1, 0, 1.6, 1},
                                       {on_axis ? 0.0 : 0.5, 0, 2, 1}},
                                      {0, 0, 0, 1, 1, 1, 2, 2, 2});
}

TCYLINDER* cornered_tcylinder(int sections) {
  PCURVE* g = cornered_pcurve();
  STRING* d = nullptr;
  if (sections == 1) {
    d = segment(0, 0, 0, 0, 3, 0);
  } else {
    const double second[6] = {0, 3, 0, 0, 4, 0};
    d = segment(0, 0, 0, 0, 3, 0);
    modify_string(&d, 1, 2, second);
  }
  TCYLINDER* t = create_tcylinder(TCYLINDER_MODE_VALUES, 0.0, 3.0, GCO_STRING, reinterpret_cast<void**>(&d),
                                  GCO_PCURVE, reinterpret_cast<void**>(&g));
  free_string(&d);
  free_pcurve(&g);
  return t;
}

SREVOLUTION* cornered_srevolution(bool on_axis, bool axial) {
  PCURVE* profile = axial ? curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {0, 0, 2, 1}}, {0, 1})
                          : cornered_pcurve(on_axis);
  STRING* axis = segment(0, 0, 0, 0, 0, 1);
  GENERATOR* gen = holding(GCO_PCURVE, profile);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, M_PI / 2, &axis, &gen);
  free_generator(&gen);
  free_string(&axis);
  free_pcurve(&profile);
  return s;
}

}  // namespace prep_fixtures
