// Extrusions, revolutions and sweeps along a guide made again at an
// update: their data from their profiles' curves as they are then (a
// sketch's as its solve left them) and their expressions, and the update's
// solve of the sketches before the features follow them.
//
// The data of an extrusion: its profile (its first entry marked when it
// tapers), the unit direction, the trim's planes when trimmed (on one or
// two planes then its faces, which nx_feature_regenerate.cpp follows), the two
// limits, and the taper when it tapers; its expressions the two limits and
// the taper (parts saved before the layer kept one for an untapered
// extrusion have only the limits).  A revolution: its profile, the axis
// point, the unit axis and the two angles, its expressions the angles.
#include "platform/nxopen/model/nx_profile_regenerate.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

bool extrusion_kind(const std::string& kind) { return kind == "EXTRUDED" || kind == "EXTRUDE"; }

// The objects of the profile among the feature's inputs: its sketches and
// curves (a revolution about a datum axis keeps the axis there too).
std::vector<int> profile_objects(const Nx_part& part, const std::vector<int>& inputs) {
  std::vector<int> objects;
  for (int in : inputs) {
    const Store_object* o = object_of(part, in);
    const int t = o ? o->type : -1;
    if (t == nx_sketch || t == nx_line || t == nx_arc || t == nx_conic || t == nx_spline) objects.push_back(in);
  }
  return objects;
}

}  // namespace

int nx_expression_values_now(const Nx_part& part, const Store_object& feature, std::vector<double>& values) {
  values.clear();
  for (int e : feature.properties[nx_f_expressions].ints) {
    const Store_object* x = object_of(part, e);
    if (!x || x->type != nx_expression) return UF_ERR_EXPRESSION;
    double value = 0;
    if (int s = nx_expression_value(part, x->properties[nx_p_first].text, value)) return s;
    values.push_back(value);
  }
  return 0;
}

bool nx_profile_feature(const Nx_part& part, int feature) {
  const Store_object* o = object_of(part, feature);
  if (!o || o->type != nx_feature) return false;
  const std::string& kind = o->properties[nx_f_kind].text;
  return extrusion_kind(kind) || kind == "REVOLVED" || kind == "SWEEP" || kind == "SWEEP_GUIDE";
}

bool nx_profile_made_again(const Nx_part& part, int feature) {
  if (!nx_profile_feature(part, feature)) return false;
  const Store_object* o = object_of(part, feature);
  const std::string& kind = o->properties[nx_f_kind].text;
  if (kind == "SWEEP" || kind == "SWEEP_GUIDE") return nx_sweep_made_again(part, feature);
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const std::size_t exps = o->properties[nx_f_expressions].ints.size(), at = nx_profile_data_size(d);
  if (at == 0 || profile_objects(part, o->properties[nx_f_inputs].ints).empty()) return false;
  if (kind == "REVOLVED") return exps == 2 && d.size() == at + 8;
  const bool marked = nx_tapered_data(d);
  return (exps == 3 || (exps == 2 && !marked)) && d.size() >= at + 5 + (marked ? 1 : 0);
}

int nx_profile_data_now(const Nx_part& part, int feature, std::vector<double>& data) {
  data.clear();
  if (!nx_profile_made_again(part, feature)) return UF_MODL_ERR_NOT_EVALUATED;
  const Store_object& o = *object_of(part, feature);
  const std::string& kind = o.properties[nx_f_kind].text;
  if (kind == "SWEEP" || kind == "SWEEP_GUIDE") return nx_sweep_data_now(part, feature, data);
  const std::vector<double>& d = o.properties[nx_f_data].reals;
  std::vector<double> values;
  if (int s = nx_expression_values_now(part, o, values)) return s;
  std::vector<double> profile;
  if (int s = nx_sweep_profile(part, profile_objects(part, o.properties[nx_f_inputs].ints), profile)) return s;
  const std::size_t at = nx_profile_data_size(d);
  // What lies between the profile and the values stays: a revolution's
  // axis; an extrusion's direction and the trim's planes.
  const std::size_t values_at = kind == "REVOLVED" ? at + 6 : d.size() - 2 - (nx_tapered_data(d) ? 1 : 0);
  data = profile;
  const double taper = values.size() == 3 ? values[2] : 0;
  if (taper != 0) data[0] += data[0] < 0 ? -nx_tapered_mark : nx_tapered_mark;
  data.insert(data.end(), d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(values_at));
  data.insert(data.end(), values.begin(), values.begin() + 2);
  if (taper != 0) data.push_back(taper);
  return 0;
}

bool nx_profile_curves_moved(const Nx_part& part, int feature) {
  const std::set<int>& moved = part.features.moved;
  // A tube is made again along its path's curves as they are too.
  if (moved.empty() || !(nx_profile_feature(part, feature) || nx_tube_made_from_values(part, feature))) return false;
  for (int in : object_of(part, feature)->properties[nx_f_inputs].ints) {
    if (moved.count(in)) return true;
    const Store_object* o = object_of(part, in);
    if (o && o->type == nx_sketch)
      for (int g : o->properties[nx_s_geometry].ints)
        if (moved.count(g)) return true;
  }
  return false;
}

void nx_profile_follow(Nx_part& part, int feature) {
  const Store_object* o = object_of(part, feature);
  if (!o || !nx_sweep_made_again(part, feature)) return;
  const std::vector<int>& exps = o->properties[nx_f_expressions].ints;
  if (exps.size() != 2) return;
  // A sweep along a line runs over the guide's length.
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const double end = d[d.size() - 1 - (o->properties[nx_f_kind].text == "SWEEP" ? 4 : 0)];
  const Store_object* e = object_of(part, exps[1]);
  double value = 0;
  if (!e || e->type != nx_expression || (nx_expression_value(part, e->properties[nx_p_first].text, value) == 0 &&
                                         value == end))
    return;
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", end);
  Store_object changed = *e;
  changed.properties[nx_p_first].text = text;
  nx_replace(part, exps[1], std::move(changed));
}

void nx_sketches_solve_first(Nx_part& part, Nx_sketches_before& before) {
  before.objects.clear();
  part.features.moved.clear();
  for (const auto& [tag, local] : part.kind_locals[nx_sketch]) {
    const Store_object* o = object_of(part, local);
    before.objects.push_back({local, *o});
    for (int g : o->properties[nx_s_geometry].ints)
      if (const Store_object* c = object_of(part, g)) before.objects.push_back({g, *c});
  }
  nx_sketches_update(part);
  // The solve replaces only the geometry it moves.
  for (const auto& [local, kept] : before.objects) {
    if (kept.type == nx_sketch) continue;
    const Store_object* now = object_of(part, local);
    bool same = now && now->properties.size() == kept.properties.size();
    for (std::size_t k = 0; same && k < kept.properties.size(); ++k)
      same = now->properties[k].reals == kept.properties[k].reals;
    if (!same) part.features.moved.insert(local);
  }
}

void nx_sketches_put_back(Nx_part& part, const Nx_sketches_before& before) {
  for (const auto& [local, kept] : before.objects) {
    const Store_object* now = object_of(part, local);
    if (!now || now->type != kept.type) continue;
    if (kept.type == nx_sketch || part.features.moved.count(local)) nx_replace(part, local, kept);
  }
  part.features.moved.clear();
}
