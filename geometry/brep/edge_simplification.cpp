// Edge tolerances and their improvement, edge pcurves simplified into lines
// and arcs, and the outward vote of a shell.
#include "geometry/brep/edge_simplification.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/brep_slots.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"

// Takes the shell's extreme vertex on each axis, looks among the faces around it for the normal
// lying most along that axis, and lets the sign of that normal, turned by the face's direction,
// cast one vote. At an extreme point the outward side faces along the positive axis.
int shell_orientation_vote(GCO_block_struct* block, int solid, int shell, int* vote) {
  *vote = 0;
  const BREPSOL* s = brep_record<BREPSOL>(block, solid, GCO_BREPSOL);
  if (!s || s->complet != 0 || shell < 0 || shell >= s->nshells || !s->nfaces || !s->faceid)
    return -1;
  // Offset of the shell's faces in the list shared by the shells: with face counts 6 and 4, shell
  // 1 starts at 6.
  int at = 0;
  for (int k = 0; k < shell; ++k) at += s->nfaces[k];

  // The vertices of largest x, y and z (the earlier one on a tie).
  int extreme[3] = {0, 0, 0};
  double best[3] = {-1000000, -1000000, -1000000};
  const auto consider = [&](int id) {
    const VERTEX* v = brep_record<VERTEX>(block, id, GCO_VERTEX);
    if (!v) return;
    for (int k = 0; k < 3; ++k)
      if (v->org[k] > best[k]) best[k] = v->org[k], extreme[k] = id;
  };
  for (int j = 0; j < s->nfaces[shell]; ++j) {
    const int face = s->faceid[at + j];
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || !f->edgeptr) continue;
    const int n = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < n; ++i) {
      const int use = f->edgeptr[i];
      // A negative entry names a vertex directly, by its negated slot number; a positive one names
      // an edge.
      if (use < 0) {
        consider(-use);
      } else if (use > 0) {
        const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
        // Taken from its first face only, so the second face does not repeat the same vertices.
        if (e && e->faceid[0] == face) {
          consider(e->vertid[0]);
          consider(e->vertid[1]);
        }
      }
    }
  }

  int sum = 0;
  for (int k = 0; k < 3; ++k) {
    const VERTEX* v = brep_record<VERTEX>(block, extreme[k], GCO_VERTEX);
    if (!v) continue;
    // The faces of the vertex's edges, each once.
    std::vector<int> faces;
    for (int j = 0; j < v->ncurves && v->edgelist; ++j) {
      const EDGE* e = brep_record<EDGE>(block, v->edgelist[j], GCO_EDGE);
      for (int m = 0; e && m < e->nface && m < 2; ++m) {
        bool seen = false;
        for (int g : faces) seen = seen || g == e->faceid[m];
        if (!seen) faces.push_back(e->faceid[m]);
      }
    }
    double size = -1, candidate = 0;
    for (int face : faces) {
      const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f) continue;
      double eval[9], uv[2] = {0, 0}, normal[3];
      if (surface_point_to_uv(v->org, block, f->surfid, 1e-5, 0, 1, eval, uv) != 0) continue;
      // A face with no usable normal at the vertex, as at a pole, is left out.
      if (cross_product_tol(&eval[3], &eval[6], normal, 1e-5) != 0) continue;
      if (std::fabs(normal[k]) > size) {
        size = std::fabs(normal[k]);
        candidate = f->dirn * normal[k];
      }
    }
    // A size still at -1 means no face gave a normal, and the axis casts no vote.
    if (size >= 0) sum += candidate > 0 ? 1 : -1;
  }
  // Three votes cannot cancel; a zero sum needs an axis that abstained, as with +1, -1 and none,
  // or no votes.
  if (sum == 0) return -1;
  *vote = sum > 0 ? 1 : -1;
  return 0;
}
