// Pyramids and volumes written as B-rep bodies.
#include "catia5/write/features/brep_primitives.h"

#include <cmath>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/read/state/read_log.h"
#include "catia5/write/brep/closed_brep_writer.h"
#include "catia5/write/features/primitive_solids.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/services/entity_flags.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/primitives/primitive_curves.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// The read leg code of the pyramid's own block.
constexpr int pyramid_block_leg = 34;

// The solid at `solid_id` of the block through the closed B-rep writer
// into the part's current body; the datum in `current` when the body
// completed.
void write_solid(std::FILE* progress, catia5_write_args& options, int solid_id, GCO_block_struct* block,
                 const Primitive_solid_targets& t, CATISpecObject_var& current, int& status) {
  status = 1;
  if (!t.part) return;
  CATISpecObject_var body = t.part->GetCurrentFeature();
  CATGeoFactory_var geometry = t.geometry;
  wr_entity_flags flags;
  CATISpecObject_var solid;
  int written = 0;
  CATBody* made = WR_BREP(progress, options, solid_id, block, t.part, t.datums, geometry, body, t.gsm, t.roots, flags,
                          solid, &written);
  if (!made || written != 0 || !solid) return;
  // The datum is no feature a body can be in work at: the body stays.
  if (body) t.part->SetCurrentFeature(body);
  current = solid;
  status = 0;
}

bool is_slot(GCO_block_struct* block, int id, int type) {
  return id > 0 && id < block->num_ents && gco_slot_type(block, id) == type && block->gco_data[id].entity;
}

const double* vertex_at(GCO_block_struct* block, int id) {
  return is_slot(block, id, GCO_VERTEX) ? static_cast<const VERTEX*>(block->gco_data[id].entity)->org : nullptr;
}

// A side of a pyramid whose base edge is straight is a flat triangle.  The
// conversion gives it a ruled surface collapsed at the apex, on which the
// body builder cannot bring the lateral edges' (u, v) curves up to the
// apex; the side goes on the triangle's plane instead, its three edges
// bounded by (u, v) lines in the plane's frame (origin at the base edge's
// start, u along it), the collapsed use at the apex left out.  The plane's
// normal is the ruled surface's, so the face keeps its direction.  A side
// that is not of that form is left as it is.
void flatten_straight_sides(GCO_block_struct* own, int n) {
  const int apex_id = 6 * n + 3;
  const double* p = vertex_at(own, apex_id);
  if (!p) return;
  for (int k = 0; k < n; ++k) {
    const int surface = 3 + 2 * k, face_id = 4 + 2 * k, base = 2 * n + 3 + k;
    if (!is_slot(own, surface, GCO_PSURFACE) || !is_slot(own, face_id, GCO_FACE) || !is_slot(own, base, GCO_EDGE))
      continue;
    const auto* base_edge = static_cast<const EDGE*>(own->gco_data[base].entity);
    if (!is_slot(own, base_edge->curvid, GCO_STRING)) continue;
    const auto* face = static_cast<const FACE*>(own->gco_data[face_id].entity);
    if (face->ndom != 1 || !face->nedges || face->nedges[0] != 4 || !face->edgeptr || face->edgeptr[0] != base)
      continue;
    const int next = face->edgeptr[1], previous = face->edgeptr[3];
    const double* a = vertex_at(own, base_edge->vertid[0]);
    const double* b = vertex_at(own, base_edge->vertid[1]);
    if (!a || !b || !is_slot(own, next, GCO_EDGE) || !is_slot(own, previous, GCO_EDGE)) continue;
    double u[3], w[3], v[3], normal[3];
    for (int q = 0; q < 3; ++q) {
      u[q] = b[q] - a[q];
      w[q] = p[q] - a[q];
    }
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (length <= 0) continue;
    for (double& c : u) c /= length;
    const double along = w[0] * u[0] + w[1] * u[1] + w[2] * u[2];
    for (int q = 0; q < 3; ++q) v[q] = w[q] - along * u[q];
    const double height = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (height <= 0) continue;
    for (double& c : v) c /= height;
    normal[0] = u[1] * v[2] - u[2] * v[1];
    normal[1] = u[2] * v[0] - u[0] * v[2];
    normal[2] = u[0] * v[1] - u[1] * v[0];
    PLANE* plane = create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2],
                                -(normal[0] * a[0] + normal[1] * a[1] + normal[2] * a[2]), a, u, v);
    FACE* flat = create_face(CREATE_FACE_FULL, face->solid, surface, 1, 3, face->dirn);
    if (!plane || !flat) {
      if (plane) free_plane(&plane);
      if (flat) free_face(&flat);
      continue;
    }
    const double corners[3][2] = {{0, 0}, {length, 0}, {along, height}};
    const int edges[3] = {base, next, previous}, directions[3] = {1, 1, -1};
    bool made = true;
    flat->nedges[0] = 3;
    for (int e = 0; e < 3 && made; ++e) {
      flat->edgeptr[e] = edges[e];
      flat->direction[e] = directions[e];
      const double* from = corners[e];
      const double* to = corners[(e + 1) % 3];
      made = (flat->edgecurve[e] = uv_line(from[0], from[1], to[0], to[1])) != nullptr;
    }
    if (!made) {
      free_plane(&plane);
      free_face(&flat);
      continue;
    }
    auto* ruled = static_cast<PSURFACE*>(own->gco_data[surface].entity);
    free_psurface(&ruled);
    own->gco_data[surface].entity = plane;
    own->gco_data[surface].header->entity_type = GCO_PLANE;
    auto* old = static_cast<FACE*>(own->gco_data[face_id].entity);
    free_face(&old);
    own->gco_data[face_id].entity = flat;
  }
}

}  // namespace

