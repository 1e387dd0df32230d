// Pads and pockets: their arguments and their update (caa_sketch.h).
#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_cell_tags.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

// With `closed_on_axis` an open chain whose ends lie on the sketch's axis
// line is closed along it (the profile of a revolution).
bool caa_sketch_profiles(const Caa_doc& doc, int sketch, std::vector<int>& sheets, std::vector<int>& depths,
                         std::string& why, bool closed_on_axis);
std::array<double, 3> caa_sketch_normal(const Caa_doc& doc, int sketch);
std::array<double, 3> caa_sketch_origin(const Caa_doc& doc, int sketch);
HRESULT caa_sketch_update(Caa_doc& doc, int feature, const char* routine);
bool caa_sketch_axis(const Caa_doc& doc, int sketch, std::array<double, 3>& point, std::array<double, 3>& direction);
int caa_sketch_row(const Store& store, int type, int feature);
bool caa_dressup_step(const Store& store, int feature);
int caa_dressup_compute(Caa_doc& doc, int feature, int so_far, int previous, std::string& why, HRESULT& code);
// The swept side faces of a prism on planes and cylinders where they are those.
int caa_plain_sides(int solid);

// Operation 0 unites, 1 takes the tool away and 2 intersects. It is declared up here because
// profile_solid calls it long before its definition near the end of the file.
int caa_combine_solids(int so_far, int tool, int operation, std::string& why);
bool caa_feature_line(Caa_doc& doc, int feature, std::array<double, 3>& point, std::array<double, 3>& direction);
int caa_join_pieces(const std::vector<int>& pieces, std::string& why);

