// Field-by-field comparison of the curve and surface records for the round
// trips: every field of a record and of its sub-records (strings,
// generators and their held records); derived data only by presence.
#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "tests/support/record_compare.h"

namespace {
template <class T>
const T* as(const void* record) {
  return static_cast<const T*>(record);
}

// Compares a sub-record under a name of its own.
void nested(const char* name, const void* a, const void* b, Differences& d,
            void (*compare)(const void*, const void*, Differences&)) {
  if (!d.both(name, a, b)) return;
  const std::string place = d.place();
  d.set_place(place + name + ".");
  compare(a, b, d);
  d.set_place(place);
}

void poles(const char* name, const GCO_POLE* a, const GCO_POLE* b, int n, Differences& d) {
  if (n <= 0 || !d.both(name, a, b)) return;
  d.reals(name, &a[0][0], &b[0][0], 4 * n);
}
}  // namespace

void compare_point(const void* pa, const void* pb, Differences& d) {
  const POINT* a = as<POINT>(pa);
  const POINT* b = as<POINT>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.real("x", a->x, b->x);
  d.real("y", a->y, b->y);
  d.real("z", a->z, b->z);
}

void compare_conic(const void* pa, const void* pb, Differences& d) {
  const CONIC* a = as<CONIC>(pa);
  const CONIC* b = as<CONIC>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("type", a->type, b->type);
  d.real("vertex.x", a->vertex.x, b->vertex.x);
  d.real("vertex.y", a->vertex.y, b->vertex.y);
  d.real("vertex.z", a->vertex.z, b->vertex.z);
  d.real("theta", a->theta, b->theta);
  d.real("hmajor", a->hmajor, b->hmajor);
  d.real("hminor", a->hminor, b->hminor);
  d.real("start_angle", a->start_angle, b->start_angle);
  d.real("end_angle", a->end_angle, b->end_angle);
  d.reals("orient", &a->orient[0][0], &b->orient[0][0], 9);
}

void compare_string(const void* pa, const void* pb, Differences& d) {
  const STRING* a = as<STRING>(pa);
  const STRING* b = as<STRING>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("nsections", a->nsections, b->nsections);
  if (a->nsections != b->nsections || !d.both("sections", a->sections, b->sections)) return;
  for (int s = 0; s < a->nsections; ++s) {
    const std::string name = "sections[" + std::to_string(s) + "].";
    const STRING_SECTION& x = a->sections[s];
    const STRING_SECTION& y = b->sections[s];
    d.number((name + "npoints").c_str(), x.npoints, y.npoints);
    if (x.npoints == y.npoints && x.npoints > 0 && d.both((name + "points").c_str(), x.points, y.points))
      d.reals((name + "points").c_str(), &x.points[0].x, &y.points[0].x, 3 * x.npoints);
  }
}

void compare_pcurve(const void* pa, const void* pb, Differences& d) {
  const PCURVE* a = as<PCURVE>(pa);
  const PCURVE* b = as<PCURVE>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("form", a->form, b->form);
  d.number("degree", a->degree, b->degree);
  d.number("npoints", a->npoints, b->npoints);
  if (a->npoints == b->npoints) poles("poles", a->poles, b->poles, a->npoints, d);
  if (a->npoints == b->npoints && a->degree == b->degree && d.both("knots", a->knots, b->knots))
    d.reals("knots", a->knots, b->knots, a->npoints + a->degree - 1);
  d.reals("origin", a->origin, b->origin, 3);
  d.number("trim_flag", a->trim_flag, b->trim_flag);
  d.reals("extents", a->extents, b->extents, 2);
  d.number("uniform", a->uniform, b->uniform);
  d.number("rational", a->rational, b->rational);
  for (int k = 0; k < 3; ++k) {
    d.number(("extra_flags[" + std::to_string(k) + "]").c_str(), a->extra_flags[k], b->extra_flags[k]);
  }
  d.both("cache", a->cache, b->cache);
}

void compare_psurface(const void* pa, const void* pb, Differences& d) {
  const PSURFACE* a = as<PSURFACE>(pa);
  const PSURFACE* b = as<PSURFACE>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("form", a->form, b->form);
  d.number("degree_u", a->degree_u, b->degree_u);
  d.number("degree_v", a->degree_v, b->degree_v);
  d.number("ncols", a->ncols, b->ncols);
  d.number("nrows", a->nrows, b->nrows);
  d.real("aux_value", a->aux_value, b->aux_value);
  const bool same_grid = a->ncols == b->ncols && a->nrows == b->nrows;
  if (same_grid && a->nrows > 0 && d.both("rows", a->rows, b->rows)) {
    for (int r = 0; r < a->nrows; ++r) {
      poles(("rows[" + std::to_string(r) + "]").c_str(), a->rows[r], b->rows[r], a->ncols, d);
    }
  }
  if (same_grid && a->degree_u == b->degree_u && d.both("uknots", a->uknots, b->uknots))
    d.reals("uknots", a->uknots, b->uknots, a->ncols + a->degree_u - 1);
  if (same_grid && a->degree_v == b->degree_v && d.both("vknots", a->vknots, b->vknots))
    d.reals("vknots", a->vknots, b->vknots, a->nrows + a->degree_v - 1);
  d.reals("origin", a->origin, b->origin, 3);
  d.number("uniform_u", a->uniform_u, b->uniform_u);
  d.number("uniform_v", a->uniform_v, b->uniform_v);
  d.number("rational", a->rational, b->rational);
  d.number("uclosed", a->uclosed, b->uclosed);
  d.number("vclosed", a->vclosed, b->vclosed);
  d.number("extra_flags[0]", a->extra_flags[0], b->extra_flags[0]);
  d.number("extra_flags[1]", a->extra_flags[1], b->extra_flags[1]);
  d.number("work_flags[0]", a->work_flags[0], b->work_flags[0]);
  d.number("work_flags[1]", a->work_flags[1], b->work_flags[1]);
  d.number("pdegen", a->pdegen, b->pdegen);
  d.both("cache", a->cache, b->cache);
}

