// The object interface's PMI classes (nxopen_pmi_classes.h).
#include "platform/nxopen/classes/nxopen_pmi_classes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_drafting_builders.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/classes/nxopen_pmi_builders.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/core/nx_state.h"

namespace NXOpen {

namespace {

// Answers questions about PMI, PMI regions and GD&T symbols from the records of a part's store,
// and writes regions back. A member typically reports its name to enter(), finds its record with
// live() or its part with work(), and turns store tags into objects through objects_of(). A store
// tag counts only within its own part, so helpers take it together with an Nx_part. What a GD&T
// symbol is gets judged by symbol_role(), which the collections, Datum::Label and
// nx_pmi_interface_object share. Failures leave as exceptions from check() and fail();
// RegionBuilder::Validate turns those met while gathering values into false.
enum { p_links = nx_p_first, p_ints, p_reals };

using status::check;
using status::fail;

// Comes first in a member, so that a fault nx_enter answers for that name is thrown before the
// member has read or changed anything.
void enter(const char* member) { check(nx_enter(member)); }

// The initialized test comes before the lookup, so a session not yet started answers
// UF_ERR_NOT_INITIALIZED and not UF_ERR_NO_PART. The reference is to a part that exists; callers
// need no null test.
Nx_part& work() {
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  Nx_part* part = nx_work();
  if (!part) fail(UF_ERR_NO_PART);
  return *part;
}

// A live object (of the kind, unless -1): its record, part and store tag.
const Store_object& live(tag_t tag, int kind, Nx_part*& part, int& local) {
  // Throws for a tag nx_find can't resolve, so the store_find below is dereferenced without a
  // test. Part and local are filled even when the kind test then throws.
  check(nx_find(tag, part, local));
  const Store_object& o = *store_find(part->store, local);
  if (kind >= 0 && o.type != kind) fail(UF_ERR_WRONG_CLASS);
  return o;
}

using handed::hand_out;

// The result can be shorter than locals: a store tag without a session tag and an object of a
// class other than T are both left out. Positions in the two lists therefore need not match.
template <class T>
std::vector<T*> objects_of(const Nx_part& part, const std::vector<int>& locals) {
  std::vector<T*> out;
  for (int local : locals) {
    const tag_t tag = nx_session_tag(part, local);
    if (tag == NULL_TAG) continue;
    if (T* o = dynamic_cast<T*>(NXObjectManager::Get(tag))) out.push_back(o);
  }
  return out;
}

// The display instances that show the object among their texts.
std::vector<int> instances_showing(const Nx_part& part, int local) {
  std::vector<int> found;
  // Users of the object include records of other kinds, and an instance may use it other than as a
  // text, so both the kind and the texts list are tested.
  for (int user : store_users(part.store, local)) {
    const Store_object* u = store_find(part.store, user);
    if (!u || u->type != nx_gdt_instance) continue;
    const Nx_instance_graphics g = nx_instance_graphics(*u);
    if (std::find(g.texts.begin(), g.texts.end(), local) != g.texts.end()) found.push_back(user);
  }
  // Sorted so that the first instance is the one of lowest store tag, which makes symbol_role's
  // choice repeatable; unique needs the sorted order to drop an instance listed twice.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// What a GD&T symbol is: a datum (1), a frame (2), a datum target (3) or
// neither (0), by the first display instance that shows it; the GD&T
// object that instance shows.
int symbol_role(const Nx_part& part, int local, int* shown = nullptr) {
  for (int instance : instances_showing(part, local)) {
    // The first integer of the instance's link property is the store tag of the GD&T object it
    // displays. An instance whose object is gone is passed over and the next one is tried.
    const int object = store_find(part.store, instance)->properties[p_links].ints[0];
    const Store_object* o = store_find(part.store, object);
    if (!o) continue;
    // Written before the type is known, so it may be set even when the answer is 0; use it only
    // with a role other than 0.
    if (shown) *shown = object;
    if (o->type == nx_gdt_fcf) return 2;
    if (o->type == nx_gdt_target) return 3;
    // A tolerance feature counts as a datum only by its datum subtype; one of another subtype is
    // drawn as a frame and answers 2.
    if (o->type == nx_gdt_feature)
      return nx_gdt_feature_subtype(part.store, object) == UF_tol_feature_datum_subtype ? 1 : 2;
  }
  return 0;
}

// The frame lines of a display instance, 3D.
void frame_lines(const Nx_part& part, int instance, std::vector<Annotations::LineComponent>& out) {
  for (int curve : nx_instance_graphics(*store_find(part.store, instance)).curves) {
    const Store_object* c = store_find(part.store, curve);
    // Only straight lines become components; a curve of another type in the instance's graphics is
    // skipped.
    if (!c || c->type != nx_line) continue;
    const auto& r = c->properties[nx_p_first].reals;
    // A line keeps its start in reals 0 to 2 and its end in 3 to 5: {0, 0, 0, 10, 0, 0} gives a
    // component from (0, 0, 0) to (10, 0, 0).
    out.emplace_back(Annotations::LineComponentTypeFrame, Point3d{r[0], r[1], r[2]}, Point3d{r[3], r[4], r[5]});
  }
}

// The segments of an annotation's line items, in its drafting plane.
void segment_lines(tag_t tag, std::vector<Annotations::LineComponent>& out) {
  // Only the first mask entry is on, which limits the cycle to line items.
  const int mask[4] = {1, 0, 0, 0};
  tag_t annotation = tag;
  int cycle = 0;
  // The cycle starts at 0 and is 0 again when no item is left, which ends the loop; so does an
  // error, keeping the lines found so far. The bound stops a cycle that would never return to 0.
  for (int items = 0; items < 100000; ++items) {
    int data[10] = {}, type = 0, form = 0, segments = 0;
    double origin[2] = {0, 0}, radius_angle = 0;
    if (UF_DRF_ask_ann_data(&annotation, mask, &cycle, data, &type, &form, &segments, origin, &radius_angle) != 0 ||
        cycle == 0)
      return;
    // Segments are numbered from 1, so an item of 3 segments is asked for 1, 2 and 3. The ends are
    // 2D, hence the Z of 0.
    for (int k = 1; k <= segments; ++k) {
      double s[2], e[2];
      if (UF_DRF_ask_ann_line_seg_ends(data, k, s, e) == 0)
        out.emplace_back(Annotations::LineComponentTypeSegment, Point3d{s[0], s[1], 0}, Point3d{e[0], e[1], 0});
    }
  }
}

// The store tags of a builder's list in the work part.
std::vector<int> locals_of(const Nx_part& part, const SelectTaggedObjectList& list) {
  std::vector<int> out;
  for (tag_t t : list.Tags()) {
    Nx_part* p;
    int local;
    check(nx_find(t, p, local));
    // A store tag taken from another part would name an unrelated object in this one, so the whole
    // list is refused. An empty list gives an empty result.
    if (p != &part) fail(UF_ERR_BAD_VALUE);
    out.push_back(local);
  }
  return out;
}

}  // namespace

// One collection serves all callers. It is bound to no part here: begin() looks up the work part
// when it is called.
Annotations::PmiCollection* PmiManager::Pmis() {
  static Annotations::PmiCollection pmis;
  return &pmis;
}

Annotations::PmiRegionCollection* PmiManager::PmiRegions() {
  static Annotations::PmiRegionCollection regions;
  return &regions;
}

Annotations::AnnotationManager* BasePart::Annotations() {
  // The full qualification is needed because inside this member the plain name Annotations finds
  // the method itself before the namespace.
  static NXOpen::Annotations::AnnotationManager manager;
  return &manager;
}

namespace Annotations {

std::vector<Annotation*> Pmi::GetDisplayInstances() const {
  enter("NXOpen::Annotations::Pmi::GetDisplayInstances");
  Nx_part* part;
  int local;
  live(Tag(), nx_pmi, part, local);
  return objects_of<Annotation>(*part, nx_pmi_display_instances(*part, local));
}

int Pmi::SequenceNumber() const {
  enter("NXOpen::Annotations::Pmi::SequenceNumber");
  Nx_part* part;
  int local;
  live(Tag(), nx_pmi, part, local);
  return nx_pmi_number(*part, local);
}

AssociatedObject* Pmi::GetAssociatedObject() const {
  enter("NXOpen::Annotations::Pmi::GetAssociatedObject");
  Nx_part* part;
  int local;
  // Checked before the map is touched, so a tag that is no live PMI throws without leaving an
  // entry behind.
  live(Tag(), nx_pmi, part, local);
  // One object is kept per tag and the map owns it: asking twice for the same PMI gives the same
  // pointer, which the caller must not delete.
  static std::map<tag_t, std::unique_ptr<AssociatedObject>> kept;
  auto& slot = kept[Tag()];
  if (!slot) slot = std::make_unique<AssociatedObject>(Tag());
  return slot.get();
}

PmiCollection::iterator PmiCollection::begin() {
  enter("NXOpen::Annotations::PmiCollection::begin");
  const Nx_part& part = work();
  // The list is read anew on each begin() and kept in the collection, so PMI made later shows up
  // only after another begin(), and that call replaces the list earlier iterators walk.
  list_ = objects_of<Pmi>(part, nx_part_pmis(part));
  return list_.begin();
}

namespace {

// The member pointer picks which of the region's lists to answer, so the three getters share one
// path for entering, checking and converting.
std::vector<NXObject*> region_list(const char* member, tag_t tag, std::vector<int> Nx_region_values::*which) {
  enter(member);
  Nx_part* part;
  int local;
  Nx_region_values v;
  if (!nx_region_values(live(tag, nx_pmi_region, part, local), v)) fail(UF_ERR_BAD_VALUE);
  return objects_of<NXObject>(*part, v.*which);
}

}  // namespace

std::vector<NXObject*> Region::GetBoundaryCurves() const {
  return region_list("NXOpen::Annotations::Region::GetBoundaryCurves", Tag(), &Nx_region_values::boundary);
}

std::vector<NXObject*> Region::GetHatchCurves() const {
  return region_list("NXOpen::Annotations::Region::GetHatchCurves", Tag(), &Nx_region_values::hatch);
}

std::vector<NXObject*> Region::GetAssociatedObjects() const {
  return region_list("NXOpen::Annotations::Region::GetAssociatedObjects", Tag(), &Nx_region_values::objects);
}

// Fills the builder from the region's record. NULL_TAG, a tag not found or a record without region
// values leaves the members at their defaults and throws nothing; CreateRegionBuilder has checked
// the kind beforehand.
RegionBuilder::RegionBuilder(tag_t region) : region_(region) {
  if (region == NULL_TAG) return;
  Nx_part* part;
  int local;
  Nx_region_values v;
  if (nx_find(region, part, local) || !nx_region_values(*store_find(part->store, local), v)) return;
  type_ = v.type;
  has_origin_ = v.has_origin;
  origin_ = {v.origin[0], v.origin[1], v.origin[2]};
  annotation_origin_ = {v.annotation_origin[0], v.annotation_origin[1], v.annotation_origin[2]};
  const double* m = v.plane;
  // The nine numbers go in row by row, Xx to Zz. values_of writes them back in the same order, so
  // plane[3] becomes Yx and returns to plane[3]; change both together.
  plane_ = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
  for (int c : v.boundary) boundary_.Add(NXObjectManager::Get(nx_session_tag(*part, c)));
  for (int c : v.hatch) hatch_.Add(NXObjectManager::Get(nx_session_tag(*part, c)));
  for (int o : v.objects) objects_.Add(NXObjectManager::Get(nx_session_tag(*part, o)));
}

namespace {

// The builder's values for the work part (throws for a tag of no object
// there).
Nx_region_values values_of(const Nx_part& part, const RegionBuilder& b, SelectTaggedObjectList& boundary,
                           SelectTaggedObjectList& hatch, SelectTaggedObjectList& objects) {
  Nx_region_values v;
  v.type = b.Type();
  // A null Origin() means the region has none, and has_origin then keeps its default.
  if (const Point3d* o = b.Origin()) {
    v.has_origin = true;
    v.origin[0] = o->X;
    v.origin[1] = o->Y;
    v.origin[2] = o->Z;
  }
  const Point3d a = b.AnnotationOrigin();
  v.annotation_origin[0] = a.X;
  v.annotation_origin[1] = a.Y;
  v.annotation_origin[2] = a.Z;
  const Matrix3x3 m = b.Plane();
  const double rows[9] = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
  std::copy_n(rows, 9, v.plane);
  v.boundary = locals_of(part, boundary);
  v.hatch = locals_of(part, hatch);
  v.objects = locals_of(part, objects);
  return v;
}

}  // namespace

bool RegionBuilder::Validate() {
  enter("NXOpen::Annotations::RegionBuilder::Validate");
  Nx_part& part = work();
  // Only the gathering and testing of values is guarded: a bad tag in a list gives false, while a
  // missing session or work part still throws from the lines above.
  try {
    const Nx_region_values v = values_of(part, *this, boundary_, hatch_, objects_);
    if (region_ != NULL_TAG) {
      Nx_part* p;
      int local;
      if (nx_find(region_, p, local) || p != &part) return false;
    }
    // The test changes nothing in the part; Commit gathers the same values and hands them to the
    // call that writes.
    return nx_check_region_values(part, v) == 0;
  } catch (const NXException&) {
    return false;
  }
}

NXObject* RegionBuilder::Commit() {
  enter("NXOpen::Annotations::RegionBuilder::Commit");
  Nx_part& part = work();
  // Gathered before anything is written, so a list holding an object of another part throws with
  // the part unchanged.
  const Nx_region_values v = values_of(part, *this, boundary_, hatch_, objects_);
  if (region_ == NULL_TAG) {
    tag_t made = NULL_TAG;
    check(nx_make_region(part, v, &made));
    // Remembering the new tag makes a second Commit of the same builder change this region instead
    // of making another.
    region_ = made;
  } else {
    Nx_part* p;
    int local;
    // Looked up again at commit time, since the region may have been deleted after the builder was
    // made; that throws here before any change.
    live(region_, nx_pmi_region, p, local);
    if (p != &part) fail(UF_ERR_BAD_VALUE);
    check(nx_change_region(part, local, v));
  }
  return dynamic_cast<NXObject*>(NXObjectManager::Get(region_));
}

PmiRegionCollection::iterator PmiRegionCollection::begin() {
  enter("NXOpen::Annotations::PmiRegionCollection::begin");
  const Nx_part& part = work();
  std::vector<int> locals;
  for (const auto& [tag, local] : part.kind_locals[nx_pmi_region]) locals.push_back(local);
  list_ = objects_of<Region>(part, locals);
  return list_.begin();
}

RegionBuilder* PmiRegionCollection::CreateRegionBuilder(Region* region) {
  enter("NXOpen::Annotations::PmiRegionCollection::CreateRegionBuilder");
  Nx_part& part = work();
  // A null region is allowed and asks for a builder that makes a new one. A given region must be
  // live and in the work part, as Commit writes only there.
  if (region) {
    Nx_part* p;
    int local;
    live(region->Tag(), nx_pmi_region, p, local);
    if (p != &part) fail(UF_ERR_BAD_VALUE);
  }
  // Made with new and kept nowhere here, so the caller has to destroy it.
  return new RegionBuilder(region ? region->Tag() : NULL_TAG);
}

std::string Datum::Label() const {
  enter("NXOpen::Annotations::Datum::Label");
  Nx_part* part;
  int local;
  live(Tag(), nx_gdt_symbol, part, local);
  int feature = 0;
  // A frame or target symbol is of the same store kind as a datum symbol, so live() can't tell
  // them apart; the role does, and it also yields the feature that holds the label.
  if (symbol_role(*part, local, &feature) != 1) fail(UF_ERR_WRONG_CLASS);
  char label[UF_GDT_MAX_NAME] = "";
  check(UF_GDT_ask_label_of_datum(nx_session_tag(*part, feature), label));
  return label;
}

namespace {

// The work part's GD&T symbols of the role, in tag order.
std::vector<int> symbols(const Nx_part& part, int role) {
  std::vector<int> out;
  for (const auto& [tag, local] : part.kind_locals[nx_gdt_symbol])
    if (symbol_role(part, local) == role) out.push_back(local);
  return out;
}

}  // namespace

GdtDatumCollection::iterator GdtDatumCollection::begin() {
  enter("NXOpen::Annotations::GdtDatumCollection::begin");
  const Nx_part& part = work();
  list_ = objects_of<Datum>(part, symbols(part, 1));
  return list_.begin();
}

FcfCollection::iterator FcfCollection::begin() {
  enter("NXOpen::Annotations::FcfCollection::begin");
  const Nx_part& part = work();
  list_ = objects_of<Fcf>(part, symbols(part, 2));
  return list_.begin();
}

std::vector<LineComponent*> ComponentData::GetLineComponents() {
  check(nx_enter("NXOpen::Annotations::ComponentData::GetLineComponents"));
  std::vector<LineComponent*> out;
  // The pointers go into this object's own list and stay good as long as it does; the caller owns
  // none of them.
  for (LineComponent& l : lines_) out.push_back(&l);
  return out;
}

ComponentData* AnnotationManager::CreateComponentData(Annotation* annotation) {
  enter("NXOpen::Annotations::AnnotationManager::CreateComponentData");
  if (!annotation) fail(UF_ERR_NULL_ARGUMENT);
  Nx_part* part;
  int local;
  const Store_object& o = live(annotation->Tag(), -1, part, local);
  // Three kinds are refused although they come as annotations: PMI, regions and smart PMI objects.
  const int kind = o.type;
  if (kind == nx_pmi || kind == nx_pmi_region || kind == nx_smart_pmi || !dynamic_cast<Annotation*>(annotation))
    fail(UF_ERR_WRONG_CLASS);
  std::vector<LineComponent> lines;
  // A display instance gives only its own frame lines. Another annotation gives its segments
  // first, then the frame lines of the instances that show it, so the result can mix flat and 3D
  // coordinates.
  if (kind == nx_gdt_instance) {
    frame_lines(*part, local, lines);
  } else {
    segment_lines(annotation->Tag(), lines);
    for (int instance : instances_showing(*part, local)) frame_lines(*part, instance, lines);
  }
  // The list owns each result and never drops one, so the returned pointer stays good and every
  // call adds a new entry.
  static std::vector<std::unique_ptr<ComponentData>> made;  // the session's
  made.push_back(std::make_unique<ComponentData>(std::move(lines)));
  return made.back().get();
}

}  // namespace Annotations

namespace {

// Drops NULL_TAG and repeats and keeps the order of first appearance, which callers rely on to
// join several lists.
void add_once(std::vector<tag_t>& tags, tag_t t) {
  if (t != NULL_TAG && std::find(tags.begin(), tags.end(), t) == tags.end()) tags.push_back(t);
}

// The toleranced faces of a GD&T object: those of the tolerance feature
// it is, or that holds it as a frame or size tolerance.
void gdt_faces(const Nx_part& part, int object, std::vector<tag_t>& tags) {
  // The API calls below answer session tags, so the wanted object is compared by its session tag
  // too.
  const tag_t wanted = nx_session_tag(part, object);
  for (const auto& [t, feature] : part.kind_locals[nx_gdt_feature]) {
    const tag_t tag = nx_session_tag(part, feature);
    bool holds = tag == wanted;
    if (!holds) {
      tag_t* fcfs = nullptr;
      int n = 0;
      check(UF_GDT_ask_fcf_tags(tag, &fcfs, &n));
      holds = std::find(fcfs, fcfs + n, wanted) != fcfs + n;
      // Freed before the next check, which may throw.
      UF_free(fcfs);
    }
    if (!holds) {
      tag_t size = NULL_TAG;
      check(UF_GDT_ask_size_tolerance_tag(tag, &size));
      holds = size == wanted;
    }
    // The loop goes on after a match: a frame held by two features gives the faces of both, a
    // shared face once.
    if (!holds) continue;
    int count = 0;
    tag_t* faces = nullptr;
    check(UF_GDT_ask_faces(tag, &count, &faces));
    for (int k = 0; k < count; ++k) add_once(tags, faces[k]);
    UF_free(faces);
  }
}

}  // namespace

std::vector<tag_t> nx_pmi_associated_tags(tag_t pmi) {
  Nx_part* part;
  int local;
  live(pmi, nx_pmi, part, local);
  std::vector<tag_t> tags;
  const int shown = nx_pmi_shown(*part, local);
  // No shown object means nothing to be associated with, which gives an empty list and no fault; a
  // datum target is answered the same way.
  if (!shown) return tags;
  const Store_object& o = *store_find(part->store, shown);
  if (o.type == nx_gdt_target) return tags;
  if (o.type == nx_gdt_instance) {  // inherited: the faces of the original's object, in its part
    tag_t original = NULL_TAG;
    check(UF_DRF_ask_parent_of_inherited_pmi(nx_session_tag(*part, shown), &original));
    UF_GDT_instance_t parms{};
    check(UF_GDT_ask_instance_parms(original, &parms));
    Nx_part* from;
    int object;
    check(nx_find(parms.object, from, object));
    const int kind = store_find(from->store, object)->type;
    // The search runs in the original's part, so the tags answered are of faces there and not of
    // the part holding the PMI.
    if (kind == nx_gdt_feature || kind == nx_gdt_fcf || kind == nx_gdt_size_tolerance) gdt_faces(*from, object, tags);
    return tags;
  }
  if (o.type == nx_gdt_feature || o.type == nx_gdt_fcf || o.type == nx_gdt_size_tolerance) {
    gdt_faces(*part, shown, tags);
  } else if (o.type == nx_pmi_region) {
    Nx_region_values v;
    if (!nx_region_values(o, v)) fail(UF_ERR_BAD_VALUE);
    for (int object : v.objects) add_once(tags, nx_session_tag(*part, object));
  } else {
    int count = 0;
    UF_DRF_assoc_data_t* data = nullptr;
    check(UF_DRF_ask_associativity_data(nx_session_tag(*part, shown), &count, &data));
    // Two passes put the first objects ahead of the second ones: the pairs (A, B) and (C, A) give
    // A, C, B, the repeated A being dropped.
    for (const bool second : {false, true})
      for (int k = 0; k < count; ++k) add_once(tags, second ? data[k].second_object : data[k].first_object);
    UF_free(data);
  }
  return tags;
}

// Chooses the class by the record's kind. A kind not listed gives null, and so does a GD&T symbol
// whose tag isn't found.
TaggedObject* nx_pmi_interface_object(tag_t tag, int kind) {
  switch (kind) {
    case nx_pmi: return hand_out<Annotations::Pmi>(tag);
    case nx_gdt_instance: return hand_out<Annotations::Annotation>(tag);
    case nx_smart_pmi: return nx_pmi_attribute_object(tag);
    case nx_ud_symbol: return nx_custom_symbol_object(tag);
    case nx_pmi_region: return hand_out<Annotations::Region>(tag);
    case nx_gdt_symbol: {
      Nx_part* part;
      int local;
      if (nx_find(tag, part, local)) return nullptr;
      // The same roles select the members of the datum and frame collections, so the class handed
      // out here has to match what their objects_of() casts to; otherwise the symbol drops out of
      // the list.
      switch (symbol_role(*part, local)) {
        case 1: return hand_out<Annotations::Datum>(tag);
        case 2: return hand_out<Annotations::Fcf>(tag);
        case 3: return hand_out<Annotations::DatumTarget>(tag);
        default: return hand_out<Annotations::Annotation>(tag);
      }
    }
    default: return nullptr;
  }
}

}  // namespace NXOpen
