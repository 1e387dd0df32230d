// Minimum, wire, sheet and face bodies of the GCO to Parasolid writer, and
// the attributes it puts on their faces.
#include "parasolid/ps_entity_bodies.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/curve_length.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/kernel_made.h"
#include "psbody/bodies/open_solid_face.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/ps_identity.h"
#include "psbody/geometry/ps_sheets.h"
#include "psbody/geometry/ps_surfaces.h"
#include "psbody/bodies/surface_wire_fallback.h"
#include "runtime/core/he_id_table.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool vxl_debug() { return os_getenv("VXL_DEBUG") != nullptr; }

const char* id_label() {
  const char* label = entity_id_label ? entity_id_label : "";
  return std::strlen(label) < 20 ? label : "";
}

HEntity_definition* slot_of(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  return slot->header && slot->entity ? slot : nullptr;
}

// The faces of the body in a new vector; false after the kernel's error
// (its code in *ifail).
bool body_faces(int body, std::vector<int>& faces, int* ifail) {
  const int face_class = KERNEL_CLASS_FACE, one = 1;
  int list = 0, count = 0;
  *ifail = 0;
  IDCOEN(&body, &face_class, &list, &count, ifail);
  if (*ifail != 0) {
    log_error("  Error %d in idcoen call for faces\n", *ifail);
    if (std::FILE* f = progress_stream()) std::fflush(f);
    return false;
  }
  faces.assign(static_cast<std::size_t>(count), 0);
  if (count > 0) GTTGLI(&list, &one, &count, faces.data(), ifail);
  int ignored = 0;
  DELENT(&list, &ignored);
  return *ifail == 0;
}

int find_named_definition(const char* name, int* definition) {
  const int length = static_cast<int>(std::strlen(name));
  int ifail = 0;
  *definition = 0;
  ENDFNM(&length, name, definition, &ifail);
  return ifail;
}

int give_vertex_origin_point(int body) {
  const int vertex_class = KERNEL_CLASS_VERTEX, one = 1;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&body, &vertex_class, &list, &count, &ifail);
  if (ifail != 0 || count != 1) return -1;
  int vertex = 0;
  GTTGLI(&list, &one, &one, &vertex, &ifail);
  int ignored = 0;
  DELENT(&list, &ignored);
  if (ifail != 0) return -1;
  int point = 0;
  const double origin[3] = {0, 0, 0};
  CRCAPO(origin, &point, &ifail);
  if (ifail != 0) return -1;
  const int sense = 1;
  ATTGEO(&vertex, &point, &sense, &ifail);
  if (ifail != 0) DELENT(&point, &ignored);
  return ifail;
}

int curve_kind(int curve) {
  int kind = 0, ifail = 0;
  double a[3], b[3], c[3], v1 = 0, v2 = 0;
  OUTCUR(&curve, &kind, a, b, c, &v1, &v2, &ifail);
  return ifail == 0 ? kind : 0;
}

// The values of a kernel real list, which is deleted.
std::vector<double> taken_reals(int list) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  std::vector<double> values(ifail == 0 && count > 0 ? static_cast<std::size_t>(count) : 0);
  const int one = 1;
  if (!values.empty()) GTRLLI(&list, &one, &count, values.data(), &ifail);
  int ignored = 0;
  DELENT(&list, &ignored);
  if (ifail != 0) values.clear();
  return values;
}

// A B-curve as the kernel holds it: control points of `dimension` values
// (the weight last and not multiplied in), the full knot vector.
struct Bcurve_data {
  int dimension = 0;
  int order = 0;
  int n = 0;
  std::vector<double> poles;
  std::vector<double> knots;

  const double* pole(int i) const { return &poles[static_cast<std::size_t>(i * dimension)]; }
};

bool read_bcurve(int curve, Bcurve_data* d) {
  int poles = 0, knots = 0, properties = 0, ifail = 0;
  OUBSPC(&curve, &d->dimension, &d->order, &d->n, &poles, &knots, &properties, &ifail);
  if (ifail != 0) return false;
  int ignored = 0;
  DELENT(&properties, &ignored);
  d->poles = taken_reals(poles);
  d->knots = taken_reals(knots);
  return d->n >= 2 && d->poles.size() == static_cast<std::size_t>(d->n * d->dimension) &&
         d->knots.size() == static_cast<std::size_t>(d->n + d->order);
}

