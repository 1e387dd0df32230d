// The read side of blends and swept features: edge blends, extrusions,
// revolutions, sweeps and tubes with their curves, the sections they sweep,
// smart containers and the installation's header of object types.
//
// What the features keep (see nx_feature_bodies.cpp and nx_sweeps.cpp):
//   BLEND        data: radius, number of edges, their store tags
//   EDGE_BLEND   data: the radius of every point, number of edges, then
//                per edge its store tag, its number of points and their
//                parameters; one expression per point
//   EXTRUDED     data: the profile (corner count n and n corners; -1 and a
//                whole circle; -2 and a loop of curves; a taper adds its
//                mark to the first entry), the unit direction, the trim's
//                planes (count, point and normal each; on one or two
//                planes then the faces' count and store tags) when trimmed, the two
//                limits, the taper; expressions: the limits, the taper
//   REVOLVED     data: the profile, the axis point, the unit axis, the two
//                angles; expressions: the angles
//   SWEEP_GUIDE, SWEEP along a line: an extrusion's data (and expressions,
//                which the readers are not given: a sweep's parameters are
//                its offsets, 0) with the guide after the section's
//                objects; along a chain:
//                data the count of the path's curves, then for each of
//                its inputs the points at the start, quarters and end of
//                its range and a digest of its definition (3 whole
//                numbers below 2^22: a spline's of its order, limits,
//                knots and poles, 0 for another curve; parts saved before
//                the digests: the points alone; before the points: the
//                start and end of each path piece), inputs the path's
//                curves then the section's; a SWEEP then its orientation
//                (method, vector)
//   TUBE         inputs: the path; expressions: outer and inner diameters;
//                data the path's as a chain's (all its inputs the path's;
//                parts saved before: without the digests, or each path
//                piece's start and end), then the two diameters
#include "platform/nxopen/api/uf_read_sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_parameter_texts.h"
#include "platform/nxopen/model/nx_fixture_blends.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

int find_feature(tag_t feature, Nx_part*& part, int& local) { return nx_find_kind(feature, nx_feature, part, local); }

const std::string& kind_of(const Nx_part& part, int local) { return object_of(part, local)->properties[nx_f_kind].text; }

const std::vector<double>& data_of(const Nx_part& part, int local) {
  return object_of(part, local)->properties[nx_f_data].reals;
}

const std::vector<int>& expressions_of(const Nx_part& part, int local) {
  return object_of(part, local)->properties[nx_f_expressions].ints;
}

void copy3(const double* from, double to[3]) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}

constexpr double kTaperedMark = 1e6;  // the mark a taper adds to a profile's first entry

// A swept feature read from its record.
struct Swept {
  std::string kind;
  bool extrusion_data = false;  // the data of an extrusion or revolution
  std::size_t at = 0;           // where the direction (or axis point) starts
  int profile_count = 0;        // curves of the profile
  bool tapered = false;
  int trim_planes = 0;          // 0: untrimmed; 1, 2 planes; 3 faces on more planes
  std::vector<int> profile_inputs;  // the objects the profile was given as
  std::vector<int> profile;         // its curves
  std::vector<int> guides;
  bool has_orientation = false;
  std::size_t orientation_at = 0;
};

bool is_curve(int type) { return type == nx_line || type == nx_arc || type == nx_conic || type == nx_spline; }

// The profile part of extrusion data: its size, curve count and taper.
int read_profile(const std::vector<double>& d, Swept& s) {
  if (d.empty()) return UF_ERR_BAD_VALUE;
  double first = d[0];
  if (first >= kTaperedMark) first -= kTaperedMark, s.tapered = true;
  else if (first <= -1 - kTaperedMark) first += kTaperedMark, s.tapered = true;
  if (first == -1) {
    s.at = 8;
    s.profile_count = 1;
  } else if (first == -2) {
    // (The loop's size read with its first entry unmarked.)
    s.at = nx_profile_data_size(d);
    if (s.at == 0 || d.size() < 2) return UF_ERR_BAD_VALUE;
    s.profile_count = static_cast<int>(d[1]);
  } else if (first >= 0 && first == std::floor(first) && first < 1e5) {
    s.profile_count = static_cast<int>(first);
    s.at = 1 + 3 * static_cast<std::size_t>(s.profile_count);
  } else {
    return UF_ERR_BAD_VALUE;
  }
  return 0;
}

// The curves of the profile objects (a sketch stands for its curves, each
// curve once), taking inputs from `from` until `count` curves are found
// (-1: all); the inputs taken end at *next.
std::vector<int> curves_of(const Nx_part& part, const std::vector<int>& inputs, std::size_t from, int count,
                           std::vector<int>& taken, std::size_t* next) {
  std::vector<int> curves;
  std::set<int> seen;
  std::size_t k = from;
  for (; k < inputs.size(); ++k) {
    if (count >= 0 && static_cast<int>(curves.size()) >= count) {
      // A curve of a sketch already taken (a sketch's circle) still belongs
      // to the profile.
      if (seen.count(inputs[k])) {
        taken.push_back(inputs[k]);
        continue;
      }
      break;
    }
    const Store_object* o = object_of(part, inputs[k]);
    if (!o) continue;
    taken.push_back(inputs[k]);
    if (o->type == nx_sketch) {
      for (int g : o->properties[nx_s_geometry].ints) {
        const Store_object* c = object_of(part, g);
        if (c && is_curve(c->type) && seen.insert(g).second) curves.push_back(g);
      }
    } else if (is_curve(o->type) && seen.insert(inputs[k]).second) {
      curves.push_back(inputs[k]);
    }
  }
  if (next) *next = k;
  return curves;
}

bool swept_kind(const std::string& k) {
  return k == "EXTRUDED" || k == "EXTRUDE" || k == "REVOLVED" || k == "SWEEP" || k == "SWEEP_GUIDE" || k == "TUBE";
}