namespace {

// In document units. create stores it as the end limit's offset with 0 for the start, so a new pad
// or pocket is swept from 0 to 20 along its direction.
constexpr double default_length = 20;  // mm

// A tag of 0 is accepted and ignored, so the failure paths below can pass whatever they hold
// without testing it first. The kernel's return code is dropped on purpose of cleanup: the caller
// already has its own result or reason.
void delete_kernel(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

// The row of a pad or pocket (caa_prism) or of a shaft or groove
// (caa_revolution), or 0.
int shape_row(const Store& store, int feature, int type = caa_prism) { return caa_sketch_row(store, type, feature); }
// Tries the prism row first, then the revolution row. The two kinds lay out their properties
// differently, so a caller that reads past properties[0] has to look at the row's type.
int any_shape_row(const Store& store, int feature) {
  const int row = shape_row(store, feature);
  return row != 0 ? row : shape_row(store, feature, caa_revolution);
}

bool is_sketch(const Store& store, int feature) { return caa_sketch_row(store, caa_sketch, feature) != 0; }

// Checks the sketch, appends a new feature to the part's current body and then stores a separate
// row with its arguments. The row links to the feature and to the sketch, in that order; shape_row
// and sketch_of depend on it. The type word decides the row's kind and layout.
CATISpecObject_var create(CATBaseUnknown* factory, const char* type, const CATISpecObject_var& sketch,
                          const char* routine) {
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(factory, routine, true, rc);
  if (!doc) return CATISpecObject_var();
  if (!sketch || FAILED(sketch->check()) || sketch->ref().document != factory->ref().document ||
      !is_sketch(doc->store, sketch->ref().tag)) {
    caa_raise(E_INVALIDARG, routine, "not a sketch of this part");
    return CATISpecObject_var();
  }
  auto n = caa_sketch_normal(*doc, sketch->ref().tag);
  // A pad grows along the sketch's normal and a pocket cuts against it: with a normal of (0, 0, 1)
  // a pocket starts with direction (0, 0, -1). Shafts and grooves get -1 as well, but their row
  // stores no direction.
  const double s = std::string(type) == "Pad" ? 1 : -1;
  CATVar<CATIPrtContainer> container = caa_construction_container(factory);
  CATISpecObject_var part = container->GetPart();
  CATISpecObject_var body = part ? CATVar<CATIPrtPart>(part)->GetCurrentFeature() : CATISpecObject_var();
  if (!body) {
    caa_raise(E_FAIL, routine, "the part has no current body");
    return CATISpecObject_var();
  }
  CATISpecObject_var made = container->CreateFeature(type, CATUnicodeString::from_utf8(
      caa_next_feature_name(doc->store, type, type)));
  if (!made || FAILED(CATVar<CATIDescendants>(body)->Append(made))) return CATISpecObject_var();
  Store_object row;
  const std::string word = type;
  if (word == "Shaft" || word == "Groove") {
    // Revolution layout: properties[1] holds the first and second angle in degrees. 360 and 0 make
    // a full turn.
    row.type = caa_revolution;
    row.properties = {store_ints_property({made->ref().tag, sketch->ref().tag}, Store_kind::links),
                      store_reals_property({360, 0})};
  } else {
    // Prism layout: properties[1] holds the types of the end and start limits (0 by offset, 1 up
    // to the body's far side), and properties[2] the direction in places 0 to 2, the end offset in
    // 3 and the start offset in 4. with_thin_wall adds a flag as the third int and two widths as
    // reals 5 and 6.
    row.type = caa_prism;
    row.properties = {store_ints_property({made->ref().tag, sketch->ref().tag}, Store_kind::links),
                      store_ints_property({0, 0}),
                      store_reals_property({s * n[0], s * n[1], s * n[2], default_length, 0})};
  }
  if (store_insert(doc->store, std::move(row)) == 0) {
    caa_raise(E_OUTOFMEMORY, routine, "no tags left");
    return CATISpecObject_var();
  }
  return made;
}

// The prism's row, open for change when asked (null with rc recorded).
Caa_doc* prism_doc(CATBaseUnknown* h, const char* routine, bool change, int& row, HRESULT& rc) {
  // The handle is checked before its document is looked up, and the read-only test applies only to
  // callers that mean to change something, so the getters still work on a locked document.
  rc = h->check();
  if (FAILED(rc)) {
    caa_fail(rc, routine, "the object is gone");
    return nullptr;
  }
  Caa_doc* doc = caa_find_document(h->ref());
  if (change && doc->read_only) {
    rc = caa_fail(CAA_E_LOCKED, routine, "the document is read only");
    return nullptr;
  }
  row = any_shape_row(doc->store, h->ref().tag);
  return doc;
}

// The sketch of a pad, pocket, shaft or groove, or null.
CATISpecObject_var sketch_of(CATBaseUnknown* h, const char* routine) {
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(h, routine, false, row, rc);
  if (!doc) return CATISpecObject_var();
  // Copying the feature's own reference and replacing just the tag keeps the session and document,
  // so the sketch's handle points into the same part.
  Caa_ref r = h->ref();
  r.tag = store_find(doc->store, row)->properties[0].ints[1];
  return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
}

// A prism row with its thin wall (off, 0 and 0 when it had none).
void with_thin_wall(Store_object& o) {
  // create writes two ints and five reals, and this extends them to three and seven. Values
  // already there are kept, so it can be called repeatedly. It has to run before ints[2], reals[5]
  // or reals[6] are indexed.
  if (o.properties[1].ints.size() < 3) o.properties[1].ints.push_back(0);
  while (o.properties[2].reals.size() < 7) o.properties[2].reals.push_back(0);
}

// Changes the row and leaves the feature to be updated.
HRESULT change(CATBaseUnknown* h, const char* routine, const std::function<HRESULT(Store_object&)>& edit) {
  // The edit works on a copy of the row, which replaces the stored one only after the edit
  // succeeds. A rejected argument therefore leaves both the row and the feature's state as they
  // were.
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(h, routine, true, row, rc);
  if (!doc) return rc;
  Store_object o = *store_find(doc->store, row);
  if (const HRESULT e = edit(o); FAILED(e)) return caa_fail(e, routine, "a bad argument");
  store_replace(doc->store, row, std::move(o));
  // The arguments and the feature are separate store objects, so the feature has to be replaced
  // too for its flag to be cleared.
  Store_object f = *store_find(doc->store, h->ref().tag);
  f.properties[fe_flags].ints[1] = 0;
  store_replace(doc->store, h->ref().tag, std::move(f));
  return S_OK;
}

// The far side of the kernel body from the plane through the origin
// square to the direction, along it (the body's box), or a negative value.
double far_side(int body, const std::array<double, 3>& origin, const double* d) {
  // Projects the box corners of the body's faces on the direction and keeps the largest distance
  // from the origin. For a body from z = 0 to 50 and an origin at z = 10, it gives 40 along +z and
  // 10 along -z. With a slanted direction the box corners can lie beyond the material, so the
  // value is a bound and not the exact distance.
  int faces = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &faces, &count, &ifail);
  if (ifail != 0 || count <= 0) return -1;
  std::vector<int> tags(static_cast<std::size_t>(count));
  const int one = 1;
  GTTGLI(&faces, &one, &count, tags.data(), &ifail);
  delete_kernel(faces);
  // Starting at -1 means that a body lying wholly behind the plane also gives a negative value,
  // the same sign as a kernel failure.
  double far = -1;
  for (int f : tags) {
    double box[6];
    ENBXFA(&f, box, &ifail);
    if (ifail != 0) return -1;
    // The kernel's boxes come in its own units, while the origin is in document units, so they are
    // converted before the two are subtracted.
    caa_from_kernel_values(box, 6);
    // The three bits of c choose the low or high side on x, y and z: c = 5 takes high x, low y and
    // high z.
    for (int c = 0; c < 8; ++c) {
      const double p[3] = {box[(c & 1) ? 3 : 0], box[(c & 2) ? 4 : 1], box[(c & 4) ? 5 : 2]};
      far = std::max(far, (p[0] - origin[0]) * d[0] + (p[1] - origin[1]) * d[1] + (p[2] - origin[2]) * d[2]);
    }
  }
  return far;
}

// The solid of the sketch's profile, each loop's face made a solid by
// `solid_of` (which takes the sheet): the loops of material united, the
// holes in them taken away, loop depth after depth; or 0 with the reason.
int profile_solid(const Caa_doc& doc, int sketch, std::string& why,
                  const std::function<int(int sheet, std::string& why)>& solid_of, bool revolved = false) {
  // An outer loop of depth 0, a hole of depth 1 and an island of depth 2 are handled as unite,
  // take away, unite. Sorting by depth is what makes this right: an island united before its
  // surrounding hole was cut would be cut away with it. The sort is stable, so loops of equal
  // depth keep the order in which they were found.
  std::vector<int> sheets, depths;
  if (!caa_sketch_profiles(doc, sketch, sheets, depths, why, revolved)) return 0;
  std::vector<std::size_t> order(sheets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depths[a] < depths[b]; });
  int result = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const bool hole = depths[i] % 2 != 0;
    // Material has to exist before a hole can be taken from it. When a hole comes first, solid_of
    // is not called, so the sheet it would have taken over is deleted separately two lines down.
    if (hole && result == 0) why = "a hole lies outside the profile's material";
    const int made = hole && result == 0 ? 0 : solid_of(sheets[i], why);
    if (made == 0 && hole && result == 0) delete_kernel(sheets[i]);
    // caa_combine_solids takes over both solids whatever the outcome. Only when solid_of gave
    // nothing does the solid built so far have to be deleted here.
    result = made == 0 ? (delete_kernel(result), 0) : caa_combine_solids(result, made, hole ? 1 : 0, why);
    if (result == 0) {
      // The sheets after the current one have not been handed to solid_of yet and still belong to
      // this function.
      for (std::size_t rest = k + 1; rest < order.size(); ++rest) delete_kernel(sheets[order[rest]]);
      return 0;
    }
  }
  return result;
}

// The prism's side faces moved by the distance along their normals (out
// of the prism), its end faces left: the prism itself for 0.
int sides_moved(int prism, const double* d, double distance, std::string& why) {
  // Works on a copy, because thin_wall needs two differently moved versions of the same prism. The
  // caller keeps the original and owns the copy returned.
  int copy = 0, ifail = 0;
  COPYEN(&prism, &copy, &ifail);
  if (ifail != 0 || distance == 0) return copy;
  std::vector<int> faces, sides;
  caa_kernel_constituents(copy, KERNEL_CLASS_FACE, faces);
  // The first value of each pair is compared with a place in the faces list, so both calls have to
  // list the copy's faces in the same order. Faces square to the direction are the ends and stay
  // put, which keeps the wall as long as the prism.
  const auto ends = caa_faces_square_to(copy, d);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (std::none_of(ends.begin(), ends.end(), [&](const auto& e) { return e.first == static_cast<int>(i); }))
      sides.push_back(faces[i]);
  int list = 0;
  const int type = KERNEL_LIST_TAGS, one = 1, n = static_cast<int>(sides.size());
  CRLIST(&type, &list, &ifail);
  if (ifail == 0 && n > 0) PTTGLI(&list, &one, &n, sides.data(), &ifail);
  const double offset = caa_to_kernel(distance);
  if (ifail == 0) OFFFAS(&copy, &list, &offset, &ifail);
  delete_kernel(list);
  if (ifail == 0) return copy;
  delete_kernel(copy);
  why = "OFFFAS cannot move the thin wall's sides (" + std::to_string(ifail) + ")";
  return 0;
}

