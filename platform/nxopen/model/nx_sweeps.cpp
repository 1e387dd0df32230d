// Tubes and sweeps along a straight guide line (see uf_features.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/model/nx_profile_regenerate.h"
#include "platform/parasolid/api/kernel_pipes.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

// The guide: one straight line of the work part; its start, unit
// direction and length, else UF_MODL_ERR_NOT_EVALUATED (or the lookup's
// status for what is not a curve of the part).
int guide_line(Nx_part& part, tag_t guide, double start[3], double direction[3], double* length, int* local) {
  Nx_part* owner = nullptr;
  if (int s = nx_find_kind(guide, nx_line, owner, *local)) {
    Nx_part* any = nullptr;
    int other = 0;
    if (nx_find(guide, any, other) == 0 && any == &part) return UF_MODL_ERR_NOT_EVALUATED;
    return s;
  }
  if (owner != &part) return UF_ERR_WRONG_CLASS;
  UF_CURVE_line_t line{};
  if (int s = UF_CURVE_ask_line_data(guide, &line)) return s;
  double l = 0;
  for (int i = 0; i < 3; ++i) {
    start[i] = line.start_point[i];
    direction[i] = line.end_point[i] - line.start_point[i];
    l += direction[i] * direction[i];
  }
  *length = std::sqrt(l);
  if (!(*length > 0)) return UF_ERR_BAD_VALUE;
  for (int i = 0; i < 3; ++i) direction[i] /= *length;
  return 0;
}

// The feature of a list's one item renamed to the kind of the sweep.
void rename_kind(Nx_part& part, tag_t feature, const char* kind) {
  Nx_part* owner = nullptr;
  int local = 0;
  if (nx_find_kind(feature, nx_feature, owner, local) != 0 || owner != &part) return;
  Store_object o = *store_find(part.store, local);
  o.properties[nx_f_kind].text = kind;
  nx_replace(part, local, std::move(o));
}

// The arrays the B-curve pieces point into, kept while the pieces are in
// use (a list, so that adding one moves none of the others).
struct Piece_arrays {
  std::list<std::vector<double>> arrays;
  const double* keep(std::vector<double> values) {
    arrays.push_back(std::move(values));
    return arrays.back().data();
  }
};

// A spline of the part over its whole range as a B-curve piece in metres
// (its homogeneous poles made Cartesian with their weights, none for a
// polynomial spline); a spline trimmed inside its range:
// UF_MODL_ERR_NOT_EVALUATED.
int spline_piece(Nx_part& part, int local, double m, Kernel_pipe_piece* piece, Piece_arrays& arrays) {
  Nx_curve c;
  if (int s = nx_curve_of(part, local, c)) return s;
  const int n = static_cast<int>(c.poles.size() / 4);
  if (c.order < 2 || n < c.order || c.knots.size() != static_cast<std::size_t>(n + c.order))
    return UF_ERR_BAD_VALUE;
  const double low = c.knots[static_cast<std::size_t>(c.order - 1)], high = c.knots[static_cast<std::size_t>(n)];
  const double span = high - low;
  if (std::fabs(c.limits[0] - low) > 1e-12 * std::max(1.0, span) ||
      std::fabs(c.limits[1] - high) > 1e-12 * std::max(1.0, span))
    return UF_MODL_ERR_NOT_EVALUATED;
  std::vector<double> poles, weights;
  bool rational = false;
  for (int i = 0; i < n; ++i) {
    const double w = c.poles[static_cast<std::size_t>(4 * i + 3)];
    if (!(w > 0)) return UF_ERR_BAD_VALUE;
    rational = rational || w != 1;
    for (int q = 0; q < 3; ++q) poles.push_back(c.poles[static_cast<std::size_t>(4 * i + q)] / w * m);
    weights.push_back(w);
  }
  piece->kind = 2;
  piece->order = c.order;
  piece->n_poles = n;
  piece->poles = arrays.keep(std::move(poles));
  piece->weights = rational ? arrays.keep(std::move(weights)) : nullptr;
  piece->knots = arrays.keep(c.knots);
  double p[3], d[6];
  nx_curve_eval(c, low, 0, p, d);
  for (int q = 0; q < 3; ++q) piece->start[q] = p[q] * m;
  nx_curve_eval(c, high, 0, p, d);
  for (int q = 0; q < 3; ++q) piece->end[q] = p[q] * m;
  return 0;
}

