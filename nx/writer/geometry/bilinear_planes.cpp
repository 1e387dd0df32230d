/*
 * Swaps a face's 2 x 2 psurface for a plane in the same block slot and rebuilds the face's curve
 * list on it, with a way back. The face's uses are saved first, a degenerate surface then loses
 * its first-loop uses without an edge, and the result of the rebuild decides. Success frees the
 * old surface and the saved copies; failure puts both back. The slot's entity pointer and its
 * entity type have to change together in both directions.
 */
#include "nx/writer/geometry/bilinear_planes.h"

#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"

namespace {

// The per-use lists of a face, saved to be put back.
struct Face_uses {
  int first_loop = 0;
  std::vector<int> edges, directions;
  std::vector<PCURVE*> curves;
};

int total_uses(const FACE& f) {
  int n = 0;
  for (int d = 0; d < f.ndom; ++d) n += f.nedges[d];
  return n;
}

Face_uses save_uses(const FACE& f) {
  Face_uses u;
  const int n = total_uses(f);
  u.first_loop = f.ndom > 0 ? f.nedges[0] : 0;
  u.edges.assign(f.edgeptr, f.edgeptr + n);
  u.directions.assign(f.direction, f.direction + n);
  // Copies: a failed rebuild may have replaced the curves in the face.
  for (int k = 0; k < n; ++k) u.curves.push_back(f.edgecurve[k] ? copy_pcurve(&f.edgecurve[k]) : nullptr);
  return u;
}

// The first loop's uses without an edge taken out; the later uses (with
// their curves) move down.  The removed curves are kept in `removed`.
void drop_edgeless_uses(FACE& f, std::vector<PCURVE*>& removed) {
  if (f.ndom < 1) return;
  const int n = total_uses(f);
  int write = 0;
  int first = f.nedges[0];
  for (int read = 0; read < n; ++read) {
    if (read < f.nedges[0] && f.edgeptr[read] == 0) {
      removed.push_back(f.edgecurve[read]);
      --first;
      continue;
    }
    f.edgeptr[write] = f.edgeptr[read];
    f.direction[write] = f.direction[read];
    f.edgecurve[write] = f.edgecurve[read];
    ++write;
  }
  // The curves that moved down still stand in the tail too. Clearing it leaves one pointer to
  // each, so none is freed twice: with 5 uses and 1 dropped, slot 4 is cleared.
  for (int k = write; k < n; ++k) f.edgecurve[k] = nullptr;
  // Stored last because the loop tests against the old count.
  f.nedges[0] = first;
}

// Frees the curves the face holds now, then hands it the saved copies. The face owns them from
// then on, so the caller must not free u.curves after this.
void restore_uses(FACE& f, const Face_uses& u) {
  const int now = total_uses(f);
  for (int k = 0; k < now; ++k)
    if (f.edgecurve[k]) free_pcurve(&f.edgecurve[k]);
  if (f.ndom > 0) f.nedges[0] = u.first_loop;
  for (std::size_t k = 0; k < u.edges.size(); ++k) {
    f.edgeptr[k] = u.edges[k];
    f.direction[k] = u.directions[k];
    f.edgecurve[k] = u.curves[k];
  }
}

void free_curves(std::vector<PCURVE*>& curves) {
  for (PCURVE*& c : curves)
    if (c) free_pcurve(&c);
  curves.clear();
}

}  // namespace

int psurfaces_to_planes(GCO_block_struct& block, double units) {
  // The tolerance shrinks as units grows: 1000 gives 1e-9, while zero or a negative value counts
  // as 1 and gives 1e-6.
  const double tol = 1e-6 / (units > 0 ? units : 1);
  for (int id = 0; id < block.num_ents; ++id) {
    HEntity_definition& slot = block.gco_data[id];
    if (slot.he_id < 0 || !slot.header || slot.header->entity_type != GCO_FACE || !slot.entity) continue;
    FACE& face = *static_cast<FACE*>(slot.entity);
    const int s = face.surfid;
    if (s <= 0 || s >= block.num_ents || !block.gco_data[s].header || !block.gco_data[s].entity ||
        block.gco_data[s].header->entity_type != GCO_PSURFACE)
      continue;
    PSURFACE* psurface = static_cast<PSURFACE*>(block.gco_data[s].entity);
    if (psurface->ncols != 2 || psurface->nrows != 2) continue;
    PLANE* plane = nullptr;
    if (psurface_to_plane(psurface, &plane, tol) != 0 || !plane) continue;
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 0, 0};
    // Asked while the slot still holds the psurface, since the degenerate sides belong to it and
    // not to the plane.
    get_gco_surface_uv_range_tol(&block, s, 1e-6, &udegen, &vdegen, box);
    block.gco_data[s].entity = plane;
    block.gco_data[s].header->entity_type = GCO_PLANE;
    Face_uses saved = save_uses(face);
    std::vector<PCURVE*> removed;
    if (udegen || vdegen) {
      log_debug("INFO : psurf -> plane (psurf is degenerate, udegen = %d, vdegen = %d)\n", udegen, vdegen);
      drop_edgeless_uses(face, removed);
    }
    if (make_face_curvelist_checked(&block, id, tol, 0) == 0) {
      free_psurface(&psurface);
      free_curves(removed);
      free_curves(saved.curves);
    } else {
      block.gco_data[s].entity = psurface;
      block.gco_data[s].header->entity_type = GCO_PSURFACE;
      free_plane(&plane);
      // The saved uses hold copies of the dropped curves as well, so the originals can go.
      free_curves(removed);
      restore_uses(face, saved);
    }
  }
  return 0;
}
