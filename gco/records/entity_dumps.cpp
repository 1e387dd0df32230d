// Dumps of curve and surface entities by slot.
#include "gco/records/entity_dumps.h"

#include <cstdio>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "runtime/core/progress.h"

namespace {
void flush_progress() {
  if (std::FILE* file = progress_stream()) std::fflush(file);
}

// The slot's type and record, or 0 for a negative index or an empty slot.
int slot_type(const HEntity_definition* slots, int index, const void** record) {
  *record = nullptr;
  if (!slots || index < 0 || !slots[index].header || !slots[index].entity) return 0;
  *record = slots[index].entity;
  return slots[index].header->entity_type;
}
}  // namespace

void print_gco_curve(const HEntity_definition* slots, int index) {
  const void* r = nullptr;
  switch (slot_type(slots, index, &r)) {
    case GCO_CONIC:
      print_conic(static_cast<const CONIC*>(r));
      break;
    case GCO_STRING:
      print_string(static_cast<const STRING*>(r));
      break;
    case GCO_PCURVE:
      print_pcurve(static_cast<const PCURVE*>(r));
      break;
    default:
      break;
  }
  flush_progress();
}

void print_gco_surface(const HEntity_definition* slots, int index) {
  const void* r = nullptr;
  switch (slot_type(slots, index, &r)) {
    case GCO_PSURFACE:
      print_psurface(static_cast<const PSURFACE*>(r));
      break;
    case GCO_TCYLINDER:
      print_tcylinder(static_cast<const TCYLINDER*>(r));
      break;
    case GCO_SREVOLUTION:
      print_srevolution(static_cast<const SREVOLUTION*>(r));
      break;
    case GCO_RSURFACE:
      print_rsurface(static_cast<const RSURFACE*>(r));
      break;
    case GCO_PLANE:
      print_plane(static_cast<const PLANE*>(r));
      break;
    case GCO_CYLINDER:
      print_cylinder(static_cast<const CYLINDER*>(r));
      break;
    case GCO_CONE:
      print_cone(static_cast<const CONE*>(r));
      break;
    case GCO_SPHERE:
      print_sphere(static_cast<const SPHERE*>(r));
      break;
    case GCO_TORUS:
      print_torus(static_cast<const TORUS*>(r));
      break;
    default:
      break;
  }
  flush_progress();
}
