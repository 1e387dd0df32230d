// The PCURVE record: creation in every mode, deep copy, release, dump and
// the signed area of its xy projection.  Evaluation belongs to the curve
// evaluation under geometry/eval.
#include "gco/records/pcurve.h"

#include <cstdint>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/record_args.h"
#include "math/knots.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
constexpr const char* kCreate = "create_pcurve";

// The values of create_pcurve's modes 700, 701 and 702, in the order of the
// argument list (only degree, npoints and poles for 700 and 701).
struct PCURVE_VALUES {
  short degree;
  short npoints;
  const double* poles;
  const double* knots;
  const double* origin;
  short trim_flag;
  const double* extents;
  short flags[5];  // uniform, rational, the three extra flags
};

GCO_POLE* copy_poles(const double* source, int count) {
  auto* poles = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * count));
  if (poles) std::memcpy(poles, source, sizeof(GCO_POLE) * count);
  return poles;
}

// Releases a half-built record after a failure and reports it.
PCURVE* fail(PCURVE* curve, int code) {
  print_gco_error(code, kCreate);
  free_pcurve_cache(&curve->cache);
  gco_free(curve->poles);
  gco_free(curve->knots);
  gco_free(curve);
  return nullptr;
}

// A new record of `mode`; `modal` is false when the mode takes values, and
// the caller fills the record from them.  Null after a failed allocation.
PCURVE* start_pcurve(int mode, bool* modal) {
  *modal = true;
  auto* curve = static_cast<PCURVE*>(gco_calloc(1, sizeof(PCURVE)));
  if (!curve) {
    print_gco_error(GCO_NO_MEMORY, kCreate);
    return nullptr;
  }
  curve->record_type = GCO_PCURVE;
  switch (mode) {
    case -1: {
      static const double defaults[4][4] = {
          {0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, -1, 0, 1}};
      curve->form = 'z';
      curve->degree = 2;
      curve->npoints = 4;
      curve->poles = copy_poles(&defaults[0][0], 4);
      if (!curve->poles) return fail(curve, GCO_NO_MEMORY);
      return curve;
    }
    case 0:
      return curve;
    case PCURVE_MODE_BSPLINE:
    case PCURVE_MODE_BEZIER:
    case PCURVE_MODE_NURBS:
      *modal = false;
      return curve;
    default:
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, kCreate);
      return curve;
  }
}

// Gives a record of a value mode its degree, pole count and room for the
// poles; null (the record released) for a bad count or a failed allocation.
PCURVE* size_pcurve(PCURVE* curve, short degree, short npoints) {
  if (npoints < 1 || degree < 0) return fail(curve, GCO_BAD_CREATE_ARGUMENT);
  curve->degree = degree;
  curve->npoints = npoints;
  curve->poles = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * npoints));
  if (!curve->poles) return fail(curve, GCO_NO_MEMORY);
  return curve;
}

// Room for the knots, at least one; false (the record released) after a
// failed allocation.
bool allocate_knots(PCURVE* curve) {
  const int nknots = curve->npoints + curve->degree - 1;
  curve->knots = static_cast<double*>(gco_malloc(sizeof(double) * (nknots > 0 ? nknots : 1)));
  if (curve->knots) return true;
  fail(curve, GCO_NO_MEMORY);
  return false;
}

PCURVE* fill_pcurve(PCURVE* curve, int mode, const PCURVE_VALUES& v) {
  if (!v.poles || (mode == PCURVE_MODE_NURBS && (!v.knots || !v.origin || !v.extents))) {
    return fail(curve, GCO_NULL_POINTER);
  }
  if (!size_pcurve(curve, v.degree, v.npoints)) return nullptr;
  std::memcpy(curve->poles, v.poles, sizeof(GCO_POLE) * v.npoints);
  if (!allocate_knots(curve)) return nullptr;
  if (mode == PCURVE_MODE_NURBS) {
    const int nknots = v.npoints + v.degree - 1;
    if (nknots > 0) std::memcpy(curve->knots, v.knots, sizeof(double) * nknots);
    std::memcpy(curve->origin, v.origin, sizeof curve->origin);
    curve->trim_flag = v.trim_flag;
    curve->extents[0] = v.extents[0];
    curve->extents[1] = v.extents[1];
    curve->uniform = v.flags[0];
    curve->rational = v.flags[1];
    curve->extra_flags[0] = v.flags[2];
    curve->extra_flags[1] = v.flags[3];
    curve->extra_flags[2] = v.flags[4];
  }
  finish_pcurve(curve, mode);
  return curve;
}
}  // namespace

