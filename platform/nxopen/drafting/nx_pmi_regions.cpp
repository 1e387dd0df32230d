// PMI of the object interface and PMI regions (uf_pmi.h, nx_pmi_state.h),
// each kept in the part's store after the common two properties:
//   pmi            l1 what it shows; i1 its sequence number
//   pmi_numbering  l1 the part's WCS (where it is found); i1 the part's
//                  next sequence number (untagged, one per part, made
//                  with the first PMI)
//   pmi_region     l boundary curves, hatch curves, associated objects,
//                  then its plane object (left out by part files written
//                  before regions kept one); i type, 1 with an origin
//                  point, boundary count, hatch count, object count;
//                  r origin point, annotation origin, plane rows X, Y and
//                  normal
// A region's annotation plane is an xform of the part (UF_xform_type):
// r12 the annotation origin, the plane rows X, Y and normal.  It is made
// with its region, follows the region's values, cannot be deleted while
// the region lives and goes with it.
// A GD&T object's PMI shows the object's display instances; any other
// PMI shows the one object it links.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Slots that follow the shared display and name. Only a region record has p_reals; a pmi or its
// numbering ends at p_ints.
enum { p_links = nx_p_first, p_ints, p_reals };
// Positions in a region's ints, in the order region_record writes them. The three counts cut the
// single link list into its runs, and r_count is the exact length nx_region_values demands.
enum { r_type, r_has_origin, r_boundary, r_hatch, r_objects, r_count };

// The cap holds for each list by itself, boundary, hatch and associated objects, both when a
// region is made and when a stored one is checked.
constexpr int max_curves = 10000;

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// Kinds whose PMI is displayed through instances that link them. UF_PMI_create_pmi refuses them,
// since annotation_kind leaves them out, yet a stored PMI may link one.
bool gdt_object_kind(int kind) {
  return kind == nx_gdt_feature || kind == nx_gdt_fcf || kind == nx_gdt_size_tolerance || kind == nx_gdt_target;
}

// The annotations UF_PMI_create_pmi takes.
bool annotation_kind(int kind) {
  return kind == nx_note || kind == nx_label || kind == nx_gdt_symbol || kind == nx_dimension ||
         kind == nx_id_symbol || kind == nx_ud_symbol || kind == nx_assorted_aid || kind == nx_ord_origin;
}

// What a PMI may show.
bool shown_kind(int kind) {
  // Wider than annotation_kind on purpose: a region, for one, gets its PMI from nx_add_pmi and not
  // from UF_PMI_create_pmi, and nx_check_pmi has to accept the result.
  return gdt_object_kind(kind) || annotation_kind(kind) || kind == nx_gdt_instance || kind == nx_smart_pmi ||
         kind == nx_pmi_region;
}

bool curve_kind(int kind) { return kind == nx_line || kind == nx_arc || kind == nx_conic || kind == nx_spline; }
bool associated_kind(int kind) { return kind == nx_face || kind == nx_edge || kind == nx_body; }

// The PMI that links the object (0 for none).
int pmi_linking(const Store& store, int local) {
  // Searches backwards, from the object through its users. A pmi has exactly one link, as
  // nx_check_pmi requires, so the first entry settles it.
  for (int user : store_users(store, local)) {
    const Store_object* u = store_find(store, user);
    if (u && u->type == nx_pmi && u->properties[p_links].ints[0] == local) return user;
  }
  return 0;
}

// The part's WCS (every part has one) and its numbering object (0 for
// none yet).
int wcs_of(const Nx_part& part) {
  // kind_locals pairs tags with store-local numbers; links hold the local number, so the second of
  // the pair is returned.
  const auto& wcs = part.kind_locals[nx_wcs];
  return wcs.empty() ? 0 : wcs.begin()->second;
}

int numbering_of(const Nx_part& part) {
  // The link to the WCS is the only way this code finds the numbering, so each replacement record
  // must carry it again.
  for (int user : store_users(part.store, wcs_of(part)))
    if (store_find(part.store, user)->type == nx_pmi_numbering) return user;
  return 0;
}

// Only a region gets the fifth property, which matches the sizes of 4 and 5 that the checks test
// for. Display and name start as defaults, so a caller replacing an object that should keep its
// own must copy them over, as replace_region does.
Store_object record(const Nx_part& part, Nx_kind kind, std::vector<int> links, std::vector<int> ints,
                    const std::vector<double>& reals) {
  Store_object o;
  o.type = kind;
  o.properties = {nx_new_display(part, kind), nx_text(""), nx_links(std::move(links)), nx_ints(std::move(ints))};
  if (kind == nx_pmi_region) o.properties.push_back(nx_reals(reals.data(), static_cast<int>(reals.size())));
  return o;
}

