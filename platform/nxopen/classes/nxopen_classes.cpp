// The object interface of the NX Open layer (namespace NXOpen) over the
// layer's own routines, and the helpers of temporary files.
#include "platform/nxopen/classes/nxopen_classes.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_boolean_builders.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "platform/nxopen/drafting/nx_centerlines.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"

namespace NXOpen {

namespace {

// Positions in a stored camera's properties. They must agree with the order CameraBuilder::Commit
// lists them in: display, name, values, views.
enum { c_values = 2, c_views = 3 };   // camera
// The same for a section, in the order LightweightSectionBuilder::Commit writes: display, name,
// values, view.
enum { s_values = 2, s_view = 3 };    // lightweight section

using status::check;
using status::fail;

using handed::hand_out;

// The start of a member of the interface: its fault by its own name
// ("NXOpen::ModelingView::Origin", ...), or not initialised.
void enter(const char* member) {
  if (int s = nx_enter(member)) fail(s);
}

// Throws rather than returning null, so callers can use the reference without a test of their own.
Nx_part& work_part() {
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  Nx_part* part = nx_work();
  if (!part) fail(UF_ERR_NO_PART);
  return *part;
}

// A live object of a kind in the work part: its store tag.
int local_of(tag_t tag, Nx_kind kind) {
  Nx_part& part = work_part();
  Nx_part* owner;
  int local;
  check(nx_find_kind(tag, kind, owner, local));
  // A local number means something only in its own part's store. Callers look it up in the work
  // part, where another part's number could name a different object.
  if (owner != &part) fail(UF_ERR_BAD_TAG);
  return local;
}

// The view routines uc6430, uc6431 and uc6432 take a view by name, so the members below turn their
// tag into one here.
std::string view_name(tag_t view) {
  return store_find(work_part().store, local_of(view, nx_view))->properties[nx_p_name].text;
}

// A modelling view (not a member or sheet view) of the work part.
int modelling_view(tag_t view) {
  const int local = local_of(view, nx_view);
  if (nx_drawing_of_view(work_part(), local)) fail(UF_ERR_WRONG_CLASS);
  return local;
}

// The vector must not be zero, as its length is divided by. The callers rule that out beforehand
// with their own length limits.
void normalise(double v[3]) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int k = 0; k < 3; ++k) v[k] /= n;
}

// Rows X, Y, Z of a view looking along -z with X as near to x as goes
// (z a unit vector).
void view_matrix(const double x[3], const double z[3], double m[9]) {
  // X is x with its part along z removed. For z = (0, 0, 1) and x = (1, 0, 0.5), d is 0.5 and X
  // comes out as (1, 0, 0).
  double along[3];
  const double d = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
  for (int k = 0; k < 3; ++k) along[k] = x[k] - d * z[k];
  if (std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]) < 1e-9) {
    // x runs along z: take the axis z leans on least.
    const int k = std::fabs(z[0]) < 0.9 ? 0 : 1;
    // With z = (1, 0, 0), k is 1 and X becomes (0, 1, 0). The 0.9 limit leaves at least about 0.43
    // of the chosen axis after z's share is taken off, so normalise never gets a near-zero vector
    // here.
    double e[3] = {0, 0, 0};
    e[k] = 1;
    const double dk = z[k];
    for (int q = 0; q < 3; ++q) along[q] = e[q] - dk * z[q];
  }
  normalise(along);
  for (int k = 0; k < 3; ++k) {
    m[k] = along[k];
    m[6 + k] = z[k];
  }
  // Y is the cross product of Z and X, which makes the rows right-handed and Y a unit vector
  // without another normalise.
  m[3] = z[1] * along[2] - z[2] * along[1];
  m[4] = z[2] * along[0] - z[0] * along[2];
  m[5] = z[0] * along[1] - z[1] * along[0];
}

// Changes one property of any stored object, cameras and sections included: copies the object,
// alters the copy and hands it whole to nx_replace. References into the old object should not be
// relied on afterwards.
void set_view(Nx_part& part, int view, int property, Store_property value) {
  Store_object o = *store_find(part.store, view);
  o.properties[static_cast<std::size_t>(property)] = std::move(value);
  nx_replace(part, view, std::move(o));
}

int layout_named(const Nx_part& part, const std::string& name) { return nx_object_by_name(part, name, nx_layout); }

}  // namespace

NXException::NXException(int code, std::string text) : code_(code), text_(std::move(text)) {}

// Works for an object of any loaded part, since nx_find is not held to the work part as local_of
// is.
std::string NXObject::Name() const {
  enter("NXOpen::NXObject::Name");
  Nx_part* part;
  int local;
  check(nx_find(Tag(), part, local));
  return store_find(part->store, local)->properties[nx_p_name].text;
}

