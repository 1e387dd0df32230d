/*
 * Walks down from one solid through its faces, edges and vertices and collects a text for each
 * link that does not hold both ways. The faces gather the ids of the edges they use, those edges
 * are checked next and gather vertex ids, and the vertices come last. An id enters a set once its
 * type was found right, so the later passes cast it without testing again. The sets also bring a
 * shared edge or vertex up once, in ascending order of id.
 */
#include "tests/support/brep_links.h"

#include <algorithm>
#include <set>

#include "gco/records/topology.h"

namespace {
// Gives -1 for an id outside 1 .. num_ents - 1 or a slot without a header, so callers compare with
// the wanted type and need no bounds test before a cast.
int type_of(const GCO_block_struct& b, int id) {
  if (id <= 0 || id >= b.num_ents || !b.gco_data[id].header) return -1;
  return b.gco_data[id].header->entity_type;
}
std::string at(const char* what, int id) { return std::string(what) + " " + std::to_string(id) + ": "; }
}  // namespace

std::vector<std::string> brep_link_faults(const GCO_block_struct& b, int solid) {
  std::vector<std::string> faults;
  const int st = type_of(b, solid);
  if (st != GCO_BREPSOL && st != GCO_OPENSOL) return {at("solid", solid) + "not a solid"};
  const BREPSOL* s = static_cast<BREPSOL*>(b.gco_data[solid].entity);
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  std::set<int> edges, vertices;
  for (int i = 0; i < nfaces; ++i) {
    const int f = s->faceid[i];
    if (type_of(b, f) != GCO_FACE) {
      faults.push_back(at("face", f) + "not a FACE");
      continue;
    }
    const FACE* face = static_cast<FACE*>(b.gco_data[f].entity);
    if (face->solid != solid) faults.push_back(at("face", f) + "names solid " + std::to_string(face->solid));
    const int total = sum_counts(face->nedges, face->ndom);
    for (int k = 0; k < total; ++k) {
      const int e = face->edgeptr[k];
      // A 0 in edgeptr names no edge and is passed over without a fault.
      if (e == 0) continue;
      if (type_of(b, e) != GCO_EDGE) {
        faults.push_back(at("face", f) + "uses " + std::to_string(e) + ", not an EDGE");
        continue;
      }
      edges.insert(e);
      const EDGE* edge = static_cast<EDGE*>(b.gco_data[e].entity);
      bool named = false;
      // At most two faceid entries are read whatever nface says; a count outside 1 .. 2 is
      // reported in the edge pass.
      for (int j = 0; j < edge->nface && j < 2; ++j) named = named || edge->faceid[j] == f;
      if (!named) faults.push_back(at("edge", e) + "does not name face " + std::to_string(f));
    }
  }
  for (int e : edges) {
    const EDGE* edge = static_cast<EDGE*>(b.gco_data[e].entity);
    if (edge->nface < 1 || edge->nface > 2) faults.push_back(at("edge", e) + "nface " + std::to_string(edge->nface));
    for (int j = 0; j < edge->nface && j < 2; ++j) {
      const int f = edge->faceid[j];
      bool uses = false;
      if (type_of(b, f) == GCO_FACE) {
        const FACE* face = static_cast<FACE*>(b.gco_data[f].entity);
        const int total = sum_counts(face->nedges, face->ndom);
        for (int k = 0; k < total; ++k) uses = uses || face->edgeptr[k] == e;
      }
      // An id that is no FACE leaves uses false and so gives this same text.
      if (!uses) faults.push_back(at("edge", e) + "face " + std::to_string(f) + " does not use it");
    }
    for (int end = 0; end < 2; ++end) {
      const int v = edge->vertid[end];
      if (type_of(b, v) != GCO_VERTEX) {
        faults.push_back(at("edge", e) + "end " + std::to_string(end) + " is not a VERTEX");
        continue;
      }
      vertices.insert(v);
      const VERTEX* vx = static_cast<VERTEX*>(b.gco_data[v].entity);
      if (std::find(vx->edgelist, vx->edgelist + vx->ncurves, e) == vx->edgelist + vx->ncurves)
        faults.push_back(at("vertex", v) + "does not list edge " + std::to_string(e));
    }
  }
  for (int v : vertices) {
    const VERTEX* vx = static_cast<VERTEX*>(b.gco_data[v].entity);
    for (int k = 0; k < vx->ncurves; ++k) {
      const int e = vx->edgelist[k];
      // A vertex may list edges that no face of the solid uses, so the type is tested afresh here.
      if (type_of(b, e) != GCO_EDGE) {
        faults.push_back(at("vertex", v) + "lists " + std::to_string(e) + ", not an EDGE");
        continue;
      }
      const EDGE* edge = static_cast<EDGE*>(b.gco_data[e].entity);
      if (edge->vertid[0] != v && edge->vertid[1] != v)
        faults.push_back(at("vertex", v) + "lists edge " + std::to_string(e) + " that does not name it");
    }
  }
  return faults;
}