Store_object region_record(const Nx_part& part, const Nx_region_values& v) {
  // The order boundary, hatch, objects, plane is what nx_region_values cuts apart again. Four
  // boundary curves, two hatch curves, one object and a plane give 8 links with counts 4, 2 and 1.
  std::vector<int> links = v.boundary;
  links.insert(links.end(), v.hatch.begin(), v.hatch.end());
  links.insert(links.end(), v.objects.begin(), v.objects.end());
  // The plane has no count of its own: a reader knows it by the one link beyond the three counts,
  // so it must come last.
  if (v.plane_object) links.push_back(v.plane_object);
  // Fifteen reals: the origin point at 0 to 2, the annotation origin at 3 to 5, the plane rows at
  // 6 to 14. The origin point is written even when has_origin is 0, so the offsets stay fixed.
  std::vector<double> reals(v.origin, v.origin + 3);
  reals.insert(reals.end(), v.annotation_origin, v.annotation_origin + 3);
  reals.insert(reals.end(), v.plane, v.plane + 9);
  return record(part, nx_pmi_region, std::move(links),
                {v.type, v.has_origin ? 1 : 0, static_cast<int>(v.boundary.size()), static_cast<int>(v.hatch.size()),
                 static_cast<int>(v.objects.size())},
                reals);
}

// The region's plane object's reals: the annotation origin, then the
// plane rows.
std::vector<double> plane_place(const Nx_region_values& v) {
  // Used to write the plane object and also to compare it in check_region, which wants exact
  // equality. Both sides must therefore keep this order and the values unrounded.
  std::vector<double> place(v.annotation_origin, v.annotation_origin + 3);
  place.insert(place.end(), v.plane, v.plane + 9);
  return place;
}

Store_object plane_record(const Nx_part& part, const Nx_region_values& v, const Store_object* was) {
  // With `was` null the plane gets a default display and an empty name; otherwise it keeps those
  // it had and only its place changes.
  const std::vector<double> place = plane_place(v);
  Store_object o;
  o.type = nx_xform;
  o.properties = {was ? was->properties[nx_p_display] : nx_new_display(part, nx_xform),
                  was ? was->properties[nx_p_name] : nx_text(""), nx_reals(place.data(), 12)};
  return o;
}

// A new plane object of the values: its store tag, 0 when the tags are
// used up.
int add_plane(Nx_part& part, const Nx_region_values& v) {
  // nx_add answers with a tag while links hold store-local numbers, hence the lookup in
  // part.locals.
  const tag_t made = nx_add(part, plane_record(part, v, nullptr));
  return made == NULL_TAG ? 0 : part.locals.at(made);
}

// The region's record replaced by one of the values, its display and name
// kept.
void replace_region(Nx_part& part, int local, const Nx_region_values& v) {
  // The old display and name are copied into the new record before nx_replace puts it in the old
  // one's place, as `was` refers to the object still in the store.
  Store_object o = region_record(part, v);
  const Store_object& was = *object_of(part, local);
  o.properties[nx_p_display] = was.properties[nx_p_display];
  o.properties[nx_p_name] = was.properties[nx_p_name];
  nx_replace(part, local, std::move(o));
}

// Taken by value because it sorts: the order of a region's links carries meaning and must stay as
// the caller has it. An empty list counts as unique.
bool unique(std::vector<int> tags) {
  std::sort(tags.begin(), tags.end());
  return std::adjacent_find(tags.begin(), tags.end()) == tags.end();
}

}  // namespace

int nx_gdt_feature_subtype(const Store& store, int local) {
  // A datum decides at once, while a multiple datum is only remembered as the search goes on.
  // Whatever order the users come in, a feature with both is a datum feature.
  int subtype = UF_tol_feature_subtype;
  for (int user : store_users(store, local)) {
    const Store_object* u = store_find(store, user);
    // Being a user is not enough: the object must be the first link of the user, so one that names
    // the feature further along its links does not count.
    if (!u || u->properties[p_links].ints.empty() || u->properties[p_links].ints[0] != local) continue;
    if (u->type == nx_gdt_datum) return UF_tol_feature_datum_subtype;
    if (u->type == nx_gdt_datum_multiple) subtype = UF_tol_feature_multiple_subtype;
  }
  return subtype;
}

