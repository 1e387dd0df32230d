// Reports of the kernel's findings on a body made from a GCO solid.
#include "psbody/reports/ps_check_report.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_inversion.h"
#include "platform/os/os_env.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

#include <array>

namespace {

// Range-checks the position as well as the block and list, so callers can ask for the neighbours
// of a vertex without testing for the ends of the list.
const VERTEX* listed_vertex(GCO_block_struct* block, int count, const int* ids, int k) {
  if (!block || !ids || k < 0 || k >= count) return nullptr;
  return brep_record<VERTEX>(block, ids[k], GCO_VERTEX);
}

// The position of a face in the face list of the solid, or `last` when it
// is not there.
int face_position(GCO_block_struct* block, int solid, int face, int last) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return last;
  // faceid is one flat list covering the faces of the shells together, so its length is the sum of
  // the per-shell counts.
  const int n = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < n; ++k)
    if (s->faceid[k] == face) return k;
  return last;
}


// The factor from kernel units to model units. Values read from the kernel are multiplied by it
// before printing or storing, and points handed back to the kernel are divided by it. Mixing the
// two directions gives wrong distances without any error code.
double scale() { return run_settings.scale; }

// The one real of the entity's first row with the code, or false.
bool attribute_real(GCO_block_struct* block, int id, int code, double* value) {
  int row = -1, n = 1;
  // n goes in as the room in value and comes back as the number of reals read, hence the final
  // test for at least one.
  return find_attribute_key(block, id, code, &row) == 0 && get_attribute_reals(block, id, row, &n, value) == 0 &&
         n >= 1;
}

// The kernel tags of a list, or empty.
std::vector<int> list_tags(int list) {
  int n = 0, ifail = 0;
  COLIST(&list, &n, &ifail);
  if (ifail != 0 || n <= 0) return {};
  std::vector<int> tags(static_cast<size_t>(n));
  // Kernel lists count from 1, unlike the vectors they are copied into.
  const int position = 1;
  GTTGLI(&list, &position, &n, tags.data(), &ifail);
  return ifail == 0 ? tags : std::vector<int>{};
}

// The entities of a class round an entity (IDCOEN), the list deleted.
bool constituents(int entity, int entity_class, std::vector<int>& out, int* fault) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  if (fault) *fault = ifail;
  out.clear();
  if (ifail != 0) return false;
  // The tags are copied out before the list is deleted. The deletion has its own code, so it does
  // not disturb the fault already reported. An empty list still returns true, which is why callers
  // check the size of out as well.
  out = list_tags(list);
  int fail = 0;
  if (list) DELENT(&list, &fail);
  return true;
}

// The fault's position in model units.
bool fault_position(int positions, int k, double p[3]) {
  // positions is a list of lists: entry k + 1 is the tag of a list whose first three reals are the
  // point. Zero for either list means that no position is known, and p is then left as the caller
  // set it.
  if (!positions) return false;
  int list = 0, ifail = 0;
  const int position = k + 1, one = 1;
  GTTGLI(&positions, &position, &one, &list, &ifail);
  if (ifail != 0 || !list) return false;
  const int three = 3, first = 1;
  GTRLLI(&list, &first, &three, p, &ifail);
  if (ifail != 0) return false;
  for (int i = 0; i < 3; ++i) p[i] *= scale();
  return true;
}

// The position of a kernel face among the solid's faces, or -1.
int table_face(const Ps_topology& t, int tag) {
  // The face tags follow shells + 1 earlier entries in tags. With 2 shells, face 0 is at tags[3]
  // and face 4 at tags[7].
  for (int k = 0; k < t.faces; ++k)
    if (t.tags[static_cast<size_t>(t.shells + 1 + k)] == tag) return k;
  return -1;
}

// The position of a kernel edge in the edge list, or -1.
int table_edge(const Ps_topology& t, int tag) {
  // The tags from first_edge() on run parallel to t.edges, so the position returned here also
  // indexes the gco edge id.
  for (size_t k = 0; k < t.edges.size(); ++k)
    if (t.tags[static_cast<size_t>(t.first_edge()) + k] == tag) return static_cast<int>(k);
  return -1;
}

