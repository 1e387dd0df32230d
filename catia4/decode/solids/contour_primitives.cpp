#include "catia4/decode/solids/contour_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/solids/contour_curves.h"
#include "catia4/decode/solids/contour_prepare.h"
#include "catia4/decode/solids/contour_support.h"
#include "catia4/decode/solids/primitive_append.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/references.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int be16(const std::vector<unsigned char>& r, size_t at) { return (r[at] << 8) | r[at + 1]; }

std::string text_of(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", v);
  return buf;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The curve elements named by the node's Index entry from word 10 on.
bool node_curve_elements(int entry, int total, std::vector<int>& curves) {
  for (int k = 0; k < total; ++k) {
    const int target = get_element_word(entry, 10 + k);
    const int data = target < 0 ? -1 : get_element_word(target, 5);
    if (data < 0) return false;
    curves.push_back(data / 2 + 1);
  }
  return true;
}

}  // namespace

void get_prism_record(int, int solid, int node, Prism_record& out, int& error) {
  out = Prism_record{};
  std::vector<unsigned char> rec;
  int entry = -1;
  error = read_node_record(node, rec, &entry);
  if (error == 0 && rec.size() < 154) error = 1992;
  if (error != 0) {
    log_error("Error: reading prism data - solid %d\n", solid);
    return;
  }
  node_real(rec, 6, &out.word6);  // the 4-byte real is not used
  for (int i = 0; i < 3; ++i) node_real(rec, 8 + 2 * i, &out.sweep[i]);
  for (int i = 0; i < 4; ++i) {
    node_real(rec, 14 + 2 * i, &out.start_plane[i]);
    node_real(rec, 22 + 2 * i, &out.end_plane[i]);
  }
  const int n = be16(rec, 152);
  if (n < 1 || 154 + 2 * static_cast<size_t>(n) > rec.size()) {
    error = 1992;
    log_error("Error: reading prism data - solid %d\n", solid);
    return;
  }
  int total = 0;
  for (int k = 0; k < n; ++k) {
    const int c = be16(rec, 154 + 2 * static_cast<size_t>(k));
    out.counts.push_back(c);
    total += c;
  }
  if (!node_curve_elements(entry, total, out.curves)) {
    error = 1992;
    log_error("Error: reading prism data - solid %d\n", solid);
  }
}

int check_prism_direction(const double contour[12], double start[12], double end[12], double direction[3],
                          double distances[2], int& parallel) {
  const double* nb = contour + 9;
  bool both = true;
  for (double* p : {start, end}) {
    if (dot(p + 9, nb) < 0)
      for (int k = 0; k < 3; ++k) p[6 + k] = -p[6 + k], p[9 + k] = -p[9 + k];
    if (std::fabs(std::fabs(dot(p + 9, nb)) - 1) > 1e-5) both = false;
  }
  parallel = both ? 1 : 0;
  if (both)
    for (double* p : {start, end})
      for (int k = 3; k < 12; ++k) p[k] = contour[k];
  double d[2];
  for (int i = 0; i < 2; ++i) {
    const double* p = i == 0 ? start : end;
    const double r[3] = {p[0] - contour[0], p[1] - contour[1], p[2] - contour[2]};
    d[i] = dot(r, nb);
  }
  double s = dot(direction, nb);
  if (s < 0) {
    for (int k = 0; k < 3; ++k) direction[k] = -direction[k];
    s = -s;
  }
  if (s < 1e-4) {
    log_error("Sweep vector in plane of contour\n");
    return -1;
  }
  distances[0] = d[0] / s;
  distances[1] = d[1] / s;
  if (distances[0] > distances[1]) {
    std::swap(distances[0], distances[1]);
    for (int k = 0; k < 9; ++k) std::swap(start[k], end[k]);
  }
  return 0;
}