// Undoes region_record and judges the layout only; kinds, duplicates and geometry are left to
// check_region. Use v only when the result is true, as a late refusal leaves it filled.
bool nx_region_values(const Store_object& o, Nx_region_values& v) {
  if (o.type != nx_pmi_region || o.properties.size() != 5) return false;
  const auto& links = o.properties[p_links].ints;
  const auto& ints = o.properties[p_ints].ints;
  const auto& reals = o.properties[p_reals].reals;
  if (ints.size() != r_count || reals.size() != 15) return false;
  // The counts become offsets into the links below, so negative or oversized ones have to be
  // refused before any iterator is formed from them.
  const long long nb = ints[r_boundary], nh = ints[r_hatch], no = ints[r_objects];
  if (nb < 0 || nh < 0 || no < 0 || nb > max_curves || nh > max_curves || no > max_curves) return false;
  const long long nl = static_cast<long long>(links.size());
  // Either no plane or exactly one. With counts 4, 2 and 1, a list of 7 or 8 links passes, and 6
  // or 9 is refused.
  if (nl != nb + nh + no && nl != nb + nh + no + 1) return false;
  v.type = ints[r_type];
  v.has_origin = ints[r_has_origin] == 1;
  std::copy_n(reals.begin(), 3, v.origin);
  std::copy_n(reals.begin() + 3, 3, v.annotation_origin);
  std::copy_n(reals.begin() + 6, 9, v.plane);
  v.boundary.assign(links.begin(), links.begin() + nb);
  v.hatch.assign(links.begin() + nb, links.begin() + nb + nh);
  v.objects.assign(links.begin() + nb + nh, links.begin() + nb + nh + no);
  // 0 marks a region without a plane object, which nx_region_planes_complete looks for.
  v.plane_object = nl > nb + nh + no ? links.back() : 0;
  // A flag such as 2 was read as false above, but the record is still refused here.
  return (ints[r_has_origin] == 0 || ints[r_has_origin] == 1);
}

// Loads and creators share these checks of the values against the store.
static int check_region(const Store& store, const Nx_region_values& v) {
  if (v.type < UF_PMI_REGION_RECTANGULAR || v.type > UF_PMI_REGION_ARBITRARY) return UF_ERR_BAD_VALUE;
  // The origin point must be finite even when has_origin is false, since it is stored all the
  // same.
  if (!store_finite(v.origin, 3) || !store_finite(v.annotation_origin, 3)) return UF_ERR_BAD_VALUE;
  if (int s = nx_check_matrix(v.plane)) return s;
  const auto size = [](const std::vector<int>& l) { return l.size() <= static_cast<std::size_t>(max_curves); };
  if (!size(v.boundary) || !size(v.hatch) || !size(v.objects)) return UF_ERR_BAD_VALUE;
  // Boundary and hatch are tested as one list, so no curve may serve as both: boundary {5, 6} with
  // hatch {6} is refused.
  std::vector<int> curves = v.boundary;
  curves.insert(curves.end(), v.hatch.begin(), v.hatch.end());
  if (!unique(curves) || !unique(v.objects)) return UF_ERR_BAD_VALUE;
  for (int c : curves) {
    const Store_object* o = store_find(store, c);
    // A link to nothing and a link to the wrong kind get different statuses, here and for the
    // associated objects and the plane.
    if (!o) return UF_ERR_BAD_TAG;
    if (!curve_kind(o->type)) return UF_ERR_WRONG_CLASS;
  }
  for (int a : v.objects) {
    const Store_object* o = store_find(store, a);
    if (!o) return UF_ERR_BAD_TAG;
    if (!associated_kind(o->type)) return UF_ERR_WRONG_CLASS;
  }
  // nx_make_region and nx_change_region clear the plane before they call, because it is made or
  // updated from the values only once these have passed.
  if (v.plane_object) {
    // The plane holds the region's own annotation origin and plane, and
    // serves that region alone.
    const Store_object* o = store_find(store, v.plane_object);
    if (!o) return UF_ERR_BAD_TAG;
    if (o->type != nx_xform) return UF_ERR_WRONG_CLASS;
    if (o->properties.size() != nx_x_place + 1 || o->properties[nx_x_place].reals != plane_place(v))
      return UF_ERR_BAD_VALUE;
    // The test is for more than one, not for exactly one: a plane whose region is not in the store
    // yet counts none and passes.
    int regions = 0;
    for (int user : store_users(store, v.plane_object)) regions += store_find(store, user)->type == nx_pmi_region;
    if (regions > 1) return UF_ERR_BAD_VALUE;
  }
  return 0;
}