// The way back from table_edge: finds the gco edge id and returns the kernel tag stored at the
// same position. Callers treat 0 as no tag and skip the kernel enquiries.
int kernel_edge_of(const Ps_topology& t, int gco_edge) {
  for (size_t k = 0; k < t.edges.size(); ++k)
    if (t.edges[k] == gco_edge) return t.tags[static_cast<size_t>(t.first_edge()) + k];
  return 0;
}

// Turns a position from table_face back into a gco face id. This relies on the topology table and
// the solid's face list having the same order. A missing solid or a position out of range gives
// -1.
int solid_face(GCO_block_struct* block, int solid, int k) {
  const BREPSOL* s = brep_solid_record(block, solid);
  return s && k >= 0 && k < sum_counts(s->nfaces, s->nshells) ? s->faceid[k] : -1;
}

// Reads the tolerance of a kernel edge or vertex and converts it to model units. ok tells a
// tolerance of zero from an enquiry that failed.
double kernel_tolerance(int entity, bool* ok) {
  double tol = 0;
  int ifail = 0;
  OUTLEN(&entity, &tol, &ifail);
  *ok = ifail == 0;
  return tol * scale();
}

// Prints the fault's position through the caller's format, which must take exactly three reals.
// Nothing is printed when the fault has no position.
void region_line(const char* format, int positions, int k) {
  double p[3];
  if (fault_position(positions, k, p)) log_error(format, p[0], p[1], p[2]);
}

// The kernel vertices of an edge with their points (the trace error lines
// on failure).
bool kernel_edge_vertices(int edge, std::vector<int>& vertices, std::vector<std::array<double, 3>>& points) {
  int fault = 0;
  // Exactly two vertices are required, so a ring edge without vertices, or a closed edge with one,
  // takes this branch too. The fault code decides which of the two messages is printed.
  if (!constituents(edge, KERNEL_CLASS_VERTEX, vertices, &fault) || vertices.size() != 2) {
    log_error(fault != 0 ? "Vertex trace error for vertex list\n" : "Edge trace error for vertices\n");
    return false;
  }
  points.assign(2, {0, 0, 0});
  for (int i = 0; i < 2; ++i) {
    int point = 0, ifail = 0;
    // The coordinates need two steps: the vertex gives its point entity, and the point gives the
    // position.
    IDPOFV(&vertices[i], &point, &ifail);
    if (ifail != 0) {
      log_error("Point trace error for vertex\n");
      return false;
    }
    OUTPOI(&point, points[i].data(), &ifail);
    if (ifail != 0) {
      log_error("Point coords read error for vertex\n");
      return false;
    }
    for (double& x : points[i]) x *= scale();
  }
  return true;
}

