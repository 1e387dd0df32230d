// Body writers of the curve and surface records in the .gco value kinds.
// Before writing, each checks that its record holds what the matching reader
// needs, so that no body is written that would not load back.
#include <algorithm>
#include <initializer_list>

#include "gco/file/curve_bodies.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "runtime/core/progress.h"

namespace {
// Writes values while the shared status is zero and keeps the first failure.
class Body {
 public:
  // Both pointers are borrowed. The status belongs to the caller, so a value that other code
  // stores in it between two calls stops the later writes here as well.
  Body(gco_stream* stream, int* status) : stream_(stream), status_(status) {}
  bool ok() const { return *status_ == 0; }
  void i(int v) {
    if (ok()) *status_ = put_int(stream_, v);
  }
  void s(short v) {
    if (ok()) *status_ = put_short(stream_, v);
  }
  void d(double v) {
    if (ok()) *status_ = put_double(stream_, v);
  }
  void p3(const double* v) {
    if (ok()) *status_ = put_point3(stream_, v);
  }
  void ds(const double* v, int n) {
    if (ok()) *status_ = put_doubles(stream_, v, n);
  }
  // n poles of four values each, as one run.
  void poles(const GCO_POLE* v, int n) {
    // The lambda maps a flat index to pole k / 4 and value k % 4, so k = 6 reads value 2 of pole
    // 1. Three poles go out as one run of 12 doubles.
    if (ok())
      *status_ = put_double_run(stream_, 4 * n, [v](int k) { return v[k / 4][k % 4]; });
  }

 private:
  gco_stream* stream_;
  int* status_;
};

// ---- what loads back -----------------------------------------------------
bool string_loadable(const STRING* s) {
  // The null test has to come first, as the other tests read through s. A string needs at least
  // one section, and each section at least one point.
  if (!s || s->nsections < 1 || !s->sections) return false;
  for (int i = 0; i < s->nsections; ++i) {
    if (s->sections[i].npoints < 1 || !s->sections[i].points) return false;
  }
  return true;
}

// The letter is tested before the orientation, and the null test before both, so
// conic_orientation_usable is reached only with a record of one of these four types.
bool conic_loadable(const CONIC* c) {
  return c && (c->type == 'a' || c->type == 'e' || c->type == 'h' || c->type == 'p') &&
         conic_orientation_usable(c);
}

bool pcurve_loadable(const PCURVE* c) {
  if (!c || c->npoints < 1 || c->degree < 0 || !c->poles) return false;
  // A knot list has npoints + degree - 1 values: 4 points of degree 3 need 6. Missing knots pass
  // only where that count is below 1, as for 1 point of degree 0, which needs 0.
  if (c->form == 'n') return c->knots || c->npoints + c->degree - 1 < 1;
  // These two forms carry no knots, and put_pcurve ends their body after the poles, so there is
  // nothing more to test.
  return c->form == 's' || c->form == 'z';
}

bool psurface_loadable(const PSURFACE* s) {
  if (!s || s->ncols < 1 || s->nrows < 1 || s->degree_u < 0 || s->degree_v < 0 || !s->rows) {
    return false;
  }
  // rows holds one pointer for each row, and put_psurface reads ncols poles through every one of
  // them. A single null row therefore refuses the whole surface.
  for (int r = 0; r < s->nrows; ++r) {
    if (!s->rows[r]) return false;
  }
  if (s->form == 'n') {
    // Each direction is judged by its own count: columns go with degree_u and rows with degree_v.
    // With 5 columns of degree 3, uknots must hold 7 values.
    return (s->uknots || s->ncols + s->degree_u - 1 < 1) &&
           (s->vknots || s->nrows + s->degree_v - 1 < 1);
  }
  return s->form == 's' || s->form == 'z';
}

// These are the record types that a generator can hold. Any other type is refused, so a swept
// surface cannot be nested inside a generator. A null record gives false in every case.
bool held_loadable(int type, const void* record) {
  switch (type) {
    case GCO_POINT:
      return record != nullptr;
    case GCO_CONIC:
      return conic_loadable(static_cast<const CONIC*>(record));
    case GCO_STRING:
      return string_loadable(static_cast<const STRING*>(record));
    case GCO_PCURVE:
      return pcurve_loadable(static_cast<const PCURVE*>(record));
    case GCO_PSURFACE:
      return psurface_loadable(static_cast<const PSURFACE*>(record));
    default:
      return false;
  }
}

bool generator_loadable(const GENERATOR* g) { return g && held_loadable(g->gen_type, g->gen_entity); }

bool cst_loadable(const CST* c) {
  // A record with 0 points is accepted without a block array; with 1 or more the array must be
  // there.
  if (!c || c->num_points < 0 || (c->num_points > 0 && !c->cst_pt_blk)) return false;
  for (int p = 0; p < c->num_points; ++p) {
    int vectors = 0, scalars = 0;
    // The bits in constraints decide how many vectors and scalars a point needs. put_cst makes the
    // same call on the same word, so what is tested here is what gets written there.
    cst_constraint_counts(c->cst_pt_blk[p].constraints, &vectors, &scalars);
    if ((vectors > 0 && !c->cst_pt_blk[p].cst_vec) || (scalars > 0 && !c->cst_pt_blk[p].cst_crv)) {
      return false;
    }
  }
  return true;
}

// The three lists run in parallel and share the count ncurves, so none of them may be missing.
bool comp_crv_loadable(const COMP_CRV* c) {
  return c && c->ncurves >= 1 && c->curve_ids && c->directions && c->continuity;
}

// Refuses a record that would not load back; true when it may be written.
bool writable(bool loadable, const char* what, int* status) {
  // An earlier error is kept and nothing is logged for this record. The loadable argument has been
  // worked out before this test runs, so the checks must cope with a null record even when the
  // status is already set.
  if (*status != 0) return false;
  if (loadable) return true;
  log_error("Error - %s record missing or incomplete, not written\n", what);
  *status = -1;
  return false;
}

// Expects a string that string_loadable has accepted. put_string uses it for a record of its own,
// and the surfaces use it for their axis or point string, with the same bytes in both cases.
void write_string(Body& body, gco_stream* stream, int* status, const STRING* s) {
  body.i(1);
  body.s(s->nsections);
  // put_string_section returns its result instead of looking at the status. Without the ok() test
  // in the loop, a later section could overwrite an earlier failure with 0.
  for (int i = 0; i < s->nsections && body.ok(); ++i) {
    *status = put_string_section(stream, &s->sections[i]);
  }
}

// Writes 1 and the type, then the complete body of the held record, including that body's own
// leading 1. The return values are ignored because the writers leave the same result in the shared
// status.
void write_generator(Body& body, gco_stream* stream, int* status, const GENERATOR* g) {
  body.i(1);
  body.i(g->gen_type);
  // The writers below stop by themselves on an error, but the default case would replace a failed
  // write with 10.
  if (!body.ok()) return;
  switch (g->gen_type) {
    case GCO_POINT:
      put_point(stream, static_cast<const POINT*>(g->gen_entity), status);
      break;
    case GCO_CONIC:
      put_conic(stream, static_cast<const CONIC*>(g->gen_entity), status);
      break;
    case GCO_STRING:
      put_string(stream, static_cast<const STRING*>(g->gen_entity), status);
      break;
    case GCO_PCURVE:
      put_pcurve(stream, static_cast<const PCURVE*>(g->gen_entity), status);
      break;
    case GCO_PSURFACE:
      put_psurface(stream, static_cast<const PSURFACE*>(g->gen_entity), status);
      break;
    default:
      *status = 10;
      break;
  }
}
}  // namespace

