// Redefinition of a solid's surfaces into the forms the solid fix handles
// best, their planes and directions aligned, plane origins moved to their
// faces.
#include "geometry/solidfix/degenerate_surfaces.h"

#include <cmath>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/curves/srev_range.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/ruled_psurface.h"
#include "geometry/convert/swept_recognition.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/solidfix/surface_alignment.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

// The surface slot of a face, or null.
HEntity_definition* surface_slot(GCO_block_struct* block, const FACE* face) {
  // A face's surfid is checked against the slots in use, so an id outside them gives null here and
  // the callers skip the face.
  if (face == nullptr || face->surfid < 0 || face->surfid >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[face->surfid];
  if (slot->header == nullptr || slot->entity == nullptr) return nullptr;
  return slot;
}

// Puts the new record into the surface's slot in place of the old one; the
// slot keeps its id, header, relations and attributes.
void replace_surface_record(HEntity_definition* slot, int type, void* record) {
  // The old record is freed under the type still in the header, so the type may change only
  // afterwards. Pointers a caller took from the slot's entity are dead from here on; the slot
  // pointer itself stays good.
  void* old = slot->entity;
  free_record_by_type(slot->header->entity_type, &old);
  slot->entity = record;
  slot->header->entity_type = type;
}

// One curve that is not null is enough. The array holds one entry per edge use, counted over all
// domains of the face, and single entries may be null.
bool has_uv_curves(const FACE* face) {
  if (face->edgecurve == nullptr) return false;
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i) {
    if (face->edgecurve[i] != nullptr) return true;
  }
  return false;
}

// Frees the curves but keeps the array that holds them. The face must have that array, which
// has_uv_curves makes sure of in redefine_solid_surfaces.
void free_uv_curves(FACE* face) {
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i) {
    if (face->edgecurve[i] != nullptr) free_pcurve(&face->edgecurve[i]);
  }
}

// The format must take exactly one integer, the surface's slot id.
void fix_debug(const char* format, int id) {
  if (fix_debug_flag != 0) log_debug(format, id);
}

// Tells redefine_solid_surfaces what to do after a conversion: any value but none has existing (u,
// v) curves made again, and only from_range_surface leads on to the cut to the face's range.
enum class Converted { none, from_psurface, from_sphere, from_range_surface };