// Modelling views.

Point3d ModelingView::Origin() const {
  enter("NXOpen::ModelingView::Origin");
  double c[3], scale;
  check(uc6430(view_name(Tag()).c_str(), c, &scale));
  return {c[0], c[1], c[2]};
}

void ModelingView::SetOrigin(const Point3d& origin) {
  enter("NXOpen::ModelingView::SetOrigin");
  const std::string name = view_name(Tag());
  double c[3], scale;
  // Centre and scale are written together by uc6431, so the present scale is read first and given
  // back unchanged.
  check(uc6430(name.c_str(), c, &scale));
  const double at[3] = {origin.X, origin.Y, origin.Z};
  check(uc6431(name.c_str(), at, scale));
}

double ModelingView::Scale() const {
  enter("NXOpen::ModelingView::Scale");
  double c[3], scale;
  check(uc6430(view_name(Tag()).c_str(), c, &scale));
  return scale;
}

void ModelingView::SetScale(double scale) {
  enter("NXOpen::ModelingView::SetScale");
  const std::string name = view_name(Tag());
  double c[3], old;
  // The reverse of SetOrigin: the centre is read so that it can be written back beside the new
  // scale.
  check(uc6430(name.c_str(), c, &old));
  check(uc6431(name.c_str(), c, scale));
}

void ModelingView::Fit() {
  enter("NXOpen::ModelingView::Fit");
  check(uc6432(view_name(Tag()).c_str(), 1));
}

// SyncViews came with NX 9.
void sync_views_released() {
  if (nx_session().read.version[0] < 9) fail(UF_ERR_NOT_SUPPORTED);
}

bool ModelingView::SyncViews() const {
  enter("NXOpen::ModelingView::SyncViews");
  sync_views_released();
  // Called for its checks alone: the tag must be a live view of the work part. The flag itself is
  // kept in the session's state by tag, not in the view's record.
  local_of(Tag(), nx_view);
  return nx_session().drafting.synced_views.count(Tag()) != 0;
}

void ModelingView::SetSyncViews(bool sync) {
  enter("NXOpen::ModelingView::SetSyncViews");
  sync_views_released();
  local_of(Tag(), nx_view);
  auto& synced = nx_session().drafting.synced_views;
  if (sync) synced.insert(Tag());
  else synced.erase(Tag());
}

std::vector<NXObject*> View::AskVisibleObjects() {
  enter("NXOpen::View::AskVisibleObjects");
  int n_visible = 0, n_clipped = 0;
  tag_t *visible = nullptr, *clipped = nullptr;
  check(UF_VIEW_ask_visible_objects(Tag(), &n_visible, &visible, &n_clipped, &clipped));
  std::vector<NXObject*> objects;
  for (int k = 0; k < n_visible; ++k) objects.push_back(hand_out<NXObject>(visible[k]));
  // Both arrays come from the call and are freed here, though the clipped objects are not
  // reported.
  UF_free(visible);
  UF_free(clipped);
  return objects;
}

Matrix3x3 View::Matrix() const {
  enter("NXOpen::View::Matrix");
  double m[9];
  check(UF_VIEW_ask_rotation(Tag(), m));
  // The nine values keep their order, row by row: X, Y, then Z.
  return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
}

ModelingView* ModelingViewCollection::WorkView() {
  enter("NXOpen::ModelingViewCollection::WorkView");
  tag_t view = NULL_TAG;
  check(UF_VIEW_ask_work_view(&view));
  if (view == NULL_TAG) fail(UF_ERR_NO_VIEW);
  return hand_out<ModelingView>(view);
}

ModelingView* ModelingViewCollection::FindObject(const std::string& name) {
  enter("NXOpen::ModelingViewCollection::FindObject");
  Nx_part& part = work_part();
  // An empty name means the work view to nx_view_by_name, so it is turned into "not found" here
  // rather than passed on.
  const int local = name.empty() ? 0 : nx_view_by_name(part, name);
  if (!local || nx_drawing_of_view(part, local)) fail(UF_ERR_NO_VIEW);
  return hand_out<ModelingView>(nx_session_tag(part, local));
}

// Layouts.

