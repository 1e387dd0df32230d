#include "tests/model_repair/repair_nets.h"

#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/geometry/nurbs_nets.h"

namespace repair_nets {

namespace {

std::vector<double> stored_knots(const TColStd_Array1OfReal& knots, const TColStd_Array1OfInteger& mults) {
  std::vector<double> full;
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) full.insert(full.end(), mults(i), knots(i));
  return std::vector<double>(full.begin() + 1, full.end() - 1);
}

}  // namespace

PSURFACE* from_occt(const Handle(Geom_BSplineSurface)& s, const double origin[3]) {
  const int nc = s->NbUPoles(), nr = s->NbVPoles();
  const bool rational = s->IsURational() || s->IsVRational();
  std::vector<double> poles;
  for (int j = 1; j <= nr; ++j)
    for (int i = 1; i <= nc; ++i) {
      const gp_Pnt p = s->Pole(i, j);
      poles.insert(poles.end(), {p.X() - origin[0], p.Y() - origin[1], p.Z() - origin[2], rational ? s->Weight(i, j) : 1.0});
    }
  TColStd_Array1OfReal uk(1, s->NbUKnots()), vk(1, s->NbVKnots());
  TColStd_Array1OfInteger um(1, s->NbUKnots()), vm(1, s->NbVKnots());
  s->UKnots(uk);
  s->VKnots(vk);
  s->UMultiplicities(um);
  s->VMultiplicities(vm);
  return nurbs_nets::make_psurface('n', s->UDegree(), s->VDegree(), nc, nr, poles, stored_knots(uk, um),
                                   stored_knots(vk, vm), rational ? 1 : 0, origin);
}

PCURVE* from_occt(const Handle(Geom_BSplineCurve)& c) {
  std::vector<double> poles;
  for (int i = 1; i <= c->NbPoles(); ++i) {
    const gp_Pnt p = c->Pole(i);
    poles.insert(poles.end(), {p.X(), p.Y(), p.Z(), c->IsRational() ? c->Weight(i) : 1.0});
  }
  TColStd_Array1OfReal k(1, c->NbKnots());
  TColStd_Array1OfInteger m(1, c->NbKnots());
  c->Knots(k);
  c->Multiplicities(m);
  return nurbs_nets::make_pcurve('n', c->Degree(), poles, stored_knots(k, m), c->IsRational() ? 1 : 0);
}

double grid_distance(PSURFACE* surface, const Handle(Geom_BSplineSurface)& reference, int n) {
  double u0, u1, v0, v1;
  reference->Bounds(u0, u1, v0, v1);
  std::vector<double> uv;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      uv.push_back(u0 + (u1 - u0) * i / (n - 1));
      uv.push_back(v0 + (v1 - v0) * j / (n - 1));
    }
  std::vector<double> pts(3 * uv.size() / 2);
  if (eval_psurface_point(surface, static_cast<int>(uv.size() / 2), uv.data(), pts.data()) != 0) return HUGE_VAL;
  double worst = 0;
  for (std::size_t k = 0; k < uv.size() / 2; ++k) {
    const gp_Pnt p = reference->Value(uv[2 * k], uv[2 * k + 1]);
    worst = std::max(worst, p.Distance(gp_Pnt(pts[3 * k], pts[3 * k + 1], pts[3 * k + 2])));
  }
  return worst;
}

std::vector<double> full_knots(const double* stored, int count) {
  std::vector<double> U{stored[0]};
  U.insert(U.end(), stored, stored + count);
  U.push_back(stored[count - 1]);
  return U;
}

}  // namespace repair_nets