// The thin wall of the prism (deleted) between its profile moved inwards
// by the first value and outwards by the second, or 0 with the reason.
int thin_wall(int prism, const double* d, double inwards, double outwards, std::string& why) {
  // Only the sum has to be positive. Inwards 2 and outwards 1 give a wall 3 thick around the
  // profile; inwards -1 and outwards 3 give one 2 thick, lying wholly outside it. Written with the
  // negation, the test also refuses NaN.
  if (!(inwards + outwards > 1e-6)) {
    delete_kernel(prism);
    why = "the thin wall has no thickness";
    return 0;
  }
  // Outer minus inner is the wall. The inner copy gets the negated value because a positive
  // distance moves the sides out of the prism.
  const int outer = sides_moved(prism, d, outwards, why);
  const int inner = outer ? sides_moved(prism, d, -inwards, why) : 0;
  delete_kernel(prism);
  if (inner == 0) {
    delete_kernel(outer);
    return 0;
  }
  return caa_combine_solids(outer, inner, 1, why);
}

// The prism of the feature's profile and limits against the body so far
// (0 for none), or 0 with the reason.
int prism_solid(const Caa_doc& doc, const Store_object& row, int so_far, std::string& why) {
  // Turns the stored limits into two distances, end along the direction and start against it, then
  // sweeps the profile between them. The body so far is only measured here and stays the caller's.
  const int sketch = row.properties[0].ints[1];
  const auto& types = row.properties[1].ints;
  const auto& r = row.properties[2].reals;
  const double d[3] = {r[0], r[1], r[2]};
  const double minus[3] = {-r[0], -r[1], -r[2]};
  double end = r[3], start = r[4];
  const auto origin = caa_sketch_origin(doc, sketch);
  // A limit of type 1 ignores its stored offset and reaches the far side of the body so far
  // instead. With no body before it there is nothing to measure, so even a pad cannot use it as
  // the first step.
  if (types[0] == 1 || types[1] == 1) {
    if (so_far == 0) {
      why = "up to the next face needs a body before it";
      return 0;
    }
    if (types[0] == 1) end = far_side(so_far, origin, d);
    if (types[1] == 1) start = far_side(so_far, origin, minus);
  }
  // The two distances are judged by their sum, so one may be negative: end -5 and start 20 sweep
  // from -20 to -5, a length of 15. A body behind the sketch makes far_side negative, which ends
  // here too when the other limit does not make up for it.
  if (!(end + start > 1e-6)) {
    why = "the limits leave no length to sweep";
    return 0;
  }
  const int prism = profile_solid(doc, sketch, why, [&](int sheet, std::string& reason) {
    int ifail = 0, transform = 0, swept = 0;
    // The sheet is first moved back to the start limit and then swept over the whole length. With
    // end 20 and start 5 it moves by -5 and is swept by 25. The direction is stored with length 1,
    // so multiplying it by the length gives the right vector.
    if (start != 0) {
      const double back = caa_to_kernel(-start);
      CRETRA(d, &back, &transform, &ifail);
      if (ifail == 0) APPTRA(&sheet, &transform, &ifail);
      delete_kernel(transform);
    }
    const double length = caa_to_kernel(end + start);
    const double vector[3] = {d[0] * length, d[1] * length, d[2] * length};
    if (ifail == 0) SWEENT(&sheet, vector, &swept, &ifail);
    // profile_solid does not delete a sheet whose solid could not be made, so this has to be done
    // before returning 0. On success the sheet's own tag is the solid's, as the sweep works in
    // place.
    if (ifail != 0) {
      delete_kernel(sheet);
      reason = "the kernel cannot sweep the profile (" + std::to_string(ifail) + ")";
      return 0;
    }
    caa_plain_sides(sheet);
    return sheet;
  });
  // Rows that never had a thin wall hold just two ints, hence the size test before the flag is
  // read. The wall is made from the finished profile solid, holes included, and thin_wall takes
  // that solid over.
  const auto& flags = row.properties[1].ints;
  return prism != 0 && flags.size() > 2 && flags[2] == 1 ? thin_wall(prism, d, r[5], r[6], why) : prism;
}

// The axis element a shaft or groove turns about (its inputs row), or 0
// for the sketch's axis line.
int revolution_axis_element(const Store& store, int feature) {
  // The link is a caa_inputs object holding the feature first and the axis element second. The
  // feature may also be used as the second link of another object, so the first link has to be
  // compared.
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_inputs && o->properties[0].ints.size() == 2 && o->properties[0].ints[0] == feature)
      return o->properties[0].ints[1];
  }
  return 0;
}

