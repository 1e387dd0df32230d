// Walking the topology records of a body, and the pieces of curve its
// edges run along.
#include "platform/parasolid/api/kernel_body.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_tag_set.h"

namespace {

void add_once(std::vector<int>& list, Kernel_tag_set& seen, int tag) {
  if (tag != 0 && seen.insert(tag)) list.push_back(tag);
}

}  // namespace

int kernel_owner(const Store& store, int tag, int owner_type) {
  for (int user : store_users(store, tag)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == owner_type) return user;
  }
  return 0;
}

int kernel_body_of(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return 0;
  switch (o->type) {
    case KT_BODY: return tag;
    case KT_SHELL: return kernel_owner(store, tag, KT_BODY);
    case KT_FACE: return kernel_body_of(store, kernel_owner(store, tag, KT_SHELL));
    case KT_LOOP: return kernel_body_of(store, kernel_owner(store, tag, KT_FACE));
    case KT_FIN: return kernel_body_of(store, kernel_owner(store, tag, KT_LOOP));
    case KT_EDGE: return kernel_body_of(store, kernel_owner(store, tag, KT_FIN));
    case KT_VERTEX: {
      const int edge = kernel_owner(store, tag, KT_EDGE);
      return kernel_body_of(store, edge != 0 ? edge : kernel_owner(store, tag, KT_LOOP));
    }
    default: return 0;
  }
}

namespace {

void clear_parts(Kernel_body_parts& parts) {
  for (auto* list : {&parts.shells, &parts.faces, &parts.loops, &parts.fins, &parts.edges, &parts.vertices})
    list->clear();
}

// The lists lent out, and whether a holder has them (each thread its own).
Kernel_body_parts& kept_parts() {
  thread_local Kernel_body_parts kept;
  return kept;
}
thread_local bool kept_parts_lent = false;

}  // namespace

Kernel_parts_room::Kernel_parts_room()
    : parts_(kept_parts_lent ? &own_ : &kept_parts()), lent_(!kept_parts_lent) {
  kept_parts_lent = true;
}

Kernel_parts_room::~Kernel_parts_room() {
  if (!lent_) return;
  // The room of a very large body is given back rather than kept.
  constexpr std::size_t most_kept = std::size_t{1} << 16;
  Kernel_body_parts& kept = kept_parts();
  std::size_t room = 0;
  for (const auto* list : {&kept.shells, &kept.faces, &kept.loops, &kept.fins, &kept.edges, &kept.vertices})
    room += list->capacity();
  if (room > most_kept) kept = Kernel_body_parts{};
  else clear_parts(kept);
  kept_parts_lent = false;
}

Kernel_body_parts kernel_body_parts(const Store& store, int body) {
  Kernel_body_parts parts;
  kernel_body_parts(store, body, parts);
  return parts;
}

void kernel_body_parts(const Store& store, int body, Kernel_body_parts& parts) {
  clear_parts(parts);
  Kernel_tag_set edges_seen, vertices_seen;
  const Store_object* b = store_find(store, body);
  if (!b || b->type != KT_BODY) return;
  for (int shell : b->properties[KB_SHELLS].ints) {
    parts.shells.push_back(shell);
    for (int face : store_find(store, shell)->properties[0].ints) {
      parts.faces.push_back(face);
      for (int loop : store_find(store, face)->properties[KF_LOOPS].ints) {
        parts.loops.push_back(loop);
        const Store_object* l = store_find(store, loop);
        add_once(parts.vertices, vertices_seen, l->properties[KL_VERTEX].ints[0]);
        for (int fin : l->properties[KL_FINS].ints) {
          parts.fins.push_back(fin);
          const int edge = store_find(store, fin)->properties[KN_EDGE].ints[0];
          if (edge == 0 || edges_seen.contains(edge)) continue;
          add_once(parts.edges, edges_seen, edge);
          for (int vertex : store_find(store, edge)->properties[KE_VERTICES].ints)
            add_once(parts.vertices, vertices_seen, vertex);
        }
      }
    }
  }
}

namespace {

int fin_vertex(const Store& store, int fin, bool at_end) {
  const Store_object* f = store_find(store, fin);
  if (!f) return 0;
  const Store_object* e = store_find(store, f->properties[KN_EDGE].ints[0]);
  const std::vector<int>& v = e->properties[KE_VERTICES].ints;
  if (v.empty()) return 0;
  if (v.size() == 1) return v[0];
  const bool forward = f->properties[KN_SENSE].ints[0] > 0;
  return forward == at_end ? v[1] : v[0];
}

}  // namespace

int kernel_fin_start(const Store& store, int fin) { return fin_vertex(store, fin, false); }

