// The per-solid breakdowns of the entity listing: B-rep and open solids,
// facetted solids, primitive solids and CSG solids.
#include <algorithm>
#include <list>
#include <unordered_set>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "frame/reports/entity_listing.h"

namespace {

const char* const BOX = "      +----------------------------------+\n";

void both(const char* format, int value) {
  log_screen(format, value);
  log_list(format, value);
}
void both(const char* text) {
  log_screen(own_text, text);
  log_list(own_text, text);
}

// The record of slot `id` when it lies in the block and has that type.
template <class Record>
Record* record_of(HEntity_definition* slots, int count, int id, int type) {
  if (!slots || id < 0 || id >= count) return nullptr;
  const HEntity_definition& s = slots[id];
  if (!s.header || gco_dispatch_type(s.header->entity_type) != type) return nullptr;
  return static_cast<Record*>(s.entity);
}

int type_of(HEntity_definition* slots, int count, int id) {
  if (!slots || id < 0 || id >= count || !slots[id].header) return GCO_UNKNOWN;
  return gco_dispatch_type(slots[id].header->entity_type);
}

struct Solid_counts {
  int faces = 0, planes = 0, surfaces = 0, other = 0;
  int edges = 0, curves = 0, lines = 0, arcs = 0, conics = 0, vertices = 0;
  void add(const Solid_counts& o) {
    faces += o.faces; planes += o.planes; surfaces += o.surfaces; other += o.other;
    edges += o.edges; curves += o.curves; lines += o.lines; arcs += o.arcs;
    conics += o.conics; vertices += o.vertices;
  }
};

struct Seen {
  std::unordered_set<int> edges;
  std::unordered_set<int> vertices;
};

void count_vertex(HEntity_definition* slots, int count, int id, Solid_counts& c, Seen& seen,
                  int vertex_capacity) {
  if (vertex_capacity <= 0) return;
  if (!record_of<VERTEX>(slots, count, id, GCO_VERTEX)) return;
  if (seen.vertices.insert(id).second) ++c.vertices;
}

// Counts one edge of a loop once per solid, with its curve and its two
// vertices.  Returns whether the edge had been seen before.
bool count_brep_edge(HEntity_definition* slots, int count, int edge_id, Solid_counts& c,
                     Seen& seen, int vertex_capacity) {
  const EDGE* edge = record_of<EDGE>(slots, count, edge_id, GCO_EDGE);
  if (!edge) return false;
  if (!seen.edges.insert(edge_id).second) return true;
  ++c.edges;
  switch (type_of(slots, count, edge->curvid)) {
    case GCO_CONIC: {
      const CONIC* conic = record_of<CONIC>(slots, count, edge->curvid, GCO_CONIC);
      if (conic && conic->type == 'a') ++c.arcs; else ++c.conics;
      break;
    }
    case GCO_STRING: {
      const STRING* s = record_of<STRING>(slots, count, edge->curvid, GCO_STRING);
      c.lines += s && s->nsections > 0 ? s->nsections : 0;
      break;
    }
    default:
      ++c.curves;
  }
  for (int v : edge->vertid) count_vertex(slots, count, v, c, seen, vertex_capacity);
  return false;
}

void detail_lines(const Solid_counts& c) {
  both("                       Faces         %-8d\n", c.faces);
  if (c.planes > 0) both("                       Planes        %-8d\n", c.planes);
  if (c.surfaces > 0) both("                       Surfaces      %-8d\n", c.surfaces);
  if (c.other > 0) both("                       Other Surfs   %-8d\n", c.other);
  both("                       Edges         %-8d\n", c.edges);
  if (c.curves > 0) both("                       Curves        %-8d\n", c.curves);
  if (c.lines > 0) both("                       Lines         %-8d\n", c.lines);
  if (c.arcs > 0) both("                       Arcs          %-8d\n", c.arcs);
  if (c.conics > 0) both("                       Conics        %-8d\n", c.conics);
  if (c.vertices > 0) both("                       Vertices      %-8d\n", c.vertices);
}

}  // namespace

void list_brep_solids(HEntity_definition* slots, int count, const std::vector<Listed_solid>& list,
                      int type, int level, int vertex_count, int /*edge_count*/) {
  const bool open = type == GCO_OPENSOL;
  both(BOX);
  Solid_counts sum;
  int solids = 0;
  for (const Listed_solid& entry : list) {
    if (entry.first != type) continue;
    ++solids;
    Solid_counts c;
    Seen seen;
    const BREPSOL* solid = record_of<BREPSOL>(slots, count, entry.second, type);
    int at = 0;
    for (int s = 0; solid && solid->nfaces && solid->faceid && s < solid->nshells; ++s) {
      for (int k = 0; k < solid->nfaces[s]; ++k, ++at) {
        const FACE* face = record_of<FACE>(slots, count, solid->faceid[at], GCO_FACE);
        if (!face) continue;
        ++c.faces;
        switch (type_of(slots, count, face->surfid)) {
          case GCO_PLANE: ++c.planes; break;
          case GCO_PSURFACE: ++c.surfaces; break;
          default: ++c.other;
        }
        int use = 0;
        for (int d = 0; face->nedges && face->edgeptr && d < face->ndom; ++d) {
          for (int e = 0; e < face->nedges[d]; ++e, ++use) {
            const int id = face->edgeptr[use];
            if (id > 0) {
              count_brep_edge(slots, count, id, c, seen, vertex_count);
            } else if (id < 0) {
              // A loop of a single vertex.
              count_vertex(slots, count, -id, c, seen, vertex_count);
            }
          }
        }
      }
    }
    if (level >= 2) {
      both(open ? "    Open solid (%d)   \n" : "        Bsolid (%d)   \n", solids);
      detail_lines(c);
    } else {
      sum.add(c);
    }
  }
  if (level < 2) {
    if (open) both(solids == 1 ? "    Open solid   \n" : "    Open solids  \n");
    else both(solids == 1 ? "        Bsolid   \n" : "        Bsolids  \n");
    detail_lines(sum);
  }
  both(BOX);
  both("\n");
}

