// The object interface's PMI builders that read PMI (nxopen_pmi_builders.h)
// and the session's list of open builders.
#include "platform/nxopen/classes/nxopen_pmi_builders.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi_builders.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_internal.h"
#include "platform/nxopen/core/nx_pmi_builder_state.h"
#include "platform/nxopen/core/nx_state.h"

namespace NXOpen {

namespace {

using status::check;
using status::fail;

// Takes a std::string because many names here are put together at run time by
// PmiReadBuilder::member.
void enter(const std::string& member) { check(nx_enter(member.c_str())); }

// The builders open in the session.
std::unordered_set<Builder*>& open_builders() {
  // A function-local static is made on first use, so it exists before the first builder adds
  // itself.
  static std::unordered_set<Builder*> open;
  return open;
}

// A live object of the work part: its part and store tag.
const Store_object& live(tag_t tag, Nx_part*& part, int& local) {
  // Callers may use part, local and the returned reference without further checks, since each
  // failure throws first. The reference is to the stored object, not a copy.
  if (!nx_session().initialized) fail(UF_ERR_NOT_INITIALIZED);
  check(nx_find(tag, part, local));
  return *store_find(part->store, local);
}

using Attribute = Nx_pd_attribute;

// The product attributes of a smart PMI object.
std::vector<Attribute> attributes_of(tag_t smart_pmi) {
  Nx_part* part;
  int local;
  live(smart_pmi, part, local);
  std::vector<Attribute> out;
  // Throws when the attributes cannot be read; nx_pmi_attribute_object relies on that to fall back
  // to a plain attribute.
  check(nx_smart_pmi_attributes(*part, local, out));
  return out;
}

// The builder kinds of PMI attributes: the product definition types, and
// for the value builders of type 1 the value type of the first item.
enum Kind {
  // These share one number range with the UF_PD_ types that the creators pass straight through. A
  // new value must differ from those, or of_kind would take the wrong case for them.
  kind_string = 2,
  kind_integer = 3,
  kind_number = 4,
  kind_url = 100,
  kind_coordinate = UF_PD_COORDINATE_NOTE,
};

// The empty test guards items[0]; an attribute without items matches no value type.
bool first_item_is(const Attribute& a, int value_type) {
  return !a.items.empty() && a.items[0].type == value_type;
}

// Matches by type, or, for the two general types, by the exact type name, so a change of that text
// would lose such notes.
bool is_coordinate(const Attribute& a) {
  return a.type == UF_PD_COORDINATE_NOTE ||
         ((a.type == 0 || a.type == UF_PD_NUMBER_OR_STRING) && a.type_name == "Coordinate Note");
}

// For type 1 only the first item decides: an integer followed by a string is kind_integer, not
// kind_string. Kinds without a case of their own are compared with the attribute's type directly.
bool of_kind(const Attribute& a, int kind) {
  switch (kind) {
    case kind_string: return a.type == UF_PD_STRING || (a.type == 1 && first_item_is(a, UF_PD_VALUE_STRING));
    case kind_integer: return a.type == UF_PD_INTEGER || (a.type == 1 && first_item_is(a, UF_PD_VALUE_INTEGER));
    case kind_number: return a.type == UF_PD_NUMBER || (a.type == 1 && first_item_is(a, UF_PD_VALUE_NUMBER));
    case kind_url: return a.type == 1 && first_item_is(a, UF_PD_VALUE_URL);
    case kind_coordinate: return is_coordinate(a);
    default: return a.type == kind;
  }
}

// The index of the smart PMI object's first attribute of the kind; throws
// UF_ERR_WRONG_CLASS for another object, UF_ERR_BAD_TAG for none.
int attribute_of_kind(NXObject* object, int kind) {
  if (!object) fail(UF_ERR_BAD_TAG);
  Nx_part* part;
  int local;
  // Tested before the attributes are read, so another sort of object gives UF_ERR_WRONG_CLASS and
  // not the status of the attribute query.
  if (live(object->Tag(), part, local).type != nx_smart_pmi) fail(UF_ERR_WRONG_CLASS);
  const std::vector<Attribute> all = attributes_of(object->Tag());
  // The index found here is what PmiAttributeBuilder uses on its own reading of the list, so both
  // must see the attributes in the same order.
  for (std::size_t k = 0; k < all.size(); ++k)
    if (of_kind(all[k], kind)) return static_cast<int>(k);
  fail(UF_ERR_WRONG_CLASS);
}

// Reads the object's values anew on each call and returns them by value, so what a builder keeps
// does not follow later changes to the object.
Nx_pmi_builder_values values_of(tag_t object) {
  Nx_part* part;
  int local;
  live(object, part, local);
  return nx_pmi_builder_values_of(*part, local);
}

Point3d point_of(const double p[3]) { return {p[0], p[1], p[2]}; }

}  // namespace

// Builders of the session.

Builder::Builder() : TaggedObject(NULL_TAG) { open_builders().insert(this); }

// Every way of deleting a builder passes here, which keeps the open set free of dead pointers.
Builder::~Builder() { open_builders().erase(this); }

// Deletes the builder itself, so it must have come from new, as in the creators. Pointers got from
// it, such as its style, leaders or origin, end with it.
void Builder::Destroy() {
  if (open_builders().count(this)) delete this;
}

}  // namespace NXOpen

