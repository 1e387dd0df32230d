#include "model_repair/sew_solid_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/entity_dumps.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "math/vectors.h"
#include "model_repair/edge_merging.h"
#include "model_repair/edge_splitting.h"
#include "model_repair/sewing_slots.h"
#include "model_repair/vertex_fans.h"
#include "psbody/repairs/face_fix_slivers.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kCells = 100;

int total_faces(const BREPSOL* s) {
  int n = 0;
  for (int k = 0; k < s->nshells; ++k) n += s->nfaces[k];
  return n;
}

// The body's face count, 0 when the slot no longer holds a body.
int body_face_count(GCO_block_struct* block, int body) {
  const BREPSOL* s = brep_solid_record(block, body);
  return s ? total_faces(s) : 0;
}

// Takes the body out of the list at position i: deleted when its slot
// still holds it.
void drop_body(GCO_block_struct* block, std::vector<int>& bodies, std::size_t i) {
  if (brep_solid_record(block, bodies[i])) delete_gco_entity(block, bodies[i]);
  bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(i));
}

void report_emptied(int body, const char* what) {
  if (!sewing_debug_on()) return;
  log_info("Body id %d has had %s removed\n", body, what);
  log_info("Body has no faces left - removed from list\n");
}

// The sliver pass over one body: faces narrower than 1.05 tol folded away.
// False when the body was emptied (and dropped).
bool remove_slivers(GCO_block_struct* block, std::vector<int>& bodies, std::size_t i, double tol) {
  const int body = bodies[i];
  for (int position = 0; position < body_face_count(block, body); ++position) {
    const BREPSOL* s = brep_solid_record(block, body);
    const int face = s->faceid[position];
    const int before = total_faces(s);
    double width = 0;
    if (face_sliver_width(block, face, -1, tol, &width) == 0 && width < 1.05 * tol &&
        split_or_merge_edges(block, body, face, tol) == 0 && body_face_count(block, body) < before) {
      log_info("Sliver face id %d width %f deleted from body %d for sew process\n", face, width, body);
      --position;
    }
    if (body_face_count(block, body) == 0) {
      report_emptied(body, "sliver face(s)");
      drop_body(block, bodies, i);
      return false;
    }
  }
  return true;
}

// The work lists of one sewing.
struct Lists {
  std::vector<int> faces, edges, vertices;
};

bool collect(GCO_block_struct* block, const std::vector<int>& bodies, Lists& l) {
  std::unordered_set<int> seen;
  for (int body : bodies) {
    const BREPSOL* s = brep_solid_record(block, body);
    for (int k = 0, n = total_faces(s); k < n; ++k) {
      const int f = s->faceid[k];
      l.faces.push_back(f);
      const FACE* face = brep_record<FACE>(block, f, GCO_FACE);
      if (face == nullptr) continue;
      const int uses = face_edge_total(face);
      for (int u = 0; u < uses; ++u) {
        const EDGE* e = brep_record<EDGE>(block, face->edgeptr[u], GCO_EDGE);
        if (face->edgeptr[u] <= 0 || e == nullptr || e->nface != 1) continue;
        l.edges.push_back(face->edgeptr[u]);
        for (int v : e->vertid)
          if (seen.insert(v).second) l.vertices.push_back(v);
      }
    }
  }
  return true;
}

void dump_vertices(GCO_block_struct* block, const char* title, const std::vector<int>& vertices) {
  log_info(own_text, title);
  for (int v : vertices) {
    log_info("Vertex %d\n", v);
    print_vertex(brep_record<VERTEX>(block, v, GCO_VERTEX));
  }
}

void dump_edges(GCO_block_struct* block, const char* title, const std::vector<int>& edges, bool live_only) {
  log_info(own_text, title);
  for (int e : edges) {
    const EDGE* edge = brep_record<EDGE>(block, e, GCO_EDGE);
    if (live_only && edge == nullptr) continue;
    log_info("Edge %d\n", e);
    print_edge(edge);
    if (edge) print_gco_curve(block->gco_data, edge->curvid);
  }
}

void dump_faces(GCO_block_struct* block, const char* title, const std::vector<int>& faces) {
  log_info(own_text, title);
  for (int f : faces) {
    log_info("FACE %d\n", f);
    print_face_topology(brep_record<FACE>(block, f, GCO_FACE));
  }
}