int swept_of(const Nx_part& part, int local, Swept& s) {
  s.kind = kind_of(part, local);
  if (!swept_kind(s.kind)) return UF_ERR_WRONG_CLASS;
  const std::vector<double>& d = data_of(part, local);
  const std::vector<int>& inputs = object_of(part, local)->properties[nx_f_inputs].ints;
  const std::size_t exps = expressions_of(part, local).size();
  if (s.kind == "TUBE") {
    s.guides = curves_of(part, inputs, 0, -1, s.profile_inputs, nullptr);
    s.profile_inputs.clear();
    return exps == 2 ? 0 : UF_ERR_BAD_VALUE;
  }
  const bool sweep = s.kind == "SWEEP" || s.kind == "SWEEP_GUIDE";
  if (sweep && exps == 0) {
    // Along a chain of curves: the count of the path's curves and five
    // points and a digest of every curve, or (parts saved before) the
    // points alone or each path piece's start and end.
    std::size_t size = d.size();
    const std::size_t points = nx_chain_sweep_size(inputs.size(), false);
    const std::size_t digests = nx_chain_sweep_size(inputs.size(), true);
    if (s.kind == "SWEEP" && (size % 6 == 4 || size == points + 4 || size == digests + 4)) {
      s.has_orientation = true;
      s.orientation_at = size - 4;
      size -= 4;
    }
    std::size_t path = 0;
    bool with_points = false;
    if (!nx_chain_sweep_layout(d, size, inputs.size(), 1, &path, &with_points) ||
        (!with_points && path > inputs.size()))
      return UF_ERR_BAD_VALUE;
    s.guides.assign(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(path));
    s.profile = curves_of(part, inputs, path, -1, s.profile_inputs, nullptr);
    return 0;
  }
  if (int st = read_profile(d, s)) return st;
  s.extrusion_data = true;
  const bool revolved = s.kind == "REVOLVED";
  const std::size_t tail = revolved ? 8 : 5;
  if (d.size() < s.at + tail) return UF_ERR_BAD_VALUE;
  if (revolved) {
    if (exps != 2) return UF_ERR_BAD_VALUE;
  } else {
    // An extrusion keeps its taper angle as its third expression, tapered
    // or not (parts saved before kept none for an untapered one).
    const bool extruded = s.kind == "EXTRUDED" || s.kind == "EXTRUDE";
    if (exps != (s.tapered ? 3u : 2u) && !(extruded && exps == 3)) return UF_ERR_BAD_VALUE;
    // After the direction: the trim's planes, then the limits (and taper),
    // and a sweep's orientation.
    std::size_t rest = d.size() - s.at - 3 - 2 - (s.tapered ? 1 : 0);
    if (s.kind == "SWEEP" && rest == 4) {
      s.has_orientation = true;
      s.orientation_at = d.size() - 4;
      rest = 0;
    }
    if (rest > 0 && d[s.at + 3] < 0) {
      // Faces on more than two planes: minus their count, then each one's
      // normal, corner count and corners.
      const double faces = -d[s.at + 3];
      if (!(faces >= 3) || faces != std::floor(faces)) return UF_ERR_BAD_VALUE;
      std::size_t used = 1;
      for (int k = 0; k < static_cast<int>(faces); ++k) {
        if (used + 4 > rest) return UF_ERR_BAD_VALUE;
        const double corners = d[s.at + 3 + used + 3];
        if (!(corners >= 3) || corners != std::floor(corners)) return UF_ERR_BAD_VALUE;
        used += 4 + 3 * static_cast<std::size_t>(corners);
      }
      if (used != rest) return UF_ERR_BAD_VALUE;
      s.trim_planes = 3;
    } else if (rest > 0) {
      // One or two planes (count, point and normal each), then (parts
      // saved since) the faces they were read from: count and store tags.
      const double planes = d[s.at + 3];
      if (!(planes >= 1) || planes != std::floor(planes) ||
          (rest != 1 + 6 * static_cast<std::size_t>(planes) && !nx_extrusion_trim_faces(d, nullptr, nullptr)))
        return UF_ERR_BAD_VALUE;
      s.trim_planes = static_cast<int>(planes);
    }
  }
  std::size_t next = 0;
  s.profile = curves_of(part, inputs, 0, sweep ? s.profile_count : -1, s.profile_inputs, &next);
  // An axis picked as a datum axis: its object is the revolution's guide.
  if (revolved)
    for (int in : inputs)
      if (const Store_object* o = object_of(part, in); o && o->type == nx_datum_axis) s.guides.push_back(in);
  if (sweep) {
    // The guide line after the section's objects (sweeps made since the
    // layer keeps it).
    for (std::size_t k = next; k < inputs.size(); ++k) {
      const Store_object* o = object_of(part, inputs[k]);
      if (o && o->type == nx_line) {
        s.guides.push_back(inputs[k]);
        break;
      }
    }
  }
  return 0;
}

// The feature of a tag, of a swept kind.
int swept_feature(tag_t feature, Nx_part*& part, int& local, Swept& s) {
  if (int st = find_feature(feature, part, local)) return st;
  return swept_of(*part, local, s);
}

std::vector<tag_t> session_tags(const Nx_part& part, const std::vector<int>& locals) {
  std::vector<tag_t> tags;
  for (int l : locals)
    if (const tag_t t = nx_session_tag(part, l); t != NULL_TAG) tags.push_back(t);
  return tags;
}

// The texts of the feature's expressions in order, by the edit flag.
int expression_texts(const Nx_part& part, int local, int edit, std::vector<std::string>& texts) {
  for (int e : expressions_of(part, local)) {
    std::string t;
    if (int s = nx_expression_text(part, e, edit, t)) return s;
    texts.push_back(std::move(t));
  }
  return 0;
}

// The session tag an edge of a feature has or had: its own while it is
// there, else the one it had in the body before the feature (which it
// takes again when the feature is suppressed), else NULL_TAG.
tag_t edge_tag(const Nx_part& part, int feature, int edge) {
  const Store_object* o = edge > 0 ? object_of(part, edge) : nullptr;
  if (o && o->type == nx_edge) return nx_session_tag(part, edge);
  const auto before = part.features.before.find(feature);
  if (before != part.features.before.end()) {
    const Nx_body_before& b = before->second;
    for (std::size_t k = 0; k < b.edge_locals.size() && k < b.edges.size(); ++k)
      if (b.edge_locals[k] == edge) return b.edges[k].first;
  }
  return NULL_TAG;
}

}  // namespace