// ---- parts of bodies -----------------------------------------------------
int put_point3(gco_stream* stream, const double point[3]) { return put_doubles(stream, point, 3); }

int put_matrix3x3(gco_stream* stream, const double matrix[9]) {
  return put_doubles(stream, matrix, 9);
}

int put_pole(gco_stream* stream, const double pole[4]) { return put_doubles(stream, pole, 4); }

int put_string_section(gco_stream* stream, const STRING_SECTION* section) {
  if (const int r = put_short(stream, section->npoints); r != 0) return r;
  // x, y and z of ten points at a time, as one run.
  constexpr int piece = 10;
  // A fixed buffer for ten points avoids an allocation for long sections. A section of 23 points
  // goes out as runs of 30, 30 and 9 doubles.
  double xyz[3 * piece];
  for (int i = 0; i < section->npoints; i += piece) {
    // The last piece may be short. Without the limit the copy would read past the end of the
    // points.
    const int m = std::min(piece, section->npoints - i);
    for (int j = 0; j < m; ++j) {
      const GCO_XYZ& p = section->points[i + j];
      xyz[3 * j] = p.x;
      xyz[3 * j + 1] = p.y;
      xyz[3 * j + 2] = p.z;
    }
    if (const int r = put_doubles(stream, xyz, 3 * m); r != 0) return r;
  }
  return 0;
}

// ---- POINT, CONIC, STRING ------------------------------------------------
int put_point(gco_stream* stream, const POINT* point, int* status) {
  if (!writable(point != nullptr, "point", status)) return *status;
  Body body(stream, status);
  body.i(1);
  const double xyz[3] = {point->x, point->y, point->z};
  body.p3(xyz);
  return *status;
}