// With plane_object 0 this gives the status nx_make_region would give for the values themselves,
// without adding anything. A nonzero plane object is compared as well.
int nx_check_region_values(const Nx_part& part, const Nx_region_values& v) { return check_region(part.store, v); }

// The object must already be in the store, as the counts below include it and expect exactly one.
// Anything that is neither a numbering nor a pmi is read as a region, and nx_region_values refuses
// other kinds.
int nx_check_pmi(const Store& store, const Store_object& o) {
  if (o.type == nx_pmi_numbering) {
    if (o.properties.size() != 4) return UF_ERR_BAD_VALUE;
    // The numbering is tied to the WCS, which also gives the place to count from: a second
    // numbering would show up as another user of the same WCS.
    const auto& links = o.properties[p_links].ints;
    const auto& ints = o.properties[p_ints].ints;
    const Store_object* wcs = links.size() == 1 ? store_find(store, links[0]) : nullptr;
    if (!wcs || wcs->type != nx_wcs) return UF_ERR_BAD_VALUE;
    // One numbering per part.
    int count = 0;
    for (int user : store_users(store, links[0])) count += store_find(store, user)->type == nx_pmi_numbering;
    if (count != 1) return UF_ERR_BAD_VALUE;
    return ints.size() == 1 && ints[0] >= 1 && ints[0] < std::numeric_limits<int>::max() ? 0 : UF_ERR_BAD_VALUE;
  }
  if (o.type == nx_pmi) {
    if (o.properties.size() != 4) return UF_ERR_BAD_VALUE;
    const auto& links = o.properties[p_links].ints;
    const auto& ints = o.properties[p_ints].ints;
    // Numbers start at 1, which leaves 0 free for nx_pmi_number to mean that there is none.
    if (links.size() != 1 || ints.size() != 1 || ints[0] < 1) return UF_ERR_BAD_VALUE;
    const Store_object* shown = store_find(store, links[0]);
    if (!shown || !shown_kind(shown->type)) return UF_ERR_BAD_VALUE;
    // One PMI per object.
    int count = 0;
    for (int user : store_users(store, links[0])) {
      const Store_object* u = store_find(store, user);
      if (u && u->type == nx_pmi && u->properties[p_links].ints[0] == links[0]) ++count;
    }
    return count == 1 ? 0 : UF_ERR_BAD_VALUE;
  }
  Nx_region_values v;
  if (!nx_region_values(o, v)) return UF_ERR_BAD_VALUE;
  return check_region(store, v);
}