PCURVE* create_pcurve(int mode, ...) {
  bool modal = true;
  PCURVE* curve = start_pcurve(mode, &modal);
  if (!curve || modal) return curve;
  PCURVE_VALUES values{};
  va_list args;
  va_start(args, mode);
  values.degree = va_arg_short(args);
  values.npoints = va_arg_short(args);
  values.poles = va_arg(args, const double*);
  if (mode == PCURVE_MODE_NURBS) {
    values.knots = va_arg(args, const double*);
    values.origin = va_arg(args, const double*);
    values.trim_flag = va_arg_short(args);
    values.extents = va_arg(args, const double*);
    for (short& flag : values.flags) flag = va_arg_short(args);
  }
  va_end(args);
  return fill_pcurve(curve, mode, values);
}

PCURVE* create_pcurve_poles(int mode, short degree, short npoints) {
  bool modal = true;
  PCURVE* curve = start_pcurve(mode, &modal);
  if (!curve || modal) return curve;
  return size_pcurve(curve, degree, npoints);
}

bool add_pcurve_knots(PCURVE** curve) {
  if (allocate_knots(*curve)) return true;
  *curve = nullptr;
  return false;
}

void finish_pcurve(PCURVE* curve, int mode) {
  const int nknots = curve->npoints + curve->degree - 1;
  if (mode == PCURVE_MODE_NURBS) {
    curve->form = 'n';
    if (curve->trim_flag != 1) {
      curve->extents[0] = nknots > 0 ? curve->knots[0] : 0;
      curve->extents[1] = nknots > 0 ? curve->knots[nknots - 1] : 0;
    }
  } else {
    curve->form = mode == PCURVE_MODE_BSPLINE ? 's' : 'z';
    make_uniform_knots(curve->degree, nknots, curve->knots);
    curve->extents[0] = 0;
    curve->extents[1] = curve->npoints - curve->degree;
  }
}

