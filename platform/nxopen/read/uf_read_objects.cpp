// Objects by type and subtype, displayability, layer categories, the GD&T
// standard, B-surfaces, datum planes and axes, and tracelines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

// The B-surface's properties after the common two.
enum { b_sizes = 2, b_knots_u, b_knots_v, b_poles };  // i4 order u, order v, poles u, poles v
// The datum plane's and axis's: r6 origin and unit normal (direction), l1 the feature.
enum { d_place = 2, d_feature };
// The traceline's: l1 its shape.  The layer category's: t description, i256 flags.
enum { t_shape = 2 };
enum { c_description = 2, c_flags };

// An empty vector passes, so the caller has to check the size first, as nx_check_read_kinds does.
bool finite_all(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// The knots of one direction, checked as a spline's (with poles that
// cannot be degenerate: the weights are checked apart).
int check_knots(int n, int order, const double* knots) {
  // Runs before the vector is made, so a negative or tiny n never becomes an allocation size. The
  // order must lie in 2 to 24 and there must be at least as many poles as the order.
  if (order < 2 || order > 24 || n < order) return UF_ERR_BAD_VALUE;
  std::vector<double> poles(4 * static_cast<std::size_t>(n), 0.0);
  // Each pole is four reals with the weight last. For n = 3 this gives (0,0,0,1), (1,0,0,1) and
  // (2,0,0,1): distinct points on a line, so a failure of nx_check_spline comes from the order or
  // the knots.
  for (int i = 0; i < n; ++i) {
    poles[4 * static_cast<std::size_t>(i)] = i;
    poles[4 * static_cast<std::size_t>(i) + 3] = 1;
  }
  return nx_check_spline(n, order, knots, poles.data());
}

// Returns the first failure, testing sizes, then knots in u, knots in v, coordinates and weights.
// The array lengths can't be checked here: the caller must supply nu + ou and nv + ov knots and 4
// * nu * nv pole reals.
int check_bsurface(int nu, int nv, int ou, int ov, const double* ku, const double* kv, const double* poles) {
  // Each count may reach 100000, and 100000 * 100000 does not fit in an int, hence the long long
  // product. The cap of a million poles also bounds the loops below.
  if (nu < 2 || nv < 2 || nu > 100000 || nv > 100000 || static_cast<long long>(nu) * nv > 1000000)
    return UF_ERR_BAD_VALUE;
  if (int s = check_knots(nu, ou, ku)) return s;
  if (int s = check_knots(nv, ov, kv)) return s;
  const std::size_t count = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
  for (std::size_t i = 0; i < 4 * count; ++i)
    if (!std::isfinite(poles[i])) return UF_ERR_BAD_VALUE;
  // Zero and negative weights get an error code of their own, apart from the one for values that
  // are not finite.
  for (std::size_t i = 0; i < count; ++i)
    if (!(poles[4 * i + 3] > 0)) return UF_ERR_WEIGHT;
  return 0;
}

// Scales v to length one. On false, out is left unwritten; the negated comparison also turns away
// a NaN length, which would slip through l <= 1e-12.
bool unit(const double* v, double out[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) out[k] = v[k] / l;
  return true;
}

// Resolves a tag that must be of the given kind and gives its stored object. The pointer refers to
// what the part's store holds, and o is not set when the status is not 0.
int live_of(tag_t tag, Nx_kind kind, Nx_part*& part, int& local, const Store_object*& o) {
  if (int s = nx_find_kind(tag, kind, part, local)) return s;
  o = store_find(part->store, local);
  return 0;
}

// A datum plane's object from its object or feature tag.
int datum_plane_of(tag_t tag, const Store_object*& o) {
  // A datum plane object is taken as it is. For a feature the link runs the other way, from object
  // to feature, so the object is looked up among the feature's users and the first one found is
  // taken.
  Nx_part* part;
  int local;
  if (int s = nx_find(tag, part, local)) return s;
  o = store_find(part->store, local);
  if (o->type == nx_datum_plane) return 0;
  if (o->type == nx_feature && o->properties[nx_f_kind].text == "DATUM_PLANE")
    for (int user : store_users(part->store, local)) {
      const Store_object* u = store_find(part->store, user);
      if (u && u->type == nx_datum_plane) {
        o = u;
        return 0;
      }
    }
  return UF_ERR_WRONG_CLASS;
}

// The kinds a traceline may point at. Creation and nx_check_read_kinds both ask here, which keeps
// the two in agreement.
bool is_curve(int kind) {
  return kind == nx_line || kind == nx_arc || kind == nx_conic || kind == nx_spline;
}

}  // namespace

