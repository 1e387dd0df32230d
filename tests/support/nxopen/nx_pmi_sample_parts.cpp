// The pieces the PMI sample parts are made of.
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

#include <cstdio>
#include <string>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/parasolid/api/kernel_primitives.h"

namespace nx_pmi_sample {

// Makes the pieces that the PMI samples share, from a cylinder's faces and datums to smart PMI
// objects, symbols and regions. A status of 0 means success and new tags come back through
// pointers, so callers can chain the calls and return early. The larger functions are put together
// from the smaller: drafting_aids uses datum, feature_on, smart_point and shown_symbol. The
// objects go into the part that is open at the time, so a part must exist first, and code that
// picks faces by index relies on the order cylinder_faces gives.
tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}


// Takes a pointer because the make call usually stands in the same argument list: arguments are
// evaluated in no fixed order, so a tag passed by value could be read before that call has filled
// it. On a failed status the object is not touched.
int named(int status, const tag_t* object, const char* name) {
  return status ? status : UF_OBJ_set_name(*object, name);
}


int cylinder_faces(std::vector<tag_t>& faces) {
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  // Parasolid works in metres: 0.005 and 0.02 are the radius 5 and the height 20 of a millimetre
  // part.
  const double r = 0.005, h = 0.02;
  int kernel = 0, ifail = 0;
  // The radius goes in twice, once for each end, so the solid does not taper.
  CRCOSO(origin, axis, &r, &r, &h, &kernel, &ifail);
  if (ifail) return ifail;
  tag_t body = NULL_TAG;
  if (int s = UF_PS_create_obj_from_ps_tag(kernel, &body)) return s;
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_ask_body_faces(body, &list)) return s;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &f);
    faces.push_back(f);
  }
  // The list is freed before the count is judged, so both results release it.
  UF_MODL_delete_list(&list);
  // Callers index faces 0 to 2, so a count other than three is an error. Only the count is
  // checked; the order is the one in which the body lists its faces.
  return n == 3 ? 0 : UF_ERR_BAD_VALUE;
}


// The record keeps the caller's pointer instead of a copy, so the face tag must stay in place
// until the record has been used.
UF_GDT_feature_t feature_on(tag_t* face, const char* name) {
  UF_GDT_feature_t f;
  UF_GDT_init(UF_GDT_FEATURE_RECORD, &f);
  f.num_faces = 1;
  f.faces = face;
  // A name too long for the array is cut to fit and still terminated.
  std::snprintf(f.name.text, sizeof f.name.text, "%s", name);
  return f;
}


// The label does double duty, as the name of the feature and as the datum's letter.
int datum(tag_t* face, const char* label, tag_t* tag) {
  UF_GDT_feature_t f = feature_on(face, label);
  UF_GDT_datum_t d;
  UF_GDT_init(UF_GDT_DATUM_RECORD, &d);
  std::snprintf(d.label, sizeof d.label, "%s", label);
  return UF_GDT_create_datum_identifier(&f, &d, tag);
}


// Each coordinate becomes a scalar object of its own, and the point is then defined by the three
// scalars; all four get the same parent.
int smart_point(tag_t parent, double x, double y, double z, tag_t* point) {
  tag_t scalars[3];
  const double xyz[3] = {x, y, z};
  for (int k = 0; k < 3; ++k)
    if (int s = UF_SO_create_scalar_double(parent, 0, xyz[k], &scalars[k])) return s;
  return UF_SO_create_point_3_scalars(parent, 3, scalars, point);
}


// The casts only fit the record's non-const fields. The caller's texts must outlive the record, as
// string literals do. An integer value goes in i and a real one in r, with 0 in the other.
UF_PD_value_item_t item(int value_type, const char* title, int i, double r, const char* text) {
  return {value_type, const_cast<char*>(title), i, r, const_cast<char*>(text)};
}

}  // namespace nx_pmi_sample