Layout* LayoutCollection::FindObject(const std::string& name) {
  enter("NXOpen::LayoutCollection::FindObject");
  Nx_part& part = work_part();
  int local = layout_named(part, name);
  if (!local && name == "L1") {
    // The standard layout, shown as an object from now on.
    Store_object layout;
    layout.type = nx_layout;
    const double scale = 1;
    // The order is fixed, as readers go by position: ReplaceView takes the views from place 2. The
    // layout starts with the work view as its one view.
    layout.properties = {nx_new_display(part, nx_layout), nx_text("L1"),
                         nx_links({nx_view_by_name(part, "")}), nx_ints({1, 1}), nx_reals(&scale, 1)};
    if (nx_add(part, std::move(layout)) == NULL_TAG) fail(UF_ERR_TAGS_USED_UP);
    // nx_add gives a tag, while the rest of the method needs the local number, so the new layout
    // is looked up by its name.
    local = layout_named(part, name);
  }
  if (!local) fail(UF_ERR_BAD_VALUE);
  return hand_out<Layout>(nx_session_tag(part, local));
}

Layout* LayoutCollection::Current() {
  enter("NXOpen::LayoutCollection::Current");
  // The part's settings must have a "layout" entry, since at() throws without one. If it reads
  // "L1" and no such object exists yet, FindObject makes it, so this query can add to the part.
  return FindObject(work_part().store.settings.at("layout").text);
}

void Layout::ReplaceView(View* old_view, View* new_view, bool) {
  enter("NXOpen::Layout::ReplaceView");
  if (!old_view || !new_view) fail(UF_ERR_NULL_ARGUMENT);
  Nx_part& part = work_part();
  const int layout = local_of(Tag(), nx_layout);
  // Both views are resolved before anything changes, so a bad tag or a drawing's view leaves the
  // layout as it was.
  const int old_local = modelling_view(old_view->Tag()), new_local = modelling_view(new_view->Tag());
  Store_object o = *store_find(part.store, layout);
  auto& views = o.properties[2].ints;
  const bool current = o.properties[nx_p_name].text == part.store.settings.at("layout").text;
  // Noted before the replacement, because it decides whether the work view must follow.
  const bool work = nx_view_by_name(part, "") == old_local;
  const auto at = std::find(views.begin(), views.end(), old_local);
  // The new view takes the old one's place: views {4, 7} with 7 replaced by 9 become {4, 9}. If
  // the current layout does not list the old view but that is the work view, the first place is
  // used instead.
  if (at != views.end()) *at = new_local;
  else if (current && work) views.front() = new_local;
  else fail(UF_ERR_NO_VIEW);  // the layout does not show the view
  nx_replace(part, layout, std::move(o));
  if (current && work)
    part.store.settings["work_view"] = nx_text(store_find(part.store, new_local)->properties[nx_p_name].text);
}

// Cameras.

CameraBuilder::CameraBuilder(tag_t camera) : camera_(camera) {
  enter("NXOpen::CameraBuilder::CameraBuilder");
  // Without a camera the builder keeps its default values, and Commit will make a new one.
  if (camera == NULL_TAG) return;
  const auto& r = store_find(work_part().store, local_of(camera, nx_camera))->properties[c_values].reals;
  // The reals are position (0 to 2), target (3 to 5), magnification (6) and, where kept, the angle
  // (7); camera_values writes the same order.
  position_ = {r[0], r[1], r[2]};
  target_ = {r[3], r[4], r[5]};
  magnification_ = r[6];
  // A camera kept without an angle has the default one.
  if (r.size() > 7) field_of_view_ = r[7];
}

namespace {

// The camera's values as the part keeps them: the angle only when it is
// not the default, so that cameras made before it keep their form.
std::vector<double> camera_values(const Point3d& position, const Point3d& target, double magnification,
                                  double field_of_view) {
  // Gives seven values for the default angle and eight otherwise. The constructor tells the two
  // forms apart by the count alone.
  std::vector<double> v{position.X, position.Y, position.Z, target.X, target.Y, target.Z, magnification};
  if (field_of_view != CameraBuilder::default_field_of_view) v.push_back(field_of_view);
  return v;
}

}  // namespace

bool CameraBuilder::Validate() {
  enter("NXOpen::CameraBuilder::Validate");
  const double v[7] = {position_.X, position_.Y, position_.Z, target_.X, target_.Y, target_.Z, magnification_};
  for (double x : v)
    if (!std::isfinite(x)) return false;
  // Position and target must lie apart, because ApplyToView divides by their distance to get the
  // viewing direction.
  const double d = std::hypot(position_.X - target_.X, position_.Y - target_.Y, position_.Z - target_.Z);
  return magnification_ > 0 && d > 1e-9 && std::isfinite(field_of_view_) && field_of_view_ > 0 &&
         field_of_view_ < 180;
}