int nx_open_builder_count() { return static_cast<int>(NXOpen::open_builders().size()); }

void nx_open_builders_end() {
  // Each delete removes its builder from this very set, so the loop takes begin() afresh every
  // round; an iterator kept across the delete would be invalid.
  auto& open = NXOpen::open_builders();
  while (!open.empty()) delete *open.begin();
  nx_boolean_rules_end();
}

namespace NXOpen {

// Values and selections.

Point3d Point::Coordinates() const {
  enter("NXOpen::Point::Coordinates");
  return at_;
}

void SelectObject::GetValue(TaggedObject** object, View** view, Point3d* point) const {
  enter("NXOpen::SelectObject::GetValue");
  // Each output may be null when the caller does not want it. The view is always answered as null.
  if (object) *object = object_;
  if (view) *view = nullptr;
  if (point) *point = point_;
}

int SelectDisplayableObjectList::Size() const {
  enter("NXOpen::SelectDisplayableObjectList::Size");
  return static_cast<int>(items_.size());
}

std::vector<SelectObject*> SelectDisplayableObjectList::GetSelectObjectArray() const {
  enter("NXOpen::SelectDisplayableObjectList::GetSelectObjectArray");
  std::vector<SelectObject*> out;
  // The list keeps ownership: these raw pointers last only as long as its items and must not be
  // deleted by the caller.
  for (const auto& item : items_) out.push_back(item.get());
  return out;
}

namespace Annotations {

// Styles.

NXColor* LetteringStyleBuilder::GeneralTextColor() {
  enter("NXOpen::Annotations::LetteringStyleBuilder::GeneralTextColor");
  // Points into this style builder, so it is good only while the owning PMI builder is open.
  return &color_;
}

double LetteringStyleBuilder::GeneralTextSize() const {
  enter("NXOpen::Annotations::LetteringStyleBuilder::GeneralTextSize");
  return size_;
}

int DimensionStyleBuilder::ToleranceValuePrecision() const {
  enter("NXOpen::Annotations::DimensionStyleBuilder::ToleranceValuePrecision");
  return precision_;
}

double SymbolStyleBuilder::IdSymbolSize() const {
  enter("NXOpen::Annotations::SymbolStyleBuilder::IdSymbolSize");
  return size_;
}

// The three parts of the style are members of this object; the calls hand out their addresses and
// create nothing.
LetteringStyleBuilder* StyleBuilder::LetteringStyle() {
  enter("NXOpen::Annotations::StyleBuilder::LetteringStyle");
  return &lettering_;
}

DimensionStyleBuilder* StyleBuilder::DimensionStyle() {
  enter("NXOpen::Annotations::StyleBuilder::DimensionStyle");
  return &dimension_;
}

SymbolStyleBuilder* StyleBuilder::SymbolStyle() {
  enter("NXOpen::Annotations::StyleBuilder::SymbolStyle");
  return &symbol_;
}

// Leaders.

namespace {

std::vector<std::unique_ptr<SelectObject>> jog_items(const std::vector<double>& jogs) {
  std::vector<std::unique_ptr<SelectObject>> out;
  // The jogs come as flat x, y, z triples. Seven numbers give two points, from k = 0 and k = 3,
  // and the seventh is ignored. Adding 2 to k, rather than subtracting from the size, keeps an
  // empty list from wrapping around.
  for (std::size_t k = 0; k + 2 < jogs.size(); k += 3)
    out.push_back(std::make_unique<SelectObject>(nullptr, Point3d{jogs[k], jogs[k + 1], jogs[k + 2]}));
  return out;
}

}  // namespace

// Takes copies of all leader values. The object may be null for a leader that points at nothing,
// and each jog becomes a selection with a point but no object.
LeaderData::LeaderData(TaggedObject* object, const Point3d& point, double stub_size, int stub_side, int arrowhead,
                       int terminator, const std::vector<double>& jogs)
    : leader_(object, point),
      stub_size_(stub_size),
      stub_side_(stub_side),
      arrowhead_(arrowhead),
      terminator_(terminator),
      jogs_(jog_items(jogs)) {}

SelectDisplayableObject* LeaderData::Leader() {
  enter("NXOpen::Annotations::LeaderData::Leader");
  return &leader_;
}

double LeaderData::StubSize() const {
  enter("NXOpen::Annotations::LeaderData::StubSize");
  return stub_size_;
}

int LeaderData::StubSide() const {
  enter("NXOpen::Annotations::LeaderData::StubSide");
  return stub_side_;
}

int LeaderData::Arrowhead() const {
  enter("NXOpen::Annotations::LeaderData::Arrowhead");
  return arrowhead_;
}

int LeaderData::TerminatorType() const {
  enter("NXOpen::Annotations::LeaderData::TerminatorType");
  return terminator_;
}

SelectDisplayableObjectList* LeaderData::Jogs() {
  enter("NXOpen::Annotations::LeaderData::Jogs");
  return &jogs_;
}

int LeaderDataList::Length() const {
  enter("NXOpen::Annotations::LeaderDataList::Length");
  return static_cast<int>(items_.size());
}

LeaderData* LeaderDataList::FindItem(int index) const {
  enter("NXOpen::Annotations::LeaderDataList::FindItem");
  // Indices start at 0, so the length itself is already out of range. The test comes before the
  // cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= static_cast<int>(items_.size())) fail(UF_ERR_BAD_VALUE);
  return items_[static_cast<std::size_t>(index)].get();
}

LeaderDataList* LeaderBuilder::Leaders() {
  enter("NXOpen::Annotations::LeaderBuilder::Leaders");
  return &leaders_;
}

Point3d OriginBuilder::Origin() const {
  enter("NXOpen::Annotations::OriginBuilder::Origin");
  double at[3] = {0, 0, 0};
  // Asked of the annotation on every call, unlike the style and leader values, which are copied
  // when the builder is made. It therefore follows a move of the annotation and throws if the
  // query fails.
  check(UF_DRF_ask_origin(annotation_, at));
  return point_of(at);
}

// The builders' shared part.

PmiReadBuilder::PmiReadBuilder(tag_t object, const char* kind) : object_(object), kind_(kind) {
  Nx_part* part;
  int local;
  live(object, part, local);
  const Nx_pmi_builder_values v = nx_pmi_builder_values_of(*part, local);
  style_ = std::make_unique<StyleBuilder>(v.text_color, v.text_size, v.tolerance_precision, v.id_symbol_size);
  for (const Nx_pmi_leader& l : v.leaders) {
    // A leader names its object by store tag, with 0 for none. The session tag is needed because
    // NXObjectManager::Get works on session tags.
    const tag_t at = l.object ? nx_session_tag(*part, l.object) : NULL_TAG;
    TaggedObject* pointed = at != NULL_TAG ? NXObjectManager::Get(at) : nullptr;
    // Leaders() runs its own enter, so a non-zero status for that member also stops the making of
    // a builder that has leaders.
    leader_.Leaders()->Append(std::make_unique<LeaderData>(pointed, point_of(l.point), l.stub_size, l.stub_side,
                                                           l.arrowhead, l.terminator, l.jogs));
  }
}

// Inherited members report under the concrete builder's name: kind_ "PmiStringBuilder" with
// "Style" gives "NXOpen::Annotations::PmiStringBuilder::Style". The creator must pass the class
// name exactly.
std::string PmiReadBuilder::member(const char* name) const {
  return "NXOpen::Annotations::" + kind_ + "::" + name;
}

bool PmiReadBuilder::Validate() {
  enter(member("Validate"));
  Nx_part* part;
  int local;
  // Tests only that the object is live, not that it still has the kind or the attribute the
  // builder was made for.
  return nx_find(object_, part, local) == 0;
}

// Writes nothing: it hands back the object that was read. CoordinateNoteBuilder overrides it
// because it has a value that can be set.
NXObject* PmiReadBuilder::Commit() {
  enter(member("Commit"));
  TaggedObject* o = NXObjectManager::Get(object_);
  return dynamic_cast<NXObject*>(o);
}

StyleBuilder* PmiReadBuilder::Style() {
  enter(member("Style"));
  return style_.get();
}

LeaderBuilder* PmiReadBuilder::Leader() {
  enter(member("Leader"));
  return &leader_;
}

// PMI attributes.

PmiAttributeBuilder::PmiAttributeBuilder(tag_t object, const char* kind, int attribute)
    : PmiReadBuilder(object, kind), origin_(object) {
  // The base has already checked that the object is live. The attributes are read again here,
  // since the creator passes only an index.
  const std::vector<Attribute> all = attributes_of(object);
  const Attribute& a = all.at(static_cast<std::size_t>(attribute));
  title_ = a.title;
  text_ = a.strings;
  // An item has a slot each for an integer, a real and a string; its type tells which one counts,
  // and the value readers below select by it.
  for (const Attribute::Item& item : a.items) items_.push_back({item.type, item.i, item.r, item.s});
}

OriginBuilder* PmiAttributeBuilder::Origin() {
  enter(member("Origin"));
  return &origin_;
}

std::string PmiAttributeBuilder::Title() const {
  enter(member("Title"));
  return title_;
}

std::vector<std::string> PmiAttributeBuilder::Text() const {
  enter(member("Text"));
  return text_;
}

// Answers the first item of the integer type, which need not be the first item: a string followed
// by the integer 7 gives 7. With no such item it throws rather than answer a default.
int PmiAttributeBuilder::integer_value(const char* name) const {
  enter(member(name));
  for (const Item& item : items_)
    if (item.type == UF_PD_VALUE_INTEGER) return item.i;
  fail(UF_ERR_BAD_VALUE);
}

double PmiAttributeBuilder::number_value(const char* name) const {
  enter(member(name));
  for (const Item& item : items_)
    if (item.type == UF_PD_VALUE_NUMBER) return item.r;
  fail(UF_ERR_BAD_VALUE);
}

// Serves plain strings and URLs alike, since both use the item's string slot; value_type keeps one
// from being answered as the other.
std::string PmiAttributeBuilder::string_value(const char* name, int value_type) const {
  enter(member(name));
  for (const Item& item : items_)
    if (item.type == value_type) return item.s;
  fail(UF_ERR_BAD_VALUE);
}

// The name given must be the member's own, because it becomes the name that nx_enter receives.
std::string PmiStringBuilder::StringValue() const { return string_value("StringValue", UF_PD_VALUE_STRING); }
int PmiIntegerBuilder::IntegerValue() const { return integer_value("IntegerValue"); }
double PmiNumberBuilder::NumberValue() const { return number_value("NumberValue"); }
std::string PmiUrlNoteBuilder::Url() const { return string_value("Url", UF_PD_VALUE_URL); }

SurfaceFinishBuilder::SurfaceFinishBuilder(tag_t object, const char* kind, int attribute)
    : PmiAttributeBuilder(object, kind, attribute) {
  // These values belong to the object as a whole, not to the attribute picked by index, so they
  // need a reading of their own.
  const Nx_pmi_builder_values v = values_of(object);
  standard_ = v.sf_standard;
  finish_ = v.sf_finish;
  tolerance_type_ = v.sf_tolerance_type;
  tolerance_ = v.sf_tolerance;
  lower_tolerance_ = v.sf_lower_tolerance;
  e_ = v.sf_e;
}

int SurfaceFinishBuilder::Standard() const {
  enter(member("Standard"));
  return standard_;
}

int SurfaceFinishBuilder::Finish() const {
  enter(member("Finish"));
  return finish_;
}

std::string SurfaceFinishBuilder::E() const {
  enter(member("E"));
  return e_;
}

int SurfaceFinishBuilder::ToleranceType() const {
  enter(member("ToleranceType"));
  return tolerance_type_;
}

double SurfaceFinishBuilder::Tolerance() const {
  enter(member("Tolerance"));
  return tolerance_;
}

double SurfaceFinishBuilder::LowerTolerance() const {
  enter(member("LowerTolerance"));
  return lower_tolerance_;
}

// The tracking point gets a placeholder here because a Point needs coordinates when it is made;
// the body replaces it once the values are read.
CoordinateNoteBuilder::CoordinateNoteBuilder(tag_t object, const char* kind, int attribute)
    : PmiAttributeBuilder(object, kind, attribute), tracking_({0, 0, 0}) {
  const Nx_pmi_builder_values v = values_of(object);
  decimal_place_ = v.cn_decimal_place;
  // The toggles, prefixes and suffixes run in parallel: the same k means the same entry in all
  // three.
  for (int k = 0; k < UF_PMI_COORD_COUNT; ++k) {
    toggles_[k] = v.cn_toggles[k];
    prefixes_[k] = v.cn_prefixes[k];
    suffixes_[k] = v.cn_suffixes[k];
  }
  tracking_ = Point(point_of(v.cn_tracking_point));
}

NXObject* CoordinateNoteBuilder::Commit() {
  enter(member("Commit"));
  Nx_part* part;
  int local;
  live(object_, part, local);
  // Only a value set to another than the object holds is a change.
  Nx_pmi_builder_values v = nx_pmi_builder_values_of(*part, local);
  // If the object holds 3, setting 4 writes and setting 3 does not. The changed_ test matters as
  // well: without it, a builder that set nothing could write its old copy over a value changed
  // elsewhere since.
  if (changed_ && v.cn_decimal_place != decimal_place_) {
    // Only this field of the freshly read record is replaced, so the other values go back as the
    // object holds them now.
    v.cn_decimal_place = decimal_place_;
    check(nx_put_pmi_builder_values(*part, local, v));
  }
  // Reached only when the write succeeded; after a throw the change is still pending and Commit
  // can be called again.
  changed_ = false;
  return dynamic_cast<NXObject*>(NXObjectManager::Get(object_));
}

int CoordinateNoteBuilder::DecimalPlace() const {
  enter(member("DecimalPlace"));
  // Answers the value last set, even before Commit has written it to the object.
  return decimal_place_;
}

void CoordinateNoteBuilder::SetDecimalPlace(int places) {
  enter(member("SetDecimalPlace"));
  // Both 0 and UF_PMI_MAX_PRECISION are allowed. A refused value throws before either field
  // changes, so the earlier setting stays.
  if (places < 0 || places > UF_PMI_MAX_PRECISION) fail(UF_ERR_BAD_VALUE);
  changed_ = true;
  decimal_place_ = places;
}

Point* CoordinateNoteBuilder::TrackingPoint() {
  enter(member("TrackingPoint"));
  return &tracking_;
}

// The index must lie from 0 to UF_PMI_COORD_COUNT - 1, the entries the constructor fills; the same
// holds for prefix and suffix.
bool CoordinateNoteBuilder::toggle(int k, const char* name) const {
  enter(member(name));
  return toggles_[k];
}

std::string CoordinateNoteBuilder::prefix(int k, const char* name) const {
  enter(member(name));
  return prefixes_[k];
}

std::string CoordinateNoteBuilder::suffix(int k, const char* name) const {
  enter(member(name));
  return suffixes_[k];
}

// The collection's creators.

namespace {

template <class B>
B* make_attribute_builder(const char* creator, const char* kind_name, NXObject* object, int kind) {
  enter(std::string("NXOpen::Annotations::PmiAttributeCollection::") + creator);
  // Found before the builder is made, so an object without such an attribute throws and no builder
  // is left open.
  const int attribute = attribute_of_kind(object, kind);
  return new B(object->Tag(), kind_name, attribute);
}

}  // namespace

// The creator and class names become strings through #, so the reported names follow the
// identifiers; renaming a class or creator changes what nx_enter is given.
#define NXOPEN_ATTRIBUTE_CREATOR(builder, creator, kind)                                  \
  builder* PmiAttributeCollection::creator(NXObject* object) {                           \
    return make_attribute_builder<builder>(#creator, #builder, object, kind);            \
  }
// The simple value builders and the coordinate note pass a Kind, as several attribute types can
// match them. The others pass their UF_PD_ type, which of_kind compares directly.
NXOPEN_ATTRIBUTE_CREATOR(PmiStringBuilder, CreatePmiStringBuilder, kind_string)
NXOPEN_ATTRIBUTE_CREATOR(PmiIntegerBuilder, CreatePmiIntegerBuilder, kind_integer)
NXOPEN_ATTRIBUTE_CREATOR(PmiNumberBuilder, CreatePmiNumberBuilder, kind_number)
NXOPEN_ATTRIBUTE_CREATOR(PmiUrlNoteBuilder, CreatePmiUrlNoteBuilder, kind_url)
NXOPEN_ATTRIBUTE_CREATOR(EnterpriseIdentificationBuilder, CreateEnterpriseIdentificationBuilder,
                         UF_PD_ENTERPRISE_IDENTIFICATION)
NXOPEN_ATTRIBUTE_CREATOR(PartIdentificationBuilder, CreatePartIdentificationBuilder, UF_PD_PART_IDENTIFICATION)
NXOPEN_ATTRIBUTE_CREATOR(MaterialSpecificationBuilder, CreateMaterialSpecificationBuilder,
                         UF_PD_MATERIAL_SPECIFICATION)
NXOPEN_ATTRIBUTE_CREATOR(ProcessSpecificationBuilder, CreateProcessSpecificationBuilder, UF_PD_PROCESS_SPECIFICATION)
NXOPEN_ATTRIBUTE_CREATOR(SurfaceFinishBuilder, CreateSurfaceFinishBuilder, UF_PD_SURFACE_FINISH)
NXOPEN_ATTRIBUTE_CREATOR(GeneralNoteBuilder, CreateGeneralNoteBuilder, UF_PD_GENERAL_NOTE)
NXOPEN_ATTRIBUTE_CREATOR(SpecificNoteBuilder, CreateSpecificNoteBuilder, UF_PD_SPECIFIC_NOTE)
NXOPEN_ATTRIBUTE_CREATOR(BalloonNoteBuilder, CreateBalloonNoteBuilder, UF_PD_BALLOON)
NXOPEN_ATTRIBUTE_CREATOR(LocatorDesignatorBuilder, CreateLocatorDesignatorBuilder, UF_PD_LOCATOR_DESIGNATOR)
NXOPEN_ATTRIBUTE_CREATOR(CoordinateNoteBuilder, CreateCoordinateNoteBuilder, kind_coordinate)
NXOPEN_ATTRIBUTE_CREATOR(ExportControlBuilder, CreateExportControlBuilder, UF_PD_EXPORT_CONTROL)
NXOPEN_ATTRIBUTE_CREATOR(GovernmentSecurityInformationBuilder, CreateGovernmentSecurityInformationBuilder,
                         UF_PD_GOVERNMENT_SECURITY)
NXOPEN_ATTRIBUTE_CREATOR(CompanyProprietaryInformationBuilder, CreateCompanyProprietaryInformationBuilder,
                         UF_PD_COMPANY_PROPRIETARY)
#undef NXOPEN_ATTRIBUTE_CREATOR

// Drafting builders.

std::string DatumFeatureSymbolBuilder::Letter() const {
  enter(member("Letter"));
  // The letter was taken from the datum's label when the builder was made.
  return letter_;
}

DatumTargetBuilder::DatumTargetBuilder(tag_t object, const char* kind)
    : PmiReadBuilder(object, kind), draw_x_(values_of(object).dt_draw_x) {}

bool DatumTargetBuilder::DrawX() const {
  enter(member("DrawX"));
  return draw_x_;
}

namespace {

// The object checked for a drafting builder: a live object of the work
// part that NXObjectManager::Get hands out as a T (of the kinds given).
template <class T>
T* drafting_object(NXObject* object, std::initializer_list<int> kinds) {
  if (!object) fail(UF_ERR_BAD_TAG);
  Nx_part* part;
  int local;
  const int kind = live(object->Tag(), part, local).type;
  bool known = false;
  // One matching kind is enough; an empty list would refuse every object.
  for (int k : kinds) known = known || k == kind;
  if (!known) fail(UF_ERR_WRONG_CLASS);
  // The stored kind alone is not enough: frames, datum targets and datums are all nx_gdt_symbol,
  // and only the class of the object handed out tells them apart.
  T* as = dynamic_cast<T*>(NXObjectManager::Get(object->Tag()));
  if (!as) fail(UF_ERR_WRONG_CLASS);
  return as;
}

}  // namespace

DraftingNoteBuilder* AnnotationManager::CreatePmiNoteBuilder(NXObject* note) {
  enter("NXOpen::Annotations::AnnotationManager::CreatePmiNoteBuilder");
  // Labels are accepted as well as notes. The result is not needed, as the call is there to throw
  // on anything else.
  drafting_object<Annotation>(note, {nx_note, nx_label});
  return new DraftingNoteBuilder(note->Tag(), "DraftingNoteBuilder");
}

FeatureControlFrameBuilder* AnnotationManager::CreatePmiFeatureControlFrameBuilder(NXObject* frame) {
  enter("NXOpen::Annotations::AnnotationManager::CreatePmiFeatureControlFrameBuilder");
  drafting_object<Fcf>(frame, {nx_gdt_symbol});
  return new FeatureControlFrameBuilder(frame->Tag(), "FeatureControlFrameBuilder");
}

DatumTargetBuilder* AnnotationManager::CreatePmiDatumTargetBuilder(NXObject* target) {
  enter("NXOpen::Annotations::AnnotationManager::CreatePmiDatumTargetBuilder");
  drafting_object<DatumTarget>(target, {nx_gdt_symbol});
  return new DatumTargetBuilder(target->Tag(), "DatumTargetBuilder");
}

DatumFeatureSymbolBuilder* GdtDatumCollection::CreatePmiDatumFeatureSymbolBuilder(NXObject* datum) {
  enter("NXOpen::Annotations::GdtDatumCollection::CreatePmiDatumFeatureSymbolBuilder");
  Datum* d = drafting_object<Datum>(datum, {nx_gdt_symbol});
  // Unlike the other drafting creators, this one uses the checked object, because the letter comes
  // from its class and not from the builder values.
  return new DatumFeatureSymbolBuilder(datum->Tag(), "DatumFeatureSymbolBuilder", d->Label());
}

}  // namespace Annotations

Annotations::PmiAttributeCollection* PmiManager::PmiAttributes() {
  enter("NXOpen::PmiManager::PmiAttributes");
  // One collection serves every caller for the life of the program, so the caller must not delete
  // it.
  static Annotations::PmiAttributeCollection collection;
  return &collection;
}

TaggedObject* nx_pmi_attribute_object(tag_t tag) {
  using namespace Annotations;
  using handed::hand_out;
  std::vector<Attribute> all;
  try {
    // Attributes that cannot be read are no error here: the tag is still handed out, as a plain
    // PmiAttribute.
    all = attributes_of(tag);
  } catch (const NXException&) {
    return hand_out<PmiAttribute>(tag);
  }
  if (all.empty()) return hand_out<PmiAttribute>(tag);
  // Only the first attribute decides the class, while the creators search all of them. An object
  // handed out as a PmiString can still give a builder for a later attribute.
  const Attribute& a = all[0];
  // Tested first so that a general attribute named "Coordinate Note" is known by its name before
  // its type or first item can place it elsewhere.
  if (is_coordinate(a)) return hand_out<CoordinateNote>(tag);
  if (of_kind(a, kind_string)) return hand_out<PmiString>(tag);
  if (of_kind(a, kind_integer)) return hand_out<PmiInteger>(tag);
  if (of_kind(a, kind_number)) return hand_out<PmiNumber>(tag);
  if (of_kind(a, kind_url)) return hand_out<PmiUrlNote>(tag);
  switch (a.type) {
    case UF_PD_ENTERPRISE_IDENTIFICATION: return hand_out<EnterpriseIdentification>(tag);
    case UF_PD_PART_IDENTIFICATION: return hand_out<PartIdentification>(tag);
    case UF_PD_MATERIAL_SPECIFICATION: return hand_out<MaterialSpecification>(tag);
    case UF_PD_PROCESS_SPECIFICATION: return hand_out<ProcessSpecification>(tag);
    case UF_PD_SURFACE_FINISH: return hand_out<SurfaceFinish>(tag);
    case UF_PD_GENERAL_NOTE: return hand_out<GeneralNote>(tag);
    case UF_PD_SPECIFIC_NOTE: return hand_out<SpecificNote>(tag);
    case UF_PD_BALLOON: return hand_out<BalloonNote>(tag);
    case UF_PD_LOCATOR_DESIGNATOR: return hand_out<LocatorDesignator>(tag);
    case UF_PD_EXPORT_CONTROL: return hand_out<ExportControl>(tag);
    case UF_PD_GOVERNMENT_SECURITY: return hand_out<GovernmentSecurityInformation>(tag);
    case UF_PD_COMPANY_PROPRIETARY: return hand_out<CompanyProprietaryInformation>(tag);
    // A type without a class of its own still gets a usable object, so the call does not fail on
    // it.
    default: return hand_out<PmiAttribute>(tag);
  }
}

}  // namespace NXOpen
