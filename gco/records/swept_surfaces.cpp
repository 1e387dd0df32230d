// The GENERATOR sub-record and the TCYLINDER, SREVOLUTION and RSURFACE
// records: creation, deep copies, release and dumps.
#include "gco/records/swept_surfaces.h"

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/record_args.h"
#include "gco/records/curve_dumps.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

template <class T>
void* copy_typed(void** source, T* (*copy)(T**)) {
  T* typed = source ? static_cast<T*>(*source) : nullptr;
  return copy(source ? &typed : nullptr);
}

template <class T>
void free_typed(void** record, void (*release)(T**)) {
  T* typed = static_cast<T*>(*record);
  release(&typed);
  *record = typed;
}

// A copy of a record of a generator type, or null.
void* copy_held(int type, void** source) {
  switch (type) {
    case GCO_POINT:
      return copy_typed(source, vx_copy_point);
    case GCO_CONIC:
      return copy_typed(source, copy_conic);
    case GCO_STRING:
      return copy_typed(source, copy_string);
    case GCO_PCURVE:
      return copy_typed(source, copy_pcurve);
    case GCO_PSURFACE:
      return copy_typed(source, copy_psurface);
    default:
      return nullptr;
  }
}

}  // namespace

void free_generator_entity(int type, void** record) {
  if (!record || !*record) return;
  switch (type) {
    case GCO_POINT:
      free_typed(record, free_point);
      break;
    case GCO_CONIC:
      free_typed(record, free_conic);
      break;
    case GCO_STRING:
      free_typed(record, free_string);
      break;
    case GCO_PCURVE:
      free_typed(record, free_pcurve);
      break;
    case GCO_PSURFACE:
      free_typed(record, free_psurface);
      break;
    default:
      gco_free_and_null(*record);
      break;
  }
}

namespace {

// A generator holding a copy of the record (mode 1200).
GENERATOR* generator_of(int type, void* record) {
  return create_generator(GENERATOR_MODE_COPY, type, &record);
}

// A generator with the same held record as another one (mode 1200); null
// when there is no source generator.
GENERATOR* generator_like(GENERATOR* const* source) {
  if (record_missing(source)) return nullptr;
  return create_generator(GENERATOR_MODE_COPY, int((*source)->gen_type), &(*source)->gen_entity);
}

void release_generator(GENERATOR** generator) {
  if (*generator) free_generator(generator);
}

// The check of a member that the create should have made.
template <class T>
void report_missing(int kind, T* const* member, const char* name) {
  if (check_gco_pointer(kind, member) != 0) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
}

// A two-point STRING.
STRING* line_string(double x0, double y0, double z0, double x1, double y1, double z1) {
  return create_string(STRING_ITEM_LINE, x0, y0, z0, x1, y1, z1, STRING_ITEM_END);
}

void release_string(STRING** string) {
  if (*string) free_string(string);
}

// ---- GENERATOR -----------------------------------------------------------
GENERATOR* make_generator(int mode, va_list& args) {
  constexpr const char* name = "create_generator";
  auto* generator = static_cast<GENERATOR*>(gco_calloc(1, sizeof(GENERATOR)));
  if (!generator) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  generator->record_type = GCO_GENERATOR;
  if (mode == -1) {
    generator->gen_type = GCO_POINT;
    generator->gen_entity = create_point(0);
    return generator;
  }
  if (mode == 0) return generator;
  const int type = mode == GENERATOR_MODE_COPY ? va_arg(args, int) : 0;
  if (mode != GENERATOR_MODE_COPY || !generator_type_supported(type)) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    gco_free(generator);
    return nullptr;
  }
  void** source = va_arg(args, void**);
  generator->gen_type = static_cast<char>(type);
  generator->gen_entity = copy_held(type, source);
  if (!generator->gen_entity) print_gco_error(GCO_BAD_OBJECT_TYPE, name);
  return generator;
}