// Converts the face's surface by its type, each step seeing the result of
// the one before.
Converted convert_face_surface(GCO_block_struct* block, FACE* face, double tolerance, double e) {
  Converted converted = Converted::none;
  HEntity_definition* slot = surface_slot(block, face);
  if (slot == nullptr) return converted;
  const int surface = face->surfid;
  // The type is read from the header again at each step. A ruled surface turned into a psurface
  // here therefore goes straight into the next test and can end up as a tabulated cylinder or a
  // surface of revolution.
  if (slot->header->entity_type == GCO_RSURFACE) {
    PSURFACE* psurface = nullptr;
    if (rsurf_to_psurface_tol(static_cast<const RSURFACE*>(slot->entity), e, &psurface) == 0) {
      replace_surface_record(slot, GCO_PSURFACE, psurface);
      converted = Converted::from_psurface;
    }
  }
  if (slot->header->entity_type == GCO_PSURFACE) {
    const auto* psurface = static_cast<const PSURFACE*>(slot->entity);
    TCYLINDER* tcylinder = nullptr;
    SREVOLUTION* srevolution = nullptr;
    // The tabulated cylinder is tried first, and the surface of revolution only when that fails.
    // Both read the psurface inside the slot, which the replacement frees, so it must not be used
    // after either one succeeds.
    if (psurface_to_tcylinder(psurface, &tcylinder, e) == 0) {
      replace_surface_record(slot, GCO_TCYLINDER, tcylinder);
      fix_debug("Psurface %d defined as tcyl\n", surface);
      converted = Converted::from_psurface;
    } else if (psurface_to_srevolution(psurface, &srevolution, e) == 0) {
      replace_surface_record(slot, GCO_SREVOLUTION, srevolution);
      fix_debug("Psurface %d defined as srev\n", surface);
      converted = Converted::from_psurface;
      // The degeneracy data of the new surface, for the report only.
      int udegen = 0;
      int vdegen = 0;
      double box[4] = {};
      if (srev_uv_range_tol(srevolution, tolerance, &udegen, &vdegen, box) != 0 && fix_debug_flag != 0) {
        log_debug("Error in degen srev calcs\n");
      }
    }
  }
  // These four types reach the switch only as the face's own surface, since the steps above yield
  // none of them. The sphere gets a value of its own because its surface of revolution is not cut
  // to the face's range afterwards.
  SREVOLUTION* srevolution = nullptr;
  switch (slot->header->entity_type) {
    case GCO_SPHERE:
      if (sphere_to_srev(static_cast<const SPHERE*>(slot->entity), &srevolution) == 0) {
        replace_surface_record(slot, GCO_SREVOLUTION, srevolution);
        fix_debug("Sphere %d redefined as srev\n", surface);
        converted = Converted::from_sphere;
      }
      break;
    case GCO_TORUS:
      if (torus_to_srev(static_cast<const TORUS*>(slot->entity), &srevolution) == 0) {
        replace_surface_record(slot, GCO_SREVOLUTION, srevolution);
        fix_debug("Torus %d redefined as srev\n", surface);
        converted = Converted::from_range_surface;
      }
      break;
    case GCO_CONE:
      if (cone_to_srev(static_cast<CONE*>(slot->entity), &srevolution) == 0) {
        replace_surface_record(slot, GCO_SREVOLUTION, srevolution);
        fix_debug("Cone %d redefined as srev\n", surface);
        converted = Converted::from_range_surface;
      }
      break;
    case GCO_CYLINDER:
      if (cylinder_to_srev(static_cast<const CYLINDER*>(slot->entity), &srevolution) == 0) {
        replace_surface_record(slot, GCO_SREVOLUTION, srevolution);
        fix_debug("Cylinder %d redefined as srev\n", surface);
        converted = Converted::from_range_surface;
      }
      break;
    default:
      break;
  }
  return converted;
}

}  // namespace

// Both rails are turned into pcurves of the function's own, so raising the degree or reversing one
// does not touch the ruled surface. The output is written only when the joining succeeds, and the
// two pcurves are freed on every path.
int rsurf_to_psurface_tol(const RSURFACE* rsurface, double tolerance, PSURFACE** psurface) {
  if (rsurface == nullptr || rsurface->curves == nullptr || psurface == nullptr) return -1;
  PCURVE* first = nullptr;
  PCURVE* second = nullptr;
  int result = -1;
  if (generator_to_pcurve_tol(rsurface->curves[0], tolerance, &first) == 0 &&
      generator_to_pcurve_tol(rsurface->curves[1], tolerance, &second) == 0) {
    result = 0;
    // The joining gets two curves of equal degree: with rails of degree 1 and 3 the first is
    // raised by 2, and with equal degrees nothing is raised.
    if (first->degree < second->degree) {
      result = elevate_pcurve_degree(first, second->degree - first->degree);
    } else if (second->degree < first->degree) {
      result = elevate_pcurve_degree(second, first->degree - second->degree);
    }
    if (result == 0) {
      if (rsurface->jdir == 1) reverse_pcurve(&first);
      PSURFACE* joined = nullptr;
      const int join = ruled_psurface_from_pcurves(first, second, &joined);
      if (join == 0) {
        *psurface = joined;
      } else {
        log_error("Error in conversion of ruled surface to psurface %d\n", join);
        result = -1;
      }
    } else {
      result = -1;
    }
  }
  if (first != nullptr) free_pcurve(&first);
  if (second != nullptr) free_pcurve(&second);
  return result;
}

