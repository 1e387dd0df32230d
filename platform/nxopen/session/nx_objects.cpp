// Objects, attributes, layers, groups and colours of the NX Open layer,
// and the value checks its creators and its part file share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_aid2.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/core/nx_sketch_extra.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_section_cuts.h"

namespace {

// One row per kind, in the order of Nx_kind.
const int kind_types[][2] = {
    {UF_point_type, 0}, {UF_line_type, 0}, {UF_circle_type, 0}, {UF_conic_type, -1},
    {UF_spline_type, 0}, {UF_plane_type, 0}, {UF_matrix_type, 0},
    {UF_coordinate_system_type, UF_csys_normal_subtype}, {UF_coordinate_system_type, UF_csys_wcs_subtype},
    {UF_group_type, 0}, {UF_expression_type, 0}, {UF_view_type, 0}, {0, 0},
    {UF_solid_type, UF_solid_body_subtype}, {UF_solid_type, UF_solid_face_subtype},
    {UF_solid_type, UF_solid_edge_subtype}, {UF_faceted_model_type, 0}, {UF_instance_type, 0},
    {UF_reference_set_type, -1}, {UF_occurrence_edit_type, 0},
    {UF_drawing_type, 0}, {0, 0}, {0, 0}, {UF_pattern_type, 0}, {UF_drafting_entity_type, UF_draft_note_subtype},
    {0, 0}, {UF_font_table_type, 0}, {UF_layout_type, 0}, {UF_camera_type, 0}, {UF_lightweight_section_type, 0},
    {UF_feature_type, 0}, {UF_sketch_type, UF_sketch_subtype}, {UF_sketch_constraint_type, -1}, {UF_xform_type, 0},
    {UF_bsurface_type, 0}, {UF_datum_plane_type, 0}, {UF_datum_axis_type, 0}, {UF_traceline_type, 0},
    {UF_layer_category_type, 0}, {UF_section_line_type, 0}, {UF_explosion_type, 0},
    {UF_dimension_type, -1}, {0, 0}, {UF_dimension_type, UF_dim_ordinate_origin_subtype},
    {UF_drafting_entity_type, UF_draft_ordinate_margin_subtype}, {0, 0},
    {UF_drafting_entity_type, UF_draft_label_subtype}, {UF_drafting_entity_type, UF_draft_gdt_symbol_subtype},
    {UF_drafting_entity_type, UF_draft_assortpart_aid_subtype}, {0, 0}, {0, 0},
    {UF_drafting_entity_type, UF_draft_crosshatch_subtype},
    // GD&T features and datum targets; a feature's frames, size
    // tolerances, datums and multiple datums are parts of it.
    {UF_tol_feature_type, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {UF_tol_feature_type, UF_tol_feature_subtype},
    {UF_gdt_display_instance_type, -1},
    {UF_point_type, 0}, {0, 0},
    {UF_drafting_entity_type, UF_draft_user_defined_subtype}, {UF_smart_pmi_type, -1},
    {UF_product_definition_type, 0}, {UF_product_attribute_type, 0},
    {UF_drafting_entity_type, UF_draft_id_symbol_subtype}, {0, 0},
    // smart container
    {UF_smart_container_type, -1},
    // Centrelines, drafting aids of the second kind.
    {UF_drafting_entity_type, -1}, {UF_drafting_aid2_type, 0},
    // PMI, the PMI numbering, PMI regions.
    {0, 0}, {0, 0}, {UF_pmi_region_type, 0},
    // Smart directions.
    {0, 0},
    // PMI builder values.
    {0, 0},
    // The matrices of annotations.
    {0, 0}};
// The table is indexed by kind, so a new kind needs its row at the same position; this check
// catches a wrong number of rows but not two rows that changed places.
static_assert(std::size(kind_types) == nx_kind_count, "a row for every kind");

// The kinds whose subtype is one of the object's values.
bool subtype_varies(int kind) {
  // Each kind listed here has a branch of its own in subtype_of. nx_next_of_type trusts this
  // answer: for a kind not listed it compares the subtype in the table once and may skip the kind
  // without reading an object.
  return kind == nx_conic || kind == nx_refset || kind == nx_sketch_constraint || kind == nx_dimension ||
         kind == nx_gdt_instance || kind == nx_smart_pmi || kind == nx_smart_container || kind == nx_centerline ||
         kind == nx_gdt_feature;
}

// The subtype lies at a different place in the properties for each kind, so the kind picks the
// property and the number to read; a kind without a branch takes the fixed subtype of its row in
// kind_types. The store and local number are needed for GD&T features, whose subtype is worked out
// from the store.
int subtype_of(const Store& store, int local, const Store_object& o) {
  return o.type == nx_gdt_feature ? nx_gdt_feature_subtype(store, local)
         : o.type == nx_conic    ? o.properties[3].ints[0]
         : o.type == nx_refset ? o.properties[nx_p_first].ints[0]
         : o.type == nx_sketch_constraint ? o.properties[nx_c_values].ints[0]
         : o.type == nx_dimension ? o.properties[nx_p_first].ints[0]
         : o.type == nx_gdt_instance ? o.properties[nx_p_first + 1].ints[1]
         : o.type == nx_smart_pmi ? o.properties[nx_p_first + 1].ints[0]
         : o.type == nx_smart_container ? o.properties[nx_p_first].ints[0]
         : o.type == nx_centerline ? o.properties[nx_p_first].ints[0]
         : o.type == nx_sketch    ? nx_sketch_subtype(o)
                               : kind_types[o.type][1];
}

// Widths 0 to 2 and 5 to 13 are accepted; 3 and 4 fall in the gap and are refused.
bool valid_width(int w) { return (w >= 0 && w <= 2) || (w >= 5 && w <= 13); }

// A live displayable object: 0, UF_ERR_BAD_TAG or UF_ERR_WRONG_CLASS.
int displayable(tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  return nx_displayable(store_find(part->store, local)->type) ? 0 : UF_ERR_WRONG_CLASS;
}

// The one path behind the colour, layer, font, width and blank setters. `which` is an index into
// the display values, and `valid` is the caller's verdict on the value, which is reported here so
// that errors of the session and the tag come first.
int set_display_value(const char* routine, tag_t tag, int which, int value, bool valid) {
  if (int s = nx_enter(routine)) return s;
  // An occurrence has no stored object of its own to change, so it is handled apart, before the
  // tag is looked up as an object.
  if (UF_ASSEM_is_occurrence(tag)) return nx_occurrence_set_display(tag, which, value, valid);
  Nx_part* part;
  int local;
  if (int s = displayable(tag, part, local)) return s;
  if (!valid) return UF_ERR_BAD_VALUE;
  // The change is made on a copy and handed over whole to nx_replace, so the stored object is not
  // altered behind its back.
  Store_object o = *store_find(part->store, local);
  o.properties[nx_p_display].ints[which] = value;
  nx_replace(*part, local, std::move(o));
  return 0;
}

// The owner of attributes: the part (store tag 0) or an object.
// The owner of an object's attributes: the part (0), an object of it, or
// for an occurrence its edit in the root part (-1 while it has none; made
// when `create`).
int attribute_owner(tag_t tag, Nx_part*& part, int& local, bool create = false) {
  // A part tag gives local 0, which attributes_of and find_title take to mean the part itself.
  part = nx_part_of_tag(tag);
  if (part) {
    local = 0;
    return 0;
  }
  const int found = nx_find(tag, part, local);
  if (found == 0) return 0;
  const int occurrence = nx_occurrence_attribute_owner(tag, create, part, local);
  // A tag that is no occurrence either gets the error of the first lookup. Any other status of the
  // occurrence lookup is passed on, including success with local -1 for an occurrence that has no
  // edit yet.
  return occurrence == UF_ERR_BAD_TAG ? found : occurrence;
}

// The result is in ascending order of store tag for an object, and UF_ATTR_cycle counts positions
// in it. A negative owner, an occurrence without an edit, simply has no attributes.
std::vector<int> attributes_of(const Nx_part& part, int owner) {
  if (owner < 0) return {};
  if (owner == 0) return {part.part_attributes.begin(), part.part_attributes.end()};
  std::vector<int> found;
  // The users of an object include groups, features and others that refer to it, so both the kind
  // and the owner link are tested before a user counts as its attribute.
  for (int user : store_users(part.store, owner))
    if (store_find(part.store, user)->type == nx_attribute &&
        store_find(part.store, user)->properties[nx_a_owner].ints[0] == owner)
      found.push_back(user);
  // Sorting puts equal entries side by side, which std::unique needs in order to drop an owner
  // listed user twice.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// Returns the attribute's store tag, or 0 when the owner has none of that title; callers use 0 as
// false. The comparison is exact, so titles that differ in case are different attributes.
int find_title(const Nx_part& part, int owner, const char* title) {
  for (int a : attributes_of(part, owner))
    if (store_find(part.store, a)->properties[nx_a_title].text == title) return a;
  return 0;
}

bool type_matches(int asked, int type) { return asked == UF_ATTR_any || asked == type; }

// Fills the caller's value from the property that belongs to its type, after clearing all of it,
// so a null attribute comes back with just its type set. Text goes out through nx_hand_out_text,
// and a failure there is reported as UF_ERR_BAD_VALUE.
int read_attribute(const Store_object& a, UF_ATTR_value_t* value) {
  const auto& p = a.properties;
  *value = {};
  value->type = p[nx_a_type].ints[0];
  switch (value->type) {
    case UF_ATTR_integer: value->value.integer = p[nx_a_ints].ints[0]; break;
    case UF_ATTR_real: value->value.real = p[nx_a_reals].reals[0]; break;
    case UF_ATTR_time:
      value->value.time[0] = p[nx_a_ints].ints[0];
      value->value.time[1] = p[nx_a_ints].ints[1];
      break;
    case UF_ATTR_null: break;
    case UF_ATTR_string:
    case UF_ATTR_reference:
      value->value.string = nx_hand_out_text(p[nx_a_text].text);
      if (!value->value.string) return UF_ERR_BAD_VALUE;
      break;
  }
  return 0;
}

// Layers count from 1, while the layer settings are indexed from 0; callers test with this before
// they use layer - 1 as an index.
int live_layer(int layer) { return layer >= 1 && layer <= UF_LAYER_MAX_LAYER; }

// Each name in the setting is closed by a newline, the last one too: "Red\nBlue\n" gives Red and
// Blue, and text after the last newline would be left out. An empty name between two newlines is
// kept, so positions still match the colour numbers.
std::vector<std::string> palette_names(const Nx_part& part) {
  std::vector<std::string> names;
  const std::string& all = part.store.settings.at("palette_names").text;
  std::size_t from = 0;
  for (std::size_t at = all.find('\n'); at != std::string::npos; at = all.find('\n', from)) {
    names.push_back(all.substr(from, at - from));
    from = at + 1;
  }
  return names;
}

// The name of one palette entry (index from 0), found without splitting
// the whole list; false when the list is shorter.
bool palette_name(const Nx_part& part, int index, std::string& name) {
  // Skips `index` newlines, then takes the text up to the next. For index 1 in "Red\nBlue\n" the
  // first newline is at 3, so the name starts at 4, ends before the newline at 8, and is Blue.
  const std::string& all = part.store.settings.at("palette_names").text;
  std::size_t from = 0;
  for (int k = 0; k < index; ++k) {
    const std::size_t at = all.find('\n', from);
    if (at == std::string::npos) return false;
    from = at + 1;
  }
  const std::size_t at = all.find('\n', from);
  if (at == std::string::npos) return false;
  name.assign(all, from, at - from);
  return true;
}

}  // namespace

// The length is counted in bytes, not characters. The bytes are read as unsigned so that those
// from 0x80 up, as in UTF-8 text, are not taken for negative numbers and refused as control
// characters.
int nx_check_name(const std::string& name, int max_length) {
  if (name.empty() || name.size() > static_cast<std::size_t>(max_length)) return UF_ERR_NAME;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return UF_ERR_NAME;
  return 0;
}

int nx_check_display(const std::vector<int>& d) {
  // The size comes first because the lines below index the list without further tests.
  if (d.size() != nx_d_count) return UF_ERR_BAD_VALUE;
  if (!live_layer(d[nx_d_layer]) || d[nx_d_color] < 1 || d[nx_d_color] > UF_DISP_MAX_COLOR) return UF_ERR_BAD_VALUE;
  if (d[nx_d_font] < 1 || d[nx_d_font] > UF_OBJ_MAX_FONT || !valid_width(d[nx_d_width])) return UF_ERR_BAD_VALUE;
  return d[nx_d_blank] == 0 || d[nx_d_blank] == 1 ? 0 : UF_ERR_BAD_VALUE;
}

// The nine numbers are three rows, the X, Y and Z axes. The check takes finite numbers first, then
// unit length and right angles, then handedness.
int nx_check_matrix(const double m[9]) {
  for (int k = 0; k < 9; ++k)
    if (!std::isfinite(m[k])) return UF_ERR_BAD_VALUE;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The dot product of rows i and j must be 1 for a row with itself and 0 for two different
      // rows, within 1e-9. A NaN would pass this comparison, which is why the finite test has to
      // come before it.
      const double dot = m[3 * i] * m[3 * j] + m[3 * i + 1] * m[3 * j + 1] + m[3 * i + 2] * m[3 * j + 2];
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) return UF_ERR_NOT_ORTHONORMAL;
    }
  // Right-handed: Z = X x Y.
  const double z0 = m[1] * m[5] - m[2] * m[4], z1 = m[2] * m[3] - m[0] * m[5], z2 = m[0] * m[4] - m[1] * m[3];
  // A mirrored system passes the dot products and is caught here: with X = (1,0,0), Y = (0,1,0)
  // and Z = (0,0,-1), X x Y is (0,0,1) and its product with Z is -1.
  return z0 * m[6] + z1 * m[7] + z2 * m[8] > 0 ? 0 : UF_ERR_NOT_ORTHONORMAL;
}