int kernel_fin_end(const Store& store, int fin) { return fin_vertex(store, fin, true); }

bool kernel_vertex_point(const Store& store, int vertex, double point[3]) {
  const Store_object* v = store_find(store, vertex);
  if (!v || v->type != KT_VERTEX) return false;
  const Store_object* p = store_find(store, v->properties[KV_POINT].ints[0]);
  if (!p) return false;
  for (int i = 0; i < 3; ++i) point[i] = p->properties[0].reals[i];
  return true;
}

namespace {

int edge_piece(const Store& store, int edge, Kernel_edge_piece* piece);

// The pieces of the edges asked for last, by edge, each with the store and
// stamp it was worked out in: the readers ask for an edge's piece several
// times over (its sense, its parameters, its conversion), and each answer
// projects the vertices onto the curve.  Every change of the records
// renews the stamp, so a kept answer is the one worked out again.
struct Kept_piece {
  const Store* store = nullptr;
  long long stamp = 0;
  int edge = 0;
  int code = 0;
  Kernel_edge_piece piece;
};

}  // namespace

int kernel_edge_piece(const Store& store, int edge, Kernel_edge_piece* piece) {
  static std::array<Kept_piece, 64> kept;
  Kept_piece& k = kept[static_cast<unsigned>(edge) % kept.size()];
  if (k.store != &store || k.stamp != store.stamp || k.edge != edge || k.edge == 0) {
    Kernel_edge_piece p;
    k.code = edge_piece(store, edge, &p);
    k.piece = p;
    k.store = &store;
    k.stamp = store.stamp;
    k.edge = edge;
  }
  if (k.code == 0) *piece = k.piece;
  return k.code;
}

namespace {

int edge_piece(const Store& store, int edge, Kernel_edge_piece* piece) {
  const Store_object* e = store_find(store, edge);
  if (!e || e->type != KT_EDGE) return KERNEL_WRONG_CLASS;
  const int curve = e->properties[KE_CURVE].ints[0];
  if (curve == 0) return KERNEL_NO_GEOMETRY;
  double range[2];
  bool periodic = false;
  int code = kernel_curve_range(store, curve, range, &periodic);
  if (code != 0) return code;
  const std::vector<int>& vertices = e->properties[KE_VERTICES].ints;
  Kernel_edge_piece p;
  p.t0 = range[0];
  p.t1 = range[1];
  double t[2] = {range[0], range[1]}, gap[2] = {0, 0};
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    double point[3];
    if (!kernel_vertex_point(store, vertices[k], point)) continue;
    code = occt_curve_parameter(store, curve, point, &t[k], &gap[k]);
    if (code != 0) return code;
  }
  const bool along = e->properties[KE_SENSE].ints[0] == 1;
  const double eps = kernel_parameter_tolerance(range[0], range[1]);
  if (vertices.size() == 1) {
    if (periodic) {
      p.t0 = t[0];
      p.t1 = t[0] + KERNEL_TWO_PI;
    }
    p.start_gap = p.end_gap = gap[0];
  } else if (vertices.size() == 2) {
    // The edge runs from its start vertex to its end vertex, along the
    // curve or against it.
    double from = along ? t[0] : t[1], to = along ? t[1] : t[0];
    if (periodic && to <= from + eps) to += KERNEL_TWO_PI;
    // A piece running backwards: the sense does not fit the vertices.
    if (to < from - eps) return KERNEL_BAD_VALUE;
    p.t0 = from;
    p.t1 = to;
    p.start_gap = gap[0];
    p.end_gap = gap[1];
  }
  *piece = p;
  return 0;
}

}  // namespace

namespace {

// The uses of edges by a face: edge -> the sum of its fins' senses, and
// the number of fins.
std::map<int, int> edge_uses(const Store& store, const Store_object& face, int* fins) {
  std::map<int, int> uses;
  *fins = 0;
  for (int loop : face.properties[KF_LOOPS].ints)
    for (int fin : store_find(store, loop)->properties[KL_FINS].ints) {
      const Store_object* f = store_find(store, fin);
      uses[f->properties[KN_EDGE].ints[0]] += f->properties[KN_SENSE].ints[0];
      ++*fins;
    }
  return uses;
}

}  // namespace