// Works from the face's (u, v) curves: their box gives the range, the surface is cut to it, and
// for a string the curves are then rewritten to match. The surface must already be a surface of
// revolution, so convert_face_surface has to run first.
int fix_face_surface_range(GCO_block_struct* block, int face_id) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  HEntity_definition* slot = surface_slot(block, face);
  if (slot == nullptr || slot->header->entity_type != GCO_SREVOLUTION) return -1;
  const auto* srevolution = static_cast<const SREVOLUTION*>(slot->entity);
  const GENERATOR* profile = srevolution->generator;
  if (profile == nullptr || (profile->gen_type != GCO_CONIC && profile->gen_type != GCO_STRING)) return -1;
  const bool conic = profile->gen_type == GCO_CONIC;
  if (!has_uv_curves(face) && make_face_curvelist(block, face_id) != 0) return -1;
  double box[4] = {};
  if (uv_box_of_face_curves(face, box) != 0) return -1;
  // The box is u low, v low, u high, v high. A u range of 0.1 to 0.9 leaves the surface alone,
  // while 0 to 0.9 goes on to the cut because it touches an end.
  if (box[0] > 0.0 && box[2] < 1.0) return 0;
  const double low = box[0];
  const double high = box[2];
  if (trim_gco_surface_u(block, face->surfid, low, high) != 0) return -1;
  // A box without width in u is left out, since the mapping divides by the width.
  if (!conic && high - low > 0.0) {
    // A string profile's parameter now runs from 0 to 1 over the cut range.
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i) {
      PCURVE* curve = face->edgecurve[i];
      if (curve == nullptr) continue;
      // A point's u is origin plus pole, so the shift by low goes into the origin alone while both
      // are scaled. With low 0.2 and high 0.7, origin 0.2 and pole 0.25 (u = 0.45) become 0 and
      // 0.5, and (0.45 - 0.2) / 0.5 is 0.5 as well.
      curve->origin[0] = (curve->origin[0] - low) / (high - low);
      for (int p = 0; p < curve->npoints; ++p) curve->poles[p][0] /= high - low;
      // The cache belongs to the curve before the change, so it is dropped whenever origin or
      // poles are altered.
      free_pcurve_cache(&curve->cache);
    }
  }
  if (conic && trim_gco_surface_v(block, face->surfid, box[1], box[3]) != 0) return -1;
  return 0;
}

// Moves origin and curves by the same amount in opposite senses, so the face keeps its place in
// space. The plane's directions are not touched.
int centre_plane_origin(GCO_block_struct* block, int face_id) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  HEntity_definition* slot = surface_slot(block, face);
  if (slot == nullptr || slot->header->entity_type != GCO_PLANE) return 0;
  double box[4] = {};
  if (uv_box_of_face_curves(face, box) != 0) return 0;
  // A box that holds the origin never passes, because its width is then at least the size of
  // either end. A u range of 10 to 12 does: its width 2 is below 10. A range of 1 to 4 does not,
  // its width 3 being above 1.
  const bool off_in_v = box[3] - box[1] < std::fmin(std::fabs(box[1]), std::fabs(box[3]));
  const bool off_in_u = box[2] - box[0] < std::fmin(std::fabs(box[0]), std::fabs(box[2]));
  if (!off_in_u && !off_in_v) return 0;
  auto* plane = static_cast<PLANE*>(slot->entity);
  // Once either direction is off, the origin moves to the middle in both. With u from 10 to 12 and
  // v from -1 to 1, um is 11 and vm is 0, and the curves then run from -1 to 1 in u.
  const double um = 0.5 * (box[0] + box[2]);
  const double vm = 0.5 * (box[1] + box[3]);
  double org[3] = {};
  for (int k = 0; k < 3; ++k) org[k] = plane->org[k] + um * plane->uvec[k] + vm * plane->vvec[k];
  if (fix_debug_flag != 0) {
    log_debug("Plane definition - face extents shift of org\n");
    log_debug("                   From %-.8f, %-.8f, %-.8f\n", plane->org[0], plane->org[1], plane->org[2]);
    log_debug("                    to  %-.8f, %-.8f, %-.8f\n", org[0], org[1], org[2]);
  }
  for (int k = 0; k < 3; ++k) plane->org[k] = org[k];
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i) {
    PCURVE* curve = face->edgecurve[i];
    if (curve == nullptr) continue;
    // Only the curve's origin is shifted; the poles are relative to it and stay as they are.
    curve->origin[0] -= um;
    curve->origin[1] -= vm;
    free_pcurve_cache(&curve->cache);
  }
  return 0;
}

