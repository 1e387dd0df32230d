// Validity report of a primitive's B-rep with a distance tolerance.
#include "geometry/primitives/brep_validity.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

// Reports broken links and misplaced vertices in a B-rep without stopping at the first fault. The
// walk goes from shells to faces, edge uses and the two vertices of an edge, and hands each vertex
// to check_vertex_position, whose code selects the end of the message. Link codes come first,
// because the geometric tests need the records they vouch for. The largest distance and a fault
// flag are gathered along the way and decide the closing line and the result.
double distance2(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

int check_vertex_position(GCO_block_struct* block, int vertex, int edge, int face, int solid,
                          double tolerance, int use, double* distance) {
  const int link = check_vertex_link(block, vertex, edge, solid);
  // Codes 1 to 3 pass straight through; v is dereferenced below with no test of its own, so it
  // relies on a zero link code.
  if (link != 0) return link;
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return 0;
  // Distances are compared as squares, and the root is taken just for a value that is reported.
  const double tol2 = tolerance * tolerance;
  const bool first = e->vertid[0] == vertex;
  const double end = first ? 0.0 : 1.0;
  double point[3];
  if (eval_gco_curve(block, e->curvid, 1, &end, 1, point) == 0) {
    const double d2 = distance2(point, v->org);
    if (d2 > tol2) {
      *distance = std::sqrt(d2);
      return 4;
    }
  }
  // The face's (u, v) curve of the use, at the vertex's end of the edge.
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || use < 0 || use >= sum_counts(f->nedges, f->ndom) || !f->edgecurve[use]) return 0;
  // When the use runs against the edge, its (u, v) curve is traversed the other way: the edge's
  // first vertex, at 0 on the edge curve, is looked for at parameter 1.
  const bool forward = f->direction[use] >= 1;
  double t = first ? 0.0 : 1.0;
  if (!forward) t = 1.0 - t;
  double uv[3];
  if (eval_pcurve(f->edgecurve[use], 1, &t, 1, uv) != 0) return 0;
  double on_surface[3];
  if (eval_gco_surface(block, f->surfid, 1, uv, on_surface) != 0) return 0;
  const double uv_d2 = distance2(on_surface, v->org);
  if (uv_d2 <= tol2) return 0;
  // The vertex is projected onto the surface to tell two faults apart. If its own foot point is
  // also too far away, the vertex is off the surface (6); otherwise just the (u, v) curve misses
  // it (5). A failed projection is reported as 5 too.
  double eval[9], own_uv[2] = {uv[0], uv[1]};
  if (surface_point_to_uv(v->org, block, f->surfid, 1e-6, 0, 1, eval, own_uv) != 0) {
    *distance = std::sqrt(uv_d2);
    return 5;
  }
  double foot[3];
  if (eval_gco_surface(block, f->surfid, 1, own_uv, foot) == 0) {
    const double d2 = distance2(foot, v->org);
    if (d2 > tol2) {
      *distance = std::sqrt(d2);
      return 6;
    }
  }
  *distance = std::sqrt(uv_d2);
  return 5;
}