// Checks that an object's properties have the shape its kind needs, so that the read functions can
// index them without testing again. The properties are reached by position, so the list must
// already have an entry for each index used; only the contents are checked. A kind without a case
// here gets UF_ERR_BAD_VALUE.
int nx_check_read_kinds(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  switch (o.type) {
    case nx_bsurface: {
      const auto& n = p[b_sizes].ints;
      if (n.size() != 4) return UF_ERR_BAD_VALUE;
      const int ou = n[0], ov = n[1], nu = n[2], nv = n[3];
      // The counts are bounded before they are converted to std::size_t, where a negative number
      // would turn into a huge one.
      if (nu < 2 || nv < 2 || ou < 2 || ov < 2 || nu > 100000 || nv > 100000) return UF_ERR_BAD_VALUE;
      // A direction has as many knots as poles plus order: 5 poles of order 4 need 9 knots.
      if (p[b_knots_u].reals.size() != static_cast<std::size_t>(nu + ou) ||
          p[b_knots_v].reals.size() != static_cast<std::size_t>(nv + ov))
        return UF_ERR_KNOTS;
      // Four reals for each pole, so a 4 by 5 net needs 80. The product is taken in std::size_t
      // because the counts alone could take it beyond an int.
      if (p[b_poles].reals.size() != 4 * static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv))
        return UF_ERR_BAD_VALUE;
      // check_bsurface reads through bare pointers, which is allowed only now that the three array
      // lengths agree with the counts.
      return check_bsurface(nu, nv, ou, ov, p[b_knots_u].reals.data(), p[b_knots_v].reals.data(),
                            p[b_poles].reals.data());
    }
    case nx_datum_plane:
    case nx_datum_axis: {
      const auto& v = p[d_place].reals;
      if (v.size() != 6 || !finite_all(v)) return UF_ERR_BAD_VALUE;
      // The tolerance applies to the squared length: a normal of length 1.0001 gives about 1.0002
      // and is refused. nx_ask_datum_plane_corners projects with the normal without scaling it
      // again.
      if (std::fabs(v[3] * v[3] + v[4] * v[4] + v[5] * v[5] - 1) > 1e-9) return UF_ERR_BAD_VALUE;
      if (p[d_feature].ints.size() != 1) return UF_ERR_BAD_VALUE;
      // The link must lead to a feature of the matching kind; an axis object linked to a
      // DATUM_PLANE feature is refused, as is a link to nothing.
      const Store_object* f = store_find(store, p[d_feature].ints[0]);
      const char* kind = o.type == nx_datum_plane ? "DATUM_PLANE" : "DATUM_AXIS";
      return f && f->type == nx_feature && f->properties[nx_f_kind].text == kind ? 0 : UF_ERR_WRONG_CLASS;
    }
    case nx_traceline: {
      if (p[t_shape].ints.size() != 1) return UF_ERR_BAD_VALUE;
      const Store_object* shape = store_find(store, p[t_shape].ints[0]);
      return shape && is_curve(shape->type) ? 0 : UF_ERR_WRONG_CLASS;
    }
    case nx_layer_category: {
      if (int s = nx_check_name(p[nx_p_name].text, UF_OBJ_NAME_LEN)) return s;
      if (p[c_description].text.size() > static_cast<std::size_t>(UF_LAYER_MAX_CATEGORY_DESCR)) return UF_ERR_NAME;
      // Control characters are refused. Reading the bytes as unsigned lets those from 0x80 up
      // pass; as negative chars they would fall under the c < 0x20 test.
      for (unsigned char c : p[c_description].text)
        if (c < 0x20 || c == 0x7f) return UF_ERR_NAME;
      const auto& flags = p[c_flags].ints;
      // One flag for each layer, no more and no fewer, because UF_LAYER_ask_category_info reads
      // UF_LAYER_MAX_LAYER entries without looking at the size.
      if (flags.size() != UF_LAYER_MAX_LAYER) return UF_ERR_BAD_VALUE;
      return std::all_of(flags.begin(), flags.end(), [](int f) { return f == 0 || f == 1; }) ? 0 : UF_ERR_BAD_VALUE;
    }
    default: return UF_ERR_BAD_VALUE;
  }
}

