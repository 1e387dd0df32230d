// Counts of group members by kind.
#include "gco/records/group_counts.h"

#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"

void count_group_entity_kinds(HEntity_definition* slots, int id, Group_kind_counts* counts) {
  if (!slots || id < 0 || !counts) return;
  const HEntity_definition& slot = slots[id];
  if (!slot.header) return;
  Group_kind_counts& c = *counts;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_POINT: ++c.points; break;
    case GCO_CONIC: {
      const auto* conic = static_cast<const CONIC*>(slot.entity);
      if (conic && conic->type == 'a')
        ++c.arcs;
      else
        ++c.conics;
      ++c.curves;
      break;
    }
    case GCO_PCURVE: ++c.curves; break;
    case GCO_STRING: {
      const auto* string = static_cast<const STRING*>(slot.entity);
      const bool line = string && string->nsections == 1 && string->sections &&
                        string->sections[0].npoints == 2;
      if (line)
        ++c.lines;
      else
        ++c.strings;
      break;
    }
    case GCO_TEXT: ++c.texts; break;
    case GCO_PSURFACE: ++c.psurfaces; break;
    case GCO_TCYLINDER: ++c.tabulated_cylinders; break;
    case GCO_SREVOLUTION: ++c.revolutions; break;
    case GCO_RSURFACE: ++c.rsurfaces; break;
    case GCO_PLANE: ++c.planes; break;
    case GCO_CYLINDER: ++c.cylinders; break;
    case GCO_CONE: ++c.cones; break;
    case GCO_SPHERE: ++c.spheres; break;
    case GCO_TORUS: ++c.tori; break;
    case GCO_BREPSOL: ++c.breps; break;
    case GCO_OPENSOL: ++c.open_solids; break;
    case GCO_FCETSOL: ++c.facetted_solids; break;
    case GCO_PRIMSOL: ++c.primitive_solids; break;
    case GCO_CSGSOL: ++c.csg_solids; break;
    case GCO_FACE: ++c.faces; break;
    case GCO_EDGE: ++c.edges; break;
    case GCO_VERTEX: ++c.vertices; break;
    case GCO_ESPACE: ++c.espaces; break;
    case GCO_DRAWING: ++c.drawings; break;
    case GCO_VIEW: ++c.views; break;
    case GCO_DIMENSION: ++c.dimensions; break;
    case GCO_DITTO:
      ++c.dittos;
      c.ditto_ids.insert(c.ditto_ids.begin(), id);
      break;
    case GCO_DIMENSION2: {
      const auto* dimension = static_cast<const DIMENSION2*>(slot.entity);
      const int t = dimension ? dimension->dim_type : -1;
      if ((t >= 0 && t <= 8) || t == 16)
        ++c.dimensions;
      else if (t == 9 || t == 10)
        ++c.texts;
      else
        ++c.other_annotations;
      ++c.annotations;
      break;
    }
    case GCO_X_HATCH: ++c.annotations; break;
    default: break;
  }
}