void compare_generator(const void* pa, const void* pb, Differences& d) {
  const GENERATOR* a = as<GENERATOR>(pa);
  const GENERATOR* b = as<GENERATOR>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("gen_type", a->gen_type, b->gen_type);
  if (a->gen_type != b->gen_type || !d.both("gen_entity", a->gen_entity, b->gen_entity)) return;
  const std::string place = d.place();
  d.set_place(place + "gen_entity.");
  compare_records(a->gen_type, a->gen_entity, b->gen_entity, d);
  d.set_place(place);
}

void compare_tcylinder(const void* pa, const void* pb, Differences& d) {
  const TCYLINDER* a = as<TCYLINDER>(pa);
  const TCYLINDER* b = as<TCYLINDER>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.real("low_bound", a->low_bound, b->low_bound);
  d.real("high_bound", a->high_bound, b->high_bound);
  nested("directrix", a->directrix, b->directrix, d, compare_generator);
  nested("generator", a->generator, b->generator, d, compare_generator);
  d.both("cache", a->cache, b->cache);
}

void compare_srevolution(const void* pa, const void* pb, Differences& d) {
  const SREVOLUTION* a = as<SREVOLUTION>(pa);
  const SREVOLUTION* b = as<SREVOLUTION>(pb);
  d.number("record_type", a->record_type, b->record_type);
  nested("axis", a->axis, b->axis, d, compare_string);
  d.real("start_angle", a->start_angle, b->start_angle);
  d.real("end_angle", a->end_angle, b->end_angle);
  nested("generator", a->generator, b->generator, d, compare_generator);
  d.both("cache", a->cache, b->cache);
}

void compare_rsurface(const void* pa, const void* pb, Differences& d) {
  const RSURFACE* a = as<RSURFACE>(pa);
  const RSURFACE* b = as<RSURFACE>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("jdir", a->jdir, b->jdir);
  d.number("pform", a->pform, b->pform);
  d.real("Vstart", a->Vstart, b->Vstart);
  d.real("Vend", a->Vend, b->Vend);
  nested("point_string", a->point_string, b->point_string, d, compare_string);
  if (!d.both("curves", a->curves, b->curves)) return;
  nested("curves[0]", a->curves[0], b->curves[0], d, compare_generator);
  nested("curves[1]", a->curves[1], b->curves[1], d, compare_generator);
}

void compare_plane(const void* pa, const void* pb, Differences& d) {
  const PLANE* a = as<PLANE>(pa);
  const PLANE* b = as<PLANE>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.real("a", a->a, b->a);
  d.real("b", a->b, b->b);
  d.real("c", a->c, b->c);
  d.real("d", a->d, b->d);
  d.reals("org", a->org, b->org, 3);
  d.reals("uvec", a->uvec, b->uvec, 3);
  d.reals("vvec", a->vvec, b->vvec, 3);
}

void compare_cst(const void* pa, const void* pb, Differences& d) {
  const CST* a = as<CST>(pa);
  const CST* b = as<CST>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("num_points", a->num_points, b->num_points);
  d.number("inv_dir", a->inv_dir, b->inv_dir);
  if (a->num_points != b->num_points || a->num_points <= 0 ||
      !d.both("cst_pt_blk", a->cst_pt_blk, b->cst_pt_blk))
    return;
  for (int p = 0; p < a->num_points; ++p) {
    const std::string name = "cst_pt_blk[" + std::to_string(p) + "].";
    const CST_PT_BLK& x = a->cst_pt_blk[p];
    const CST_PT_BLK& y = b->cst_pt_blk[p];
    d.number((name + "constraints").c_str(), x.constraints, y.constraints);
    d.number((name + "pt_lock_con").c_str(), x.pt_lock_con, y.pt_lock_con);
    d.reals((name + "cst_pt").c_str(), x.cst_pt, y.cst_pt, 3);
    int vectors = 0, scalars = 0;
    cst_constraint_counts(x.constraints, &vectors, &scalars);
    if (vectors > 0 && d.both((name + "cst_vec").c_str(), x.cst_vec, y.cst_vec))
      d.reals((name + "cst_vec").c_str(), &x.cst_vec[0].i, &y.cst_vec[0].i, 3 * vectors);
    if (d.both((name + "cst_crv").c_str(), x.cst_crv, y.cst_crv))
      d.real((name + "cst_crv").c_str(), *x.cst_crv, *y.cst_crv);
  }
}

void compare_comp_crv(const void* pa, const void* pb, Differences& d) {
  const COMP_CRV* a = as<COMP_CRV>(pa);
  const COMP_CRV* b = as<COMP_CRV>(pb);
  d.number("record_type", a->record_type, b->record_type);
  d.number("ncurves", a->ncurves, b->ncurves);
  if (a->ncurves == b->ncurves) {
    d.ints("curve_ids", a->curve_ids, b->curve_ids, a->ncurves);
    d.ints("directions", a->directions, b->directions, a->ncurves);
    d.ints("continuity", a->continuity, b->continuity, a->ncurves);
  }
  d.number("closed", a->closed, b->closed);
  d.real("tolerance", a->tolerance, b->tolerance);
}
