#pragma once
// Test-only builders and checks for the curve and surface records: records
// made from plain vectors, the expected text of a GCO error report, and
// field-by-field comparisons.

#include <string>
#include <vector>

struct PCURVE;

namespace curve_fixtures {

// A pcurve of form 'n' (mode 702) from its poles (x, y, z, w each), knots
// and origin; trim flag 0 and flags 0 unless given.
PCURVE* nurbs_pcurve(int degree, const std::vector<std::vector<double>>& poles,
                     const std::vector<double>& knots, const std::vector<double>& origin = {0, 0, 0},
                     short trim_flag = 0, const std::vector<double>& extents = {0, 0},
                     short rational = 0);

// Flat list of the x, y, z, w values of a pole list.
std::vector<double> flat_poles(const std::vector<std::vector<double>>& poles);

// The stored knots of a pcurve as a vector (npoints + degree - 1 values).
std::vector<double> pcurve_knots(const PCURVE* curve);

// Expects two records of a curve or surface type (a type code of a POINT
// to a COMP_CRV, or 20 for a GENERATOR) to hold the same values, field by
// field through every sub-record (the compare functions of
// record_compare.h); every difference is reported.
void expect_same_curve_record(int type, const void* expected, const void* actual);

// A record of every curve and surface type with distinct values in every
// field, for round trips: one entry per case, the type code, a name and the
// record (owned by the caller, released with release_curve_record).
struct Curve_case {
  int type;
  std::string name;
  void* record;
};
std::vector<Curve_case> curve_cases();
void release_curve_record(int type, void* record);

}  // namespace curve_fixtures
