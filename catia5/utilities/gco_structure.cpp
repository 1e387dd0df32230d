// Structure, face and edge operations of the CATIA V5 legs on a GCO block.
#include "catia5/utilities/gco_structure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "catia5/utilities/leg_lists.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/structure.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_sampling.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/iso_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "model_repair/closed_faces.h"
#include "runtime/core/progress.h"

namespace {

constexpr double UV_TOLERANCE = 0.01;

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, {.needs_entity = true});
}

bool live(const GCO_block_struct* block, int id) {
  const int he_id = block->gco_data[id].he_id;
  return he_id != -1 && he_id != -999;
}

DETAIL* live_structure(GCO_block_struct* block, int id, int type) {
  if (slot_type(block, id) != type || !live(block, id)) return nullptr;
  return static_cast<DETAIL*>(block->gco_data[id].entity);
}

DETAIL* live_group(GCO_block_struct* block, int id) { return live_structure(block, id, GCO_GROUP); }

std::vector<int> members_of(const DETAIL* d) {
  if (!d || !d->member_ids || d->num_ents <= 0) return {};
  return std::vector<int>(d->member_ids, d->member_ids + d->num_ents);
}

// Drops the -1 entries of the list.
void compact(DETAIL* d) {
  if (!d->member_ids) return;
  int kept = 0;
  for (int i = 0; i < d->num_ents; ++i)
    if (d->member_ids[i] != -1) d->member_ids[kept++] = d->member_ids[i];
  d->num_ents = kept;
}

void mark_members(DETAIL* d, int id) {
  for (int i = 0; d->member_ids && i < d->num_ents; ++i)
    if (d->member_ids[i] == id) d->member_ids[i] = -1;
}

// A group met again on the path of groups that holds it.
bool nested_in_itself(const std::vector<int>& path, int group) {
  if (std::find(path.begin(), path.end(), group) == path.end()) return false;
  log_warning("Warn: Group %d is nested in itself - skipped\n", group);
  return true;
}

void remove_from_group(GCO_block_struct* block, int id, int group, std::vector<int>& path) {
  if (!live_group(block, group) || nested_in_itself(path, group)) return;
  bool found = false;
  path.push_back(group);
  // The members as they were: removals further down may compact this list.
  for (const int member : members_of(live_group(block, group))) {
    if (member == id)
      found = true;
    else if (member >= 0 && live_group(block, member))
      remove_from_group(block, id, member, path);
  }
  path.pop_back();
  DETAIL* g = live_group(block, group);
  if (!found || !g) return;
  mark_members(g, id);
  compact(g);
  if (g->num_ents == 0) remove_entity_from_structure(block, group);
}

FACE* face_record(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data) return nullptr;
  return brep_record<FACE>(block, id, GCO_FACE);
}

struct Loop {
  int first;
  int count;
};

std::vector<Loop> loops_of(const FACE* f) {
  std::vector<Loop> loops;
  if (!f->nedges || !f->edgeptr) return loops;
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d) loops.push_back({first, f->nedges[d]});
  return loops;
}

// --- (u, v) curves of a face

struct Ends {
  double start[2];
  double end[2];
};

bool curve_ends(PCURVE* c, Ends& e) {
  double out[6];
  if (!c || get_pcurve_end_points(c, out) != 0) return false;
  e = {{out[0], out[1]}, {out[3], out[4]}};
  return true;
}

