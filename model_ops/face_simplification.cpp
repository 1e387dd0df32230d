// Face surface simplification.
#include "model_ops/face_simplification.h"

#include "model_ops/transform.h"
#include "geometry/eval/reverse.h"
#include "gco/records/curves.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/analysis/edge_simplification.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/convert/swept_recognition.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Tallies of one simplify_psurfaces run. The visited counts go up once per face looked at, so a
// surface that stays a PSURFACE under two faces counts twice.
struct Counts {
  int psurfs_visited = 0, psurfs_changed = 0;
  int srevs_visited = 0, srevs_changed = 0;
  // Results from psurfaces: srev, tcyl, plane, cylinder, cone, sphere, torus.
  int to_srev = 0, to_tcyl = 0, to_plane = 0;
  // Indexed by the entity type minus GCO_CYLINDER, so the order has to follow the type codes.
  int from_psurf[4] = {0, 0, 0, 0};  // cylinder, cone, sphere, torus
  int from_srev[4] = {0, 0, 0, 0};
};

// Null for any other type; callers pass only types that analytic_of has accepted, so the log's %s
// gets a name.
const char* analytic_name(int type) {
  switch (type) {
    case GCO_CYLINDER: return "Cylinder";
    case GCO_CONE: return "Cone";
    case GCO_SPHERE: return "Sphere";
    case GCO_TORUS: return "Torus";
    default: return nullptr;
  }
}

bool diagnostics() { return run_settings.simplify_diags != 0; }

// The slot's record replaced by a new one of another type.
void replace(HEntity_definition& slot, HEntity_definition* slots, int id, int type, void* record) {
  // The old record must go while the header still names its type, because freeing goes by that
  // type. Pointers to the old record are dead afterwards, so callers finish reading it first.
  free_entity_data(slots, id);
  slot.entity = record;
  slot.header->entity_type = type;
}

// Frees a record that no slot holds, by its type.
void free_loose(int type, void* record) {
  // A temporary header and slot on the stack carry the type and record, which lets the ordinary
  // slot routine do the freeing.
  ENTITY_HEADER header{};
  header.entity_type = type;
  HEntity_definition loose{-1, -1, &header, nullptr, nullptr, record};
  free_entity_data(&loose, 0);
}

// The analytic surface of a surface of revolution, or nothing: 0 with the
// record and its type (31 to 34) and whether the face must be reversed.
int analytic_of(const SREVOLUTION* srev, double tol, void** record, int* type, bool* reverse) {
  void* made = nullptr;
  int made_type = 0, sense = 1;
  // The surface of revolution is only read, so the caller still owns it whatever the result. The
  // outputs are written on success alone.
  if (srev_to_analytic(srev, tol, &made, &made_type, &sense) != 0 || !made) return -1;
  // The range test relies on the four analytic types having consecutive codes. A record of another
  // type is freed here, as nobody else holds it.
  if (made_type < GCO_CYLINDER || made_type > GCO_TORUS) {
    free_loose(made_type, made);
    return -1;
  }
  *record = made;
  *type = made_type;
  *reverse = sense < 0;
  return 0;
}

// Whether the face has a curve list to rebuild: its curve array with a
// first curve.
bool has_curve_list(const FACE* face) {
  // The count is tested before entry 0 is read, so a face without edges never indexes the array.
  return face->edgecurve && sum_counts(face->nedges, face->ndom) > 0 && face->edgecurve[0];
}

// The curve list of a face whose surface was replaced, made again on the
// new surface.
void rebuild_curve_list(HEntity_definition* slots, int count, int face_id) {
  // The block is a temporary view over the caller's slots, not a copy, so the new curves land in
  // the real face. A failure is only logged; the replaced surface stays.
  GCO_block_struct block{slots, count, count, 0};
  if (make_face_curvelist(&block, face_id) != 0)
    log_error("ERROR : Failure to create uv edges for simplified face %d \n", face_id);
}

