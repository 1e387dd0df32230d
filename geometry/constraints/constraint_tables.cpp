// The constraint codes of the pair matchers by surface pair.
#include "geometry/constraints/constraint_tables.h"

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_matchers.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/tcyl_comparisons.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/solidfix/geometric_pairs.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The points of the edge's two vertices; false when one is missing.
bool edge_vertex_points(GCO_block_struct* block, const EDGE_CHECK_REC& e, const VERTEX_CHECK_REC* vertices,
                        double ends[6]) {
  int k = 0;
  for (int at : {e.start_vertex, e.end_vertex}) {
    const VERTEX* v = at >= 0 ? brep_record<VERTEX>(block, vertices[at].vertex_id, GCO_VERTEX) : nullptr;
    if (!v) return false;
    vec_copy(v->org, ends + 3 * k++);
  }
  return true;
}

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

int srev_generator_type(const SREVOLUTION* s) {
  return s && s->generator && s->generator->gen_entity ? s->generator->gen_type : 0;
}

// The surface-of-revolution partner rows of the table of a surface of
// revolution.
void fill_srev_srev(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                    const SREVOLUTION* here, SURF_CONSTRAINT* c) {
  const auto* there = brep_record<SREVOLUTION>(block, edge.partner, GCO_SREVOLUTION);
  double p = 0, q = 0;
  const int r = here && there ? compare_srevs(here, there, x, &p, &q) : 0;
  const bool iso = edge.d == 1 || edge.d == 2;
  if (r == 0) {
    if (fix_debug_flag) log_debug(own_text, "Error in match of srev vs srev\n");
  } else if (r == 1 || r == 2) {
    c->type = r;
    if (iso && partner_face_start(block, face, edge, nullptr)) set_values(c, edge.this_value, edge.partner_value);
  } else if (r == 3 || (r == 14 && edge.d != 1)) {
    c->type = r;
    set_values(c, edge.this_value, edge.partner_value);
  } else if (r == 4 || r == 14) {
    double radius = 0;
    const bool here_cylinder = srev_is_cylinder(here, x, &radius) == 0;
    const bool there_cylinder = srev_is_cylinder(there, x, &radius) == 0;
    const bool mixed = (here_cylinder && srev_generator_type(there) == GCO_CONIC) ||
                       (there_cylinder && srev_generator_type(here) == GCO_CONIC);
    c->type = mixed ? 10 : 4;
    set_values(c, edge.this_value, edge.partner_value);
  } else if (r == 5 && iso) {
    c->type = 7;
    set_values(c, p, q);
  } else if (r == 5) {
    if (fix_debug_flag) log_debug(own_text, "Error in srev-srev type 5 match iso\n");
  } else if (r == 6 || r == 7) {
    c->type = 10;
    set_values(c, p, q);
  } else if (fix_debug_flag) {
    log_debug("Error in srev-srev type %d match\n", r);
  }
}

// The tabulated-cylinder partner rows of the table of a surface of
// revolution.
void fill_srev_tcyl(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                    const SREVOLUTION* here, SURF_CONSTRAINT* c) {
  const auto* there = brep_record<TCYLINDER>(block, edge.partner, GCO_TCYLINDER);
  double a = 0, b = 0;
  const int r = here && there ? compare_tcyl_srev(there, here, x, &b, &a) : 0;
  const bool straight = there && there->generator && there->generator->gen_type == GCO_STRING;
  const char* wrong_iso = nullptr;
  switch (r) {
    case 0:
      if (fix_debug_flag) log_debug(own_text, "Error in match of srev and tcyl\n");
      break;
    case 1:
      c->type = 7;
      if ((edge.d == 1 || edge.d == 2) && partner_face_start(block, face, edge, nullptr))
        set_values(c, edge.this_value, edge.partner_value);
      break;
    case 2:
      c->type = 6;
      set_values(c, a, b);
      if (edge.d != 1) wrong_iso = "Error in srev-tcyl type 2 match\n";
      break;
    case 3:
    case 4:
      c->type = 5;
      set_values(c, a, b);
      if (edge.d != 2) wrong_iso = r == 3 ? "Error in srev-tcyl type 3 match\n" : "Error in srev-tcyl type 4 match\n";
      break;
    case 5:
      if (straight) {
        c->type = 5;
        c->iso_type = 1;
        set_values(c, a, 0);
      } else {
        c->type = 10;
        set_values(c, 0, v_line_form(edge.f) ? edge.partner_value : 0);
      }
      break;
    case 6:
      set_values(c, a, b);
      wrong_iso = "Error in srev-tcyl type 6 match\n";
      break;
    case 7:
      c->type = 11;
      set_values(c, edge.this_value, v_line_form(edge.f) ? edge.partner_value : 0);
      break;
    default:
      if (fix_debug_flag) log_debug("Error in srev-tcyl type %d match\n", r);
      break;
  }
  if (wrong_iso && fix_debug_flag) log_debug(own_text, wrong_iso);
}