// The solid the profile turns about the axis element's line or the
// sketch's axis, or 0 with the reason.
int revolution_solid(const Caa_doc& doc, const Store_object& row, std::string& why) {
  // An axis element chosen by ModifyRevolutionAxis wins over the sketch's own axis line. If the
  // chosen element gives no straight line, the computation fails instead of falling back to the
  // sketch's axis.
  const int sketch = row.properties[0].ints[1];
  const double first = row.properties[1].reals[0], second = row.properties[1].reals[1];
  std::array<double, 3> point{}, direction{};
  if (const int element = revolution_axis_element(doc.store, row.properties[0].ints[0]); element != 0) {
    // Reading the element's result only fills the document's kernel cache.
    if (!caa_feature_line(const_cast<Caa_doc&>(doc), element, point, direction)) {
      why = "the revolution axis is no straight line";
      return 0;
    }
  } else if (!caa_sketch_axis(doc, sketch, point, direction)) {
    why = "the sketch has no axis line";
    return 0;
  }
  // Angles are stored in degrees and turned into radians for the kernel. The axis point is a
  // position and is converted to kernel units; the direction is not a position and stays as it is.
  constexpr double to_radians = 3.14159265358979323846 / 180;
  point = caa_to_kernel(point.data());
  // The closing argument true asks for a revolution's profile, so an open chain ending on the
  // sketch's axis is accepted.
  return profile_solid(doc, sketch, why, [&](int sheet, std::string& reason) {
    int ifail = 0, transform = 0, swept = 0;
    // The second angle is measured backwards from the sketch. With 90 and 30 the sheet is first
    // turned to -30 and then swept through 120, ending at +90.
    if (second != 0) {
      const double back = -second * to_radians;
      CREROT(point.data(), direction.data(), &back, &transform, &ifail);
      if (ifail == 0) APPTRA(&sheet, &transform, &ifail);
      delete_kernel(transform);
    }
    const double angle = (first + second) * to_radians;
    if (ifail == 0) SWIENT(&sheet, point.data(), direction.data(), &angle, &swept, &ifail);
    delete_kernel(swept);
    if (ifail != 0) {
      delete_kernel(sheet);
      reason = "the kernel cannot turn the profile about the axis (" + std::to_string(ifail) + ")";
      return 0;
    }
    return sheet;
  }, true);
}

// The body so far (deleted) with the tool (deleted) united (operation 0),
// the tool taken from it (1) or both intersected (2): the one result, or 0.
int combine_solids(int so_far, int tool, int operation, std::string& why) {
  // With no body yet, uniting simply hands the tool back as the new body. The other two operations
  // have nothing to work on, so the tool is deleted and a reason given.
  if (so_far == 0) {
    if (operation == 0) return tool;
    delete_kernel(tool);
    why = "material can only be taken from a body before it";
    return 0;
  }
  // Both solids are taken over on every path: they go into the kernel's operation, or they are
  // deleted when it fails. A caller must not use either tag afterwards, only the result.
  int list = 0, ifail = 0, n = 0, results = 0;
  const int type = KERNEL_LIST_TAGS, one = 1;
  CRLIST(&type, &list, &ifail);
  if (ifail == 0) PTTGLI(&list, &one, &one, &tool, &ifail);
  static constexpr const char* names[] = {"UNIBYS", "SUBBYS", "INTBYS"};
  if (ifail == 0) (operation == 0 ? UNIBYS : operation == 1 ? SUBBYS : INTBYS)(&so_far, &list, &n, &results, &ifail);
  delete_kernel(list);
  if (ifail != 0) {
    delete_kernel(tool);
    delete_kernel(so_far);
    why = std::string(names[operation]) + " refuses the operation (" + std::to_string(ifail) + ")";
    return 0;
  }
  // A cut can split the body, for instance a slot right across a bar, so the kernel may return
  // several solids. caa_join_pieces keeps them as one body.
  std::vector<int> pieces(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0) GTTGLI(&results, &one, &n, pieces.data(), &ifail);
  delete_kernel(results);
  // The reason is set here because caa_join_pieces returns 0 for an empty list without writing
  // one.
  if (n == 0) why = "nothing is left of the body";
  return caa_join_pieces(pieces, why);
}

}  // namespace

CATISpecObject_var CATIPrtFactory::CreatePad(const CATISpecObject_var& sketch) {
  return create(this, "Pad", sketch, "CATIPrtFactory::CreatePad");
}

CATISpecObject_var CATIPrtFactory::CreatePocket(const CATISpecObject_var& sketch) {
  return create(this, "Pocket", sketch, "CATIPrtFactory::CreatePocket");
}

CATISpecObject_var CATIPrtFactory::CreateShaft(const CATISpecObject_var& sketch) {
  return create(this, "Shaft", sketch, "CATIPrtFactory::CreateShaft");
}

CATISpecObject_var CATIPrtFactory::CreateGroove(const CATISpecObject_var& sketch) {
  return create(this, "Groove", sketch, "CATIPrtFactory::CreateGroove");
}

CATISpecObject_var CATIShaft::GetSketch() { return sketch_of(this, "CATIShaft::GetSketch"); }

// The new angle is checked together with the other one stored, and their sum has to lie above 0
// and at most at 360. This makes the order of calls matter: from the initial 360 and 0, a second
// angle of 90 is refused (450), but it is accepted once the first is 180 (270). A single angle may
// be negative.
HRESULT CATIShaft::ModifyAngle(int angle, double degrees) {
  return change(this, "CATIShaft::ModifyAngle", [&](Store_object& o) {
    if ((angle != 1 && angle != 2) || !std::isfinite(degrees)) return E_INVALIDARG;
    auto& r = o.properties[1].reals;
    const double total = degrees + r[angle == 1 ? 1 : 0];
    if (!(total > 0 && total <= 360)) return E_INVALIDARG;
    r[angle - 1] = degrees;
    return S_OK;
  });
}