// v[0] and v[1] are the start and end angles in radians and v[5] is the radius; the other three
// are only required to be finite.
int nx_check_arc(const double v[6]) {
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(v[k])) return UF_ERR_BAD_VALUE;
  if (!(v[5] > 0)) return UF_ERR_RADIUS;
  const double sweep = v[1] - v[0];
  // The small allowance lets a full circle through when its end angle was rounded a little above
  // start + 2 pi. An arc running backwards is refused rather than turned round.
  if (sweep > 2 * M_PI + 1e-9 || sweep < 0) return UF_ERR_BAD_VALUE;
  // An arc from 1 to 1 has no sweep and is degenerate, not a full circle.
  return sweep <= 1e-12 ? UF_ERR_DEGENERATE : 0;
}

// v[4] and v[5] bound the parameter range, and v[6] and v[7] are the two sizes of the curve. The
// status tells which rule failed, in the order subtype, finite numbers, sizes, range.
int nx_check_conic(int subtype, const double v[8]) {
  if (subtype < UF_conic_ellipse_subtype || subtype > UF_conic_hyperbola_subtype) return UF_ERR_CONIC_SUBTYPE;
  for (int k = 0; k < 8; ++k)
    if (!std::isfinite(v[k])) return UF_ERR_BAD_VALUE;
  const double start = v[4], end = v[5], k1 = v[6], k2 = v[7];
  // A parabola has one size, so its second is not looked at beyond being finite; an ellipse and a
  // hyperbola need both above zero.
  if (!(k1 > 0) || (subtype != UF_conic_parabola_subtype && !(k2 > 0))) return UF_ERR_RADIUS;
  if (end < start) return UF_ERR_BAD_VALUE;
  // The ellipse is limited by the length of its range, one turn, wherever it starts; the hyperbola
  // below is limited by the position of its ends, from -50 to 50.
  if (subtype == UF_conic_ellipse_subtype && end - start > 2 * M_PI + 1e-9) return UF_ERR_BAD_VALUE;
  if (subtype == UF_conic_hyperbola_subtype && (start < -50 || end > 50)) return UF_ERR_BAD_VALUE;
  return end - start <= 1e-12 ? UF_ERR_DEGENERATE : 0;
}