int read_contour_curves(int model, std::vector<int>& counts, std::vector<int>& curves, std::vector<int>& sources,
                        std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error) {
  double* data = nullptr;
  int capacity = 0;
  std::vector<int> out, out_sources;
  size_t at = 0;
  auto fail = [&](int code) {
    error = code;
    delete[] data;
    return -1;
  };
  for (int& n : counts) {
    const int listed = n;
    if (run_settings.debug_level == 21) {
      // The contour's elements, then the elements the node named for them.
      for (int pass = 0; pass < 2; ++pass) {
        log_debug(pass == 0 ? "<FEAT> : Contour curves " : "<FEAT> : Original ids   ");
        for (int j = 0; j < listed && at + static_cast<size_t>(j) < curves.size(); ++j) {
          const size_t k = at + static_cast<size_t>(j);
          log_continue(" %d", pass == 0 || k >= sources.size() ? curves[k] : sources[k]);
        }
        log_continue(" \n");
      }
    }
    for (int j = 0; j < listed; ++j, ++at) {
      const int element = curves[at];
      const int source = at < sources.size() ? sources[at] : element;
      Catia4_entity_info info{};
      const int ier = entity_info(model, element, info);
      if (ier != 0) {
        log_error("ERROR  : in contour curve processing %d", ier);
        log_continue("  curve %d\n", element);
        return fail(ier);
      }
      const int rc = read_element_data(model, element, std::max(info.size, 500), &data, &capacity);
      if (rc != 0) {
        log_error("ERROR  : in contour curve access %d", rc);
        log_continue("  curve %d\n", element);
        return fail(rc);
      }
      auto made = [&](int gco_id) {
        block.gco_data[gco_id].he_id = source;
        if (source > 0 && source < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(source)] = gco_id;
        out_sources.push_back(source);
        if (run_settings.debug_level == 21)
          log_info("<FEAT> : contour curve catia id %d type %d - gco id %d\n", element, info.type, gco_id);
      };
      if (info.type == 3 || info.type == 203) {
        std::vector<PCURVE*> pieces;
        if (read_segmented_curve(data, capacity, pieces) != 0 ||
            !reserve_gco_slots(&block, count, static_cast<int>(pieces.size()))) {
          for (PCURVE*& q : pieces) free_pcurve(&q);
          log_error("ERROR  : in contour curve read - catia id %d type %d\n", element, info.type);
          return fail(-1);
        }
        // The curve gives its pieces; with none it leaves its contour.
        n += static_cast<int>(pieces.size()) - 1;
        for (PCURVE* q : pieces) {
          HEntity_definition& slot = block.gco_data[count];
          slot.header = create_entity_header(600, GCO_PCURVE, info.layer, 'm', 'y', 'y', 'g');
          slot.entity = q;
          if (slot.header == nullptr) {
            log_error("ERROR  : in contour curve read - catia id %d type %d\n", element, info.type);
            return fail(-1);
          }
          made(count);
          out.push_back(count);
          ++count;
        }
        continue;
      }
      if (!reserve_gco_slots(&block, count, 1) || dr_cat_ent(model, element, data, capacity, info.type, info.stype, info.layer,
                                               'g', &block.gco_data[count]) != 0) {
        log_error("ERROR  : in contour curve read - catia id %d type %d\n", element, info.type);
        return fail(-1);
      }
      made(count);
      out.push_back(count);
      ++count;
    }
  }
  curves = out;
  sources = out_sources;
  delete[] data;
  return 0;
}

