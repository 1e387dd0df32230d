// The object interface's classes of the read leg (nxopen_read_classes.h).
#include "platform/nxopen/classes/nxopen_read_classes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_centerline_classes.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_centerlines.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"

namespace NXOpen {

namespace {

using status::check;
using status::fail;

// A live object of the kind: its record (the routine's fault checked first).
const Store_object& object_of(const char* routine, tag_t tag, int kind) {
  // The status of nx_enter is checked before the tag is looked up, so a fault set for this routine
  // is reported even when the tag is dead as well.
  check(nx_enter(routine));
  Nx_part* part;
  int local;
  check(nx_find(tag, part, local));
  const Store_object* o = store_find(part->store, local);
  // A negative kind accepts any object, and such callers test the type themselves, as
  // display_value and annotation_of do. The result refers to the record in the part's store and is
  // not a copy.
  if (kind >= 0 && o->type != kind) fail(UF_ERR_WRONG_CLASS);
  return *o;
}

int display_value(const char* routine, tag_t tag, int which) {
  const Store_object& o = object_of(routine, tag, -1);
  // The kind is tested before the property is indexed, because the display values are read by
  // position from a record that must be of a displayable kind.
  if (!nx_displayable(o.type)) fail(UF_ERR_WRONG_CLASS);
  return o.properties[nx_p_display].ints[static_cast<std::size_t>(which)];
}

using handed::hand_out;

}  // namespace

// Zero passes silently; any other code, whatever its sign, goes to fail.
void NXException::AssertErrorCode(int code) {
  if (code != 0) fail(code);
}

int DisplayableObject::Color() const { return display_value("NXOpen::DisplayableObject::Color", Tag(), nx_d_color); }
int DisplayableObject::Layer() const { return display_value("NXOpen::DisplayableObject::Layer", Tag(), nx_d_layer); }
bool DisplayableObject::IsBlanked() const {
  return display_value("NXOpen::DisplayableObject::IsBlanked", Tag(), nx_d_blank) == UF_OBJ_BLANKED;
}

Point3d DatumPlane::Origin() const {
  // The first property holds six reals, the origin at 0 to 2 and the normal at 3 to 5; Normal
  // reads the same list.
  const auto& v = object_of("NXOpen::DatumPlane::Origin", Tag(), nx_datum_plane).properties[nx_p_first].reals;
  return {v[0], v[1], v[2]};
}

Vector3d DatumPlane::Normal() const {
  const auto& v = object_of("NXOpen::DatumPlane::Normal", Tag(), nx_datum_plane).properties[nx_p_first].reals;
  return {v[3], v[4], v[5]};
}

void DatumPlane::GetCornerPoints(Point3d* c1, Point3d* c2, Point3d* c3, Point3d* c4) const {
  object_of("NXOpen::DatumPlane::GetCornerPoints", Tag(), nx_datum_plane);
  // The object is checked before the pointers, so a dead tag is reported ahead of a null argument.
  // All four pointers are required.
  if (!c1 || !c2 || !c3 || !c4) fail(UF_ERR_NULL_ARGUMENT);
  double c[4][3];
  // The corners go to a local array first, so the caller's points stay as they were when the query
  // fails.
  check(nx_ask_datum_plane_corners(Tag(), c));
  Point3d* out[4] = {c1, c2, c3, c4};
  for (int k = 0; k < 4; ++k) *out[k] = {c[k][0], c[k][1], c[k][2]};
}

NXObject* TraceLine::Shape() const {
  object_of("NXOpen::TraceLine::Shape", Tag(), nx_traceline);
  tag_t shape = NULL_TAG;
  check(nx_ask_traceline_shape(Tag(), &shape));
  return dynamic_cast<NXObject*>(NXObjectManager::Get(shape));
}

// With object_ set, Orientation reads the values from the store at each call, and matrix_ keeps
// its identity default unread.
Xform::Xform(tag_t tag) : NXObject(tag), object_(true) {}

// The nine values are copied, so the caller's array need not outlive the constructor. object_
// stays false, which makes Orientation answer from matrix_ without looking the tag up;
// AnnotationPlane relies on this when it passes NULL_TAG.
Xform::Xform(tag_t tag, const double matrix[9]) : NXObject(tag) { std::copy_n(matrix, 9, matrix_); }

Matrix3x3 Xform::Orientation() const {
  const double* m = matrix_;
  // The placement's first three reals are skipped; the nine after them (3 to 11) are the matrix,
  // row by row.
  if (object_) m = object_of("NXOpen::Xform::Orientation", Tag(), nx_xform).properties[nx_x_place].reals.data() + 3;
  return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
}

namespace Annotations {

namespace {

bool annotation_kind(int kind) {
  // This list is the gate for the methods of Annotation that call annotation_of: a kind left out
  // makes them throw UF_ERR_WRONG_CLASS. nx_pmi is not in it, which is why
  // AssociatedObject::GetObjects handles a PMI before it asks here.
  return kind == nx_note || kind == nx_label || kind == nx_gdt_symbol || kind == nx_dimension || kind == nx_assorted_aid ||
         kind == nx_ord_origin || kind == nx_centerline || kind == nx_drafting_aid2 || kind == nx_gdt_instance ||
         kind == nx_smart_pmi || kind == nx_pmi_region || kind == nx_id_symbol || kind == nx_ud_symbol ||
         kind == nx_crosshatch;
}

// A live annotation: the routine's fault checked first.
void annotation_of(const char* routine, tag_t tag) {
  const Store_object& o = object_of(routine, tag, -1);
  if (!annotation_kind(o.type)) fail(UF_ERR_WRONG_CLASS);
}

// The associations of an annotation, handed back as the layer's records.
std::vector<UF_DRF_assoc_data_t> associations(tag_t tag) {
  int count = 0;
  UF_DRF_assoc_data_t* data = nullptr;
  check(UF_DRF_ask_associativity_data(tag, &count, &data));
  // The records are copied before UF_free releases the array, so callers own plain values. A count
  // of 0 gives an empty vector.
  std::vector<UF_DRF_assoc_data_t> out(data, data + count);
  UF_free(data);
  return out;
}

}  // namespace

Associativity::Associativity(tag_t first, tag_t second, tag_t view, const double pick[3])
    : first_(first), second_(second), view_(view), pick_{pick[0], pick[1], pick[2]} {}

NXObject* Associativity::FirstObject() const {
  // A null tag answers null without a look-up. The objects are resolved when asked for, since the
  // record keeps tags and not pointers.
  return first_ ? dynamic_cast<NXObject*>(NXObjectManager::Get(first_)) : nullptr;
}
NXObject* Associativity::SecondObject() const {
  return second_ ? dynamic_cast<NXObject*>(NXObjectManager::Get(second_)) : nullptr;
}
View* Associativity::ObjectView() const { return view_ ? dynamic_cast<View*>(NXObjectManager::Get(view_)) : nullptr; }
Point3d Associativity::PickPoint() const { return pick_; }

Point3d Annotation::AnnotationOrigin() const {
  annotation_of("NXOpen::Annotations::Annotation::AnnotationOrigin", Tag());
  Nx_part* part;
  int local;
  check(nx_find(Tag(), part, local));
  const int kind = store_find(part->store, local)->type;
  double origin[3];
  Nx_region_values region;
  // A region whose values cannot be read fails this condition and, matching none of the special
  // kinds below, ends at UF_DRF_ask_origin.
  if (kind == nx_pmi_region && nx_region_values(*store_find(part->store, local), region)) {
    std::copy_n(region.annotation_origin, 3, origin);
  } else if (kind == nx_gdt_instance) {
    // A display instance keeps its origin in the third property from nx_p_first on.
    std::copy_n(store_find(part->store, local)->properties[nx_p_first + 2].reals.begin(), 3, origin);
  } else if (kind == nx_dimension || kind == nx_assorted_aid || kind == nx_ord_origin) {
    UF_DRF_dim_info_t* info = nullptr;
    if (kind != nx_assorted_aid) {
      check(UF_DRF_ask_dim_info(Tag(), &info));
      // The origin must be copied out before the dimension record is freed on the next line.
      std::copy_n(info->dim_origin, 3, origin);
      UF_DRF_free_dimension(&info);
    } else {
      double corner[3], length, height;
      check(UF_DRF_ask_annotation_text_box(Tag(), corner, &length, &height));
      origin[0] = corner[0];
      // The text box is given by its upper left corner, while the origin wanted is the lower left,
      // so the height is taken off Y: a corner at Y 50 with height 8 gives 42.
      origin[1] = corner[1] - height;
      origin[2] = corner[2];
    }
  } else {
    check(UF_DRF_ask_origin(Tag(), origin));
  }
  return {origin[0], origin[1], origin[2]};
}

void Annotation::GetAnnotationPlane(double matrix[9]) const {
  annotation_of("NXOpen::Annotations::Annotation::GetAnnotationPlane", Tag());
  if (!matrix) fail(UF_ERR_NULL_ARGUMENT);
  Nx_part* part;
  int local;
  check(nx_find(Tag(), part, local));
  // A false result means the annotation has no matrix of its own, and the identity, the absolute
  // XY plane, is written instead.
  if (nx_annotation_plane(*part, local, matrix)) return;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) matrix[k] = identity[k];
}

Xform* Annotation::AnnotationPlane() const {
  annotation_of("NXOpen::Annotations::Annotation::AnnotationPlane", Tag());
  Nx_part* part;
  int local;
  check(nx_find(Tag(), part, local));
  Nx_region_values region;
  // The sources are tried in order: the region's plane object, the region's own values, a matrix
  // given to the annotation, then the identity. The look-up gives a store tag, 0 for none, which
  // must be turned into a session tag before it is handed out.
  if (const int plane = nx_region_plane_object(part->store, local))
    return hand_out<Xform>(nx_session_tag(*part, plane));
  if (nx_region_values(*store_find(part->store, local), region)) {
    // A region without its plane object lies in a plane of its own: one
    // orientation per region and plane it had, kept for the session's
    // life.
    static std::map<tag_t, std::vector<std::unique_ptr<Xform>>> region_planes;
    // The list is keyed by region. If a region's plane goes from A to B and back to A, the list
    // holds two orientations and the third request returns the first one again.
    auto& kept = region_planes[Tag()];
    for (const auto& x : kept) {
      const Matrix3x3 m = x->Orientation();
      const double v[9] = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
      // Exact comparison is enough here, because the kept matrix is an unrounded copy of the
      // values it was made from.
      if (std::equal(v, v + 9, region.plane)) return x.get();
    }
    kept.push_back(std::make_unique<Xform>(NULL_TAG, region.plane));
    // The vector holds owning pointers, so its growth moves those and not the Xform objects;
    // addresses handed out earlier stay valid.
    return kept.back().get();
  }
  double own[9];
  if (nx_annotation_plane(*part, local, own)) {
    // One orientation per matrix an annotation had, kept for the session's
    // life.
    static std::vector<std::unique_ptr<Xform>> given;
    // Unlike the region list, this one has no tag key: two annotations with equal matrices share
    // one Xform.
    for (const auto& x : given) {
      const Matrix3x3 m = x->Orientation();
      const double v[9] = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
      if (std::equal(v, v + 9, own)) return x.get();
    }
    given.push_back(std::make_unique<Xform>(NULL_TAG, own));
    return given.back().get();
  }
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  static std::vector<std::unique_ptr<Xform>> planes;  // one orientation serves every annotation
  if (planes.empty()) planes.push_back(std::make_unique<Xform>(NULL_TAG, identity));
  return planes.front().get();
}

std::vector<View*> Annotation::GetViews() const {
  annotation_of("NXOpen::Annotations::Annotation::GetViews", Tag());
  Nx_part* part;
  int local;
  check(nx_find(Tag(), part, local));
  std::vector<View*> views;
  std::vector<int> shown;
  std::vector<tag_t> occurrences;
  for (const auto& [tag, view] : part->kind_locals[nx_view]) {
    // Drawing views are passed over, which leaves the modelling views.
    if (nx_drawing_of_view(*part, view)) continue;  // a drawing's view
    nx_view_visible(*part, view, shown, occurrences);
    // The visible objects are listed by store tag, so the search is for local and not for the
    // session tag.
    if (std::find(shown.begin(), shown.end(), local) != shown.end())
      views.push_back(dynamic_cast<View*>(NXObjectManager::Get(tag)));
  }
  return views;
}

bool Annotation::HasAssociativeOrigin() const {
  annotation_of("NXOpen::Annotations::Annotation::HasAssociativeOrigin", Tag());
  logical has = false;
  check(UF_DRF_has_associative_origin(Tag(), &has));
  return has;
}

AssociativeOriginData Annotation::GetAssociativeOrigin(Point3d* origin) const {
  annotation_of("NXOpen::Annotations::Annotation::GetAssociativeOrigin", Tag());
  if (!origin) fail(UF_ERR_NULL_ARGUMENT);
  UF_DRF_assoc_origin_t data{};
  double at[3];
  // The query fills a local point, and *origin is written after it succeeds; an annotation without
  // an associative origin throws here and leaves the caller's point alone.
  check(UF_DRF_ask_associative_origin(Tag(), &data, at));
  *origin = {at[0], at[1], at[2]};
  AssociativeOriginData out{};
  out.OriginType = data.origin_type;
  out.AssociatedView = data.associated_view ? dynamic_cast<View*>(NXObjectManager::Get(data.associated_view)) : nullptr;
  // An annotation that is absent gives null, and so does an object that is not an Annotation,
  // through the dynamic_cast.
  out.OffsetAnnotation =
      data.offset_annotation ? dynamic_cast<Annotation*>(NXObjectManager::Get(data.offset_annotation)) : nullptr;
  out.Alignment = data.alignment;
  return out;
}

int Annotation::NumberOfAssociativities() const {
  annotation_of("NXOpen::Annotations::Annotation::NumberOfAssociativities", Tag());
  return static_cast<int>(associations(Tag()).size());
}

Associativity* Annotation::GetAssociativity(int index) const {
  annotation_of("NXOpen::Annotations::Annotation::GetAssociativity", Tag());
  const std::vector<UF_DRF_assoc_data_t> all = associations(Tag());
  // The index counts from 1 while the vector counts from 0: with three records, 1 reads all[0], 3
  // reads all[2], and 0 or 4 throws.
  if (index < 1 || index > static_cast<int>(all.size())) fail(UF_ERR_BAD_VALUE);
  const UF_DRF_assoc_data_t& a = all[static_cast<std::size_t>(index - 1)];
  // One record per annotation and index, kept for the session's life.
  static std::map<std::pair<tag_t, int>, std::unique_ptr<Associativity>> kept;
  auto& slot = kept[{Tag(), index}];
  slot = std::make_unique<Associativity>(a.first_object, a.second_object, a.object_view, a.pick_point);
  return slot.get();
}

AssociatedObject* Annotation::GetAssociatedObject() const {
  annotation_of("NXOpen::Annotations::Annotation::GetAssociatedObject", Tag());
  static std::map<tag_t, std::unique_ptr<AssociatedObject>> kept;
  auto& slot = kept[Tag()];
  // The record is made at the first request and holds just the tag, so later calls return the same
  // pointer while GetObjects still reads the current associations.
  if (!slot) slot = std::make_unique<AssociatedObject>(Tag());
  return slot.get();
}

std::vector<NXObject*> AssociatedObject::GetObjects() const {
  const Store_object& owner = object_of("NXOpen::Annotations::AssociatedObject::GetObjects", annotation_, -1);
  std::vector<tag_t> tags;
  if (owner.type == nx_pmi) {
    tags = nx_pmi_associated_tags(annotation_);
  } else {
    if (!annotation_kind(owner.type)) fail(UF_ERR_WRONG_CLASS);
    const std::vector<UF_DRF_assoc_data_t> all = associations(annotation_);
    // Two passes put the first objects of all records ahead of the second ones. Records (A, B) and
    // (C, A) give A, C, B: the second A is found in the list already, and null tags are skipped.
    for (const bool second : {false, true})
      for (const UF_DRF_assoc_data_t& a : all) {
        const tag_t t = second ? a.second_object : a.first_object;
        if (t != NULL_TAG && std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
      }
  }
  std::vector<NXObject*> objects;
  // An object that is not an NXObject stays in the list as a null entry, so the length equals the
  // number of tags.
  for (tag_t t : tags) objects.push_back(dynamic_cast<NXObject*>(NXObjectManager::Get(t)));
  return objects;
}

bool Dimension::ReferenceDimensionFlag() const {
  check(nx_enter("NXOpen::Annotations::Dimension::ReferenceDimensionFlag"));
  logical reference = false;
  check(UF_DRF_ask_dim_reference_type(Tag(), &reference));
  return reference;
}

int Dimension::ToleranceType() const {
  // Called for its checks alone. An ordinate origin is handed out as a Dimension too, but its kind
  // differs from nx_dimension, so this throws UF_ERR_WRONG_CLASS for it.
  object_of("NXOpen::Annotations::Dimension::ToleranceType", Tag(), nx_dimension);
  return 0;
}

}  // namespace Annotations

int Options::OptionsManager::GetIntValue(const std::string& name) const {
  check(nx_enter("NXOpen::Options::OptionsManager::GetIntValue"));
  if (name != "UG_viewFittingOption") fail(UF_ERR_BAD_VALUE);
  // The customer default is kept as text and converted here; atoi gives 0 for text that does not
  // start with a number.
  return std::atoi(nx_view_fitting_default);
}

Options::OptionsManager* SessionOptions() {
  // One object made at the first call serves the whole session; callers must not delete it.
  static Options::OptionsManager options;
  return &options;
}

TaggedObject* nx_read_interface_object(tag_t tag, int kind) {
  switch (kind) {
    case nx_datum_plane: return hand_out<DatumPlane>(tag);
    case nx_xform: return hand_out<Xform>(tag);
    case nx_traceline: return hand_out<TraceLine>(tag);
    case nx_note: return hand_out<Annotations::Note>(tag);
    case nx_gdt_symbol: return nx_pmi_interface_object(tag, kind);  // a datum, a frame or another symbol
    case nx_label:
    case nx_assorted_aid:
    case nx_id_symbol:
    case nx_crosshatch:
    case nx_drafting_aid2: return hand_out<Annotations::Annotation>(tag);
    case nx_centerline: {
      Nx_part* part;
      int local;
      check(nx_find(tag, part, local));
      // The store keeps centrelines under one kind, so the subtype decides the class: a
      // cylindrical one becomes a PmiCenterline3d, the others plain annotations.
      if (nx_centerline_subtype(*store_find(part->store, local)) == UF_draft_cylindrical_cline_subtype)
        return hand_out<Annotations::PmiCenterline3d>(tag);
      return hand_out<Annotations::Annotation>(tag);
    }
    case nx_dimension:
    case nx_ord_origin: return hand_out<Annotations::Dimension>(tag);
    // Null tells the caller that the kind is none of those handled here; it is not an error.
    default: return nullptr;
  }
}

}  // namespace NXOpen