void UF_MODL_free_edge_blend(UF_MODL_edge_blend_info_t* blend) {
  if (!blend) return;
  UF_free(blend->radius);
  for (int k = 0; blend->edges && k < blend->number_of_edges; ++k) {
    UF_MODL_blend_edge_data_t& e = blend->edges[k];
    UF_free(e.first_setback);
    UF_free(e.second_setback);
    for (int i = 0; e.points && i < e.number_of_points; ++i) UF_free(e.points[i].radius);
    UF_free(e.points);
  }
  UF_free(blend->edges);
  *blend = {};
}

int UF_MODL_ask_edge_blend(tag_t feature, UF_MODL_edge_blend_info_t* blend) {
  if (int s = nx_enter("UF_MODL_ask_edge_blend")) return s;
  if (!blend) return UF_ERR_NULL_ARGUMENT;
  *blend = {};
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const std::string& k = kind_of(*part, local);
  if (k != "BLEND" && k != "EDGE_BLEND") return UF_ERR_WRONG_CLASS;
  const std::vector<double>& d = data_of(*part, local);
  const std::vector<int>& exps = expressions_of(*part, local);
  if (exps.empty()) return UF_ERR_BAD_VALUE;
  // Per edge: its store tag and its points (expression index, parameter).
  struct Edge {
    int local;
    std::vector<std::pair<std::size_t, double>> points;
  };
  std::vector<Edge> edges;
  std::size_t at = exps.size();
  if (d.size() <= at) return UF_ERR_NOT_SUPPORTED;  // made before the edges were kept
  const double n = d[at++];
  if (!(n >= 1) || n != std::floor(n) || n > 1e6) return UF_ERR_BAD_VALUE;
  std::size_t next_exp = 0;
  for (int e = 0; e < static_cast<int>(n); ++e) {
    if (k == "BLEND") {
      if (at >= d.size()) return UF_ERR_BAD_VALUE;
      edges.push_back({static_cast<int>(d[at++]), {{0, 0.0}}});
      continue;
    }
    if (at + 2 > d.size()) return UF_ERR_BAD_VALUE;
    Edge edge{static_cast<int>(d[at]), {}};
    const double count = d[at + 1];
    at += 2;
    if (!(count >= 1) || count != std::floor(count) || at + static_cast<std::size_t>(count) > d.size())
      return UF_ERR_BAD_VALUE;
    for (int p = 0; p < static_cast<int>(count); ++p) edge.points.push_back({next_exp++, d[at++]});
    edges.push_back(std::move(edge));
  }
  std::vector<int> cliffs;
  if (!nx_blend_cliff_edges(d, at, edges.size(), cliffs) || (k == "EDGE_BLEND" && next_exp != exps.size()))
    return UF_ERR_BAD_VALUE;
  std::vector<std::string> texts;
  if (int s = expression_texts(*part, local, 1, texts)) return s;

  UF_MODL_edge_blend_info_t out{};
  auto fail = [&](int status) {
    UF_MODL_free_edge_blend(&out);
    return status;
  };
  out.radius = nx_hand_out_text(texts[0]);
  out.edges = static_cast<UF_MODL_blend_edge_data_t*>(nx_hand_out(edges.size() * sizeof(UF_MODL_blend_edge_data_t)));
  if (!out.radius || !out.edges) return fail(UF_ERR_BAD_VALUE);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    UF_MODL_blend_edge_data_t& o = out.edges[e];
    o = {};
    ++out.number_of_edges;
    o.edge = edge_tag(*part, local, edges[e].local);
    o.cliff_edge = cliffs[e] ? edge_tag(*part, local, cliffs[e]) : NULL_TAG;
    std::pair<std::string, std::string> setbacks = {"0", "0"};
    if (const auto given = part->features.setbacks.find(local); given != part->features.setbacks.end()) {
      out.setbacks = true;
      if (const auto at_edge = given->second.find(static_cast<int>(e)); at_edge != given->second.end())
        setbacks = at_edge->second;
    }
    o.first_setback = nx_hand_out_text(setbacks.first);
    o.second_setback = nx_hand_out_text(setbacks.second);
    if (!o.first_setback || !o.second_setback) return fail(UF_ERR_BAD_VALUE);
    const auto& points = edges[e].points;
    // One point of the default expression: the default radius.
    const bool on_default = points.size() == 1 && exps[points[0].first] == exps[0];
    if (on_default) continue;
    out.variable = true;
    o.points = static_cast<UF_MODL_blend_radius_point_t*>(nx_hand_out(points.size() * sizeof(UF_MODL_blend_radius_point_t)));
    if (!o.points) return fail(UF_ERR_BAD_VALUE);
    for (const auto& [index, parameter] : points) {
      UF_MODL_blend_radius_point_t& p = o.points[o.number_of_points];
      p.parameter = parameter;
      p.radius = nx_hand_out_text(texts[index]);
      if (!p.radius) return fail(UF_ERR_BAD_VALUE);
      ++o.number_of_points;
    }
  }
  *blend = out;
  return 0;
}

int UF_MODL_ask_blend_face_data(tag_t feature, UF_MODL_face_blend_data_t* data) {
  if (int s = nx_enter("UF_MODL_ask_blend_face_data")) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  *data = {};
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  std::vector<tag_t> faces;
  int n_first = 0;
  if (!nx_face_blend_faces(*part, local, faces, &n_first)) return UF_ERR_WRONG_CLASS;
  std::vector<std::string> texts;
  if (int s = expression_texts(*part, local, 1, texts)) return s;
  if (texts.empty()) return UF_ERR_BAD_VALUE;
  UF_MODL_face_blend_data_t out{};
  out.radius = nx_hand_out_text(texts[0]);
  const std::vector<tag_t> a(faces.begin(), faces.begin() + n_first), b(faces.begin() + n_first, faces.end());
  if (!out.radius || nx_hand_out_tags(a, &out.first_faces, &out.number_of_first_faces) != 0 ||
      nx_hand_out_tags(b, &out.second_faces, &out.number_of_second_faces) != 0) {
    UF_free(out.radius);
    UF_free(out.first_faces);
    return UF_ERR_BAD_VALUE;
  }
  *data = out;
  return 0;
}

