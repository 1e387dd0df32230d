#include "tests/support/brep/brep_check.h"

#include <cmath>
#include <cstdio>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"

namespace {

int type_of(GCO_block_struct* b, int id) {
  if (id <= 0 || id >= b->num_ents || b->gco_data[id].header == nullptr || b->gco_data[id].entity == nullptr)
    return 0;
  return b->gco_data[id].header->entity_type;
}

std::string fmt(const char* f, int a, int b = 0, int c = 0, double d = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, a, b, c, d);
  return buf;
}

double dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void check_face(GCO_block_struct* b, int fid, double tol, double uv_tol, std::vector<std::string>& out) {
  if (type_of(b, fid) != GCO_FACE) {
    out.push_back(fmt("slot %d is not a FACE", fid));
    return;
  }
  const auto* f = static_cast<const FACE*>(b->gco_data[fid].entity);
  if (f->ndom < 1) out.push_back(fmt("face %d has no loops", fid));
  int start = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    if (n < 1) out.push_back(fmt("face %d loop %d has no uses", fid, d));
    for (int k = 0; k < n; ++k) {
      const int pos = start + k;
      const int e = f->edgeptr[pos];
      // (u, v) loop closed: this use's end meets the next use's start.
      PCURVE* c = f->edgecurve[pos];
      PCURVE* nc = f->edgecurve[start + (k + 1) % n];
      if (c == nullptr || nc == nullptr) {
        out.push_back(fmt("face %d use %d has no (u, v) curve", fid, pos));
      } else {
        double a[6], bb[6];
        if (get_pcurve_end_points(c, a) != 0 || get_pcurve_end_points(nc, bb) != 0) {
          out.push_back(fmt("face %d use %d: (u, v) ends not evaluated", fid, pos));
        } else {
          const double gap = std::hypot(a[3] - bb[0], a[4] - bb[1]);
          if (gap > uv_tol) out.push_back(fmt("face %d loop %d open in (u, v) after use %d: gap %g", fid, d, pos, gap));
        }
      }
      if (e == 0) continue;
      if (type_of(b, e) != GCO_EDGE) {
        out.push_back(fmt("face %d use %d names %d, not an EDGE", fid, pos, e));
        continue;
      }
      const auto* edge = static_cast<const EDGE*>(b->gco_data[e].entity);
      bool named = false;
      for (int j = 0; j < edge->nface && j < 2; ++j) named |= edge->faceid[j] == fid;
      if (!named) out.push_back(fmt("edge %d does not name face %d", e, fid));
      // Vertices at the curve ends, each listing the edge.
      double ends[6];
      const bool curve_ok = eval_gco_curve_ends(b, edge->curvid, ends) == 0;
      if (!curve_ok) out.push_back(fmt("edge %d: curve %d not evaluated", e, edge->curvid));
      for (int j = 0; j < 2; ++j) {
        const int v = edge->vertid[j];
        if (type_of(b, v) != GCO_VERTEX) {
          out.push_back(fmt("edge %d end %d names %d, not a VERTEX", e, j, v));
          continue;
        }
        const auto* vx = static_cast<const VERTEX*>(b->gco_data[v].entity);
        bool listed = false;
        for (int i = 0; i < vx->ncurves; ++i) listed |= vx->edgelist[i] == e;
        if (!listed) out.push_back(fmt("vertex %d does not list edge %d", v, e));
        if (curve_ok) {
          const double gap = dist(vx->org, ends + 3 * j);
          if (gap > tol) out.push_back(fmt("vertex %d lies %4$g off end %3$d of edge %2$d", v, e, j, gap));
        }
      }
      // The use's direction and the (u, v) curve's sense: the loop runs from
      // the use's first vertex to its second.
    }
    start += n;
  }
}

}  // namespace

std::vector<std::string> check_face_consistency(GCO_block_struct* block, int face, double tol, double uv_tol) {
  std::vector<std::string> out;
  check_face(block, face, tol, uv_tol, out);
  return out;
}

std::vector<std::string> check_brep_consistency(GCO_block_struct* block, int solid, double tol, double uv_tol) {
  std::vector<std::string> out;
  const int t = type_of(block, solid);
  if (t != GCO_BREPSOL && t != GCO_OPENSOL) {
    out.push_back(fmt("slot %d is not a BREPSOL or OPENSOL", solid));
    return out;
  }
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int faces = sum_counts(s->nfaces, s->nshells);
  for (int k = 0; k < faces; ++k) {
    const int f = s->faceid[k];
    check_face(block, f, tol, uv_tol, out);
    if (type_of(block, f) == GCO_FACE && static_cast<const FACE*>(block->gco_data[f].entity)->solid != solid)
      out.push_back(fmt("face %d does not name solid %d", f, solid));
  }
  // Every edge's faces list it.
  for (int k = 0; k < faces; ++k) {
    const int f = s->faceid[k];
    if (type_of(block, f) != GCO_FACE) continue;
    const auto* face = static_cast<const FACE*>(block->gco_data[f].entity);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i) {
      const int e = face->edgeptr[i];
      if (type_of(block, e) != GCO_EDGE) continue;
      const auto* edge = static_cast<const EDGE*>(block->gco_data[e].entity);
      for (int j = 0; j < edge->nface && j < 2; ++j) {
        const int g = edge->faceid[j];
        if (type_of(block, g) != GCO_FACE) {
          out.push_back(fmt("edge %d names %d, not a FACE", e, g));
          continue;
        }
        const auto* gf = static_cast<const FACE*>(block->gco_data[g].entity);
        const int gu = sum_counts(gf->nedges, gf->ndom);
        bool listed = false;
        for (int u = 0; u < gu; ++u) listed |= gf->edgeptr[u] == e;
        if (!listed) out.push_back(fmt("face %d does not use edge %d", g, e));
      }
    }
  }
  return out;
}

std::string join_faults(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += f + "\n";
  return s;
}