void read_prism_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                          std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error) {
  Contour_support support;
  read_element_record(model, solid, node, support, error);
  if (error != 0) {
    log_error("Error: reading prism contour data - solid %d\n", solid);
    return;
  }
  Prism_record rec;
  get_prism_record(model, solid, node, rec, error);
  if (error != 0) return;
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  std::vector<int> counts = rec.counts;
  std::vector<int> curves = rec.curves;
  std::vector<int> sources;
  if (expand_contour_composites(model, counts, curves, sources, error) != 0) return;
  if (read_contour_curves(model, counts, curves, sources, gco_ids, block, count, error) != 0) return;
  if (!reserve_gco_slots(&block, count, static_cast<int>(counts.size()) + 1)) {
    error = 1998;
    return;
  }
  split_single_curve_contours(counts, curves, block.gco_data, count);
  // The curves made are in use: the block's operations address them.
  if (block.num_ents < count) block.num_ents = count;
  error = -1;
  double direction[3];
  place_vector(trasfc, rec.sweep, direction);
  const double l2 = dot(direction, direction);
  if (l2 < 1e-7) {
    log_error("Invalid sweep vector\n");
    return;
  }
  for (double& v : direction) v /= std::sqrt(l2);
  double frame[12] = {};
  std::vector<int> kept;
  size_t at = 0;
  for (int& n : counts) {
    std::vector<int> ids(curves.begin() + static_cast<long>(at), curves.begin() + static_cast<long>(at) + n);
    at += static_cast<size_t>(n);
    if (prepare_contour(&block, ids, support.flag, support.frame, traspa, trasfc, frame) != 0) return;
    n = static_cast<int>(ids.size());
    kept.insert(kept.end(), ids.begin(), ids.end());
  }
  curves = kept;
  at = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    // The contour plane record stands where the closing points would be:
    // prism contours are taken as closed.
    std::vector<int> ids(curves.begin() + static_cast<long>(at), curves.begin() + static_cast<long>(at) + counts[k]);
    if (orient_contour(block.gco_data, ids, 1, nullptr, frame, k == 0 ? 1 : -1) != 0) return;
    std::copy(ids.begin(), ids.end(), curves.begin() + static_cast<long>(at));
    at += static_cast<size_t>(counts[k]);
  }
  double limits[2][12];
  for (int i = 0; i < 2; ++i) {
    const double* p = i == 0 ? rec.start_plane : rec.end_plane;
    double values[9];
    contour_plane_frame(p[0], p[1], p[2], p[3], values);
    double plane[12];
    if (plane_from_vectors(values, plane) != 0 || transform_plane_frame(trasfc, plane, limits[i]) != 0) return;
  }
  double distances[2];
  int parallel = 0;
  if (check_prism_direction(frame, limits[0], limits[1], direction, distances, parallel) != 0) return;
  const std::string t1 = text_of(distances[0]), t2 = text_of(distances[1]);

  std::vector<CONT_DOM*> doms;
  at = 0;
  for (int n : counts) {
    std::vector<double> values(static_cast<size_t>(n), 0.0);
    std::vector<const char*> texts(static_cast<size_t>(n), "0.0");
    doms.push_back(create_cont_dom(2600, n, curves.data() + at, values.data(), texts.data()));
    at += static_cast<size_t>(n);
  }
  CONT_SOL* sol = create_cont_sol(2600, static_cast<int>(doms.size()), doms.data(), support.flag);
  const double axes[9] = {frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[6], frame[7], frame[8]};
  CONT_DEF* def = sol != nullptr ? create_cont_def(2600, 1, &sol, axes) : nullptr;
  FEATURE_INFO* info = create_feature_info(0);
  double f1[9], f2[9];
  for (int k = 0; k < 9; ++k) f1[k] = limits[0][k], f2[k] = limits[1][k];
  PLSWP* plswp = def != nullptr ? create_plswp(2600, info, def, direction, parallel, distances[0], t1.c_str(),
                                              distances[1], t2.c_str(), f1, f2, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0", 0)
                                : nullptr;
  for (CONT_DOM*& d : doms) free_cont_dom(&d);
  free_cont_sol(&sol);
  free_cont_def(&def);
  free_feature_info(&info);
  error = append_primitive(solid, layer, 8, plswp, free_plswp, block, count);
}

void get_pyramid_record(int, int solid, int node, Pyramid_record& out, int& error) {
  out = Pyramid_record{};
  std::vector<unsigned char> rec;
  int entry = -1;
  error = read_node_record(node, rec, &entry);
  if (error == 0 && rec.size() < 92) error = 1992;
  if (error == 0) {
    node_real(rec, 6, &out.word6);  // the 4-byte real is not used
    for (int i = 0; i < 3; ++i) node_real(rec, 8 + 2 * i, &out.apex[i]);
    if (!node_curve_elements(entry, be16(rec, 90), out.curves)) error = 1992;
  }
  if (error != 0) log_error("Error: reading pyramid data - solid %d\n", solid);
}

