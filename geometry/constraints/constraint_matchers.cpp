// The pair matcher frame of the constraint fixer: which edges of a face
// give constraints, the neighbour list, the cluster's growth and the
// vertex constraints.
#include "geometry/constraints/constraint_matchers.h"

#include <algorithm>
#include <vector>

#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/facets/facet_settings.h"
#include "runtime/core/progress.h"

namespace {

// Turns the edges of one face into constraints against its neighbour surfaces and lets the cluster
// grow by the faces met on the way. match_surface_constraints floors the tolerance and picks a
// matcher by surface type; the matchers only hand a kind to match_face, which filters the edges,
// appends a constraint per new partner surface and calls the fill function of the kind. Unless the
// kind is psurf, add_vertex_constraints then appends its own entries behind these, so face
// constraints come first in a record. Surfaces go by gco id, while face_id and the cluster hold
// indices into the check tables.
enum class Matcher_kind { srev, tcyl, plane, psurf };

const char* matcher_word(Matcher_kind kind) {
  switch (kind) {
    case Matcher_kind::srev: return "srev";
    case Matcher_kind::tcyl: return "tcyl";
    case Matcher_kind::plane: return "plane";
    case Matcher_kind::psurf: return "psurf";
  }
  return "srev";
}

// The range test relies on the boundary forms having consecutive values from FORM_U_MIN to
// FORM_V_MAX; a form inserted between them would count as a boundary too.
bool is_boundary_form(int form) { return form >= FORM_U_MIN && form <= FORM_V_MAX; }

// Appends a face index to the cluster unless it holds it already.
void join_cluster(Constraint_cluster* cluster, int index) {
  // The -1 that stands for a surface without a face ends here, so callers may pass a lookup result
  // on unchecked, and later code can index the face table with any entry added here.
  if (!cluster || index < 0) return;
  for (int k = 0; k < cluster->length; ++k)
    if (cluster->faces[k] == index) return;
  if (cluster->length >= cluster->room) {
    log_error("Cluster room of %d faces exceeded\n", cluster->room);
    return;
  }
  cluster->faces[cluster->length++] = index;
}

// The text must hold exactly one %d, since the surface count is the only argument passed with it.
// A negative vertex index means no vertex and is passed over.
void write_crowded_vertex_lines(const EDGE_CHECK_REC& e, const VERTEX_CHECK_REC* vertices, const char* text) {
  if (!fix_debug_flag) return;
  for (int v : {e.start_vertex, e.end_vertex})
    if (v >= 0 && vertices[v].ns > 3) log_debug(text, vertices[v].ns);
}

int match_face(Matcher_kind kind, GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
               const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices, const FACE_CHECK_REC* faces,
               int nfaces, const FACE_CHECK_REC* face_rec, Constraint_cluster* cluster) {
  const int surface = record->surf_gco_id;
  int c = 0, s = 0;
  // Has to run before the room is requested: c is part of the constraint room, and s only sizes
  // the neighbour list's reserve.
  count_multi_curve_vertices(block, face, &c, &s);
  const int nedges = std::max(0, face_rec->nedges);
  // A face with 4 edges and 1 crowded vertex entry asks for 2 * 4 + 1 = 9 constraints. The edge
  // loop uses at most one per edge; the rest is left for vertex constraints.
  if (alloc_surf_constraint_list(record, 2 * nedges + c) != 0) {
    log_error("Constraint room of surface %d not available\n", surface);
    return 0;
  }
  std::vector<int> neighbours;
  neighbours.reserve(static_cast<std::size_t>(nedges + s));
  for (int k = 0; k < nedges; ++k) {
    const int index = face_rec->edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    // The edge record stores its two sides in no fixed order relative to this face, so every
    // side-dependent value (partner, form, iso parameter) is chosen through this flag. Reading one
    // of them without it would mix up the two surfaces.
    const bool first = e.surface1 == surface;
    const int partner = first ? e.surface2 : e.surface1;
    const int g = first ? e.form1 : e.form2;
    const int f = first ? e.form2 : e.form1;
    const int partner_type = surface_entity_type(block, partner);
    bool qualifies = e.type == EDGE_TANGENT;
    // A nearly tangent edge counts only when it runs along a boundary of a parametric surface, on
    // the partner's side or, for the psurf kind, on this one. Between a plane and a cylinder, for
    // example, it gives no constraint, whereas a tangent edge does so for any pair of types.
    if (e.type == EDGE_NEARLY_TANGENT) {
      const bool partner_boundary = partner_type == GCO_PSURFACE && is_boundary_form(f);
      qualifies = partner_boundary || (kind == Matcher_kind::psurf && is_boundary_form(g));
    }
    if (!qualifies) {
      if (!fix_debug_flag) continue;
      for (int v : {e.start_vertex, e.end_vertex}) {
        if (v < 0 || vertices[v].ns <= 3) continue;
        if (kind == Matcher_kind::psurf)
          log_debug("surface %d edge %d non-parallel edge vertex %d has %d surfaces\n", surface, e.edge_id,
                    vertices[v].vertex_id, vertices[v].ns);
        else
          log_debug("non-parallel edge vertex has %d surfaces\n", vertices[v].ns);
      }
      continue;
    }
    // Partners are compared by surface, so the first qualifying edge decides the constraint. Edges
    // to surfaces 12, 15 and 12 give two constraints, and the third edge adds nothing. An edge
    // with this surface on both sides, or with no partner, is dropped by the next test.
    const bool known = std::find(neighbours.begin(), neighbours.end(), partner) != neighbours.end();
    if (!known && partner != surface && partner >= 0) {
      neighbours.push_back(partner);
      const int partner_face = first_face_of_surface(block, faces, nfaces, partner);
      join_cluster(cluster, partner_face);
      SURF_CONSTRAINT* made = append_surf_constraint(record);
      if (made) {
        made->surf_gco_id = partner;
        // A partner with no face in the face list keeps -1: no later
        // stage indexes the records with it.
        made->face_id = partner_face;
        Constraint_edge edge{};
        edge.position = k;
        // Points into the caller's edge table, while the Constraint_edge itself lives only until
        // the fill call returns.
        edge.record = &e;
        edge.partner = partner;
        edge.partner_type = partner_type;
        edge.g = g;
        edge.f = f;
        edge.this_value = first ? e.iso_param1 : e.iso_param2;
        edge.partner_value = first ? e.iso_param2 : e.iso_param1;
        edge.d = iso_direction(g);
        // Only the debug line uses this value. The plane filler returns the form to show, so the
        // form in the log can differ from the one in the edge record.
        int shown_f = f;
        switch (kind) {
          case Matcher_kind::srev: fill_srev_constraint(block, face, x, edge, vertices, made); break;
          case Matcher_kind::tcyl: fill_tcyl_constraint(block, face, x, edge, vertices, made); break;
          case Matcher_kind::plane: shown_f = fill_plane_constraint(block, face, x, edge, vertices, made); break;
          case Matcher_kind::psurf: fill_psurf_constraint(block, face, x, edge, vertices, made); break;
        }
        if (fix_debug_flag)
          log_debug("parallel int type %d of %s %d with %s %d form %d %d error %.10f\n", made->type,
                    matcher_word(kind), surface, partner_type_name(partner_type), partner, g, shown_f, e.gap);
      }
    }
    write_crowded_vertex_lines(e, vertices, "parallel edge vertex has %d surfaces\n");
  }
  // Must be taken before the vertex constraints are appended, because it marks where the face
  // constraints end. With 3 neighbours and 2 vertices the record ends with nconstraint 5,
  // fconstraint 3 and pconstraint 2; for the psurf kind pconstraint is 0.
  record->fconstraint = record->nconstraint;
  if (kind != Matcher_kind::psurf) {
    int count = record->nconstraint;
    add_vertex_constraints(block, record, edges, vertices, faces, nfaces, face_rec, cluster, &count);
  }
  record->pconstraint = record->nconstraint - record->fconstraint;
  return 0;
}

}  // namespace

