// A solid's faces facetted into one facet surface.
#include "geometry/facets/solid_conversion.h"

#include "gco/records/brep_topology.h"
#include "geometry/facets/face_facet_drivers.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/solid_facets.h"
#include "runtime/core/progress.h"

// Walks the faces of a solid and gathers their facets in d. Each face is facetted into a temporary
// surface of its own, appended to d and then released, so d must be initialised by the caller and
// may already hold facets. A record of another type counts as having no faces and gives 0 with d
// unchanged.
int init_solid_ogl_conversion(GCO_block_struct* block, int solid, ogl_fsurf* d) {
  if (!block || !d || solid < 0 || solid >= block->num_ents) return -1;
  const int he_id = block->gco_data[solid].he_id;
  log_info("Solid OGL conversion initialisation - brep solid %s %d gco id %d\n", facet_id_label(), he_id, solid);
  const int type = facet_slot_type(block, solid);
  const BREPSOL* b = type == GCO_BREPSOL || type == GCO_OPENSOL ? static_cast<const BREPSOL*>(block->gco_data[solid].entity) : nullptr;
  int nfaces = 0;
  // faceid is read as one flat list across the shells, so the shell counts are summed; negative
  // counts add nothing.
  if (b && b->nfaces && b->faceid)
    for (int k = 0; k < b->nshells; ++k) nfaces += b->nfaces[k] > 0 ? b->nfaces[k] : 0;
  for (int j = 0; j < nfaces; ++j) {
    const int g = b->faceid[j];
    log_info("solid %d face [%d] gco_id %d miptr %d\n", solid, j, g, facet_message_id(block, g));
    ogl_fsurf face;
    init_ogl_facets(&face);
    if (create_ogl_face_facets(block, g, &face) != 0) {
      free_solid_ogl_data(&face);
      log_error(own_text, "Error in face extract for ogl processing\n");
      return -1;
    }
    if (face.nfacets <= 0) {
      // A face without facets leaves a hole: what this solid gathered goes.
      const FACE* f = facet_record<FACE>(block, g, GCO_FACE);
      log_info("Failure to create OGL facetted definition of face %d surface block %d\n", g, f ? f->surfid : -1);
      free_solid_ogl_data(d);
    } else if (append_ogl_fsurf(&face, d) != 0) {
      log_error(own_text, "Error in addition of brep face facets to brep block\n");
    }
    free_solid_ogl_data(&face);
    log_info("face %d number of facets %d\n", j, d->nfacets);
  }
  log_info("brep %d fsol points total %d  facets total %d\n", he_id, d->npoints, d->nfacets);
  return 0;
}
