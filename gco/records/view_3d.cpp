// VIEW_3D record: create, copy, free and dump.  Like an EXPRESSION the
// record owns one text, its name; its .gco body writer and reader live in
// gco/file.

#include <cstdarg>

#include "gco/model/gco_alloc.h"
#include "gco/records/annotation_util.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

using namespace gco_annotation;

namespace {

// Gives each value except the name its starting state: axes along x and y at the origin, scale 1,
// clipping and perspective off. create_view_3d runs it before reading arguments, so whatever a
// mode leaves out keeps these values.
void set_defaults(VIEW_3D* rd) {
  rd->origin[0] = rd->origin[1] = rd->origin[2] = 0.0;
  rd->xvec[0] = 1.0;
  rd->xvec[1] = rd->xvec[2] = 0.0;
  rd->yvec[1] = 1.0;
  rd->yvec[0] = rd->yvec[2] = 0.0;
  rd->autofit = 1;
  rd->scale = 1.0;
  rd->zclip = 0;
  rd->zmin = rd->zmax = 0.0;
  rd->perspective = 0;
  rd->pdist = 1000.0;
  // The same window as a file without one reads back with.
  rd->xmin = rd->ymin = -1000.0;
  rd->xmax = rd->ymax = 1000.0;
}

// A null argument leaves the default in place, so a caller may pass null for origin, xvec or yvec.
void take_vector(double out[3], const double* in) {
  if (in)
    for (int k = 0; k < 3; ++k) out[k] = in[k];
}

}  // namespace

// The mode fixes which arguments follow, in the order name, origin, xvec, yvec, flags with their
// values, then the window. Nothing checks their types: a real value must be passed as a double,
// since an integer literal such as 0 where va_arg reads a double is undefined behaviour.
VIEW_3D* create_view_3d(int mode, ...) {
  VIEW_3D* rd = static_cast<VIEW_3D*>(gco_calloc(1, sizeof(VIEW_3D)));
  if (!rd) {
    print_gco_error(GCO_NO_MEMORY, "create_view_3d");
    return nullptr;
  }
  rd->record_type = GCO_VIEW_3D;
  const short m = static_cast<short>(mode);
  if (m != -1 && m != 0 && (m < VIEW_3D_MODE_AXES || m > VIEW_3D_MODE_ALL)) {
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_view_3d");
    // A bad mode gives back the zero-filled record with just its type set, not null, and the
    // caller then owns it.
    return rd;
  }
  set_defaults(rd);
  const char* name = "";
  if (m >= VIEW_3D_MODE_AXES) {
    va_list ap;
    va_start(ap, mode);
    name = va_arg(ap, const char*);
    take_vector(rd->origin, va_arg(ap, const double*));
    take_vector(rd->xvec, va_arg(ap, const double*));
    take_vector(rd->yvec, va_arg(ap, const double*));
    if (m == VIEW_3D_MODE_FLAGGED) {
      rd->autofit = va_arg(ap, int);
      // In this mode a value follows its flag when the flag calls for it: scale after autofit 0,
      // zmin and zmax after zclip 1, pdist after perspective 1. With autofit 1 the next argument
      // is already zclip; passing a scale as well would shift the later reads.
      if (rd->autofit == 0) rd->scale = va_arg(ap, double);
      rd->zclip = va_arg(ap, int);
      if (rd->zclip == 1) {
        rd->zmin = va_arg(ap, double);
        rd->zmax = va_arg(ap, double);
      }
      rd->perspective = va_arg(ap, int);
      if (rd->perspective == 1) rd->pdist = va_arg(ap, double);
    } else if (m == VIEW_3D_MODE_ALL) {
      rd->autofit = va_arg(ap, int);
      rd->scale = va_arg(ap, double);
      rd->zclip = va_arg(ap, int);
      rd->zmin = va_arg(ap, double);
      rd->zmax = va_arg(ap, double);
      rd->perspective = va_arg(ap, int);
      rd->pdist = va_arg(ap, double);
    }
    if (m != VIEW_3D_MODE_AXES) {
      // The window comes as xmin, xmax, ymin, ymax. The AXES mode ends before it and keeps -1000
      // to 1000.
      rd->xmin = va_arg(ap, double);
      rd->xmax = va_arg(ap, double);
      rd->ymin = va_arg(ap, double);
      rd->ymax = va_arg(ap, double);
    }
    va_end(ap);
  }
  // An empty name still gets its own allocated copy, while a null name stays null from the zeroed
  // allocation.
  if (name && !(rd->name = gco_strdup(name))) {
    print_gco_error(GCO_NO_MEMORY, "create_view_3d");
    gco_free(rd);
    return nullptr;
  }
  return rd;
}

void free_view_3d(VIEW_3D** record) {
  if (!record || !*record) return;
  gco_free_and_null((*record)->name);
  gco_free_and_null(*record);
}

VIEW_3D* copy_view_3d(VIEW_3D** source) {
  if (check_gco_pointer(GCO_VIEW_3D, source) != 0) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_view_3d");
    return nullptr;
  }
  const VIEW_3D* s = *source;
  // Every field goes through the all-values mode, a nameless record too.
  VIEW_3D* copy = create_view_3d(VIEW_3D_MODE_ALL, s->name, s->origin, s->xvec, s->yvec,
                                 s->autofit, s->scale, s->zclip, s->zmin, s->zmax,
                                 s->perspective, s->pdist, s->xmin, s->xmax, s->ymin, s->ymax);
  // This check reports a failed copy but does not change what is returned, so callers must still
  // test for null.
  if (check_gco_pointer(GCO_VIEW_3D, &copy) != 0)
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_view_3d");
  return copy;
}

int print_view_3d(const VIEW_3D* rd) {
  if (!rd) return 0;
  log_info("----------- GCO VIEW 3D OBJECT STRUCTURE -----------\n");
  log_info("<char*>             rd->name = %s\n", shown(rd->name));
  for (int k = 0; k < 3; ++k) log_info("<double>         rd->origin[%1d] = %g\n", k, rd->origin[k]);
  for (int k = 0; k < 3; ++k) log_info("<double>         rd->xvec[%1d] = %g\n", k, rd->xvec[k]);
  for (int k = 0; k < 3; ++k) log_info("<double>         rd->yvec[%1d] = %g\n", k, rd->yvec[k]);
  log_info("<int>               rd->autofit = %d\n", rd->autofit);
  log_info("<double>            rd->scale = %g\n", rd->scale);
  log_info("<int>               rd->zclip = %d\n", rd->zclip);
  log_info("<double>            rd->zmin = %g\n", rd->zmin);
  log_info("<double>            rd->zmax = %g\n", rd->zmax);
  log_info("<int>               rd->perspective = %d\n", rd->perspective);
  log_info("<double>            rd->pdist = %g\n", rd->pdist);
  log_info("<double>            rd->xmin = %g\n", rd->xmin);
  log_info("<double>            rd->xmax = %g\n", rd->xmax);
  log_info("<double>            rd->ymin = %g\n", rd->ymin);
  log_info("<double>            rd->ymax = %g\n", rd->ymax);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}