// A null axis drops the link, and the shaft turns about its sketch's axis line again.
HRESULT CATIShaft::ModifyRevolutionAxis(const CATISpecObject_var& axis) {
  static const char* const routine = "CATIShaft::ModifyRevolutionAxis";
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(this, routine, true, row, rc);
  if (!doc) return rc;
  const bool none = !axis;
  // The axis has to be a whole feature of the same session and document and not the shaft itself.
  // A cell of 0 or more marks a part of a feature, such as the handles limit_of makes, and is
  // refused.
  if (!none && (FAILED(axis->check()) || axis->ref().kind != caa_kind_feature || axis->ref().cell >= 0 ||
                axis->ref().session != ref().session || axis->ref().document != ref().document ||
                axis->ref().tag == ref().tag || !store_find(doc->store, axis->ref().tag) ||
                store_find(doc->store, axis->ref().tag)->type != caa_feature))
    return caa_fail(E_INVALIDARG, routine, "not a feature of this part");
  // The earlier link goes before the new one is stored. revolution_axis_element returns the first
  // link it meets, so a second one left behind could hide the new axis.
  for (int user : store_users(doc->store, ref().tag)) {
    const Store_object* o = store_find(doc->store, user);
    if (o && o->type == caa_inputs && o->properties[0].ints[0] == ref().tag) {
      store_erase(doc->store, user);
      break;
    }
  }
  if (!none) {
    Store_object inputs;
    inputs.type = caa_inputs;
    inputs.properties = {store_ints_property({ref().tag, axis->ref().tag}, Store_kind::links)};
    if (store_insert(doc->store, std::move(inputs)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  }
  // The axis lives in its own object and not in the revolution row, so change() is not used and
  // the feature's flag has to be cleared here.
  Store_object f = *store_find(doc->store, ref().tag);
  f.properties[fe_flags].ints[1] = 0;
  store_replace(doc->store, ref().tag, std::move(f));
  return S_OK;
}

CATISpecObject_var CATIShaft::GetRevolutionAxis() {
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(this, "CATIShaft::GetRevolutionAxis", false, row, rc);
  // An empty handle means that no axis element is linked and the sketch's axis is used, or that
  // prism_doc has already recorded a failure.
  const int element = doc ? revolution_axis_element(doc->store, ref().tag) : 0;
  if (element == 0) return CATISpecObject_var();
  Caa_ref r = ref();
  r.tag = element;
  return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
}

HRESULT CATIShaft::GetAngle(int angle, double& degrees) {
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(this, "CATIShaft::GetAngle", false, row, rc);
  if (!doc) return rc;
  if (angle != 1 && angle != 2) return caa_fail(E_INVALIDARG, "CATIShaft::GetAngle", "no such angle");
  degrees = store_find(doc->store, row)->properties[1].reals[angle - 1];
  return S_OK;
}

CATISpecObject_var CATIPrism::GetSketch() { return sketch_of(this, "CATIPrism::GetSketch"); }

// Stores the direction with length 1, so (0, 0, 5) becomes (0, 0, 1) and the limits' offsets
// remain true lengths along it. A vector that is almost zero or whose length is not finite is
// refused.
HRESULT CATIPrism::ModifyDirection(const CATMathVector& direction) {
  return change(this, "CATIPrism::ModifyDirection", [&](Store_object& o) {
    double x[3];
    direction.GetCoord(x);
    const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (!std::isfinite(n) || n < 1e-12) return E_INVALIDARG;
    auto& r = o.properties[2].reals;
    const Caa_doc* doc = caa_find_document(ref());
    const auto normal = caa_sketch_normal(*doc, o.properties[0].ints[1]);
    // A direction lying in the sketch's plane would sweep the profile into no volume. The
    // tolerance is multiplied by the vector's length, so the answer does not depend on how long
    // the given vector is.
    if (std::abs(normal[0] * x[0] + normal[1] * x[1] + normal[2] * x[2]) < 1e-9 * n) return E_INVALIDARG;
    for (int i = 0; i < 3; ++i) r[i] = x[i] / n;
    return S_OK;
  });
}

HRESULT CATIPrism::GetDirection(CATMathVector& direction) {
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(this, "CATIPrism::GetDirection", false, row, rc);
  if (!doc) return rc;
  const auto& r = store_find(doc->store, row)->properties[2].reals;
  direction.SetCoord(r[0], r[1], r[2]);
  return S_OK;
}

// Only the direction changes sign; the limits keep their types and offsets. An end limit of 20
// thus moves to the other side of the sketch. The length stays 1, so nothing needs checking.
HRESULT CATIPrism::ReverseDirection() {
  return change(this, "CATIPrism::ReverseDirection", [](Store_object& o) {
    for (int i = 0; i < 3; ++i) o.properties[2].reals[i] = -o.properties[2].reals[i];
    return S_OK;
  });
}

// The stored offset is not touched, so a limit switched to type 1 and back to 0 gets its earlier
// offset again.
HRESULT CATIPrism::ModifyLimitType(int limit, int type) {
  return change(this, "CATIPrism::ModifyLimitType", [&](Store_object& o) {
    if ((limit != 1 && limit != 2) || (type != 0 && type != 1)) return E_INVALIDARG;
    o.properties[1].ints[limit - 1] = type;
    return S_OK;
  });
}

HRESULT CATIPrism::ModifyLimitOffset(int limit, double offset) {
  return change(this, "CATIPrism::ModifyLimitOffset", [&](Store_object& o) {
    if ((limit != 1 && limit != 2) || !std::isfinite(offset)) return E_INVALIDARG;
    // Limit 1 is stored in reals[3] and limit 2 in reals[4]. Negative offsets are accepted, and
    // whether both together leave a length is decided in prism_solid, so the two limits can be
    // changed in either order.
    o.properties[2].reals[2 + limit] = offset;
    return S_OK;
  });
}

HRESULT CATIPrism::ModifyThinWallValue(int which, double value) {
  return change(this, "CATIPrism::ModifyThinWallValue", [&](Store_object& o) {
    if ((which != 1 && which != 2) || !std::isfinite(value)) return E_INVALIDARG;
    with_thin_wall(o);
    // Value 1, inwards, goes to reals[5] and value 2, outwards, to reals[6]. Setting a value does
    // not switch the thin wall on.
    o.properties[2].reals[4 + which] = value;
    return S_OK;
  });
}

// The widths are not checked here. Switched on with both still 0, the change is accepted, but the
// next update fails in thin_wall, so they have to be set before updating.
HRESULT CATIPrism::SetThinWallMode(int on) {
  return change(this, "CATIPrism::SetThinWallMode", [&](Store_object& o) {
    if (on != 0 && on != 1) return E_INVALIDARG;
    with_thin_wall(o);
    o.properties[1].ints[2] = on;
    return S_OK;
  });
}

HRESULT CATIPrism::GetThinWall(int& on, double& inwards, double& outwards) {
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(this, "CATIPrism::GetThinWall", false, row, rc);
  if (!doc) return rc;
  // The row is extended on a copy, so reading a prism without a thin wall gives off, 0 and 0 and
  // leaves the store unchanged.
  Store_object o = *store_find(doc->store, row);
  with_thin_wall(o);
  on = o.properties[1].ints[2];
  inwards = o.properties[2].reals[5];
  outwards = o.properties[2].reals[6];
  return S_OK;
}

HRESULT CATIPrism::GetLimit(int limit, int& type, double& offset) {
  int row = 0;
  HRESULT rc = S_OK;
  Caa_doc* doc = prism_doc(this, "CATIPrism::GetLimit", false, row, rc);
  if (!doc) return rc;
  if (limit != 1 && limit != 2) return caa_fail(E_INVALIDARG, "CATIPrism::GetLimit", "no such limit");
  const Store_object* o = store_find(doc->store, row);
  type = o->properties[1].ints[limit - 1];
  // For a limit of type 1 this is the offset kept in the row, not the distance found when the
  // prism is computed.
  offset = o->properties[2].reals[2 + limit];
  return S_OK;
}

namespace {

// A limit of the prism: its handle with the limit's number as the cell.
CATISpecObject_var limit_of(CATBaseUnknown* h, const char* routine, int limit) {
  // The handle keeps the feature's tag and carries 1 for the end limit or 2 for the start limit in
  // its cell.
  int row = 0;
  HRESULT rc = S_OK;
  if (!prism_doc(h, routine, false, row, rc)) return CATISpecObject_var();
  Caa_ref r = h->ref();
  r.cell = limit;
  return CATISpecObject_var::adopt(static_cast<CATISpecObject*>(caa_make_handle(r, "CATISpecObject")));
}

}  // namespace

CATISpecObject_var CATIPrism::GetEndLimit() { return limit_of(this, "CATIPrism::GetEndLimit", 1); }
CATISpecObject_var CATIPrism::GetStartLimit() { return limit_of(this, "CATIPrism::GetStartLimit", 2); }

// The function doing the work is local to this file; this one makes it callable from outside.
int caa_combine_solids(int so_far, int tool, int operation, std::string& why) {
  return combine_solids(so_far, tool, operation, why);
}

// Joins the other pieces to the first, whose tag then stands for them all: of three pieces, the
// list gets the second and third. Nothing is joined for one piece, and an empty list gives 0 with
// no reason written. If joining fails, the pieces are deleted, so the caller never has to clean
// them up.
int caa_join_pieces(const std::vector<int>& pieces, std::string& why) {
  if (pieces.size() < 2) return pieces.empty() ? 0 : pieces[0];
  int list = 0, ifail = 0;
  const int type = KERNEL_LIST_TAGS, one = 1, others = static_cast<int>(pieces.size()) - 1;
  CRLIST(&type, &list, &ifail);
  if (ifail == 0) PTTGLI(&list, &one, &others, pieces.data() + 1, &ifail);
  if (ifail == 0) kernel_join_solids(&pieces[0], &list, &ifail);
  delete_kernel(list);
  if (ifail == 0) return pieces[0];
  for (int p : pieces) delete_kernel(p);
  why = "its " + std::to_string(pieces.size()) + " pieces cannot be kept as one body (" + std::to_string(ifail) + ")";
  return 0;
}

// The material a pad, pocket, shaft or groove adds or takes against the
// solid so far (0 for none), or 0 with the reason.
int caa_shape_tool(const Caa_doc& doc, int feature, int so_far, bool& adds, std::string& why) {
  // Returns the feature's own solid without combining it with the body. so_far is only measured,
  // for limits of type 1, and stays the caller's, while the solid returned is the caller's to use
  // or delete. adds is set only once a row has been found.
  const int row = any_shape_row(doc.store, feature);
  if (row == 0) {
    why = "only pads, pockets, shafts, grooves, ribs and slots are patterned";
    return 0;
  }
  const Store_object& o = *store_find(doc.store, row);
  const std::string& word = store_find(doc.store, feature)->properties[fe_type].text;
  adds = word == "Pad" || word == "Shaft";
  return o.type == caa_prism ? prism_solid(doc, o, so_far, why) : revolution_solid(doc, o, why);
}

namespace {

// Whether the feature is a step of its body's solid: a pad, pocket, shaft
// or groove, an operation of caa_dressup.h, or a boolean holding a body.
int tool_body(const Store& store, int boolean) {
  // Gives the body held by a boolean feature, or 0 for any other feature and for a boolean that
  // holds none yet. Such an empty boolean is therefore no step and is passed over.
  const Store_object* b = store_find(store, boolean);
  if (!b || b->type != caa_feature) return 0;
  const std::string& w = b->properties[fe_type].text;
  if (w != "Add" && w != "Remove" && w != "Intersect" && w != "Assemble") return 0;
  for (int user : store_users(store, boolean)) {
    const Store_object* o = store_find(store, user);
    // The users of a feature are whatever links to it, not only its children, so the father has to
    // be compared as well.
    if (o && o->type == caa_feature && o->properties[fe_father].ints[0] == boolean) {
      const std::string& t = o->properties[fe_type].text;
      if (t == "MechanicalTool" || t == "HybridBody") return user;
    }
  }
  return 0;
}

bool is_step(const Store& store, int feature) {
  return any_shape_row(store, feature) != 0 || caa_dressup_step(store, feature) || tool_body(store, feature) != 0;
}

// The body object holding a feature's result, or 0.
int result_object(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_body && o->properties[bo_owner].ints[0] == feature) return user;
  }
  return 0;
}

// Shared by the whole update, recursion included. done lists the bodies already begun, so a body
// that is both asked for and held by a boolean is computed once.
struct Body_run {
  Caa_doc& doc;
  const char* routine;
  std::vector<int> done;
};

}  // namespace