namespace nx_pmi_sample {

// The instance comes first, then the symbol, and the last call makes the symbol the instance's
// graphics. Both the name and *made belong to the symbol, not to the instance.
int shown_symbol(int type, tag_t object, const char* line, const double at[3], const char* name, tag_t* made) {
  const double attach[3] = {0, 0, 0};
  tag_t instance = NULL_TAG;
  if (int s = UF_GDT_create_instance(type, object, view_tag("TOP"), NULL_TAG, at, attach, &instance)) return s;
  std::string text = line;
  char* lines[1] = {text.data()};
  UF_DRF_object_t none{};
  const double model[3] = {at[0], at[1], at[2]};
  if (int s = named(UF_DRF_create_gdt_symbol(1, lines, at, UF_DRF_no_leader, UF_DRF_leader_attach_screen, &none,
                                             model, 0, made),
                    made, name))
    return s;
  return UF_GDT_set_instance_graphics(instance, 0, nullptr, 1, made);
}


namespace {

// Owns the texts that the API's value records only point to.
struct Dat {
  std::string title;
  std::vector<std::string> strings;
};

}  // namespace

// The definition comes first, since both the attribute and the smart PMI object are made on it.
// The attribute is added even when there are no items and no texts.
int smart_pmi(int type, const char* name, const std::vector<std::string>& texts,
              std::vector<UF_PD_value_item_t> items, tag_t face, tag_t* made, const char* symbol_disp) {
  std::string group = "PMI", title = "Text", pd_name = name;
  UF_PD_text_t block_text = {title.data(), pd_name.data()};
  // Types other than a surface finish get an empty string even when symbol_disp is given.
  std::string symbol = type != UF_PD_SURFACE_FINISH ? "" : symbol_disp ? symbol_disp : "SF:ISO_1302";
  UF_PD_attribute_block_t block = {type, group.data(), pd_name.data(), symbol.data(), 1, &block_text};
  tag_t pd = NULL_TAG;
  if (int s = UF_PD_create_product_definition(&block, 1, &face, &pd)) return s;
  std::vector<Dat> dats;
  // Each text becomes an entry of its own: two texts give two entries of one string, not one entry
  // of two.
  for (const std::string& t : texts) dats.push_back({"Line", {t}});
  std::vector<std::vector<char*>> lists;
  for (Dat& d : dats) {
    lists.emplace_back();
    for (std::string& v : d.strings) lists.back().push_back(v.data());
  }
  std::vector<UF_PD_value_dat_t> value_dats;
  // The pointers are taken only now, when dats and lists no longer change.
  for (std::size_t k = 0; k < dats.size(); ++k)
    value_dats.push_back({dats[k].title.data(), {static_cast<int>(lists[k].size()), lists[k].data()}});
  std::string type_name = type == UF_PD_COORDINATE_NOTE ? "Coordinate Note" : "PMI Attribute";
  std::string attribute_title = std::string(name) + " TITLE";
  UF_PD_attribute_data_t data = {type,
                                 type_name.data(),
                                 attribute_title.data(),
                                 static_cast<int>(items.size()),
                                 items.empty() ? nullptr : items.data(),
                                 static_cast<int>(value_dats.size()),
                                 value_dats.empty() ? nullptr : value_dats.data()};
  tag_t attribute = NULL_TAG;
  if (int s = UF_PD_add_product_attribute(pd, &data, &attribute)) return s;
  return named(UF_PD_create_smart_pmi(pd, 0, made), made, name);
}


// made[k] receives the object named names[k], so both arrays need four places. `faces` must hold
// side, top and bottom in that order.
int drafting_aids(std::vector<tag_t>& faces, const char* const names[4], tag_t made[4]) {
  std::string text = "SEE NOTE";
  char* label_lines[1] = {text.data()};
  const double label_at[3] = {30, 30, 0}, pointed[3] = {5, 0, 10};
  UF_DRF_object_t object{};
  if (int s = named(UF_DRF_create_label(1, label_lines, label_at, UF_DRF_leader_attach_screen, &object, pointed,
                                        &made[0]),
                    &made[0], names[0]))
    return s;
  tag_t a = NULL_TAG, b = NULL_TAG;
  if (int s = datum(&faces[1], "A", &a)) return s;
  // Datum B gets no symbol of its own; it is needed only as the datum of the target below.
  if (int s = datum(&faces[2], "B", &b)) return s;
  UF_GDT_feature_t side = feature_on(&faces[0], "SIDE");
  UF_GDT_fcf_t fcf;
  UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
  fcf.tolerance_type = 7;
  fcf.num_frames = 1;
  fcf.frames[0].tolerance.value = 0.1;
  fcf.frames[0].primary.datum = a;
  tag_t feature = NULL_TAG, frame = NULL_TAG;
  if (int s = UF_GDT_create_fcf(&side, &fcf, &feature, &frame)) return s;
  const double fcf_at[3] = {10, 0, 25}, a_at[3] = {0, 8, 20}, b_at[3] = {2, -10, 0};
  if (int s = shown_symbol(5, frame, "0.1 A", fcf_at, names[1], &made[1])) return s;
  if (int s = shown_symbol(3, a, "A", a_at, names[2], &made[2])) return s;
  tag_t centre = NULL_TAG, rect = NULL_TAG;
  if (int s = smart_point(faces[2], 2, 0, 0, &centre)) return s;
  UF_GDT_target_rect_t r;
  UF_GDT_init(UF_GDT_TARGET_RECT_RECORD, &r);
  r.datum = b;
  r.number = 1;
  r.centre = centre;
  r.length = 2;
  r.width = 1;
  if (int s = UF_GDT_create_target_rect_area(&r, &rect)) return s;
  return shown_symbol(3, rect, "B1", b_at, names[3], &made[3]);
}

// Wraps the builder classes so that a region is made with one call and a status, like the UF
// functions.
int region(int type, const NXOpen::Point3d* origin, const NXOpen::Point3d& annotation_origin,
           const NXOpen::Matrix3x3& plane, const std::vector<tag_t>& boundary, const std::vector<tag_t>& hatch,
           tag_t face, const char* name, tag_t* made) {
  try {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    NXOpen::Annotations::RegionBuilder* b = part->PmiManager()->PmiRegions()->CreateRegionBuilder(nullptr);
    b->SetType(type);
    // Without an origin the setter is left out altogether, so the region keeps the builder's own
    // state.
    if (origin) b->SetOrigin(*origin);
    b->SetAnnotationOrigin(annotation_origin);
    b->SetPlane(plane);
    for (tag_t c : boundary) b->BoundaryCurves()->Add(NXOpen::NXObjectManager::Get(c));
    for (tag_t c : hatch) b->HatchCurves()->Add(NXOpen::NXObjectManager::Get(c));
    if (face != NULL_TAG) b->AssociatedObjects()->Add(NXOpen::NXObjectManager::Get(face));
    NXOpen::NXObject* object = b->Commit();
    // The committed object does not belong to the builder, so its tag can still be read after
    // Destroy.
    b->Destroy();
    if (made) *made = object->Tag();
    return name ? UF_OBJ_set_name(object->Tag(), name) : 0;
  } catch (const NXOpen::NXException& e) {
    // The exception ends here as a status, so callers need no handler of their own.
    return e.ErrorCode();
  }
}

}  // namespace nx_pmi_sample