NXObject* CameraBuilder::Commit() {
  enter("NXOpen::CameraBuilder::Commit");
  Nx_part& part = work_part();
  if (!Validate()) fail(UF_ERR_BAD_VALUE);
  const std::vector<double> v = camera_values(position_, target_, magnification_, field_of_view_);
  if (camera_ == NULL_TAG) {
    Store_object c;
    c.type = nx_camera;
    int n = 1;
    std::string name;
    // Takes the first free number: with CAMERA1 and CAMERA2 in the part, the new camera is
    // CAMERA3.
    do {
      name = "CAMERA";
      name += std::to_string(n++);
    } while (part.names.contains(name));
    c.properties = {nx_new_display(part, nx_camera), nx_text(name), nx_reals(v.data(), static_cast<int>(v.size())),
                    nx_links({})};
    // The tag is remembered, so a second Commit on this builder edits the same camera instead of
    // adding another.
    camera_ = nx_add(part, std::move(c));
    if (camera_ == NULL_TAG) fail(UF_ERR_TAGS_USED_UP);
  } else {
    const int local = local_of(camera_, nx_camera);
    // Only the values are replaced; the camera keeps its name and its links to views.
    set_view(part, local, c_values, nx_reals(v.data(), static_cast<int>(v.size())));
  }
  return hand_out<Camera>(camera_);
}

CameraBuilder* CameraCollection::CreateCameraBuilder(Camera* camera) {
  enter("NXOpen::CameraCollection::CreateCameraBuilder");
  return new CameraBuilder(camera ? camera->Tag() : NULL_TAG);
}

void Camera::ApplyToView(ModelingView* view) {
  enter("NXOpen::Camera::ApplyToView");
  if (!view) fail(UF_ERR_NULL_ARGUMENT);
  Nx_part& part = work_part();
  const int camera = local_of(Tag(), nx_camera), local = modelling_view(view->Tag());
  const auto& r = store_find(part.store, camera)->properties[c_values].reals;
  // z points from the target back to the camera, as a view looks along -z. A camera at (0, 0, 10)
  // aimed at the origin gives z = (0, 0, 1).
  double z[3] = {r[0] - r[3], r[1] - r[4], r[2] - r[5]}, m[9];
  normalise(z);
  // Copied out now because r refers into the stored camera, which set_view may replace in the loop
  // below.
  const double magnification = r[6], target[3] = {r[3], r[4], r[5]};
  // The view's present X row is the hint, so the view keeps its sideways direction as nearly as
  // the new z allows.
  view_matrix(store_find(part.store, local)->properties[2].reals.data(), z, m);
  // The view belongs to this camera only.
  for (const auto& [tag, other] : part.locals) {
    const Store_object& o = *store_find(part.store, other);
    if (o.type != nx_camera) continue;
    // Worked on as a copy and written back only if it differs. For view 4, links {4, 7} become {7,
    // 4} on this camera and {7} on another one.
    auto views = o.properties[c_views].ints;
    views.erase(std::remove(views.begin(), views.end(), local), views.end());
    if (other == camera) views.push_back(local);
    if (views != o.properties[c_views].ints) set_view(part, other, c_views, nx_links(views));
  }
  // A view's properties 2, 3 and 4 take the rotation rows, the centre point and the magnification.
  // The centre is the camera's target, not its position.
  set_view(part, local, 2, nx_reals(m, 9));
  set_view(part, local, 3, nx_reals(target, 3));
  set_view(part, local, 4, nx_reals(&magnification, 1));
}

// Lightweight sections.

namespace {

// A section's reals as the part keeps them (nx_drafting_views.h), the
// normals made unit: the older six when it is one clipping plane of no
// thickness in the default colour.  False when a normal is zero or the
// values are out of range.
bool section_values(const Point3d origins[3], const Point3d normals[3], const double thickness[3], int type, int clip,
                    const double cap[3], std::vector<double>& values) {
  values.clear();
  for (int k = 0; k < 3; ++k) {
    const double length = std::hypot(normals[k].X, normals[k].Y, normals[k].Z);
    // All three normals are tested, even if only the first plane is kept in the end. Writing the
    // test as "not greater" also catches NaN.
    if (!(length > 1e-12) || !std::isfinite(length)) return false;
  }
  auto plane = [&](int k) {
    double n[3] = {normals[k].X, normals[k].Y, normals[k].Z};
    normalise(n);
    values.insert(values.end(), {origins[k].X, origins[k].Y, origins[k].Z, n[0], n[1], n[2]});
  };
  plane(0);
  // Decides the stored length. The older form has 6 reals; the full one has 26: 6 for the first
  // plane, 8 settings and 6 for each of the other two planes.
  const bool older = type == 0 && clip == 0 && thickness[0] == 0 && cap[0] == 1 && cap[1] == 0 && cap[2] == 0;
  if (!older) {
    values.insert(values.end(), {static_cast<double>(type), static_cast<double>(clip), cap[0], cap[1], cap[2],
                                 thickness[0], thickness[1], thickness[2]});
    plane(1);
    plane(2);
  }
  return nx_check_section_values(values) == 0;
}

}  // namespace