double uv_distance(const double a[2], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

double distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The curves of the loop when every use has one.
bool loop_curves(const FACE* f, const Loop& loop) {
  for (int k = loop.first; k < loop.first + loop.count; ++k)
    if (!f->edgecurve[k]) return false;
  return loop.count > 0;
}

// Pass 1: the outer loop's curves between two gaps of one period are moved
// across the seam.  0, or -1 when a move failed.
int close_period_gaps(GCO_block_struct* block, int face, FACE* f, const Loop& loop) {
  int uclosed = 0, vclosed = 0;
  double box[4] = {};
  if (check_surface_closed(block, f->surfid, &uclosed, &vclosed, box) != 0) return 0;
  if (uclosed != 1 && vclosed != 1) return 0;
  if (!loop_curves(f, loop)) return 0;
  const int n = loop.count;
  std::vector<Ends> ends(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    if (!curve_ends(f->edgecurve[loop.first + i], ends[static_cast<std::size_t>(i)])) return 0;
  std::vector<int> open;  // curves without a junction to their predecessor
  for (int i = 0; i < n; ++i) {
    const Ends& c = ends[static_cast<std::size_t>(i)];
    const Ends& p = ends[static_cast<std::size_t>((i + n - 1) % n)];
    const bool joined = uv_distance(c.start, p.start) < UV_TOLERANCE || uv_distance(c.start, p.end) < UV_TOLERANCE ||
                        uv_distance(c.end, p.start) < UV_TOLERANCE || uv_distance(c.end, p.end) < UV_TOLERANCE;
    if (!joined) open.push_back(i);
  }
  if (open.size() != 2) return 0;
  // A gap runs from the predecessor's end to the curve's start.
  double gap[2][2];
  for (int g = 0; g < 2; ++g) {
    const int i = open[static_cast<std::size_t>(g)];
    const Ends& c = ends[static_cast<std::size_t>(i)];
    const Ends& p = ends[static_cast<std::size_t>((i + n - 1) % n)];
    gap[g][0] = p.end[0] - c.start[0];
    gap[g][1] = p.end[1] - c.start[1];
  }
  double move[3] = {0.0, 0.0, 0.0};
  for (int dir = 0; dir < 2; ++dir) {
    const bool closed = (dir == 0 ? uclosed : vclosed) == 1;
    const double a = std::fabs(gap[0][dir]), b = std::fabs(gap[1][dir]);
    if (closed && a > UV_TOLERANCE && b > UV_TOLERANCE && std::fabs(a - b) < UV_TOLERANCE) {
      move[dir] = gap[0][dir];
      break;
    }
  }
  if (move[0] == 0.0 && move[1] == 0.0) return 0;
  for (int i = open[0]; i < open[1]; ++i) {
    if (translate_pcurve(move, &f->edgecurve[loop.first + i]) != 0) {
      log_error("Unable to translate required 2D edge of gco face %d\n", face);
      return -1;
    }
  }
  return 0;
}

// Pass 2: curves follow each other, the outer loop counter-clockwise and
// the inner ones clockwise.
void orient_loop(FACE* f, const Loop& loop, bool outer) {
  if (!loop_curves(f, loop)) return;
  const int n = loop.count;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      Ends c, p;
      PCURVE*& curve = f->edgecurve[loop.first + i];
      if (!curve_ends(curve, c) || !curve_ends(f->edgecurve[loop.first + (i + n - 1) % n], p)) continue;
      if (uv_distance(p.end, c.start) > 0.75 * uv_distance(c.start, c.end)) reverse_pcurve(&curve);
    }
  }
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double area = 0.0;
    if (pcurve_signed_area(f->edgecurve[loop.first + i], &area) == 0) sum += area;
  }
  if ((outer && sum > 0.0) || (!outer && sum < 0.0))
    for (int i = 0; i < n; ++i) reverse_pcurve(&f->edgecurve[loop.first + i]);
}

// Pass 3: the use's sense and the edge's vertices against its curve.
void match_use_to_edge(GCO_block_struct* block, FACE* f, int use) {
  EDGE* e = brep_record<EDGE>(block, f->edgeptr[use], GCO_EDGE);
  Ends uv;
  if (!e || !curve_ends(f->edgecurve[use], uv)) return;
  const double pairs[4] = {uv.start[0], uv.start[1], uv.end[0], uv.end[1]};
  double on_surface[6], curve[6];
  if (eval_gco_surface(block, f->surfid, 2, pairs, on_surface) != 0) return;
  if (eval_gco_curve_ends(block, e->curvid, curve) != 0) return;
  const double* c_start = curve;
  const double* c_end = curve + 3;
  const double* p_start = on_surface;
  const double* p_end = on_surface + 3;
  const bool along = distance3(c_start, p_start) < distance3(c_start, p_end) &&
                     distance3(c_end, p_end) < distance3(c_end, p_start);
  const bool against = distance3(c_start, p_end) < distance3(c_start, p_start) &&
                       distance3(c_end, p_start) < distance3(c_end, p_end);
  if (along && f->direction[use] == -1) f->direction[use] = 1;
  if (against && f->direction[use] == 1) f->direction[use] = -1;
  const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  if (v0 && v1 && distance3(c_start, v0->org) > distance3(c_end, v0->org) &&
      distance3(c_end, v1->org) > distance3(c_start, v1->org))
    std::swap(e->vertid[0], e->vertid[1]);
}

template <class Face_of>
void reverse_in_faces(int face, int edge, EDGE* record, int* sense, Face_of face_of) {
  if (!record) return;
  std::swap(record->vertid[0], record->vertid[1]);
  if (sense) *sense = -*sense;
  if (face < 0) return;
  int other;
  if (face == record->faceid[0])
    other = record->faceid[1];
  else if (face == record->faceid[1])
    other = record->faceid[0];
  else
    return;
  if (other < 0) return;
  FACE* f = face_of(other);
  int domain = 0, position = 0, index = 0;
  if (f && f->direction && find_in_edge_list(f, edge, &domain, &position, &index) == 0)
    f->direction[index] = -f->direction[index];
}