// A line, arc or spline of the work part as a pipe piece in metres;
// another curve: UF_MODL_ERR_NOT_EVALUATED.
int curve_piece(Nx_part& part, tag_t curve, double m, Kernel_pipe_piece* piece, int* local, Piece_arrays& arrays) {
  Nx_part* owner = nullptr;
  if (nx_find_kind(curve, nx_line, owner, *local) == 0) {
    if (owner != &part) return UF_ERR_WRONG_CLASS;
    UF_CURVE_line_t line{};
    if (int s = UF_CURVE_ask_line_data(curve, &line)) return s;
    piece->kind = 0;
    for (int i = 0; i < 3; ++i) {
      piece->start[i] = line.start_point[i] * m;
      piece->end[i] = line.end_point[i] * m;
    }
    return 0;
  }
  if (nx_find_kind(curve, nx_arc, owner, *local) == 0) {
    if (owner != &part) return UF_ERR_WRONG_CLASS;
    UF_CURVE_arc_t arc{};
    if (int s = UF_CURVE_ask_arc_data(curve, &arc)) return s;
    double axes[9];
    if (int s = UF_CSYS_ask_matrix_values(arc.matrix_tag, axes)) return s;
    piece->kind = 1;
    for (int i = 0; i < 3; ++i) {
      piece->centre[i] = arc.arc_center[i] * m;
      piece->normal[i] = axes[6 + i];
      piece->start[i] = (arc.arc_center[i] + arc.radius * (std::cos(arc.start_angle) * axes[i] +
                                                           std::sin(arc.start_angle) * axes[3 + i])) * m;
      piece->end[i] = (arc.arc_center[i] + arc.radius * (std::cos(arc.end_angle) * axes[i] +
                                                         std::sin(arc.end_angle) * axes[3 + i])) * m;
    }
    return 0;
  }
  if (nx_find_kind(curve, nx_spline, owner, *local) == 0) {
    if (owner != &part) return UF_ERR_WRONG_CLASS;
    return spline_piece(part, *local, m, piece, arrays);
  }
  Nx_part* any = nullptr;
  int other = 0;
  if (int s = nx_find(curve, any, other)) return s;
  return any == &part ? static_cast<int>(UF_MODL_ERR_NOT_EVALUATED) : static_cast<int>(UF_ERR_WRONG_CLASS);
}

// The piece run the other way (a B-curve's poles, weights and knots
// turned round into new arrays).
void reverse(Kernel_pipe_piece& p, Piece_arrays& arrays) {
  for (int i = 0; i < 3; ++i) {
    std::swap(p.start[i], p.end[i]);
    p.normal[i] = -p.normal[i];
  }
  if (p.kind != 2) return;
  const int n = p.n_poles, count = p.n_poles + p.order;
  std::vector<double> poles, weights, knots;
  for (int i = n - 1; i >= 0; --i) {
    poles.insert(poles.end(), p.poles + 3 * i, p.poles + 3 * i + 3);
    if (p.weights) weights.push_back(p.weights[i]);
  }
  const double low = p.knots[0], high = p.knots[count - 1];
  for (int k = count - 1; k >= 0; --k) knots.push_back(low + high - p.knots[k]);
  p.poles = arrays.keep(std::move(poles));
  if (p.weights) p.weights = arrays.keep(std::move(weights));
  p.knots = arrays.keep(std::move(knots));
}

