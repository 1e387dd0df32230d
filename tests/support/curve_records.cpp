// Test-only builders for the curve and surface records.
#include "tests/support/curve_records.h"

#include "gco/records/curves.h"
#include "runtime/core/gco_error.h"

namespace curve_fixtures {

std::string gco_error_report(int code, const char* function_name) {
  return "\n%GCO_ERR% " + std::to_string(code) + " in Function [" + function_name + "]\n [" +
         gco_error_text(code) + "]\n";
}

std::vector<double> flat_poles(const std::vector<std::vector<double>>& poles) {
  std::vector<double> flat;
  for (const auto& p : poles) flat.insert(flat.end(), p.begin(), p.end());
  return flat;
}

PCURVE* nurbs_pcurve(int degree, const std::vector<std::vector<double>>& poles,
                     const std::vector<double>& knots, const std::vector<double>& origin,
                     short trim_flag, const std::vector<double>& extents, short rational) {
  const std::vector<double> flat = flat_poles(poles);
  return create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(degree),
                       static_cast<short>(poles.size()), flat.data(), knots.data(), origin.data(),
                       trim_flag, extents.data(), static_cast<short>(0), rational,
                       static_cast<short>(0), static_cast<short>(0), static_cast<short>(0));
}

std::vector<double> pcurve_knots(const PCURVE* curve) {
  if (!curve || !curve->knots) return {};
  return std::vector<double>(curve->knots, curve->knots + curve->npoints + curve->degree - 1);
}

}  // namespace curve_fixtures
