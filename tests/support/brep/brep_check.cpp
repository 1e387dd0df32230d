#include "tests/support/brep/brep_check.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_boxes.h"

namespace {

int type_of(GCO_block_struct* b, int id) {
  if (id < 0 || id >= b->num_ents || b->gco_data[id].header == nullptr || b->gco_data[id].entity == nullptr)
    return 0;
  return gco_dispatch_type(b->gco_data[id].header->entity_type);
}

template <class T>
const T* record(GCO_block_struct* b, int id, int type) {
  return type_of(b, id) == type ? static_cast<const T*>(b->gco_data[id].entity) : nullptr;
}

std::string fmt(const char* f, int a, int b = 0, int c = 0, double d = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, a, b, c, d);
  return buf;
}

double dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool names_face(const EDGE* edge, int face) {
  for (int j = 0; j < edge->nface && j < 2; ++j)
    if (edge->faceid[j] == face) return true;
  return false;
}

// Whether the (u, v) gap from `end` to `start` is a whole number of
// periods (not 0) of one closed direction of the surface, within the
// (u, v) tolerance, and nothing in the other.
bool wraps(GCO_block_struct* b, int surface, const double* end, const double* start, const Brep_check_options& o) {
  int closed[2] = {0, 0};
  double box[4];
  if (check_surface_closed(b, surface, &closed[0], &closed[1], box) != 0) return false;
  for (int c = 0; c < 2; ++c) {
    const double period = box[c + 2] - box[c], gap = start[c] - end[c];
    if (closed[c] != 1 || !(period > 0) || std::fabs(start[1 - c] - end[1 - c]) > o.uv_tolerance) continue;
    const double periods = std::round(gap / period);
    if (periods != 0 && std::fabs(gap - periods * period) <= o.uv_tolerance) return true;
  }
  return false;
}

// The face rules; the ids of the edges it uses join `edges`.
void check_face(GCO_block_struct* b, int fid, const Brep_check_options& o, std::vector<std::string>& out,
                std::set<int>& edges) {
  const FACE* f = record<FACE>(b, fid, GCO_FACE);
  if (!f) {
    out.push_back(fmt("slot %d is not a FACE", fid));
    return;
  }
  if (f->ndom < 1) out.push_back(fmt("face %d has no loops", fid));
  int start = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    if (n < 1) out.push_back(fmt("face %d loop %d has no uses", fid, d));
    std::vector<std::pair<int, int>> ends;  // start and end vertex of each use with an edge
    for (int k = 0; k < n; ++k) {
      const int pos = start + k;
      const int e = f->edgeptr[pos];
      if (o.uv_loops) {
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
            const bool closing = k == n - 1;
            if (gap > o.uv_tolerance && !(closing && o.wrapping_loops && wraps(b, f->surfid, a + 3, bb, o)))
              out.push_back(fmt("face %d loop %d open in (u, v) after use %d: gap %g", fid, d, pos, gap));
          }
        }
      }
      if (e == 0) continue;
      if (e < 0) {
        if (e == INT_MIN || !record<VERTEX>(b, -e, GCO_VERTEX))
          out.push_back(fmt("face %d use %d names vertex %d, not a VERTEX", fid, pos, e == INT_MIN ? 0 : -e));
        continue;
      }
      const EDGE* edge = record<EDGE>(b, e, GCO_EDGE);
      if (!edge) {
        out.push_back(fmt("face %d use %d names %d, not an EDGE", fid, pos, e));
        continue;
      }
      edges.insert(e);
      if (!names_face(edge, fid)) out.push_back(fmt("edge %d does not name face %d", e, fid));
      const bool forward = f->direction[pos] >= 1;
      ends.emplace_back(edge->vertid[forward ? 0 : 1], edge->vertid[forward ? 1 : 0]);
    }
    for (std::size_t k = 0; k < ends.size(); ++k)
      if (ends[k].second != ends[(k + 1) % ends.size()].first)
        out.push_back(fmt("face %d loop %d breaks after edge use %d", fid, d, static_cast<int>(k)));
    start += n;
  }
}