// Whether the tangent turns from the first direction to the second: the
// kernel's test of G1 (a sine above 1e-6, or a turn back); a zero
// direction turns nothing.
bool turns(const double a[3], const double b[3]) {
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (la <= 1e-300 || lb <= 1e-300) return false;
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return dot <= 0 || std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) > 1e-6 * la * lb;
}

// The corners of the B-curve: the first knot positions of its interior
// knots of full multiplicity (the degree) at which the tangent turns.  The
// curve passes through the pole before such a position; the directions
// into and out of it are those of its neighbouring poles (weights are
// positive and do not turn them).
std::vector<int> corner_positions(const Bcurve_data& d) {
  std::vector<int> corners;
  const int degree = d.order - 1;
  for (int s = d.order; s < d.n;) {
    int run = 1;
    while (s + run < d.n && d.knots[static_cast<std::size_t>(s + run)] == d.knots[static_cast<std::size_t>(s)]) ++run;
    if (run >= degree) {
      const double* before = d.pole(s - 2);
      const double* at = d.pole(s - 1);
      const double* after = d.pole(s);
      const double in[3] = {at[0] - before[0], at[1] - before[1], at[2] - before[2]};
      const double out[3] = {after[0] - at[0], after[1] - at[1], after[2] - at[2]};
      if (turns(in, out)) corners.push_back(s);
    }
    s += run;
  }
  return corners;
}

// The G1 pieces of the B-curve cut at the knot positions: each from the
// pole at its start corner (the first pole for the first piece) to the
// pole at its end corner, its ends clamped.
std::vector<Bcurve_data> pieces_between(const Bcurve_data& d, const std::vector<int>& corners) {
  std::vector<Bcurve_data> pieces;
  const int degree = d.order - 1;
  for (std::size_t k = 0; k <= corners.size(); ++k) {
    const int first = k == 0 ? 0 : corners[k - 1] - 1;
    const int last = k == corners.size() ? d.n - 1 : corners[k] - 1;
    // The knot positions strictly inside the piece.
    const int inner_from = k == 0 ? d.order : corners[k - 1] + degree;
    const int inner_to = k == corners.size() ? d.n : corners[k];
    Bcurve_data p;
    p.dimension = d.dimension;
    p.order = d.order;
    p.n = last - first + 1;
    p.poles.assign(d.pole(first), d.pole(last) + d.dimension);
    const double start = k == 0 ? d.knots.front() : d.knots[static_cast<std::size_t>(corners[k - 1])];
    const double end = k == corners.size() ? d.knots.back() : d.knots[static_cast<std::size_t>(corners[k])];
    p.knots.assign(static_cast<std::size_t>(d.order), start);
    for (int i = inner_from; i < inner_to; ++i) p.knots.push_back(d.knots[static_cast<std::size_t>(i)]);
    p.knots.insert(p.knots.end(), static_cast<std::size_t>(d.order), end);
    pieces.push_back(std::move(p));
  }
  return pieces;
}

// The entities of a failed wire deleted.
void delete_all(const std::vector<int>& tags) {
  for (int tag : tags) {
    if (tag <= 0) continue;
    int ignored = 0;
    DELENT(&tag, &ignored);
  }
}