bool kernel_face_is_back(const Store& store, int face) {
  const Store_object* f = store_find(store, face);
  if (!f || f->type != KT_FACE || f->properties[KF_SURFACE].ints[0] != 0 || f->properties[KF_LOOPS].ints.empty())
    return false;
  const int shell = kernel_owner(store, face, KT_SHELL);
  if (shell == 0) return false;
  int fins = 0;
  const std::map<int, int> uses = edge_uses(store, *f, &fins);
  for (int other : store_find(store, shell)->properties[0].ints) {
    const Store_object* g = store_find(store, other);
    if (other == face || g->properties[KF_SURFACE].ints[0] == 0) continue;
    int other_fins = 0;
    const std::map<int, int> theirs = edge_uses(store, *g, &other_fins);
    if (other_fins != fins || theirs.size() != uses.size()) continue;
    bool mirrored = true;
    for (const auto& [edge, sum] : uses) {
      auto it = theirs.find(edge);
      mirrored = mirrored && it != theirs.end() && it->second == -sum && sum != 0;
    }
    if (mirrored) return true;
  }
  return false;
}

void kernel_turn_face(Store& store, int face) {
  Store_object f = *store_find(store, face);
  f.properties[KF_SENSE].ints[0] = 1 - f.properties[KF_SENSE].ints[0];
  for (int loop : f.properties[KF_LOOPS].ints) {
    Store_object l = *store_find(store, loop);
    std::vector<int>& fins = l.properties[KL_FINS].ints;
    std::reverse(fins.begin(), fins.end());
    for (int fin : fins) {
      Store_object n = *store_find(store, fin);
      n.properties[KN_SENSE].ints[0] = -n.properties[KN_SENSE].ints[0];
      n.properties[KN_CURVE_SENSE].ints[0] = 1 - n.properties[KN_CURVE_SENSE].ints[0];
      store_replace(store, fin, std::move(n));
    }
    store_replace(store, loop, std::move(l));
  }
  store_replace(store, face, std::move(f));
}

namespace {

// The attributes a record owns (its users that are attributes), put after
// what the list holds.
void add_owned(const Store& store, int tag, std::vector<int>& list) {
  for (int user : store_users(store, tag)) {
    const Store_object* u = store_find(store, user);
    if (u && u->type == KT_ATTRIBUTE) list.push_back(user);
  }
}

void erase_owned(Store& store, int tag) {
  std::vector<int> owned;
  add_owned(store, tag, owned);
  for (int attribute : owned)
    if (store_find(store, attribute)) store_erase(store, attribute);
  store_erase(store, tag);
}

}  // namespace

void kernel_erase_body(Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return;
  if (o->type == KT_ASSEMBLY) {
    const std::vector<int> instances = o->properties[1].ints;
    erase_owned(store, tag);
    for (int instance : instances) erase_owned(store, instance);
    return;
  }
  Kernel_parts_room room;
  const Kernel_body_parts& parts = room.parts();
  kernel_body_parts(store, tag, room.parts());
  std::vector<int> geometry;
  auto attached = [&](int t, int property) {
    const int g = store_find(store, t)->properties[property].ints[0];
    if (g != 0) geometry.push_back(g);
  };
  for (int fin : parts.fins) attached(fin, KN_CURVE);
  for (int edge : parts.edges) attached(edge, KE_CURVE);
  for (int face : parts.faces) attached(face, KF_SURFACE);
  for (int vertex : parts.vertices) attached(vertex, KV_POINT);
  // Owners first, so that nothing erased is still linked from a record;
  // each record after the attributes it owns.  The topology goes whole, at
  // once: its links to itself are dropped with it, not one by one.
  std::vector<int> topology;
  topology.reserve(1 + parts.shells.size() + parts.faces.size() + parts.loops.size() + parts.fins.size() +
                   parts.edges.size() + parts.vertices.size());
  const auto with_owned = [&](int t) {
    add_owned(store, t, topology);
    topology.push_back(t);
  };
  with_owned(tag);
  for (const std::vector<int>* level :
       {&parts.shells, &parts.faces, &parts.loops, &parts.fins, &parts.edges, &parts.vertices})
    for (int t : *level) with_owned(t);
  store_erase_all(store, topology);
  // The geometry nothing uses any more goes, and then what it was made of
  // (the basis of a piece, the surface of an SP curve) when nothing else
  // uses that; passes until none goes.
  for (bool erased = true; erased;) {
    erased = false;
    for (std::size_t k = 0; k < geometry.size(); ++k) {
      const int g = geometry[k];
      const Store_object* o = store_find(store, g);
      if (!o) continue;
      bool used = false;
      for (int user : store_users(store, g)) {
        const Store_object* u = store_find(store, user);
        if (u && u->type != KT_ATTRIBUTE) used = true;
      }
      if (used) continue;
      for (const Store_property& p : o->properties)
        if (p.kind == Store_kind::links)
          for (int made_of : p.ints)
            if (made_of != 0) geometry.push_back(made_of);
      erase_owned(store, g);
      erased = true;
    }
  }
}