int put_conic(gco_stream* stream, const CONIC* conic, int* status) {
  if (!writable(conic_loadable(conic), "conic", status)) return *status;
  Body body(stream, status);
  body.i(1);
  // The type letter is widened and written as an int, not as a character.
  body.i(conic->type);
  const double vertex[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z};
  body.p3(vertex);
  body.d(conic->theta);
  body.d(conic->hmajor);
  body.d(conic->hminor);
  body.d(conic->start_angle);
  body.d(conic->end_angle);
  // The nine values are read as one block from the first element, row by row. put_matrix3x3 does
  // not look at the status, so the ok() test keeps it from hiding an earlier failure.
  if (body.ok()) *status = put_matrix3x3(stream, &conic->orient[0][0]);
  return *status;
}

int put_string(gco_stream* stream, const STRING* string, int* status) {
  if (!writable(string_loadable(string), "string", status)) return *status;
  Body body(stream, status);
  write_string(body, stream, status, string);
  return *status;
}

// ---- PCURVE, COMP_CRV, CST -----------------------------------------------
int put_pcurve(gco_stream* stream, const PCURVE* curve, int* status) {
  if (!writable(pcurve_loadable(curve), "pcurve", status)) return *status;
  Body body(stream, status);
  body.i(1);
  body.i(curve->form);
  body.s(curve->degree);
  body.s(curve->npoints);
  body.poles(curve->poles, curve->npoints);
  // The fields below are written for form 'n' only. The form goes out ahead of them, so the body
  // itself tells whether they follow.
  if (curve->form == 'n') {
    // This is the count that pcurve_loadable tested the knots against; the two expressions must
    // stay the same.
    const int nknots = curve->npoints + curve->degree - 1;
    body.ds(curve->knots, nknots);
    body.p3(curve->origin);
    body.s(curve->trim_flag);
    body.d(curve->extents[0]);
    body.d(curve->extents[1]);
    body.s(curve->uniform);
    body.s(curve->rational);
    for (short flag : curve->extra_flags) body.s(flag);
  }
  return *status;
}

int put_comp_crv(gco_stream* stream, const COMP_CRV* curve, int* status) {
  if (!writable(comp_crv_loadable(curve), "comp_crv", status)) return *status;
  Body body(stream, status);
  body.i(9);
  body.i(curve->ncurves);
  // The lists follow each other whole and are not interleaved. With 2 curves the order is both
  // ids, both directions, then both continuity values.
  for (const int* list : {curve->curve_ids, curve->directions, curve->continuity}) {
    for (int i = 0; i < curve->ncurves; ++i) body.i(list[i]);
  }
  body.i(curve->closed);
  body.d(curve->tolerance);
  return *status;
}

int put_cst(gco_stream* stream, const CST* cst, int* status) {
  if (!writable(cst_loadable(cst), "cst", status)) return *status;
  Body body(stream, status);
  body.i(1);
  body.i(cst->num_points);
  body.i(cst->inv_dir);
  for (int p = 0; p < cst->num_points; ++p) {
    const CST_PT_BLK& block = cst->cst_pt_blk[p];
    body.p3(block.cst_pt);
    body.i(block.pt_lock_con);
    body.i(block.constraints);
    int vectors = 0, scalars = 0;
    // The number of vectors is not written. It follows from constraints, which for that reason has
    // to stand in the body before the values that depend on it.
    cst_constraint_counts(block.constraints, &vectors, &scalars);
    for (int v = 0; v < vectors; ++v) {
      body.d(block.cst_vec[v].i);
      body.d(block.cst_vec[v].j);
      body.d(block.cst_vec[v].k);
    }
    if (scalars > 0) body.d(*block.cst_crv);
  }
  return *status;
}

// ---- PSURFACE, PLANE -----------------------------------------------------
int put_psurface(gco_stream* stream, const PSURFACE* surface, int* status) {
  if (!writable(psurface_loadable(surface), "psurface", status)) return *status;
  Body body(stream, status);
  body.i(1);
  body.i(surface->form);
  body.s(surface->degree_u);
  body.s(surface->degree_v);
  body.s(surface->ncols);
  body.s(surface->nrows);
  body.d(surface->aux_value);
  // Each row is a run of its own, as the rows are separate allocations. A surface of 3 columns and
  // 2 rows writes two runs of 12 doubles.
  for (int r = 0; r < surface->nrows; ++r) {
    body.poles(surface->rows[r], surface->ncols);
  }
  if (surface->form == 'n') {
    body.ds(surface->uknots, surface->ncols + surface->degree_u - 1);
    body.ds(surface->vknots, surface->nrows + surface->degree_v - 1);
    body.p3(surface->origin);
    // The order of this list is the order in the body, so a flag must not be moved or inserted
    // here without the same change in the reader.
    for (short flag : {surface->uniform_u, surface->uniform_v, surface->rational, surface->uclosed,
                       surface->vclosed, surface->extra_flags[0], surface->extra_flags[1]}) {
      body.s(flag);
    }
  }
  return *status;
}