// A wire body of one edge per piece, vertex to vertex (a closed curve's
// last edge ends at its first vertex): the kernel's code, 0 with the body.
int wire_of_pieces(const std::vector<Bcurve_data>& pieces, int* body) {
  const int m = static_cast<int>(pieces.size());
  const Bcurve_data& head = pieces.front();
  const Bcurve_data& tail = pieces.back();
  const double* a = head.pole(0);
  const double* b = tail.pole(tail.n - 1);
  const double gap[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const bool closed = std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]) <= KERNEL_RESOLUTION;
  const int n_vertices = closed ? m : m + 1;
  // Ids: 1 body, 2 shell, 3 face, its loops, the edges, then the vertices.
  // An open wire's loop runs along the edges and back; a closed one has a
  // loop each way round, so that each vertex joins its two edges once.
  const int n_loops = closed ? 2 : 1;
  const int first_edge = 4 + n_loops, first_vertex = first_edge + m, n = first_vertex + n_vertices - 1;
  std::vector<int> classes = {KERNEL_CLASS_BODY, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE};
  std::vector<std::vector<int>> children = {{2}, {3}, {}};
  for (int l = 0; l < n_loops; ++l) {
    classes.push_back(KERNEL_CLASS_LOOP);
    children[2].push_back(4 + l);
    children.emplace_back();
  }
  for (int e = 0; e < m; ++e) children[3].push_back(first_edge + e);
  for (int e = m - 1; e >= 0; --e) children[closed ? 4 : 3].push_back(-(first_edge + e));
  for (int e = 0; e < m; ++e) {
    classes.push_back(KERNEL_CLASS_EDGE);
    children.push_back({first_vertex + e, first_vertex + (e + 1) % n_vertices});
  }
  for (int v = 0; v < n_vertices; ++v) {
    classes.push_back(KERNEL_CLASS_VERTEX);
    children.emplace_back();
  }
  std::vector<int> ids(static_cast<std::size_t>(n)), lists;
  for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = i + 1;
  int ifail = 0;
  std::vector<int> child_lists;
  for (const std::vector<int>& c : children) {
    int list = 0;
    if (!c.empty() && create_ps_int_list(c.data(), static_cast<int>(c.size()), &list) != 0) ifail = KERNEL_BAD_VALUE;
    child_lists.push_back(list);
    lists.push_back(list);
  }
  int class_list = 0, id_list = 0, children_list = 0;
  if (ifail == 0 && (create_ps_int_list(classes.data(), n, &class_list) != 0 ||
                     create_ps_int_list(ids.data(), n, &id_list) != 0 ||
                     create_ps_tag_list(child_lists.data(), n, &children_list) != 0))
    ifail = KERNEL_BAD_VALUE;
  lists.insert(lists.end(), {class_list, id_list, children_list});
  int made = 0, state = 0, failing = 0;
  const int option = KERNEL_CREATE_WIRE;
  if (ifail == 0) CRTOBY(&option, &class_list, &id_list, &children_list, &made, &state, &failing, &ifail);
  if (ifail == 0 && state != KERNEL_STATE_OK) ifail = KERNEL_BAD_VALUE;
  std::vector<int> tags(static_cast<std::size_t>(n), 0);
  const int one = 1;
  if (ifail == 0) {
    GTTGLI(&made, &one, &n, tags.data(), &ifail);
    lists.push_back(made);
  }
  delete_all(lists);
  // The pieces on the edges, the corners' points on the vertices.
  std::vector<int> geometry;
  for (int e = 0; e < m && ifail == 0; ++e) {
    const Bcurve_data& p = pieces[static_cast<std::size_t>(e)];
    const int zero = 0;
    int curve = 0;
    CRBSPC(&p.dimension, &p.order, &p.n, p.poles.data(), p.knots.data(), &zero, &zero, &curve, &ifail);
    if (ifail == 0) ATTGEO(&tags[static_cast<std::size_t>(first_edge - 1 + e)], &curve, &one, &ifail);
    if (ifail != 0) geometry.push_back(curve);
  }
  for (int v = 0; v < n_vertices && ifail == 0; ++v) {
    const Bcurve_data& p = pieces[static_cast<std::size_t>(v < m ? v : m - 1)];
    const double* at = v < m ? p.pole(0) : p.pole(p.n - 1);
    const double xyz[3] = {at[0], at[1], at[2]};
    int point = 0;
    CRCAPO(xyz, &point, &ifail);
    if (ifail == 0) ATTGEO(&tags[static_cast<std::size_t>(first_vertex - 1 + v)], &point, &one, &ifail);
    if (ifail != 0) geometry.push_back(point);
  }
  if (ifail != 0) {
    geometry.push_back(tags[0]);
    delete_all(geometry);
    return ifail;
  }
  *body = tags[0];
  return 0;
}

// A B-curve with corners as a wire of its G1 pieces: 0 with the body (the
// B-curve deleted), -1 when the curve is not a B-curve with corners (it
// stays one edge), else the kernel's code.
int wire_of_g1_pieces(int curve, int* body) {
  Bcurve_data d;
  if (curve_kind(curve) != KERNEL_CURVE_BCURVE || !read_bcurve(curve, &d)) return -1;
  const std::vector<int> corners = corner_positions(d);
  if (corners.empty()) return -1;
  const int code = wire_of_pieces(pieces_between(d, corners), body);
  if (code == 0) {
    int ignored = 0;
    DELENT(&curve, &ignored);
  }
  return code;
}

}  // namespace