// Runs in passes over all faces: convert, collect the alignment data, solve it for the whole
// solid, apply it, then move the plane origins. The passes cannot be merged, because the solving
// needs the records of every face in their converted form.
int redefine_solid_surfaces(GCO_block_struct* block, int solid, double tolerance) {
  if (block == nullptr) return -1;
  BREPSOL* record = brep_solid_record(block, solid);
  if (record == nullptr) return -1;
  const int count = sum_counts(record->nfaces, record->nshells);
  // The finer tolerance serves conversion and alignment: a tolerance of 0.01 gives e = 0.001. The
  // full tolerance is still passed on beside it where a step takes both.
  const double e = 0.1 * tolerance;
  // The alignment records are had before anything is changed, so that a
  // solid whose records cannot be had stays as it was.
  SURFACE_ALIGNMENT_REC* records = nullptr;
  int* flags = nullptr;
  if (count > 0) {
    records = static_cast<SURFACE_ALIGNMENT_REC*>(
        gco_calloc(static_cast<std::size_t>(count), sizeof(SURFACE_ALIGNMENT_REC)));
    // One block for all faces: the flags of face i start at ALIGNMENT_FLAG_COUNT * i, and
    // collecting and applying must use the same offset.
    flags = static_cast<int*>(
        gco_calloc(static_cast<std::size_t>(count) * ALIGNMENT_FLAG_COUNT, sizeof(int)));
    if (records == nullptr || flags == nullptr) {
      gco_free(records);
      gco_free(flags);
      log_error("Error in allocation of surface alignment records\n");
      return -1;
    }
  }

  for (int i = 0; i < count; ++i) {
    const int face_id = record->faceid[i];
    FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (face == nullptr) continue;
    const Converted converted = convert_face_surface(block, face, tolerance, e);
    if (converted == Converted::none) continue;
    // The old curves were made in the former surface's parameters and do not fit the new one. A
    // face that had none gets none here, though fix_face_surface_range makes them when it needs
    // them.
    if (has_uv_curves(face)) {
      free_uv_curves(face);
      make_face_curvelist(block, face_id);
    }
    if (converted == Converted::from_range_surface) fix_face_surface_range(block, face_id);
  }

  int result = 0;
  for (int i = 0; i < count; ++i) {
    result += collect_face_alignment_by_type(block, record->faceid[i], e, &records[i],
                                             &flags[ALIGNMENT_FLAG_COUNT * i]);
  }
  // Takes the records of all faces at once, so it has to stand between the loop that fills them
  // and the loop that applies them.
  result += solve_surface_alignment(records, count, e, 1e-12);
  for (int i = 0; i < count; ++i) {
    const FACE* face = brep_record<FACE>(block, record->faceid[i], GCO_FACE);
    if (surface_slot(block, face) == nullptr) continue;
    const int surface = face->surfid;
    result += modify_surface_by_type(block, surface, e, &records[i], &flags[ALIGNMENT_FLAG_COUNT * i]);
    // The type is read after the modification, so the two extra alignments go by what the slot
    // holds at that moment.
    const int type = block->gco_data[surface].header->entity_type;
    if (type == GCO_TCYLINDER) result += align_tcyl_conic(block, surface, tolerance, e);
    if (type == GCO_SREVOLUTION) result += align_srev_profile(block, surface, tolerance, e);
  }
  gco_free(records);
  gco_free(flags);

  // Comes after the alignment, so that the origin is moved on the plane as the alignment left it.
  for (int i = 0; i < count; ++i) {
    const FACE* face = brep_record<FACE>(block, record->faceid[i], GCO_FACE);
    const HEntity_definition* slot = face != nullptr ? surface_slot(block, face) : nullptr;
    if (slot != nullptr && slot->header->entity_type == GCO_PLANE) {
      result += centre_plane_origin(block, record->faceid[i]);
    }
  }
  return result;
}