PCURVE* copy_pcurve(PCURVE** source) {
  constexpr const char* name = "copy_pcurve";
  if (check_gco_pointer(GCO_PCURVE, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const PCURVE* s = *source;
  PCURVE* copy = nullptr;
  if (check_null_structure(GCO_PCURVE, source) == 0) {
    copy = create_pcurve(0);
  } else if (s->form == 'n') {
    copy = create_pcurve(PCURVE_MODE_NURBS, s->degree, s->npoints, &s->poles[0][0], s->knots,
                         s->origin, s->trim_flag, s->extents, s->uniform, s->rational,
                         s->extra_flags[0], s->extra_flags[1], s->extra_flags[2]);
  } else if (s->form == 's' || s->form == 'z') {
    copy = create_pcurve(s->form == 's' ? PCURVE_MODE_BSPLINE : PCURVE_MODE_BEZIER, s->degree,
                         s->npoints, &s->poles[0][0]);
  } else {
    print_gco_error(GCO_BAD_COPY_ARGUMENT, name);
    return nullptr;
  }
  if (copy != nullptr) {
    copy->edge_srf_id_lo = s->edge_srf_id_lo;
    copy->edge_crv_id_lo = s->edge_crv_id_lo;
    copy->edge_srf_id_hi = s->edge_srf_id_hi;
    copy->edge_crv_id_hi = s->edge_crv_id_hi;
    copy->sp_surface_tag = s->sp_surface_tag;
  }
  if (!copy) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return copy;
}

void free_pcurve_cache(PCURVE_CACHE** cache) {
  if (!cache || !*cache) return;
  PCURVE_CACHE* c = *cache;
  if (c->sample_params != c->knot_values) gco_free(c->sample_params);
  if (c->sample_points != c->knot_values) gco_free(c->sample_points);
  gco_free(c->knot_values);
  gco_free(c->knot_mults);
  gco_free(c);
  *cache = nullptr;
}

void free_pcurve(PCURVE** curve) {
  if (check_gco_pointer(GCO_PCURVE, curve) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_pcurve");
    return;
  }
  PCURVE* c = *curve;
  gco_free(c->poles);
  gco_free(c->knots);
  free_pcurve_cache(&c->cache);
  gco_free(c);
  *curve = nullptr;
}

void print_pcurve(const PCURVE* curve) {
  if (!curve) return;
  log_info("----------- GCO PCURVE OBJECT STRUCTURE -----------\n");
  const char form = curve->form;
  if (form != 'n' && form != 's' && form != 'z') {
    log_info("Unknown curve type\n");
  } else {
    log_info(form == 'n' ? "Nurbs curve\n" : form == 's' ? "Bspline curve\n" : "Bezier curve\n");
    log_info("pcurve  degree u %d\n", curve->degree);
    log_info("pcurve  npoints %d\n", curve->npoints);
    log_info("      origin %.9f %.9f %.9f\n", curve->origin[0], curve->origin[1], curve->origin[2]);
    log_info("Control points\n");
    for (int i = 0; curve->poles && i < curve->npoints; ++i) {
      const double* p = curve->poles[i];
      if (curve->rational > 0) {
        log_info("      %d   %.9f %.9f %.9f %f\n", i, p[0], p[1], p[2], p[3]);
      } else {
        log_info("      %d   %.9f %.9f %.9f\n", i, p[0], p[1], p[2]);
      }
    }
    if (form == 'n') {
      // Five knots on the first line, six on every further one.
      log_info(" \nknots     ");
      const int nknots = curve->knots ? curve->npoints + curve->degree - 1 : 0;
      bool line_open = true;
      for (int i = 1; i <= nknots; ++i) {
        log_info(" %.9f", curve->knots[i - 1]);
        line_open = !(i == 5 || (i > 5 && (i - 5) % 6 == 0));
        if (!line_open) log_info(" \n");
      }
      if (line_open) log_info(" \n");
      log_info(curve->trim_flag ? "  trim flag set\n" : "  trim flag not set\n");
      log_info("  extents %.9f %.9f\n", curve->extents[0], curve->extents[1]);
    }
    log_info(" \n");
  }
  log_info(" \n");
  log_info("---------------------- END ---------------------------\n");
}

void get_edge_curve_ids(const PCURVE* curve, int* srf_id, int* crv_id) {
  int srf = 0, crv = 0;
  if (curve != nullptr) {
    srf = static_cast<int>(static_cast<uint16_t>(curve->edge_srf_id_lo)) + 65536 * curve->edge_srf_id_hi;
    crv = static_cast<int>(static_cast<uint16_t>(curve->edge_crv_id_lo)) + 65536 * curve->edge_crv_id_hi;
  }
  if (srf_id != nullptr) *srf_id = srf;
  if (crv_id != nullptr) *crv_id = crv;
}

void set_edge_curve_id(PCURVE* curve, int which, int id) {
  if (curve == nullptr || (which != 1 && which != 2)) return;
  const auto low = static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(id) & 0xFFFF));
  const auto high = static_cast<short>(id > 65535 ? id / 65536 : 0);
  if (which == 1) {
    curve->edge_srf_id_lo = low;
    curve->edge_srf_id_hi = high;
  } else {
    curve->edge_crv_id_lo = low;
    curve->edge_crv_id_hi = high;
  }
}