LightweightSectionBuilder::LightweightSectionBuilder(tag_t section) : section_(section) {
  enter("NXOpen::LightweightSectionBuilder::LightweightSectionBuilder");
  if (section == NULL_TAG) return;
  const Store_object& o = *store_find(work_part().store, local_of(section, nx_section));
  const auto& r = o.properties[s_values].reals;
  // The first plane's origin and normal stand in places 0 to 5 in both forms, so they are read
  // before the length is looked at.
  planes_[0].origin = {r[0], r[1], r[2]};
  planes_[0].normal = {r[3], r[4], r[5]};
  view_name_ = o.properties[nx_p_name].text;
  // The older form is one clipping plane.
  if (r.size() < static_cast<std::size_t>(nx_section_full)) return;
  type_ = static_cast<Type>(static_cast<int>(r[6]));
  clip_ = static_cast<ClipType>(static_cast<int>(r[7]));
  std::copy(r.begin() + 8, r.begin() + 11, cap_);
  // Places 11 to 13 hold the three thicknesses, after type (6), clip (7) and cap colour (8 to 10).
  for (int k = 0; k < 3; ++k) planes_[k].thickness = r[11 + static_cast<std::size_t>(k)];
  for (int k = 1; k < 3; ++k) {
    // Where plane k begins: 14 for k = 1 and 20 for k = 2, which makes 25 the last place read.
    const std::size_t at = 14 + 6 * static_cast<std::size_t>(k - 1);
    planes_[k].origin = {r[at], r[at + 1], r[at + 2]};
    planes_[k].normal = {r[at + 3], r[at + 4], r[at + 5]};
  }
}

void LightweightSectionBuilder::SetActivePlane(int plane) {
  enter("NXOpen::LightweightSectionBuilder::SetActivePlane");
  if (plane < 1 || plane > 3) fail(UF_ERR_BAD_VALUE);
  // Callers count planes from 1 to 3, the array from 0 to 2.
  active_ = plane - 1;
}

// Gathers the planes into the form section_values takes; false means they cannot be kept. Validate
// and Commit share it, so what is tested is what gets stored.
bool LightweightSectionBuilder::kept_values(std::vector<double>& values) const {
  const Point3d origins[3] = {planes_[0].origin, planes_[1].origin, planes_[2].origin};
  const Point3d normals[3] = {planes_[0].normal, planes_[1].normal, planes_[2].normal};
  const double thickness[3] = {planes_[0].thickness, planes_[1].thickness, planes_[2].thickness};
  return section_values(origins, normals, thickness, type_, clip_, cap_, values);
}

bool LightweightSectionBuilder::Validate() {
  enter("NXOpen::LightweightSectionBuilder::Validate");
  std::vector<double> values;
  if (!kept_values(values)) return false;
  // An existing section keeps its name, so the name rules are for new ones: valid, not yet a
  // view's name, and with a work view present to copy.
  if (section_ != NULL_TAG) return true;
  Nx_part& part = work_part();
  return nx_check_name(view_name_, UF_OBJ_NAME_LEN) == 0 && !nx_view_by_name(part, view_name_) &&
         nx_view_by_name(part, "") != 0;
}

NXObject* LightweightSectionBuilder::Commit() {
  enter("NXOpen::LightweightSectionBuilder::Commit");
  if (!Validate()) fail(UF_ERR_BAD_VALUE);
  Nx_part& part = work_part();
  std::vector<double> values;
  // The result needs no test, as Validate has just accepted the same planes.
  kept_values(values);
  const Store_property kept = nx_reals(values.data(), static_cast<int>(values.size()));
  // Read from the values, not from planes_, because the normal there has been made unit, as
  // view_matrix requires.
  double n[3] = {values[3], values[4], values[5]};
  if (section_ != NULL_TAG) {
    // Editing replaces the section's values only; its view's rotation and centre are not written
    // here.
    set_view(part, local_of(section_, nx_section), s_values, kept);
    return hand_out<LightweightSection>(section_);
  }
  // The section's view: the work view's settings, looking against the
  // normal at the origin.
  Store_object view = *store_find(part.store, nx_view_by_name(part, ""));
  double m[9];
  view_matrix(view.properties[2].reals.data(), n, m);
  view.properties[nx_p_name] = nx_text(view_name_);
  view.properties[2] = nx_reals(m, 9);
  view.properties[3] = nx_reals(values.data(), 3);
  // The view is added first because the section's link needs its local number.
  const tag_t view_tag = nx_add(part, std::move(view));
  if (view_tag == NULL_TAG) fail(UF_ERR_TAGS_USED_UP);
  Store_object s;
  s.type = nx_section;
  s.properties = {nx_new_display(part, nx_section), nx_text(view_name_), kept, nx_links({part.locals.at(view_tag)})};
  section_ = nx_add(part, std::move(s));
  if (section_ == NULL_TAG) {
    // Takes the new view out again so that a failed commit leaves no view without a section.
    // section_ is null at this point, so the builder still counts as one for a new section.
    nx_remove(part, part.locals.at(view_tag));
    fail(UF_ERR_TAGS_USED_UP);
  }
  return hand_out<LightweightSection>(section_);
}