namespace {

void list_facets(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                 int level, bool second_form) {
  both(BOX);
  int solids = 0;
  long long points = 0, facets = 0;
  for (const Listed_solid& entry : list) {
    if (entry.first != type || !slots) continue;
    int np = 0, nf = 0;
    if (second_form) {
      if (const FCETSOL2* f = static_cast<const FCETSOL2*>(slots[entry.second].entity)) {
        np = f->npts;
        nf = f->nfac;
      }
    } else if (const FCETSOL* f = static_cast<const FCETSOL*>(slots[entry.second].entity)) {
      np = f->npts;
      nf = f->nfac;
    }
    ++solids;
    points += np;
    facets += nf;
    if (level >= 2) {
      both(second_form ? "        Fsolid2 (%d)   \n" : "        Fsolid (%d)   \n", solids);
      both("                       Vertices      %-8d\n", np);
      both("                       Facets        %-8d\n", nf);
    }
  }
  if (level < 2) {
    both(second_form && solids <= 1 ? "        Fsolids2  \n" : "        Fsolids  \n");
    both("                       Vertices      %-8d\n",
         static_cast<int>(std::min<long long>(points, 2147483647)));
    both("                       Facets        %-8d\n",
         static_cast<int>(std::min<long long>(facets, 2147483647)));
  }
  both(BOX);
  both("\n");
}

}  // namespace

void list_fsol_facets(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                      int level, int /*solid_count*/) {
  list_facets(slots, list, type, level, false);
}

void list_fsol2_facets(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                       int level, int /*solid_count*/) {
  list_facets(slots, list, type, level, true);
}

void list_primitive_solids(HEntity_definition* slots, const std::vector<Listed_solid>& list,
                           int type, int /*level*/) {
  static const char* const names[16] = {
      "Sphere", "Ppiped", "Cylinder", "Cone",  "Torus",   "Vase",   "Pipe",   "Prism",
      "Pyramid", "Plane", "Close",    "Offset", "Project", "Volume", "Isol", "<unknown primitive type>"};
  int counters[16] = {};
  both(BOX);
  for (const Listed_solid& entry : list) {
    if (entry.first != type || !slots) continue;
    const PRIMSOL* p = static_cast<const PRIMSOL*>(slots[entry.second].entity);
    // Only the primitive types 1 to 16 have a counter; feature primitives
    // (17 to 31) and invalid types are left out of this block.
    if (p && p->prim_type >= 1 && p->prim_type <= 16) ++counters[p->prim_type - 1];
  }
  for (int t = 0; t < 16; ++t) {
    if (counters[t] <= 0) continue;
    log_screen("        %-7d Primitives  -  Type '%s'\n", counters[t], names[t]);
    log_list("        %-7d Primitives  -  Type '%s'\n", counters[t], names[t]);
  }
  both(BOX);
  both("\n");
}

void list_csg_solids(HEntity_definition* slots, const std::vector<Listed_solid>& list, int type,
                     int level) {
  struct Group {
    int operations;
    int solids;
  };
  std::list<Group> groups;  // a new operation count goes to the front
  int solids = 0;
  long long total = 0;
  for (const Listed_solid& entry : list) {
    if (entry.first != type || !slots) continue;
    const CSGSOL* c = static_cast<const CSGSOL*>(slots[entry.second].entity);
    const int n = c ? c->noper : 0;
    ++solids;
    total += n;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.operations == n; });
    if (g == groups.end()) groups.push_front({n, 1});
    else ++g->solids;
  }
  const int shown_total = static_cast<int>(std::min<long long>(total, 2147483647));
  if (level < 2) {
    log_screen("        %-7d CSGsols  -  %-3d operations in total\n", solids, shown_total);
    log_list("        %-7d CSGsols  -  %-3d operations in total\n", solids, shown_total);
  } else {
    both(BOX);
    for (const Group& g : groups) {
      log_screen("        %-7d CSGsols  -  %-3d operations each\n", g.solids, g.operations);
      log_list("        %-7d CSGsols  -  %-3d operations each\n", g.solids, g.operations);
    }
  }
  both(BOX);
  both("\n");
}