void read_pyramid_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                            std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error) {
  Contour_support support;
  read_element_record(model, solid, node, support, error);
  if (error != 0) {
    log_error("Error: reading pyramid contour data - solid %d\n", solid);
    return;
  }
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  Pyramid_record rec;
  get_pyramid_record(model, solid, node, rec, error);
  if (error != 0) return;
  std::vector<int> counts = {static_cast<int>(rec.curves.size())};
  std::vector<int> curves = rec.curves;
  std::vector<int> sources;
  if (expand_contour_composites(model, counts, curves, sources, error) != 0) return;
  if (read_contour_curves(model, counts, curves, sources, gco_ids, block, count, error) != 0) return;
  if (!reserve_gco_slots(&block, count, 2)) {
    error = 1998;
    return;
  }
  if (support.flag == 1) split_single_curve_contours(counts, curves, block.gco_data, count);
  if (block.num_ents < count) block.num_ents = count;
  double apex[3];
  place_point(trasfc, rec.apex, apex);
  double frame[12];
  error = -1;
  if (prepare_contour(&block, curves, support.flag, support.frame, traspa, trasfc, frame) != 0) return;
  // The pyramid's contour is taken as closed (its reader has no closing
  // points to give).
  if (orient_contour(block.gco_data, curves, 1, nullptr, frame, 1) != 0) return;
  FEATURE_INFO* info = create_feature_info(0);
  PRMD* prmd = create_prmd(2600, info, static_cast<int>(curves.size()), curves.data(), apex, frame);
  free_feature_info(&info);
  error = append_primitive(solid, layer, 9, prmd, free_prmd, block, count);
}

void get_pipe_record(int, int solid, int node, Pipe_record& out, int& error) {
  out = Pipe_record{};
  std::vector<unsigned char> rec;
  int entry = -1;
  error = read_node_record(node, rec, &entry);
  if (error == 0 && rec.size() < 44) error = 1992;
  if (error == 0) {
    node_real(rec, 6, &out.word6);  // the 4-byte real is not used
    out.facets = static_cast<int16_t>(be16(rec, 30));
    node_real(rec, 8, &out.radius);
    if (!node_curve_elements(entry, be16(rec, 42), out.curves)) error = 1992;
  }
  if (error != 0) log_error("Error: reading pipe data - solid %d\n", solid);
}

int prepare_pipe_spine(GCO_block_struct* block, std::vector<int>& ids, int closed, const double traspa[12],
                       const double trasfc[12]) {
  HEntity_definition* slots = block->gco_data;
  for (int id : ids) {
    ENTITY_HEADER* h = slots[id].header;
    if (h == nullptr) return -1;
    if (h->entity_type == GCO_CONIC && convert_conic_slot_to_pcurve(slots, id) != 0) return -1;
    if (h->entity_type == GCO_STRING && string_to_line_pcurve(slots, id) != 0) return -1;
    for (const double* t : {traspa, trasfc}) {
      Gco_transform m;
      std::memcpy(m, t, sizeof m);
      if (transform_entity_scaled(block, id, m) != 0) return -1;
    }
  }
  std::vector<double> ends;
  for (int id : ids) {
    double e[6];
    if (eval_gco_curve_ends(block, id, e) != 0) return -1;
    ends.insert(ends.end(), e, e + 6);
  }
  const size_t n = ids.size();
  if (n > 1) {
    std::vector<int> orient;
    chain_contour_curves(ends, ids, orient);
    for (size_t i = 0; i < n; ++i) {
      if (orient[i] >= 0) continue;
      reverse_contour_curve(slots, ids[i]);
      for (size_t d = 0; d < 3; ++d) std::swap(ends[6 * i + d], ends[6 * i + 3 + d]);
    }
  }
  auto join = [&](size_t a, size_t b) {
    for (size_t d = 0; d < 3; ++d) ends[6 * a + 3 + d] = ends[6 * b + d] = 0.5 * (ends[6 * a + 3 + d] + ends[6 * b + d]);
  };
  for (size_t k = 1; k < n; ++k) join(k - 1, k);
  if (closed == 1 && n > 0) join(n - 1, 0);
  for (size_t i = 0; i < n; ++i) {
    HEntity_definition& s = slots[ids[i]];
    if (s.header->entity_type != GCO_PCURVE) continue;
    PCURVE* c = static_cast<PCURVE*>(s.entity);
    for (int d = 0; d < 3; ++d) {
      c->poles[0][d] = ends[6 * i + static_cast<size_t>(d)] - c->origin[d];
      c->poles[c->npoints - 1][d] = ends[6 * i + 3 + static_cast<size_t>(d)] - c->origin[d];
    }
    free_pcurve_cache(&c->cache);
  }
  return 0;
}

