// Facet models: polygons with optional vertex normals and adjacencies.
#include <array>
#include <map>
#include <utility>

#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/core/nx_facet_state.h"
#include "platform/store/store_checks.h"

namespace {

// Gives the store tag and not the object, because the editing calls below work on a copy and need
// the tag to put it back with nx_replace.
int find_model(const char* routine, tag_t model, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(model, nx_facet_model, part, local);
}

}  // namespace

// Running totals: the index of the first vertex of each facet. Counts {4,3,5} give {0,4,7}. The
// result has one entry per facet, so an id must be checked against the counts before it is used
// here.
std::vector<int> nx_facet_starts(const std::vector<int>& counts) {
  std::vector<int> first;
  int at = 0;
  for (int c : counts) {
    first.push_back(at);
    at += c;
  }
  return first;
}

// The rules that the parallel lists of a model must keep. The other calls index these lists
// without further tests, so a change to how they are filled has to satisfy this check.
int nx_check_facet_model(const Store& store, const std::vector<Store_property>& p) {
  const std::vector<int>& counts = p[nx_f_counts].ints;
  std::size_t total = 0, normals = 0;
  // List lengths are compared first because the loop reads the flags by the index of the counts,
  // and the done flag is read as element 0 further down.
  if (p[nx_f_with_normals].ints.size() != counts.size() || p[nx_f_done].ints.size() != 1) return UF_ERR_BAD_VALUE;
  for (std::size_t f = 0; f < counts.size(); ++f) {
    if (counts[f] < 3 || counts[f] > UF_FACET_MAX_VERTICES) return UF_ERR_BAD_VALUE;
    const int with = p[nx_f_with_normals].ints[f];
    if (with != 0 && with != 1) return UF_ERR_BAD_VALUE;
    total += static_cast<std::size_t>(counts[f]);
    if (with) normals += static_cast<std::size_t>(counts[f]);
  }
  // A quad with normals and a triangle without give 7 vertices and 4 normals: 21 vertex numbers,
  // 12 normal numbers and 7 adjacency entries, one for each edge.
  if (p[nx_f_vertices].reals.size() != 3 * total || p[nx_f_normals].reals.size() != 3 * normals ||
      p[nx_f_adjacent].ints.size() != total)
    return UF_ERR_BAD_VALUE;
  if (!store_finite(p[nx_f_vertices].reals.data(), 3 * total) || !store_finite(p[nx_f_normals].reals.data(), 3 * normals))
    return UF_ERR_BAD_VALUE;
  // An adjacency is a facet id of this model, or -1 for an edge without a neighbour.
  for (int a : p[nx_f_adjacent].ints)
    if (a < -1 || a >= static_cast<int>(counts.size())) return UF_ERR_BAD_VALUE;
  const int done = p[nx_f_done].ints[0];
  if (done != 0 && done != 1) return UF_ERR_BAD_VALUE;
  // What the model keeps of its solid: the body and its faces (0 once gone).
  auto kind_of = [&](int local) {
    const Store_object* o = local > 0 ? store_find(store, local) : nullptr;
    return o ? o->type : -1;
  };
  const std::vector<int>& solid = p[nx_f_solid].ints;
  // At most one solid. A 0 is accepted as a body that has gone, but any other tag must still name
  // a body.
  if (solid.size() > 1 || (solid.size() == 1 && solid[0] != 0 && kind_of(solid[0]) != nx_body)) return UF_ERR_WRONG_CLASS;
  for (int face : p[nx_f_model_faces].ints)
    if (face != 0 && kind_of(face) != nx_face) return UF_ERR_WRONG_CLASS;
  // Faces without a solid entry are refused; a solid entry of 0 is enough to keep them.
  if (solid.empty() && !p[nx_f_model_faces].ints.empty()) return UF_ERR_BAD_VALUE;
  const std::vector<int>& ids = p[nx_f_face_ids].ints;
  // Face ids are given for all facets or for none.
  if (!ids.empty() && ids.size() != counts.size()) return UF_ERR_BAD_VALUE;
  const int n_faces = static_cast<int>(p[nx_f_model_faces].ints.size());
  for (int id : ids)
    if (id < UF_FACET_NULL_FACE_ID || id >= n_faces) return UF_ERR_BAD_VALUE;
  return 0;
}