// Step 14: the open edges grouped by their two vertices, each group handed
// to the edge merging in the order of its first edge.
int merge_edge_groups(GCO_block_struct* block, const std::vector<int>& edges, double tol) {
  auto open = [&](int e) {
    const EDGE* edge = brep_record<EDGE>(block, e, GCO_EDGE);
    return edge != nullptr && edge->nface == 1 ? edge : nullptr;
  };
  // The list positions of the edges of each unordered vertex pair.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_pair;
  auto key = [](const EDGE* e) {
    const auto a = static_cast<std::uint32_t>(std::min(e->vertid[0], e->vertid[1]));
    const auto b = static_cast<std::uint32_t>(std::max(e->vertid[0], e->vertid[1]));
    return (static_cast<std::uint64_t>(a) << 32) | b;
  };
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (const EDGE* e = open(edges[i])) by_pair[key(e)].push_back(i);
  std::vector<int> group, directions;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const EDGE* first = open(edges[i]);
    if (first == nullptr) continue;
    group.assign(1, edges[i]);
    directions.assign(1, 1);
    for (std::size_t j : by_pair[key(first)]) {
      const EDGE* other = j > i ? open(edges[j]) : nullptr;
      if (other == nullptr) continue;
      if (other->vertid[0] == first->vertid[0] && other->vertid[1] == first->vertid[1]) {
        group.push_back(edges[j]);
        directions.push_back(1);
      } else if (other->vertid[0] == first->vertid[1] && other->vertid[1] == first->vertid[0]) {
        group.push_back(edges[j]);
        directions.push_back(-1);
      }
    }
    const int n = static_cast<int>(group.size());
    if (n < 2) continue;
    int result = SEW_DONE;
    if (first->vertid[0] == first->vertid[1]) {
      result = merge_closed_edge_group(block, group.data(), n, tol);
    } else if (n == 2) {
      double distance = 0;
      result = check_edge_pair_merge(block, group.data(), tol, &distance);
      if (result == 1) result = merge_edge_pair(block, group.data(), directions.data(), distance, tol);
    } else {
      result = merge_edge_group(block, group.data(), directions.data(), n, tol);
    }
    if (result != SEW_DONE && result != SEW_NO_MATCH) return result;
  }
  return SEW_DONE;
}

// What the assembly changed, to put back when it fails.
struct Assembly {
  std::vector<int> made;                        // bodies made so far
  std::vector<std::pair<int, int>> old_solid;  // face or vertex, its solid before
};

void set_solid(GCO_block_struct* block, int id, int solid, Assembly& a) {
  if (FACE* f = brep_record<FACE>(block, id, GCO_FACE)) {
    a.old_solid.emplace_back(id, f->solid);
    f->solid = solid;
  } else if (VERTEX* v = brep_record<VERTEX>(block, id, GCO_VERTEX)) {
    a.old_solid.emplace_back(id, v->solid);
    v->solid = solid;
  }
}

int undo_assembly(GCO_block_struct* block, Assembly& a, int code) {
  for (int body : a.made) delete_gco_entity(block, body);
  for (auto it = a.old_solid.rbegin(); it != a.old_solid.rend(); ++it) {
    if (FACE* f = brep_record<FACE>(block, it->first, GCO_FACE)) f->solid = it->second;
    else if (VERTEX* v = brep_record<VERTEX>(block, it->first, GCO_VERTEX)) v->solid = it->second;
  }
  return code;
}