void UF_MODL_free_sweep_trim(UF_MODL_SWEEP_TRIM_object_t* trim) {
  if (!trim) return;
  UF_free(trim->trim_objects);
  UF_free(trim->thru_bodies);
  UF_free(trim);
}

namespace {

// The objects, trim, region and solid flag shared by the extrusion and
// revolution queries.
int hand_out_sweep_objects(const Nx_part& part, const Swept& s, int* num_objects, tag_t** objects,
                           UF_MODL_SWEEP_TRIM_object_t** trim, double region_point[3], logical* region_specified,
                           logical* solid_body) {
  if (int st = nx_hand_out_tags(session_tags(part, s.profile), objects, num_objects)) return st;
  *trim = nullptr;
  if (s.trim_planes > 0) {
    *trim = static_cast<UF_MODL_SWEEP_TRIM_object_t*>(nx_hand_out(sizeof(UF_MODL_SWEEP_TRIM_object_t)));
    if (!*trim) {
      UF_free(*objects);
      *objects = nullptr;
      *num_objects = 0;
      return UF_ERR_BAD_VALUE;
    }
    **trim = {};
    (*trim)->sign = s.trim_planes == 1   ? UF_MODL_TRIM_TO_FACE
                    : s.trim_planes == 2 ? UF_MODL_TRIM_BETWEEN_FACES
                                         : UF_MODL_TRIM_TO_FACES;
  }
  region_point[0] = region_point[1] = region_point[2] = 0;
  *region_specified = false;
  *solid_body = true;
  return 0;
}

}  // namespace

int UF_MODL_ask_extrusion(tag_t feature, int* num_objects, tag_t** objects, UF_MODL_SWEEP_TRIM_object_t** trim,
                          char** taper_angle, char* limits[2], char* offsets[2], double region_point[3],
                          logical* region_specified, logical* solid_body, double direction[3]) {
  if (int s = nx_enter("UF_MODL_ask_extrusion")) return s;
  if (!num_objects || !objects || !trim || !taper_angle || !limits || !offsets || !region_point || !region_specified ||
      !solid_body || !direction)
    return UF_ERR_NULL_ARGUMENT;
  *num_objects = 0;
  *objects = nullptr;
  *trim = nullptr;
  Nx_part* part;
  int local;
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (s.kind != "EXTRUDED" && s.kind != "EXTRUDE") return UF_ERR_WRONG_CLASS;
  std::vector<std::string> texts;
  if (int st = expression_texts(*part, local, 1, texts)) return st;
  if (int st = nx_hand_out_texts({texts.size() > 2 ? texts[2] : "0", texts[0], texts[1], "0", "0"},
                              {taper_angle, &limits[0], &limits[1], &offsets[0], &offsets[1]}))
    return st;
  if (int st = hand_out_sweep_objects(*part, s, num_objects, objects, trim, region_point, region_specified,
                                      solid_body)) {
    for (char** t : {taper_angle, &limits[0], &limits[1], &offsets[0], &offsets[1]}) {
      UF_free(*t);
      *t = nullptr;
    }
    return st;
  }
  copy3(&data_of(*part, local)[s.at], direction);
  return 0;
}

int UF_MODL_ask_revolution(tag_t feature, int* num_objects, tag_t** objects, UF_MODL_SWEEP_TRIM_object_t** trim,
                           char* limits[2], char* offsets[2], double region_point[3], logical* region_specified,
                           logical* solid_body, double axis_point[3], double direction[3]) {
  if (int s = nx_enter("UF_MODL_ask_revolution")) return s;
  if (!num_objects || !objects || !trim || !limits || !offsets || !region_point || !region_specified || !solid_body ||
      !axis_point || !direction)
    return UF_ERR_NULL_ARGUMENT;
  *num_objects = 0;
  *objects = nullptr;
  *trim = nullptr;
  Nx_part* part;
  int local;
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (s.kind != "REVOLVED") return UF_ERR_WRONG_CLASS;
  std::vector<std::string> texts;
  if (int st = expression_texts(*part, local, 1, texts)) return st;
  if (int st = nx_hand_out_texts({texts[0], texts[1], "0", "0"}, {&limits[0], &limits[1], &offsets[0], &offsets[1]}))
    return st;
  if (int st = hand_out_sweep_objects(*part, s, num_objects, objects, trim, region_point, region_specified,
                                      solid_body)) {
    for (char** t : {&limits[0], &limits[1], &offsets[0], &offsets[1]}) {
      UF_free(*t);
      *t = nullptr;
    }
    return st;
  }
  const std::vector<double>& d = data_of(*part, local);
  copy3(&d[s.at], axis_point);
  copy3(&d[s.at + 3], direction);
  return 0;
}

int UF_MODL_mswp_init_extrude_data(UF_MODL_mswp_extrude_t* data) {
  if (int s = nx_enter("UF_MODL_mswp_init_extrude_data")) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  *data = {};
  data->solid_body = true;
  return 0;
}

int UF_MODL_mswp_free_extrude_data(UF_MODL_mswp_extrude_t* data) {
  if (!data) return UF_ERR_NULL_ARGUMENT;
  for (char* t : {data->start_limit.value, data->end_limit.value, data->offset.start, data->offset.end,
                  data->taper.angle})
    UF_free(t);
  *data = {};
  data->solid_body = true;
  return 0;
}

int UF_MODL_mswp_ask_extrude(tag_t feature, UF_MODL_mswp_extrude_t* data) {
  if (int st = nx_enter("UF_MODL_mswp_ask_extrude")) return st;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (s.kind != "EXTRUDED" && s.kind != "EXTRUDE") return UF_ERR_WRONG_CLASS;
  std::vector<std::string> texts;
  if (int st = expression_texts(*part, local, 1, texts)) return st;
  UF_MODL_mswp_extrude_t out{};
  out.section = feature;
  out.direction = feature;
  out.solid_body = true;
  // A trim to one face ends the extrusion there; between two faces both
  // limits are the faces.
  out.start_limit.type = s.trim_planes >= 2 ? UF_MODL_LIMIT_UNTIL_SELECTED : UF_MODL_LIMIT_DISTANCE;
  out.end_limit.type = s.trim_planes > 0 ? UF_MODL_LIMIT_UNTIL_SELECTED : UF_MODL_LIMIT_DISTANCE;
  out.offset.flag = false;
  out.taper.type = s.tapered ? UF_MODL_TAPER_FROM_START : UF_MODL_TAPER_NONE;
  std::vector<std::string> wanted;
  std::vector<char**> slots;
  if (out.start_limit.type == UF_MODL_LIMIT_DISTANCE) {
    wanted.push_back(texts[0]);
    slots.push_back(&out.start_limit.value);
  }
  if (out.end_limit.type == UF_MODL_LIMIT_DISTANCE) {
    wanted.push_back(texts[1]);
    slots.push_back(&out.end_limit.value);
  }
  wanted.insert(wanted.end(), {"0", "0", s.tapered ? texts[2] : "0"});
  slots.insert(slots.end(), {&out.offset.start, &out.offset.end, &out.taper.angle});
  if (int st = nx_hand_out_texts(wanted, slots)) return st;
  UF_MODL_mswp_free_extrude_data(data);
  *data = out;
  return 0;
}