double floored_fix_tolerance(double x) {
  // With a unit factor of 1 the floor is 1e-4, so 5e-5 is raised to 1e-4 and 1e-3 stays. A factor
  // of 25.4 lowers the floor to about 3.9e-6.
  const double floor = 1e-4 / model_unit_factor();
  return x < floor ? floor : x;
}

int match_surface_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                              const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                              const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                              Constraint_cluster* cluster) {
  if (!block || !record || !face_rec) return 0;
  // The one place where the floor is applied; a direct call to one of the four matchers uses its
  // tolerance as given.
  const double floored = floored_fix_tolerance(x);
  switch (surface_entity_type(block, record->surf_gco_id)) {
    case GCO_SREVOLUTION:
      return match_srev_constraints(block, face, floored, record, edges, vertices, faces, nfaces, face_rec, cluster);
    case GCO_TCYLINDER:
      return match_tcyl_constraints(block, face, floored, record, edges, vertices, faces, nfaces, face_rec, cluster);
    case GCO_PLANE:
      return match_plane_constraints(block, face, floored, record, edges, vertices, faces, nfaces, face_rec, cluster);
    case GCO_PSURFACE:
      return match_psurf_constraints(block, face, floored, record, edges, vertices, faces, nfaces, face_rec, cluster);
    // The record is left as it came in, counts included, since only match_face sets fconstraint
    // and pconstraint.
    default: return 0;
  }
}