ModelingView* LightweightSectionBuilder::View() const {
  enter("NXOpen::LightweightSectionBuilder::View");
  // A builder not yet committed has no view. RotationMatrix relies on this null to report
  // UF_ERR_NO_VIEW.
  if (section_ == NULL_TAG) return nullptr;
  Nx_part& part = work_part();
  const int view = store_find(part.store, local_of(section_, nx_section))->properties[s_view].ints[0];
  return hand_out<ModelingView>(nx_session_tag(part, view));
}

void LightweightSectionBuilder::RotationMatrix(double matrix[9]) const {
  enter("NXOpen::LightweightSectionBuilder::RotationMatrix");
  ModelingView* view = View();
  if (!view) fail(UF_ERR_NO_VIEW);
  std::copy_n(store_find(work_part().store, local_of(view->Tag(), nx_view))->properties[2].reals.begin(), 9, matrix);
}

LightweightSection* LightweightSectionCollection::FindObject(const std::string& name) {
  enter("NXOpen::LightweightSectionCollection::FindObject");
  Nx_part& part = work_part();
  const int local = nx_object_by_name(part, name, nx_section);
  if (!local) fail(UF_ERR_BAD_VALUE);
  return hand_out<LightweightSection>(nx_session_tag(part, local));
}

LightweightSectionBuilder* PmiManager::CreateLightweightSectionBuilder(LightweightSection* section) {
  enter("NXOpen::PmiManager::CreateLightweightSectionBuilder");
  return new LightweightSectionBuilder(section ? section->Tag() : NULL_TAG);
}

// Hiding components.

bool SelectTaggedObjectList::Add(TaggedObject* object) {
  // False is for null alone. Adding an object twice gives true both times but keeps its tag once,
  // in the place it first had.
  if (!object) return false;
  if (std::find(tags_.begin(), tags_.end(), object->Tag()) == tags_.end()) tags_.push_back(object->Tag());
  return true;
}

namespace Assemblies {

bool HideComponentBuilder::Validate() {
  enter("NXOpen::HideComponentBuilder::Validate");
  // An empty list passes, and Commit then hides nothing.
  for (tag_t t : components_.Tags()) {
    int type = 0, subtype = 0;
    if (UF_OBJ_ask_type_and_subtype(t, &type, &subtype) != 0 || type != UF_component_type) return false;
  }
  return true;
}

NXObject* HideComponentBuilder::Commit() {
  enter("NXOpen::HideComponentBuilder::Commit");
  Nx_part& part = work_part();
  tag_t work = NULL_TAG;
  check(UF_VIEW_ask_work_view(&work));
  const int view = local_of(work, nx_view);
  // The whole list is checked before the first component is hidden, so a wrong object in it
  // changes nothing.
  for (tag_t t : components_.Tags())
    if (!UF_ASSEM_is_occurrence(t)) fail(UF_ERR_WRONG_CLASS);
  for (tag_t t : components_.Tags()) check(nx_hide_component(part, view, t));
  return nullptr;
}

}  // namespace Assemblies

// The session.

Part* PartCollection::Display() {
  const tag_t part = UF_PART_ask_display_part();
  return part == NULL_TAG ? nullptr : hand_out<Part>(part);
}

Session* Session::GetSession() {
  static Session session;
  return &session;
}