// The surface-of-revolution partner rows of the table of a tabulated
// cylinder.
void fill_tcyl_srev(GCO_block_struct* block, double x, const Constraint_edge& edge, const TCYLINDER* here,
                    SURF_CONSTRAINT* c) {
  const auto* there = brep_record<SREVOLUTION>(block, edge.partner, GCO_SREVOLUTION);
  double a = 0, b = 0;
  const int r = here && there ? compare_tcyl_srev(here, there, x, &a, &b) : 0;
  const bool straight = here && here->generator && here->generator->gen_type == GCO_STRING;
  const char* wrong_iso = nullptr;
  switch (r) {
    case 0:
      if (fix_debug_flag) log_debug(own_text, "Error in match of tcyl and srev\n");
      break;
    case 1:
      c->type = 7;
      if (edge.d == 1 || edge.d == 2) set_values(c, a, b);
      break;
    case 2:
      c->type = 5;
      set_values(c, a, b);
      if (edge.d != 2) wrong_iso = "Error in tcyl-srev type 2 match\n";
      break;
    case 3:
    case 4:
      c->type = 6;
      set_values(c, a, b);
      if (r == 3 && edge.d != 1) wrong_iso = "Error in tcyl-srev type 3 match\n";
      if (r == 4 && edge.d != 2) wrong_iso = "Error in tcyl-srev type 4 match\n";
      break;
    case 5:
      if (edge.d == 2) {
        c->type = 10;
        c->iso_type = 2;
        set_values(c, edge.this_value, 0);
      } else if (straight) {
        c->type = 5;
        set_values(c, 0, b);
      } else {
        wrong_iso = "Error in tcyl-srev type 5 match\n";
      }
      break;
    case 7:
      c->type = 11;
      set_values(c, edge.this_value, edge.partner_value);
      if (edge.d != 2) wrong_iso = "Error in tcyl-srev type 7 match\n";
      break;
    default:
      if (fix_debug_flag) log_debug("Error in tcyl-srev type %d match\n", r);
      break;
  }
  if (wrong_iso && fix_debug_flag) log_debug(own_text, wrong_iso);
}

// The tabulated-cylinder partner rows of the table of a tabulated
// cylinder: the generators' relation, else a shared or touching ruling,
// else the two rulings of the edge.
void fill_tcyl_tcyl(GCO_block_struct* block, int face, double x, const Constraint_edge& edge, const TCYLINDER* here,
                    SURF_CONSTRAINT* c) {
  double org[3] = {0, 0, 0};
  if (!partner_face_start(block, face, edge, org)) {
    if (fix_debug_flag) log_debug(own_text, "Error in tcyl-tcyl p-edge\n");
    return;
  }
  const auto* there = brep_record<TCYLINDER>(block, edge.partner, GCO_TCYLINDER);
  double a = 0, b = 0;
  int k = here && there ? compare_tcyls(here, there, x) : 0;
  if (k == 0 && here && there) k = compare_tcyls_crossing(here, there, x, &a, &b);
  if (k == 0 && here && there && edge.d == 1 && u_line_form(edge.f)) {
    k = compare_tcyl_rulings(here, there, x, edge.this_value, edge.partner_value);
    a = edge.this_value;
    b = edge.partner_value;
  }
  if (k >= 1 && k <= 3) {
    c->type = k;
    if (edge.d == 1 || edge.d == 2) set_values(c, edge.this_value, edge.partner_value);
  } else if (k == 4 && edge.d == 1 && u_line_form(edge.f)) {
    c->type = 4;
    set_values(c, edge.this_value, edge.partner_value);
    vec_copy(org, c->org);
  } else if (k == 5 && edge.d == 1) {
    c->type = 6;
    set_values(c, a, b);
  } else if (k == 6 && edge.d == 1) {
    c->type = 12;
    set_values(c, a, b);
  } else if (k == 7) {
    c->type = 12;
    if (edge.d == 1) {
      set_values(c, a, b);
    } else {
      c->iso_type = 0;
      set_values(c, 0, b);
    }
  } else if (fix_debug_flag) {
    log_debug("Error in tcyl-tcyl type %d match\n", k);
  }
}

}  // namespace

