#include "tests/nx_write/nx_write_fixture.h"

#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/curve_records.h"

void Nx_write_test::SetUp() {
  Gcv_test::SetUp();
  reset_nx_write_state();
  nx_faults_off();
}

void Nx_write_test::TearDown() {
  nx_faults_off();
  nx_before_close_hook = nullptr;
  if (UF_is_initialized() == 1) {
    UF_PART_close_all();
    UF_terminate();
  }
  reset_nx_write_state();
  Gcv_test::TearDown();
}

namespace nxw {

int add_design(Test_block& b, double units) {
  return b.add(GCO_DESIGN, create_design(900, "TEST", 'a', 0, 0, units));
}

int add_point(Test_block& b, Vec3 p, const Slot_spec& spec) {
  return b.add(GCO_POINT, create_point(POINT_MODE_VALUES, p[0], p[1], p[2]), spec);
}

int add_conic(Test_block& b, char form, Vec3 centre, Vec3 x, Vec3 y, double theta, double hmajor, double hminor,
              double start, double end, const Slot_spec& spec) {
  const Vec3 z = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  double orient[9];
  for (int i = 0; i < 3; ++i) {
    orient[3 * i] = x[static_cast<std::size_t>(i)];
    orient[3 * i + 1] = y[static_cast<std::size_t>(i)];
    orient[3 * i + 2] = z[static_cast<std::size_t>(i)];
  }
  // The plane-frame vertex whose model point is the centre (orient is
  // orthonormal: its transpose inverts it).
  double v[3];
  for (int j = 0; j < 3; ++j)
    v[j] = orient[j] * centre[0] + orient[3 + j] * centre[1] + orient[6 + j] * centre[2];
  CONIC* c = nullptr;
  switch (form) {
    case 'a': c = create_conic(CONIC_MODE_ARC, v, hmajor, start, end, orient); break;
    case 'e': c = create_conic(CONIC_MODE_ELLIPSE, v, theta, hmajor, hminor, start, end, orient); break;
    case 'h': c = create_conic(CONIC_MODE_HYPERBOLA, v, theta, hmajor, hminor, start, end, orient); break;
    default: c = create_conic(CONIC_MODE_PARABOLA, v, theta, hmajor, start, end, orient); break;
  }
  return b.add(GCO_CONIC, c, spec);
}

int add_string(Test_block& b, const std::vector<std::vector<Vec3>>& sections, const Slot_spec& spec) {
  STRING* s = create_string(0);
  for (const auto& section : sections) {
    std::vector<double> xyz;
    for (const Vec3& p : section) xyz.insert(xyz.end(), p.begin(), p.end());
    modify_string(&s, STRING_MODIFY_APPEND, static_cast<int>(section.size()), xyz.data());
  }
  return b.add(GCO_STRING, s, spec);
}

int add_pcurve(Test_block& b, char form, int degree, const std::vector<std::vector<double>>& poles,
               const std::vector<double>& knots, short trim, std::array<double, 2> extents, const Slot_spec& spec) {
  PCURVE* c = nullptr;
  if (form == 'n') {
    short rational = 0;
    for (const auto& pole : poles) rational = rational || pole[3] != 1 ? 1 : 0;
    c = curve_fixtures::nurbs_pcurve(degree, poles, knots, {0, 0, 0}, trim, {extents[0], extents[1]}, rational);
  } else {
    const std::vector<double> flat = curve_fixtures::flat_poles(poles);
    c = create_pcurve(form == 's' ? PCURVE_MODE_BSPLINE : PCURVE_MODE_BEZIER, static_cast<short>(degree),
                      static_cast<short>(poles.size()), flat.data());
  }
  return b.add(GCO_PCURVE, c, spec);
}

void tag(Test_block& b, int id, const char* name) { b.add_text(id, 1001, "TAG", name, 'k'); }

void colour(Test_block& b, int id, int system, int value) { b.add_ints(id, 1002, "COLOUR", {system, value}, 'k'); }

int round_trip(Test_block& b, const std::string& part, nxrt::Result& r, bool expect_same) {
  const int rc = nxrt::write_and_open(*b.block(), part, r);
  if (expect_same)
    for (const std::string& d : nxrt::compare(*b.block(), r)) ADD_FAILURE() << d;
  return rc;
}

}  // namespace nxw
