// GCO surfaces as kernel surfaces.
#include "psbody/geometry/ps_surfaces.h"

#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/srev_range.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/swept_recognition.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/geometry/ps_sheets.h"
#include "runtime/core/run_state.h"

namespace {

// Cut off rather than rounded up, so it stays just under a full turn and a sweep of this angle
// does not overlap itself.
constexpr double TWO_PI = 6.28318530717958;

// Takes the string as one straight line from the first to the last point of its first section;
// points between them and further sections are ignored. When it gives false, a and b are left
// unset.
bool string_line(const STRING* s, double a[3], double b[3]) {
  if (!s || s->nsections < 1 || !s->sections || s->sections[0].npoints < 2) return false;
  const STRING_SECTION& section = s->sections[0];
  const GCO_XYZ& p = section.points[0];
  const GCO_XYZ& q = section.points[section.npoints - 1];
  a[0] = p.x, a[1] = p.y, a[2] = p.z;
  b[0] = q.x, b[1] = q.y, b[2] = q.z;
  return true;
}

// Whether a direction of the psurface has an interior knot of full
// multiplicity.
bool has_full_joint(const PSURFACE* s, bool u) {
  const double* knots = u ? s->uknots : s->vknots;
  const int n = u ? s->ncols : s->nrows, p = u ? s->degree_u : s->degree_v;
  if (!knots) return false;
  int count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots, n + p - 1, &count, &values, &mults);
  bool found = false;
  // The first and last distinct knots are skipped, since only a joint inside the surface counts.
  // With two distinct knots, as in a single Bezier patch, the loop does not run and the answer is
  // false.
  for (int i = 1; i + 1 < count; ++i)
    if (mults[i] == p) found = true;
  gco_free(values);
  gco_free(mults);
  return found;
}

// Frees the copy however the operation ends.
struct Srev_copy {
  SREVOLUTION* s = nullptr;
  ~Srev_copy() {
    if (s) free_srevolution(&s);
  }
};

}  // namespace

// A non-zero result also means that the surface is simply not a case for this route;
// gco_surface_to_ps then makes it as a B-surface.
int psurface_as_srev_to_ps(const PSURFACE* s, int* tag) {
  if (!s || s->form != 'n') return -1;
  if (!has_full_joint(s, true) && !has_full_joint(s, false)) return -1;
  SREVOLUTION* srev = nullptr;
  // The tolerance is a length divided by the run's units. The recognised record belongs to this
  // function and is freed whether or not the kernel surface was made.
  if (psurface_to_srevolution(s, &srev, 1e-5 / run_settings.units) != 0 || !srev) return -1;
  const int r = srev_to_ps(srev, tag);
  free_srevolution(&srev);
  return r;
}