TaggedObject* NXObjectManager::Get(tag_t tag) {
  enter("NXOpen::NXObjectManager::Get");
  // Parts and occurrences are sorted out before nx_find, which is for objects in a part's store. A
  // tag that none of the three knows throws.
  if (nx_part_of_tag(tag)) return hand_out<Part>(tag);
  if (UF_ASSEM_is_occurrence(tag)) {
    int type = 0, subtype = 0;
    check(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype));
    if (type == UF_component_type) return hand_out<Assemblies::Component>(tag);
    return hand_out<NXObject>(tag);
  }
  Nx_part* part;
  int local;
  check(nx_find(tag, part, local));
  switch (store_find(part->store, local)->type) {
    case nx_view: return hand_out<ModelingView>(tag);
    case nx_camera: return hand_out<Camera>(tag);
    case nx_layout: return hand_out<Layout>(tag);
    case nx_section: return hand_out<LightweightSection>(tag);
    case nx_datum_plane:
    case nx_xform:
    case nx_traceline:
    case nx_note:
    case nx_label:
    case nx_gdt_symbol:
    case nx_assorted_aid:
    case nx_id_symbol:
    case nx_crosshatch:
    case nx_centerline:
    case nx_drafting_aid2:
    case nx_ord_origin:
    case nx_dimension: return nx_read_interface_object(tag, store_find(part->store, local)->type);
    case nx_pmi:
    case nx_gdt_instance:
    case nx_smart_pmi:
    case nx_ud_symbol:
    case nx_pmi_region: return nx_pmi_interface_object(tag, store_find(part->store, local)->type);
    case nx_body: return nx_body_interface_object(tag, false);
    case nx_feature: return nx_body_interface_object(tag, true);
    // Kinds without a class of their own still come back as a plain NXObject, which gives their
    // tag and name.
    default: return hand_out<NXObject>(tag);
  }
}

// The listing window.

namespace {

// The plane of a lightweight section: its origin as "Start", the origin
// plus the unit normal as "End", a coordinate a line.
std::string plane_lines(const Store_object& section) {
  // Reads only the first six reals, which both stored forms of a section have in common.
  const auto& r = section.properties[s_values].reals;
  std::string text;
  for (int point = 0; point < 2; ++point)
    for (int axis = 0; axis < 3; ++axis) {
      char line[96];
      // With origin X = 2 and normal X = 1 the lines read "Start X = 2" and "End   X = 3". The
      // format's 17 digits are enough to read back the same double.
      const double v = r[static_cast<std::size_t>(axis)] + (point ? r[3 + static_cast<std::size_t>(axis)] : 0);
      const char* head = axis ? "     " : point ? "End  " : "Start";
      std::snprintf(line, sizeof line, "%s %c = %.17g\n", head, "XYZ"[axis], v);
      text += line;
    }
  return text;
}

std::string section_details(const Nx_part& part, int local) {
  const Store_object& o = *store_find(part.store, local);
  if (o.type == nx_section) return plane_lines(o);
  if (o.type == nx_centerline) return nx_centerline_details(o);
  if (o.type != nx_view) return "";
  // The link runs from section to view, so the section is found among the objects that use the
  // view. The first one that links to it is described, and a view without any gives no text.
  for (int user : store_users(part.store, local)) {
    const Store_object& u = *store_find(part.store, user);
    // The kind must be tested first, since place 3 has this meaning only for a section.
    if (u.type != nx_section || u.properties[s_view].ints[0] != local) continue;
    const std::string& name = u.properties[nx_p_name].text;
    std::string text = "Lightweight Section View ";
    text += name.empty() ? "-" : name;
    text += "\nSECTION VIEW INPUT PARAMETERS\n";
    return text + plane_lines(u);
  }
  return "";
}

}  // namespace

void ListingWindow::SelectDevice(DeviceType device, const std::string& file_name) {
  enter("NXOpen::ListingWindow::SelectDevice");
  auto& d = nx_session().drafting;
  if (device == DeviceTypeWindow) {
    d.listing_device = 0;
    d.listing_file.clear();
  } else if (device == DeviceTypeFile && !file_name.empty()) {
    d.listing_device = 1;
    d.listing_file = file_name;
  } else {
    fail(UF_ERR_BAD_VALUE);
  }
  // Choosing a device, even the same one again, starts an empty listing. The file is not touched
  // until the next DisplayObjectsDetails.
  d.listing.clear();
}