int flatten(GCO_block_struct* block, int group, int** members, int* count, std::vector<int>& path) {
  DETAIL* g = live_group(block, group);
  if (!g || nested_in_itself(path, group)) return 0;
  if (members && g->num_ents > 0) {
    const std::size_t room = static_cast<std::size_t>(*count + g->num_ents);
    auto* grown = static_cast<int*>(gco_realloc(*members, room * sizeof(int)));
    if (!grown) return -1;
    *members = grown;
  }
  path.push_back(group);
  for (const int member : members_of(g)) {
    if (member < 0 || member >= block->num_ents) continue;
    if (slot_type(block, member) == GCO_GROUP) {
      if (flatten(block, member, members, count, path) != 0) return -1;
    } else if (members) {
      (*members)[(*count)++] = member;
    } else if (ENTITY_HEADER* h = block->gco_data[member].header) {
      h->usage = 'n';
    }
  }
  path.pop_back();
  block->gco_data[group].he_id = -1;
  return 0;
}

void set_usage(GCO_block_struct* block, int group, char usage, std::vector<int>& path) {
  if (nested_in_itself(path, group)) return;
  path.push_back(group);
  for (const int member : members_of(static_cast<DETAIL*>(block->gco_data[group].entity))) {
    const int type = slot_type(block, member);
    if (type == GCO_GROUP)
      set_usage(block, member, usage, path);
    else if (type != 0 && type != GCO_VERTEX && type != GCO_EDGE && type != GCO_FACE)
      block->gco_data[member].header->usage = usage;
  }
  path.pop_back();
}

}  // namespace

int mark_entity_deleted(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  free_entity_data(block->gco_data, id);
  slot.entity = nullptr;
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  if (slot.header) slot.header->entity_type = 0;
  slot.he_id = -999;
  slot.tg_id = -999;
  return 0;
}

void remove_id_from_group(GCO_block_struct* block, int id, int group) {
  if (!block || !block->gco_data) return;
  std::vector<int> path;
  remove_from_group(block, id, group, path);
}

int remove_entity_from_structure(GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  for (int s = 1; s < block->num_ents; ++s) {
    if (DETAIL* d = live_structure(block, s, GCO_DETAIL)) {
      for (const int member : members_of(d))
        if (member != id && member >= 0 && live_group(block, member)) remove_id_from_group(block, id, member);
      if ((d = live_structure(block, s, GCO_DETAIL))) {
        mark_members(d, id);
        compact(d);
      }
    } else if (live_group(block, s) && block->gco_data[s].header->usage == 'n') {
      remove_id_from_group(block, id, s);
    }
  }
  return mark_entity_deleted(block, id);
}

int remove_face_from_solid(GCO_block_struct* block, int face) {
  const FACE* f = face_record(block, face);
  if (!f) return -1;
  const int solid = f->solid;
  const int type = slot_type(block, solid);
  if ((type != GCO_BREPSOL && type != GCO_OPENSOL) || block->gco_data[solid].he_id == -999) return 1;
  if (delete_face_from_solid(block, face) != 0) return -1;
  log_info("      face %d removed from %s %d\n", face, type == GCO_BREPSOL ? "solid" : "open solid", solid);
  const BREPSOL* s = brep_solid_record(block, solid);
  if (s && sum_counts(s->nfaces, s->nshells) <= 0) remove_entity_from_structure(block, solid);
  return 0;
}

int remove_adjacent_double_edges(GCO_block_struct* block, int face) {
  if (!face_record(block, face)) return -1;
  int result = 0;
  std::vector<int> failed;
  for (bool removed = true; removed;) {
    removed = false;
    const FACE* f = face_record(block, face);
    if (!f) break;
    for (const Loop& loop : loops_of(f)) {
      const int last = loop.first + loop.count - 1;
      for (int i = loop.first; i <= last && !removed; ++i) {
        const int edge = f->edgeptr[i];
        int previous = -1;
        if (edge <= 0 || std::count(failed.begin(), failed.end(), edge)) continue;
        if (find_previous_valid_index(f->edgeptr, i, 0, loop.first, last, &previous) != 0) continue;
        if (f->edgeptr[previous] != edge) continue;
        if (previous != i - 1 && std::abs(i - previous) != loop.count - 1) continue;
        if (remove_double_edges(block, edge) == 0) {
          removed = true;
        } else {
          result = -1;
          failed.push_back(edge);
        }
      }
      if (removed) break;
    }
  }
  return result;
}

