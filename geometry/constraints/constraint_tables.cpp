// The constraint codes of the pair matchers by surface pair.
#include "geometry/constraints/constraint_tables.h"

#include "gco/records/psurface_plane.h"
#include "geometry/brep/brep_slots.h"
#include "geometry/constraints/constraint_matchers.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/solidfix/geometric_pairs.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

bool in_forms(int form, int a, int b, int c) { return form == a || form == b || form == c; }
bool u_line_form(int form) { return in_forms(form, FORM_U_MIN, FORM_U_MAX, FORM_U_ISO); }
bool v_line_form(int form) { return in_forms(form, FORM_V_MIN, FORM_V_MAX, FORM_V_ISO); }

// The partner face of the edge and the start vertex of the edge at its
// position in that face's curve lists; false when the partner face is not
// found.  `org` is written only when that vertex is there.
bool partner_face_start(GCO_block_struct* block, int face, const Constraint_edge& edge, double org[3],
                        int* at = nullptr) {
  int partner_face = -1, position = -1;
  if (find_edge_partner_face(block, face, edge.position, &partner_face, &position) != 0) return false;
  if (at) *at = position;
  const FACE* p = brep_record<FACE>(block, partner_face, GCO_FACE);
  if (org && p && p->edgeptr && position >= 0) {
    const EDGE* e = brep_record<EDGE>(block, p->edgeptr[position], GCO_EDGE);
    const VERTEX* v = e ? brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX) : nullptr;
    if (v) vec_copy(v->org, org);
  }
  return true;
}

void set_values(SURF_CONSTRAINT* c, double v1, double v2) {
  c->value1 = v1;
  c->value2 = v2;
}

// The psurface partner rows of the srev and tcyl tables.
void fill_psurface_partner(const Constraint_edge& edge, SURF_CONSTRAINT* c) {
  c->type = edge.d == 1 ? 6 : edge.d == 2 ? 5 : 0;
  set_values(c, edge.this_value, edge.partner_value);
}

template <typename T>
const T* typed(GCO_block_struct* block, int id, int type) {
  return brep_record<T>(block, id, type);
}

}  // namespace

int surface_entity_type(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].header) return -1;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

int face_surface(GCO_block_struct* block, int face) {
  const FACE* f = block ? brep_record<FACE>(block, face, GCO_FACE) : nullptr;
  return f ? f->surfid : -1;
}

int first_face_of_surface(GCO_block_struct* block, const FACE_CHECK_REC* faces, int nfaces, int surface) {
  for (int k = 0; faces && k < nfaces; ++k)
    if (face_surface(block, faces[k].face_id) == surface) return k;
  return -1;
}

int iso_direction(int form) { return u_line_form(form) ? 1 : v_line_form(form) ? 2 : 0; }

const char* partner_type_name(int type) {
  switch (type) {
    case GCO_PSURFACE: return "psurf";
    case GCO_TCYLINDER: return "tcyl";
    case GCO_SREVOLUTION: return "srev";
    case GCO_PLANE: return "plane";
    case GCO_CYLINDER: return "cylinder";
    case GCO_CONE: return "cone";
    default: return "default";
  }
}

void fill_srev_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c) {
  (void)x;
  (void)vertices;
  c->iso_type = edge.d;
  switch (edge.partner_type) {
    case GCO_PSURFACE: fill_psurface_partner(edge, c); break;
    case GCO_PLANE: {
      int position = -1;
      if ((edge.d == 1 || edge.d == 2) && partner_face_start(block, face, edge, c->org, &position)) {
        c->type = 5;
        set_values(c, edge.this_value, static_cast<double>(position));
      } else if (fix_debug_flag) {
        log_debug(own_text, "Error in srev-plane p-edge\n");
      }
      break;
    }
    default: break;
  }
}

void fill_tcyl_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c) {
  (void)block;
  (void)face;
  (void)x;
  (void)vertices;
  c->iso_type = edge.d;
  switch (edge.partner_type) {
    case GCO_PSURFACE: fill_psurface_partner(edge, c); break;
    case GCO_PLANE:
      c->type = 6;
      if (edge.d == 1) {
        c->value1 = edge.this_value;
      } else {
        c->iso_type = 0;
        if (fix_debug_flag) log_debug(own_text, "Error in tcyl-plane fpedge\n");
      }
      break;
    default: break;
  }
}

int fill_plane_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c) {
  (void)vertices;
  switch (edge.partner_type) {
    case GCO_PLANE: {
      const auto* here = typed<PLANE>(block, face_surface(block, face), GCO_PLANE);
      const auto* there = typed<PLANE>(block, edge.partner, GCO_PLANE);
      c->type = here && there ? same_axis_tol(here, there, x) : 0;
      if (c->type == 0) log_error(own_text, "Error in plane-plane compare\n");
      break;
    }
    case GCO_PSURFACE:
      c->type = 7;
      c->iso_type = edge.f;
      c->value2 = edge.partner_value;
      break;
    default: break;
  }
  return edge.f;
}

void fill_psurf_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                           const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c) {
  (void)vertices;
  switch (edge.partner_type) {
    case GCO_PLANE:
      c->type = 7;
      c->iso_type = edge.g;
      c->value1 = edge.this_value;
      break;
    case GCO_SREVOLUTION:
    case GCO_TCYLINDER:
      c->type = u_line_form(edge.f) ? 6 : v_line_form(edge.f) ? 5 : 0;
      c->iso_type = edge.g;
      set_values(c, edge.this_value, edge.partner_value);
      break;
    case GCO_PSURFACE: {
      const auto* here = typed<PSURFACE>(block, face_surface(block, face), GCO_PSURFACE);
      const auto* there = typed<PSURFACE>(block, edge.partner, GCO_PSURFACE);
      c->type = here && there ? compare_psurf_edges(here, there, edge.g, edge.f, x) : 0;
      c->iso_type = edge.g;
      if (c->type != 0) set_values(c, edge.this_value, edge.partner_value);
      c->value3 = edge.f;
      break;
    }
    default: break;
  }
}