// A new PMI of the object under the next number: 0 or the status, nothing
// made.
static int add_pmi(Nx_part& part, int shown) {
  // An object that already has a PMI is a success with nothing changed and no number spent. A
  // caller that wants to refuse this must test for it first, as UF_PMI_create_pmi does.
  if (pmi_linking(part.store, shown)) return 0;
  // The next number: the part's, and above every number given (a part
  // whose numbering was lost still gives no number twice).
  const int numbering = numbering_of(part);
  // The larger of the two sources wins. A numbering at 4 with a PMI numbered 7 gives 8; no
  // numbering with PMIs 1 and 3 gives 4; an empty part gives 1.
  long long next = numbering ? object_of(part, numbering)->properties[p_ints].ints[0] : 1;
  for (const auto& [tag, local] : part.kind_locals[nx_pmi])
    next = std::max<long long>(next, object_of(part, local)->properties[p_ints].ints[0] + 1LL);
  if (next >= std::numeric_limits<int>::max()) return UF_ERR_BAD_VALUE;
  const int number = static_cast<int>(next);
  // The PMI is added first, so that running out of tags here leaves the part as it was, with the
  // numbering not yet advanced.
  if (nx_add(part, record(part, nx_pmi, {shown}, {number}, {})) == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  Store_object counter = record(part, nx_pmi_numbering, {wcs_of(part)}, {number + 1}, {});
  // An existing numbering is replaced in place and needs no new tag. Only the first PMI, or a part
  // without its numbering, takes the path that can run out.
  if (numbering) {
    nx_replace(part, numbering, std::move(counter));
  } else if (nx_add(part, std::move(counter)) == NULL_TAG) {
    // The PMI just added is taken out again, so a failure leaves neither object behind. nx_add
    // returned only a tag, so it is found through its link.
    nx_remove(part, pmi_linking(part.store, shown));
    return UF_ERR_TAGS_USED_UP;
  }
  part.modified = true;
  return 0;
}

// Finishes an object the caller has just made. Pass 0 as `shown` when the PMI shows that object
// itself. If the PMI is refused, the object is removed and *made cleared, so the caller need only
// return the status.
int nx_add_pmi(Nx_part& part, int shown, tag_t* made) {
  Nx_part* p;
  int local;
  // This failure differs from the one below: nothing is removed and *made stays as it was.
  if (nx_find(*made, p, local) || p != &part) return UF_ERR_BAD_TAG;
  if (int s = add_pmi(part, shown ? shown : local)) {
    nx_remove(part, local);
    *made = NULL_TAG;
    return s;
  }
  return 0;
}

int nx_make_region(Nx_part& part, const Nx_region_values& values, tag_t* region) {
  *region = NULL_TAG;
  Nx_region_values v = values;
  // A plane object named by the caller is ignored, since a plane serves one region alone and a new
  // region gets its own.
  v.plane_object = 0;
  if (int s = check_region(part.store, v)) return s;
  // The plane comes before the region because the region's record needs the plane's store tag
  // among its links.
  v.plane_object = add_plane(part, v);
  if (!v.plane_object) return UF_ERR_TAGS_USED_UP;
  tag_t made = nx_add(part, region_record(part, v));
  if (made == NULL_TAG) {
    // No region links the plane yet, so it has to be removed by hand.
    nx_remove(part, v.plane_object);
    return UF_ERR_TAGS_USED_UP;
  }
  // A region refused its PMI goes, and its plane with it.
  if (int s = nx_add_pmi(part, 0, &made)) return s;
  part.modified = true;
  *region = made;
  return 0;
}

// `local` must be an object of this part, as it is read without a test. The new values are checked
// before anything changes, so refused values leave region and plane as they were.
int nx_change_region(Nx_part& part, int local, const Nx_region_values& values) {
  Nx_region_values kept;
  const int plane = nx_region_values(*object_of(part, local), kept) ? kept.plane_object : 0;
  Nx_region_values v = values;
  v.plane_object = 0;
  if (int s = check_region(part.store, v)) return s;
  // An existing plane is updated under its old store tag, so what refers to it still does. A
  // region without one gets it now. Either way the plane follows the same values as the region,
  // which check_region later compares exactly.
  if (plane) {
    nx_replace(part, plane, plane_record(part, v, object_of(part, plane)));
    v.plane_object = plane;
  } else if (!(v.plane_object = add_plane(part, v))) {
    return UF_ERR_TAGS_USED_UP;
  }
  replace_region(part, local, v);
  part.modified = true;
  return 0;
}

// Gives 0 alike for a missing object, another kind, a region without a plane, and a link that is
// not an xform.
int nx_region_plane_object(const Store& store, int region) {
  const Store_object* o = store_find(store, region);
  Nx_region_values v;
  if (!o || !nx_region_values(*o, v) || !v.plane_object) return 0;
  const Store_object* plane = store_find(store, v.plane_object);
  return plane && plane->type == nx_xform ? v.plane_object : 0;
}

int nx_region_planes_complete(Nx_part& part) {
  // The regions are gathered first and changed afterwards, because add_plane and replace_region
  // alter the part whose kind_locals is being walked.
  std::vector<int> lacking;
  for (const auto& [tag, local] : part.kind_locals[nx_pmi_region]) {
    Nx_region_values v;
    if (nx_region_values(*object_of(part, local), v) && !v.plane_object) lacking.push_back(local);
  }
  for (int local : lacking) {
    Nx_region_values v;
    nx_region_values(*object_of(part, local), v);
    v.plane_object = add_plane(part, v);
    // Regions completed before this point keep their planes; a later call picks up only those
    // still lacking one.
    if (!v.plane_object) return UF_ERR_TAGS_USED_UP;
    replace_region(part, local, v);
  }
  return 0;
}

int nx_region_origin(tag_t region, double origin[3]) {
  if (int s = nx_enter("UF_DRF_ask_origin")) return s;
  if (!origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(region, nx_pmi_region, part, local)) return s;
  Nx_region_values v;
  if (!nx_region_values(*object_of(*part, local), v)) return UF_ERR_BAD_VALUE;
  // This is the annotation origin, not the region's optional origin point. The caller's array is
  // written only once every test has passed.
  std::copy_n(v.annotation_origin, 3, origin);
  return 0;
}

std::vector<int> nx_pmi_display_instances(const Nx_part& part, int pmi) {
  const Store_object* p = object_of(part, pmi);
  if (!p || p->type != nx_pmi) return {};
  const int shown = p->properties[p_links].ints[0];
  const Store_object* s = object_of(part, shown);
  if (!s) return {};
  // Only GD&T objects go through instances; a note, for example, is its own display and comes back
  // as the single entry.
  if (!gdt_object_kind(s->type)) return {shown};
  std::vector<int> found;
  for (int user : store_users(part.store, shown)) {
    const Store_object* u = object_of(part, user);
    if (u && u->type == nx_gdt_instance && u->properties[p_links].ints[0] == shown) found.push_back(user);
  }
  // Gives a fixed ascending order with each instance once, whatever order the store lists users
  // in. A GD&T object without instances gives an empty list.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

int nx_pmi_shown(const Nx_part& part, int pmi) {
  const Store_object* p = object_of(part, pmi);
  if (!p || p->type != nx_pmi) return 0;
  const int shown = p->properties[p_links].ints[0];
  // 0 if the linked object is no longer in the store.
  return object_of(part, shown) ? shown : 0;
}

int nx_pmi_number(const Nx_part& part, int pmi) {
  const Store_object* p = object_of(part, pmi);
  return p && p->type == nx_pmi ? p->properties[p_ints].ints[0] : 0;
}

std::vector<int> nx_part_pmis(const Nx_part& part) {
  std::vector<std::pair<int, int>> numbered;
  // A PMI with nothing to display is left out of the list though it keeps its number, so the
  // numbers of the listed PMIs may have gaps.
  for (const auto& [tag, local] : part.kind_locals[nx_pmi])
    if (!nx_pmi_display_instances(part, local).empty()) numbered.emplace_back(nx_pmi_number(part, local), local);
  // Pairs sort by sequence number first; the store tag would only decide between equal numbers.
  std::sort(numbered.begin(), numbered.end());
  std::vector<int> out;
  for (const auto& n : numbered) out.push_back(n.second);
  return out;
}

int nx_pmi_of_display(const Nx_part& part, int local) {
  const Store_object* o = object_of(part, local);
  if (!o) return 0;
  // An instance that links a GD&T object is answered with that object's PMI, the reverse of
  // nx_pmi_display_instances. One whose first link is 0 is looked up as itself.
  if (o->type == nx_gdt_instance && o->properties[p_links].ints[0] != 0)
    return pmi_linking(part.store, o->properties[p_links].ints[0]);
  return pmi_linking(part.store, local);
}

int UF_PMI_create_pmi(tag_t annotation, tag_t* pmi) {
  if (int s = nx_enter("UF_PMI_create_pmi")) return s;
  if (!pmi) return UF_ERR_NULL_ARGUMENT;
  *pmi = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(annotation, part, local)) return s;
  if (!annotation_kind(object_of(*part, local)->type)) return UF_ERR_WRONG_CLASS;
  // The existing PMI has to be caught here, since add_pmi would report success for it without
  // making one.
  if (part != nx_work() || pmi_linking(part->store, local)) return UF_ERR_BAD_VALUE;
  if (int s = add_pmi(*part, local)) return s;
  *pmi = nx_session_tag(*part, pmi_linking(part->store, local));
  return 0;
}

// An object without a PMI is no error: the status is still 0.
int UF_PMI_ask_pmi_of_display(tag_t object, tag_t* pmi) {
  if (int s = nx_enter("UF_PMI_ask_pmi_of_display")) return s;
  if (!pmi) return UF_ERR_NULL_ARGUMENT;
  *pmi = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  *pmi = nx_session_tag(*part, nx_pmi_of_display(*part, local));
  return 0;
}

int UF_PMI_ask_sequence_number(tag_t pmi, int* number) {
  if (int s = nx_enter("UF_PMI_ask_sequence_number")) return s;
  if (!number) return UF_ERR_NULL_ARGUMENT;
  *number = 0;
  Nx_part* part;
  int local;
  // A tag of another kind returns its status with the number left at 0, which no PMI carries.
  if (int s = nx_find_kind(pmi, nx_pmi, part, local)) return s;
  *number = nx_pmi_number(*part, local);
  return 0;
}