// Simplifies the surface of one face; true when it was replaced.
bool simplify_face(HEntity_definition* slots, int count, FACE* face, double tol, int mode,
                   Counts& n) {
  // A PSURFACE is first tried as a surface of revolution. If that works, mode 1 goes on to an
  // analytic surface and otherwise keeps the revolution; if it fails, only mode 2 goes on, to a
  // TCYLINDER or PLANE. False leaves the slot as it was.
  const int id = face->surfid;
  if (id < 0 || id >= count) return false;
  HEntity_definition& slot = slots[id];
  if (!slot.header || !slot.entity) return false;
  const int type = gco_dispatch_type(slot.header->entity_type);
  if (type == GCO_PSURFACE) {
    ++n.psurfs_visited;
    const PSURFACE* psurface = static_cast<const PSURFACE*>(slot.entity);
    SREVOLUTION* srev = nullptr;
    if (psurface_to_srevolution(psurface, &srev, tol) != 0 || !srev) {
      if (mode != 2) return false;
      TCYLINDER* tcyl = nullptr;
      if (psurface_to_tcylinder(psurface, &tcyl, tol) != 0 || !tcyl) return false;
      PLANE* plane = nullptr;
      // The TCYLINDER is an intermediate: it is freed when a plane comes out of it, and otherwise
      // the slot takes it over.
      if (surface_to_plane(tcyl, &plane) == 0 && plane) {
        free_tcylinder(&tcyl);
        replace(slot, slots, id, GCO_PLANE, plane);
        ++n.to_plane;
        if (diagnostics()) log_info("SIMP : Psurf entity %d changed to surface type plane\n", id);
      } else {
        replace(slot, slots, id, GCO_TCYLINDER, tcyl);
        ++n.to_tcyl;
        if (diagnostics()) log_info("SIMP : Psurf entity %d changed to surface type Tcyl\n", id);
      }
      ++n.psurfs_changed;
      return true;
    }
    void* analytic = nullptr;
    int analytic_type = 0;
    bool reverse = false;
    // Outside mode 1 the analytic attempt is skipped by the short circuit, and the surface of
    // revolution goes into the slot.
    if (mode == 1 && analytic_of(srev, tol, &analytic, &analytic_type, &reverse) == 0) {
      // No slot holds this surface of revolution, so it has to be freed by hand once the analytic
      // record exists.
      free_srevolution(&srev);
      replace(slot, slots, id, analytic_type, analytic);
      // A negative sense means the analytic surface faces the other way, so the face record is
      // flipped to make up for it.
      if (reverse) flip_face_record(face);
      // A cone, type 32, counts in entry 1.
      ++n.from_psurf[analytic_type - GCO_CYLINDER];
      if (diagnostics())
        log_info("SIMP : Psurf entity %d changed to surface type %s\n", id,
                 analytic_name(analytic_type));
    } else {
      replace(slot, slots, id, GCO_SREVOLUTION, srev);
      ++n.to_srev;
      if (diagnostics()) log_info("SIMP : Psurf entity %d changed to srev\n", id);
    }
    ++n.psurfs_changed;
    return true;
  }
  // Surfaces that were already revolutions are looked at in mode 1 only; other modes neither count
  // nor change them.
  if (type == GCO_SREVOLUTION && mode == 1) {
    ++n.srevs_visited;
    void* analytic = nullptr;
    int analytic_type = 0;
    bool reverse = false;
    if (analytic_of(static_cast<const SREVOLUTION*>(slot.entity), tol, &analytic, &analytic_type,
                    &reverse) != 0)
      return false;
    // The analytic record is complete by now, so the revolution it was made from can be freed with
    // the slot's old contents.
    replace(slot, slots, id, analytic_type, analytic);
    if (reverse) flip_face_record(face);
    ++n.from_srev[analytic_type - GCO_CYLINDER];
    ++n.srevs_changed;
    if (diagnostics())
      log_info("SIMP : Srev entity %d changed to surface type %s\n", id,
               analytic_name(analytic_type));
    return true;
  }
  return false;
}

// Prints nothing unless simplify_diags is set. The surface lines depend on the mode because mode 1
// never yields a TCYLINDER or PLANE, and the other modes never yield an analytic surface.
void write_summary(const Counts& n, const Edge_simplification_counts& edges, int mode, int total) {
  if (!diagnostics()) return;
  log_info("SIMP : Summary :-\n");
  if (n.psurfs_changed != 0) {
    log_info("SIMP : %d Psurfs out of %d simplified ....\n", n.psurfs_changed, n.psurfs_visited);
    if (mode == 1)
      log_info("SIMP : .... to %d Srevs, %d Cylinders, %d Cones, %d Spheres and %d Tori\n",
               n.to_srev, n.from_psurf[0], n.from_psurf[1], n.from_psurf[2], n.from_psurf[3]);
    else
      log_info("SIMP : .... to %d Srevs, %d Tcyls and %d Planes\n", n.to_srev, n.to_tcyl,
               n.to_plane);
  }
  if (mode == 1 && n.srevs_changed != 0) {
    log_info("SIMP : %d Srevs out of %d simplified to ....\n", n.srevs_changed, n.srevs_visited);
    log_info("SIMP : .... to %d Cylinders, %d Cones, %d Spheres and %d Tori\n", n.from_srev[0],
             n.from_srev[1], n.from_srev[2], n.from_srev[3]);
  }
  // Only lines and arcs count as simplified pcurves; edges.visited gives the number they are set
  // against.
  const int pcurves = edges.lines + edges.arcs;
  if (pcurves != 0) {
    log_info("SIMP : %d Pcurves out of %d simplified ....\n", pcurves, edges.visited);
    log_info("SIMP : .... to %d Lines and %d Arcs\n", edges.lines, edges.arcs);
  }
  if (total != 0) log_info("SIMP : %d Entities successfully simplified \n", total);
}

// A B-rep or open solid that is not deleted and has its record.
bool is_live_brep_solid(const HEntity_definition& slot) {
  // A negative he_id marks a deleted slot. Header and record are tested here so that callers can
  // cast the record to BREPSOL, for open solids too.
  if (slot.he_id < 0 || !slot.header || !slot.entity) return false;
  const int type = gco_dispatch_type(slot.header->entity_type);
  return type == GCO_BREPSOL || type == GCO_OPENSOL;
}

}  // namespace