// Step 17: the faces regrouped into connected bodies.
int assemble_bodies(GCO_block_struct* block, const std::vector<int>& faces, int capacity, int* search_start,
                    Assembly& a) {
  const bool debug = sewing_debug_on();
  std::unordered_set<int> placed;
  std::vector<int> order;
  auto show = [&](int f) {
    if (!debug) return;
    log_info("face %d\n", f);
    const FACE* face = brep_record<FACE>(block, f, GCO_FACE);
    print_face(face);
    if (face) print_gco_surface(block->gco_data, face->surfid);
  };
  for (int start : faces) {
    if (placed.count(start) || brep_record<FACE>(block, start, GCO_FACE) == nullptr) continue;
    const std::size_t first = order.size();
    order.push_back(start);
    placed.insert(start);
    bool sheet = false, mismatch = false;
    show(start);
    for (std::size_t i = first; i < order.size(); ++i) {
      const int current = order[i];
      FACE* face = brep_record<FACE>(block, current, GCO_FACE);
      const int uses = face_edge_total(face);
      for (int u = 0; u < uses; ++u) {
        const int e = face->edgeptr[u];
        const EDGE* edge = e > 0 ? brep_record<EDGE>(block, e, GCO_EDGE) : nullptr;
        if (edge == nullptr) continue;
        if (edge->nface < 2) {
          sheet = true;
          continue;
        }
        const int adjacent = edge->faceid[0] == current ? edge->faceid[1] : edge->faceid[0];
        FACE* other = brep_record<FACE>(block, adjacent, GCO_FACE);
        int domain = 0, position = 0, index = 0;
        if (other == nullptr || find_in_edge_list(other, e, &domain, &position, &index) != 0) return SEW_NO_MATCH;
        show(adjacent);
        const int p = other->direction[index] * face->direction[u] * other->dirn * face->dirn;
        if (placed.count(adjacent)) {
          if (p != -1) {
            log_error("Error in topology match ");
            log_error("- adjacent face directions don't match\n");
            mismatch = true;
          }
          continue;
        }
        if (debug) log_info("edge %d - %d\n", u, e);
        order.push_back(adjacent);
        placed.insert(adjacent);
        if (p != -1) {
          other->dirn = -other->dirn;
          if (debug) log_info("face %d reversal\n", adjacent);
        }
      }
    }
    if (static_cast<int>(a.made.size()) >= capacity) return SEW_TOO_MANY_BODIES;
    int slot = 0;
    next_free_slot(block->gco_data, search_start, &block->num_ents, &slot);
    if (slot >= block->n_alloc && grow_sewing_block(block, std::max(1, block->n_alloc / 5)) != SEW_DONE) {
      --block->num_ents;
      return SEW_NO_MEMORY;
    }
    // Faces whose orientations disagree do not make a solid.
    const bool open_body = sheet || mismatch;
    const int nfaces = static_cast<int>(order.size() - first);
    BREPSOL* record = create_bsolid(CREATE_BSOLID_FULL, open_body ? 1 : 0, 1, &nfaces, order.data() + first);
    ENTITY_HEADER* header =
        create_entity_header(600, open_body ? GCO_OPENSOL : GCO_BREPSOL, 1, 'm', 'y', 'y', 'n');
    if (record == nullptr || header == nullptr) {
      if (record) free_brep(&record);
      if (header) free_entity_header(&header);
      return SEW_NO_MEMORY;
    }
    HEntity_definition& s = block->gco_data[slot];
    s.he_id = 1;
    s.header = header;
    s.entity = record;
    a.made.push_back(slot);
    for (std::size_t i = first; i < order.size(); ++i) {
      set_solid(block, order[i], slot, a);
      const FACE* face = brep_record<FACE>(block, order[i], GCO_FACE);
      for (int u = 0, n = face_edge_total(face); u < n; ++u)
        if (const EDGE* edge = face->edgeptr[u] > 0 ? brep_record<EDGE>(block, face->edgeptr[u], GCO_EDGE) : nullptr)
          for (int v : edge->vertid) set_solid(block, v, slot, a);
    }
    if (debug) log_info("sewn %s body %d - %d faces\n", open_body ? "sheet" : "solid", slot, nfaces);
  }
  return SEW_DONE;
}