// The kernel vertices of an edge, each with its tolerance and its distance
// to the kernel edge; with `fins` the edge's two fins after them.
void trace_kernel_edge(int edge, bool fins) {
  std::vector<int> vertices;
  std::vector<std::array<double, 3>> points;
  if (!kernel_edge_vertices(edge, vertices, points)) return;
  int curve = 0, ifail = 0;
  IDCOFE(&edge, &curve, &ifail);
  for (int i = 0; i < 2; ++i) {
    log_error("Vertex tag %d coords %.8f %.8f %.8f\n", vertices[i], points[i][0], points[i][1], points[i][2]);
    bool ok = false;
    const double tol = kernel_tolerance(vertices[i], &ok);
    double distance = 0, a[3], b[3];
    int fail = 0;
    // The distance is measured to the edge itself. The parameter comes from a separate projection
    // onto the edge's curve, so it stays 0 for an edge that has no curve.
    CLENEN(&vertices[i], &edge, &distance, a, b, &fail);
    double t = 0;
    // kernel_edge_vertices has already converted the points to model units, so they are divided
    // back before going to the kernel.
    const double k[3] = {points[i][0] / scale(), points[i][1] / scale(), points[i][2] / scale()};
    if (fail == 0 && curve) ENPAPC(&curve, k, &t, &fail);
    // fail holds the result of the distance enquiry or, if that passed, of the projection, so
    // either failure leads to the error line.
    if (fail == 0) log_write("Vert %d to PS edge at param %f distance %f set tol %f\n", i, t, distance * scale(), tol);
    else log_error("Vert %d to PS edge error %d\n", i, fail);
  }
  if (!fins) return;
  std::vector<int> fin_tags;
  int fault = 0;
  // The comparison below is for an edge between two faces, which has one fin on each side. Other
  // counts end the trace here, after the vertex lines are already out.
  if (!constituents(edge, KERNEL_CLASS_FIN, fin_tags, &fault) || fin_tags.size() != 2) {
    log_error(fault != 0 ? "Fin trace error for fin list\n" : "Edge trace error for fins\n");
    return;
  }
  for (int fin : fin_tags) {
    const int which = 1;
    int fin_curve = 0, kind = 0, sense = 0, fail = 0;
    double s0[3], s1[3], t0 = 0, t1 = 0;
    OUGEEF(&fin, &which, &fin_curve, &kind, s0, &t0, s1, &t1, &sense, &fail);
    if (fail != 0) {
      log_error("Fin GE read error %d for fin tag %d\n", fail, fin);
      // A fin that cannot be read is skipped, so the other one is still reported.
      continue;
    }
    log_error("Fin %d params %.8f %.8f curve type %d sense %d\n", fin, t0, t1, kind, sense);
    log_write("  %.8f %.8f %.8f %.8f %.8f %.8f\n", s0[0] * scale(), s0[1] * scale(), s0[2] * scale(),
              s1[0] * scale(), s1[1] * scale(), s1[2] * scale());
    for (int i = 0; i < 2; ++i) {
      const double k[3] = {points[i][0] / scale(), points[i][1] / scale(), points[i][2] / scale()};
      double t = 0, on[3];
      int e = 0;
      // ENPAPC gives the parameter of the vertex on the fin's curve and ENPOPC turns that
      // parameter into a point. The gap between this point and the vertex shows how far the fin's
      // geometry misses it. e carries the first failure past the later steps.
      ENPAPC(&fin_curve, k, &t, &e);
      if (e == 0) ENPOPC(&fin_curve, &t, on, &e);
      if (e == 0) {
        const double d = std::sqrt((on[0] - k[0]) * (on[0] - k[0]) + (on[1] - k[1]) * (on[1] - k[1]) +
                                   (on[2] - k[2]) * (on[2] - k[2]));
        log_write("Vert %d to PS fin curve %d distance %f param %f\n", i, fin_curve, d * scale(), t);
      } else {
        log_error("Vert %d to PS fin curve %d error %d\n", i, fin_curve, e);
      }
    }
  }
}

// The two faces of a fault entity and their positions among the solid's
// faces.  False when they cannot be read as two.
bool fault_faces(int entity, const Ps_topology& t, int found[2], bool info) {
  std::vector<int> faces;
  int fault = 0;
  const bool ok = constituents(entity, KERNEL_CLASS_FACE, faces, &fault);
  if (!ok || faces.size() != 2) {
    // info just selects the channel for this message; the lines printed once two faces are known
    // go to the error channel either way.
    if (info) log_info(" cannot get face tags %d %d\n", fault, static_cast<int>(faces.size()));
    else log_error(" cannot get face tags %d %d\n", fault, static_cast<int>(faces.size()));
    return false;
  }
  log_error(" face tags %d %d    index ", faces[0], faces[1]);
  for (int i = 0; i < 2; ++i) {
    found[i] = table_face(t, faces[i]);
    if (found[i] >= 0) log_continue(" %d ", found[i]);
    else log_continue(" - ");
  }
  log_continue(" \n");
  // Both tags have been printed by now, with a dash for a face that is not in the table, but
  // success needs both positions.
  return found[0] >= 0 && found[1] >= 0;
}

// The prefix printed before original ids. A missing label, or one of 20 or more characters,
// becomes the empty string, so the result can go straight to %s.
const char* label() {
  const char* l = entity_id_label ? entity_id_label : "";
  return std::strlen(l) >= 20 ? "" : l;
}

}  // namespace

