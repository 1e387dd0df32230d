// The object interface's classes of the read leg (nxopen_read_classes.h).
#include "platform/nxopen/nxopen_read_classes.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/nxopen/nx_state.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_read.h"
#include "platform/nxopen/uf_session.h"

namespace NXOpen {

namespace {

// Turns a status into an exception and does not return, so callers need no code after it. When the
// layer has no message for the status, the text becomes a numbered one: status 7 would give "NX
// Open error 7". The status travels in the exception beside the text.
[[noreturn]] void fail(int status) {
  char text[133] = "";
  if (UF_get_fail_message(status, text) != 0) std::snprintf(text, sizeof text, "NX Open error %d", status);
  throw NXException(status, text);
}

void check(int status) {
  if (status != 0) fail(status);
}

// A live object of the kind: its record (the routine's fault checked first).
const Store_object& object_of(const char* routine, tag_t tag, int kind) {
  check(nx_enter(routine));
  Nx_part* part;
  int local;
  check(nx_find(tag, part, local));
  const Store_object* o = store_find(part->store, local);
  // A negative kind switches this test off, which is how display_value accepts objects of several
  // kinds.
  if (kind >= 0 && o->type != kind) fail(UF_ERR_WRONG_CLASS);
  return *o;
}

int display_value(const char* routine, tag_t tag, int which) {
  const Store_object& o = object_of(routine, tag, -1);
  // This must come before the read below, which indexes the display property without looking at
  // the object's type.
  if (!nx_displayable(o.type)) fail(UF_ERR_WRONG_CLASS);
  return o.properties[nx_p_display].ints[static_cast<std::size_t>(which)];
}

// Asking twice for the same tag gives the same pointer. Each T has its own static list, which owns
// its objects and never drops one. The list may grow freely: the unique_ptrs move, the objects
// they point to do not.
template <class T>
T* hand_out(tag_t tag) {
  static std::vector<std::unique_ptr<TaggedObject>> objects;
  for (auto& o : objects)
    if (o->Tag() == tag)
      if (T* same = dynamic_cast<T*>(o.get())) return same;
  objects.push_back(std::make_unique<T>(tag));
  return static_cast<T*>(objects.back().get());
}

}  // namespace

void NXException::AssertErrorCode(int code) {
  if (code != 0) fail(code);
}

int DisplayableObject::Color() const { return display_value("NXOpen::DisplayableObject::Color", Tag(), nx_d_color); }
int DisplayableObject::Layer() const { return display_value("NXOpen::DisplayableObject::Layer", Tag(), nx_d_layer); }
bool DisplayableObject::IsBlanked() const {
  return display_value("NXOpen::DisplayableObject::IsBlanked", Tag(), nx_d_blank) == UF_OBJ_BLANKED;
}

Point3d DatumPlane::Origin() const {
  // One property holds six reals: the origin in 0 to 2, the normal in 3 to 5, where Normal reads
  // it.
  const auto& v = object_of("NXOpen::DatumPlane::Origin", Tag(), nx_datum_plane).properties[nx_p_first].reals;
  return {v[0], v[1], v[2]};
}

Vector3d DatumPlane::Normal() const {
  const auto& v = object_of("NXOpen::DatumPlane::Normal", Tag(), nx_datum_plane).properties[nx_p_first].reals;
  return {v[3], v[4], v[5]};
}

void DatumPlane::GetCornerPoints(Point3d* c1, Point3d* c2, Point3d* c3, Point3d* c4) const {
  // Called only for its checks: a tag of the wrong kind throws before the null pointers are looked
  // at.
  object_of("NXOpen::DatumPlane::GetCornerPoints", Tag(), nx_datum_plane);
  if (!c1 || !c2 || !c3 || !c4) fail(UF_ERR_NULL_ARGUMENT);
  double c[4][3];
  check(nx_ask_datum_plane_corners(Tag(), c));
  Point3d* out[4] = {c1, c2, c3, c4};
  // The corners are written only after the query has succeeded, so a throw leaves the caller's
  // points as they were.
  for (int k = 0; k < 4; ++k) *out[k] = {c[k][0], c[k][1], c[k][2]};
}

NXObject* TraceLine::Shape() const {
  object_of("NXOpen::TraceLine::Shape", Tag(), nx_traceline);
  tag_t shape = NULL_TAG;
  check(nx_ask_traceline_shape(Tag(), &shape));
  // Null when the manager's object is not an NXObject.
  return dynamic_cast<NXObject*>(NXObjectManager::Get(shape));
}

namespace Annotations {

Point3d Annotation::AnnotationOrigin() const {
  object_of("NXOpen::Annotations::Annotation::AnnotationOrigin", Tag(), nx_note);
  double origin[3];
  check(UF_DRF_ask_origin(Tag(), origin));
  return {origin[0], origin[1], origin[2]};
}

void Annotation::GetAnnotationPlane(double matrix[9]) const {
  object_of("NXOpen::Annotations::Annotation::GetAnnotationPlane", Tag(), nx_note);
  if (!matrix) fail(UF_ERR_NULL_ARGUMENT);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The caller's array must have room for nine doubles.
  for (int k = 0; k < 9; ++k) matrix[k] = identity[k];
}

bool Annotation::HasAssociativeOrigin() const {
  // The answer is constant, but a tag that is not a note still throws here.
  object_of("NXOpen::Annotations::Annotation::HasAssociativeOrigin", Tag(), nx_note);
  return false;
}

int Annotation::NumberOfAssociativities() const {
  object_of("NXOpen::Annotations::Annotation::NumberOfAssociativities", Tag(), nx_note);
  return 0;
}

}  // namespace Annotations

int Options::OptionsManager::GetIntValue(const std::string& name) const {
  check(nx_enter("NXOpen::Options::OptionsManager::GetIntValue"));
  if (name != "UG_viewFittingOption") fail(UF_ERR_BAD_VALUE);
  // The default is kept as text: "2" gives 2, and text that does not start with a number gives 0.
  return std::atoi(nx_view_fitting_default);
}

Options::OptionsManager* SessionOptions() {
  // Made on the first call and shared by later ones; the caller must not delete it.
  static Options::OptionsManager options;
  return &options;
}

// The kind is taken from the caller and not compared with the tag; the classes' own methods check
// it at each call.
TaggedObject* nx_read_interface_object(tag_t tag, int kind) {
  switch (kind) {
    case nx_datum_plane: return hand_out<DatumPlane>(tag);
    case nx_traceline: return hand_out<TraceLine>(tag);
    case nx_note: return hand_out<Annotations::Note>(tag);
    default: return nullptr;
  }
}

}  // namespace NXOpen