// ---- TCYLINDER -----------------------------------------------------------
TCYLINDER* make_tcylinder(int mode, va_list& args) {
  constexpr const char* name = "create_tcylinder";
  auto* surface = static_cast<TCYLINDER*>(gco_calloc(1, sizeof(TCYLINDER)));
  if (!surface) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  surface->record_type = GCO_TCYLINDER;
  surface->high_bound = 1.0;
  if (mode == -1) {
    STRING* directrix = line_string(0, 0, 0, 0, 0, 1);
    CONIC* circle = create_conic(-1);
    surface->directrix = generator_of(GCO_STRING, directrix);
    surface->generator = generator_of(GCO_CONIC, circle);
    release_string(&directrix);
    if (circle) free_conic(&circle);
  } else if (mode == TCYLINDER_MODE_VALUES) {
    surface->low_bound = va_arg(args, double);
    surface->high_bound = va_arg(args, double);
    const int directrix_type = va_arg(args, int);
    void** directrix = va_arg(args, void**);
    if (!generator_type_supported(directrix_type)) {
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
      return surface;
    }
    surface->directrix = create_generator(GENERATOR_MODE_COPY, directrix_type, directrix);
    const int generator_type = va_arg(args, int);
    void** generator = va_arg(args, void**);
    if (!generator_type_supported(generator_type)) {
      print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
      return surface;
    }
    surface->generator = create_generator(GENERATOR_MODE_COPY, generator_type, generator);
  } else {
    if (mode != 0) print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return surface;
  }
  report_missing(GCO_GENERATOR, &surface->directrix, name);
  report_missing(GCO_GENERATOR, &surface->generator, name);
  return surface;
}

// ---- SREVOLUTION ---------------------------------------------------------
SREVOLUTION* make_srevolution(int mode, va_list& args) {
  constexpr const char* name = "create_srevolution";
  auto* surface = static_cast<SREVOLUTION*>(gco_calloc(1, sizeof(SREVOLUTION)));
  if (!surface) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  surface->record_type = GCO_SREVOLUTION;
  if (mode == -1) {
    surface->end_angle = kTwoPi;
    surface->axis = line_string(0, 0, 0, 0, 1, 0);
    STRING* profile = line_string(0, 0, 0, 1, 1, 1);
    surface->generator = generator_of(GCO_STRING, profile);
    release_string(&profile);
  } else if (mode == SREVOLUTION_MODE_VALUES) {
    surface->start_angle = va_arg(args, double);
    surface->end_angle = va_arg(args, double);
    STRING** axis = va_arg(args, STRING**);
    GENERATOR** generator = va_arg(args, GENERATOR**);
    surface->axis = copy_string(axis);
    surface->generator = generator_like(generator);
  } else {
    if (mode != 0) print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return surface;
  }
  report_missing(GCO_STRING, &surface->axis, name);
  report_missing(GCO_GENERATOR, &surface->generator, name);
  return surface;
}

// ---- RSURFACE ------------------------------------------------------------
void release_rsurface(RSURFACE* surface) {
  release_string(&surface->point_string);
  if (surface->curves) {
    release_generator(&surface->curves[0]);
    release_generator(&surface->curves[1]);
  }
  gco_free(surface->curves);
  gco_free(surface);
}

RSURFACE* make_rsurface(int mode, va_list& args) {
  constexpr const char* name = "create_rsurface";
  auto* surface = static_cast<RSURFACE*>(gco_calloc(1, sizeof(RSURFACE)));
  if (!surface) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  surface->record_type = GCO_RSURFACE;
  if (mode != -1 && mode != RSURFACE_MODE_VALUES) {
    if (mode != 0) print_gco_error(GCO_BAD_CREATE_ARGUMENT, name);
    return surface;
  }
  surface->curves = static_cast<GENERATOR**>(gco_calloc(2, sizeof(GENERATOR*)));
  if (!surface->curves) {
    print_gco_error(GCO_NO_MEMORY, name);
    release_rsurface(surface);
    return nullptr;
  }
  if (mode == -1) {
    static const double corners[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    surface->point_string =
        create_string(STRING_ITEM_POINTS_ADDRESS, 4, corners, STRING_ITEM_END);
    STRING* first = line_string(0, 0, 0, 1, 0, 0);
    STRING* second = line_string(0, 1, 0, 1, 1, 0);
    surface->curves[0] = generator_of(GCO_STRING, first);
    surface->curves[1] = generator_of(GCO_STRING, second);
    release_string(&first);
    release_string(&second);
  } else {
    surface->jdir = va_arg(args, int);
    surface->pform = va_arg(args, int);
    surface->Vstart = va_arg(args, double);
    surface->Vend = va_arg(args, double);
    STRING** point_string = va_arg(args, STRING**);
    GENERATOR** first = va_arg(args, GENERATOR**);
    GENERATOR** second = va_arg(args, GENERATOR**);
    surface->point_string = copy_string(point_string);
    surface->curves[0] = generator_like(first);
    surface->curves[1] = generator_like(second);
  }
  report_missing(GCO_STRING, &surface->point_string, name);
  report_missing(GCO_GENERATOR, &surface->curves[0], name);
  report_missing(GCO_GENERATOR, &surface->curves[1], name);
  return surface;
}

void print_held_curve(const char* title, const GENERATOR* generator) {
  log_info(own_text, title);
  if (generator) print_generator_curve(generator);
}
}  // namespace