// Works in two passes, surfaces and then edge curves, and returns the number of replacements in
// both. Surfaces are reached through the faces of live solids, so one that no such face uses is
// left alone.
int simplify_psurfaces(HEntity_definition* slots, int count, double surface_tol,
                       double curve_tol) {
  if (!slots || count < 1) return 0;
  // Mode 1 aims for analytic surfaces and mode 2 adds the TCYLINDER and PLANE fallback; any other
  // value stops at surfaces of revolution.
  const int mode = run_settings.simplify_faces;
  Counts n;
  for (int s = 0; s < count; ++s) {
    const HEntity_definition& solid_slot = slots[s];
    if (!is_live_brep_solid(solid_slot)) continue;
    const BREPSOL* solid = static_cast<const BREPSOL*>(solid_slot.entity);
    const int nfaces = sum_counts(solid->nfaces, solid->nshells);
    for (int f = 0; solid->faceid && f < nfaces; ++f) {
      const int face_id = solid->faceid[f];
      if (face_id < 0 || face_id >= count) continue;
      HEntity_definition& face_slot = slots[face_id];
      if (!face_slot.header || gco_dispatch_type(face_slot.header->entity_type) != GCO_FACE ||
          !face_slot.entity)
        continue;
      FACE* face = static_cast<FACE*>(face_slot.entity);
      // The order matters: the surface is replaced first, and the curve list is rebuilt only after
      // a replacement and only for a face that had one.
      if (simplify_face(slots, count, face, surface_tol, mode, n) && has_curve_list(face))
        rebuild_curve_list(slots, count, face_id);
    }
  }
  // The edges: each solid's rows measured again, then its straight and
  // circular edge pcurves replaced; a solid whose rows cannot be measured
  // ends the edge pass.
  Edge_simplification_counts edges;
  // Runs after the surface pass, so the edge curves are measured against the surfaces and curve
  // lists that pass left behind.
  if (run_settings.simplify_edges) {
    GCO_block_struct block{slots, count, count, 0};
    for (int s = 0; s < count; ++s) {
      const HEntity_definition& solid_slot = slots[s];
      if (!is_live_brep_solid(solid_slot)) continue;
      // Leaving early keeps what earlier solids added to the counts, so the total still includes
      // them.
      if (simplify_solid_edge_curves(&block, s, curve_tol, diagnostics(), &edges) != 0) break;
    }
  }
  // Surfaces and edge curves are added together: 3 psurfs, 1 srev, 5 lines and 2 arcs give 11.
  const int total = n.psurfs_changed + n.srevs_changed + edges.lines + edges.arcs;
  write_summary(n, edges, mode, total);
  return total;
}

// Does the PSURFACE part of simplify_face for every live solid, but always tries the analytic form
// whatever the run settings say, has no TCYLINDER or PLANE fallback, and neither counts nor logs
// its replacements.
int create_simplified_face_uv_edges(HEntity_definition* slots, int count, double tol) {
  if (!slots || count < 1) return 0;
  for (int s = 0; s < count; ++s) {
    const HEntity_definition& solid_slot = slots[s];
    if (!is_live_brep_solid(solid_slot)) continue;
    const BREPSOL* solid = static_cast<const BREPSOL*>(solid_slot.entity);
    const int nfaces = sum_counts(solid->nfaces, solid->nshells);
    for (int f = 0; solid->faceid && f < nfaces; ++f) {
      const int face_id = solid->faceid[f];
      if (face_id < 0 || face_id >= count) continue;
      HEntity_definition& face_slot = slots[face_id];
      if (!face_slot.header || gco_dispatch_type(face_slot.header->entity_type) != GCO_FACE || !face_slot.entity)
        continue;
      FACE* face = static_cast<FACE*>(face_slot.entity);
      const int id = face->surfid;
      if (id < 0 || id >= count) continue;
      HEntity_definition& slot = slots[id];
      if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != GCO_PSURFACE) continue;
      SREVOLUTION* srev = nullptr;
      // A PSURFACE that is no surface of revolution within tol stays as it is, and its face keeps
      // its curves.
      if (psurface_to_srevolution(static_cast<const PSURFACE*>(slot.entity), &srev, tol) != 0 || !srev) continue;
      void* analytic = nullptr;
      int analytic_type = 0;
      bool reverse = false;
      if (analytic_of(srev, tol, &analytic, &analytic_type, &reverse) == 0) {
        replace(slot, slots, id, analytic_type, analytic);
        if (reverse) flip_face_record(face);
        // The analytic record took the slot, so the intermediate revolution is freed; in the other
        // branch the slot owns it and it must not be freed.
        free_srevolution(&srev);
      } else {
        replace(slot, slots, id, GCO_SREVOLUTION, srev);
      }
      // Reached after either replacement, since both put a new surface under the face's curves.
      if (has_curve_list(face)) rebuild_curve_list(slots, count, face_id);
    }
  }
  // The result is 0 in every case; a curve list that could not be rebuilt shows only in the log.
  return 0;
}