int remove_repeated_loop_edges(GCO_block_struct* block, int face, id_bucket_lists* lists) {
  if (!face_record(block, face)) return -1;
  int result = 0;
  std::vector<int> failed;
  for (;;) {
    const FACE* f = face_record(block, face);
    if (!f) return result;
    bool removed = false;
    for (const Loop& loop : loops_of(f)) {
      const int last = loop.first + loop.count - 1;
      for (int i = loop.first; i < last && !removed; ++i) {
        const int edge = f->edgeptr[i];
        if (edge <= 0 || std::count(failed.begin(), failed.end(), edge)) continue;
        bool repeated = false;
        for (int j = i + 1; j < last && !repeated; ++j) repeated = f->edgeptr[j] == edge;
        if (!repeated) continue;
        const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
        const int vertices[2] = {e ? e->vertid[0] : -1, e ? e->vertid[1] : -1};
        if (remove_double_edges(block, edge) != 0) {
          result = -1;
          failed.push_back(edge);
          continue;
        }
        removed = true;
        if (!lists) continue;
        remove_id_from_bucket_list(lists, 2, edge);
        for (int k = 0; k < 2; ++k) {
          const int v = vertices[k];
          if (v <= 0 || v >= block->num_ents || (k == 1 && v == vertices[0])) continue;
          if (block->gco_data[v].he_id == -1) remove_id_from_bucket_list(lists, 3, v);
        }
      }
      if (removed) break;
    }
    if (!removed) break;
  }
  fix_face_on_closed_surface(block, face);
  return result;
}

int flatten_group(GCO_block_struct* block, int group, int** members, int* count) {
  if (!block || !block->gco_data || (members && !count)) return -1;
  std::vector<int> path;
  return flatten(block, group, members, count, path);
}

int remove_groups(GCO_block_struct* block) {
  if (!block || !block->gco_data) return -1;
  for (int s = 1; s < block->num_ents; ++s) {
    DETAIL* d = live_structure(block, s, GCO_DETAIL);
    if (!d) continue;
    const std::vector<int> members = members_of(d);
    bool changed = false;
    for (std::size_t k = 0; k < members.size(); ++k) {
      if (members[k] < 0 || !live_group(block, members[k])) continue;
      if (flatten_group(block, members[k], &d->member_ids, &d->num_ents) != 0) return -1;
      d->member_ids[k] = -1;
      changed = true;
    }
    if (changed) compact(d);
  }
  for (int s = 1; s < block->num_ents; ++s)
    if (live_group(block, s) && block->gco_data[s].header->usage == 'n') flatten_group(block, s, nullptr, nullptr);
  return 0;
}

int build_face_2d_edges(GCO_block_struct* block, int face) {
  FACE* f = face_record(block, face);
  if (!f || !f->edgecurve || !f->direction) return -1;
  const std::vector<Loop> loops = loops_of(f);
  if (loops.empty()) return -1;
  const int total = loops.back().first + loops.back().count;
  if (std::none_of(f->edgecurve, f->edgecurve + total, [](const PCURVE* c) { return c != nullptr; })) return -1;
  if (close_period_gaps(block, face, f, loops.front()) != 0) return -1;
  for (std::size_t d = 0; d < loops.size(); ++d) orient_loop(f, loops[d], d == 0);
  for (int use = 0; use < total; ++use)
    if (f->edgeptr[use] > 0) match_use_to_edge(block, f, use);
  return 0;
}

void reverse_gco_edge(int face, int edge, EDGE* record, int* sense, GCO_block_struct* block) {
  if (!block || !block->gco_data) return;
  reverse_in_faces(face, edge, record, sense, [block](int id) { return face_record(block, id); });
}

void reverse_gco_edge(int face, int edge, EDGE* record, int* sense, HEntity_definition* slots) {
  if (!slots) return;
  reverse_in_faces(face, edge, record, sense, [slots](int id) -> FACE* {
    if (gco_slot_type(&slots[id], {.needs_entity = true}) != GCO_FACE) return nullptr;
    return static_cast<FACE*>(slots[id].entity);
  });
}

int set_group_member_usage(GCO_block_struct* block, int group, char usage) {
  if (!block || !block->gco_data || (usage != 'n' && usage != 'g')) return -1;
  if (slot_type(block, group) != GCO_GROUP) return -1;
  std::vector<int> path;
  set_usage(block, group, usage, path);
  return 0;
}