// Checks a rational spline of n poles: n + order knots, and four numbers per pole, the last its
// weight. The counts are tested first because they set how far the loops below read.
int nx_check_spline(int n, int order, const double* knots, const double* poles) {
  if (order < 2 || order > 24 || n < order) return UF_ERR_BAD_VALUE;
  if (!knots || !poles) return UF_ERR_NULL_ARGUMENT;
  for (int k = 0; k < n + order; ++k) {
    if (!std::isfinite(knots[k])) return UF_ERR_BAD_VALUE;
    // Equal neighbours are allowed here, since repeated knots are normal; how often one may repeat
    // is settled in the next loop.
    if (k > 0 && knots[k] < knots[k - 1]) return UF_ERR_KNOTS;
  }
  // No inner knot more than order times; a range to run over.
  for (int k = 0, run = 1; k + 1 < n + order; ++k) {
    // `run` counts how many equal knots end at k + 1. With order 4, the knots 0 0 0 0 1 1 1 1
    // reach a run of 4 twice and pass, while a fifth 0 would be refused.
    run = knots[k + 1] == knots[k] ? run + 1 : 1;
    if (run > order) return UF_ERR_KNOTS;
  }
  // The curve runs from knots[order - 1] to knots[n]. For order 4 and 4 poles with the knots 0 0 0
  // 0 1 1 1 1 that is from knots[3] = 0 to knots[4] = 1; an empty range leaves no curve.
  if (!(knots[n] > knots[order - 1])) return UF_ERR_KNOTS;
  for (int i = 0; i < 4 * n; ++i)
    if (!std::isfinite(poles[i])) return UF_ERR_BAD_VALUE;
  // Weights must be above zero before the extent is taken, because it divides by them.
  for (int i = 0; i < n; ++i)
    if (!(poles[4 * i + 3] > 0)) return UF_ERR_WEIGHT;
  // The coordinates are stored multiplied by their weight, so they are divided before they are
  // compared with the first pole. The poles (2,0,0,2) and (1,0,0,1) are both the point (1,0,0); a
  // spline of these alone has extent 0 and is degenerate.
  double extent = 0;
  for (int i = 1; i < n; ++i)
    for (int c = 0; c < 3; ++c)
      extent = std::max(extent, std::fabs(poles[4 * i + c] / poles[4 * i + 3] - poles[c] / poles[3]));
  return extent <= 1e-10 ? UF_ERR_DEGENERATE : 0;
}

// The last three numbers are the normal. It needs a length that is not near zero, but it does not
// have to be a unit vector.
int nx_check_plane(const double v[6]) {
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(v[k])) return UF_ERR_BAD_VALUE;
  return std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]) > 1e-12 ? 0 : UF_ERR_BAD_VALUE;
}

int nx_check_view_settings(const int s[6]) {
  if (s[0] < 1 || s[0] > 6 || s[5] < 1 || s[5] > 3) return UF_ERR_BAD_VALUE;
  for (int k = 1; k < 5; ++k)
    if (s[k] < 1 || s[k] > 2) return UF_ERR_BAD_VALUE;
  return 0;
}

// The tag is tried as an occurrence, then as a part, then as a stored object, since the first two
// have no row in kind_types to read. The outputs are written only when one of the three fits.
int UF_OBJ_ask_type_and_subtype(tag_t object, int* type, int* subtype) {
  if (int s = nx_enter("UF_OBJ_ask_type_and_subtype")) return s;
  if (!type || !subtype) return UF_ERR_NULL_ARGUMENT;
  if (nx_occurrence_type(object, type, subtype)) return 0;
  if (nx_part_of_tag(object)) {
    *type = UF_part_type;
    *subtype = 0;
    return 0;
  }
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  *type = kind_types[o.type][0];
  *subtype = subtype_of(part->store, local, o);
  return 0;
}

// The answer is a state, not an error code, so a session that can't be entered is also reported as
// UF_OBJ_DELETED.
int UF_OBJ_ask_status(tag_t object) {
  if (nx_enter("UF_OBJ_ask_status")) return UF_OBJ_DELETED;
  Nx_part* part;
  int local;
  // Occurrences live while their tree does.
  return nx_part_of_tag(object) || nx_find(object, part, local) == 0 || UF_ASSEM_is_occurrence(object)
             ? UF_OBJ_ALIVE
             : UF_OBJ_DELETED;
}

namespace {

// Whether the tag is an object occurrence (a body of a component as the
// part shows it) of the part's assembly tree.
bool object_occurrence_of(const Nx_part& part, tag_t tag) {
  // Three things must hold: the tag is a known occurrence, its tree is rooted in this very part,
  // and it has a prototype. An occurrence without a prototype is not counted as an object
  // occurrence.
  const auto& all = nx_occurrences().all;
  const auto o = all.find(tag);
  return o != all.end() && o->second.root == &part && o->second.prototype != NULL_TAG;
}

// The first object occurrence of the part's tree after `after` (tag
// order), or NULL_TAG.
tag_t next_object_occurrence(const Nx_part& part, tag_t after) {
  const Nx_occurrence_tree& tree = nx_occurrences();
  const auto under = tree.objects_under_root.find(&part);
  if (under == tree.objects_under_root.end()) return NULL_TAG;
  // The search is for the first tag above `after`, which need not be in the set itself. That lets
  // a cycle go from one of the part's own objects on to an occurrence and back.
  const auto next = under->second.upper_bound(after);
  return next == under->second.end() ? NULL_TAG : *next;
}

// NULL_TAG stands for "none" here, not for the smallest tag: earlier(NULL_TAG, 7) is 7, and
// earlier(9, 7) is 7 as well.
tag_t earlier(tag_t a, tag_t b) { return a == NULL_TAG ? b : b == NULL_TAG ? a : std::min(a, b); }

// The next object after `object` in the part, as `next` finds it.
template <class Next>
int cycle(const char* routine, tag_t part_tag, tag_t* object, Next take) {
  // The caller starts with NULL_TAG and passes each answer back in; NULL_TAG comes out again at
  // the end, with status 0.
  if (int s = nx_enter(routine)) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_part_of_tag(part_tag);
  if (!part) return UF_ERR_BAD_TAG;
  // The object passed in must still exist in this part, or be an object occurrence of its tree. A
  // caller that deletes the current object before asking for the next gets UF_ERR_BAD_TAG, so it
  // has to fetch the next one first.
  if (*object != NULL_TAG && !object_occurrence_of(*part, *object)) {
    Nx_part* owner;
    int local;
    if (nx_find(*object, owner, local) || owner != part) return UF_ERR_BAD_TAG;
  }
  *object = take(*part, *object);
  return 0;
}

}  // namespace