// The sewing after validation and the removals, on the work lists.
int sew_lists(GCO_block_struct* block, std::vector<int>& bodies, int* ids, int* count, int capacity, double tol) {
  const bool debug = sewing_debug_on();
  Lists l;
  collect(block, bodies, l);
  if (debug) {
    dump_faces(block, "initial face data\n", l.faces);
    dump_vertices(block, "initial vertex list\n", l.vertices);
    dump_edges(block, "initial edge list\n", l.edges, false);
  }
  {
    Vertex_matches matches;
    if (!match_sewing_vertices(block, l.vertices, tol, matches)) return SEW_NO_MEMORY;
    const int merged = merge_coincident_vertices(block, l.vertices, matches);
    if (merged != SEW_DONE) return merged;
  }
  int search_start = block->num_ents;
  for (int i = 1; i < block->num_ents; ++i)
    if (is_reusable_slot(block->gco_data[i])) {
      search_start = i;
      break;
    }
  int result = split_edges_at_vertices(block, l.edges, static_cast<int>(l.vertices.size()), l.vertices.data(),
                                       &search_start, tol);
  if (result != SEW_DONE) return result;
  if (debug) {
    dump_vertices(block, "sorted vertex list\n", l.vertices);
    dump_edges(block, "edge list\n", l.edges, false);
  }
  result = merge_edge_groups(block, l.edges, tol);
  if (result != SEW_DONE) return result;
  const int nv = static_cast<int>(l.vertices.size());
  result = disconnect_vertex_fans(block, nv, l.vertices.data(), &search_start);
  if (result != SEW_DONE) return result;
  if (run_settings.merge_sewn_edges) join_edges_at_vertices(block, nv, l.vertices.data(), tol);

  Assembly a;
  result = assemble_bodies(block, l.faces, capacity, &search_start, a);
  if (result != SEW_DONE) return undo_assembly(block, a, result);
  // The input bodies go only once their faces have new ones.
  for (int body : bodies) delete_gco_entity(block, body);
  if (debug) {
    dump_faces(block, "final face data\n", l.faces);
    dump_vertices(block, "final vertex list\n", l.vertices);
    dump_edges(block, "final edge list\n", l.edges, true);
    log_info("\nfinal body list - %d bodies\n", static_cast<int>(a.made.size()));
    for (std::size_t i = 0; i < a.made.size(); ++i) {
      log_info("%d ", a.made[i]);
      if (i % 15 == 14) log_info("\n");
    }
    if (a.made.size() % 15 != 0) log_info("\n");
  }
  std::copy(a.made.begin(), a.made.end(), ids);
  *count = static_cast<int>(a.made.size());
  return SEW_DONE;
}

// The grid of the vertex matching: per cell the unique vertices in it,
// latest first.
struct Grid {
  double origin[3] = {0, 0, 0}, cell[3] = {0, 0, 0};
  std::vector<int> head;  // per cell, index into nodes or -1
  struct Node {
    int vertex, unique, next;
  };
  std::vector<Node> nodes;
  int index(const double p[3], int axis) const {
    const int l = static_cast<int>((p[axis] - origin[axis]) / cell[axis]);
    return std::clamp(l, 0, kCells - 1);
  }
};

}  // namespace

void print_face_topology(const FACE* face) {
  if (face == nullptr) return;
  log_info("----------- GCO FACE OBJECT STRUCTURE -----------\n");
  log_info("face->solid  %d\n", face->solid);
  log_info("face->surfid %d\n", face->surfid);
  log_info("face->dirn   %d\n", face->dirn);
  log_info("face->ndom   %d\n", face->ndom);
  int index = 0;
  for (int d = 0; d < face->ndom; ++d) {
    log_info("domain %d\n", d);
    log_info("   face->nedges[%d] %d\n", d, face->nedges[d]);
    for (int k = 0; k < face->nedges[d]; ++k, ++index) {
      log_info("   edge   %d\n", k);
      log_info("     edgeptr %d, direction %d\n", face->edgeptr[index], face->direction[index]);
      if (face->edgeptr[index] == 0) log_info("   null geometry edge\n");
    }
  }
  log_info("---------------------- END ---------------------------\n");
}

int delete_short_edges_of_body(GCO_block_struct* block, int body, double tol) {
  // After each removal the faces are walked again from the first, since
  // the removal rewrites the loops and may take faces with it; each
  // removal takes an edge use, so the walks end.
  const BREPSOL* first = brep_solid_record(block, body);
  int walks = 1;
  for (int k = 0, n = first ? total_faces(first) : 0; k < n; ++k)
    if (const FACE* face = brep_record<FACE>(block, first->faceid[k], GCO_FACE)) walks += face_edge_total(face);
  for (bool removed = true; removed && walks-- > 0;) {
    removed = false;
    const BREPSOL* s = brep_solid_record(block, body);
    if (s == nullptr) return 0;
    for (int k = 0, n = total_faces(s); k < n && !removed; ++k) {
      const FACE* face = brep_record<FACE>(block, s->faceid[k], GCO_FACE);
      if (face == nullptr) continue;
      for (int u = 0, uses = face_edge_total(face); u < uses && !removed; ++u) {
        const int e = face->edgeptr[u];
        if (e <= 0 || is_short_edge(block, e, tol) != 1) continue;
        const int result = delete_short_edge(block, e, tol);
        if (result == -1) return -1;
        removed = result == 0;
      }
    }
  }
  return 0;
}