int check_made_body(int body, const char* what) {
  if (run_settings.parasolid.nocheck) return 0;
  int first = 0, ifail = 0;
  const int faults = kernel_check_faults(body, &first, &ifail);
  if (faults <= 0 && ifail == 0) return 0;
  if (faults > 1) log_error("%s - CHCKEN gives %d errors \n", what, faults);
  else log_error("%s - CHCKEN error %d\n", what, faults == 1 ? first : ifail);
  run_error_flag = 1;
  return -1;
}

int create_minimum_body(GCO_block_struct* block, int id, int* body) {
  *body = 0;
  HEntity_definition* slot = slot_of(block, id);
  if (!slot || slot->header->entity_type != GCO_POINT) return -1;
  const auto* point = static_cast<const POINT*>(slot->entity);
  const double k = run_settings.scale;
  double p[3] = {point->x / k, point->y / k, point->z / k};
  int ifail = 0;
  CRMINO(body, &ifail);
  if (ifail != 0) {
    log_error("Error %d creating minimum body\n", ifail);
    *body = 0;
    return -1;
  }
  // The kernel's minimum body starts with a vertex without a point: it
  // gets one at the origin, so that the body can be moved and filed.
  if (give_vertex_origin_point(*body) != 0) {
    log_error("Error %d creating minimum body\n", KERNEL_BODY_INCOMPLETE);
    int ignored = 0;
    DELENT(body, &ignored);
    *body = 0;
    return -1;
  }
  const double distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  if (distance > 1e-7) {
    const double direction[3] = {p[0] / distance, p[1] / distance, p[2] / distance};
    int transform = 0;
    CRETRA(direction, &distance, &transform, &ifail);
    if (ifail != 0) {
      log_error("Error %d in creating transform for minimum body %d\n", ifail, *body);
      return -1;
    }
    APPTRA(body, &transform, &ifail);
    int ignored = 0;
    DELENT(&transform, &ignored);
    if (ifail != 0) {
      log_error("Error %d in applying transform to minimum body %d\n", ifail, *body);
      return -1;
    }
  }
  log_ps_created_entity(id, slot->he_id, *body, 0, "point");
  return 0;
}

int create_ps_real_list(const double* values, int count, int* list) {
  const int type = KERNEL_LIST_REALS, one = 1;
  int ifail = 0;
  CRLIST(&type, list, &ifail);
  if (ifail != 0) {
    log_error("Error %d in opening list entity\n", ifail);
    return -1;
  }
  PTRLLI(list, &one, &count, values, &ifail);
  if (ifail != 0) {
    log_error("Error %d in creating real list entity\n", ifail);
    int ignored = 0;
    DELENT(list, &ignored);
    *list = 0;
    return -1;
  }
  return 0;
}

int create_wire_body_from_curve(GCO_block_struct* block, int id, int* body) {
  *body = 0;
  HEntity_definition* slot = slot_of(block, id);
  if (!slot) return -1;
  const int type = slot->header->entity_type;
  const char* word = type == GCO_STRING ? "string" : type == GCO_PCURVE ? "pcurve" : "conic";
  int curve = 0;
  const int saved_trim = run_settings.parasolid.pstrim;
  run_settings.parasolid.pstrim = 1;
  const int made = gco_curve_to_ps(slot, 1, &word, &curve);
  run_settings.parasolid.pstrim = saved_trim;
  if (made != 0 || curve <= 0) {
    log_error("Error in creation of curve id %d\n", id);
    run_error_flag = 1;
    return -1;
  }
  log_ps_created_entity(id, slot->he_id, curve, 0, word);
  int options[2] = {KERNEL_CURVE_INTERVAL, 0};
  int intervals = 0;
  // Only a line needs the bound: a polyline's B-curve is bounded already
  // and runs over its own parameters, not its length.
  if (type == GCO_STRING && curve_kind(curve) == KERNEL_CURVE_LINE) {
    double length = 0;
    string_length(static_cast<const STRING*>(slot->entity), &length);
    const double range[2] = {0.0, length / run_settings.scale};
    if (create_ps_real_list(range, 2, &options[1]) == 0) intervals = 1;
  }
  int state = 0, ifail = 0;
  // The kernel takes only G1 B-curves: a curve with corners becomes a wire
  // of its G1 pieces; a smooth one stays one edge.
  const int pieces = intervals == 0 ? wire_of_g1_pieces(curve, body) : -1;
  if (pieces == -1) CRBYGE(&curve, &intervals, options, &state, body, &ifail);
  else ifail = pieces;
  if (options[1] != 0) {
    int ignored = 0;
    DELENT(&options[1], &ignored);
  }
  if (ifail != 0) {
    log_error("Error %d in creating body from curve id %d\n", ifail, id);
    run_error_flag = 1;
    *body = 0;
    return -1;
  }
  return check_made_body(*body, "Wire body creation");
}