bool generator_type_supported(int type) {
  return type == GCO_POINT || type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE ||
         type == GCO_PSURFACE;
}

// ---- GENERATOR -----------------------------------------------------------
GENERATOR* create_generator(int mode, ...) {
  va_list args;
  va_start(args, mode);
  GENERATOR* generator = make_generator(mode, args);
  va_end(args);
  return generator;
}

GENERATOR* copy_generator(GENERATOR** source) {
  constexpr const char* name = "copy_generator";
  if (check_gco_pointer(GCO_GENERATOR, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  const GENERATOR* s = *source;
  if (!generator_type_supported(s->gen_type)) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, name);
    return nullptr;
  }
  auto* copy = static_cast<GENERATOR*>(gco_calloc(1, sizeof(GENERATOR)));
  if (!copy) {
    print_gco_error(GCO_NO_MEMORY, name);
    return nullptr;
  }
  copy->record_type = GCO_GENERATOR;
  copy->gen_type = s->gen_type;
  if (s->gen_entity) {
    void* held = s->gen_entity;
    copy->gen_entity = copy_held(s->gen_type, &held);
    if (!copy->gen_entity) {
      gco_free(copy);
      print_gco_error(GCO_BAD_OBJECT_TYPE, name);
      return nullptr;
    }
  }
  return copy;
}

void free_generator(GENERATOR** generator) {
  if (check_gco_pointer(GCO_GENERATOR, generator) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_generator");
    return;
  }
  free_generator_entity((*generator)->gen_type, &(*generator)->gen_entity);
  gco_free_and_null(*generator);
}

// ---- TCYLINDER -----------------------------------------------------------
TCYLINDER* create_tcylinder(int mode, ...) {
  va_list args;
  va_start(args, mode);
  TCYLINDER* surface = make_tcylinder(mode, args);
  va_end(args);
  return surface;
}