bool match_sewing_vertices(GCO_block_struct* block, const std::vector<int>& vertices, double tol,
                           Vertex_matches& m) {
  const bool debug = sewing_debug_on();
  const std::size_t n = vertices.size();
  try {
    m.points.clear();
    m.representative.clear();
    m.matched.clear();
    m.map.assign(n, -1);
    if (n == 0) return true;
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    std::vector<const double*> at(n);
    for (std::size_t i = 0; i < n; ++i) {
      at[i] = brep_record<VERTEX>(block, vertices[i], GCO_VERTEX)->org;
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], at[i][k]);
        high[k] = std::max(high[k], at[i][k]);
      }
    }
    Grid g;
    bool grid = true;
    for (int k = 0; k < 3; ++k) {
      const double margin = (high[k] - low[k]) / 10000;
      g.origin[k] = low[k] - margin;
      g.cell[k] = (high[k] - low[k] + 2 * margin) / kCells;
      if (!(std::fabs(g.cell[k]) >= 1e-5)) grid = false;
    }
    if (grid) {
      g.head.assign(static_cast<std::size_t>(kCells) * kCells * kCells, -1);
      g.nodes.reserve(n);
    }
    auto cell_of = [](int x, int y, int z) { return (static_cast<std::size_t>(x) * kCells + y) * kCells + z; };
    auto matches = [&](const double* v, int unique) {
      const double* w = &m.points[3 * static_cast<std::size_t>(unique)];
      return std::fabs(v[0] - w[0]) <= tol && std::fabs(v[1] - w[1]) <= tol && std::fabs(v[2] - w[2]) <= tol &&
             point_distance(v, w) <= tol;
    };
    for (std::size_t i = 0; i < n; ++i) {
      const double* v = at[i];
      int found = -1;
      if (grid) {
        int range[3][2];
        for (int k = 0; k < 3; ++k) {
          const double d = v[k] - g.origin[k];
          const int l = std::clamp(static_cast<int>(d / g.cell[k]), 0, kCells - 1);
          range[k][0] = range[k][1] = l;
          if (2 * tol > std::fabs(d - l * g.cell[k]) && l > 0) range[k][0] = l - 1;
          else if (2 * tol > std::fabs(d - (l + 1) * g.cell[k]) && l <= kCells - 2) range[k][1] = l + 1;
        }
        for (int x = range[0][0]; x <= range[0][1] && found < 0; ++x)
          for (int y = range[1][0]; y <= range[1][1] && found < 0; ++y)
            for (int z = range[2][0]; z <= range[2][1] && found < 0; ++z)
              for (int node = g.head[cell_of(x, y, z)]; node >= 0 && found < 0; node = g.nodes[node].next)
                if (matches(v, g.nodes[node].unique)) found = g.nodes[node].unique;
      } else {
        for (int u = 0; u < static_cast<int>(m.matched.size()) && found < 0; ++u)
          if (matches(v, u)) found = u;
      }
      if (found >= 0) {
        const int r = m.representative[static_cast<std::size_t>(found)];
        m.map[i] = r;
        ++m.matched[static_cast<std::size_t>(found)];
        if (debug) log_info("Vertex %d matched to vertex %d\n", vertices[i], vertices[static_cast<std::size_t>(r)]);
        continue;
      }
      const int unique = static_cast<int>(m.matched.size());
      m.points.insert(m.points.end(), v, v + 3);
      m.representative.push_back(static_cast<int>(i));
      m.matched.push_back(0);
      if (grid) {
        const std::size_t c = cell_of(g.index(v, 0), g.index(v, 1), g.index(v, 2));
        g.nodes.push_back({vertices[i], unique, g.head[c]});
        g.head[c] = static_cast<int>(g.nodes.size() - 1);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int merge_coincident_vertices(GCO_block_struct* block, std::vector<int>& vertices, const Vertex_matches& m) {
  HEntity_definition* slots = block->gco_data;
  // The positions matched to each representative, in list order.
  std::unordered_map<int, std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < m.map.size(); ++i)
    if (m.map[i] >= 0) members[m.map[i]].push_back(i);
  for (std::size_t u = 0; u < m.matched.size(); ++u) {
    if (m.matched[u] == 0) continue;
    const int rpos = m.representative[u];
    const int r = vertices[static_cast<std::size_t>(rpos)];
    VERTEX* rep = brep_record<VERTEX>(block, r, GCO_VERTEX);
    std::vector<int> buffer(rep->edgelist, rep->edgelist + rep->ncurves);
    for (std::size_t pos : members[rpos]) {
      const int v = vertices[pos];
      const VERTEX* vx = brep_record<VERTEX>(block, v, GCO_VERTEX);
      if (vx == nullptr) continue;
      for (int j = 0; j < vx->ncurves; ++j) {
        const int e = vx->edgelist[j];
        EDGE* edge = brep_record<EDGE>(block, e, GCO_EDGE);
        if (edge == nullptr) return SEW_VERTEX_EDGE;
        if (std::find(buffer.begin(), buffer.end(), e) != buffer.end()) {
          if (edge->vertid[0] == v) edge->vertid[0] = r;
          else if (edge->vertid[1] == v) edge->vertid[1] = r;
          continue;
        }
        buffer.push_back(e);
        if (edge->vertid[0] == edge->vertid[1]) buffer.push_back(e);
        if (edge->vertid[0] == v) edge->vertid[0] = r;
        else if (edge->vertid[1] == v) edge->vertid[1] = r;
        else return SEW_VERTEX_EDGE;
      }
      release_sewing_slot(slots, v);
    }
    auto* list = static_cast<int*>(gco_malloc(sizeof(int) * std::max<std::size_t>(1, buffer.size())));
    if (list == nullptr) return SEW_NO_MEMORY;
    std::copy(buffer.begin(), buffer.end(), list);
    gco_free(rep->edgelist);
    rep->edgelist = list;
    rep->ncurves = static_cast<int>(buffer.size());
    check_vertex_on_curves(block, r, 0.001);
  }
  vertices.erase(std::remove_if(vertices.begin(), vertices.end(), [&](int v) { return slots[v].header == nullptr; }),
                 vertices.end());
  return SEW_DONE;
}

int sew_solid_faces(GCO_block_struct* block, int* ids, int* count, double tol) {
  for (int i = 0; i < *count; ++i) {
    const int id = ids[i];
    if (id < 0 || id >= block->num_ents || block->gco_data[id].header == nullptr) return SEW_BAD_INPUT;
    const int type = block->gco_data[id].header->entity_type;
    if (type != GCO_BREPSOL && type != GCO_OPENSOL) return SEW_BAD_INPUT;
  }
  const bool debug = sewing_debug_on();
  if (*count <= 0) return SEW_TOO_FEW_FACES;
  int faces = 0;
  for (int i = 0; i < *count; ++i) faces += body_face_count(block, ids[i]);
  if (faces < 2) return SEW_TOO_FEW_FACES;

  std::vector<int> bodies(ids, ids + *count);
  for (std::size_t i = 0; i < bodies.size();) {
    if (delete_short_edges_of_body(block, bodies[i], tol) != 0) return SEW_SHORT_EDGE_FAILED;
    if (body_face_count(block, bodies[i]) == 0) {
      report_emptied(bodies[i], "small face(s)");
      drop_body(block, bodies, i);
      continue;
    }
    ++i;
  }
  for (std::size_t i = 0; i < bodies.size();)
    if (remove_slivers(block, bodies, i, tol)) ++i;
  std::copy(bodies.begin(), bodies.end(), ids);
  *count = static_cast<int>(bodies.size());
  if (bodies.empty()) {
    log_info("Removal of small features has left no bodies for sewing\n");
    return SEW_DONE;
  }
  (void)debug;
  return sew_lists(block, bodies, ids, count, *count, tol);
}