int UF_SO_ask_direction_of_dirr(tag_t direction, double vector[3]) {
  if (int s = nx_enter("UF_SO_ask_direction_of_dirr")) return s;
  if (!vector) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(direction, part, local)) return s;
  if (object_of(*part, local)->type == nx_smart_direction) return nx_smart_direction_vector(*part, local, vector);
  if (object_of(*part, local)->type != nx_feature) return UF_ERR_WRONG_CLASS;
  Swept s;
  if (int st = swept_of(*part, local, s)) return st;
  if (!s.extrusion_data) return UF_ERR_WRONG_CLASS;
  const std::vector<double>& d = data_of(*part, local);
  copy3(&d[s.kind == "REVOLVED" ? s.at + 3 : s.at], vector);
  return 0;
}

int UF_MODL_ask_sweep_curves(tag_t feature, int* num_profiles, tag_t** profiles, int* num_guides, tag_t** guides) {
  if (int st = nx_enter("UF_MODL_ask_sweep_curves")) return st;
  if (!num_profiles || !profiles || !num_guides || !guides) return UF_ERR_NULL_ARGUMENT;
  *num_profiles = *num_guides = 0;
  *profiles = *guides = nullptr;
  Nx_part* part;
  int local;
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (int st = nx_hand_out_tags(session_tags(*part, s.profile), profiles, num_profiles)) return st;
  if (int st = nx_hand_out_tags(session_tags(*part, s.guides), guides, num_guides)) {
    UF_free(*profiles);
    *profiles = nullptr;
    *num_profiles = 0;
    return st;
  }
  return 0;
}

int UF_MODL_ask_sweep_direction(tag_t feature, double point[3], double direction[3]) {
  if (int st = nx_enter("UF_MODL_ask_sweep_direction")) return st;
  if (!point || !direction) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (!s.extrusion_data) return UF_MODL_ERR_NO_DIRECTION;
  const std::vector<double>& d = data_of(*part, local);
  if (s.kind == "REVOLVED") {
    copy3(&d[s.at], point);
    copy3(&d[s.at + 3], direction);
    return 0;
  }
  // The profile's first point: a corner, a circle's centre, or the point
  // of a loop of curves' plane.
  copy3(d[0] == -2 ? &d[s.at - 6] : &d[1], point);
  copy3(&d[s.at], direction);
  return 0;
}

int UF_MODL_ask_sweep_parms(tag_t feature, int edit, char** taper_angle, char** limit1, char** limit2) {
  if (int st = nx_enter("UF_MODL_ask_sweep_parms")) return st;
  if (!taper_angle || !limit1 || !limit2) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (edit != 0 && edit != 1) return UF_ERR_BAD_VALUE;
  // A sweep along a guide answers its two offsets, which the layer makes
  // 0 only (along a line the extrusion's limits it is made of are not its
  // parameters).
  if (s.kind == "SWEEP" || s.kind == "SWEEP_GUIDE")
    return nx_hand_out_texts({"0", "0", "0"}, {taper_angle, limit1, limit2});
  std::vector<std::string> texts;
  if (int st = expression_texts(*part, local, edit, texts)) return st;
  if (texts.size() < 2) return UF_ERR_BAD_VALUE;
  return nx_hand_out_texts({texts.size() > 2 ? texts[2] : "0", texts[0], texts[1]}, {taper_angle, limit1, limit2});
}

namespace {

// One string of curves as a string list.
void fill_string(const std::vector<tag_t>& tags, UF_STRING_p_t list) {
  UF_MODL_create_string_list(1, static_cast<int>(tags.size()), list);
  if (!list->string) return;
  list->string[0] = static_cast<int>(tags.size());
  list->dir[0] = 1;
  std::copy(tags.begin(), tags.end(), list->id);
}

}  // namespace

namespace {

// A skin of one section along a guide line: the section's curves, then the
// guide, are its inputs; the section keeps its orientation (fixed) and
// size along the guide.
int skin_sweep(const Nx_part& part, int local, UF_STRING_p_t guide, UF_STRING_p_t section, UF_STRING_p_t spine,
               UF_METHOD_t* orientation, UF_METHOD_t* scaling, int* alignment, int* inter, int* body_type,
               double tol[3]) {
  const std::vector<int>& inputs = object_of(part, local)->properties[nx_f_inputs].ints;
  if (inputs.size() < 2) return UF_ERR_BAD_VALUE;
  const std::vector<tag_t> guides = session_tags(part, {inputs.back()});
  const std::vector<tag_t> sections = session_tags(part, std::vector<int>(inputs.begin(), inputs.end() - 1));
  if (guides.size() != 1 || sections.size() + 1 != inputs.size()) return UF_ERR_BAD_VALUE;
  fill_string(guides, guide);
  fill_string(sections, section);
  if (!guide->string || !section->string) {
    UF_MODL_free_string_list(guide);
    UF_MODL_free_string_list(section);
    return UF_ERR_BAD_VALUE;
  }
  UF_MODL_init_string_list(spine);
  *orientation = {};
  orientation->method = 1;
  *scaling = {};
  scaling->method = 1;
  scaling->value[0] = 1.0;
  *alignment = 0;
  *inter = 0;
  *body_type = 1;
  tol[0] = 0.01;
  tol[1] = 0.01;
  tol[2] = 0.5;
  return 0;
}

}  // namespace