TCYLINDER* copy_tcylinder(TCYLINDER** source) {
  if (check_gco_pointer(GCO_TCYLINDER, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_tcylinder");
    return nullptr;
  }
  TCYLINDER* s = *source;
  if (check_null_structure(GCO_TCYLINDER, source) == 0) return create_tcylinder(0);
  return create_tcylinder(TCYLINDER_MODE_VALUES, s->low_bound, s->high_bound,
                          int(s->directrix->gen_type), &s->directrix->gen_entity,
                          int(s->generator->gen_type), &s->generator->gen_entity);
}

void free_tcylinder_cache(TCYLINDER_CACHE** cache) {
  if (!cache || !*cache) return;
  gco_free((*cache)->params);
  gco_free((*cache)->points);
  gco_free_and_null(*cache);
}

void free_tcylinder(TCYLINDER** surface) {
  if (check_gco_pointer(GCO_TCYLINDER, surface) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_tcylinder");
    return;
  }
  TCYLINDER* s = *surface;
  release_generator(&s->directrix);
  release_generator(&s->generator);
  free_tcylinder_cache(&s->cache);
  gco_free_and_null(*surface);
}

void print_tcylinder(const TCYLINDER* surface) {
  if (!surface) return;
  log_info("----------- GCO TCYL OBJECT STRUCTURE -----------\n \n");
  log_info("   low bound %f   high bound %f\n", surface->low_bound, surface->high_bound);
  print_held_curve("Directrix \n", surface->directrix);
  print_held_curve("Generator curve \n", surface->generator);
  log_info("----- TCYLINDER   ---- END ---------------------------\n");
}

// ---- SREVOLUTION ---------------------------------------------------------
SREVOLUTION* create_srevolution(int mode, ...) {
  va_list args;
  va_start(args, mode);
  SREVOLUTION* surface = make_srevolution(mode, args);
  va_end(args);
  return surface;
}

SREVOLUTION* copy_srevolution(SREVOLUTION** source) {
  if (check_gco_pointer(GCO_SREVOLUTION, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_srevolution");
    return nullptr;
  }
  SREVOLUTION* s = *source;
  if (check_null_structure(GCO_SREVOLUTION, source) == 0) return create_srevolution(0);
  return create_srevolution(SREVOLUTION_MODE_VALUES, s->start_angle, s->end_angle, &s->axis,
                            &s->generator);
}

void free_srevolution_cache(SREVOLUTION_CACHE** cache) {
  if (!cache || !*cache) return;
  SREVOLUTION_CACHE* c = *cache;
  for (int i = 0; c->circles && i < c->count; ++i) {
    if (c->circles[i]) free_conic(&c->circles[i]);
  }
  gco_free(c->circles);
  gco_free(c->params);
  gco_free_and_null(*cache);
}

void free_srevolution(SREVOLUTION** surface) {
  if (check_gco_pointer(GCO_SREVOLUTION, surface) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_srevolution");
    return;
  }
  SREVOLUTION* s = *surface;
  release_string(&s->axis);
  release_generator(&s->generator);
  free_srevolution_cache(&s->cache);
  gco_free_and_null(*surface);
}

void print_srevolution(const SREVOLUTION* surface) {
  if (!surface) return;
  log_info("----------- GCO SREV OBJECT STRUCTURE -----------\n");
  log_info("   start angle %f   end angle %f\n", surface->start_angle, surface->end_angle);
  log_info("Axis \n");
  print_string(surface->axis);
  print_held_curve("Generator curve \n", surface->generator);
  log_info("----- SREVOLUTION ---- END ---------------------------\n");
}

// ---- RSURFACE ------------------------------------------------------------
RSURFACE* create_rsurface(int mode, ...) {
  va_list args;
  va_start(args, mode);
  RSURFACE* surface = make_rsurface(mode, args);
  va_end(args);
  return surface;
}

RSURFACE* copy_rsurface(RSURFACE** source) {
  if (check_gco_pointer(GCO_RSURFACE, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_rsurface");
    return nullptr;
  }
  RSURFACE* s = *source;
  if (check_null_structure(GCO_RSURFACE, source) == 0) return create_rsurface(0);
  return create_rsurface(RSURFACE_MODE_VALUES, s->jdir, s->pform, s->Vstart, s->Vend,
                         &s->point_string, &s->curves[0], &s->curves[1]);
}

void free_rsurface(RSURFACE** surface) {
  if (check_gco_pointer(GCO_RSURFACE, surface) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "free_rsurface");
    return;
  }
  release_rsurface(*surface);
  *surface = nullptr;
}

void print_rsurface(const RSURFACE* surface) {
  if (!surface) return;
  log_info("----------- GCO RSURFACE OBJECT STRUCTURE -----------\n");
  if (surface->jdir == 0) {
    log_info("   jdir = 0 => start of curve 1 joined to start of curve 2\n");
  } else if (surface->jdir == 1) {
    log_info("   jdir = 1 => start of curve 1 joined to end of curve 2\n");
  } else {
    log_info("   jdir = %d unknown type\n", surface->jdir);
  }
  if (surface->pform == 0) {
    log_info("   pform = 0 => relative parameter on each curve joined\n");
  } else if (surface->pform == 1) {
    log_info("   pform = 1 => relative distance on each curve joined\n");
  } else {
    log_info("   pform = %d unknown type\n", surface->pform);
  }
  log_info("   Vstart %f  Vend %f\n\n", surface->Vstart, surface->Vend);
  print_held_curve("Generator curve 1\n", surface->curves ? surface->curves[0] : nullptr);
  print_held_curve(" \nGenerator curve 2\n", surface->curves ? surface->curves[1] : nullptr);
  log_info(" \n----- RSURFACE ---- END ---------------------------\n");
}