// Starts an empty model for facets to be added one at a time. It has no solid and no faces, so the
// face queries find nothing in it.
int UF_FACET_create_model(tag_t part, tag_t* model) {
  if (int s = nx_enter("UF_FACET_create_model")) return s;
  if (!model) return UF_ERR_NULL_ARGUMENT;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return UF_ERR_BAD_TAG;
  Store_object o;
  // Properties are read by position through the nx_f_ constants, so these pushes must keep their
  // order. The single 0 is the done flag, which leaves the model open to new facets.
  o.type = nx_facet_model;
  o.properties.push_back(nx_new_display(*p, nx_facet_model));
  o.properties.push_back(nx_text(""));
  o.properties.push_back(nx_ints({}));
  o.properties.push_back(nx_reals(nullptr, 0));
  o.properties.push_back(nx_ints({}));
  o.properties.push_back(nx_reals(nullptr, 0));
  o.properties.push_back(nx_ints({}));
  o.properties.push_back(nx_ints({0}));
  o.properties.push_back(nx_ints({}));
  o.properties.push_back(nx_ints({}));
  o.properties.push_back(nx_ints({}));
  const tag_t tag = nx_add(*p, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *model = tag;
  return 0;
}

// Appends one facet to the end of each list and returns its position as the id. The normals may be
// null; the vertices and adjacencies may not.
int UF_FACET_add_facet_to_model(tag_t model, int num_vertices, const double vertices[][3], const double normals[][3],
                                const int adjacent_facet_ids[], int* new_facet_id) {
  Nx_part* part;
  int local;
  if (int s = find_model("UF_FACET_add_facet_to_model", model, part, local)) return s;
  if (!vertices || !adjacent_facet_ids || !new_facet_id) return UF_ERR_NULL_ARGUMENT;
  if (num_vertices < 3 || num_vertices > UF_FACET_MAX_VERTICES) return UF_ERR_BAD_VALUE;
  // The work is done on a copy that replaces the stored object at the end, so the early returns
  // leave the model unchanged.
  Store_object o = *store_find(part->store, local);
  auto& p = o.properties;
  if (p[nx_f_done].ints[0] == 1) return UF_ERR_IN_USE;
  const int n_facets = static_cast<int>(p[nx_f_counts].ints.size());
  const std::size_t n = static_cast<std::size_t>(num_vertices);
  if (!store_finite(&vertices[0][0], 3 * n) || (normals && !store_finite(&normals[0][0], 3 * n))) return UF_ERR_BAD_VALUE;
  // A facet can name as neighbours only those added before it, so the first must give -1 for each
  // edge. The neighbours' own entries are not touched; UF_FACET_rebuild_adjacencies fills in links
  // both ways.
  for (std::size_t k = 0; k < n; ++k)
    if (adjacent_facet_ids[k] < -1 || adjacent_facet_ids[k] >= n_facets) return UF_ERR_BAD_VALUE;
  p[nx_f_counts].ints.push_back(num_vertices);
  p[nx_f_vertices].reals.insert(p[nx_f_vertices].reals.end(), &vertices[0][0], &vertices[0][0] + 3 * n);
  // The flag records whether normals follow, since nothing is stored in the normals list for a
  // facet without them.
  p[nx_f_with_normals].ints.push_back(normals ? 1 : 0);
  if (normals) p[nx_f_normals].reals.insert(p[nx_f_normals].reals.end(), &normals[0][0], &normals[0][0] + 3 * n);
  p[nx_f_adjacent].ints.insert(p[nx_f_adjacent].ints.end(), adjacent_facet_ids, adjacent_facet_ids + n);
  nx_replace(*part, local, std::move(o));
  *new_facet_id = n_facets;
  return 0;
}

// Works out neighbours from the coordinates alone, in two passes: one notes which facet has each
// directed edge, the next looks up each edge reversed. For facets A,B,C and A,C,D the result is
// {-1,-1,1,0,-1,-1}: the edge from C to A meets facet 1, and the edge from A to C meets facet 0.
void nx_facet_adjacencies(std::vector<Store_property>& p) {
  const std::vector<int>& counts = p[nx_f_counts].ints;
  const std::vector<int> first = nx_facet_starts(counts);
  const std::vector<double>& v = p[nx_f_vertices].reals;
  using Point = std::array<double, 3>;
  // Facets store their own copies of shared corners, so points are matched by value. The
  // comparison is exact: corners that differ in the last digit do not join.
  auto point = [&](int index) {
    const std::size_t i = 3 * static_cast<std::size_t>(index);
    return Point{v[i], v[i + 1], v[i + 2]};
  };
  // Each directed edge by its two points: the facet that has it.
  std::map<std::pair<Point, Point>, int> edge_of;
  for (std::size_t f = 0; f < counts.size(); ++f)
    for (int k = 0; k < counts[f]; ++k)
      edge_of[{point(first[f] + k), point(first[f] + (k + 1) % counts[f])}] = static_cast<int>(f);
  // One entry per vertex, each standing for the edge that starts there. Values given earlier by
  // the caller are all overwritten below.
  p[nx_f_adjacent].ints.resize(v.size() / 3);
  for (std::size_t f = 0; f < counts.size(); ++f)
    for (int k = 0; k < counts[f]; ++k) {
      // An edge whose reverse is absent, or belongs to the facet itself, gets -1.
      const auto it = edge_of.find({point(first[f] + (k + 1) % counts[f]), point(first[f] + k)});
      p[nx_f_adjacent].ints[static_cast<std::size_t>(first[f] + k)] =
          it != edge_of.end() && it->second != static_cast<int>(f) ? it->second : -1;
    }
}

// Replaces the adjacencies of the whole model, including those passed in with each facet.
int UF_FACET_rebuild_adjacencies(tag_t model) {
  Nx_part* part;
  int local;
  if (int s = find_model("UF_FACET_rebuild_adjacencies", model, part, local)) return s;
  Store_object o = *store_find(part->store, local);
  nx_facet_adjacencies(o.properties);
  nx_replace(*part, local, std::move(o));
  return 0;
}

// Sets the flag that UF_FACET_add_facet_to_model tests, after which that call returns
// UF_ERR_IN_USE. Calling this again changes nothing.
int UF_FACET_model_edits_done(tag_t model) {
  Nx_part* part;
  int local;
  if (int s = find_model("UF_FACET_model_edits_done", model, part, local)) return s;
  Store_object o = *store_find(part->store, local);
  o.properties[nx_f_done].ints[0] = 1;
  nx_replace(*part, local, std::move(o));
  return 0;
}

int UF_FACET_ask_n_facets_in_model(tag_t model, int* n_facets) {
  Nx_part* part;
  int local;
  if (int s = find_model("UF_FACET_ask_n_facets_in_model", model, part, local)) return s;
  if (!n_facets) return UF_ERR_NULL_ARGUMENT;
  *n_facets = static_cast<int>(store_find(part->store, local)->properties[nx_f_counts].ints.size());
  return 0;
}

int UF_FACET_ask_vertices_of_facet(tag_t model, int facet_id, int* num_vertices, double vertices[][3]) {
  Nx_part* part;
  int local;
  if (int s = find_model("UF_FACET_ask_vertices_of_facet", model, part, local)) return s;
  if (!num_vertices || !vertices) return UF_ERR_NULL_ARGUMENT;
  const auto& p = store_find(part->store, local)->properties;
  const std::vector<int>& counts = p[nx_f_counts].ints;
  if (facet_id < 0 || facet_id >= static_cast<int>(counts.size())) return UF_ERR_BAD_VALUE;
  // With counts {4,3}, facet 1 starts at vertex 4, so its coordinates are the numbers from 12 to
  // 20 of the flat list.
  const int start = nx_facet_starts(counts)[static_cast<std::size_t>(facet_id)];
  const int n = counts[static_cast<std::size_t>(facet_id)];
  for (int k = 0; k < n; ++k)
    for (int c = 0; c < 3; ++c) vertices[k][c] = p[nx_f_vertices].reals[static_cast<std::size_t>(3 * (start + k) + c)];
  *num_vertices = n;
  return 0;
}

// Edge k runs from vertex k to the next, and the last edge returns to vertex 0, so a facet has as
// many edges as vertices. An answer of -1 with status 0 means no neighbour.
int UF_FACET_ask_adjacent_facet(tag_t model, int facet_id, int edge_index, int* adjacent_facet_id) {
  Nx_part* part;
  int local;
  if (int s = find_model("UF_FACET_ask_adjacent_facet", model, part, local)) return s;
  if (!adjacent_facet_id) return UF_ERR_NULL_ARGUMENT;
  const auto& p = store_find(part->store, local)->properties;
  const std::vector<int>& counts = p[nx_f_counts].ints;
  if (facet_id < 0 || facet_id >= static_cast<int>(counts.size())) return UF_ERR_BAD_VALUE;
  if (edge_index < 0 || edge_index >= counts[static_cast<std::size_t>(facet_id)]) return UF_ERR_BAD_VALUE;
  // Adjacencies lie in the same order as the vertices, so the vertex offsets serve for them too.
  const int start = nx_facet_starts(counts)[static_cast<std::size_t>(facet_id)];
  *adjacent_facet_id = p[nx_f_adjacent].ints[static_cast<std::size_t>(start + edge_index)];
  return 0;
}