double gap(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The pieces turned to run one after another (in list order): false when
// two of them do not meet.
bool chain(std::vector<Kernel_pipe_piece>& pieces, Piece_arrays& arrays) {
  constexpr double touch = 1e-7;  // metres
  if (pieces.size() > 1) {
    Kernel_pipe_piece& a = pieces[0];
    const Kernel_pipe_piece& b = pieces[1];
    if (std::min(gap(a.end, b.start), gap(a.end, b.end)) > touch) reverse(a, arrays);
  }
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    if (gap(pieces[k - 1].end, pieces[k].start) <= touch) continue;
    reverse(pieces[k], arrays);
    if (gap(pieces[k - 1].end, pieces[k].start) > touch) return false;
  }
  return true;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The section swept along a straight guide: the extrusion of the section
// along the guide's direction over its length, made the kind.
int sweep_along_line(Nx_part& part, const char* kind, uf_list_p_t section, char* offsets[2], tag_t guide,
                     uf_list_p_t* features) {
  double start[3], direction[3], length = 0;
  int local = 0;
  if (int s = guide_line(part, guide, start, direction, &length, &local)) return s;
  std::string end = number(length);
  char zero[] = "0";
  char* limits[2] = {zero, end.data()};
  char* no_offsets[2] = {zero, zero};
  const double origin[3] = {0, 0, 0};
  if (int s = UF_MODL_create_extrusion(section, nullptr, "0", limits, offsets ? offsets : no_offsets, origin, false,
                                       true, direction, UF_NULLSIGN, features))
    return s;
  tag_t feature = NULL_TAG;
  if (UF_MODL_ask_list_item(*features, 0, &feature) == 0) {
    rename_kind(part, feature, kind);
    // The guide after the section's objects, for the sweep's readers.
    Store_object o = *store_find(part.store, part.locals.at(feature));
    o.properties[nx_f_inputs].ints.push_back(local);
    // The extrusion's taper angle is no parameter of the sweep.
    std::vector<int>& exps = o.properties[nx_f_expressions].ints;
    const int taper = exps.size() == 3 ? exps.back() : 0;
    if (taper) exps.pop_back();
    nx_replace(part, part.locals.at(feature), std::move(o));
    if (taper && store_users(part.store, taper).empty()) nx_remove(part, taper);
  }
  return 0;
}

// The pieces of a sweep along a chain (metres): the path's from the
// guides and the section's loop from its curves, each chain turned to run
// on, with the store tags of the guides and then of the section's curves:
// 0, UF_ERR_BAD_VALUE for a path or section that does not run on or a
// section that does not close, or a curve's status.
int chain_pieces(Nx_part& part, const std::vector<tag_t>& guides, const std::vector<tag_t>& section,
                 std::vector<Kernel_pipe_piece>& path, std::vector<Kernel_pipe_piece>& loop, std::vector<int>& inputs,
                 Piece_arrays& arrays) {
  const double m = nx_metres(part);
  for (tag_t g : guides) {
    Kernel_pipe_piece piece{};
    int local = 0;
    if (int s = curve_piece(part, g, m, &piece, &local, arrays)) return s;
    path.push_back(piece);
    inputs.push_back(local);
  }
  for (tag_t curve : section) {
    Kernel_pipe_piece piece{};
    int local = 0;
    if (int s = curve_piece(part, curve, m, &piece, &local, arrays)) return s;
    loop.push_back(piece);
    inputs.push_back(local);
  }
  bool arcs = false;
  for (const Kernel_pipe_piece& p : loop) arcs = arcs || p.kind != 0;
  if (!chain(path, arrays) || loop.size() < (arcs ? 1u : 3u) || !chain(loop, arrays) ||
      gap(loop.back().end, loop.front().start) > 1e-7)
    return UF_ERR_BAD_VALUE;
  return 0;
}

// The kernel's sweep of the loop along the path (SWEEPW for a polygon,
// SWEEPC with arcs or splines), the binormal kept when one is given: 0
// with the body, or the status.
int chain_sweep(const std::vector<Kernel_pipe_piece>& path, const std::vector<Kernel_pipe_piece>& loop,
                const double* binormal, int* body) {
  bool arcs = false;
  for (const Kernel_pipe_piece& p : loop) arcs = arcs || p.kind != 0;
  std::vector<double> points;
  for (const Kernel_pipe_piece& p : loop) points.insert(points.end(), p.start, p.start + 3);
  int ifail = 0;
  const int count = static_cast<int>(path.size()), corners = static_cast<int>(loop.size());
  if (arcs) SWEEPC(&count, path.data(), &corners, loop.data(), binormal, body, &ifail);
  else SWEEPW(&count, path.data(), &corners, points.data(), binormal, body, &ifail);
  if (ifail != 0) {
    *body = 0;
    return ifail == KERNEL_BAD_VALUE ? static_cast<int>(UF_ERR_BAD_VALUE) : static_cast<int>(UF_MODL_ERR_NOT_EVALUATED);
  }
  return 0;
}

// The data of a sweep along a chain as parts saved before kept it: each
// path piece's start and end (part units).
std::vector<double> path_data(const std::vector<Kernel_pipe_piece>& path, double m) {
  std::vector<double> data;
  for (const Kernel_pipe_piece& p : path)
    for (const double* v : {p.start, p.end})
      for (int i = 0; i < 3; ++i) data.push_back(v[i] / m);
  return data;
}

// One 64-bit word mixed into a digest: combined with it, then put through
// the finishing step of splitmix64, so that every bit of the word reaches
// every bit of the digest.
std::uint64_t mixed(std::uint64_t h, std::uint64_t word) {
  std::uint64_t z = h ^ (word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t mixed(std::uint64_t h, double value) {
  if (value == 0) value = 0;  // -0 is 0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return mixed(h, bits);
}

// A digest of a curve's definition as NX_CHAIN_CURVE_DIGEST whole numbers
// below 2^22, each exact in a double.  A spline's points at the start,
// quarters and end of its range do not fix it, its digest does: of its
// order, its limits, its knots and its poles with their weights, so that a
// change of any of them shows.  A line, arc or conic is fixed by its five
// points; its digest is 0.
void curve_digest(const Nx_curve& c, double digest[NX_CHAIN_CURVE_DIGEST]) {
  std::uint64_t h = 0;
  if (c.kind == nx_spline) {
    h = mixed(h, static_cast<std::uint64_t>(c.order));
    h = mixed(h, c.limits[0]);
    h = mixed(h, c.limits[1]);
    h = mixed(h, static_cast<std::uint64_t>(c.knots.size()));
    for (double k : c.knots) h = mixed(h, k);
    h = mixed(h, static_cast<std::uint64_t>(c.poles.size()));
    for (double p : c.poles) h = mixed(h, p);
  }
  for (std::size_t k = 0; k < NX_CHAIN_CURVE_DIGEST; ++k)
    digest[k] = static_cast<double>((h >> (22 * k)) & ((std::uint64_t{1} << 22) - 1));
}

// The data of a sweep along a chain: the count of the path's curves, then
// for each of its curves (its inputs: the path's, then the section's) its
// points at the start, the quarters and the end of its range (part units)
// and, with `digests`, the digest of its definition, so that a change of
// any of them is seen (parts saved before kept the points alone); 0 or
// the status of a curve.
int chain_data(const Nx_part& part, const std::vector<int>& inputs, std::size_t path, bool digests,
               std::vector<double>& data) {
  data.assign(1, static_cast<double>(path));
  for (int local : inputs) {
    Nx_curve c;
    if (!store_find(part.store, local)) return UF_ERR_BAD_TAG;
    if (int s = nx_curve_of(part, local, c)) return s;
    for (std::size_t k = 0; k < NX_CHAIN_CURVE_POINTS; ++k) {
      const double t =
          c.limits[0] + (c.limits[1] - c.limits[0]) * static_cast<double>(k) / (NX_CHAIN_CURVE_POINTS - 1);
      double p[3], d[6];
      nx_curve_eval(c, t, 0, p, d);
      data.insert(data.end(), p, p + 3);
    }
    if (digests) {
      double digest[NX_CHAIN_CURVE_DIGEST];
      curve_digest(c, digest);
      data.insert(data.end(), digest, digest + NX_CHAIN_CURVE_DIGEST);
    }
  }
  return 0;
}

// The section (a closed loop of lines, arcs and splines) swept along a
// chain of lines, arcs and splines by the kernel, with the binormal kept
// when one is given; the feature of the kind in a new list.
int sweep_along_chain(Nx_part& part, const char* kind, uf_list_p_t section, char* offsets[2],
                      const std::vector<tag_t>& guides, const double* binormal, uf_list_p_t* features) {
  int n = 0;
  if (int s = UF_MODL_ask_list_count(section, &n)) return s;
  std::vector<tag_t> section_curves;
  for (int k = 0; k < n; ++k) {
    tag_t object = NULL_TAG;
    UF_MODL_ask_list_item(section, k, &object);
    // A sketch stands for its curves.
    Nx_part* owner = nullptr;
    int sketch = 0;
    if (nx_find_kind(object, nx_sketch, owner, sketch) == 0 && owner == &part) {
      for (int g : store_find(part.store, sketch)->properties[nx_s_geometry].ints)
        if (store_find(part.store, g)->type != nx_point) section_curves.push_back(nx_session_tag(part, g));
    } else {
      section_curves.push_back(object);
    }
  }
  std::vector<Kernel_pipe_piece> path, loop;
  Piece_arrays arrays;
  std::vector<int> inputs;
  if (int s = chain_pieces(part, guides, section_curves, path, loop, inputs, arrays)) return s;
  std::vector<double> data;
  if (int s = chain_data(part, inputs, path.size(), true, data)) return s;
  if (offsets) {
    std::vector<double> values;
    if (int s = nx_feature_expressions_check(part, {offsets[0], offsets[1]}, values)) return s;
    if (values[0] != 0 || values[1] != 0) return UF_MODL_ERR_NOT_EVALUATED;
  }
  int body = 0;
  if (int s = chain_sweep(path, loop, binormal, &body)) return s;
  tag_t tag = NULL_TAG;
  if (int s = nx_wrap_kernel_body(part, body, &tag)) return s;
  const int local = part.locals.at(tag);
  const tag_t feature = nx_add_feature(part, kind, {}, {}, local,
                                       store_find(part.store, local)->properties[nx_p_first + 1].ints, data, inputs);
  if (feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  UF_MODL_create_list(features);
  UF_MODL_put_list_item(*features, feature);
  return 0;
}

// A straight guide by extrusion, any other chain by the kernel's sweep.
int sweep_along(const char* routine, const char* kind, uf_list_p_t section, char* offsets[2],
                const std::vector<tag_t>& guides, const double* binormal, uf_list_p_t* features) {
  if (int s = nx_enter(routine)) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (guides.empty()) return UF_ERR_BAD_VALUE;
  Nx_part* owner = nullptr;
  int local = 0;
  if (guides.size() == 1 && nx_find_kind(guides[0], nx_line, owner, local) == 0)
    return sweep_along_line(*part, kind, section, offsets, guides[0], features);
  return sweep_along_chain(*part, kind, section, offsets, guides, binormal, features);
}

}  // namespace

void UF_MODL_init_string_list(UF_STRING_p_t string_list) {
  if (!string_list) return;
  string_list->num = 0;
  string_list->string = nullptr;
  string_list->dir = nullptr;
  string_list->id = nullptr;
}

void UF_MODL_create_string_list(int num_string, int num_object, UF_STRING_p_t string_list) {
  if (!string_list || num_string < 0 || num_object < 0) return;
  UF_MODL_init_string_list(string_list);
  string_list->num = num_string;
  string_list->string = static_cast<int*>(std::calloc(static_cast<std::size_t>(num_string) + 1, sizeof(int)));
  string_list->dir = static_cast<int*>(std::calloc(static_cast<std::size_t>(num_string) + 1, sizeof(int)));
  string_list->id = static_cast<tag_t*>(std::calloc(static_cast<std::size_t>(num_object) + 1, sizeof(tag_t)));
  if (!string_list->string || !string_list->dir || !string_list->id) UF_MODL_free_string_list(string_list);
}

void UF_MODL_free_string_list(UF_STRING_p_t string_list) {
  if (!string_list) return;
  std::free(string_list->string);
  std::free(string_list->dir);
  std::free(string_list->id);
  UF_MODL_init_string_list(string_list);
}

int UF_MODL_create_tube(uf_list_p_t path, char* limits[2], UF_FEATURE_SIGN sign, uf_list_p_t* features) {
  if (int s = nx_enter("UF_MODL_create_tube")) return s;
  if (features) *features = nullptr;
  if (!path || !limits || !limits[0] || !limits[1] || !features) return UF_ERR_NULL_ARGUMENT;
  if (sign != UF_NULLSIGN) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  int n = 0;
  if (int s = UF_MODL_ask_list_count(path, &n)) return s;
  if (n < 1) return UF_ERR_BAD_VALUE;
  const double m = nx_metres(*part);
  std::vector<Kernel_pipe_piece> pieces;
  Piece_arrays arrays;
  std::vector<int> inputs;
  for (int k = 0; k < n; ++k) {
    tag_t guide = NULL_TAG;
    UF_MODL_ask_list_item(path, k, &guide);
    Kernel_pipe_piece piece{};
    int local = 0;
    if (int s = curve_piece(*part, guide, m, &piece, &local, arrays)) return s;
    pieces.push_back(piece);
    inputs.push_back(local);
  }
  if (!chain(pieces, arrays)) return UF_ERR_BAD_VALUE;
  // The path's points and digests as a chain sweep keeps them, so that a
  // change of any of its curves is seen.
  std::vector<double> data;
  if (int s = chain_data(*part, inputs, inputs.size(), true, data)) return s;
  const std::vector<std::string> texts = {limits[0], limits[1]};
  std::vector<double> values;
  if (int s = nx_feature_expressions_check(*part, texts, values)) return s;
  if (!(values[0] > 0) || values[1] < 0 || values[1] >= values[0]) return UF_ERR_BAD_VALUE;
  const double outer = values[0] / 2 * m, inner = values[1] / 2 * m;
  int body = 0, ifail = 0;
  const int count = static_cast<int>(pieces.size());
  PIPESW(&count, pieces.data(), &outer, &inner, &body, &ifail);
  if (ifail != 0) return ifail == KERNEL_BAD_VALUE ? static_cast<int>(UF_ERR_BAD_VALUE) : static_cast<int>(UF_MODL_ERR_NOT_EVALUATED);
  std::vector<int> expressions;
  if (int s = nx_feature_expressions_make(*part, texts, expressions)) return s;
  tag_t tag = NULL_TAG;
  if (int s = nx_wrap_kernel_body(*part, body, &tag)) return s;
  const int local = part->locals.at(tag);
  // The two diameters after them, so that the tube can be made again from
  // its path and them.
  data.insert(data.end(), values.begin(), values.end());
  const tag_t feature = nx_add_feature(*part, "TUBE", expressions, {}, local,
                                       store_find(part->store, local)->properties[nx_p_first + 1].ints, data, inputs);
  if (feature == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  UF_MODL_create_list(features);
  UF_MODL_put_list_item(*features, feature);
  return 0;
}

namespace {

// Whether the feature is a tube made again from its path and diameters,
// whether its data keeps its path's points (else, in parts saved before,
// its pieces' ends) and, where asked, whether their digests (not in parts
// saved before).
bool tube_layout(const Nx_part& part, int feature, bool* points, bool* digests) {
  const Store_object* o = store_find(part.store, feature);
  if (!o || o->type != nx_feature || o->properties[nx_f_kind].text != "TUBE") return false;
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const std::size_t inputs = o->properties[nx_f_inputs].ints.size();
  std::size_t path = 0;
  return inputs > 0 && o->properties[nx_f_expressions].ints.size() == 2 && d.size() >= 2 &&
         nx_chain_sweep_layout(d, d.size() - 2, inputs, 0, &path, points, digests) && path == inputs;
}

// The pieces of a tube's path from its curves as they are now, turned to
// run on (metres): 0, the status of a curve, or UF_ERR_BAD_VALUE for a
// path that does not run on.
int tube_path(const Nx_part& part, const Store_object& tube, std::vector<Kernel_pipe_piece>& pieces,
              Piece_arrays& arrays) {
  const double m = nx_metres(part);
  Nx_part& owner = const_cast<Nx_part&>(part);
  for (int curve : tube.properties[nx_f_inputs].ints) {
    const tag_t tag = store_find(part.store, curve) ? nx_session_tag(part, curve) : NULL_TAG;
    if (tag == NULL_TAG) return UF_ERR_BAD_TAG;
    Kernel_pipe_piece piece{};
    int local = 0;
    if (int s = curve_piece(owner, tag, m, &piece, &local, arrays)) return s;
    pieces.push_back(piece);
  }
  return chain(pieces, arrays) ? 0 : static_cast<int>(UF_ERR_BAD_VALUE);
}

}  // namespace

bool nx_tube_made_from_values(const Nx_part& part, int feature) {
  bool points = false;
  return tube_layout(part, feature, &points, nullptr);
}

int nx_tube_data_now(const Nx_part& part, int feature, std::vector<double>& data) {
  data.clear();
  bool points = false, digests = false;
  if (!tube_layout(part, feature, &points, &digests)) return UF_MODL_ERR_NOT_EVALUATED;
  const Store_object& o = *store_find(part.store, feature);
  const std::vector<double>& d = o.properties[nx_f_data].reals;
  const std::vector<int>& inputs = o.properties[nx_f_inputs].ints;
  // Its path's points and digests as they are now: a curve changed in any
  // way since the tube was made shows (a tube of a part saved before the
  // digests sees a change of its path's points, one saved before the
  // points only its path's ends).  A path that cannot be read or does not
  // run on keeps the values the tube was made with, so that an edit of a
  // diameter still makes it again and the update gives the path's fault.
  std::vector<Kernel_pipe_piece> pieces;
  Piece_arrays arrays;
  int s = tube_path(part, o, pieces, arrays);
  if (s == 0 && points) s = chain_data(part, inputs, inputs.size(), digests, data);
  else if (s == 0) data = path_data(pieces, nx_metres(part));
  if (s != 0) data.assign(d.begin(), d.end() - 2);
  std::vector<double> values;
  if (int e = nx_expression_values_now(part, o, values)) return e;
  data.insert(data.end(), values.begin(), values.end());
  return 0;
}

int nx_tube_body(const Nx_part& part, int feature, int* body) {
  *body = 0;
  if (!nx_tube_made_from_values(part, feature)) return UF_MODL_ERR_NOT_EVALUATED;
  const Store_object* o = store_find(part.store, feature);
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const double m = nx_metres(part);
  // The path's curves as they are now.
  std::vector<Kernel_pipe_piece> pieces;
  Piece_arrays arrays;
  if (int s = tube_path(part, *o, pieces, arrays)) return s;
  const double outer_d = d[d.size() - 2], inner_d = d[d.size() - 1];
  if (!(outer_d > 0) || inner_d < 0 || inner_d >= outer_d) return UF_ERR_BAD_VALUE;
  const double outer = outer_d / 2 * m, inner = inner_d / 2 * m;
  int ifail = 0;
  const int count = static_cast<int>(pieces.size());
  PIPESW(&count, pieces.data(), &outer, &inner, body, &ifail);
  if (ifail != 0) {
    *body = 0;
    return ifail == KERNEL_BAD_VALUE ? static_cast<int>(UF_ERR_BAD_VALUE) : static_cast<int>(UF_MODL_ERR_NOT_EVALUATED);
  }
  return 0;
}

int UF_MODL_create_extrusion_path1(uf_list_p_t section, void* trim, char* offsets[2], const double region_point[3],
                                   logical region_specified, logical solid_body, uf_list_p_t path, int alignment,
                                   UF_FEATURE_SIGN sign, uf_list_p_t* features) {
  (void)region_point;
  (void)region_specified;
  if (int s = nx_enter("UF_MODL_create_extrusion_path1")) return s;
  if (features) *features = nullptr;
  if (!section || !path || !features) return UF_ERR_NULL_ARGUMENT;
  if (trim || sign != UF_NULLSIGN || (alignment != 0 && alignment != 1)) return UF_ERR_BAD_VALUE;
  if (!solid_body) return UF_ERR_NOT_SUPPORTED;
  int n = 0;
  if (int s = UF_MODL_ask_list_count(path, &n)) return s;
  std::vector<tag_t> guides(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int k = 0; k < n; ++k) UF_MODL_ask_list_item(path, k, &guides[static_cast<std::size_t>(k)]);
  return sweep_along("UF_MODL_create_extrusion_path1", "SWEEP_GUIDE", section, offsets, guides, nullptr, features);
}

int UF_MODL_create_sweep(const UF_STRING_t* guide, const UF_STRING_t* section, const UF_STRING_t* spine,
                         const UF_METHOD_t* orientation, const UF_METHOD_t* scaling, const int* alignment,
                         const int* inter, const int* body_type, UF_FEATURE_SIGN sign, const double tol[3],
                         tag_t* feature) {
  (void)alignment;
  (void)inter;
  (void)tol;
  if (int s = nx_enter("UF_MODL_create_sweep")) return s;
  if (feature) *feature = NULL_TAG;
  if (!guide || !section || !orientation || !scaling || !body_type || !feature) return UF_ERR_NULL_ARGUMENT;
  if (spine && spine->num != 0) return UF_MODL_ERR_NOT_EVALUATED;
  if (sign != UF_NULLSIGN || *body_type != 1 || (orientation->method != 1 && orientation->method != 2) ||
      scaling->method != 1 || scaling->value[0] != 1.0)
    return UF_ERR_BAD_VALUE;
  if (guide->num != 1 || section->num != 1 || !guide->string || !section->string || !guide->id || !section->id)
    return UF_ERR_BAD_VALUE;
  std::vector<tag_t> guides(guide->id, guide->id + (guide->string[0] > 0 ? guide->string[0] : 0));
  double binormal[3] = {orientation->value[0], orientation->value[1], orientation->value[2]};
  const double l = std::sqrt(binormal[0] * binormal[0] + binormal[1] * binormal[1] + binormal[2] * binormal[2]);
  if (orientation->method == 2) {
    if (!(l > 0)) return UF_ERR_BAD_VALUE;
    for (double& c : binormal) c /= l;
  }
  uf_list_p_t curves = nullptr;
  UF_MODL_create_list(&curves);
  for (int k = 0; k < section->string[0]; ++k) UF_MODL_put_list_item(curves, section->id[k]);
  uf_list_p_t made = nullptr;
  const int status = sweep_along("UF_MODL_create_sweep", "SWEEP", curves, nullptr, guides,
                                 orientation->method == 2 ? binormal : nullptr, &made);
  UF_MODL_delete_list(&curves);
  if (status != 0) return status;
  UF_MODL_ask_list_item(made, 0, feature);
  UF_MODL_delete_list(&made);
  // The orientation after the sweep's data, for its readers: the method
  // and the vector as given.
  Nx_part* part = nx_work();
  const int local = part->locals.at(*feature);
  Store_object o = *store_find(part->store, local);
  auto& data = o.properties[nx_f_data].reals;
  data.push_back(orientation->method);
  data.insert(data.end(), orientation->value, orientation->value + 3);
  nx_replace(*part, local, std::move(o));
  return 0;
}

bool nx_chain_sweep_layout(const std::vector<double>& d, std::size_t size, std::size_t inputs, std::size_t section,
                           std::size_t* path, bool* points, bool* digests) {
  // The count with the points (and digests) is 1 more than a multiple of
  // 3 and of none of the other layouts' sizes, the oldest pieces' ends a
  // multiple of 6.
  const bool with_digests = size == nx_chain_sweep_size(inputs, true);
  if (digests) *digests = with_digests;
  *points = with_digests || size == nx_chain_sweep_size(inputs, false);
  if (*points) {
    const double most = static_cast<double>(inputs) - static_cast<double>(section);
    if (!(d[0] >= 1) || d[0] != std::floor(d[0]) || !(d[0] <= most)) return false;
    *path = static_cast<std::size_t>(d[0]);
    return true;
  }
  *path = size / 6;
  return size % 6 == 0;
}

// ---- Sweeps along a guide made again from their curves ----

namespace {

// How a sweep's record is laid out: along one line an extrusion's data
// with its two limits as expressions and the guide its last input; along
// a chain no expressions, the path's curves before the section's among its
// inputs, and the data of nx_chain_sweep_layout (chain_data).  A free-form
// sweep's data ends with its orientation (method and vector).
struct Sweep_form {
  bool line = false;
  std::size_t path = 0;         // the pieces of a chain's path
  bool points = false;          // a chain's data keeps its curves' points
  bool digests = false;         // and their digests
  std::size_t orientation = 0;  // values of the orientation ending the data
};

bool sweep_form(const Nx_part& part, int feature, Sweep_form& form) {
  const Store_object* o = store_find(part.store, feature);
  if (!o || o->type != nx_feature) return false;
  const std::string& kind = o->properties[nx_f_kind].text;
  if (kind != "SWEEP" && kind != "SWEEP_GUIDE") return false;
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const std::vector<int>& inputs = o->properties[nx_f_inputs].ints;
  const std::size_t exps = o->properties[nx_f_expressions].ints.size();
  form.orientation = kind == "SWEEP" ? 4 : 0;
  if (exps == 0) {
    if (d.size() < form.orientation) return false;
    if (!nx_chain_sweep_layout(d, d.size() - form.orientation, inputs.size(), 1, &form.path, &form.points,
                               &form.digests))
      return false;
    return form.points || (form.path > 0 && form.path < inputs.size());
  }
  // Sweeps along a line made before the layer kept the guide among the
  // inputs are not made again.
  const Store_object* guide = inputs.size() >= 2 ? store_find(part.store, inputs.back()) : nullptr;
  form.line = true;
  return exps == 2 && guide && guide->type == nx_line && d.size() > 5 + form.orientation;
}

// The pieces of a chain sweep's path and section from its curves as they
// are now.
int chain_of_record(const Nx_part& part, int feature, const Sweep_form& form, std::vector<Kernel_pipe_piece>& path,
                    std::vector<Kernel_pipe_piece>& loop, Piece_arrays& arrays) {
  const std::vector<int>& inputs = store_find(part.store, feature)->properties[nx_f_inputs].ints;
  std::vector<tag_t> guides, section;
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const tag_t tag = store_find(part.store, inputs[k]) ? nx_session_tag(part, inputs[k]) : NULL_TAG;
    if (tag == NULL_TAG) return UF_ERR_BAD_TAG;
    (k < form.path ? guides : section).push_back(tag);
  }
  std::vector<int> locals;
  return chain_pieces(const_cast<Nx_part&>(part), guides, section, path, loop, locals, arrays);
}

// Whether two values agree to the rounding of the numbers.
bool same_value(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

}  // namespace

bool nx_sweep_made_again(const Nx_part& part, int feature) {
  Sweep_form form;
  return sweep_form(part, feature, form);
}

int nx_sweep_data_now(const Nx_part& part, int feature, std::vector<double>& data) {
  Sweep_form form;
  if (!sweep_form(part, feature, form)) return UF_MODL_ERR_NOT_EVALUATED;
  const Store_object* o = store_find(part.store, feature);
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const std::vector<double> orientation(d.end() - static_cast<std::ptrdiff_t>(form.orientation), d.end());
  data.clear();
  if (form.line) {
    // The section's profile, then the guide's direction and length.
    const std::vector<int>& inputs = o->properties[nx_f_inputs].ints;
    const std::vector<int> section(inputs.begin(), inputs.end() - 1);
    if (int s = nx_sweep_profile(part, section, data)) return s;
    const std::vector<double>& ends = store_find(part.store, inputs.back())->properties[nx_p_first].reals;
    double along[3], length = 0;
    for (int i = 0; i < 3; ++i) {
      along[i] = ends[static_cast<std::size_t>(3 + i)] - ends[static_cast<std::size_t>(i)];
      length += along[i] * along[i];
    }
    length = std::sqrt(length);
    if (!(length > 0)) return UF_ERR_BAD_VALUE;
    // A guide that has not moved keeps the values the sweep was made with.
    const std::size_t at = d.size() - form.orientation - 5;
    bool moved = !same_value(length, d[at + 4]);
    for (int i = 0; i < 3; ++i) moved = moved || !same_value(along[i] / length, d[at + static_cast<std::size_t>(i)]);
    if (moved) {
      for (double v : along) data.push_back(v / length);
      data.insert(data.end(), {0.0, length});
    } else {
      data.insert(data.end(), d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + 5));
    }
  } else {
    std::vector<Kernel_pipe_piece> path, loop;
    Piece_arrays arrays;
    if (int s = chain_of_record(part, feature, form, path, loop, arrays)) return s;
    // Its curves' points and digests as they are now: a curve changed in
    // any way since the sweep was made shows (a sweep of a part saved
    // before the digests sees a change of its curves' points, one saved
    // before the points only its path's ends).
    if (form.points) {
      if (int s = chain_data(part, o->properties[nx_f_inputs].ints, form.path, form.digests, data)) return s;
    } else {
      data = path_data(path, nx_metres(part));
    }
  }
  data.insert(data.end(), orientation.begin(), orientation.end());
  return 0;
}

int nx_sweep_body(const Nx_part& part, int feature, int* kernel) {
  *kernel = 0;
  Sweep_form form;
  if (!sweep_form(part, feature, form)) return UF_MODL_ERR_NOT_EVALUATED;
  const std::vector<double>& d = store_find(part.store, feature)->properties[nx_f_data].reals;
  const double m = nx_metres(part);
  if (form.line) {
    const std::vector<double> extrusion(d.begin(), d.end() - static_cast<std::ptrdiff_t>(form.orientation));
    return nx_extrusion_body(extrusion, m, kernel);
  }
  std::vector<Kernel_pipe_piece> path, loop;
  Piece_arrays arrays;
  if (int s = chain_of_record(part, feature, form, path, loop, arrays)) return s;
  // A free-form sweep keeps its fixed binormal (method 2).
  double binormal[3] = {0, 0, 0};
  bool fixed = false;
  if (form.orientation != 0 && d[d.size() - 4] == 2) {
    const double l = std::sqrt(d[d.size() - 3] * d[d.size() - 3] + d[d.size() - 2] * d[d.size() - 2] +
                               d[d.size() - 1] * d[d.size() - 1]);
    if (!(l > 0)) return UF_ERR_BAD_VALUE;
    for (int i = 0; i < 3; ++i) binormal[i] = d[d.size() - 3 + static_cast<std::size_t>(i)] / l;
    fixed = true;
  }
  return chain_sweep(path, loop, fixed ? binormal : nullptr, kernel);
}