// The body is 1 followed by 13 doubles: four coefficients, then the origin and the two direction
// vectors.
int put_plane(gco_stream* stream, const PLANE* plane, int* status) {
  if (!writable(plane_directions_usable(plane), "plane", status)) return *status;
  Body body(stream, status);
  body.i(1);
  body.d(plane->a);
  body.d(plane->b);
  body.d(plane->c);
  body.d(plane->d);
  body.p3(plane->org);
  body.p3(plane->uvec);
  body.p3(plane->vvec);
  return *status;
}

// ---- GENERATOR and the swept and ruled surfaces --------------------------
int put_generator(gco_stream* stream, const GENERATOR* generator, int* status) {
  // writable() is not used here because this writer reports two different errors: -1 for no
  // record, and 10 for a generator that is there but cannot be written.
  if (*status != 0) return *status;
  // For an unsupported type the 1 and the type still reach the stream before the status becomes
  // 10. If one of those two writes fails, its own error is kept instead.
  if (generator && !generator_type_supported(generator->gen_type)) {
    Body body(stream, status);
    body.i(1);
    body.i(generator->gen_type);
    if (body.ok()) *status = 10;
    return *status;
  }
  if (!generator_loadable(generator)) {
    log_error("Error - %s record missing or incomplete, not written\n", "generator");
    *status = generator ? 10 : -1;
    return *status;
  }
  Body body(stream, status);
  write_generator(body, stream, status, generator);
  return *status;
}

// Both generators are checked before the first value goes out, so a missing one cannot leave a
// half-written body. The directrix comes before the generator.
int put_tcylinder(gco_stream* stream, const TCYLINDER* surface, int* status) {
  if (!writable(curve_record_loadable(GCO_TCYLINDER, surface), "tcylinder", status)) {
    return *status;
  }
  Body body(stream, status);
  body.i(1);
  body.d(surface->low_bound);
  body.d(surface->high_bound);
  if (body.ok()) write_generator(body, stream, status, surface->directrix);
  if (body.ok()) write_generator(body, stream, status, surface->generator);
  return *status;
}

// The axis is a plain string record and goes out without a generator type, between the leading 1
// and the two angles.
int put_srevolution(gco_stream* stream, const SREVOLUTION* surface, int* status) {
  if (!writable(curve_record_loadable(GCO_SREVOLUTION, surface), "srevolution", status)) {
    return *status;
  }
  Body body(stream, status);
  body.i(1);
  if (body.ok()) write_string(body, stream, status, surface->axis);
  body.d(surface->start_angle);
  body.d(surface->end_angle);
  if (body.ok()) write_generator(body, stream, status, surface->generator);
  return *status;
}

int put_rsurface(gco_stream* stream, const RSURFACE* surface, int* status) {
  if (!writable(curve_record_loadable(GCO_RSURFACE, surface), "rsurface", status)) {
    return *status;
  }
  Body body(stream, status);
  body.i(1);
  body.i(surface->jdir);
  body.i(surface->pform);
  body.d(surface->Vstart);
  body.d(surface->Vend);
  if (body.ok()) write_string(body, stream, status, surface->point_string);
  if (body.ok()) write_generator(body, stream, status, surface->curves[0]);
  if (body.ok()) write_generator(body, stream, status, surface->curves[1]);
  return *status;
}

// Gives other writers the same answer that the writers here act on, without writing. put_face uses
// it to test its edge curves before it announces them in the body.
bool curve_record_loadable(int type, const void* record) {
  switch (type) {
    case GCO_POINT:
    case GCO_CONIC:
    case GCO_STRING:
    case GCO_PCURVE:
    case GCO_PSURFACE:
      return held_loadable(type, record);
    case GCO_COMP_CRV:
      return comp_crv_loadable(static_cast<const COMP_CRV*>(record));
    case GCO_CST:
      return cst_loadable(static_cast<const CST*>(record));
    case GCO_PLANE:
      return plane_directions_usable(static_cast<const PLANE*>(record));
    case GCO_TCYLINDER: {
      const auto* surface = static_cast<const TCYLINDER*>(record);
      return surface && generator_loadable(surface->directrix) &&
             generator_loadable(surface->generator);
    }
    case GCO_SREVOLUTION: {
      const auto* surface = static_cast<const SREVOLUTION*>(record);
      return surface && string_loadable(surface->axis) && generator_loadable(surface->generator);
    }
    case GCO_RSURFACE: {
      const auto* surface = static_cast<const RSURFACE*>(record);
      // The array pointer is tested before its two elements are read; generator_loadable then
      // deals with a null element.
      return surface && string_loadable(surface->point_string) && surface->curves &&
             generator_loadable(surface->curves[0]) && generator_loadable(surface->curves[1]);
    }
    default:
      // For the types not listed, all that is asked is that a record exists.
      return record != nullptr;
  }
}
