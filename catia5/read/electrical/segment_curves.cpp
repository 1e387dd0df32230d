// Bundle segment curves as GCO curves (segment_curves.h).
#include "catia5/read/electrical/segment_curves.h"

#include <memory>
#include <vector>

#include "geometry/eval/pcurve_trim.h"
#include "model_repair/knot_removal.h"

// Converts a modeller NURBS curve into a PCURVE record: knots are expanded by multiplicity, poles
// are shifted to the first pole and stored with their weights, and a periodic curve is unrolled.
// The knot count is then checked before the record is created, trimmed to the curve's limits and
// thinned of needless knots. The caller owns the result and must handle null.
PCURVE* elec_nurbs_to_pcurve(const CATNurbsCurve& curve) {
  const std::unique_ptr<CATKnotVector> knots(curve.GetKnotVector());
  if (!knots) return nullptr;
  const int d = knots->GetDegree();
  const int periodic = knots->IsPeriodic();
  const int np = curve.GetNumberOfControlPoints();
  const int nk = knots->GetNumberOfKnots();
  if (np < 1 || nk < 2) return nullptr;
  // The expanded knots without the outer ones.
  std::vector<double> u;
  for (int j = 1; j <= nk; ++j) {
    int m = knots->GetKnotMultiplicity(j);
    // The first and last knots each lose one copy. A cubic with 4 poles and knots 0 and 1 of
    // multiplicity 4 gives 0, 0, 0, 1, 1, 1.
    if (j == 1 || j == nk) --m;
    for (int k = 0; k < m; ++k) u.push_back(knots->GetKnotValue(j));
  }
  const int K = static_cast<int>(u.size());
  // Poles relative to the first one, with their weights.
  double origin[3];
  curve.GetOneControlPoint(1).GetCoord(origin);
  std::vector<double> poles;
  for (int i = 1; i <= np; ++i) {
    double x[3];
    curve.GetOneControlPoint(i).GetCoord(x);
    poles.insert(poles.end(), {x[0] - origin[0], x[1] - origin[1], x[2] - origin[2], curve.GetOneWeight(i)});
  }
  std::vector<double> out = u;
  int count = np;
  // K must exceed d because the wrap below reads u[K - 1 - d] and u[d]. The added knots repeat the
  // spacing from the other end, shifted by last - first.
  if (periodic && K > d) {
    // The first d poles again after the last; d knots before and after.
    for (int i = 0; i < d; ++i)
      for (int k = 0; k < 4; ++k) poles.push_back(poles[static_cast<std::size_t>(4 * (i % np) + k)]);
    count = np + d;
    const double first = u[0], last = u[static_cast<std::size_t>(K - 1)];
    out.assign(static_cast<std::size_t>(K + 2 * d), 0.0);
    for (int j = 0; j < K; ++j) out[static_cast<std::size_t>(j + d)] = u[static_cast<std::size_t>(j)];
    for (int j = 0; j < d; ++j) {
      out[static_cast<std::size_t>(j)] = first - (last - u[static_cast<std::size_t>(K - 1 - d + j)]);
      out[static_cast<std::size_t>(K + d + j)] = u[static_cast<std::size_t>(j + 1)] + (last - first);
    }
  }
  // Without the outer knots, a curve of `count` poles and degree d needs count + d - 1 knots: 4
  // poles of degree 3 need 6. A mismatch gives null before a record is built.
  if (static_cast<int>(out.size()) != count + d - 1) return nullptr;
  CATCrvLimits limits;
  curve.GetLimits(limits);
  double extents[2] = {limits.GetLow(), limits.GetHigh()};
  PCURVE* record = create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(d), static_cast<short>(count), poles.data(),
                                 out.data(), origin, static_cast<short>(0), extents,
                                 static_cast<short>(knots->IsUniform()), static_cast<short>(curve.IsRational()),
                                 static_cast<short>(0), static_cast<short>(0), static_cast<short>(0));
  if (record) {
    // Trimming gets the record's address and may change the pointer, hence the second test before
    // knots are removed.
    trim_pcurve(&record);
    // Knot copies the curve can do without, within 1e-5.
    if (record) remove_pcurve_knots_tol(record, 1e-5);
  }
  return record;
}