// Like its three siblings it only fixes the kind. In match_face the kind decides the nearly
// tangent test, the fill function, the debug words and whether vertex constraints follow.
int match_srev_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                           const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                           const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                           Constraint_cluster* cluster) {
  return match_face(Matcher_kind::srev, block, face, x, record, edges, vertices, faces, nfaces, face_rec, cluster);
}

int match_tcyl_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                           const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                           const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                           Constraint_cluster* cluster) {
  return match_face(Matcher_kind::tcyl, block, face, x, record, edges, vertices, faces, nfaces, face_rec, cluster);
}

int match_plane_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                            const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                            const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                            Constraint_cluster* cluster) {
  return match_face(Matcher_kind::plane, block, face, x, record, edges, vertices, faces, nfaces, face_rec, cluster);
}

int match_psurf_constraints(GCO_block_struct* block, int face, double x, SURF_CONSTRAINT_LIST* record,
                            const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices,
                            const FACE_CHECK_REC* faces, int nfaces, const FACE_CHECK_REC* face_rec,
                            Constraint_cluster* cluster) {
  return match_face(Matcher_kind::psurf, block, face, x, record, edges, vertices, faces, nfaces, face_rec, cluster);
}

void count_multi_curve_vertices(GCO_block_struct* block, int face, int* count, int* sum) {
  int c = 0, s = 0;
  const FACE* f = block ? brep_record<FACE>(block, face, GCO_FACE) : nullptr;
  int uses = 0;
  // The curve lists of all domains lie one after the other in edgeptr, so the sum of their lengths
  // is the number of entries to walk: lists of 4 and 1 curves give 5. A null face leaves both
  // results at 0.
  for (int d = 0; f && f->nedges && d < f->ndom; ++d) uses += std::max(0, f->nedges[d]);
  for (int u = 0; f && f->edgeptr && u < uses; ++u) {
    const EDGE* e = f->edgeptr[u] > 0 ? brep_record<EDGE>(block, f->edgeptr[u], GCO_EDGE) : nullptr;
    if (!e) continue;
    // Taking only the start in the direction of travel meets each corner of a closed loop once
    // instead of twice. Without a direction array vertid[1] is used for every entry.
    const int start = f->direction && f->direction[u] > 0 ? e->vertid[0] : e->vertid[1];
    const VERTEX* v = brep_record<VERTEX>(block, start, GCO_VERTEX);
    // A vertex with 5 curves adds 1 to the count and 3 to the sum; one with 3 curves adds nothing.
    if (v && v->ncurves > 3) {
      ++c;
      s += v->ncurves - 2;
    }
  }
  if (count) *count = c;
  if (sum) *sum = s;
}

