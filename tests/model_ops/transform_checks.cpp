// Test-only transforms and record comparisons for the transformation tests.
#include "tests/model_ops/transform_checks.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "gco/file/gco_body_dispatch.h"
#include "tests/support/gco_stream_support.h"

namespace {

constexpr double pi = 3.141592653589793;

Test_transform from_linear(const double m[3][3], const double t[3]) {
  Test_transform out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.transform[r][c] = m[r][c];
  for (int c = 0; c < 3; ++c) out.transform[3][c] = t ? t[c] : 0.0;
  derive_transform_values(out.transform, out.unit_trans, &out.scale, &out.det);
  return out;
}

}  // namespace

Test_transform turn_about_z(double degrees, double s, const double t[3]) {
  const double a = degrees * pi / 180.0;
  const double m[3][3] = {{s * std::cos(a), s * std::sin(a), 0},
                          {-s * std::sin(a), s * std::cos(a), 0},
                          {0, 0, s}};
  return from_linear(m, t);
}

Test_transform scaled(double s, double tx, double ty, double tz) {
  const double m[3][3] = {{s, 0, 0}, {0, s, 0}, {0, 0, s}};
  const double t[3] = {tx, ty, tz};
  return from_linear(m, t);
}

Test_transform mirror_x(double tx, double ty, double tz) {
  const double m[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double t[3] = {tx, ty, tz};
  return from_linear(m, t);
}

Test_transform placement(const double axis[3], double degrees, double s, const double t[3],
                         bool mirror) {
  const double a = degrees * pi / 180.0;
  const double c = std::cos(a), sn = std::sin(a), k = 1.0 - c;
  const double x = axis[0], y = axis[1], z = axis[2];
  // Rows are the images of the axes: row i = R e_i with R the column-form
  // rotation, i.e. the transpose of the usual matrix.
  const double r[3][3] = {{c + x * x * k, y * x * k + z * sn, z * x * k - y * sn},
                          {x * y * k - z * sn, c + y * y * k, z * y * k + x * sn},
                          {x * z * k + y * sn, y * z * k - x * sn, c + z * z * k}};
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = s * r[i][j] * ((mirror && i == 0) ? -1.0 : 1.0);
  return from_linear(m, t);
}

Test_transform inverse_of(const Test_transform& t) {
  const auto& a = t.transform;
  const double det = t.det;
  double inv[3][3];
  inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
  inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
  inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
  inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  // p' = p A + t, so p = (p' - t) A^-1: the translation is -t A^-1.
  double back[3];
  for (int c = 0; c < 3; ++c)
    back[c] = -(a[3][0] * inv[0][c] + a[3][1] * inv[1][c] + a[3][2] * inv[2][c]);
  return from_linear(inv, back);
}

std::string record_body_text(const std::string& path, int type, void* record) {
  return after_magic(write_gco_values(path, GCO_FORM_ASCII, [&](gco_stream* s) {
    int status = 0;
    put_record_body(s, type, record, &status);
    return status;
  }));
}

namespace {

std::vector<std::string> tokens_of(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (char ch : text) {
    if (ch == ' ' || ch == '\n' || ch == '\r' || ch == ',') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += ch;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

bool as_number(const std::string& token, double* value) {
  char* end = nullptr;
  *value = std::strtod(token.c_str(), &end);
  return end && *end == '\0' && end != token.c_str();
}

}  // namespace

::testing::AssertionResult bodies_near(const std::string& expected, const std::string& actual,
                                       double tolerance) {
  const auto a = tokens_of(expected);
  const auto b = tokens_of(actual);
  if (a.empty()) return ::testing::AssertionFailure() << "no body written";
  if (a.size() != b.size())
    return ::testing::AssertionFailure()
           << a.size() << " tokens expected, " << b.size() << " found:\n"
           << expected << "\n---\n" << actual;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double x = 0, y = 0;
    const bool numbers = as_number(a[i], &x) && as_number(b[i], &y);
    if (numbers ? std::fabs(x - y) > tolerance : a[i] != b[i])
      return ::testing::AssertionFailure() << "token " << i << ": " << a[i] << " expected, "
                                           << b[i] << " found:\n"
                                           << expected << "\n---\n" << actual;
  }
  return ::testing::AssertionSuccess();
}