double pipe_chord_tolerance(double radius, int facets) {
  if (facets < 1) {
    // No facets would give no chord at all.
    log_warning("Warning: pipe facet count %d taken as 1\n", facets);
    facets = 1;
  }
  return (1 - std::cos(M_PI / (4.0 * facets))) * radius;
}

void read_pipe_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                         std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error) {
  Contour_support support;
  read_element_record(model, solid, node, support, error);
  if (error != 0) {
    log_error("Error: reading pipe contour data - solid %d\n", solid);
    return;
  }
  Pipe_record rec;
  get_pipe_record(model, solid, node, rec, error);
  if (error != 0) return;
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  std::vector<int> counts = {static_cast<int>(rec.curves.size())};
  std::vector<int> curves = rec.curves;
  std::vector<int> sources;
  if (expand_contour_composites(model, counts, curves, sources, error) != 0) return;
  if (read_contour_curves(model, counts, curves, sources, gco_ids, block, count, error) != 0) {
    error = -1;
    return;
  }
  if (block.num_ents < count) block.num_ents = count;
  error = -1;
  if (prepare_pipe_spine(&block, curves, support.flag, traspa, trasfc) != 0) return;
  const double chord = pipe_chord_tolerance(rec.radius, rec.facets);
  const std::string text = text_of(rec.radius);
  FEATURE_INFO* info = create_feature_info(0);
  PPIPE* pipe = create_ppipe(2600, info, static_cast<int>(curves.size()), curves.data(), rec.radius, text.c_str(),
                             0.0, "0.0", chord);
  free_feature_info(&info);
  error = append_primitive(solid, layer, 7, pipe, free_ppipe, block, count);
}

namespace {

void cross(const double* a, const double* b, double* out) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int k = 0; k < 3; ++k) out[k] = r[k];
}