void Information::DisplayObjectsDetails(const std::vector<NXObject*>& objects) {
  enter("NXOpen::Information::DisplayObjectsDetails");
  // Gathered for all the objects before any output, so a null or bad object in the list throws
  // with nothing printed or written.
  std::string text;
  for (NXObject* object : objects) {
    if (!object) fail(UF_ERR_NULL_ARGUMENT);
    int type = 0, subtype = 0;
    check(UF_OBJ_ask_type_and_subtype(object->Tag(), &type, &subtype));
    Nx_part* part = nullptr;
    int local = 0;
    // Not every tag is in a part's store. One that is not still gets its type line, but no name,
    // section or camera lines.
    const bool stored = nx_find(object->Tag(), part, local) == 0;
    const std::string name = stored ? store_find(part->store, local)->properties[nx_p_name].text : "";
    if (!name.empty()) {
      text += "Name: ";
      text += name;
      text += '\n';
    }
    text += "Type: ";
    text += std::to_string(type);
    text += ' ';
    text += std::to_string(subtype);
    text += '\n';
    if (stored) text += section_details(*part, local);
    // Cameras link to their views, so the view's users are searched. One name is enough, as
    // ApplyToView takes the view off the other cameras.
    if (stored && store_find(part->store, local)->type == nx_view)
      for (int user : store_users(part->store, local)) {
        const Store_object& u = *store_find(part->store, user);
        if (u.type != nx_camera) continue;
        text += "Camera: ";
        text += u.properties[nx_p_name].text;
        text += '\n';
        break;
      }
  }
  auto& d = nx_session().drafting;
  if (d.listing_device == 0) {
    std::cout << text << std::flush;
    return;
  }
  // The file is written whole each time: after a listing "A", new text "B" writes "AB". The kept
  // listing is updated only once the write succeeds, so a failed text is not carried into the next
  // one.
  std::string whole = d.listing;
  whole += text;
  if (os_output_write_whole(d.listing_file.c_str(), whole.data(), whole.size()) != OS_OK) fail(UF_ERR_FILE);
  d.listing = whole;
}

namespace handed {

// One table for the whole process, made at first use, which nx_open_objects_forget empties.
Objects& objects() {
  static Objects all;
  return all;
}

}  // namespace handed

namespace status {

// Never returns: it always throws NXException. A status without a message of its own gets a text
// with its number, so the exception still says something.
void fail(int status) {
  char text[133] = "";
  if (UF_get_fail_message(status, text) != 0) std::snprintf(text, sizeof text, "NX Open error %d", status);
  throw NXException(status, text);
}

}  // namespace status

}  // namespace NXOpen

// Temporary files.

int uc4577(char name[UF_OBJ_NAME_LEN + 1]) {
  if (int s = nx_enter("uc4577")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  static unsigned count = 0;
  // Process id and a running count keep names apart: process 1234 gives nx1234_1, then nx1234_2.
  // The name has no folder or extension, which uc4575 adds.
  std::snprintf(name, UF_OBJ_NAME_LEN + 1, "nx%ld_%u", static_cast<long>(getpid()), ++count);
  return 0;
}

namespace {

// The empty text means "no extension" and null means "unknown type", so callers must test for null
// and not for emptiness.
const char* extension_of(int file_type) { return file_type == 0 ? "" : file_type == 4 ? ".lis" : nullptr; }

}  // namespace

int uc4575(const char* folder, int file_type, const char* name, char path[257]) {
  if (int s = nx_enter("uc4575")) return s;
  if (!folder || !name || !path) return UF_ERR_NULL_ARGUMENT;
  // Type 100: a folder below the folder.
  const char* extension = file_type == 100 ? "" : extension_of(file_type);
  if (!extension) return UF_ERR_BAD_VALUE;
  if (!*name || std::strchr(name, '/')) return UF_ERR_NAME;  // a name, not a path
  // Joins with one slash at most: "/tmp" and "/tmp/" with name "a" and type 4 both give
  // "/tmp/a.lis". An empty folder adds no slash and so leaves a relative path.
  std::string whole = folder;
  if (!whole.empty() && whole.back() != '/') whole += '/';
  whole += name;
  whole += extension;
  // The limit of 256 leaves room for the closing zero in the caller's 257 characters. Nothing is
  // written to path before this point.
  if (whole.size() > 256) return UF_ERR_NAME;
  std::memcpy(path, whole.c_str(), whole.size() + 1);
  return 0;
}

int uc4561(const char* path, int file_type) {
  if (int s = nx_enter("uc4561")) return s;
  if (!path) return UF_ERR_NULL_ARGUMENT;
  // Type 100, which uc4575 takes for folders, is unknown here and gives UF_ERR_BAD_VALUE.
  const char* extension = extension_of(file_type);
  if (!extension) return UF_ERR_BAD_VALUE;
  const std::size_t n = std::strlen(path), e = std::strlen(extension);
  // The length test comes first, as path + n - e would otherwise start before the text. It also
  // refuses ".lis" alone and, for type 0, an empty path.
  if (n <= e || std::strcmp(path + n - e, extension) != 0) return UF_ERR_NAME;  // not a file of the type
  return std::remove(path) == 0 ? 0 : UF_ERR_FILE;
}

// Clears both the lookup by tag and the owned objects, so pointers handed out earlier should not
// be used after this call.
void nx_open_objects_forget() {
  NXOpen::handed::Objects& all = NXOpen::handed::objects();
  all.by_tag.clear();
  all.owned.clear();
}