int create_sheet_body_from_surface(GCO_block_struct* block, int id, int* body) {
  *body = 0;
  HEntity_definition* slot = slot_of(block, id);
  if (!slot) return -1;
  if (ps_identity_attribute_tag == 0) define_ps_identity_attributes();
  if (slot->header->entity_type == GCO_PLANE) return 0;
  const char* word = " ";
  int surface = 0;
  if (gco_surface_to_ps(slot, &word, &surface) != 0 || surface <= 0) {
    log_error("Error in creation of surface id %d\n", id);
    run_error_flag = 1;
    return -1;
  }
  log_ps_created_entity(id, slot->he_id, surface, 0, word);
  const int zero = 0;
  int state = 0, ifail = 0;
  CRBYGE(&surface, &zero, nullptr, &state, body, &ifail);
  if (ifail != 0) {
    log_error("Error %d in creating body from surface id %d\n", ifail, id);
    run_error_flag = 1;
    int ignored = 0;
    DELENT(&surface, &ignored);
    *body = 0;
    return -1;
  }
  if (check_made_body(*body, "Sheet body creation") != 0) return -1;
  if (identity_id_mode && *body > 0) attach_face_ids(*body, block, id);
  return 0;
}

int create_sheet_body_from_swept_surface(GCO_block_struct* block, int id, int* body) {
  *body = 0;
  HEntity_definition* slot = slot_of(block, id);
  if (!slot) return -1;
  const int type = slot->header->entity_type;
  if (type != GCO_TCYLINDER && type != GCO_SREVOLUTION) return -1;
  int surface = 0;
  const int native = type == GCO_TCYLINDER ? tcyl_to_ps(static_cast<const TCYLINDER*>(slot->entity), &surface)
                                           : srev_to_ps(static_cast<const SREVOLUTION*>(slot->entity), &surface);
  if (native == 0 && surface > 0) {
    if (psurface_to_ps_sheet(surface, body) == 0 && *body > 0) return 0;
    int ignored = 0;
    DELENT(&surface, &ignored);
    *body = 0;
  }
  PSURFACE* psurface = nullptr;
  const int converted = type == GCO_TCYLINDER
                            ? tcyl_to_psurface(static_cast<const TCYLINDER*>(slot->entity), &psurface)
                            : srev_to_psurface(static_cast<const SREVOLUTION*>(slot->entity), &psurface);
  if (converted != 0 || !psurface) return converted != 0 ? converted : -1;
  if (type == GCO_TCYLINDER) {
    auto* old = static_cast<TCYLINDER*>(slot->entity);
    free_tcylinder(&old);
  } else {
    auto* old = static_cast<SREVOLUTION*>(slot->entity);
    free_srevolution(&old);
  }
  slot->entity = psurface;
  slot->header->entity_type = GCO_PSURFACE;
  return create_ps_sheet_patches(block, id, body);
}