// Stores a step's solid as its result and carries the tags of cells over to it from the step
// before and from the step's own earlier result. The solid passed in stays the caller's: run_body
// deletes it after a failure and goes on building with it after a success.
HRESULT caa_keep_result(Caa_doc& doc, int step, int previous, int result, const char* routine) {
  std::vector<Caa_tagged_body> sources;
  if (const int p = previous ? result_object(doc.store, previous) : 0; p != 0)
    sources.push_back({caa_kernel_body(doc, p), caa_cell_tags(doc.store, p)});
  // The own result before stays alive until its tags are carried over.
  int own = 0;
  std::vector<int> own_tags;
  if (const int old = result_object(doc.store, step); old != 0) {
    sources.push_back({caa_kernel_body(doc, old), caa_cell_tags(doc.store, old)});
    own = sources.back().body;
    own_tags = store_find(doc.store, old)->properties[bo_tags].ints;
    // Taking the old solid out of the document's table detaches it while it is still needed as a
    // source of tags. From here it belongs to this function, which deletes it after the tags are
    // carried, and also when storing fails.
    caa_kernel_bodies(doc).erase(old);
  }
  Caa_ref r;
  r.kind = caa_kind_feature;
  r.session = caa_state().session ? caa_state().session->generation : 0;
  r.document = doc.id;
  r.tag = step;
  CATVar<CATIGeometricalElement> element = CATVar<CATIGeometricalElement>::adopt(
      static_cast<CATIGeometricalElement*>(caa_make_handle(r, "CATIGeometricalElement")));
  const HRESULT rc = element ? element->SetResultFromKernel(result) : E_NOINTERFACE;
  if (SUCCEEDED(rc)) caa_carry_tags(doc, result_object(doc.store, step), sources, own_tags);
  delete_kernel(own);
  if (FAILED(rc))
    caa_raise(rc, routine, "the result of " + store_find(doc.store, step)->properties[fe_name].text + " cannot be kept");
  return rc;
}