// The edge rules: its vertices at its curve ends, listing it; with `faces`,
// the faces it names are among them and use it.
void check_edge(GCO_block_struct* b, int e, const Brep_check_options& o, const std::set<int>* faces,
                std::vector<std::string>& out) {
  const EDGE* edge = record<EDGE>(b, e, GCO_EDGE);
  if (faces) {
    if (o.closed ? edge->nface != 2 : edge->nface < 1)
      out.push_back(fmt("edge %d has %d faces", e, edge->nface));
    for (int j = 0; j < edge->nface && j < 2; ++j) {
      const int g = edge->faceid[j];
      const FACE* face = record<FACE>(b, g, GCO_FACE);
      if (!face) {
        out.push_back(fmt("edge %d names %d, not a FACE", e, g));
        continue;
      }
      const int total = sum_counts(face->nedges, face->ndom);
      const int uses = static_cast<int>(std::count(face->edgeptr, face->edgeptr + total, e));
      const int wanted = edge->nface == 2 && edge->faceid[0] == edge->faceid[1] ? 2 : 1;
      if (!faces->count(g) || uses != wanted) out.push_back(fmt("edge %d names face %d, used %d times", e, g, uses));
    }
  }
  double ends[6];
  const bool curve_ok = eval_gco_curve_ends(b, edge->curvid, ends) == 0;
  if (!curve_ok) out.push_back(fmt("edge %d: curve %d not evaluated", e, edge->curvid));
  for (int j = 0; j < 2; ++j) {
    const int v = edge->vertid[j];
    const VERTEX* vx = record<VERTEX>(b, v, GCO_VERTEX);
    if (!vx) {
      out.push_back(fmt("edge %d end %d names %d, not a VERTEX", e, j, v));
      continue;
    }
    const int listed = static_cast<int>(std::count(vx->edgelist, vx->edgelist + vx->ncurves, e));
    const int wanted = edge->vertid[0] == edge->vertid[1] ? 2 : 1;
    if (listed != wanted) out.push_back(fmt("vertex %d lists edge %d %d times", v, e, listed));
    if (curve_ok) {
      const double gap = dist(vx->org, ends + 3 * j);
      if (gap > o.tolerance) out.push_back(fmt("vertex %d lies %4$g off end %3$d of edge %2$d", v, e, j, gap));
    }
  }
}

// Every edge a vertex lists ends there and is one of `edges`.
void check_vertices(GCO_block_struct* b, const std::set<int>& edges, std::vector<std::string>& out) {
  std::set<int> vertices;
  for (int e : edges) {
    const EDGE* edge = record<EDGE>(b, e, GCO_EDGE);
    vertices.insert(edge->vertid[0]);
    vertices.insert(edge->vertid[1]);
  }
  for (int v : vertices) {
    const VERTEX* vx = record<VERTEX>(b, v, GCO_VERTEX);
    if (!vx) continue;
    for (int k = 0; k < vx->ncurves; ++k) {
      const int e = vx->edgelist[k];
      const EDGE* edge = record<EDGE>(b, e, GCO_EDGE);
      if (!edge || (edge->vertid[0] != v && edge->vertid[1] != v) || !edges.count(e))
        out.push_back(fmt("vertex %d lists edge %d that does not end there", v, e));
    }
  }
}

}  // namespace

std::vector<std::string> check_face_consistency(GCO_block_struct* block, int face, double tol, double uv_tol) {
  Brep_check_options o;
  o.tolerance = tol;
  o.uv_tolerance = uv_tol;
  std::vector<std::string> out;
  std::set<int> edges;
  check_face(block, face, o, out, edges);
  for (int e : edges) check_edge(block, e, o, nullptr, out);
  return out;
}

std::vector<std::string> check_brep_consistency(GCO_block_struct* block, int solid,
                                                const Brep_check_options& o) {
  std::vector<std::string> out;
  const int t = type_of(block, solid);
  if (t != GCO_BREPSOL && t != GCO_OPENSOL) {
    out.push_back(fmt("slot %d is not a BREPSOL or OPENSOL", solid));
    return out;
  }
  const auto* s = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  const int count = sum_counts(s->nfaces, s->nshells);
  const std::set<int> faces(s->faceid, s->faceid + count);
  std::set<int> edges;
  for (int f : faces) {
    check_face(block, f, o, out, edges);
    const FACE* face = record<FACE>(block, f, GCO_FACE);
    if (face && face->solid != solid) out.push_back(fmt("face %d does not name solid %d", f, solid));
  }
  for (int e : edges) check_edge(block, e, o, &faces, out);
  check_vertices(block, edges, out);
  return out;
}

std::vector<std::string> check_brep_consistency(GCO_block_struct* block, int solid, double tol, double uv_tol) {
  Brep_check_options o;
  o.tolerance = tol;
  o.uv_tolerance = uv_tol;
  return check_brep_consistency(block, solid, o);
}

std::string join_faults(const std::vector<std::string>& faults) {
  std::string s;
  for (const std::string& f : faults) s += f + "\n";
  return s;
}