int create_face_body(GCO_block_struct* block, int id, int* bodies, int* count) {
  *count = 0;
  HEntity_definition* slot = slot_of(block, id);
  if (!slot) return -1;
  int body = 0;
  if (create_open_solid_face_ps(block, id, &body) == 0 && body > 0) {
    log_write("gco id %d PS id %d ent type face body\n", id, body);
    bodies[0] = body;
    *count = 1;
    return 0;
  }
  log_error("Failure to create PS face ");
  log_continue(" %s %d\n", id_label(), slot->he_id);
  run_error_flag = 1;
  if (run_settings.parasolid.create_wire) {
    log_info("Attempting to transfer face geometry as surface and wire body\n");
    int wire = 0;
    if (create_face_surface_and_wires_ps(block, id, &wire) == 0 && wire > 0) {
      log_write("gco %s %d PS id %d ent type wire body\n", id_label(), slot->he_id, wire);
      bodies[0] = wire;
      *count = 1;
      return 0;
    }
    log_error("Failure to create wire for face");
    log_continue(" face %s %d\n", id_label(), slot->he_id);
  }
  return -1;
}

int attach_body_colour(int body, GCO_block_struct* block, int id) {
  int mode = 0, colour = 0;
  const int read = block ? get_colour_attribute(block->gco_data, id, &mode, &colour) : -1;
  if (read != 0 || mode != 100) {
    if (vxl_debug())
      log_info("INFO : Non zero retcode or non-rgb colour from get_gco_data_colour for body %d\n", body);
    return read;
  }
  int definition = 0;
  const int found = find_named_definition("SDL/TYSA_COLOUR", &definition);
  if (found != 0 || definition == 0) {
    log_error("ERROR : %d attempting to get COLOUR attribute tag\n", found);
    return found;
  }
  int rgb[3] = {0, 0, 0};
  split_rgb(colour, rgb);
  const double reals[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  if (vxl_debug()) {
    log_info("INFO : Body (PS tag %d), has colour attributes attached\n", body);
    log_info("INFO :   RGB values %d %d %d\n", rgb[0], rgb[1], rgb[2]);
    log_info("INFO :      (%f %f %f)\n", reals[0], reals[1], reals[2]);
  }
  std::vector<int> faces;
  int ifail = 0;
  if (!body_faces(body, faces, &ifail)) return ifail;
  const int none = 0, three = 3;
  for (int face : faces) {
    CREATT(&face, &definition, &none, nullptr, &three, reals, &none, nullptr, &none, nullptr, &ifail);
    if (ifail != 0) log_error("ERROR : %d attaching face colour attribute\n", ifail);
    else if (vxl_debug()) log_info("INFO : Face (PS tag %d), has colour attributes attached\n", face);
  }
  return ifail;
}

int attach_face_ids(int body, GCO_block_struct* block, int id) {
  HEntity_definition* slot = slot_of(block, id);
  if (!slot) return -1;
  std::vector<int> faces;
  int ifail = 0;
  if (!body_faces(body, faces, &ifail)) return ifail;
  const int one = 1, none = 0;
  const int he_id = slot->he_id;
  const char* name = identity_id_mode ? "XT_ENTITY_ID" : "VXL/HE_ID";
  for (int face : faces) {
    if (ps_identity_attribute_tag != 0) {
      CREATT(&face, &ps_identity_attribute_tag, &one, &he_id, &none, nullptr, &none, nullptr, &none, nullptr, &ifail);
      if (ifail != 0) log_error("Error %d attaching face %s attribute\n", ifail, name);
      else if (vxl_debug())
        log_info("<ATTR> - face tag %d, he_id (%d) XT_ENTITY_ID attribute attached\n", face, he_id);
    }
    if (identity_id_mode && ps_jt_property_attribute_tag != 0) {
      CREATT(&face, &ps_jt_property_attribute_tag, &one, &he_id, &none, nullptr, &none, nullptr, &none, nullptr,
             &ifail);
      if (ifail != 0) log_error("Error %d attaching face JT_ENTITY_PROP attribute\n", ifail);
      else if (vxl_debug())
        log_info("<ATTR> - face tag %d, he_id (%d) JT_ENTITY_PROP attribute attached\n", face, he_id);
    }
  }
  return ifail;
}

void merge_ps_body(int body, bool in_detail) {
  if (!run_settings.parasolid.mergen) return;
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  if (ifail != 0 || (type != KERNEL_BODY_SOLID && type != KERNEL_BODY_SHEET)) return;
  MERGEN(&body, &ifail);
  if (ifail == 0) log_write("Entities merged via MERGEN on tag %d\n", body);
  else if (ifail != KERNEL_NOTHING_MERGED && !(in_detail && ifail == 10))
    log_error("Error %d in MERGEN call for BODY tag %d\n", ifail, body);
}