int check_brep_validity_tol(GCO_block_struct* block, int solid, double tolerance) {
  const BREPSOL* s = block ? brep_record<BREPSOL>(block, solid, GCO_BREPSOL) : nullptr;
  if (!s) {
    log_error("Error - entity %d is not a brep solid\n", solid);
    return -1;
  }
  bool faulty = false;
  double largest = 0.0;
  int face_number = 0;
  int offset = 0;
  for (int shell = 0; shell < s->nshells; ++shell) {
    // faceid is one flat list over all shells. With shells of 4 and 2 faces, the second starts at
    // offset 4 and its faces are numbered 4 and 5. A solid without an nfaces list is walked as
    // having no faces.
    const int count = s->nfaces ? s->nfaces[shell] : 0;
    for (int i = 0; i < count; ++i, ++face_number) {
      const int face_id = s->faceid[offset + i];
      const FACE* f = brep_record<FACE>(block, face_id, GCO_FACE);
      if (!f) {
        log_error("Error - solid %d face %d (id %d) is not a face\n", solid, face_number, face_id);
        faulty = true;
        continue;
      }
      const int total = sum_counts(f->nedges, f->ndom);
      int edge_number = 0;
      for (int use = 0; use < total; ++use) {
        const int edge_id = f->edgeptr[use];
        if (edge_id <= 0) continue;
        // Skipped ids take no number, so number can lag behind use: ids 0, 12, 15 give edge 12 the
        // number 0 at use 1. Messages show number, while use indexes the face's lists.
        const int number = edge_number++;
        const EDGE* e = brep_record<EDGE>(block, edge_id, GCO_EDGE);
        if (!e) {
          log_error("Error - solid %d face %d (id %d) edge %d (id %d) is not a edge\n", solid,
                    face_number, face_id, number, edge_id);
          faulty = true;
          continue;
        }
        // The count is clamped to 0 to 2 so that a damaged nface cannot lead the loop past the
        // second faceid entry.
        const int linked = e->nface < 0 ? 0 : (e->nface > 2 ? 2 : e->nface);
        bool links = false;
        for (int k = 0; k < linked; ++k) links = links || e->faceid[k] == face_id;
        if (!links) {
          log_error("Error - solid %d face %d (id %d) edge %d (id %d) does not link to face\n",
                    solid, face_number, face_id, number, edge_id);
          faulty = true;
        }
        const int usage = check_edge_face_usage(block, edge_id);
        if (usage != 0) {
          // This writes the start of the line without a newline; the branch for the usage code
          // completes it.
          log_error("Error - solid %d face %d (id %d) edge %d (id %d) ", solid, face_number,
                    face_id, number, edge_id);
          if (usage == 1)
            log_error("- nfaces incorrect %d\n", e->nface);
          else if (usage == 2 || usage == -2)
            log_error("- usage incorrect %d\n", usage);
          else if (usage == 3)
            log_error(own_text, "- linkage incorrect\n");
          else
            log_error(own_text, " \n");
          faulty = true;
        }
        for (int end = 0; end < 2; ++end) {
          const int vertex = e->vertid[end];
          if (vertex < 1) {
            log_error("Error - solid %d face %d (id %d) edge %d (id %d) vertex %d (id %d) invalid\n",
                      solid, face_number, face_id, number, edge_id, end, vertex);
            faulty = true;
            // An invalid id ends the checks for this end alone; the other vertex is still
            // examined.
            continue;
          }
          double distance = 0.0;
          const int code = check_vertex_position(block, vertex, edge_id, face_id, solid, tolerance,
                                                 use, &distance);
          if (code == 0) continue;
          faulty = true;
          log_error("Error - solid %d face %d (id %d) edge %d (id %d) ", solid, face_number,
                    face_id, number, edge_id);
          switch (code) {
            case 1:
              log_error("vertex %d (id %d) is not a vertex\n", end, vertex);
              break;
            case 2:
              log_error("vertex %d (id %d) does not link to edge\n", end, vertex);
              break;
            case 3:
              log_error("vertex %d (id %d) does not link to solid\n", end, vertex);
              break;
            case 4:
              log_error("vertex %d (id %d) not on curve %f\n", end, vertex, distance);
              break;
            case 5:
              log_error("vertex %d (id %d) not on face uv curve %f\n", end, vertex, distance);
              break;
            default:
              log_error("vertex %d (id %d) not on surface %f\n", end, vertex, distance);
              break;
          }
          // Codes 1 to 3 set no distance, so a solid with link faults alone leaves largest at 0.
          if (code >= 4 && distance > largest) largest = distance;
        }
      }
    }
    offset += count;
  }
  if (largest > tolerance) log_error("Maximum distance error found was %f\n", largest);
  return faulty ? -1 : 0;
}

int check_brep_validity_default(GCO_block_struct* block, int solid) {
  // The tolerance is about 3.16e-4, and its square, which the vertex test compares with, is 1e-7.
  return check_brep_validity_tol(block, solid, std::sqrt(1e-7));
}