// Several kinds can share one type, as bodies, faces and edges share the solid type. Each kind
// keeps its own list in tag order, and the lowest matching tag above `after` over all these lists
// is the answer, so the kinds come out mixed in one order. A null `subtype` takes every subtype.
tag_t nx_next_of_type(const Nx_part& part, tag_t after, int type, const int* subtype) {
  tag_t next = NULL_TAG;
  for (int kind = 0; kind < nx_kind_count; ++kind) {
    if (kind_types[kind][0] != type) continue;
    const bool varies = subtype_varies(kind);
    if (subtype && !varies && kind_types[kind][1] != *subtype) continue;
    const auto& tags = part.kind_locals[static_cast<std::size_t>(kind)];
    // The part is const, yet its cursors change: they only remember where the last search of a
    // kind ended and are no part of its contents.
    Nx_cycle_cursors::Place& cursor = part.cursors.kinds[static_cast<std::size_t>(kind)];
    // When `after` is the entry this kind gave last, the walk steps on from the saved place
    // instead of searching the list again. The saved place is an iterator, so it may be used only
    // while its entry is still in the list.
    auto it = after != NULL_TAG && cursor.tag == after ? std::next(cursor.at) : tags.upper_bound(after);
    // The walk ends once the tag is no lower than the best so far. If an earlier kind gave 12 and
    // this list goes on with 15, no entry here can win, and no subtype is read for it.
    for (; it != tags.end() && (next == NULL_TAG || it->first < next); ++it)
      if (!subtype || !varies || subtype_of(part.store, it->second, *store_find(part.store, it->second)) == *subtype) {
        next = it->first;
        cursor = {it->first, it};
        break;
      }
  }
  return next;
}

// All subtypes of the type are cycled together; the caller sorts them out with
// UF_OBJ_ask_type_and_subtype.
int UF_OBJ_cycle_objs_in_part(tag_t part, int type, tag_t* object) {
  // A part's font table is there from the part's start: one that has none
  // written yet (new, or from an older file) gets it when it is looked for.
  if (type == kind_types[nx_font_table][0] && object && *object == NULL_TAG)
    if (Nx_part* p = nx_part_of_tag(part)) nx_font_table_complete(*p);
  // The bodies of its components as the part shows them (their object
  // occurrences) are among its solids, in tag order with its own.
  return cycle("UF_OBJ_cycle_objs_in_part", part, object, [type](const Nx_part& p, tag_t after) {
    const tag_t own = nx_next_of_type(p, after, type, nullptr);
    // Both searches start from the same tag and the lower answer wins. The one not taken is found
    // again by the next call, so nothing is skipped or given twice.
    return type == UF_solid_type ? earlier(own, next_object_occurrence(p, after)) : own;
  });
}

int UF_OBJ_cycle_all(tag_t part, tag_t* object) {
  return cycle("UF_OBJ_cycle_all", part, object, [](const Nx_part& p, tag_t after) {
    Nx_cycle_cursors::Place& cursor = p.cursors.all;
    // The cursor works as in nx_next_of_type, but over the list of all the part's objects, so it
    // is kept apart from those of the kinds.
    const auto it = after != NULL_TAG && cursor.tag == after ? std::next(cursor.at) : p.locals.upper_bound(after);
    tag_t own = NULL_TAG;
    if (it != p.locals.end()) {
      cursor = {it->first, it};
      own = it->first;
    }
    return earlier(own, next_object_occurrence(p, after));
  });
}

namespace {

// Shared by the two cycles by name; a type below 0 accepts every type. The names are indexed by
// tag, so the search continues above the last answer and gives NULL_TAG with status 0 when the
// name is unknown or used up.
int cycle_by_name(Nx_part* part, const char* name, int type, tag_t* object) {
  if (!name || !object) return UF_ERR_NULL_ARGUMENT;
  if (!part) return UF_ERR_NO_PART;
  if (*object != NULL_TAG) {
    Nx_part* owner;
    int local;
    if (nx_find(*object, owner, local) || owner != part) return UF_ERR_BAD_TAG;
  }
  if (const Nx_name_tags* named = part->names.find(name))
    for (auto t = named->upper_bound(*object); t != named->end(); ++t)
      if (type < 0 || kind_types[store_find(part->store, part->locals.at(*t))->type][0] == type) {
        *object = *t;
        return 0;
      }
  *object = NULL_TAG;
  return 0;
}

}  // namespace

int UF_OBJ_cycle_by_name(const char* name, tag_t* object) {
  if (int s = nx_enter("UF_OBJ_cycle_by_name")) return s;
  return cycle_by_name(nx_work(), name, -1, object);
}

// The part is named by the caller instead of being the work part. The unnamed logical argument has
// no effect on the result.
int UF_OBJ_cycle_by_name_and_type(tag_t part, const char* name, int type, logical, tag_t* object) {
  if (int s = nx_enter("UF_OBJ_cycle_by_name_and_type")) return s;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return UF_ERR_BAD_TAG;
  return cycle_by_name(p, name, type, object);
}

// Kinds with rules of their own are dealt with first, then the references to the object, and the
// plain removal comes last. The order matters: each test below relies on the kinds above having
// returned already.
int UF_OBJ_delete_object(tag_t object) {
  if (int s = nx_enter("UF_OBJ_delete_object")) return s;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const int kind = store_find(part->store, local)->type;
  if (kind == nx_wcs || kind == nx_view || kind == nx_font_table) return UF_ERR_WRONG_CLASS;
  if (kind == nx_drawing) return nx_delete_drawing(*part, local);
  // A feature followed on its body goes with the features made from it,
  // and the others there are made again.
  if (kind == nx_feature && nx_feature_kept_before(*part, local) && nx_feature_followed_on_body(*part, local))
    return nx_delete_feature_with_children(*part, local);
  // Whatever still refers to the object keeps it, except attributes, groups and the kinds that are
  // removed together with their link. An expression in use is therefore reported as in use, and
  // one that is not as the wrong class.
  for (int user : store_users(part->store, local)) {
    const int k = store_find(part->store, user)->type;
    if (k != nx_attribute && k != nx_group && !nx_removed_with_link(k)) return UF_ERR_IN_USE;
  }
  if (kind == nx_expression) {
    // Expressions are deleted by name, where references are checked.
    return UF_ERR_WRONG_CLASS;
  }
  if (kind == nx_body) {
    // A dimension, GD&T feature or other annotation on one of its faces or
    // edges keeps the body: the part never holds a reference to a face or
    // edge that is gone.  Its own features, attributes and groups do not.
    const Store_object& b = *store_find(part->store, local);
    for (int k : {nx_b_faces, nx_b_edges})
      for (int t : b.properties[k].ints)
        for (int user : store_users(part->store, t)) {
          const Store_object* u = store_find(part->store, user);
          // The body itself refers to its faces and edges, so it must not count as a user that
          // keeps it.
          if (!u || user == local) continue;
          const int k2 = u->type;
          if (k2 == nx_attribute || k2 == nx_group || nx_removed_with_link(k2)) continue;
          // This number of a feature names its body; a feature that belongs to the body being
          // deleted does not hold it back, while one of another body does.
          if (k2 == nx_feature && u->properties[nx_f_numbers].ints[2] == local) continue;
          return UF_ERR_IN_USE;
        }
    return nx_delete_body(*part, local);
  }
  // A feature that changed its body in place gives the body back as it was.
  if (kind == nx_feature)
    if (int s = nx_restore_feature_body(*part, local)) return s;
  // The body has to be given back before this line, since the feature is what
  // nx_restore_feature_body works from. If that fails, the feature stays.
  nx_remove(*part, local);
  return 0;
}