namespace {

// Computes the steps of a body in its order, from its first (a boolean's
// tool body first): each one's result is the body's solid after it.  A
// solid datum among them (an instantiated part's solid, a copy of one) is
// the body's solid from there on.  S_OK, or the failure raised as a
// CATError naming the feature.
HRESULT run_body(Body_run& run, int body, int depth) {
  Caa_doc& doc = run.doc;
  // The body is recorded before its steps run, so a chain of booleans leading back to it ends here
  // instead of recursing for ever.
  if (depth > 1000 || std::find(run.done.begin(), run.done.end(), body) != run.done.end()) return S_OK;
  run.done.push_back(body);
  std::vector<std::pair<int, int>> steps;  // position, tag
  bool any_step = false;
  for (const auto& [tag, o] : doc.store.objects)
    if (o.type == caa_feature && o.properties[fe_father].ints[0] == body && o.properties[fe_flags].ints[0] == 1) {
      const bool step = is_step(doc.store, tag);
      any_step = any_step || step;
      if (step || o.properties[fe_type].text == "Solid") steps.push_back({o.properties[fe_flags].ints[2], tag});
    }
  // A body holding only solid datums has nothing to compute and is left as it is.
  if (!any_step) return S_OK;
  // Sorts by position in the body; equal positions are settled by the tag, so the order is the
  // same on every run.
  std::sort(steps.begin(), steps.end());
  // so_far is a working solid owned by this loop and passed on from step to step. previous is the
  // feature it came from, which caa_keep_result needs to find the earlier tags.
  int so_far = 0, previous = 0;
  for (const auto& [position, tag] : steps) {
    // A datum replaces whatever was built before it. It is copied because the next operation uses
    // up so_far, and the datum's stored solid has to survive. A datum without a solid is skipped,
    // leaving the body unchanged.
    if (!is_step(doc.store, tag)) {
      int solid = 0, ifail = 0;
      if (const int object = result_object(doc.store, tag); object != 0)
        if (const int kernel = caa_kernel_body(doc, object); kernel != 0) COPYEN(&kernel, &solid, &ifail);
      if (solid == 0) continue;
      delete_kernel(so_far);
      so_far = solid;
      previous = tag;
      continue;
    }
    // Copies and not references, since computing a boolean's tool body writes results to the store
    // before these words are used again.
    const std::string word = store_find(doc.store, tag)->properties[fe_type].text;
    const std::string name = store_find(doc.store, tag)->properties[fe_name].text;
    // The fault table's entries "CATI<type word>::Update" ("CATIPad::Update" ...).
    if (const HRESULT fault = caa_fault_check(("CATI" + word + "::Update").c_str()); fault != 0) {
      delete_kernel(so_far);
      caa_raise(fault, run.routine, "fault");
      return fault;
    }
    std::string why;
    int result = 0;
    // The code also picks the wording of the message below; the branches for booleans and dress-up
    // operations replace it.
    HRESULT code = CAA_E_PROFILE;
    if (const int row = any_shape_row(doc.store, tag); row != 0) {
      const Store_object o = *store_find(doc.store, row);
      const bool pad = word == "Pad" || word == "Shaft";  // adds material
      // Making the solid only reads so_far, whereas combine_solids takes it over. That is why it
      // has to be deleted separately when no solid was made.
      const int made = o.type == caa_prism ? prism_solid(doc, o, so_far, why) : revolution_solid(doc, o, why);
      if (made != 0) result = combine_solids(so_far, made, pad ? 0 : 1, why);
      else delete_kernel(so_far);
    } else if (const int tool = tool_body(doc.store, tag); tool != 0) {
      code = CAA_E_NOT_COMPUTED;
      // The tool body has to be up to date before its solid is read. A failure in there has
      // already been raised with the name of its own feature, so it is passed on without a second
      // message.
      if (const HRESULT rc = run_body(run, tool, depth + 1); FAILED(rc)) {
        delete_kernel(so_far);
        return rc;
      }
      // The tool's solid: the result of its last step.
      int last = 0;
      // Looks for the step with the highest position, as its result is the tool body's finished
      // solid.
      for (const auto& [t, o] : doc.store.objects)
        if (o.type == caa_feature && o.properties[fe_father].ints[0] == tool && o.properties[fe_flags].ints[0] == 1 &&
            is_step(doc.store, t) && (last == 0 || o.properties[fe_flags].ints[2] > store_find(doc.store, last)->properties[fe_flags].ints[2]))
          last = t;
      // A body of no step: its last solid datum (an instantiated part's
      // solid, a copy of one), when it holds one.
      const bool no_step = last == 0;
      // no_step is fixed before the loop because last changes inside it. Testing last itself would
      // stop at the first datum met instead of finding the one with the highest position.
      for (const auto& [t, o] : doc.store.objects)
        if (no_step && o.type == caa_feature && o.properties[fe_father].ints[0] == tool &&
            o.properties[fe_flags].ints[0] == 1 && o.properties[fe_type].text == "Solid" &&
            (last == 0 || o.properties[fe_flags].ints[2] > store_find(doc.store, last)->properties[fe_flags].ints[2]))
          last = t;
      int solid = 0, ifail = 0;
      // combine_solids uses up its tool, so it gets a copy and the tool body's stored result
      // remains.
      if (const int object = last ? result_object(doc.store, last) : 0; object != 0) {
        const int kernel = caa_kernel_body(doc, object);
        if (kernel != 0) COPYEN(&kernel, &solid, &ifail);
      }
      if (solid == 0) {
        delete_kernel(so_far);
        why = "the body " + store_find(doc.store, tool)->properties[fe_name].text + " has no solid";
      } else {
        // Add and Assemble both unite. As the first step of a body they simply make the tool's
        // solid the body, while Remove and Intersect fail for want of one.
        result = combine_solids(so_far, solid, word == "Remove" ? 1 : word == "Intersect" ? 2 : 0, why);
      }
    } else {
      code = CAA_E_NOT_COMPUTED;
      // so_far is handed over here and not used again afterwards; only the result is. The
      // operation may also change the code reported on failure.
      result = caa_dressup_compute(doc, tag, so_far, previous, why, code);
    }
    if (result == 0) {
      if (code == CAA_E_PROFILE) {
        std::string lower = word;
        // Turns the capital at the start of the type word into a small letter, so Pad is reported
        // as "the pad".
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        caa_raise(code, run.routine, "the " + lower + " " + name + " cannot be computed: " + why);
      } else {
        caa_raise(code, run.routine, "the feature " + name + " (" + word + ") cannot be computed: " + why);
      }
      return code;
    }
    if (const HRESULT rc = caa_keep_result(doc, tag, previous, result, run.routine); FAILED(rc)) {
      delete_kernel(result);
      return rc;
    }
    so_far = result;
    previous = tag;
  }
  // By now the steps have stored their results through caa_keep_result, so the working solid is no
  // longer needed.
  delete_kernel(so_far);
  return S_OK;
}

}  // namespace