// Adds the datum object that belongs to a datum feature. A tag the part does not have, or a
// feature of another kind, is no error and adds nothing. It does not look for an object already
// there, so it should run once for a feature; nx_datum_objects_complete tests for that first.
int nx_datum_object_made(Nx_part& part, unsigned int feature) {
  const auto it = part.locals.find(feature);
  if (it == part.locals.end()) return 0;
  const Store_object* f = store_find(part.store, it->second);
  const std::string& kind = f->properties[nx_f_kind].text;
  if (kind != "DATUM_PLANE" && kind != "DATUM_AXIS") return 0;
  const Nx_kind k = kind == "DATUM_PLANE" ? nx_datum_plane : nx_datum_axis;
  Store_object o;
  o.type = k;
  // The order must match d_place and d_feature: display, empty name, the first six reals of the
  // feature's data, then the link. That link is what makes the object turn up among the feature's
  // users.
  o.properties = {nx_new_display(part, k), nx_text(""), nx_reals(f->properties[nx_f_data].reals.data(), 6),
                  nx_links({it->second})};
  return nx_add(part, std::move(o)) == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

// Gives an object to each datum feature that has none. Running it again adds nothing for features
// already served.
int nx_datum_objects_complete(Nx_part& part) {
  std::vector<tag_t> lacking;
  for (const auto& [tag, local] : part.kind_locals[nx_feature]) {
    const Store_object* o = store_find(part.store, local);
    const std::string& kind = o->properties[nx_f_kind].text;
    if (kind != "DATUM_PLANE" && kind != "DATUM_AXIS") continue;
    bool has = false;
    for (int user : store_users(part.store, local)) {
      const Store_object* u = store_find(part.store, user);
      has = has || (u && (u->type == nx_datum_plane || u->type == nx_datum_axis));
    }
    // Only the tags are noted here; the objects are added after the loop, so the part's tables do
    // not change while they are being walked.
    if (!has) lacking.push_back(tag);
  }
  // The first failure ends the work, and objects added before it stay in the part.
  for (tag_t feature : lacking)
    if (int s = nx_datum_object_made(part, feature)) return s;
  return 0;
}

// Gives the local id of the feature behind a datum plane or axis object. 0 means that the object
// is missing, is of another kind, or has a link that no longer resolves.
int nx_datum_feature(const Nx_part& part, int local) {
  const Store_object* o = store_find(part.store, local);
  if (!o || (o->type != nx_datum_plane && o->type != nx_datum_axis)) return 0;
  const int f = o->properties[d_feature].ints[0];
  return store_find(part.store, f) ? f : 0;
}

// Steps through the work part's objects of one type and subtype. NULL_TAG starts the walk, and the
// tag given back is passed in again for the next step, so the argument is both input and output.
int UF_MODL_ask_object(int type, int subtype, tag_t* object) {
  if (int s = nx_enter("UF_MODL_ask_object")) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (*object != NULL_TAG) {
    Nx_part* owner;
    int local;
    // The walk needs its current object to find the next one, so a tag that no longer resolves, or
    // that belongs to another part, stops it. The caller's tag is then left as it was.
    if (nx_find(*object, owner, local) || owner != part) return UF_ERR_BAD_TAG;
  }
  *object = nx_next_of_type(*part, *object, type, &subtype);
  return 0;
}

int UF_OBJ_is_displayable(tag_t object, int* displayable) {
  if (int s = nx_enter("UF_OBJ_is_displayable")) return s;
  if (!displayable) return UF_ERR_NULL_ARGUMENT;
  *displayable = 0;
  // Parts and occurrences are answered before nx_find is asked. A part tag is a valid question
  // with the answer 0, not an error.
  if (nx_part_of_tag(object)) return 0;
  std::vector<int> display;
  // Only the status of nx_occurrence_display counts here; the display values it fills in are
  // dropped.
  if (UF_ASSEM_is_occurrence(object)) {
    *displayable = nx_occurrence_display(object, display) == 0 ? 1 : 0;
    return 0;
  }
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  *displayable = nx_displayable(store_find(part->store, local)->type) ? 1 : 0;
  return 0;
}

logical UF_OBJ_is_object_a_promotion(tag_t) {
  // The layer makes no promotions.
  return false;
}

int UF_LAYER_create_category(const UF_LAYER_category_info_t* info, tag_t* category) {
  if (int s = nx_enter("UF_LAYER_create_category")) return s;
  if (!info || !category) return UF_ERR_NULL_ARGUMENT;
  *category = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const std::string name(info->name, strnlen(info->name, sizeof info->name));
  const std::string description(info->descr, strnlen(info->descr, sizeof info->descr));
  // strnlen stops at the end of the array, so a length equal to the array's size means that no
  // terminating zero was found. Such text is refused rather than cut short.
  if (name.size() == sizeof info->name || description.size() == sizeof info->descr) return UF_ERR_NAME;
  std::vector<int> flags(UF_LAYER_MAX_LAYER);
  for (int k = 0; k < UF_LAYER_MAX_LAYER; ++k) {
    if (info->layer_mask[k] != 0 && info->layer_mask[k] != 1) return UF_ERR_BAD_VALUE;
    flags[static_cast<std::size_t>(k)] = info->layer_mask[k];
  }
  // Category names are unique in the part.
  if (const Nx_name_tags* named = part->names.find(name))
    for (tag_t t : *named)
      if (store_find(part->store, part->locals.at(t))->type == nx_layer_category) return UF_ERR_NAME;
  Store_object o;
  o.type = nx_layer_category;
  o.properties = {nx_new_display(*part, nx_layer_category), nx_text(name), nx_text(description), nx_ints(flags)};
  // Checked before nx_add, so a bad name or description returns an error without adding a
  // category.
  if (int s = nx_check_read_kinds(part->store, o)) return s;
  *category = nx_add(*part, std::move(o));
  return *category == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int UF_LAYER_ask_category_info(tag_t category, UF_LAYER_category_info_t* info) {
  if (int s = nx_enter("UF_LAYER_ask_category_info")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  const Store_object* o;
  if (int s = live_of(category, nx_layer_category, part, local, o)) return s;
  *info = {};
  const std::string& name = o->properties[nx_p_name].text;
  const std::string& description = o->properties[c_description].text;
  // The extra byte takes the terminating zero along with the text.
  std::memcpy(info->name, name.c_str(), name.size() + 1);
  std::memcpy(info->descr, description.c_str(), description.size() + 1);
  for (int k = 0; k < UF_LAYER_MAX_LAYER; ++k) info->layer_mask[k] = o->properties[c_flags].ints[static_cast<std::size_t>(k)];
  return 0;
}

int UF_GDT_ask_tolerancing_standard(tag_t part_tag, int* standard) {
  if (int s = nx_enter("UF_GDT_ask_tolerancing_standard")) return s;
  if (!standard) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_part_of_tag(part_tag);
  if (!part) return UF_ERR_BAD_TAG;
  *standard = part->tolerancing_standard;
  return 0;
}

int UF_GDT_set_tolerancing_standard(tag_t part_tag, int standard) {
  if (int s = nx_enter("UF_GDT_set_tolerancing_standard")) return s;
  Nx_part* part = nx_part_of_tag(part_tag);
  if (!part) return UF_ERR_BAD_TAG;
  // A range test, so it accepts each integer from the first constant to the last. The value is
  // kept in the part, where UF_GDT_ask_tolerancing_standard reads it.
  if (standard < UF_GDT_ANSI_Y14_5_1982 || standard > UF_GDT_JIS) return UF_ERR_BAD_VALUE;
  part->tolerancing_standard = standard;
  return 0;
}

int nx_create_bsurface(int num_poles_u, int num_poles_v, int order_u, int order_v, const double* knots_u,
                       const double* knots_v, const double* poles, tag_t* bsurface) {
  if (int s = nx_enter("nx_create_bsurface")) return s;
  if (!knots_u || !knots_v || !poles || !bsurface) return UF_ERR_NULL_ARGUMENT;
  *bsurface = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // Has to come before the arrays are copied below, since the copy lengths are worked out from
  // these same counts and orders.
  if (int s = check_bsurface(num_poles_u, num_poles_v, order_u, order_v, knots_u, knots_v, poles)) return s;
  Store_object o;
  o.type = nx_bsurface;
  // The arguments give pole counts before orders, but b_sizes stores the orders first. The pole
  // array's length fits in an int because the check above allows at most a million poles, thus
  // 4000000 reals.
  o.properties = {nx_new_display(*part, nx_bsurface), nx_text(""),
                  nx_ints({order_u, order_v, num_poles_u, num_poles_v}),
                  nx_reals(knots_u, num_poles_u + order_u), nx_reals(knots_v, num_poles_v + order_v),
                  nx_reals(poles, 4 * num_poles_u * num_poles_v)};
  *bsurface = nx_add(*part, std::move(o));
  return *bsurface == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

// Gives the sizes a caller needs to prepare the arrays for uc5452. The third is a count of poles,
// not reals: a 4 by 4 net of order 4 gives 8, 8 and 16, and its pole array takes 64 reals.
int uc5451(tag_t bsurface, int sizes[3]) {
  if (int s = nx_enter("uc5451")) return s;
  if (!sizes) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  const Store_object* o;
  if (int s = live_of(bsurface, nx_bsurface, part, local, o)) return s;
  sizes[0] = static_cast<int>(o->properties[b_knots_u].reals.size());
  sizes[1] = static_cast<int>(o->properties[b_knots_v].reals.size());
  sizes[2] = static_cast<int>(o->properties[b_poles].reals.size() / 4);
  return 0;
}

// Copies the whole knot and pole arrays without being told how long the caller's are, so they must
// be sized from uc5451 first.
int uc5452(tag_t bsurface, int orders[2], int pole_counts[2], double* knots_u, double* knots_v, double* poles) {
  if (int s = nx_enter("uc5452")) return s;
  if (!orders || !pole_counts || !knots_u || !knots_v || !poles) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  const Store_object* o;
  if (int s = live_of(bsurface, nx_bsurface, part, local, o)) return s;
  const auto& n = o->properties[b_sizes].ints;
  orders[0] = n[0];
  orders[1] = n[1];
  pole_counts[0] = n[2];
  pole_counts[1] = n[3];
  std::copy(o->properties[b_knots_u].reals.begin(), o->properties[b_knots_u].reals.end(), knots_u);
  std::copy(o->properties[b_knots_v].reals.begin(), o->properties[b_knots_v].reals.end(), knots_v);
  std::copy(o->properties[b_poles].reals.begin(), o->properties[b_poles].reals.end(), poles);
  return 0;
}

int uc5453(tag_t surface, int* polynomial, int patch_counts[2]) {
  if (int s = nx_enter("uc5453")) return s;
  if (!polynomial || !patch_counts) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(surface, part, local)) return s;
  const Store_object* o = store_find(part->store, local);
  if (o->type == nx_plane) {
    *polynomial = 1;
    patch_counts[0] = patch_counts[1] = 1;
    return 0;
  }
  if (o->type != nx_bsurface) return UF_ERR_WRONG_CLASS;
  const auto& n = o->properties[b_sizes].ints;
  // Counts the knot intervals of nonzero length between knot order - 1 and knot poles. With order
  // 4, 6 poles and knots 0 0 0 0 1 1 2 2 2 2, the steps are 0 to 1, 1 to 1 and 1 to 2, which makes
  // 2 patches: a repeated knot adds none.
  const auto spans = [](const std::vector<double>& knots, int order, int poles) {
    int count = 0;
    for (int k = order - 1; k < poles; ++k)
      count += knots[static_cast<std::size_t>(k) + 1] > knots[static_cast<std::size_t>(k)];
    return count;
  };
  patch_counts[0] = spans(o->properties[b_knots_u].reals, n[0], n[2]);
  patch_counts[1] = spans(o->properties[b_knots_v].reals, n[1], n[3]);
  const auto& p = o->properties[b_poles].reals;
  *polynomial = 1;
  // Index 7 is the second pole's weight and 3 the first's. Equal weights cancel out, so a surface
  // whose weights are all 2 still counts as polynomial; the comparison is exact.
  for (std::size_t i = 7; i < p.size(); i += 4)
    if (p[i] != p[3]) *polynomial = 0;
  return 0;
}

// How the objects are found depends on the feature's kind: datum objects among its users, a sketch
// through its first input, others by nx_feature_body. A feature with no object returns 0 with a
// count of 0 and a null array.
int UF_MODL_ask_feat_object(tag_t feature, int* count, tag_t** objects) {
  if (int s = nx_enter("UF_MODL_ask_feat_object")) return s;
  if (!count || !objects) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *objects = nullptr;
  Nx_part* part;
  int local;
  const Store_object* f;
  if (int s = live_of(feature, nx_feature, part, local, f)) return s;
  std::vector<tag_t> found;
  const std::string& kind = f->properties[nx_f_kind].text;
  if (kind == "DATUM_PLANE" || kind == "DATUM_AXIS") {
    for (int user : store_users(part->store, local)) {
      const Store_object* u = store_find(part->store, user);
      if (u && (u->type == nx_datum_plane || u->type == nx_datum_axis)) found.push_back(nx_session_tag(*part, user));
    }
  } else if (kind == "SKETCH") {
    const auto& inputs = f->properties[nx_f_inputs].ints;
    if (!inputs.empty() && store_find(part->store, inputs[0])) found.push_back(nx_session_tag(*part, inputs[0]));
  } else if (const int body = nx_feature_body(*part, local)) {
    found.push_back(nx_session_tag(*part, body));
  }
  // Puts the tags in ascending order, which unique needs in order to drop all repeats.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.empty()) return 0;
  auto* out = static_cast<tag_t*>(nx_hand_out(found.size() * sizeof(tag_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::copy(found.begin(), found.end(), out);
  *count = static_cast<int>(found.size());
  *objects = out;
  return 0;
}

// Takes the tag of either the datum plane object or its feature. Reals 0 to 2 are the origin and 3
// to 5 the normal.
int UF_MODL_ask_datum_plane_parms(tag_t datum_plane, double origin[3], double normal[3]) {
  if (int s = nx_enter("UF_MODL_ask_datum_plane_parms")) return s;
  if (!origin || !normal) return UF_ERR_NULL_ARGUMENT;
  const Store_object* o;
  if (int s = datum_plane_of(datum_plane, o)) return s;
  const auto& v = o->properties[d_place].reals;
  for (int k = 0; k < 3; ++k) {
    origin[k] = v[static_cast<std::size_t>(k)];
    normal[k] = v[static_cast<std::size_t>(3 + k)];
  }
  return 0;
}

int nx_ask_datum_plane_corners(tag_t datum_plane, double corners[4][3]) {
  if (int s = nx_enter("nx_ask_datum_plane_corners")) return s;
  if (!corners) return UF_ERR_NULL_ARGUMENT;
  const Store_object* o;
  if (int s = datum_plane_of(datum_plane, o)) return s;
  const double* v = o->properties[d_place].reals.data();
  const double* n = v + 3;
  // The plane's X: the absolute X axis projected, or Y when X is near the normal.
  double axis[3] = {1, 0, 0};
  // Keeps the projection well away from zero length. With a unit normal and |n[0]| at most 0.9,
  // the projected X axis is at least sqrt(1 - 0.81), about 0.44, long, so the result of unit below
  // needs no test.
  if (std::fabs(n[0]) > 0.9) axis[0] = 0, axis[1] = 1;
  const double along = axis[0] * n[0] + axis[1] * n[1] + axis[2] * n[2];
  const double projected[3] = {axis[0] - along * n[0], axis[1] - along * n[1], axis[2] - along * n[2]};
  double x[3];
  unit(projected, x);
  // Y is the normal crossed with X, so X, Y and the normal are right-handed. For normal (0,0,1), X
  // is (1,0,0) and Y is (0,1,0), and the corners run counterclockwise seen from the normal's side,
  // starting at (-h,-h) from the origin.
  const double y[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
  const double h = nx_datum_plane_half_side;
  const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k) corners[c][k] = v[k] + h * (signs[c][0] * x[k] + signs[c][1] * y[k]);
  return 0;
}

int nx_create_traceline(tag_t shape, tag_t* traceline) {
  if (int s = nx_enter("nx_create_traceline")) return s;
  if (!traceline) return UF_ERR_NULL_ARGUMENT;
  *traceline = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  Nx_part* owner;
  int local;
  if (int s = nx_find(shape, owner, local)) return s;
  // The traceline stores the curve's local id, which has meaning only within its own part, so a
  // curve of another part is refused.
  if (owner != part || !is_curve(store_find(part->store, local)->type)) return UF_ERR_WRONG_CLASS;
  Store_object o;
  o.type = nx_traceline;
  o.properties = {nx_new_display(*part, nx_traceline), nx_text(""), nx_links({local})};
  *traceline = nx_add(*part, std::move(o));
  return *traceline == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int nx_ask_traceline_shape(tag_t traceline, tag_t* shape) {
  if (int s = nx_enter("nx_ask_traceline_shape")) return s;
  if (!shape) return UF_ERR_NULL_ARGUMENT;
  *shape = NULL_TAG;
  Nx_part* part;
  int local;
  const Store_object* o;
  // The stored link is a local id; it is turned into a session tag before it goes back to the
  // caller.
  if (int s = live_of(traceline, nx_traceline, part, local, o)) return s;
  *shape = nx_session_tag(*part, o->properties[t_shape].ints[0]);
  return 0;
}