bool normalise(double* v) {
  const double l = std::sqrt(dot(v, v));
  if (!(l > 0)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

double units_factor() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// A straight curve with both ends on the axis.
bool curve_on_axis(GCO_block_struct* block, int id, const double point[3], const double w[3], double tol) {
  const HEntity_definition& s = block->gco_data[id];
  if (s.header == nullptr || s.entity == nullptr) return false;
  if (s.header->entity_type == GCO_STRING) {
    const STRING* str = static_cast<const STRING*>(s.entity);
    if (str->nsections != 1 || str->sections[0].npoints != 2) return false;
  } else if (s.header->entity_type == GCO_PCURVE) {
    if (static_cast<const PCURVE*>(s.entity)->npoints != 2) return false;
  } else {
    return false;
  }
  double e[6];
  if (eval_gco_curve_ends(block, id, e) != 0) return false;
  for (int k = 0; k < 2; ++k) {
    const double r[3] = {e[3 * k] - point[0], e[3 * k + 1] - point[1], e[3 * k + 2] - point[2]};
    if (!(std::fabs(dot(r, w)) < tol)) return false;
  }
  return true;
}

// Moves the start (end 0) or end (end 1) of a STRING or PCURVE to p.
void move_curve_end(HEntity_definition& s, int end, const double p[3]) {
  if (s.header->entity_type == GCO_STRING) {
    STRING* str = static_cast<STRING*>(s.entity);
    STRING_SECTION& sec = str->sections[end == 0 ? 0 : str->nsections - 1];
    sec.points[end == 0 ? 0 : sec.npoints - 1] = GCO_XYZ{p[0], p[1], p[2]};
  } else if (s.header->entity_type == GCO_PCURVE) {
    PCURVE* c = static_cast<PCURVE*>(s.entity);
    const int k = end == 0 ? 0 : c->npoints - 1;
    for (int d = 0; d < 3; ++d) c->poles[k][d] = p[d] - c->origin[d];
    free_pcurve_cache(&c->cache);
  }
}

}  // namespace

void get_vase_record(int, int solid, int node, Vase_record& out, int& error) {
  out = Vase_record{};
  std::vector<unsigned char> rec;
  int entry = -1;
  error = read_node_record(node, rec, &entry);
  if (error == 0 && rec.size() < 132) error = 1992;
  if (error == 0) {
    node_real(rec, 6, &out.word6);  // the 4-byte real and the word-7 integer are not used
    for (int i = 0; i < 3; ++i) {
      node_real(rec, 8 + 2 * i, &out.axis_dir[i]);
      node_real(rec, 14 + 2 * i, &out.axis_point[i]);
    }
    node_real(rec, 20, &out.start_angle);
    node_real(rec, 22, &out.end_angle);
    if (!node_curve_elements(entry, be16(rec, 130), out.curves)) error = 1992;
  }
  if (error != 0) log_error("Error: reading vase data - solid %d\n", solid);
}

int check_vase_axis(const double point[3], const double direction[3], double plane_record[9]) {
  const double f = units_factor();
  const double tol = f > 0.1 ? 0.01 / f : 0.01;
  double frame[12];
  if (plane_from_vectors(plane_record, frame) != 0) {
    log_error("Error: in contour plane - degenerate vectors\n");
    return -1;
  }
  const double* n = frame + 9;
  const double nd = dot(n, direction);
  if (std::fabs(nd) > tol) {
    log_error("Error: in contour plane - axis is not parallel to plane\n");
    log_error("Error: is %f per unit axis\n", nd);
    log_error("Invalid rotational solid\n");
    return -1;
  }
  const double r[3] = {point[0] - frame[0], point[1] - frame[1], point[2] - frame[2]};
  const double g = dot(r, n);
  if (std::fabs(g) > tol) {
    log_error("Error: in rotational solid definition - axis is not in contour plane\n");
    log_error("Error: is %f \n", g);
    log_error("Warning: only - continuing with corrected plane definition\n");
    set_read_error_flag();
  }
  for (int k = 0; k < 3; ++k) plane_record[3 * k] += g * n[k];
  return 0;
}

int close_open_vase_contour(GCO_block_struct* block, std::vector<int>& ids, int& closed, const double point[3],
                            double direction[3], const double frame[12], double closing[12]) {
  const double tol = 0.001 / units_factor();
  double n[3], w[3];
  cross(frame + 3, frame + 6, n);
  cross(direction, n, w);
  if (!normalise(w)) return -1;
  cross(n, w, direction);
  if (!normalise(direction)) return -1;
  if (closed == 1) {
    for (size_t i = 0; i < ids.size(); ++i) {
      if (!curve_on_axis(block, ids[i], point, w, tol)) continue;
      std::vector<int> rotated(ids.begin() + static_cast<long>(i) + 1, ids.end());
      rotated.insert(rotated.end(), ids.begin(), ids.begin() + static_cast<long>(i));
      ids = rotated;
      closed = 0;
      break;
    }
    if (closed == 1) return 0;
  } else {
    if (!ids.empty() && curve_on_axis(block, ids.front(), point, w, tol)) ids.erase(ids.begin());
    if (!ids.empty() && curve_on_axis(block, ids.back(), point, w, tol)) ids.pop_back();
  }
  if (ids.empty()) return -1;
  // The ends of whatever curves the profile ends with.
  double first[6], last[6];
  if (eval_gco_curve_ends(block, ids.front(), first) != 0 || eval_gco_curve_ends(block, ids.back(), last) != 0)
    return -1;
  double S[3] = {first[0], first[1], first[2]}, E[3] = {last[3], last[4], last[5]};
  auto along = [&](const double* p) {
    const double r[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
    return dot(r, w);
  };
  const double ts = along(S), te = along(E);
  double fs[3], fe[3];
  for (int k = 0; k < 3; ++k) fs[k] = S[k] - ts * w[k], fe[k] = E[k] - te * w[k];
  if (std::fabs(ts) < tol) {
    move_curve_end(block->gco_data[ids.front()], 0, fs);
    for (int k = 0; k < 3; ++k) S[k] = fs[k];
  }
  if (std::fabs(te) < tol) {
    move_curve_end(block->gco_data[ids.back()], 1, fe);
    for (int k = 0; k < 3; ++k) E[k] = fe[k];
  }
  const double gap[3] = {fs[0] - fe[0], fs[1] - fe[1], fs[2] - fe[2]};
  // Both ends off the axis, on whichever side of it.
  if (std::sqrt(dot(gap, gap)) < tol && std::fabs(ts) > tol && std::fabs(te) > tol) {
    log_error("Error: in open contour closure - end points coincident\n");
    log_error("Invalid rotational solid\n");
    return -1;
  }
  const double* pts[4] = {S, fs, E, fe};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) closing[3 * i + k] = pts[i][k];
  return 0;
}

void read_vase_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                         std::vector<int>& gco_ids, GCO_block_struct& block, int& count, int& error) {
  Contour_support support;
  read_element_record(model, solid, node, support, error);
  if (error != 0) {
    log_error("Error: reading vase contour data - solid %d\n", solid);
    return;
  }
  Vase_record rec;
  get_vase_record(model, solid, node, rec, error);
  if (error != 0) return;
  int layer = 0, status = 0;
  cirlay(model, node, layer, status);
  double plane_record[9];
  for (int k = 0; k < 9; ++k) plane_record[k] = support.frame[k];
  if (check_vase_axis(rec.axis_point, rec.axis_dir, plane_record) != 0) {
    error = -1;
    return;
  }
  std::vector<int> counts = {static_cast<int>(rec.curves.size())};
  std::vector<int> curves = rec.curves;
  std::vector<int> sources;
  if (expand_contour_composites(model, counts, curves, sources, error) != 0) return;
  if (read_contour_curves(model, counts, curves, sources, gco_ids, block, count, error) != 0) return;
  error = -1;
  if (!reserve_gco_slots(&block, count, 2)) {
    error = 1998;
    return;
  }
  int closed = support.flag;
  if (closed == 1) split_single_curve_contours(counts, curves, block.gco_data, count);
  if (block.num_ents < count) block.num_ents = count;
  double point[3], direction[3];
  place_point(trasfc, rec.axis_point, point);
  place_vector(trasfc, rec.axis_dir, direction);
  if (dot(direction, direction) < 1e-7) return;
  normalise(direction);
  double frame[12];
  if (prepare_contour(&block, curves, closed, plane_record, traspa, trasfc, frame) != 0) return;
  double closing[12];
  if (close_open_vase_contour(&block, curves, closed, point, direction, frame, closing) != 0) return;
  if (orient_contour(block.gco_data, curves, closed, closing, frame, 1) != 0) return;
  double a1 = rec.start_angle, a2 = rec.end_angle;
  const double det = trasfc[0] * (trasfc[4] * trasfc[8] - trasfc[7] * trasfc[5]) -
                     trasfc[3] * (trasfc[1] * trasfc[8] - trasfc[7] * trasfc[2]) +
                     trasfc[6] * (trasfc[1] * trasfc[5] - trasfc[4] * trasfc[2]);
  if (det < 0) {
    const double s = a1;
    a1 = -a2;
    a2 = -s;
  }
  const std::string t1 = text_of(a1 * 180 / M_PI), t2 = text_of(a2 * 180 / M_PI);
  const int n = static_cast<int>(curves.size());
  std::vector<double> values(static_cast<size_t>(n), 0.0);
  std::vector<const char*> texts(static_cast<size_t>(n), "0.0");
  CONT_DOM* dom = create_cont_dom(2600, n, curves.data(), values.data(), texts.data());
  CONT_SOL* sol = dom != nullptr ? create_cont_sol(2600, 1, &dom, closed) : nullptr;
  CONT_DEF* def = sol != nullptr ? create_cont_def(2600, 1, &sol, frame) : nullptr;
  FEATURE_INFO* info = create_feature_info(0);
  PRSWP* vase = def != nullptr ? create_prswp(2600, info, def, point, direction, a1, t1.c_str(), a2, t2.c_str(), 0.0,
                                             "0.0", 0.0, "0.0")
                               : nullptr;
  free_cont_dom(&dom);
  free_cont_sol(&sol);
  free_cont_def(&def);
  free_feature_info(&info);
  error = append_primitive(solid, layer, 6, vase, free_prswp, block, count);
}