// The sketches among the features (their curves), then the steps of the
// bodies that hold one of the features (caa_dressup.h), each body in its
// order.  S_OK, or the failure raised as a CATError naming the feature.
HRESULT caa_prism_update(Caa_doc& doc, const std::vector<int>& features, const char* routine) {
  // All sketches are updated before any body, because the steps read their profiles from the
  // sketches' curves.
  for (int t : features)
    if (const HRESULT rc = caa_sketch_update(doc, t, routine); FAILED(rc)) return rc;
  std::vector<int> bodies;
  for (int t : features) {
    const Store_object* f = store_find(doc.store, t);
    if (!f || f->type != caa_feature) continue;
    int body = 0;
    // A step stands for the body it belongs to; a feature that has a step among its children is
    // itself a body. Anything else gives 0 and is ignored. The list has no duplicates, and a
    // listed body is computed from its first step even when only a later one was asked for.
    if (is_step(doc.store, t)) body = f->properties[fe_father].ints[0];
    else
      // The children link to their father: its users, not the whole store.
      for (int user : store_users(doc.store, t)) {
        const Store_object* o = store_find(doc.store, user);
        if (o && o->type == caa_feature && o->properties[fe_father].ints[0] == t && is_step(doc.store, user)) body = t;
      }
    if (body != 0 && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  }
  // One run serves all the bodies, so a body already computed as a boolean's tool is not computed
  // again when its own turn comes.
  Body_run run{doc, routine, {}};
  for (int body : bodies)
    if (const HRESULT rc = run_body(run, body, 0); FAILED(rc)) return rc;
  return S_OK;
}

// Finds the faces lying at the end limit (key 1) or the start limit (any other key) and adds their
// places to the list. They are sought on the body as it stands after this feature, not on the
// prism alone. False means there is no prism row or no computed body; true with nothing added
// means no face lies there.
bool caa_prism_key_faces(Caa_doc& doc, int feature, int key, std::vector<int>& places) {
  const int row = shape_row(doc.store, feature);
  const int object = row ? result_object(doc.store, feature) : 0;
  const int body = object ? caa_kernel_body(doc, object) : 0;
  if (body == 0) return false;
  const Store_object& o = *store_find(doc.store, row);
  const auto& r = o.properties[2].reals;
  const int sketch = o.properties[0].ints[1];
  const auto origin = caa_sketch_origin(doc, sketch);
  // The ends are the profile's plane moved along the direction: square to
  // the sketch's normal (taken the direction's way), which is the
  // direction itself unless the prism is swept aslant, the limits'
  // offsets along the direction shortened to their rise along that
  // normal.
  std::array<double, 3> across = {r[0], r[1], r[2]};
  // How far the ends move along across for one unit of offset; 1 while the sweep is square to the
  // sketch.
  double rise = 1;
  const auto n = caa_sketch_normal(doc, sketch);
  const double nl = std::hypot(n[0], n[1], n[2]), dl = std::hypot(r[0], r[1], r[2]);
  if (nl > 0 && dl > 0) {
    // The cosine between normal and direction. With normal (0, 0, 1) and direction (0, 0.6, -0.8)
    // it is -0.8: across becomes (0, 0, -1), pointing the direction's way, and rise 0.8, so an end
    // offset of 20 puts that end 16 from the sketch's plane. Near 1 or -1 the direction itself
    // serves.
    const double c = (n[0] * r[0] + n[1] * r[1] + n[2] * r[2]) / (nl * dl);
    if (std::abs(c) < 1 - 1e-9 && std::abs(c) > 1e-9) {
      const double sign = c < 0 ? -1 : 1;
      across = {sign * n[0] / nl, sign * n[1] / nl, sign * n[2] / nl};
      rise = std::abs(c) * dl;
    }
  }
  // The place of the sketch's plane measured along across, the same measure the faces' second
  // values are compared in.
  const double base = origin[0] * across[0] + origin[1] * across[1] + origin[2] * across[2];
  const auto faces = caa_faces_square_to(body, across.data());
  if (faces.empty()) return true;
  // The end limit lies at its offset along the direction, the start one
  // at its offset against it; a limit up to the next face at the far side.
  const bool top = key == 1;
  const int type = o.properties[1].ints[top ? 0 : 1];
  // With the plane at 10, a rise of 1, an end offset of 20 and a start offset of 5, the end lies
  // at 30 and the start at 5.
  double at = top ? base + r[3] * rise : base - r[4] * rise;
  // The stored offset says nothing about a limit of this type, so the outermost face is taken: the
  // highest for the end and the lowest for the start. The list is not empty here, which makes
  // faces[0] a valid first value.
  if (type == 1) {
    at = faces[0].second;
    for (const auto& f : faces) at = top ? std::max(at, f.second) : std::min(at, f.second);
  }
  // Every face within the tolerance is added, so an end split into several coplanar faces gives
  // several places.
  for (const auto& f : faces)
    if (std::abs(f.second - at) <= 1e-6) places.push_back(f.first);
  return true;
}