// Describes the vertex behind a non-manifold state, with the edges and faces that meet there, then
// its neighbours in the list. Other states return at once without output. The result is 0 on every
// path, so it does not tell whether the vertex was found.
int report_non_manifold_vertex(int state, int failing, int vertex_count, const int* vertex_ids, int first_vertex,
                               GCO_block_struct* block) {
  if (state != KERNEL_STATE_NON_MANIFOLD) return 0;
  log_error("Non manifold vertex error\n");
  // The failing vertex sits at list position k - 1. With first_vertex 9 and failing 12, k is 3:
  // position 2 is the failing vertex, 3 the next and 1 the last one before it.
  const int k = failing - first_vertex;
  if (const VERTEX* v = listed_vertex(block, vertex_count, vertex_ids, k - 1)) {
    log_error("Vertex at %f %f %f\n", v->org[0], v->org[1], v->org[2]);
    log_error("Vertex has %d edges\n", v->ncurves);
    int last = k;
    for (int i = 0; i < v->ncurves && v->edgelist; ++i) {
      const int edge = v->edgelist[i];
      const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
      const int f0 = e ? e->faceid[0] : -1, f1 = e ? e->faceid[1] : -1;
      const int i0 = face_position(block, v->solid, f0, last);
      // The latest index is carried into the following lookup, because face_position returns it
      // when the face is not on the solid.
      last = i0;
      const int i1 = face_position(block, v->solid, f1, last);
      last = i1;
      log_error(" edge %d - faces %d %d, index %d %d\n", edge, f0, f1, i0, i1);
    }
  } else {
    log_error("Cannot locate vertex coords - failid %d\n", failing);
  }
  if (const VERTEX* v = listed_vertex(block, vertex_count, vertex_ids, k))
    log_error("Next vertex at %f %f %f\n", v->org[0], v->org[1], v->org[2]);
  if (const VERTEX* v = listed_vertex(block, vertex_count, vertex_ids, k - 2))
    log_error("Last vertex at %f %f %f\n", v->org[0], v->org[1], v->org[2]);
  return 0;
}

// Prints the records of a faulty face and its surface, then its edges with their tolerances and
// vertices. It does nothing unless the environment variable DEBUG_PRINT_FACE is found. position is
// in model units and may be null, which leaves out the region line and the distances to the edges.
void debug_print_fault_face(int entity, const double position[3], GCO_block_struct* block, int solid,
                            const Ps_topology& topology) {
  if (!os_getenv("DEBUG_PRINT_FACE")) return;
  for (int k = 0; k < topology.faces; ++k) {
    if (topology.tags[static_cast<size_t>(topology.shells + 1 + k)] != entity) continue;
    const int face = solid_face(block, solid, k);
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) continue;
    log_debug("Debug face info for face %d\n", face);
    if (position) log_debug(" in region of X %.9f Y %.9f Z %.9f\n", position[0], position[1], position[2]);
    print_gco_data(&block->gco_data[face]);
    if (f->surfid >= 0 && f->surfid < block->num_ents) print_gco_data(&block->gco_data[f->surfid]);
    // edgeptr is one flat list over the loops of the face, so its length is the sum of the edge
    // counts per loop. An edge used twice by the face is printed twice.
    const int uses = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < uses; ++i) {
      const int edge = f->edgeptr[i];
      const int tag = edge > 0 ? kernel_edge_of(topology, edge) : 0;
      if (!tag) continue;
      double offset = 0;
      // A missing attribute leaves the offset at 0, and the line is printed all the same.
      attribute_real(block, edge, EDGE_TOL_CODE, &offset);
      bool ok = false;
      const double tol = kernel_tolerance(tag, &ok);
      log_debug("   Edge %d offset attribute %f\n", edge, offset);
      log_debug("   Edge tag %d defined tolerance %f\n", tag, tol);
      if (position) {
        const double k3[3] = {position[0] / scale(), position[1] / scale(), position[2] / scale()};
        const int one = 1, type = KERNEL_LIST_TAGS;
        int list = 0, fail = 0, nearest = 0;
        // CLPTEN takes a list of entities, so the single edge is wrapped in a temporary list of
        // tags. Each step runs only if the one before it succeeded.
        CRLIST(&type, &list, &fail);
        const int at = 1;
        if (fail == 0) PTTGLI(&list, &at, &one, &tag, &fail);
        double distance = 0, closest[3] = {0, 0, 0}, params[2];
        if (fail == 0) CLPTEN(k3, &list, &distance, &nearest, closest, params, &fail);
        if (fail == 0)
          log_debug("   Offset of error point to edge %f at X %.4f Y %.4f Z %.4f\n", distance * scale(),
                    closest[0] * scale(), closest[1] * scale(), closest[2] * scale());
        // Both temporary lists are deleted whether or not the enquiry worked. The deletion writes
        // to its own code, leaving fail alone.
        int gone = 0;
        if (nearest) DELENT(&nearest, &gone);
        if (list) DELENT(&list, &gone);
      }
      std::vector<int> vertices;
      std::vector<std::array<double, 3>> points;
      if (!kernel_edge_vertices(tag, vertices, points)) continue;
      for (int v = 0; v < 2; ++v) {
        log_debug("      Vertex tag %d coords X %.4f Y %.4f Z %.4f\n", vertices[v], points[v][0], points[v][1],
                  points[v][2]);
        bool vok = false;
        log_debug("             defined tolerance %f\n", kernel_tolerance(vertices[v], &vok));
      }
    }
  }
}