int UF_MODL_ask_sweep(tag_t feature, UF_STRING_p_t guide, UF_STRING_p_t section, UF_STRING_p_t spine,
                      UF_METHOD_t* orientation, UF_METHOD_t* scaling, int* alignment, int* inter, int* body_type,
                      double tol[3]) {
  if (int st = nx_enter("UF_MODL_ask_sweep")) return st;
  if (!guide || !section || !spine || !orientation || !scaling || !alignment || !inter || !body_type || !tol)
    return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int st = find_feature(feature, part, local)) return st;
  if (kind_of(*part, local) == "SKIN") return skin_sweep(*part, local, guide, section, spine, orientation, scaling,
                                                          alignment, inter, body_type, tol);
  Swept s;
  if (int st = swept_feature(feature, part, local, s)) return st;
  if (s.kind != "SWEEP") return UF_ERR_WRONG_CLASS;
  if (!s.has_orientation) return UF_ERR_NOT_SUPPORTED;  // made before the layer kept its orientation
  const std::vector<double>& d = data_of(*part, local);
  const std::vector<tag_t> guides = session_tags(*part, s.guides), sections = session_tags(*part, s.profile);
  fill_string(guides, guide);
  fill_string(sections, section);
  if (!guide->string || !section->string) {
    UF_MODL_free_string_list(guide);
    UF_MODL_free_string_list(section);
    return UF_ERR_BAD_VALUE;
  }
  UF_MODL_init_string_list(spine);
  *orientation = {};
  orientation->method = static_cast<int>(d[s.orientation_at]);
  copy3(&d[s.orientation_at + 1], orientation->value);
  *scaling = {};
  scaling->method = 1;
  scaling->value[0] = 1.0;
  *alignment = 0;
  *inter = 0;
  *body_type = 1;
  tol[0] = 0.01;
  tol[1] = 0.01;
  tol[2] = 0.5;
  return 0;
}

// ---- Sections ----------------------------------------------------------

struct UF_CURVE_struct_s {
  int type;
  int count;  // the values follow the header
};

namespace {

constexpr std::size_t kStructHeader = 16;  // room for the header, the values aligned after it

double* struct_values(UF_CURVE_struct_s* c) { return reinterpret_cast<double*>(reinterpret_cast<char*>(c) + kStructHeader); }

// The ends of a curve and its unit tangent at the start.
void curve_ends(const Nx_part& part, int local, double start[3], double end[3], double tangent[3]) {
  Nx_curve c;
  start[0] = start[1] = start[2] = end[0] = end[1] = end[2] = tangent[0] = tangent[1] = tangent[2] = 0;
  if (nx_curve_of(part, local, c) != 0) return;
  double d[6] = {0, 0, 0, 0, 0, 0};
  nx_curve_eval(c, c.limits[0], 1, start, d);
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (l > 0)
    for (int i = 0; i < 3; ++i) tangent[i] = d[i] / l;
  nx_curve_eval(c, c.limits[1], 0, end, d);
}

// The entries of a swept feature's section: per entry its rule (type and
// the tags of its members) and its output curves.
struct Section_entry {
  int rule_type;
  std::vector<tag_t> members;
  std::vector<int> curves;
};

int section_of(tag_t section, Nx_part*& part, std::vector<Section_entry>& entries, std::vector<int>& curves) {
  int local;
  if (int s = nx_find(section, part, local)) return s;
  if (object_of(*part, local)->type != nx_feature) return UF_ERR_WRONG_CLASS;
  Swept sw;
  if (int s = swept_of(*part, local, sw)) return s;
  if (sw.kind == "TUBE") return UF_ERR_WRONG_CLASS;
  const std::set<int> in_profile(sw.profile.begin(), sw.profile.end());
  std::set<int> done;
  bool open_dumb = false;  // the last entry takes plain curves
  for (int input : sw.profile_inputs) {
    const Store_object* o = object_of(*part, input);
    if (!o) continue;
    if (o->type == nx_sketch) {
      Section_entry e{UF_SC_CURVE_FEATURE_CURVES, {}, {}};
      const tag_t sketch_feature = [&]() -> tag_t {
        for (int f : nx_features_in_order(*part)) {
          const Store_object* fo = object_of(*part, f);
          const auto& in = fo->properties[nx_f_inputs].ints;
          if (fo->properties[nx_f_kind].text == "SKETCH" && !in.empty() && in[0] == input) return nx_session_tag(*part, f);
        }
        return NULL_TAG;
      }();
      for (int g : o->properties[nx_s_geometry].ints)
        if (in_profile.count(g) && done.insert(g).second) e.curves.push_back(g);
      if (sketch_feature != NULL_TAG) {
        e.members.push_back(sketch_feature);
      } else {
        e.rule_type = UF_SC_CURVE_DUMB_CURVES;
        e.members = session_tags(*part, e.curves);
      }
      entries.push_back(std::move(e));
      open_dumb = false;
    } else if (in_profile.count(input) && done.insert(input).second) {
      if (!open_dumb) entries.push_back({UF_SC_CURVE_DUMB_CURVES, {}, {}});
      open_dumb = true;
      entries.back().members.push_back(nx_session_tag(*part, input));
      entries.back().curves.push_back(input);
    }
  }
  for (const Section_entry& e : entries) curves.insert(curves.end(), e.curves.begin(), e.curves.end());
  return 0;
}

}  // namespace

int UF_MODL_free_section_data(UF_SC_section_data_t* rule) {
  if (!rule) return UF_ERR_NULL_ARGUMENT;
  for (int k = 0; rule->rules && k < rule->n_rules; ++k) {
    UF_SC_input_data_t& r = rule->rules[k];
    UF_free(r.curve_dumb_input.curves);
    UF_free(r.curve_feature_input.features);
  }
  UF_free(rule->rule_types);
  UF_free(rule->rules);
  UF_free(rule->output_objects);
  rule->rule_types = nullptr;
  rule->rules = nullptr;
  rule->output_objects = nullptr;
  rule->n_rules = 0;
  rule->n_output_objects = 0;
  return 0;
}