int surface_entity_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = -1, .design = true});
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
  const auto* here = brep_record<SREVOLUTION>(block, face_surface(block, face), GCO_SREVOLUTION);
  switch (edge.partner_type) {
    case GCO_PSURFACE: fill_psurface_partner(edge, c); break;
    case GCO_SREVOLUTION: fill_srev_srev(block, face, x, edge, here, c); break;
    case GCO_TCYLINDER: fill_srev_tcyl(block, face, x, edge, here, c); break;
    case GCO_PLANE: {
      int position = -1;
      double param = 0;
      const int r = (edge.d == 1 || edge.d == 2) && partner_face_start(block, face, edge, c->org, &position)
                        ? -1
                        : compare_plane_srev(here, brep_record<PLANE>(block, edge.partner, GCO_PLANE), x, &param);
      if (r == -1) {
        c->type = 5;
        set_values(c, edge.this_value, static_cast<double>(position));
      } else if (r == 1 || r == 2) {
        c->type = 5;
        c->iso_type = r == 1 ? 2 : 1;
        c->value1 = param;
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
  c->iso_type = edge.d;
  switch (edge.partner_type) {
    case GCO_PSURFACE: fill_psurface_partner(edge, c); break;
    case GCO_PLANE: {
      c->type = 6;
      double ends[6], param = 0;
      const auto* here = brep_record<TCYLINDER>(block, face_surface(block, face), GCO_TCYLINDER);
      if (edge.d == 1) {
        c->value1 = edge.this_value;
      } else if (edge.d == 0 && edge_vertex_points(block, *edge.record, vertices, ends) &&
                 compare_tcyl_plane(here, brep_record<PLANE>(block, edge.partner, GCO_PLANE), x, ends, &param) == 1) {
        c->iso_type = 1;
        c->value1 = param;
      } else {
        c->iso_type = 0;
        if (fix_debug_flag) log_debug(own_text, "Error in tcyl-plane fpedge\n");
      }
      break;
    }
    case GCO_SREVOLUTION:
      fill_tcyl_srev(block, x, edge, brep_record<TCYLINDER>(block, face_surface(block, face), GCO_TCYLINDER), c);
      break;
    case GCO_TCYLINDER:
      fill_tcyl_tcyl(block, face, x, edge, brep_record<TCYLINDER>(block, face_surface(block, face), GCO_TCYLINDER), c);
      break;
    default: break;
  }
}

int fill_plane_constraint(GCO_block_struct* block, int face, double x, const Constraint_edge& edge,
                          const VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT* c) {
  int shown_f = edge.f;
  switch (edge.partner_type) {
    case GCO_TCYLINDER: {
      const auto* there = brep_record<TCYLINDER>(block, edge.partner, GCO_TCYLINDER);
      const bool straight = there && there->generator && there->generator->gen_type == GCO_STRING;
      if (v_line_form(edge.f)) {
        if (straight) {
          c->type = 5;
          c->value2 = edge.partner_value;
        } else {
          log_error(own_text, "Error in plane tcyl type 5 constraint\n");
        }
      } else if (u_line_form(edge.f)) {
        c->type = 6;
        c->value2 = edge.partner_value;
      } else if (edge.f == FORM_GENERAL) {
        double ends[6], param = 0;
        shown_f = edge_vertex_points(block, *edge.record, vertices, ends)
                      ? compare_tcyl_plane(there, brep_record<PLANE>(block, face_surface(block, face), GCO_PLANE), x,
                                           ends, &param)
                      : -1;
        if (shown_f == 1) {
          c->type = 6;
          c->value2 = param;
        }
      } else {
        log_error(own_text, "Error in plane tcyl constraint\n");
      }
      break;
    }
    case GCO_PLANE: {
      const auto* here = brep_record<PLANE>(block, face_surface(block, face), GCO_PLANE);
      const auto* there = brep_record<PLANE>(block, edge.partner, GCO_PLANE);
      c->type = here && there ? same_axis_tol(here, there, x) : 0;
      if (c->type == 0) log_error(own_text, "Error in plane-plane compare\n");
      break;
    }
    case GCO_SREVOLUTION: {
      const auto* there = brep_record<SREVOLUTION>(block, edge.partner, GCO_SREVOLUTION);
      const bool v_line = v_line_form(edge.f);
      if (v_line && srev_generator_type(there) == GCO_STRING && partner_face_start(block, face, edge, nullptr)) {
        c->type = 5;
        c->value2 = edge.partner_value;
      } else if (v_line) {
        log_error(own_text, "Error in plane srev type 5 constraint\n");
      } else if (u_line_form(edge.f) && partner_face_start(block, face, edge, c->org)) {
        c->type = 6;
        c->value2 = edge.partner_value;
      } else {
        double param = 0;
        const int r = compare_plane_srev(there, brep_record<PLANE>(block, face_surface(block, face), GCO_PLANE), x, &param);
        if (r == 1 || r == 2) {
          c->type = r == 1 ? 5 : 6;
          c->value2 = param;
        } else {
          log_error(own_text, "Error in plane srev constraint\n");
        }
      }
      break;
    }
    case GCO_PSURFACE:
      c->type = 7;
      c->iso_type = edge.f;
      c->value2 = edge.partner_value;
      break;
    default: break;
  }
  return shown_f;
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
      const auto* here = brep_record<PSURFACE>(block, face_surface(block, face), GCO_PSURFACE);
      const auto* there = brep_record<PSURFACE>(block, edge.partner, GCO_PSURFACE);
      c->type = here && there ? compare_psurf_edges(here, there, edge.g, edge.f, x) : 0;
      c->iso_type = edge.g;
      if (c->type != 0) set_values(c, edge.this_value, edge.partner_value);
      c->value3 = edge.f;
      break;
    }
    default: break;
  }
}