void wr_pyramid_CATIA5(std::FILE* progress, catia5_write_args& options, int /*operation*/, int gco_id,
                       GCO_block_struct* block, const Primitive_solid_targets& t, CATISpecObject_var& current,
                       int& status) {
  status = 1;
  if (!block || !is_slot(block, gco_id, GCO_PRIMSOL)) return;
  // The conversion reads the block and leaves it as it is.
  GCO_block_struct own{};
  if (pyramid_to_bsolid(&block->gco_data[gco_id], block, &own) != 0 || !own.gco_data || own.num_ents < 1) {
    log_error("Error: Failed to convert pyramid gco id %d to B-rep\n", gco_id);
    free_gco_block(&own);
    return;
  }
  own.read_leg = pyramid_block_leg;
  const auto* pyramid = static_cast<const PRMD*>(static_cast<const PRIMSOL*>(block->gco_data[gco_id].entity)->primitive);
  if (pyramid) flatten_straight_sides(&own, pyramid->ncurves);
  VXC_Update_Gco_block(own.num_ents, &own);
  if (const int debug = options.get_write_arg(write_slot::debug)) dump_gco_block(debug, &own, 0, own.num_ents);
  write_solid(progress, options, 0, &own, t, current, status);
  free_gco_block(&own);
}

int remove_short_edges(GCO_block_struct* block, int solid_id, double length, int* removed) {
  if (removed) *removed = 0;
  // Slot 0 too: the solid of a block of its own.
  Slot_type_rules rules;
  rules.design = true;
  if (!block || solid_id < 0 || solid_id >= block->num_ents || gco_slot_type(block, solid_id, rules) != GCO_BREPSOL ||
      !block->gco_data[solid_id].entity)
    return -1;
  const auto* solid = static_cast<const BREPSOL*>(block->gco_data[solid_id].entity);
  std::vector<int> edges;
  const int faces = sum_counts(solid->nfaces, solid->nshells);
  for (int f = 0; f < faces && solid->faceid; ++f) {
    if (!is_slot(block, solid->faceid[f], GCO_FACE)) continue;
    const auto* face = static_cast<const FACE*>(block->gco_data[solid->faceid[f]].entity);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int u = 0; u < uses && face->edgeptr; ++u) {
      const int e = face->edgeptr[u];
      bool known = false;
      for (int k : edges) known = known || k == e;
      if (e > 0 && !known) edges.push_back(e);
    }
  }
  for (int e : edges) {
    // An edge a removal before took away is no edge any more.
    if (!is_slot(block, e, GCO_EDGE) || is_short_edge(block, e, length) != 1) continue;
    if (delete_short_edge(block, e, length) != 0) return -1;
    if (removed) ++*removed;
  }
  return 0;
}

void remove_small_edge(std::FILE* progress, catia5_write_args& options, int /*operation*/, int gco_id,
                       GCO_block_struct* block, const Primitive_solid_targets& t, CATISpecObject_var& current,
                       int& status) {
  status = 1;
  if (!block || !is_slot(block, gco_id, GCO_PRIMSOL)) return;
  const int solid = static_cast<const PRIMSOL*>(block->gco_data[gco_id].entity)->solid_id;
  if (!is_slot(block, solid, GCO_BREPSOL)) {
    log_error("Error: Volume gco id %d names no B-rep solid\n", gco_id);
    return;
  }
  if (remove_short_edges(block, solid, volume_short_edge) != 0) {
    log_error("Error: Failed in remove of small edge\n");
    return;
  }
  write_solid(progress, options, solid, block, t, current, status);
}