int UF_MODL_ask_section(tag_t section, int* n_rules, UF_SC_section_data_t** rules, tag_t* starting_object,
                        double starting_point[3], double direction[3]) {
  if (int s = nx_enter("UF_MODL_ask_section")) return s;
  if (!n_rules || !rules || !starting_object || !starting_point || !direction) return UF_ERR_NULL_ARGUMENT;
  *n_rules = 0;
  *rules = nullptr;
  *starting_object = NULL_TAG;
  Nx_part* part;
  std::vector<Section_entry> entries;
  std::vector<int> curves;
  if (int s = section_of(section, part, entries, curves)) return s;
  for (int i = 0; i < 3; ++i) starting_point[i] = direction[i] = 0;
  if (entries.empty()) return 0;
  auto* out = static_cast<UF_SC_section_data_t*>(nx_hand_out(entries.size() * sizeof(UF_SC_section_data_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::size_t filled = 0;
  auto fail = [&]() {
    for (std::size_t k = 0; k < filled; ++k) UF_MODL_free_section_data(&out[k]);
    UF_free(out);
    return static_cast<int>(UF_ERR_BAD_VALUE);
  };
  const std::size_t n = curves.size();
  std::size_t index = 0;
  for (const Section_entry& e : entries) {
    UF_SC_section_data_t& r = out[filled];
    r = {};
    r.chaining_tolerance = 0.0095;
    r.distance_tolerance = 0.01;
    r.rule_types = static_cast<int*>(nx_hand_out(sizeof(int)));
    r.rules = static_cast<UF_SC_input_data_t*>(nx_hand_out(sizeof(UF_SC_input_data_t)));
    tag_t* members = static_cast<tag_t*>(nx_hand_out(std::max<std::size_t>(e.members.size(), 1) * sizeof(tag_t)));
    r.output_objects = static_cast<UF_SC_section_output_t*>(
        nx_hand_out(std::max<std::size_t>(e.curves.size(), 1) * sizeof(UF_SC_section_output_t)));
    ++filled;
    if (!r.rule_types || !r.rules || !members || !r.output_objects) {
      UF_free(members);
      return fail();
    }
    r.n_rules = 1;
    r.rule_types[0] = e.rule_type;
    r.rules[0] = {};
    std::copy(e.members.begin(), e.members.end(), members);
    if (e.rule_type == UF_SC_CURVE_FEATURE_CURVES) {
      r.rules[0].curve_feature_input.num_features = static_cast<int>(e.members.size());
      r.rules[0].curve_feature_input.features = members;
    } else {
      r.rules[0].curve_dumb_input.num_curves = static_cast<int>(e.members.size());
      r.rules[0].curve_dumb_input.curves = members;
    }
    for (int c : e.curves) {
      UF_SC_section_output_t& o = r.output_objects[r.n_output_objects++];
      double tangent[3];
      curve_ends(*part, c, o.start_point, o.end_point, tangent);
      o.output_object = nx_session_tag(*part, c);
      o.start_connected_object = n > 1 ? nx_session_tag(*part, curves[(index + n - 1) % n]) : NULL_TAG;
      o.end_connected_object = n > 1 ? nx_session_tag(*part, curves[(index + 1) % n]) : NULL_TAG;
      ++index;
    }
  }
  if (n > 0) {
    double end[3];
    curve_ends(*part, curves[0], starting_point, end, direction);
    *starting_object = nx_session_tag(*part, curves[0]);
  }
  *rules = out;
  *n_rules = static_cast<int>(filled);
  return 0;
}

int UF_MODL_ask_output_curves_from_section(tag_t section, int* n_curves, int** indices,
                                           UF_CURVE_struct_p_t** curve_structs) {
  if (int s = nx_enter("UF_MODL_ask_output_curves_from_section")) return s;
  if (!n_curves || !indices || !curve_structs) return UF_ERR_NULL_ARGUMENT;
  *n_curves = 0;
  *indices = nullptr;
  *curve_structs = nullptr;
  Nx_part* part;
  std::vector<Section_entry> entries;
  std::vector<int> curves;
  if (int s = section_of(section, part, entries, curves)) return s;
  if (curves.empty()) return 0;
  std::vector<UF_CURVE_struct_p_t> made;
  auto fail = [&]() {
    for (UF_CURVE_struct_p_t c : made) UF_free(c);
    return static_cast<int>(UF_ERR_BAD_VALUE);
  };
  for (int local : curves) {
    Nx_curve c;
    if (int s = nx_curve_of(*part, local, c)) {
      fail();
      return s;
    }
    std::vector<double> v;
    int type = 0;
    const double* x = c.matrix;
    switch (c.kind) {
      case nx_line:
        type = UF_line_type;
        v = {0, 0, 1};
        v.insert(v.end(), c.values.begin(), c.values.begin() + 6);
        break;
      case nx_arc:
        type = UF_circle_type;
        v = {0, 0, 1, c.values[0], c.values[1], c.values[5], c.values[2], c.values[3], c.values[4]};
        v.insert(v.end(), x, x + 6);
        break;
      case nx_conic: {
        type = UF_conic_type;
        const double r = c.values[3], cr = std::cos(r), sr = std::sin(r);
        v = {static_cast<double>(c.subtype), c.values[4], c.values[5], r, c.values[6], c.values[7], 0, 0,
             c.values[0], c.values[1], c.values[2]};
        for (int i = 0; i < 3; ++i) v.push_back(cr * x[i] + sr * x[3 + i]);
        for (int i = 0; i < 3; ++i) v.push_back(-sr * x[i] + cr * x[3 + i]);
        break;
      }
      default: {
        type = UF_spline_type;
        const std::size_t poles = c.knots.size() - static_cast<std::size_t>(c.order);
        v = {0, c.limits[0], c.limits[1], static_cast<double>(poles), static_cast<double>(c.order)};
        v.insert(v.end(), c.knots.begin(), c.knots.end());
        v.insert(v.end(), c.poles.begin(), c.poles.end());
        break;
      }
    }
    auto* cs = static_cast<UF_CURVE_struct_s*>(nx_hand_out(kStructHeader + v.size() * sizeof(double)));
    if (!cs) return fail();
    cs->type = type;
    cs->count = static_cast<int>(v.size());
    std::memcpy(struct_values(cs), v.data(), v.size() * sizeof(double));
    made.push_back(cs);
  }
  *indices = static_cast<int*>(nx_hand_out(made.size() * sizeof(int)));
  *curve_structs = static_cast<UF_CURVE_struct_p_t*>(nx_hand_out(made.size() * sizeof(UF_CURVE_struct_p_t)));
  if (!*indices || !*curve_structs) {
    UF_free(*indices);
    UF_free(*curve_structs);
    *indices = nullptr;
    *curve_structs = nullptr;
    return fail();
  }
  for (std::size_t k = 0; k < made.size(); ++k) {
    (*indices)[k] = static_cast<int>(k);
    (*curve_structs)[k] = made[k];
  }
  *n_curves = static_cast<int>(made.size());
  return 0;
}

int UF_CURVE_ask_curve_struct_data(UF_CURVE_struct_p_t curve_struct, int* type, double** curve_data) {
  if (int s = nx_enter("UF_CURVE_ask_curve_struct_data")) return s;
  if (!curve_struct || !type || !curve_data) return UF_ERR_NULL_ARGUMENT;
  *curve_data = nullptr;
  // Only structures the layer handed out (and not freed) are read.
  if (!nx_session().handed_out.count(curve_struct)) return UF_ERR_NOT_HANDED_OUT;
  const std::size_t n = static_cast<std::size_t>(curve_struct->count);
  *curve_data = static_cast<double*>(nx_hand_out(std::max<std::size_t>(n, 1) * sizeof(double)));
  if (!*curve_data) return UF_ERR_BAD_VALUE;
  std::memcpy(*curve_data, struct_values(curve_struct), n * sizeof(double));
  *type = curve_struct->type;
  return 0;
}

// ---- The installation's header of object types -------------------------

namespace {

struct Type_name {
  const char* name;
  int value;
  bool subtype;
};

// The layer's object types, each followed by its subtypes.
const Type_name kTypes[] = {
    {"point_type", UF_point_type, false},
    {"line_type", UF_line_type, false},
    {"circle_type", UF_circle_type, false},
    {"conic_type", UF_conic_type, false},
    {"conic_ellipse_subtype", UF_conic_ellipse_subtype, true},
    {"conic_parabola_subtype", UF_conic_parabola_subtype, true},
    {"conic_hyperbola_subtype", UF_conic_hyperbola_subtype, true},
    {"spline_type", UF_spline_type, false},
    {"pattern_type", UF_pattern_type, false},
    {"layer_category_type", UF_layer_category_type, false},
    {"group_type", UF_group_type, false},
    {"drafting_entity_type", UF_drafting_entity_type, false},
    {"draft_note_subtype", UF_draft_note_subtype, true},
    {"dimension_type", UF_dimension_type, false},
    {"font_table_type", UF_font_table_type, false},
    {"bsurface_type", UF_bsurface_type, false},
    {"coordinate_system_type", UF_coordinate_system_type, false},
    {"csys_normal_subtype", UF_csys_normal_subtype, true},
    {"csys_wcs_subtype", UF_csys_wcs_subtype, true},
    {"plane_type", UF_plane_type, false},
    {"matrix_type", UF_matrix_type, false},
    {"camera_type", UF_camera_type, false},
    {"view_type", UF_view_type, false},
    {"layout_type", UF_layout_type, false},
    {"drawing_type", UF_drawing_type, false},
    {"component_type", UF_component_type, false},
    {"reference_set_type", UF_reference_set_type, false},
    {"reference_design_subtype", UF_reference_design_subtype, true},
    {"reference_design_model_subtype", UF_reference_design_model_subtype, true},
    {"solid_type", UF_solid_type, false},
    {"solid_body_subtype", UF_solid_body_subtype, true},
    {"solid_face_subtype", UF_solid_face_subtype, true},
    {"solid_edge_subtype", UF_solid_edge_subtype, true},
    {"sketch_type", UF_sketch_type, false},
    {"sketch_subtype", UF_sketch_subtype, true},
    {"faceted_model_type", UF_faceted_model_type, false},
    {"expression_type", UF_expression_type, false},
    {"traceline_type", UF_traceline_type, false},
    {"instance_type", UF_instance_type, false},
    {"occurrence_edit_type", UF_occurrence_edit_type, false},
    {"datum_axis_type", UF_datum_axis_type, false},
    {"datum_plane_type", UF_datum_plane_type, false},
    {"section_line_type", UF_section_line_type, false},
    {"feature_type", UF_feature_type, false},
    {"explosion_type", UF_explosion_type, false},
    {"sketch_constraint_type", UF_sketch_constraint_type, false},
    {"xform_type", UF_xform_type, false},
    {"lightweight_section_type", UF_lightweight_section_type, false},
    {"smart_container_type", UF_smart_container_type, false},
    {"smart_wireframe_container_subtype", UF_smart_wireframe_container_subtype, true},
    {"smart_face_container_subtype", UF_smart_face_container_subtype, true},
};

}  // namespace

const char* nx_object_types_header() {
  static const std::string text = [] {
    std::string t =
        "/* Object types and subtypes of NX Open. */\n"
        "#ifndef UF_OBJECT_TYPES_H_INCLUDED\n"
        "#define UF_OBJECT_TYPES_H_INCLUDED\n\n";
    for (const Type_name& n : kTypes) {
      char line[96];
      std::snprintf(line, sizeof line, "%s#define UF_%s %d\n", n.subtype ? "" : "\n", n.name, n.value);
      t += line;
    }
    t += "\n#endif\n";
    return t;
  }();
  return text.c_str();
}

int nx_install_object_types_header(const char* folder) {
  if (!folder) return UF_ERR_NULL_ARGUMENT;
  if (!*folder) return UF_ERR_FILE;
  std::error_code error;
  const std::filesystem::path ugopen = std::filesystem::path(folder) / "ugopen";
  std::filesystem::create_directories(ugopen, error);
  if (error || !std::filesystem::is_directory(ugopen, error)) return UF_ERR_FILE;
  const std::string path = (ugopen / "uf_object_types.h").string();
  const char* text = nx_object_types_header();
  return os_output_write_whole(path.c_str(), text, std::strlen(text)) == OS_OK ? 0 : UF_ERR_FILE;
}