// Works on a copy because the steps below change the generator's range, its entity and the angles.
// Steps 1 and 3 must come before the generator is made, and the rotation before the sweep, which
// takes only an angle and begins where the generator lies.
int srev_to_ps(const SREVOLUTION* source, int* tag) {
  if (!source || !source->axis || !source->generator) return -1;
  Srev_copy copy;
  SREVOLUTION* original = const_cast<SREVOLUTION*>(source);
  copy.s = copy_srevolution(&original);
  SREVOLUTION* s = copy.s;
  if (!s) return -1;
  // 1. The generator's range widened at its open ends off the axis.
  int gclosed = 0, turn = 0;
  double box[4];
  check_srevolution_closed(s, &gclosed, &turn, box);
  int udegen = 0, vdegen = 0;
  double degen_box[4];
  // A failure here does not end the conversion: the run's error flag is set and the generator
  // keeps its range.
  if (srev_uv_range_tol(s, 1e-4 / run_settings.units, &udegen, &vdegen, degen_box) != 0) {
    log_error("Error in processing for degenerate srev\n");
    run_error_flag = 1;
  } else if (!gclosed) {
    const double lo = box[0], hi = box[2], w = 0.001 * (hi - lo);
    // An end on the axis (1 the low end, 2 the high end, 3 both) stays where it is, since widening
    // would carry the generator across the axis. A range of 0 to 10 with the low end on the axis
    // becomes 0 to 10.01.
    const double new_lo = (udegen == 1 || udegen == 3) ? lo : lo - w;
    const double new_hi = (udegen == 2 || udegen == 3) ? hi : hi + w;
    if (set_curve_record_range(s->generator, new_lo, new_hi) != 0)
      return log_error_fail("Error in processing of srev generator curve\n");
  }
  // 2. Angles of less than a turn widened.
  if (!turn) {
    // Angles of 0 to 1 become -0.001 to 1.001. A full turn is left alone, as widening would make
    // it overlap itself.
    const double w = 0.001 * (s->end_angle - s->start_angle);
    s->start_angle -= w;
    s->end_angle += w;
  }
  // 3. A string generator as its pcurve.
  if (s->generator->gen_type == GCO_STRING) {
    PCURVE* pcurve = nullptr;
    // Entity and type change together, because the copy is later converted and freed by that type.
    // If no pcurve comes back, the string stays as the generator.
    if (string_to_pcurve(static_cast<const STRING*>(s->generator->gen_entity), &pcurve) == 0 && pcurve) {
      auto* string = static_cast<STRING*>(s->generator->gen_entity);
      free_string(&string);
      s->generator->gen_entity = pcurve;
      s->generator->gen_type = GCO_PCURVE;
    }
  }
  // 4. The generator.
  int generator = 0;
  if (generator_to_ps(s->generator, &generator) != 0)
    return log_error_fail("Error in creation of srev generator curve\n");
  // 5. The axis.
  double a[3], b[3];
  if (!string_line(s->axis, a, b)) return log_error_fail("Error in creation of srev generator curve\n");
  const double scale = run_settings.scale;
  const double point[3] = {a[0] / scale, a[1] / scale, a[2] / scale};
  double direction[3];
  // Only the axis point is divided by the scale; the direction is normalised, so its units drop
  // out. An axis whose ends coincide has no direction and fails here.
  vec_sub(b, a, direction);
  if (normalise_vector(direction) != 0) return log_error_fail("Error %d in creation of surface of revolution\n", 0);
  // 6. The generator turned to the start angle.
  double start = s->start_angle;
  // Tiny starts are snapped: 5e-8 becomes 0 and needs no rotation, while -5e-8 becomes -1e-7. The
  // sweep angle is measured from the snapped start, so the end angle stays put.
  if (start > 0 && start < 1e-7) {
    start = 0;
    s->start_angle = 0;
  } else if (start > -1e-7 && start < 0) {
    start = -1e-7;
  }
  int ifail = 0;
  if (std::fabs(start) > 1e-10) {
    int transform = 0;
    CREROT(point, direction, &start, &transform, &ifail);
    if (ifail == 0) {
      APPTRA(&generator, &transform, &ifail);
      if (ifail != 0) return log_error_fail("Error %d in transformation of srev generator\n", ifail);
    } else if (ifail != KERNEL_IDENTITY_ROTATION) {
      // A rotation the kernel reports as identity is no failure: the generator is already in
      // place.
      return log_error_fail("Error %d in positioning of srev generator\n", ifail);
    }
  }
  // 7. The sweep.
  double angle = s->end_angle - start;
  // An angle of 6.28 not counted as a full turn was widened to 6.29256 in step 2; it is brought
  // back to one turn here.
  if (angle > 6.28318) angle = TWO_PI;
  CRSIPS(&generator, point, direction, &angle, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of surface of revolution\n", ifail);
  return 0;
}

int tcyl_to_ps(const TCYLINDER* t, int* tag) {
  if (!t || !t->generator || !t->directrix) return -1;
  int generator = 0;
  if (generator_to_ps(t->generator, &generator) != 0)
    return log_error_fail("Error in creation of tcyl generator curve\n");
  double a[3], b[3];
  // Only a string directrix is accepted, and only its two end points matter.
  if (t->directrix->gen_type != GCO_STRING || !string_line(static_cast<const STRING*>(t->directrix->gen_entity), a, b))
    return log_error_fail("Error %d in creation of sweep surface\n", 0);
  const double scale = run_settings.scale;
  // Unlike the axis of a surface of revolution, this vector keeps its scaled length.
  const double d[3] = {(b[0] - a[0]) / scale, (b[1] - a[1]) / scale, (b[2] - a[2]) / scale};
  double shift[3] = {a[0] / scale, a[1] / scale, a[2] / scale};
  // The surface is the generator moved by the directrix's start and swept
  // along it: the generator is moved by that start.
  const double distance = vector_length(shift);
  int ifail = 0;
  // A shift this short is skipped; a zero one would give the translation no direction.
  if (distance > 5e-9) {
    int transform = 0;
    CRETRA(shift, &distance, &transform, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in positioning of tcyl generator\n", ifail);
    APPTRA(&generator, &transform, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in transformation of tcyl generator\n", ifail);
  }
  CRSEPS(&generator, d, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of sweep surface\n", ifail);
  return 0;
}

int rsurf_to_ps(const RSURFACE* r, int* tag) {
  if (!r || !r->curves) return -1;
  int curves[2] = {0, 0};
  // With jdir 1 the start of the first curve meets the end of the second:
  // the first is made the other way, so that the rulings join the curves'
  // starts as the kernel's loft does.
  int first = -1;
  if (r->jdir == 1) {
    PCURVE* pcurve = nullptr;
    if (generator_to_pcurve(r->curves[0], &pcurve) == 0 && pcurve) {
      // The -1 asks for the curve in the opposite direction. The pcurve is only a go-between and
      // is freed once the kernel curve has been tried.
      first = pcurve_to_ps(pcurve, -1, &curves[0]);
      free_pcurve(&pcurve);
    }
  } else {
    first = generator_to_ps(r->curves[0], &curves[0]);
  }
  // first starts as -1, so a first curve that gave no pcurve ends here too, before the second is
  // made.
  if (first != 0 || generator_to_ps(r->curves[1], &curves[1]) != 0)
    return log_error_fail("Error in creation of rsurf generator curve\n");
  const int two = 2, one = 1, zero = 0, ruled = KERNEL_LOFT_RULED;
  int ifail = 0;
  CRLFPS(&two, curves, &one, &ruled, &zero, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of lofted ruled surface\n", ifail);
  return 0;
}

int plane_to_ps(const PLANE* p, int* tag) {
  if (!p) return -1;
  double normal[3];
  // Fails when the two plane vectors are parallel within the tolerance, as they then give no
  // normal.
  if (cross_product_tol(p->uvec, p->vvec, normal, 1e-6) != 0)
    return log_error_fail("Error in evaluation of plane normal\n");
  const double scale = run_settings.scale;
  double origin[3] = {p->org[0] / scale, p->org[1] / scale, p->org[2] / scale};
  auto outside = [](const double q[3]) {
    // The limits apply to kernel lengths, after division by the scale.
    for (int i = 0; i < 3; ++i)
      if (q[i] < -500 || q[i] > 500) return true;
    return false;
  };
  if (outside(origin)) {
    const double world[3] = {0, 0, 0};
    double foot[3];
    // Any point of the plane can serve as its origin, so a distant one is replaced by the point
    // where the normal through the world origin meets the plane. For the plane z = 2, (800, 0, 2)
    // becomes (0, 0, 2). If that point is outside as well, the plane cannot be made.
    if (intersect_line_plane(world, normal, origin, normal, foot) != 0 || outside(foot))
      return log_error_fail("Error %d in creation of plane - origin is outside modeller space \n", KERNEL_OUTSIDE_BOX);
    vec_copy(foot, origin);
  }
  int ifail = 0;
  CRPLSU(origin, normal, tag, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in creation of plane\n", ifail);
  return 0;
}

// Sets word to a short name of the surface type, on failure too, so that the caller can use it in
// a message. The result is 0, the converter's failure code, or the entity type itself when the
// type is unsupported.
int gco_surface_to_ps(HEntity_definition* slot, const char** word, int* tag) {
  if (!slot || !slot->header || !slot->entity) {
    *word = " ";
    return -1;
  }
  const int type = slot->header->entity_type;
  void* record = slot->entity;
  switch (type) {
    case GCO_PSURFACE:
      *word = "psurf";
      // The surface of revolution is tried first; any non-zero result falls through to the
      // B-surface.
      if (psurface_as_srev_to_ps(static_cast<PSURFACE*>(record), tag) == 0) return 0;
      return psurface_to_ps(static_cast<PSURFACE*>(record), tag);
    case GCO_TCYLINDER:
      *word = "tcyl";
      return tcyl_to_ps(static_cast<TCYLINDER*>(record), tag);
    case GCO_SREVOLUTION:
      *word = "srev";
      return srev_to_ps(static_cast<SREVOLUTION*>(record), tag);
    case GCO_RSURFACE:
      *word = "rsurf";
      return rsurf_to_ps(static_cast<RSURFACE*>(record), tag);
    case GCO_PLANE:
      *word = "plane";
      return plane_to_ps(static_cast<PLANE*>(record), tag);
    case GCO_CYLINDER:
      *word = "cylinder";
      return cylinder_to_ps(static_cast<CYLINDER*>(record), tag);
    case GCO_CONE:
      *word = "cone";
      return cone_to_ps(static_cast<CONE*>(record), tag);
    case GCO_SPHERE:
      *word = "sphere";
      // A sphere is held in a CYLINDER record, hence the cast.
      return sphere_to_ps(static_cast<CYLINDER*>(record), tag);
    case GCO_TORUS:
      *word = "torus";
      return torus_to_ps(static_cast<TORUS*>(record), tag);
    default:
      *word = " ";
      log_error_fail("Error in creation of unsupported surface type %d\n", type);
      return type;
  }
}

// Reverses the record in place. For a surface of revolution the angles are also negated and
// swapped, so that start stays below end and the span is kept: 0.5 to 2 becomes -2 to -0.5.
void reverse_surface_for_kernel(HEntity_definition* slot) {
  if (!slot || !slot->entity) return;
  reverse_surface(slot);
  if (!slot->header || slot->header->entity_type != GCO_SREVOLUTION) return;
  auto* s = static_cast<SREVOLUTION*>(slot->entity);
  const double start = s->start_angle;
  s->start_angle = -s->end_angle;
  s->end_angle = -start;
}