// Goes through the kernel's faults, where tokens, entities and positions are parallel lists and
// fault k is at entry k + 1. It returns 10 when there are no faults, when a lone inside-out fault
// is settled, or when the tokens are limited to 13816 and 13829. Otherwise it returns 0, also when
// the tokens or entities cannot be read. It can change the body, since the inside-out case may
// reverse it.
int report_ps_check_faults(int body, int tokens, int entities, int positions, int count, GCO_block_struct* block,
                           int solid, const Ps_topology& topology) {
  if (count <= 0) return 10;
  std::vector<int> token(static_cast<size_t>(count), 0), entity(static_cast<size_t>(count), 0);
  int ifail = 0;
  const int first = 1;
  GTINLI(&tokens, &first, &count, token.data(), &ifail);
  if (ifail != 0) return 0;
  GTTGLI(&entities, &first, &count, entity.data(), &ifail);
  if (ifail != 0) return 0;
  bool doubtful_only = true;
  int result = 0;
  // Finds the table positions of the faulty face. The result is empty when the tag is not one of
  // the solid's faces, and the loops over it then print nothing.
  const auto matching_faces = [&](int tag) {
    std::vector<int> positions_found;
    for (int k = 0; k < topology.faces; ++k)
      if (topology.tags[static_cast<size_t>(topology.shells + 1 + k)] == tag) positions_found.push_back(k);
    return positions_found;
  };
  for (int k = 0; k < count; ++k) {
    const int tag = entity[static_cast<size_t>(k)];
    const int t = token[static_cast<size_t>(k)];
    // One other token is enough to clear this for good. Tokens {13816, 13829} end with 10, {13816,
    // 13804} with 0.
    if (t != 13816 && t != 13829) doubtful_only = false;
    switch (t) {
      case 13801: {
        log_error("Body is inside out - tag %d\n", tag);
        // The repair is tried only when this is the sole fault. For that reason result = 10 below
        // cannot hide another fault reported in the same run.
        if (count != 1) break;
        const int n = 1, option = KERNEL_MASS_AREA_VOLUME;
        const double accuracy = 0.95;
        int area = 0, volume = 0, centre = 0, inertia = 0, fail = 0;
        MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &fail);
        double v = 0;
        if (fail == 0) {
          const int one = 1;
          GTRLLI(&volume, &first, &one, &v, &fail);
        }
        int gone = 0;
        // The mass properties come back as lists, of which only the volume is read. Those that
        // were created are deleted here before the failure test can leave the case.
        for (int list : {area, volume, centre, inertia})
          if (list) DELENT(&list, &gone);
        if (fail != 0) {
          log_error("Mass property calc failure %d\n", fail);
          break;
        }
        log_error("volume %.10f\n", v);
        // The sign decides: a negative volume means that the faces point inwards, while zero or
        // more overrules the kernel's finding. The value stays in kernel units, since no scale is
        // applied.
        if (v >= 0) {
          log_write("Volume ok - error ignored\n");
          result = 10;
          break;
        }
        int negated = 0;
        // Reverses the body in place, so the caller's body has changed when this function returns
        // 10 by this path.
        NEGENT(&body, &negated);
        if (negated == 0) {
          log_error("Body faces reversed\n");
          result = 10;
        } else {
          log_error("Body face reversal failed %d\n", negated);
        }
        break;
      }
      case 13804:
      case 13805:
      case 13806: {
        log_error(t == 13804   ? "Error - face self intersects\n"
                  : t == 13805 ? "Error - geometry self intersects\n"
                               : "Error - degenerate geometry\n");
        double p[3] = {0, 0, 0};
        const bool at = fault_position(positions, k, p);
        if (at) log_error(" in region of X %.9f Y %.9f Z %.9f\n", p[0], p[1], p[2]);
        // The face is reported by its gco ids if it is found in the table; a tag that is not a
        // face leaves just the headline and the region.
        for (int f : matching_faces(tag)) {
          const int face = solid_face(block, solid, f);
          const FACE* rec = brep_record<FACE>(block, face, GCO_FACE);
          log_error("   face gco id %d surface id %d\n", face, rec ? rec->surfid : -1);
        }
        // Without a position p still holds zeros, so null is passed to keep the origin from being
        // taken for the place of the fault.
        debug_print_fault_face(tag, at ? p : nullptr, block, solid, topology);
        break;
      }
      case 13808: {
        log_error("Error - Invalid Geometry Tag %d Found - Type codes are:-\n", tag);
        log_error("\n");
        int types[8] = {0}, n = 0, fail = 0;
        const int max = 8;
        ENENTY(&tag, &max, &n, types, &fail);
        for (int i = 0; fail == 0 && i < n; ++i) log_continue("%d   ", types[i]);
        log_continue("\n");
        break;
      }
      case 13816:
      case 13829: {
        int found[2] = {-1, -1};
        // Both tokens count as doubtful, but they are reported differently: 13816 stops after the
        // region and the face tags, while 13829 goes on to name the surfaces and the shared edges.
        if (t == 13816) {
          log_error("Error - face - face inconsistency\n");
          region_line(" in region of X %f Y %f Z %f\n", positions, k);
          fault_faces(tag, topology, found, false);
          break;
        }
        log_error("Error - face - face checking problem - may be ok\n");
        std::vector<int> faces;
        int fault = 0;
        if (!constituents(tag, KERNEL_CLASS_FACE, faces, &fault) || faces.size() != 2) {
          log_info(" cannot get face tags %d %d\n", fault, static_cast<int>(faces.size()));
          break;
        }
        found[0] = table_face(topology, faces[0]);
        found[1] = table_face(topology, faces[1]);
        if (found[0] >= 0 && found[1] >= 0) {
          const int f0 = solid_face(block, solid, found[0]), f1 = solid_face(block, solid, found[1]);
          const FACE* a = brep_record<FACE>(block, f0, GCO_FACE);
          const FACE* b = brep_record<FACE>(block, f1, GCO_FACE);
          const int s0 = a ? a->surfid : -1, s1 = b ? b->surfid : -1;
          // The original ids are printed only when both surfaces have one; if either is missing,
          // the gco ids of surfaces and faces are shown instead.
          const int h0 = s0 >= 0 ? block->gco_data[s0].he_id : -1, h1 = s1 >= 0 ? block->gco_data[s1].he_id : -1;
          if (h0 < 0 || h1 < 0) log_write("Surface gco ids %d %d; face gco ids %d %d\n", s0, s1, f0, f1);
          else log_write("Surfaces id %d %d  origid %s%d, %s%d\n", s0, s1, label(), h0, label(), h1);
          for (int edge : topology.edges) {
            const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
            // Keeps the edges between the two faces, whichever of them comes first in faceid. Two
            // faces may share several edges, so the search does not stop at the first.
            if (!e || e->nface < 2 ||
                !((e->faceid[0] == f0 && e->faceid[1] == f1) || (e->faceid[0] == f1 && e->faceid[1] == f0)))
              continue;
            const double half = 0.5;
            double mid[3];
            if (eval_gco_curve(block, e->curvid, 1, &half, 1, mid) == 0)
              log_write(" edge mid point %f %f %f\n", mid[0], mid[1], mid[2]);
          }
        }
        log_error(" face tags %d %d    index ", faces[0], faces[1]);
        for (int i = 0; i < 2; ++i) {
          if (found[i] >= 0) log_continue(" %d ", found[i]);
          else log_continue(" - ");
        }
        log_continue(" \n");
        break;
      }
      case 13818:
      case 13821: {
        log_error(t == 13818 ? "Vertex not on curve - edge tag %d\n" : "Vertices touch - edge tag %d\n", tag);
        // The tag belongs to a kernel edge here. Without a match in the table there is no gco edge
        // to compare with, and the headline is the only output.
        const int e_index = table_edge(topology, tag);
        if (e_index < 0) break;
        const int edge = topology.edges[static_cast<size_t>(e_index)];
        const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
        if (!e) break;
        if (t == 13818) {
          log_error("    gco edge id %d ", edge);
          log_continue(" vertex ids %d %d\n", e->vertid[0], e->vertid[1]);
          const int type = e->curvid >= 0 && e->curvid < block->num_ents && block->gco_data[e->curvid].header
                               ? block->gco_data[e->curvid].header->entity_type
                               : -1;
          // A curve id out of range or a slot without a header gives type -1 and so a null curve.
          // The distances below are then left out and the extents print as 0 and 0, but the kernel
          // trace still runs.
          void* curve = type > 0 ? block->gco_data[e->curvid].entity : nullptr;
          for (int v : {e->vertid[0], e->vertid[1]}) {
            const VERTEX* vx = brep_record<VERTEX>(block, v, GCO_VERTEX);
            double foot[3], param = 0, distance = 0;
            // Measures each vertex against the gco curve. The kernel trace that follows does the
            // same against the kernel's edge and fins, so the two sets of distances can be
            // compared.
            if (vx && curve && project_point_to_curve(curve, type, vx->org, foot, &param, &distance) == 0)
              log_write("vertex %d curve %d dist %.9f param %.9f\n", v, e->curvid, distance, param);
          }
          double a = 0, b = 0;
          if (curve) curve_parameter_range(type, curve, &a, &b);
          log_write("curve extents %.9f %.9f\n", a, b);
          trace_kernel_edge(tag, true);
        } else {
          log_error("  gco edge id %d ", edge);
          log_continue(": gco curve id %d ", e->curvid);
          log_continue(" vertex ids %d %d\n", e->vertid[0], e->vertid[1]);
          // The fins are left out for touching vertices; the tolerance attributes of both vertices
          // and the edges meeting at them are listed instead.
          trace_kernel_edge(tag, false);
          for (int v : {e->vertid[0], e->vertid[1]}) {
            double vt = 0;
            if (attribute_real(block, v, VERTEX_TOL_CODE, &vt)) log_error("   vertex %d error attribute %f\n", v, vt);
            const VERTEX* vx = brep_record<VERTEX>(block, v, GCO_VERTEX);
            // vx in the condition covers a vertex id without a record, for which the edge list is
            // skipped.
            for (int i = 0; vx && i < vx->ncurves; ++i) {
              double et = 0;
              if (attribute_real(block, vx->edgelist[i], EDGE_TOL_CODE, &et))
                log_error("   vertex %d edge %d error attribute %f\n", v, vx->edgelist[i], et);
            }
          }
        }
        break;
      }
      case 13822:
      case 13823:
      case 13825:
      case 13826: {
        // These tokens name a face. 13825 and 13826 finish with a few lines and continue, so the
        // walk along the edges further down is reached by 13822 and 13823 alone.
        for (int f : matching_faces(tag)) {
          const int face = solid_face(block, solid, f);
          const FACE* rec = brep_record<FACE>(block, face, GCO_FACE);
          if (!rec) continue;
          if (t == 13825) {
            log_error("Missing vertex at surface singularity - face %d gco id %d surface id %d\n", f, face,
                      rec->surfid);
            region_line(" in region of X %.9f Y %.9f Z %.9f\n", positions, k);
            continue;
          }
          if (t == 13826) {
            log_error("Loops inconsistent for face %d id %d surface %d\n", f, face, rec->surfid);
            print_gco_data(&block->gco_data[face]);
            if (rec->surfid >= 0 && rec->surfid < block->num_ents) print_gco_data(&block->gco_data[rec->surfid]);
            continue;
          }
          log_error(t == 13822 ? "Vertex not on surface - face %d id %d surface %d\n"
                               : "Edge not on surface - face %d id %d surface %d\n",
                    f, face, rec->surfid);
          const int uses = sum_counts(rec->nedges, rec->ndom);
          for (int i = 0; i < uses; ++i) {
            const int edge = rec->edgeptr[i];
            const EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
            if (!e) continue;
            if (t == 13822) {
              // Takes one end per edge use, chosen by direction, instead of both ends. With vertid
              // {4, 7}, direction 0 gives vertex 7 and direction 1 gives vertex 4.
              const int v = rec->direction[i] < 1 ? e->vertid[1] : e->vertid[0];
              const VERTEX* vx = brep_record<VERTEX>(block, v, GCO_VERTEX);
              if (!vx) continue;
              double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, uv[2] = {0, 0};
              // Finds the surface point belonging to the vertex; its first three reals are the
              // position, and the gap to the vertex is printed as err. If the inversion fails, the
              // coordinates are printed without it.
              if (surface_point_to_uv(vx->org, block, rec->surfid, 1e-9, 0, 0, eval, uv) == 0) {
                const double d = std::sqrt((eval[0] - vx->org[0]) * (eval[0] - vx->org[0]) +
                                           (eval[1] - vx->org[1]) * (eval[1] - vx->org[1]) +
                                           (eval[2] - vx->org[2]) * (eval[2] - vx->org[2]));
                log_error("  vertex %d coords %9f %9f %9f err %.10f\n", v, vx->org[0], vx->org[1], vx->org[2], d);
              } else {
                log_error("  vertex %d coords %f %f %f\n", v, vx->org[0], vx->org[1], vx->org[2]);
              }
            } else {
              log_error("  edge %d curve %d", edge, e->curvid);
              bool ok = false;
              const int kt = kernel_edge_of(topology, edge);
              // ok stays false when the edge has no kernel tag, so the tolerance is left out
              // rather than printed as 0.
              const double tol = kt ? kernel_tolerance(kt, &ok) : 0;
              if (ok) log_continue("  set tol %f", tol);
              const ATTRIBUTES* at = block->gco_data[edge].attributes;
              // Looks at the first attribute row only, and prints it if it is a positive real with
              // the edge tolerance code.
              if (at && at->count > 0 && at->items[0].code == EDGE_TOL_CODE && at->items[0].value_type == 'd' &&
                  at->items[0].nvalues > 0 && at->items[0].values[0].d > 0)
                log_continue("  offset dist %f", at->items[0].values[0].d);
              // Closes the line that was started with the edge and curve ids and extended by the
              // optional parts.
              log_continue(" \n");
            }
          }
        }
        break;
      }
      default:
        log_error("CHCKEN error %d", t);
        // A tag of 0 or less means that there is no entity to name, so the line ends after the
        // token.
        if (tag > 0) log_continue(" tag %d\n", tag);
        else log_continue(" \n");
        break;
    }
  }
  // Reached with at least one fault, as a count of 0 returned at the top. Any other token leaves
  // result to decide, and only the inside-out case can have set that to 10.
  if (doubtful_only) {
    log_error("Errors may be incorrect - downgraded to warning\n");
    log_error("Solid will be created\n");
    return 10;
  }
  return result;
}