int UF_OBJ_ask_owning_part(tag_t object, tag_t* part_tag) {
  if (int s = nx_enter("UF_OBJ_ask_owning_part")) return s;
  if (!part_tag) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  // A stored object is the usual case and is tried first. When the tag is no occurrence with a
  // root part either, the caller gets the status of this first lookup.
  if (int s = nx_find(object, part, local)) {
    // An occurrence lies in the root part of its tree.
    const auto& all = nx_occurrences().all;
    const auto o = all.find(object);
    if (o == all.end() || !o->second.root) return s;
    *part_tag = o->second.root->tag;
    return 0;
  }
  *part_tag = part->tag;
  return 0;
}

int UF_OBJ_set_name(tag_t object, const char* name) {
  if (int s = nx_enter("UF_OBJ_set_name")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const int kind = store_find(part->store, local)->type;
  // Objects of these kinds can't be renamed here, even when the new name would be valid, so the
  // kind is tested before the name.
  if (kind == nx_expression || kind == nx_view || kind == nx_wcs || kind == nx_drawing || kind == nx_layout)
    return UF_ERR_WRONG_CLASS;
  if (int s = nx_check_name(name, UF_OBJ_NAME_LEN)) return s;
  Store_object o = *store_find(part->store, local);
  o.properties[nx_p_name].text = name;
  nx_replace(*part, local, std::move(o));
  return 0;
}

// An object that exists without a name gives UF_ERR_NO_NAME and leaves the caller's buffer as it
// was; it does not return an empty text.
int UF_OBJ_ask_name(tag_t object, char name[UF_OBJ_NAME_LEN + 1]) {
  if (int s = nx_enter("UF_OBJ_ask_name")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const std::string& n = store_find(part->store, local)->properties[nx_p_name].text;
  if (n.empty()) return UF_ERR_NO_NAME;
  // The length plus one copies the closing zero too. The buffer has room for UF_OBJ_NAME_LEN
  // characters and that zero, the same limit UF_OBJ_set_name puts on a name.
  std::memcpy(name, n.c_str(), n.size() + 1);
  return 0;
}

// The range is tested here, but the result is acted on only inside set_display_value, so a bad tag
// with a bad colour reports the tag. The setters below work the same way.
int UF_OBJ_set_color(tag_t object, int color) {
  return set_display_value("UF_OBJ_set_color", object, nx_d_color, color, color >= 1 && color <= UF_DISP_MAX_COLOR);
}
int UF_OBJ_set_layer(tag_t object, int layer) {
  return set_display_value("UF_OBJ_set_layer", object, nx_d_layer, layer, live_layer(layer));
}
int UF_OBJ_set_font(tag_t object, int font) {
  return set_display_value("UF_OBJ_set_font", object, nx_d_font, font, font >= 1 && font <= UF_OBJ_MAX_FONT);
}
int UF_OBJ_set_line_width(tag_t object, int width) {
  return set_display_value("UF_OBJ_set_line_width", object, nx_d_width, width, valid_width(width));
}
int UF_OBJ_set_blank_status(tag_t object, int blank_status) {
  return set_display_value("UF_OBJ_set_blank_status", object, nx_d_blank, blank_status,
                           blank_status == UF_OBJ_NOT_BLANKED || blank_status == UF_OBJ_BLANKED);
}

// An occurrence is asked first because it may show other values than its prototype. In both cases
// the last member of the result is false.
int UF_OBJ_ask_display_properties(tag_t object, UF_OBJ_disp_props_t* properties) {
  if (int s = nx_enter("UF_OBJ_ask_display_properties")) return s;
  if (!properties) return UF_ERR_NULL_ARGUMENT;
  std::vector<int> shown;
  if (nx_occurrence_display(object, shown) == 0) {
    *properties = {shown[nx_d_layer], shown[nx_d_color], shown[nx_d_blank], shown[nx_d_width], shown[nx_d_font], false};
    return 0;
  }
  Nx_part* part;
  int local;
  if (int s = displayable(object, part, local)) return s;
  const auto& d = store_find(part->store, local)->properties[nx_p_display].ints;
  *properties = {d[nx_d_layer], d[nx_d_color], d[nx_d_blank], d[nx_d_width], d[nx_d_font], false};
  return 0;
}

int UF_OBJ_is_type_displayable(int type, logical* displayable_type) {
  if (int s = nx_enter("UF_OBJ_is_type_displayable")) return s;
  if (!displayable_type) return UF_ERR_NULL_ARGUMENT;
  *displayable_type = false;
  // A type may stand for several kinds, and one displayable kind is enough for a yes. A type that
  // no row has gives false with status 0, not an error.
  for (int k = 0; k < nx_kind_count; ++k)
    if (k != nx_attribute && kind_types[k][0] == type && nx_displayable(k)) *displayable_type = true;
  return 0;
}

int UF_OBJ_is_type_transferable(int type, logical* transferable) {
  if (int s = nx_enter("UF_OBJ_is_type_transferable")) return s;
  if (!transferable) return UF_ERR_NULL_ARGUMENT;
  *transferable = false;
  // One kind outside the exceptions makes the whole type transferable. Coordinate systems have two
  // rows in kind_types, so leaving out nx_wcs still lets the other answer true.
  for (int k = 0; k < nx_kind_count; ++k)
    if (k != nx_attribute && kind_types[k][0] == type && k != nx_view && k != nx_wcs && k != nx_instance &&
        k != nx_refset)
      *transferable = true;
  return 0;
}

namespace {

// `which` picks the colour (0), font (1) or width (2) in the creation defaults of the work part.
int set_default(const char* routine, int which, int value) {
  if (int s = nx_enter(routine)) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<int> d = part->store.settings.at("creation_defaults").ints;
  d[which] = value;
  // The check of display values is borrowed, with layer 1 and not blanked filled in as values that
  // pass. The list has to follow the order of the nx_d_ indices, or a font would be judged as a
  // colour. It runs on the copy, so a refused value leaves the defaults as they were.
  if (nx_check_display({1, d[0], d[1], d[2], 0})) return UF_ERR_BAD_VALUE;
  part->store.settings["creation_defaults"] = nx_ints(d);
  part->modified = true;
  return 0;
}

}  // namespace

int UF_OBJ_ask_def_cre_settings(int* color, int* font, int* width) {
  if (int s = nx_enter("UF_OBJ_ask_def_cre_settings")) return s;
  if (!color || !font || !width) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const auto& d = part->store.settings.at("creation_defaults").ints;
  *color = d[0];
  *font = d[1];
  *width = d[2];
  return 0;
}
int UF_OBJ_set_def_cre_color(int color) { return set_default("UF_OBJ_set_def_cre_color", 0, color); }
int UF_OBJ_set_def_cre_line_font(int font) { return set_default("UF_OBJ_set_def_cre_line_font", 1, font); }
int UF_OBJ_set_def_cre_width(int width) { return set_default("UF_OBJ_set_def_cre_width", 2, width); }

// The widths are kept as one flat list of type, subtype and width. With 2 0 1 stored, width 5 for
// type 2 and subtype 0 makes it 2 0 5, while the same call for type 3 adds the three numbers 3 0 5
// at the end. A subtype of -1 is accepted and stored as its own entry; the scope must be 0.
int UF_OBJ_set_cre_width(int type, int subtype, int scope, int width) {
  if (int s = nx_enter("UF_OBJ_set_cre_width")) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (scope != 0 || !valid_width(width) || type < 1 || subtype < -1) return UF_ERR_BAD_VALUE;
  std::vector<int> w = part->store.settings.at("type_widths").ints;
  bool found = false;
  for (std::size_t k = 0; k < w.size(); k += 3)
    if (w[k] == type && w[k + 1] == subtype) {
      w[k + 2] = width;
      found = true;
    }
  if (!found) w.insert(w.end(), {type, subtype, width});
  part->store.settings["type_widths"] = nx_ints(w);
  part->modified = true;
  return 0;
}

// Builds the whole attribute and checks its value before anything in the part changes, then either
// replaces the attribute of that title or adds a new one.
int UF_ATTR_assign(tag_t object, const char* title, UF_ATTR_value_t value) {
  if (int s = nx_enter("UF_ATTR_assign")) return s;
  if (!title) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  if (int s = nx_check_name(title, UF_ATTR_MAX_TITLE_LEN)) return s;
  Store_object a;
  a.type = nx_attribute;
  // The order of this list is the order of the nx_a_ indices: owner, title, type, integers, reals,
  // text. The three value slots start empty and the switch fills at most one of them.
  a.properties = {nx_links({owner}), nx_text(title), nx_ints({value.type}), nx_ints({}), nx_reals(nullptr, 0),
                  nx_text("")};
  switch (value.type) {
    case UF_ATTR_integer: a.properties[nx_a_ints].ints = {value.value.integer}; break;
    case UF_ATTR_real:
      if (!std::isfinite(value.value.real)) return UF_ERR_BAD_VALUE;
      a.properties[nx_a_reals].reals = {value.value.real};
      break;
    case UF_ATTR_time:
      // The second number of a time is the seconds of the day, so it runs from 0 to 86399; the
      // first, the day number, is not limited here.
      if (value.value.time[1] < 0 || value.value.time[1] >= 86400) return UF_ERR_BAD_VALUE;
      a.properties[nx_a_ints].ints = {value.value.time[0], value.value.time[1]};
      break;
    case UF_ATTR_null: break;
    case UF_ATTR_string:
    case UF_ATTR_reference:
      if (!value.value.string) return UF_ERR_NULL_ARGUMENT;
      if (std::strlen(value.value.string) > static_cast<std::size_t>(UF_ATTR_MAX_STRING_LEN)) return UF_ERR_BAD_VALUE;
      a.properties[nx_a_text].text = value.value.string;
      break;
    default: return UF_ERR_BAD_VALUE;
  }
  // An occurrence without an edit gave owner -1 above. Its edit is made only now, when the title
  // and value have passed, so a refused call does not leave an empty edit behind. The owner link
  // written above held -1 and has to be set again.
  if (owner < 0) {
    if (int s = attribute_owner(object, part, owner, true)) return s;
    a.properties[nx_a_owner] = nx_links({owner});
  }
  // An owner has one attribute per title, whatever its type: assigning a real to a title that held
  // an integer replaces it, and the attribute keeps its store tag.
  if (const int old = find_title(*part, owner, title)) {
    nx_replace(*part, old, std::move(a));
    return 0;
  }
  return nx_add(*part, std::move(a)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

// A missing title, or one of another type than asked for, is not an error here: the status is 0
// and the type found is 0. UF_ATTR_read_value reports the same cases as UF_ERR_NO_ATTRIBUTE.
int UF_ATTR_find_attribute(tag_t object, int type, const char* title, int* title_type) {
  if (int s = nx_enter("UF_ATTR_find_attribute")) return s;
  if (!title || !title_type) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  if (type < UF_ATTR_integer || type > UF_ATTR_reference) return UF_ERR_BAD_VALUE;
  *title_type = 0;
  if (const int a = find_title(*part, owner, title)) {
    const int t = store_find(part->store, a)->properties[nx_a_type].ints[0];
    if (type_matches(type, t)) *title_type = t;
  }
  return 0;
}

int UF_ATTR_read_value(tag_t object, const char* title, int type, UF_ATTR_value_t* value) {
  if (int s = nx_enter("UF_ATTR_read_value")) return s;
  if (!title || !value) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  if (type < UF_ATTR_integer || type > UF_ATTR_reference) return UF_ERR_BAD_VALUE;
  const int a = find_title(*part, owner, title);
  // `a` is tested first because 0 means no attribute was found, and there is then nothing to read
  // a type from.
  if (!a || !type_matches(type, store_find(part->store, a)->properties[nx_a_type].ints[0]))
    return UF_ERR_NO_ATTRIBUTE;
  return read_attribute(*store_find(part->store, a), value);
}

int UF_ATTR_count_attributes(tag_t object, int type, int* count) {
  if (int s = nx_enter("UF_ATTR_count_attributes")) return s;
  if (!count) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  if (type < UF_ATTR_integer || type > UF_ATTR_reference) return UF_ERR_BAD_VALUE;
  *count = 0;
  // The match is true or false and adds 1 or 0 to the count. An occurrence without an edit has an
  // empty list and so counts 0.
  for (int a : attributes_of(*part, owner))
    *count += type_matches(type, store_find(part->store, a)->properties[nx_a_type].ints[0]);
  return 0;
}

// `index` is a position in the owner's full list, not among the matches. With an integer, a string
// and an integer attribute, asking for integers from 0 gives the first and index 1, then the third
// and index 3, then index 0 for the end. At the end the title and value are left as they were.
int UF_ATTR_cycle(tag_t object, int* index, int type, char title[UF_ATTR_MAX_TITLE_LEN + 1], UF_ATTR_value_t* value) {
  if (int s = nx_enter("UF_ATTR_cycle")) return s;
  if (!index || !title || !value) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  if (type < UF_ATTR_integer || type > UF_ATTR_reference || *index < 0) return UF_ERR_BAD_VALUE;
  // The list is made anew on each call, so adding or deleting an attribute between two calls
  // shifts the positions that `index` counts.
  const std::vector<int> all = attributes_of(*part, owner);
  for (std::size_t k = static_cast<std::size_t>(*index); k < all.size(); ++k) {
    const Store_object& a = *store_find(part->store, all[k]);
    if (!type_matches(type, a.properties[nx_a_type].ints[0])) continue;
    if (int s = read_attribute(a, value)) return s;
    const std::string& t = a.properties[nx_a_title].text;
    std::memcpy(title, t.c_str(), t.size() + 1);
    *index = static_cast<int>(k) + 1;
    return 0;
  }
  *index = 0;
  return 0;
}

int UF_ATTR_delete(tag_t object, int type, const char* title) {
  if (int s = nx_enter("UF_ATTR_delete")) return s;
  if (!title) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  // The type takes part only as a condition: an attribute with the right title but another type is
  // kept, and the caller is told that there is none.
  const int a = find_title(*part, owner, title);
  if (!a || !type_matches(type, store_find(part->store, a)->properties[nx_a_type].ints[0]))
    return UF_ERR_NO_ATTRIBUTE;
  nx_remove(*part, a);
  return 0;
}

// An attribute that exists is reported as not locked; the lookup is there to tell a missing title
// from an unlocked one.
int UF_ATTR_ask_locked(tag_t object, const char* title, logical* locked) {
  if (int s = nx_enter("UF_ATTR_ask_locked")) return s;
  if (!title || !locked) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int owner;
  if (int s = attribute_owner(object, part, owner)) return s;
  if (!find_title(*part, owner, title)) return UF_ERR_NO_ATTRIBUTE;
  *locked = false;
  return 0;
}

// Gives the part's string attributes alone; other types are passed over and not counted. They are
// gathered first because the number of them sets the size of the block handed out.
int UF_ATTR_ask_part_attrs(tag_t part_tag, int* count, UF_ATTR_part_attr_t** attributes) {
  if (int s = nx_enter("UF_ATTR_ask_part_attrs")) return s;
  if (!count || !attributes) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_part_of_tag(part_tag);
  if (!part) return UF_ERR_BAD_TAG;
  std::vector<const Store_object*> strings;
  for (int a : part->part_attributes) {
    const Store_object* o = store_find(part->store, a);
    if (o->properties[nx_a_type].ints[0] == UF_ATTR_string) strings.push_back(o);
  }
  *count = static_cast<int>(strings.size());
  *attributes = nullptr;
  // A part without string attributes gives count 0, a null list and status 0.
  if (strings.empty()) return 0;
  auto* out = static_cast<UF_ATTR_part_attr_t*>(nx_hand_out(strings.size() * sizeof(UF_ATTR_part_attr_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < strings.size(); ++k) {
    // snprintf cuts a text that is longer than its field and closes it with a zero in any case.
    std::snprintf(out[k].title, sizeof out[k].title, "%s", strings[k]->properties[nx_a_title].text.c_str());
    std::snprintf(out[k].string_value, sizeof out[k].string_value, "%s", strings[k]->properties[nx_a_text].text.c_str());
  }
  *attributes = out;
  return 0;
}

// Turns a day number and the seconds of the day into two texts. Format 0 gives 01-Jan-1970 and
// 00:00, format 3 the same date with seconds, and format 1 gives 1970-01-01 with seconds; format 2
// is refused.
int uc4582(const int date_time[2], int format, char date_text[21], char time_text[21]) {
  if (int s = nx_enter("uc4582")) return s;
  if (!date_time || !date_text || !time_text) return UF_ERR_NULL_ARGUMENT;
  if ((format != 0 && format != 1 && format != 3) || date_time[1] < 0 || date_time[1] >= 86400) return UF_ERR_BAD_VALUE;
  // Civil date of a day number (days since 1970-01-01).
  long long z = static_cast<long long>(date_time[0]) + 719468;
  // Days are counted from 1 March of year 0 and split into eras of 400 years, which have 146097
  // days each. Integer division rounds towards zero, so a negative day is moved down first to land
  // in the era before.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // The year within the era, 0 to 399, with the leap days taken out before dividing by 365. Day 0
  // has z = 719468, era 4 and 135080 days into it, which gives (135080 - 92 + 3 - 0) / 365 = 369.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // Years start in March here, so a leap day is the last day of its year and shifts no month. For
  // day 0 this gives 135080 - 134774 = 306.
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Counts months from March = 0; five months in a row have 153 days, which is where the factors
  // come from. Day 306 gives month 10, and the lines below turn that into day 1 and month 1,
  // January.
  const long long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March year before, so they add one: 369 + 1600 + 1 = 1970.
  const long long year = yoe + era * 400 + (month <= 2);
  static const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Splits the seconds of the day: 3661 gives 1, 1 and 1, printed as 01:01:01.
  const int hh = date_time[1] / 3600, mm = date_time[1] / 60 % 60, ss = date_time[1] % 60;
  // With the year held to 0 to 9999 it prints as four digits, so the longest date has 11
  // characters and fits the caller's 21.
  if (year < 0 || year > 9999) return UF_ERR_BAD_VALUE;
  char date[64], time[64];
  if (format == 0 || format == 3) {
    std::snprintf(date, sizeof date, "%02d-%s-%04lld", day, months[month - 1], year);
    if (format == 0) std::snprintf(time, sizeof time, "%02d:%02d", hh, mm);
    else std::snprintf(time, sizeof time, "%02d:%02d:%02d", hh, mm, ss);
  } else {
    std::snprintf(date, sizeof date, "%04lld-%02d-%02d", year, month, day);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hh, mm, ss);
  }
  std::memcpy(date_text, date, std::strlen(date) + 1);
  std::memcpy(time_text, time, std::strlen(time) + 1);
  return 0;
}

namespace {

// Applies layer statuses to a copy: false when one is refused (a bad
// layer or status, or no work layer left).
bool apply_layers(std::vector<int>& layers, int count, const UF_LAYER_status_info_t* pairs) {
  for (int k = 0; k < count; ++k) {
    const int layer = pairs[k].layer, status = pairs[k].status;
    if (!live_layer(layer) || status < UF_LAYER_WORK_LAYER || status > UF_LAYER_INACTIVE_LAYER) return false;
    // There is one work layer at a time, so the old one becomes active before the new one is set.
    // Without this, the count at the end would find two and refuse every change of the work layer.
    if (status == UF_LAYER_WORK_LAYER)
      for (int& s : layers)
        if (s == UF_LAYER_WORK_LAYER) s = UF_LAYER_ACTIVE_LAYER;
    layers[layer - 1] = status;
  }
  // The count is taken after the last pair, so the order of pairs may pass through a state without
  // a work layer. With layer 1 as the work layer, making 1 inactive and then 5 the work layer is
  // accepted; making 1 inactive alone is refused.
  return std::count(layers.begin(), layers.end(), UF_LAYER_WORK_LAYER) == 1;
}

int set_layers(const char* routine, int count, const UF_LAYER_status_info_t* pairs) {
  if (int s = nx_enter(routine)) return s;
  if (!pairs && count > 0) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (count < 0) return UF_ERR_BAD_VALUE;
  // The statuses are changed in a copy, so the call takes effect as a whole or not at all: one bad
  // pair leaves the layers of the part as they were.
  std::vector<int> layers = part->store.settings.at("layers").ints;
  if (!apply_layers(layers, count, pairs)) return UF_ERR_BAD_VALUE;
  part->store.settings["layers"] = nx_ints(layers);
  part->modified = true;
  return 0;
}

}  // namespace

int UF_LAYER_set_status(int layer, int status) {
  const UF_LAYER_status_info_t pair = {layer, status};
  return set_layers("UF_LAYER_set_status", 1, &pair);
}

int UF_LAYER_set_many_layers_status(int count, const UF_LAYER_status_info_t* pairs) {
  return set_layers("UF_LAYER_set_many_layers_status", count, pairs);
}

int UF_LAYER_ask_status(int layer, int* status) {
  if (int s = nx_enter("UF_LAYER_ask_status")) return s;
  if (!status) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (!live_layer(layer)) return UF_ERR_BAD_VALUE;
  *status = part->store.settings.at("layers").ints[layer - 1];
  return 0;
}

int UF_LAYER_ask_work_layer(int* layer) {
  if (int s = nx_enter("UF_LAYER_ask_work_layer")) return s;
  if (!layer) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // apply_layers accepts a result only with exactly one work layer, so the search has one to find;
  // its index plus one is the layer number.
  const auto& layers = part->store.settings.at("layers").ints;
  *layer = static_cast<int>(std::find(layers.begin(), layers.end(), UF_LAYER_WORK_LAYER) - layers.begin()) + 1;
  return 0;
}

namespace {

// A member for a group of the part: its store tag, or a status.
int group_member(Nx_part* part, tag_t member, int& local) {
  Nx_part* owner;
  if (int s = nx_find(member, owner, local)) return s;
  // A store tag has a meaning only within its own part, so a member from another part can't be
  // linked and is refused.
  if (owner != part) return UF_ERR_BAD_TAG;
  const int kind = store_find(part->store, local)->type;
  return kind == nx_wcs || kind == nx_view ? UF_ERR_WRONG_CLASS : 0;
}

}  // namespace

// Creates the group in the work part. No members at all is allowed and makes an empty group. One
// bad member refuses the whole call, before anything is added to the part.
int UF_GROUP_create_group(const tag_t* members, int count, tag_t* group) {
  if (int s = nx_enter("UF_GROUP_create_group")) return s;
  if (!group || (count > 0 && !members)) return UF_ERR_NULL_ARGUMENT;
  *group = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (count < 0) return UF_ERR_BAD_VALUE;
  std::vector<int> locals;
  for (int k = 0; k < count; ++k) {
    int local;
    if (int s = group_member(part, members[k], local)) return s;
    // A member given twice is linked once, at its first place; the others keep the order in which
    // they were given.
    if (std::find(locals.begin(), locals.end(), local) == locals.end()) locals.push_back(local);
  }
  Store_object g;
  g.type = nx_group;
  g.properties = {nx_new_display(*part, nx_group), nx_text(""), nx_links(locals)};
  *group = nx_add(*part, std::move(g));
  return *group != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

int UF_GROUP_add_member_to_group(tag_t member, tag_t group) {
  if (int s = nx_enter("UF_GROUP_add_member_to_group")) return s;
  Nx_part* part;
  int g;
  if (int s = nx_find_kind(group, nx_group, part, g)) return s;
  int local;
  if (int s = group_member(part, member, local)) return s;
  // A group can't be a member of itself.
  if (local == g) return UF_ERR_BAD_VALUE;
  Store_object o = *store_find(part->store, g);
  auto& m = o.properties[nx_p_first].ints;
  // A member that is already there counts as success, and the group is not replaced for it.
  if (std::find(m.begin(), m.end(), local) != m.end()) return 0;
  m.push_back(local);
  nx_replace(*part, g, std::move(o));
  return 0;
}

int UF_GROUP_ask_group_data(tag_t group, tag_t** members, int* count) {
  if (int s = nx_enter("UF_GROUP_ask_group_data")) return s;
  if (!members || !count) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int g;
  // A section view's cut is a container feature: its group's members.
  std::vector<int> in_feature;
  // The tag is tried as a feature first. A failure here is not an error yet, because the group
  // lookup below sets the part and store tag again and decides the status.
  const bool feature = nx_find_kind(group, nx_feature, part, g) == 0;
  if (feature) {
    if (int s = nx_feature_group_members(*part, g, in_feature)) return s;
  } else if (int s = nx_find_kind(group, nx_group, part, g)) {
    return s;
  }
  const auto& m = feature ? in_feature : store_find(part->store, g)->properties[nx_p_first].ints;
  *count = static_cast<int>(m.size());
  *members = nullptr;
  if (m.empty()) return 0;
  auto* out = static_cast<tag_t*>(nx_hand_out(m.size() * sizeof(tag_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  // The links hold store tags, which mean nothing to the caller, so each is turned into its
  // session tag.
  for (std::size_t k = 0; k < m.size(); ++k) out[k] = nx_session_tag(*part, m[k]);
  *members = out;
  return 0;
}

// Takes away the group and leaves its members in the part. A group that is a member of another
// group is refused, so that no group is left with a link to one that is gone.
int UF_GROUP_ungroup_all(tag_t group) {
  if (int s = nx_enter("UF_GROUP_ungroup_all")) return s;
  Nx_part* part;
  int g;
  if (int s = nx_find_kind(group, nx_group, part, g)) return s;
  for (int user : store_users(part->store, g))
    if (store_find(part->store, user)->type == nx_group) return UF_ERR_IN_USE;
  nx_remove(*part, g);
  return 0;
}

int UF_DISP_ask_color_count(int* count) {
  if (int s = nx_enter("UF_DISP_ask_color_count")) return s;
  if (!count) return UF_ERR_NULL_ARGUMENT;
  *count = UF_DISP_MAX_COLOR;
  return 0;
}

// Gives the RGB values and the name of a palette colour of the work part, with the name handed out
// to the caller. The values are written before the name is looked up, and a missing name makes the
// call fail with a null name.
int UF_DISP_ask_color(int color, int model, char** name, double values[3]) {
  if (int s = nx_enter("UF_DISP_ask_color")) return s;
  if (!name || !values) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (color < 1 || color > UF_DISP_MAX_COLOR || model != UF_DISP_rgb_model) return UF_ERR_BAD_VALUE;
  const auto& palette = part->store.settings.at("palette").reals;
  // The palette is one flat list with three numbers per colour: colour 2 lies at 3, 4 and 5.
  for (int c = 0; c < 3; ++c) values[c] = palette[3 * (color - 1) + c];
  std::string text;
  *name = palette_name(*part, color - 1, text) ? nx_hand_out_text(text) : nullptr;
  return *name ? 0 : UF_ERR_BAD_VALUE;
}

int UF_DISP_set_color(int color, int model, const char* name, const double values[3]) {
  if (int s = nx_enter("UF_DISP_set_color")) return s;
  if (!name || !values) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (color < 1 || color > UF_DISP_MAX_COLOR || model != UF_DISP_rgb_model) return UF_ERR_BAD_VALUE;
  // The test asks for the good range and negates it, so a NaN, for which every comparison is
  // false, is refused too.
  for (int c = 0; c < 3; ++c)
    if (!(values[c] >= 0 && values[c] <= 1)) return UF_ERR_BAD_VALUE;
  // A newline closes each name in the stored list; one inside a name would split it and shift the
  // names of all later colours.
  if (std::strlen(name) > 32 || std::strchr(name, '\n')) return UF_ERR_NAME;
  std::vector<double> palette = part->store.settings.at("palette").reals;
  for (int c = 0; c < 3; ++c) palette[3 * (color - 1) + c] = values[c];
  std::vector<std::string> names = palette_names(*part);
  // Only this entry changes, but the names are kept as one text, so all of them are split, then
  // joined again with a newline after each, the last included, as palette_names and palette_name
  // expect.
  names[color - 1] = name;
  std::string all;
  for (const std::string& n : names) {
    all += n;
    all += '\n';
  }
  part->store.settings["palette"] = nx_reals(palette.data(), static_cast<int>(palette.size()));
  part->store.settings["palette_names"] = nx_text(all);
  part->modified = true;
  return 0;
}

int UF_DISP_ask_closest_color(int model, const double values[3], int method, int* color) {
  if (int s = nx_enter("UF_DISP_ask_closest_color")) return s;
  if (!values || !color) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (model != UF_DISP_rgb_model || method != UF_DISP_CCM_EUCLIDEAN_DISTANCE) return UF_ERR_BAD_VALUE;
  for (int c = 0; c < 3; ++c)
    if (!std::isfinite(values[c])) return UF_ERR_BAD_VALUE;
  // The wanted colour has to be finite but need not lie between 0 and 1; one outside still gets
  // the nearest entry.
  const auto& palette = part->store.settings.at("palette").reals;
  double best = -1;
  for (int k = 0; k < UF_DISP_MAX_COLOR; ++k) {
    double d = 0;
    // The squared distance is enough, because leaving out the root does not change which colour is
    // nearest.
    for (int c = 0; c < 3; ++c) d += (palette[3 * k + c] - values[c]) * (palette[3 * k + c] - values[c]);
    // `best` below 0 means no colour was looked at yet, so the first is taken as it comes. A later
    // colour must be strictly nearer, so of two equal ones the lower number wins.
    if (best < 0 || d < best) {
      best = d;
      *color = k + 1;
    }
  }
  return 0;
}

int UF_DISP_ask_system_parameters(UF_DISP_system_params_t* parameters) {
  if (int s = nx_enter("UF_DISP_ask_system_parameters")) return s;
  if (!parameters) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const auto& p = part->store.settings.at("display_parameters").ints;
  // Copies as many numbers as the setting holds; UF_DISP_set_system_parameters stores 24, and the
  // two must agree on that length.
  std::copy(p.begin(), p.end(), parameters->member);
  return 0;
}

int UF_DISP_set_system_parameters(const UF_DISP_system_params_t* parameters) {
  if (int s = nx_enter("UF_DISP_set_system_parameters")) return s;
  if (!parameters) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The block is stored as a whole, so a caller who wants to change one parameter reads all of
  // them first, changes that one and writes them back.
  part->store.settings["display_parameters"] =
      nx_ints(std::vector<int>(parameters->member, parameters->member + 24));
  part->modified = true;
  return 0;
}