int find_edge_partner_face(GCO_block_struct* block, int face, int k, int* partner_face, int* position) {
  const FACE* f = block ? brep_record<FACE>(block, face, GCO_FACE) : nullptr;
  if (!f || !f->nedges || !f->edgeptr || k < 0) return -1;
  int uses = 0;
  for (int d = 0; d < f->ndom; ++d) uses += std::max(0, f->nedges[d]);
  int edge = -1;
  // The test order matters: seen advances only on positive entries, so k counts edges and not
  // slots. With entries 7, 0, 9 and k = 1 the result is edge 9.
  for (int u = 0, seen = 0; u < uses && edge < 0; ++u)
    if (f->edgeptr[u] > 0 && seen++ == k) edge = f->edgeptr[u];
  const EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
  if (!e || e->nface < 2) return -1;
  // When the face lies on both sides of the edge, the other face is the face itself.
  const int other = e->faceid[0] == face ? e->faceid[1] : e->faceid[0];
  // Unlike k, this position counts every slot of the partner's lists, and the first match wins. It
  // can stay -1 while the call still returns 0, so a caller has to test it apart from the return
  // value.
  int at = -1;
  const FACE* p = brep_record<FACE>(block, other, GCO_FACE);
  int puses = 0;
  for (int d = 0; p && p->nedges && d < p->ndom; ++d) puses += std::max(0, p->nedges[d]);
  for (int u = 0; p && p->edgeptr && u < puses && at < 0; ++u)
    if (p->edgeptr[u] == edge) at = u;
  if (partner_face) *partner_face = other;
  if (position) *position = at;
  return 0;
}

void add_vertex_constraints(GCO_block_struct* block, SURF_CONSTRAINT_LIST* record, const EDGE_CHECK_REC* edges,
                            const VERTEX_CHECK_REC* vertices, const FACE_CHECK_REC* faces, int nfaces,
                            const FACE_CHECK_REC* face_rec, Constraint_cluster* cluster, int* count) {
  if (!record || !face_rec || !count) return;
  for (int k = 0; k < face_rec->nedges; ++k) {
    const int index = face_rec->edges[k];
    if (index < 0) continue;
    for (int at : {edges[index].start_vertex, edges[index].end_vertex}) {
      if (at < 0) continue;
      const VERTEX_CHECK_REC& v = vertices[at];
      if (v.ns <= 3 || !v.surfaces) continue;
      // ns counts parametric surfaces as well, so the test above is only a quick filter. A vertex
      // with 5 surfaces, 2 of them parametric, has 3 left and gets no constraint.
      int analytic = 0;
      for (int s = 0; s < v.ns; ++s)
        if (surface_entity_type(block, v.surfaces[s]) != GCO_PSURFACE) ++analytic;
      if (analytic <= 3) continue;
      bool named = false;
      // Adjoining edges share vertices, so the same one comes up again. The type must be tested
      // along with the number, because face_id holds a face index in face constraints: face 7 and
      // vertex 7 are different things.
      for (int j = 0; j < record->nconstraint && !named; ++j)
        named = record->constraints[j].type == VERTEX_CONSTRAINT_NEW && record->constraints[j].face_id == at;
      if (named) continue;
      for (int s = 0; s < v.ns; ++s) {
        const int surface = v.surfaces[s];
        if (surface_entity_type(block, surface) == GCO_PSURFACE) continue;
        // Membership is tested by surface, not by face index, so a surface already represented by
        // one of its faces does not bring in a second one.
        bool held = false;
        for (int m = 0; cluster && m < cluster->length && !held; ++m)
          held = face_surface(block, faces[cluster->faces[m]].face_id) == surface;
        if (held) continue;
        const int joined = first_face_of_surface(block, faces, nfaces, surface);
        if (joined < 0) continue;
        if (fix_debug_flag) log_debug("Add vertex face surface %d constraint to face list\n", surface);
        join_cluster(cluster, joined);
      }
      if (fix_debug_flag) log_debug("Add vertex %d constraint(%d) to face %d\n", v.vertex_id, *count, record->surf_gco_id);
      SURF_CONSTRAINT* made = append_surf_constraint(record);
      if (!made) continue;
      made->type = VERTEX_CONSTRAINT_NEW;
      // Both fields change meaning for this type: surf_gco_id takes the vertex's gco id and
      // face_id its index in the vertex table. Code that reads face_id as a face must check the
      // type first.
      made->surf_gco_id = v.vertex_id;
      made->face_id = at;
      *count = record->nconstraint;
    }
  }
}
