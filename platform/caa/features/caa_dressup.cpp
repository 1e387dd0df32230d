// Dress-ups, patterns, mirrors, splits, solids of surfaces, booleans
// between bodies and the selecting objects of cells (caa_dressup.h).
#include "platform/caa/features/caa_dressup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_cell_tags.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_sheet_cuts.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store_properties.h"

int caa_shape_tool(const Caa_doc& doc, int feature, int so_far, bool& adds, std::string& why);
int caa_sketch_row(const Store& store, int type, int feature);
int caa_combine_solids(int so_far, int tool, int operation, std::string& why);
// Pieces apart as one body of their lumps (0 when none, or with the reason).
int caa_join_pieces(const std::vector<int>& pieces, std::string& why);
int caa_sweep_solid(int profile, int guide, std::string& why);
// The line of a feature whose result's first edge is straight (a point in
// mm and the unit direction), for the shafts turned about an element.
bool caa_feature_line(Caa_doc& doc, int feature, std::array<double, 3>& point, std::array<double, 3>& direction);

namespace {

using V3 = std::array<double, 3>;
constexpr double pi = 3.14159265358979323846;
enum { op_links = 0, op_kind, op_ints, op_reals, op_further };

// One piece of a hole: a cone along the hole's axis from the start (mm
// from the hole's origin) over the height, of the first radius there and
// the second at its far end.
struct Hole_piece {
  double start, first_radius, second_radius, height;
};

// The pieces of a hole of the type and bottom type from its kept values
// (diameter, depth, bottom angle, then the kind's three values, at 6 to
// 11): the drill (a tapered one from its top diameter down to the
// diameter), the kind's wider piece at the top (a counterbore, a
// countersink's cone, a counterdrill with the cone of its angle down to
// the drill) and a V bottom's cone below the depth.  False with the reason
// for a kind or bottom not computed or values not set.
bool hole_pieces(int type, int bottom, const std::vector<double>& r, std::vector<Hole_piece>& pieces,
                 std::string& why) {
  const double d = r[6], depth = r[7], bottom_angle = r[8], first = r[9], second = r[10], third = r[11];
  const double half = d / 2;
  auto tan_half = [](double degrees) { return std::tan(degrees * pi / 360); };
  if (type < 0 || type > 4 || (bottom != 0 && bottom != 1)) {
    why = "the hole's kind is not computed";
    return false;
  }
  const bool angle_first = type == 1 || type == 3 || type == 4;
  const bool set = (type == 0 || (first > 0 && (!angle_first || first < 180))) &&
                   (type < 2 || second > 0) && (type != 4 || third > 0) &&
                   (bottom == 0 || (bottom_angle > 0 && bottom_angle < 180));
  if (!set) {
    why = "the hole's values are not set";
    return false;
  }
  if ((type == 2 && first <= d) || (type == 4 && second <= d)) {
    why = "the hole's wider part is not wider than its diameter";
    return false;
  }
  if (type == 1)
    pieces.push_back({0, half + depth * tan_half(first), half, depth});
  else
    pieces.push_back({0, half, half, depth});
  if (type == 2) pieces.push_back({0, first / 2, first / 2, second});
  if (type == 3) pieces.push_back({0, half + second * tan_half(first), half, second});
  if (type == 4) {
    pieces.push_back({0, second / 2, second / 2, third});
    pieces.push_back({third, second / 2, half, (second / 2 - half) / tan_half(first)});
  }
  if (bottom == 1) pieces.push_back({depth, half, 0, half / tan_half(bottom_angle)});
  return true;
}

void delete_kernel(int entity) {
  int ifail = 0;
  if (entity != 0) DELENT(&entity, &ifail);
}

const Store_object* feature_object(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature ? o : nullptr;
}

// The operation row of a feature, or 0.
int operation_row(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_operation && o->properties[op_links].ints[0] == feature) return user;
  }
  return 0;
}

Caa_ref feature_ref(const Caa_ref& like, int tag) {
  Caa_ref r = like;
  r.kind = caa_kind_feature;
  r.tag = tag;
  r.cell = -1;
  r.cell_tag = 0;
  r.extra = nullptr;
  return r;
}

template <class I>
CATVar<I> handle(const Caa_ref& ref) {
  return CATVar<I>::adopt(static_cast<I*>(caa_make_handle(ref, I::interface_name())));
}


bool is_type(const Caa_ref& ref, const char* word) {
  CATISpecObject_var spec = handle<CATISpecObject>(ref);
  return spec && spec->IsSubTypeOf(CATUnicodeString(word)) == 1;
}

// A feature of the factory's document (null: 0 when allowed), or -1.
int member(const CATBaseUnknown* factory, const CATISpecObject_var& f, bool may_be_null) {
  if (!f) return may_be_null ? 0 : -1;
  if (FAILED(f->check()) || f->ref().kind != caa_kind_feature || f->ref().session != factory->ref().session ||
      f->ref().document != factory->ref().document)
    return -1;
  return f->ref().tag;
}

// The selecting objects of the dimension in the list, or false.
bool selections(const Caa_doc& doc, const CATBaseUnknown* factory, const CATListValCATBaseUnknown_var& list,
                int dimension, std::vector<int>& tags) {
  for (int i = 1; i <= list.Size(); ++i) {
    const int t = member(factory, CATISpecObject_var(list[i]), false);
    const int row = t > 0 ? operation_row(doc.store, t) : 0;
    const Store_object* o = row ? store_find(doc.store, row) : nullptr;
    if (!o || o->properties[op_kind].text != "brep" || o->properties[op_ints].ints[1] != dimension) return false;
    tags.push_back(t);
  }
  return true;
}

// A new feature of the type last under the part's current body with its
// operation row, or null with the failure raised.
CATISpecObject_var create(const CATBaseUnknown* factory, const char* routine, const std::string& type,
                          const std::string& kind, std::vector<int> links, std::vector<int> ints,
                          std::vector<double> reals, bool valid, std::vector<int> further = {}) {
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(factory, routine, true, rc);
  if (!doc) return CATISpecObject_var();
  for (double v : reals) valid = valid && std::isfinite(v);
  if (!valid) {
    caa_raise(E_INVALIDARG, routine, "an argument out of range, or an element that is not of this part");
    return CATISpecObject_var();
  }
  CATVar<CATIPrtContainer> container = caa_construction_container(factory);
  CATISpecObject_var part = container->GetPart();
  CATISpecObject_var body = part ? CATVar<CATIPrtPart>(part)->GetCurrentFeature() : CATISpecObject_var();
  if (!body || !body->IsSubTypeOf("MechanicalTool")) {
    caa_raise(E_FAIL, routine, "the part has no current body");
    return CATISpecObject_var();
  }
  CATISpecObject_var made =
      container->CreateFeature(type.c_str(), CATUnicodeString::from_utf8(
          caa_next_feature_name(doc->store, type, type)));
  if (!made || FAILED(CATVar<CATIDescendants>(body)->Append(made))) return CATISpecObject_var();
  links.insert(links.begin(), made->ref().tag);
  Store_object row;
  row.type = caa_operation;
  row.properties = {store_ints_property(links, Store_kind::links), store_text_property(kind),
                    store_ints_property(ints), store_reals_property(reals),
                    store_ints_property(further, Store_kind::links)};
  if (store_insert(doc->store, std::move(row)) == 0) {
    caa_raise(E_OUTOFMEMORY, routine, "no tags left");
    return CATISpecObject_var();
  }
  return made;
}

// ---------------------------------------------------------------- geometry of elements

// A kernel copy of a feature's result, or 0.
int result_copy(Caa_doc& doc, int feature) {
  for (int user : store_users(doc.store, feature)) {
    const Store_object* o = store_find(doc.store, user);
    if (!o || o->type != caa_body || o->properties[bo_owner].ints[0] != feature) continue;
    const int body = caa_kernel_body(doc, user);
    int copy = 0, ifail = 0;
    if (body != 0) COPYEN(&body, &copy, &ifail);
    return ifail == 0 ? copy : 0;
  }
  return 0;
}

// The plane of a reference plane, or of a feature whose result's first
// face is planar: a point (mm) and the unit normal.
bool plane_of(Caa_doc& doc, int feature, V3& origin, V3& normal) {
  const Store_object* f = feature_object(doc.store, feature);
  if (!f) return false;
  if (f->properties[fe_type].text == "RefPlane") {
    const std::string& name = f->properties[fe_name].text;
    origin = {0, 0, 0};
    if (name == "xy plane") normal = {0, 0, 1};
    else if (name == "yz plane") normal = {1, 0, 0};
    else if (name == "zx plane") normal = {0, 1, 0};
    else return false;
    return true;
  }
  const int body = result_copy(doc, feature);
  std::vector<int> faces;
  bool found = false;
  if (body != 0 && caa_kernel_constituents(body, KERNEL_CLASS_FACE, faces) && !faces.empty()) {
    int surface = 0, sense = 0, ifail = 0;
    IDSOFF(&faces[0], &surface, &sense, &ifail);
    double u[2], v[2], p[12];
    if (ifail == 0) ENSUPA(&surface, u, v, &ifail);
    const double uv[2] = {(u[0] + u[1]) / 2, (v[0] + v[1]) / 2};
    if (ifail == 0 && PK_SURF_eval(surface, uv, 1, 1, 0, p) == 0) {
      const V3 du{p[6], p[7], p[8]}, dv{p[3], p[4], p[5]};
      const V3 n{du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
      const double l = std::hypot(n[0], n[1], n[2]);
      // A plane bends nowhere: its second derivatives are 0.
      const bool flat = std::hypot(p[9], p[10], p[11]) < 1e-12;
      if (l > 1e-12 && flat) {
        origin = {caa_from_kernel(p[0]), caa_from_kernel(p[1]), caa_from_kernel(p[2])};
        normal = {n[0] / l, n[1] / l, n[2] / l};
        found = true;
      }
    }
  }
  delete_kernel(body);
  return found;
}

// The line of a feature whose result's first edge is straight: a point
// (mm) and the unit direction from its start to its end.
bool line_of(Caa_doc& doc, int feature, V3& point, V3& direction) {
  const int body = result_copy(doc, feature);
  std::vector<int> edges;
  bool found = false;
  if (body != 0 && caa_kernel_constituents(body, KERNEL_CLASS_EDGE, edges) && !edges.empty()) {
    int curve = 0, ifail = 0, kind = 0, sense = 0;
    const int which = 1;
    double a[3], b[3], t0 = 0, t1 = 0;
    IDCOFE(&edges[0], &curve, &ifail);
    if (ifail == 0) OUGEEF(&edges[0], &which, &curve, &kind, a, &t0, b, &t1, &sense, &ifail);
    const double l = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    if (ifail == 0 && kind == KERNEL_CURVE_LINE && l > 1e-9) {
      const double s = sense == 1 ? 1 : -1;
      point = {caa_from_kernel(a[0]), caa_from_kernel(a[1]), caa_from_kernel(a[2])};
      direction = {s * (b[0] - a[0]) / l, s * (b[1] - a[1]) / l, s * (b[2] - a[2]) / l};
      found = true;
    }
  }
  delete_kernel(body);
  return found;
}

int tag_list(const std::vector<int>& tags) {
  int list = 0, ifail = 0;
  const int type = KERNEL_LIST_TAGS, one = 1, n = static_cast<int>(tags.size());
  CRLIST(&type, &list, &ifail);
  if (ifail == 0 && n > 0) PTTGLI(&list, &one, &n, tags.data(), &ifail);
  if (ifail != 0) {
    delete_kernel(list);
    return 0;
  }
  return list;
}

// The tags of a kernel tag list.
std::vector<int> list_tags(int list) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  std::vector<int> tags(static_cast<std::size_t>(ifail == 0 ? std::max(count, 0) : 0));
  const int one = 1;
  if (!tags.empty()) GTTGLI(&list, &one, &count, tags.data(), &ifail);
  return tags;
}

// The same, the list deleted.
std::vector<int> taken_tags(int list) {
  std::vector<int> tags = list_tags(list);
  delete_kernel(list);
  return tags;
}

// Drafts the faces (a tag list of faces of the body) only on the pulling
// side of a parting plane apart from the neutral one: the body cut by the
// parting plane, the faces of each piece on that side that lie on the
// surface of a drafted face turned about the neutral plane, and the pieces
// united again (the planes' points in mm).  0 with the result in `body`,
// or the failing routine's code with its name, `body` then 0 (nothing of
// it is left).
int draft_beyond_parting(int& body, int faces, const V3& origin, const double pull[3], double angle, const V3& at,
                         const V3& across, const char*& routine) {
  std::vector<int> surfaces;
  int ifail = 0;
  for (int face : list_tags(faces)) {
    int surface = 0, sense = 0;
    IDSOFF(&face, &surface, &sense, &ifail);
    if (ifail == 0) surfaces.push_back(surface);
  }
  int plane = 0, front = 0, back = 0;
  const int bodies = tag_list({body});
  CRPLSU(caa_to_kernel(at.data()).data(), across.data(), &plane, &ifail);
  if (ifail == 0) SECTBY(&bodies, &plane, &front, &back, &ifail);
  delete_kernel(plane);
  delete_kernel(bodies);
  routine = "SECTBY";
  if (ifail != 0) {
    delete_kernel(body);
    body = 0;
    return ifail;
  }
  const bool front_pulls = across[0] * pull[0] + across[1] * pull[1] + across[2] * pull[2] > 0;
  const std::vector<int> pulling = taken_tags(front_pulls ? front : back);
  std::vector<int> pieces = taken_tags(front_pulls ? back : front);
  pieces.insert(pieces.begin(), pulling.begin(), pulling.end());
  body = 0;
  auto fail = [&](const char* name) {
    for (int p : pieces) delete_kernel(p);
    routine = name;
    return ifail != 0 ? ifail : -1;
  };
  for (int piece : pulling) {
    std::vector<int> own, drafted;
    if (!caa_kernel_constituents(piece, KERNEL_CLASS_FACE, own)) return fail("IDCOEN");
    for (int face : own) {
      int surface = 0, sense = 0;
      IDSOFF(&face, &surface, &sense, &ifail);
      if (ifail == 0 && std::find(surfaces.begin(), surfaces.end(), surface) != surfaces.end()) drafted.push_back(face);
    }
    ifail = 0;
    if (drafted.empty()) continue;
    const int list = tag_list(drafted);
    TAPFAS(&piece, &list, caa_to_kernel(origin.data()).data(), pull, &angle, &ifail);
    delete_kernel(list);
    if (ifail != 0) return fail("TAPFAS");
  }
  if (pieces.size() > 1) {
    const int tools = tag_list(std::vector<int>(pieces.begin() + 1, pieces.end()));
    int n = 0, results = 0;
    UNIBYS(&pieces[0], &tools, &n, &results, &ifail);
    delete_kernel(tools);
    if (ifail != 0) return fail("UNIBYS");
    pieces = taken_tags(results);
    std::string why;
    body = caa_join_pieces(pieces, why);
    routine = "kernel_join_solids";
    return body != 0 ? 0 : -1;
  }
  body = pieces.empty() ? 0 : pieces[0];
  return body != 0 ? 0 : -1;
}

// Moved copies of the tool, each by a transform (its translation in mm),
// as one list for one boolean with the solid so far.
int moved_copies(int so_far, int tool, bool adds, const std::vector<std::array<double, 16>>& moves, std::string& why) {
  std::vector<int> copies;
  int ifail = 0;
  for (const auto& m : moves) {
    int copy = 0, transform = 0;
    COPYEN(&tool, &copy, &ifail);
    if (ifail == 0) ifail = caa_kernel_transform(m.data(), &transform);
    if (ifail == 0) APPTRA(&copy, &transform, &ifail);
    delete_kernel(transform);
    if (ifail != 0) {
      delete_kernel(copy);
      break;
    }
    copies.push_back(copy);
  }
  delete_kernel(tool);
  if (ifail != 0) {
    for (int c : copies) delete_kernel(c);
    delete_kernel(so_far);
    why = "the kernel cannot move a copy (" + std::to_string(ifail) + ")";
    return 0;
  }
  int result = so_far;
  for (int c : copies) {
    result = caa_combine_solids(result, c, adds ? 0 : 1, why);
    if (result == 0) {
      for (int rest : copies)
        if (rest > c) delete_kernel(rest);
      return 0;
    }
  }
  return result;
}

std::array<double, 16> translation(const V3& d) { return {1, 0, 0, d[0], 0, 1, 0, d[1], 0, 0, 1, d[2], 0, 0, 0, 1}; }

// The rotation by the angle about the axis through the point.
std::array<double, 16> rotation(const V3& p, const V3& a, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double r[9] = {t * a[0] * a[0] + c,        t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1],
                       t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c,        t * a[1] * a[2] - s * a[0],
                       t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c};
  std::array<double, 16> m{};
  for (int i = 0; i < 3; ++i) {
    double moved = 0;
    for (int j = 0; j < 3; ++j) m[4 * i + j] = r[3 * i + j], moved += r[3 * i + j] * p[j];
    m[4 * i + 3] = p[i] - moved;
  }
  m[15] = 1;
  return m;
}

// The reflection in the plane through the point square to the unit normal.
std::array<double, 16> reflection(const V3& p, const V3& n) {
  const double d = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
  std::array<double, 16> m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[4 * i + j] = (i == j ? 1 : 0) - 2 * n[i] * n[j];
    m[4 * i + 3] = 2 * d * n[i];
  }
  m[15] = 1;
  return m;
}

// The kernel cells of the selecting objects in the solid so far, found by
// their tags in the result of the previous step; 0 with the reason when
// one is gone.
bool selected_cells(Caa_doc& doc, const std::vector<int>& selecting, int so_far, int previous,
                    std::vector<int>& cells, std::string& why) {
  Caa_tagged_body source;
  for (int user : previous ? store_users(doc.store, previous) : std::vector<int>{}) {
    const Store_object* o = store_find(doc.store, user);
    if (o && o->type == caa_body && o->properties[bo_owner].ints[0] == previous) {
      source.body = caa_kernel_body(doc, user);
      source.tags = caa_cell_tags(doc.store, user);
    }
  }
  for (int s : selecting) {
    const int at = operation_row(doc.store, s);
    if (at == 0) {
      // Its holder went (a boolean taken out) and its row with it.
      why = "the selecting object " + feature_object(doc.store, s)->properties[fe_name].text + " names no cell";
      return false;
    }
    const int tag = store_find(doc.store, at)->properties[op_ints].ints[0];
    const int cell = source.body != 0 ? caa_find_tagged_cell(so_far, source, tag) : 0;
    if (cell == 0) {
      why = "the cell " + std::to_string(tag) + " of " + feature_object(doc.store, s)->properties[fe_name].text +
            " is gone from the solid";
      return false;
    }
    cells.push_back(cell);
  }
  return true;
}

// A kernel sheet of the whole sphere a surface feature's result covers: a
// built sheet of one face on a sphere of the factory whose area is the
// sphere's (within 1e-6 of it), which the kernel has no twin of (its
// loops run round the sphere's parameter box, seam and poles).  The
// kernel's sphere sheet, turned as the face is: the new body, or 0.
int whole_sphere_sheet(Caa_doc& doc, int feature) {
  for (int user : store_users(doc.store, feature)) {
    const Store_object* o = store_find(doc.store, user);
    if (!o || o->type != caa_body || o->properties[bo_owner].ints[0] != feature) continue;
    const std::shared_ptr<const Cgm_body> b = caa_cgm_records(doc, user);
    if (!b) return 0;
    int face = -1, faces = 0;
    for (std::size_t c = 0; c < b->cells.size(); ++c)
      if (b->cells[c].dim == 2) face = static_cast<int>(c), ++faces;
    if (faces != 1) return 0;
    const Cgm_cell& f = b->cells[static_cast<std::size_t>(face)];
    const Store_object* sphere = store_find(doc.store, f.geometry);
    if (!sphere || geo_kind(*sphere) != gk_sphere) return 0;
    const std::vector<double>& r = sphere->properties[ge_reals].reals;
    if (r.size() < 17) return 0;
    const V3 centre = v3(r.data() + 4);
    const double radius = r[16], whole = 4 * pi * radius * radius;
    double area = 0, centroid[3], inertia[9];
    if (!caa_cgm_sheet_mass(doc, *b, &area, centroid, inertia) || !(std::fabs(area - whole) <= 1e-6 * whole)) return 0;
    // The face's side: its normal at a point of the sphere (the middle of
    // its limits), against the way out from the centre.
    double limits[4], d[4][4][3];
    if (!geo_max_limits(doc.store, f.geometry, limits) ||
        FAILED(geo_eval_surface(doc, f.geometry, (limits[0] + limits[2]) / 2, (limits[1] + limits[3]) / 2, 1, d)))
      return 0;
    const V3 out = v3(d[0][0]) - centre, normal = (f.orientation > 0 ? 1.0 : -1.0) * cross(v3(d[1][0]), v3(d[0][1]));
    const double side = dot(out, normal);
    if (side == 0) return 0;
    const double kernel_radius = caa_to_kernel(radius);
    int surface = 0, state = 0, sheet = 0, ifail = 0;
    const int n_options = 0;
    CRSPSU(caa_to_kernel(centre.data()).data(), &kernel_radius, &surface, &ifail);
    if (ifail == 0) CRBYGE(&surface, &n_options, nullptr, &state, &sheet, &ifail);
    if (ifail != 0 || sheet == 0) {
      delete_kernel(surface);
      return 0;
    }
    // The kernel's sphere faces out.
    if (side < 0) NEGENT(&sheet, &ifail);
    if (ifail != 0) {
      delete_kernel(sheet);
      return 0;
    }
    return sheet;
  }
  return 0;
}

// A sheet of the one face of a surface feature's result, or of the face a
// selecting object names (the holder's result with its other faces taken
// away): the new body, or 0.
int splitting_sheet(Caa_doc& doc, int feature) {
  const int row = operation_row(doc.store, feature);
  const Store_object* o = row ? store_find(doc.store, row) : nullptr;
  int face_at = 0, body = 0;
  if (o && o->properties[op_kind].text == "brep") {
    if (o->properties[op_ints].ints[1] != 2) return 0;
    const int holder = o->properties[op_links].ints[1];
    for (int user : store_users(doc.store, holder)) {
      const Store_object* b = store_find(doc.store, user);
      if (!b || b->type != caa_body || b->properties[bo_owner].ints[0] != holder) continue;
      const auto tags = caa_cell_tags(doc.store, user);
      face_at = -1;
      for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i] == o->properties[op_ints].ints[0]) face_at = static_cast<int>(i);
      body = result_copy(doc, holder);
    }
    if (face_at < 0) {
      delete_kernel(body);
      return 0;
    }
  } else {
    body = result_copy(doc, feature);
    if (body == 0) body = whole_sphere_sheet(doc, feature);
  }
  std::vector<int> faces;
  if (body == 0 || !caa_kernel_constituents(body, KERNEL_CLASS_FACE, faces) ||
      static_cast<std::size_t>(face_at) >= faces.size() || (!o && faces.size() != 1)) {
    delete_kernel(body);
    return 0;
  }
  int ifail = 0;
  for (std::size_t i = 0; i < faces.size() && ifail == 0; ++i)
    if (static_cast<int>(i) != face_at) PIERCE(&faces[i], &ifail);
  if (ifail != 0) {
    delete_kernel(body);
    return 0;
  }
  return body;
}

// The plane of a planar face a selecting object names (its surface's
// normal the same and its points on one plane at nine points of its
// parameter box): a point (mm) and the unit normal.
bool face_plane_of(Caa_doc& doc, int feature, V3& origin, V3& normal) {
  const int sheet = splitting_sheet(doc, feature);
  std::vector<int> faces;
  bool planar = false;
  if (sheet != 0 && caa_kernel_constituents(sheet, KERNEL_CLASS_FACE, faces) && faces.size() == 1) {
    int surface = 0, sense = 0, ifail = 0;
    IDSOFF(&faces[0], &surface, &sense, &ifail);
    double u[2], v[2];
    if (ifail == 0) ENSUPA(&surface, u, v, &ifail);
    V3 p0{}, n0{};
    planar = ifail == 0;
    for (int k = 0; k < 9 && planar; ++k) {
      const double uv[2] = {u[0] + (u[1] - u[0]) * (k % 3) / 2, v[0] + (v[1] - v[0]) * (k / 3) / 2};
      double p[12];
      if (PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0) {
        planar = false;
        break;
      }
      const V3 du{p[6], p[7], p[8]}, dv{p[3], p[4], p[5]};
      V3 n{du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
      const double l = std::hypot(n[0], n[1], n[2]);
      if (!(l > 1e-12)) {
        planar = false;
        break;
      }
      n = {n[0] / l, n[1] / l, n[2] / l};
      const V3 at{p[0], p[1], p[2]};
      if (k == 0) {
        p0 = at, n0 = n;
        continue;
      }
      const double turn = std::hypot(n[1] * n0[2] - n[2] * n0[1], n[2] * n0[0] - n[0] * n0[2], n[0] * n0[1] - n[1] * n0[0]);
      const double off = (at[0] - p0[0]) * n0[0] + (at[1] - p0[1]) * n0[1] + (at[2] - p0[2]) * n0[2];
      planar = turn < 1e-9 && std::abs(off) < 1e-12;
    }
    if (planar) {
      origin = {caa_from_kernel(p0[0]), caa_from_kernel(p0[1]), caa_from_kernel(p0[2])};
      normal = n0;
    }
  }
  delete_kernel(sheet);
  return planar;
}

// The solid of a rib's or slot's profile swept along its guide (the links
// of its row), or 0 with the reason.
int sweep_of(Caa_doc& doc, const std::vector<int>& links, std::string& why) {
  const int profile = result_copy(doc, links[1]), guide = result_copy(doc, links[2]);
  const int solid = profile && guide ? caa_sweep_solid(profile, guide, why) : 0;
  if (!profile || !guide) why = "the profile or the guide has no result";
  delete_kernel(profile);
  delete_kernel(guide);
  return solid;
}

// The faces of the body that are not among the given ones, by place.
std::vector<std::size_t> other_faces(int body, const std::vector<int>& given) {
  std::vector<int> faces;
  std::vector<std::size_t> others;
  caa_kernel_constituents(body, KERNEL_CLASS_FACE, faces);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (std::find(given.begin(), given.end(), faces[i]) == given.end()) others.push_back(i);
  return others;
}

// A copy of the body with its faces at the places moved by the distance
// along their normals (the copy itself for 0), or 0.
int faces_moved(int body, const std::vector<std::size_t>& places, double distance) {
  int copy = 0, ifail = 0;
  COPYEN(&body, &copy, &ifail);
  if (ifail != 0 || distance == 0 || places.empty()) return copy;
  std::vector<int> faces, chosen;
  caa_kernel_constituents(copy, KERNEL_CLASS_FACE, faces);
  for (std::size_t at : places)
    if (at < faces.size()) chosen.push_back(faces[at]);
  const int list = tag_list(chosen);
  const double offset = caa_to_kernel(distance);
  if (list != 0) OFFFAS(&copy, &list, &offset, &ifail);
  delete_kernel(list);
  if (list != 0 && ifail == 0) return copy;
  delete_kernel(copy);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- planes of sketches

// The frame of a featurized plane: a feature whose result's first face is
// planar, or a selecting object of a planar face: the centre of the face's
// vertices, its first straight edge's direction and the normal's cross
// product with it (the normal the face's).  False for other features.
bool caa_dressup_plane_frame(Caa_doc& doc, int feature, double origin[3], double first[3], double second[3]) {
  int body = 0, face = 0;
  const int row = operation_row(doc.store, feature);
  const Store_object* o = row ? store_find(doc.store, row) : nullptr;
  if (o && o->properties[op_kind].text == "brep") {
    if (o->properties[op_ints].ints[1] != 2) return false;
    for (int user : store_users(doc.store, o->properties[op_links].ints[1])) {
      const Store_object* b = store_find(doc.store, user);
      if (!b || b->type != caa_body || b->properties[bo_owner].ints[0] != o->properties[op_links].ints[1]) continue;
      const auto tags = caa_cell_tags(doc.store, user);
      std::vector<int> faces;
      body = caa_kernel_body(doc, user);
      if (body != 0 && caa_kernel_constituents(body, KERNEL_CLASS_FACE, faces))
        for (std::size_t i = 0; i < faces.size() && i < tags.size(); ++i)
          if (tags[i] == o->properties[op_ints].ints[0]) face = faces[i];
    }
  } else {
    for (int user : store_users(doc.store, feature)) {
      const Store_object* b = store_find(doc.store, user);
      if (b && b->type == caa_body && b->properties[bo_owner].ints[0] == feature) body = caa_kernel_body(doc, user);
    }
    std::vector<int> faces;
    if (body != 0 && caa_kernel_constituents(body, KERNEL_CLASS_FACE, faces) && !faces.empty()) face = faces[0];
  }
  if (face == 0) return false;
  std::vector<int> vertices, edges;
  if (!caa_kernel_constituents(face, KERNEL_CLASS_VERTEX, vertices) || vertices.empty() ||
      !caa_kernel_constituents(face, KERNEL_CLASS_EDGE, edges))
    return false;
  V3 centre{0, 0, 0};
  for (int v : vertices) {
    int point = 0, ifail = 0;
    double p[3];
    IDPOFV(&v, &point, &ifail);
    if (ifail == 0) OUTPOI(&point, p, &ifail);
    if (ifail != 0) return false;
    for (int c = 0; c < 3; ++c) centre[c] += caa_from_kernel(p[c]) / static_cast<double>(vertices.size());
  }
  V3 n{}, h{};
  bool straight = false;
  for (int e : edges) {
    int curve = 0, ifail = 0, kind = 0, sense = 0;
    const int which = 1;
    double a[3], b[3], t0 = 0, t1 = 0;
    IDCOFE(&e, &curve, &ifail);
    if (ifail == 0) OUGEEF(&e, &which, &curve, &kind, a, &t0, b, &t1, &sense, &ifail);
    const double l = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    if (ifail == 0 && kind == KERNEL_CURVE_LINE && l > 1e-9 && !straight) {
      h = {(b[0] - a[0]) / l, (b[1] - a[1]) / l, (b[2] - a[2]) / l};
      straight = true;
    }
  }
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&face, &surface, &sense, &ifail);
  double u[2], v[2], p[12];
  if (ifail == 0) ENSUPA(&surface, u, v, &ifail);
  const double uv[2] = {(u[0] + u[1]) / 2, (v[0] + v[1]) / 2};
  if (ifail != 0 || !straight || PK_SURF_eval(surface, uv, 1, 1, 0, p) != 0 || std::hypot(p[9], p[10], p[11]) > 1e-12)
    return false;
  const V3 du{p[6], p[7], p[8]}, dv{p[3], p[4], p[5]};
  n = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double l = std::hypot(n[0], n[1], n[2]) * (sense == 1 ? 1 : -1);
  if (!(std::abs(l) > 1e-12)) return false;
  for (double& x : n) x /= l;
  const V3 w{n[1] * h[2] - n[2] * h[1], n[2] * h[0] - n[0] * h[2], n[0] * h[1] - n[1] * h[0]};
  for (int c = 0; c < 3; ++c) origin[c] = centre[c], first[c] = h[c], second[c] = w[c];
  return true;
}

// ---------------------------------------------------------------- the factory's features

CATISpecObject_var CATIPrtFactory::CreateEdgeFillet(const CATListValCATBaseUnknown_var& edges, int propagation,
                                                    double radius, const CATISpecObject_var& limit, int trim) {
  static const char* const routine = "CATIPrtFactory::CreateEdgeFillet";
  const Caa_doc* doc = caa_find_document(ref());
  std::vector<int> links;
  const int l = member(this, limit, true);
  const bool valid = doc && edges.Size() > 0 && selections(*doc, this, edges, 1, links) && radius > 0 && l >= 0;
  return create(this, routine, "EdgeFillet", "fillet", links, {propagation, trim}, {radius}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateChamfer(const CATListValCATBaseUnknown_var& edges, int propagation, int mode,
                                                 double first, double second, int orientation,
                                                 const CATISpecObject_var& limit, int trim) {
  static const char* const routine = "CATIPrtFactory::CreateChamfer";
  const Caa_doc* doc = caa_find_document(ref());
  std::vector<int> links;
  const bool second_ok = mode == 0 ? second > 0 : second > 0 && second < 90;
  const bool valid = doc && edges.Size() > 0 && selections(*doc, this, edges, 1, links) && first > 0 &&
                     (mode == 0 || mode == 1) && second_ok && (orientation == 0 || orientation == 1) &&
                     member(this, limit, true) >= 0;
  return create(this, routine, "Chamfer", "chamfer", links, {propagation, mode, orientation, trim}, {first, second},
                valid);
}

CATISpecObject_var CATIPrtFactory::CreateDraft(const CATListValCATBaseUnknown_var& faces, int neutral_mode,
                                               const CATISpecObject_var& neutral, int parting_mode,
                                               const CATISpecObject_var& parting, const double direction[3],
                                               const CATISpecObject_var& pulling, int pulling_mode, double angle,
                                               int mode) {
  static const char* const routine = "CATIPrtFactory::CreateDraft";
  const Caa_doc* doc = caa_find_document(ref());
  const int plane = member(this, neutral, false), pull = member(this, pulling, true),
            apart = member(this, parting, true);
  std::vector<int> links{plane, pull};
  const double l = direction ? std::hypot(direction[0], direction[1], direction[2]) : 0;
  const bool valid = doc && faces.Size() > 0 && plane > 0 && pull >= 0 && apart >= 0 &&
                     selections(*doc, this, faces, 2, links) && l > 1e-12 && std::abs(angle) > 0 &&
                     std::abs(angle) < 90;
  std::vector<double> reals{0, 0, 0, angle};
  if (valid)
    for (int i = 0; i < 3; ++i) reals[i] = direction[i] / l;
  return create(this, routine, "Draft", "draft", links, {neutral_mode, parting_mode, pulling_mode, mode}, reals, valid,
                apart > 0 ? std::vector<int>{apart} : std::vector<int>{});
}

CATISpecObject_var CATIPrtFactory::CreateShell(const CATListValCATBaseUnknown_var& faces, double inner, double outer) {
  static const char* const routine = "CATIPrtFactory::CreateShell";
  const Caa_doc* doc = caa_find_document(ref());
  std::vector<int> links;
  const bool valid = doc && selections(*doc, this, faces, 2, links) && inner >= 0 && outer >= 0 && inner + outer > 0;
  return create(this, routine, "Shell", "shell", links, {}, {inner, outer}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateThickness(const CATListValCATBaseUnknown_var& faces, double offset) {
  static const char* const routine = "CATIPrtFactory::CreateThickness";
  const Caa_doc* doc = caa_find_document(ref());
  std::vector<int> links;
  const bool valid = doc && faces.Size() > 0 && selections(*doc, this, faces, 2, links) && offset != 0;
  return create(this, routine, "Thickness", "thickness", links, {}, {offset}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateRectPattern(const CATISpecObject_var& feature,
                                                     const CATISpecObject_var& first_direction,
                                                     const CATISpecObject_var& second_direction, bool first_on,
                                                     bool second_on, int first_count, int second_count,
                                                     double first_spacing, double second_spacing, int setting1,
                                                     int setting2, double setting3, int setting4) {
  static const char* const routine = "CATIPrtFactory::CreateRectPattern";
  const int f = member(this, feature, false), a = member(this, first_direction, false),
            b = member(this, second_direction, false);
  const bool valid = f > 0 && a > 0 && b > 0 && first_count >= 1 && second_count >= 1;
  return create(this, routine, "RectPattern", "rectpattern", {f, a, b},
                {first_on ? 1 : 0, second_on ? 1 : 0, first_count, second_count, setting1, setting2, setting4},
                {first_spacing, second_spacing, setting3}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateCircPattern(const CATISpecObject_var& feature, const CATISpecObject_var& axis,
                                                     const CATISpecObject_var& point, bool flag, int radial_count,
                                                     int angular_count, double radial_spacing, double angular_spacing,
                                                     int setting1, int setting2, double setting3, bool flag2,
                                                     bool flag3, int setting4) {
  static const char* const routine = "CATIPrtFactory::CreateCircPattern";
  const int f = member(this, feature, false), a = member(this, axis, false), p = member(this, point, true);
  const bool valid = f > 0 && a > 0 && p >= 0 && radial_count == 1 && angular_count >= 1;
  return create(this, routine, "CircPattern", "circpattern", {f, a, p},
                {flag ? 1 : 0, radial_count, angular_count, setting1, setting2, flag2 ? 1 : 0, flag3 ? 1 : 0, setting4},
                {radial_spacing, angular_spacing, setting3}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateRib(const CATISpecObject_var& profile, const CATISpecObject_var& guide) {
  const int p = member(this, profile, false), g = member(this, guide, false);
  const Caa_doc* doc = caa_find_document(ref());
  const bool valid = doc && p > 0 && g > 0 && p != g && caa_sketch_row(doc->store, caa_sketch, p) != 0;
  return create(this, "CATIPrtFactory::CreateRib", "Rib", "rib", {p, g}, {}, {}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateSlot(const CATISpecObject_var& profile, const CATISpecObject_var& guide) {
  const int p = member(this, profile, false), g = member(this, guide, false);
  const Caa_doc* doc = caa_find_document(ref());
  const bool valid = doc && p > 0 && g > 0 && p != g && caa_sketch_row(doc->store, caa_sketch, p) != 0;
  return create(this, "CATIPrtFactory::CreateSlot", "Slot", "slot", {p, g}, {}, {}, valid);
}

CATISpecObject_var CATIPrtFactory::CreateMirror(const CATISpecObject_var& plane) {
  const int p = member(this, plane, false);
  return create(this, "CATIPrtFactory::CreateMirror", "Mirror", "mirror", {p}, {}, {}, p > 0);
}

bool caa_feature_line(Caa_doc& doc, int feature, std::array<double, 3>& point, std::array<double, 3>& direction) {
  return line_of(doc, feature, point, direction);
}

CATISpecObject_var CATIPrtFactory::CreateHole(const double origin[3], const double direction[3], int type,
                                              double diameter, double depth) {
  static const char* const routine = "CATIPrtFactory::CreateHole";
  if (!origin || !direction) {
    caa_raise(E_INVALIDARG, routine, "a null point or direction");
    return CATISpecObject_var();
  }
  const double length = std::hypot(direction[0], direction[1], direction[2]);
  const bool valid = std::isfinite(length) && length > 0 && type >= 0 && type <= 4 && diameter > 0 && depth > 0;
  const double unit = valid ? length : 1;
  return create(this, routine, "Hole", "hole", {}, {type, 0, 0, 0},
                {origin[0], origin[1], origin[2], direction[0] / unit, direction[1] / unit, direction[2] / unit, diameter,
                 depth, 0, 0, 0, 0, 0, 0, 0},
                valid);
}

CATISpecObject_var CATIPrtFactory::CreateSplit(const CATISpecObject_var& element, bool side) {
  const int e = member(this, element, false);
  return create(this, "CATIPrtFactory::CreateSplit", "Split", "split", {e}, {side ? 1 : 0}, {}, e > 0);
}

CATISpecObject_var CATIPrtFactory::CreateThickSurface(const CATISpecObject_var& surface, int orientation, double first,
                                                      double second) {
  const int s = member(this, surface, false);
  return create(this, "CATIPrtFactory::CreateThickSurface", "ThickSurface", "thicksurface", {s}, {orientation},
                {first, second}, s > 0 && first + second > 0);
}

CATISpecObject_var CATIPrtFactory::CreateCloseSurface(const CATISpecObject_var& surface) {
  const int s = member(this, surface, false);
  return create(this, "CATIPrtFactory::CreateCloseSurface", "CloseSurface", "closesurface", {s}, {}, {}, s > 0);
}

// ---------------------------------------------------------------- the chamfer's setting

namespace {

Store_object* chamfer_row(CATBaseUnknown* h, const char* routine, bool change, HRESULT& rc, Caa_doc*& doc, int& row) {
  if (FAILED(rc = h->check())) return caa_fail(rc, routine, "the object is gone"), nullptr;
  doc = caa_find_document(h->ref());
  if (change && doc->read_only) return rc = caa_fail(CAA_E_LOCKED, routine, "the document is read only"), nullptr;
  row = operation_row(doc->store, h->ref().tag);
  return const_cast<Store_object*>(store_find(doc->store, row));
}

}  // namespace

HRESULT CATIChamfer::SetOrientation(int orientation) {
  static const char* const routine = "CATIChamfer::SetOrientation";
  HRESULT rc = S_OK;
  Caa_doc* doc = nullptr;
  int row = 0;
  const Store_object* o = chamfer_row(this, routine, true, rc, doc, row);
  if (!o) return rc;
  if (orientation != 0 && orientation != 1) return caa_fail(E_INVALIDARG, routine, "an orientation other than 0 and 1");
  Store_object changed = *o;
  changed.properties[op_ints].ints[2] = orientation;
  store_replace(doc->store, row, std::move(changed));
  Store_object f = *store_find(doc->store, ref().tag);
  f.properties[fe_flags].ints[1] = 0;
  store_replace(doc->store, ref().tag, std::move(f));
  return S_OK;
}

HRESULT CATIChamfer::GetOrientation(int& orientation) {
  HRESULT rc = S_OK;
  Caa_doc* doc = nullptr;
  int row = 0;
  const Store_object* o = chamfer_row(this, "CATIChamfer::GetOrientation", false, rc, doc, row);
  if (!o) return rc;
  orientation = o->properties[op_ints].ints[2];
  return S_OK;
}

// ---------------------------------------------------------------- booleans between bodies

namespace {

int body_father(const Store& store, int feature) {
  const Store_object* o = feature_object(store, feature);
  return o ? o->properties[fe_father].ints[0] : 0;
}

CATISpecObject_var make_boolean(CATBaseUnknown* factory, const char* type, const CATISpecObject_var& tool,
                                const CATISpecObject_var& target, const char* routine) {
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(factory, routine, true, rc);
  if (!doc) return CATISpecObject_var();
  const int a = member(factory, tool, false), b = member(factory, target, false);
  bool valid = a > 0 && b > 0 && a != b && is_type(tool->ref(), "MechanicalTool") &&
               is_type(target->ref(), "MechanicalTool");
  if (valid) {
    CATVar<CATIPrtContainer> container = caa_construction_container(factory);
    CATISpecObject_var main = CATVar<CATIPrtPart>(container->GetPart())->GetMainTool();
    const int father = body_father(doc->store, a);
    valid = (!main || main->ref().tag != a) && father != 0 &&
            !is_type(feature_ref(factory->ref(), father), "BooleanOperation");
    // The target must not lie inside the tool.
    for (int up = b, guard = 0; valid && up != 0 && guard < 10000; up = body_father(doc->store, up), ++guard)
      valid = up != a;
  }
  if (!valid) {
    caa_raise(E_INVALIDARG, routine, "a tool body and a target body of this part, the tool free to be taken");
    return CATISpecObject_var();
  }
  CATVar<CATIPrtContainer> container = caa_construction_container(factory);
  CATISpecObject_var made =
      container->CreateFeature(type, CATUnicodeString::from_utf8(caa_next_feature_name(doc->store, type, type)));
  if (!made) return made;
  // The first operand: the target's last child before the boolean.
  CATVar<CATIDescendants> into(target);
  CATListValCATBaseUnknown_var before;
  into->GetDirectChildren(nullptr, before);
  CATISpecObject_var holder = handle<CATISpecObject>(feature_ref(factory->ref(), body_father(doc->store, a)));
  if (FAILED(into->Append(made)) || FAILED(CATVar<CATIDescendants>(holder)->RemoveChild(tool)) ||
      FAILED(CATVar<CATIDescendants>(made)->Append(tool))) {
    caa_raise(E_FAIL, routine, "the bodies cannot be put in place");
    return CATISpecObject_var();
  }
  if (before.Size() > 0) CATVar<CATIPrtBooleanOperation>(made)->SetFirstOperand(CATISpecObject_var(before[before.Size()]));
  return made;
}

}  // namespace

CATISpecObject_var CATIPrtBooleanFactory::CreateAdd(const CATISpecObject_var& tool, const CATISpecObject_var& target) {
  return make_boolean(this, "Add", tool, target, "CATIPrtBooleanFactory::CreateAdd");
}
CATISpecObject_var CATIPrtBooleanFactory::CreateRemove(const CATISpecObject_var& tool,
                                                       const CATISpecObject_var& target) {
  return make_boolean(this, "Remove", tool, target, "CATIPrtBooleanFactory::CreateRemove");
}
CATISpecObject_var CATIPrtBooleanFactory::CreateIntersect(const CATISpecObject_var& tool,
                                                          const CATISpecObject_var& target) {
  return make_boolean(this, "Intersect", tool, target, "CATIPrtBooleanFactory::CreateIntersect");
}
CATISpecObject_var CATIPrtBooleanFactory::CreateAssemble(const CATISpecObject_var& tool,
                                                         const CATISpecObject_var& target) {
  return make_boolean(this, "Assemble", tool, target, "CATIPrtBooleanFactory::CreateAssemble");
}

CATISpecObject_var CATIMechanicalTool::GetOperation() {
  if (const HRESULT rc = check(); FAILED(rc)) {
    caa_fail(rc, "CATIMechanicalTool::GetOperation", "the object is gone");
    return CATISpecObject_var();
  }
  const Caa_doc* doc = caa_find_document(ref());
  const int father = body_father(doc->store, ref().tag);
  if (father == 0 || !is_type(feature_ref(ref(), father), "BooleanOperation")) return CATISpecObject_var();
  return handle<CATISpecObject>(feature_ref(ref(), father));
}

HRESULT CATIMechanicalTool::RemoveOperation(const CATISpecObject_var& operation, int option) {
  static const char* const routine = "CATIMechanicalTool::RemoveOperation";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); rc != S_OK) return rc;
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  CATISpecObject_var mine = GetOperation();
  if (option != 0 || !mine || member(this, operation, false) != mine->ref().tag)
    return caa_fail(E_INVALIDARG, routine, "not the boolean that consumes this body, or an option other than 0");
  const int target = body_father(doc->store, mine->ref().tag);
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  CATISpecObject_var part = container->GetPart();
  CATISpecObject_var self = handle<CATISpecObject>(ref());
  if (FAILED(CATVar<CATIDescendants>(mine)->RemoveChild(self)) || FAILED(CATVar<CATIDescendants>(part)->Append(self)))
    return caa_fail(E_FAIL, routine, "the body cannot be put back under the part");
  if (target != 0) CATVar<CATIDescendants>(handle<CATISpecObject>(feature_ref(ref(), target)))->RemoveChild(mine);
  // The boolean goes with what it holds: its row, its result, its visual
  // properties.
  caa_erase_feature(*doc, mine->ref().tag);
  return S_OK;
}

void caa_erase_feature(Caa_doc& doc, int feature) {
  // A copy: each erase shrinks the feature's list of users.
  const std::vector<int> users = store_users(doc.store, feature);
  for (int user : users) {
    if (const auto it = caa_kernel_bodies(doc).find(user); it != caa_kernel_bodies(doc).end()) {
      delete_kernel(it->second);
      caa_kernel_bodies(doc).erase(it);
    }
    store_erase(doc.store, user);
  }
  store_erase(doc.store, feature);
}

namespace {

// The owner of a row (its first link) when that is a feature held by no
// father, other than the part (a selecting object), or 0.
int unheld_owner(const Store& store, const Store_object& row) {
  if (row.type == caa_feature) return 0;
  for (const Store_property& p : row.properties)
    if (p.kind == Store_kind::links) {
      const int owner = p.ints.empty() ? 0 : p.ints[0];
      return feature_object(store, owner) && body_father(store, owner) == 0 && owner != caa_part_feature(store)
                 ? owner
                 : 0;
    }
  return 0;
}

// The object and, first, every object that links to it; a row's kernel
// body goes with it, and a selecting object with its row.
void erase_with_users(Caa_doc& doc, int tag, int depth) {
  if (depth > 100000 || !store_find(doc.store, tag)) return;
  // A copy: each erase shrinks the list of users.
  const std::vector<int> users = store_users(doc.store, tag);
  for (int user : users)
    if (user != tag) erase_with_users(doc, user, depth + 1);
  const Store_object* o = store_find(doc.store, tag);
  if (!o) return;
  const int owner = unheld_owner(doc.store, *o);
  if (const auto it = caa_kernel_bodies(doc).find(tag); it != caa_kernel_bodies(doc).end()) {
    delete_kernel(it->second);
    caa_kernel_bodies(doc).erase(it);
  }
  store_erase(doc.store, tag);
  if (owner != 0) erase_with_users(doc, owner, depth + 1);
}

// Whether a feature stands in the part's tree outside the subtree of
// `top`: neither under `top` nor held by no father (a selecting object
// stands under none: it goes with what it selects).
bool kept_outside(const Store& store, int top, int feature) {
  int root = feature;
  for (int guard = 0; feature != 0 && guard < 100000; ++guard) {
    if (feature == top) return false;
    root = feature;
    feature = body_father(store, feature);
  }
  return root == caa_part_feature(store);
}

// Whether erasing the subtree of `top` would take an object a feature
// kept outside it uses: a feature outside that links to an object erased
// (the subtree's objects and their users, every level), or a row erased
// whose first link, its owner, is a feature outside (a split's row of
// the element it cuts by, when the element is erased).
bool linked_from_outside(const Store& store, int top, int tag, std::vector<int>& seen, int depth) {
  if (depth > 100000 || std::find(seen.begin(), seen.end(), tag) != seen.end()) return false;
  seen.push_back(tag);
  for (int user : store_users(store, tag)) {
    const Store_object* o = store_find(store, user);
    if (!o) continue;
    const bool feature = o->type == caa_feature;
    if (feature && kept_outside(store, top, user)) return true;
    if (!feature)
      for (const Store_property& p : o->properties)
        if (p.kind == Store_kind::links) {
          const int owner = p.ints.empty() ? 0 : p.ints[0];
          if (feature_object(store, owner) && kept_outside(store, top, owner)) return true;
          break;
        }
    if (linked_from_outside(store, top, user, seen, depth + 1)) return true;
    if (const int owner = unheld_owner(store, *o); owner != 0 && linked_from_outside(store, top, owner, seen, depth + 1))
      return true;
  }
  return false;
}

}  // namespace

HRESULT CATIDescendants::DeleteChild(const CATISpecObject_var& child) {
  static const char* const routine = "CATIDescendants::DeleteChild";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); rc != S_OK) return rc;
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (!child) return caa_fail(E_INVALIDARG, routine, "a null child");
  if (FAILED(child->check()) || child->ref().kind != caa_kind_feature || child->ref().document != ref().document ||
      child->ref().session != ref().session || body_father(doc->store, child->ref().tag) != ref().tag)
    return caa_fail(CAA_E_NOT_FOUND, routine, "not a child of this feature");
  const int c = child->ref().tag;
  std::vector<int> seen;
  if (linked_from_outside(doc->store, c, c, seen, 0))
    return caa_fail(E_FAIL, routine, "a feature outside the child links to it or to one under it");
  if (const HRESULT rc = RemoveChild(child); FAILED(rc)) return rc;
  erase_with_users(*doc, c, 0);
  return S_OK;
}

// ---------------------------------------------------------------- the copy of a body's result

CATMmrInterPartCopy::CATMmrInterPartCopy(const CATISpecObject_var& source, const CATISpecObject_var& target)
    : source_(source), target_(target) {}

HRESULT CATMmrInterPartCopy::Run() {
  static const char* const routine = "CATMmrInterPartCopy::Run";
  if (!source_ || !target_ || FAILED(source_->check()) || FAILED(target_->check()) ||
      source_->ref().document != target_->ref().document || source_->ref().session != target_->ref().session ||
      source_->ref().tag == target_->ref().tag || !source_->IsSubTypeOf("MechanicalTool") ||
      !target_->IsSubTypeOf("MechanicalTool"))
    return caa_fail(E_INVALIDARG, routine, "a source and a target body of one part");
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  Caa_doc* doc = caa_find_document(source_->ref());
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  CATVar<CATIBodyRequest> request(source_);
  CATListValCATBaseUnknown_var results;
  int solid = 0;
  if (request && SUCCEEDED(request->GetResults(CATUnicodeString(""), results)))
    for (int i = results.Size(); i >= 1 && solid == 0; --i)
      if (CATISpecObject_var r{results[i]};
          r && (r->IsSubTypeOf("ShapeFeature") || r->IsSubTypeOf("BooleanOperation")))
        solid = result_copy(*doc, r->ref().tag);
  if (solid == 0) return caa_fail(E_FAIL, routine, "the source body has no solid");
  CATVar<CATIPrtContainer> container = caa_construction_container(source_.get());
  CATISpecObject_var made =
      container->CreateFeature("Solid", CATUnicodeString::from_utf8(
          caa_next_feature_name(doc->store, "Solid", "Solid")));
  HRESULT rc = made ? CATVar<CATIDescendants>(target_)->Append(made) : E_FAIL;
  if (SUCCEEDED(rc)) rc = CATVar<CATIGeometricalElement>(made)->SetResultFromKernel(solid);
  delete_kernel(solid);
  if (FAILED(rc)) return caa_fail(rc, routine, "the copy cannot be kept");
  result_ = made;
  return S_OK;
}

HRESULT CATMmrInterPartCopy::GetResult(CATISpecObject_var& result) {
  result = result_;
  return result_ ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------- selecting objects

// A selecting object of the cell of a B-rep access (the same one for the
// same cell of the same holder).
HRESULT caa_brep_featurize(const Caa_ref& access, CATISpecObject_var& feature) {
  static const char* const routine = "CATIFeaturize::Featurize";
  feature = CATISpecObject_var();
  if (const HRESULT rc = caa_brep_check(access); FAILED(rc)) return caa_fail(rc, routine, "the cell is gone");
  Caa_doc* doc = caa_find_document(access);
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const Store_object* body = store_find(doc->store, access.tag);
  const int holder = body->properties[bo_owner].ints[0];
  if (holder == 0) return caa_fail(E_INVALIDARG, routine, "a cell of no feature's result");
  const auto& t = body->properties[bo_tags].ints;
  const int dimension = access.cell < t[0] ? 2 : access.cell < t[0] + t[1] ? 1 : 0;
  const int tag = static_cast<int>(access.cell_tag);
  for (const auto& [row, o] : doc->store.objects)
    if (o.type == caa_operation && o.properties[op_kind].text == "brep" && o.properties[op_links].ints[1] == holder &&
        o.properties[op_ints].ints[0] == tag) {
      feature = handle<CATISpecObject>(feature_ref(access, o.properties[op_links].ints[0]));
      return S_OK;
    }
  const char* const types[] = {"BRepVertex", "BRepEdge", "BRepFace"};
  const char* const stems[] = {"Vertex", "Edge", "Face"};
  Caa_ref d = access;
  d.kind = caa_kind_document;
  d.tag = 0;
  d.cell = -1;
  CATVar<CATIPrtContainer> container = handle<CATIPrtContainer>(d);
  CATISpecObject_var made = container->CreateFeature(
      types[dimension], CATUnicodeString::from_utf8(
          caa_next_feature_name(doc->store, types[dimension], stems[dimension])));
  if (!made) return E_FAIL;
  Store_object row;
  row.type = caa_operation;
  row.properties = {store_ints_property({made->ref().tag, holder}, Store_kind::links), store_text_property("brep"),
                    store_ints_property({tag, dimension}), store_reals_property({}),
                    store_ints_property({}, Store_kind::links)};
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  feature = made;
  return S_OK;
}

// ---------------------------------------------------------------- updates

// Whether the feature is a step of its body's solid that this file
// computes: an operation other than a selecting object.
bool caa_dressup_step(const Store& store, int feature) {
  const int row = operation_row(store, feature);
  return row != 0 && store_find(store, row)->properties[op_kind].text != "brep";
}

// The result of the operation from the solid so far (taken; 0 for none)
// after the step `previous` (0 for none), or 0 with the reason (and the
// code CAA_E_CELL_GONE when a selected cell is gone).
int caa_dressup_compute(Caa_doc& doc, int feature, int so_far, int previous, std::string& why, HRESULT& code) {
  const Store_object row = *store_find(doc.store, operation_row(doc.store, feature));
  const std::string& kind = row.properties[op_kind].text;
  const auto& l = row.properties[op_links].ints;
  const auto& n = row.properties[op_ints].ints;
  const auto& r = row.properties[op_reals].reals;
  if (kind == "rib" || kind == "slot") {
    const int solid = sweep_of(doc, l, why);
    if (solid == 0) {
      delete_kernel(so_far);
      return 0;
    }
    return caa_combine_solids(so_far, solid, kind == "rib" ? 0 : 1, why);
  }
  const bool surface_based = kind == "thicksurface" || kind == "closesurface";
  if (so_far == 0 && !surface_based) {
    why = "it needs a solid before it";
    return 0;
  }
  int ifail = 0;
  auto refused = [&](const char* routine) {
    delete_kernel(so_far);
    why = std::string(routine) + " refuses the operation (" + std::to_string(ifail) + ")";
    return 0;
  };
  auto with_cells = [&](std::size_t first, const std::function<void(int list)>& run, const char* routine) {
    std::vector<int> cells;
    if (!selected_cells(doc, std::vector<int>(l.begin() + static_cast<std::ptrdiff_t>(first), l.end()), so_far,
                        previous, cells, why)) {
      delete_kernel(so_far);
      code = CAA_E_CELL_GONE;
      return 0;
    }
    const int list = tag_list(cells);
    run(list);
    delete_kernel(list);
    return ifail == 0 ? so_far : refused(routine);
  };
  if (kind == "fillet" && r.size() > 1) {
    delete_kernel(so_far);
    why = "a variable fillet is not computed";
    return 0;
  }
  if (kind == "fillet")
    return with_cells(1, [&](int list) {
      const int blend = 1, count = 0;
      const double values[2] = {caa_to_kernel(r[0]), 0};
      int faces = count;
      BLENDS(&so_far, &list, &blend, values, &faces, &ifail);
    }, "BLENDS");
  if (kind == "chamfer")
    return with_cells(1, [&](int list) {
      const int chamfer = 2;
      double values[2] = {r[0], n[1] == 0 ? r[1] : r[0] * std::tan(r[1] * pi / 180)};
      if (n[2] == 1) std::swap(values[0], values[1]);
      caa_to_kernel_values(values, 2);
      int faces = 0;
      BLENDS(&so_far, &list, &chamfer, values, &faces, &ifail);
    }, "BLENDS");
  V3 origin, normal;
  auto plane = [&](const char* what) {
    if (plane_of(doc, l[1], origin, normal) || face_plane_of(doc, l[1], origin, normal)) return true;
    delete_kernel(so_far);
    why = std::string("the ") + what + " is no plane";
    return false;
  };
  if (kind == "draft") {
    if (!plane("neutral element")) return 0;
    // A parting element other than the neutral plane splits the faces:
    // only their parts on its pulling side are drafted.
    V3 at{}, across{};
    bool parted = false;
    if (const auto& parting = row.properties[op_further].ints; !parting.empty()) {
      if (!plane_of(doc, parting[0], at, across)) {
        delete_kernel(so_far);
        why = "the parting element is no plane";
        return 0;
      }
      const double off = std::abs((at[0] - origin[0]) * normal[0] + (at[1] - origin[1]) * normal[1] +
                                  (at[2] - origin[2]) * normal[2]);
      const double turn = std::hypot(across[1] * normal[2] - across[2] * normal[1],
                                     across[2] * normal[0] - across[0] * normal[2],
                                     across[0] * normal[1] - across[1] * normal[0]);
      parted = off > 1e-6 || turn > 1e-9;
    }
    const double angle = r[3] * pi / 180;
    if (!parted)
      return with_cells(3, [&](int list) {
        TAPFAS(&so_far, &list, caa_to_kernel(origin.data()).data(), r.data(), &angle, &ifail);
      }, "TAPFAS");
    const char* failed = "TAPFAS";
    const int made = with_cells(3, [&](int list) {
      ifail = draft_beyond_parting(so_far, list, origin, r.data(), angle, at, across, failed);
    }, "TAPFAS");
    if (made == 0 && ifail != 0) why = std::string(failed) + " refuses the operation (" + std::to_string(ifail) + ")";
    return made;
  }
  if (kind == "shell") {
    const double thickness = caa_to_kernel(r[0]);
    if (r[1] == 0) return with_cells(1, [&](int list) { HOLLBY(&so_far, &list, &thickness, &ifail); }, "HOLLBY");
    // With an outer thickness: the faces but the open ones moved out by it,
    // less the solid with them moved in by the inner one; the open faces
    // stay where they are.
    std::vector<int> open;
    if (!selected_cells(doc, std::vector<int>(l.begin() + 1, l.end()), so_far, previous, open, why)) {
      delete_kernel(so_far);
      code = CAA_E_CELL_GONE;
      return 0;
    }
    const auto walls = other_faces(so_far, open);
    const int outside = faces_moved(so_far, walls, r[1]);
    const int inside = outside ? faces_moved(so_far, walls, -r[0]) : 0;
    delete_kernel(so_far);
    if (inside == 0) {
      delete_kernel(outside);
      why = "OFFFAS refuses the shell's walls";
      return 0;
    }
    return caa_combine_solids(outside, inside, 1, why);
  }
  if (kind == "thickness") {
    const double offset = caa_to_kernel(r[0]);
    return with_cells(1, [&](int list) { OFFFAS(&so_far, &list, &offset, &ifail); }, "OFFFAS");
  }
  if (kind == "rectpattern" || kind == "circpattern") {
    bool adds = true;
    int tool = 0;
    const int swept = operation_row(doc.store, l[1]);
    const Store_object* sweep = swept ? store_find(doc.store, swept) : nullptr;
    if (sweep && (sweep->properties[op_kind].text == "rib" || sweep->properties[op_kind].text == "slot")) {
      // A rib adds its sweep again at each place, a slot takes it.
      adds = sweep->properties[op_kind].text == "rib";
      tool = sweep_of(doc, sweep->properties[op_links].ints, why);
    } else {
      tool = caa_shape_tool(doc, l[1], so_far, adds, why);
    }
    if (tool == 0) {
      delete_kernel(so_far);
      why = "the patterned feature gives no material: " + why;
      return 0;
    }
    std::vector<std::array<double, 16>> moves;
    V3 p1, d1, p2, d2;
    if (!line_of(doc, l[2], p1, d1) || (kind == "rectpattern" && !line_of(doc, l[3], p2, d2))) {
      delete_kernel(tool);
      delete_kernel(so_far);
      why = "a direction is no straight line";
      return 0;
    }
    if (kind == "rectpattern") {
      for (int j = 0; j < n[3]; ++j)
        for (int i = 0; i < n[2]; ++i)
          if (i != 0 || j != 0)
            moves.push_back(translation({i * r[0] * d1[0] + j * r[1] * d2[0], i * r[0] * d1[1] + j * r[1] * d2[1],
                                         i * r[0] * d1[2] + j * r[1] * d2[2]}));
    } else {
      for (int k = 1; k < n[2]; ++k) moves.push_back(rotation(p1, d1, k * r[1] * pi / 180));
    }
    return moved_copies(so_far, tool, adds, moves, why);
  }
  if (kind == "hole") {
    // The hole's pieces, each a cone (a cylinder when both radii are equal)
    // along the axis, taken from the solid one after the other.
    std::vector<Hole_piece> pieces;
    if (!hole_pieces(n[0], n[2], std::vector<double>(r.begin(), r.end()), pieces, why)) {
      delete_kernel(so_far);
      return 0;
    }
    const double axis[3] = {r[3], r[4], r[5]};
    for (const Hole_piece& piece : pieces) {
      const double base[3] = {caa_to_kernel(r[0] + piece.start * axis[0]), caa_to_kernel(r[1] + piece.start * axis[1]),
                              caa_to_kernel(r[2] + piece.start * axis[2])};
      const double first = caa_to_kernel(piece.first_radius), second = caa_to_kernel(piece.second_radius),
                   height = caa_to_kernel(piece.height);
      int body = 0;
      CRCOSO(base, axis, &first, &second, &height, &body, &ifail);
      if (ifail != 0 || body == 0) return refused("CRCOSO");
      so_far = caa_combine_solids(so_far, body, 1, why);
      if (so_far == 0) return 0;
    }
    return so_far;
  }
  if (kind == "mirror") {
    if (!plane("mirror element")) return 0;
    int copy = 0;
    COPYEN(&so_far, &copy, &ifail);
    if (ifail != 0) return refused("COPYEN");
    return moved_copies(so_far, copy, true, {reflection(origin, normal)}, why);
  }
  if (kind == "split") {
    // By a plane, or by the one face of another surface.
    int front = 0, back = 0;
    const int bodies = tag_list({so_far});
    const char* cut = "SECTBY";
    if (plane_of(doc, l[1], origin, normal)) {
      int plane = 0;
      CRPLSU(caa_to_kernel(origin.data()).data(), normal.data(), &plane, &ifail);
      if (ifail == 0) SECTBY(&bodies, &plane, &front, &back, &ifail);
      delete_kernel(plane);
    } else {
      const int sheet = splitting_sheet(doc, l[1]);
      std::vector<int> faces;
      if (sheet == 0 || !caa_kernel_constituents(sheet, KERNEL_CLASS_FACE, faces) || faces.size() != 1) {
        delete_kernel(sheet);
        delete_kernel(bodies);
        delete_kernel(so_far);
        why = "the splitting element is no plane and no surface of one face";
        return 0;
      }
      const int own_side = n[0] == 0 ? 1 : 0;
      cut = "SECTFE";
      SECTFE(&bodies, &faces[0], &own_side, &front, &back, &ifail);
      delete_kernel(sheet);
    }
    delete_kernel(bodies);
    if (ifail != 0) return refused(cut);
    std::vector<int> kept, dropped;
    for (int side = 0; side < 2; ++side) {
      const std::vector<int> pieces = taken_tags(side == 0 ? front : back);
      (side == n[0] ? kept : dropped).insert((side == n[0] ? kept : dropped).end(), pieces.begin(), pieces.end());
    }
    for (int d : dropped) delete_kernel(d);
    if (kept.empty()) why = "nothing is left on the kept side";
    return caa_join_pieces(kept, why);
  }
  // The surface-based features: a solid of the surface, united with the
  // solid so far.
  int sheet = result_copy(doc, l[1]), solid = 0;
  if (sheet == 0) {
    delete_kernel(so_far);
    why = "the surface has no result";
    return 0;
  }
  if (kind == "thicksurface") {
    // The solid between -second and first along the surface's normal: the
    // sheet thickened both ways, or the farther thickening less the nearer.
    const double low = -r[1], high = r[0];
    auto thicken = [&](double offset_mm) {
      int made = 0;
      const double offset = caa_to_kernel(offset_mm);
      if (ifail == 0) THICKN(&sheet, &offset, &made, &ifail);
      return ifail == 0 ? made : 0;
    };
    if (low < 0 && high > 0) {
      const int a = thicken(high), b = thicken(low);
      solid = a && b ? caa_combine_solids(a, b, 0, why) : (delete_kernel(a), 0);
    } else {
      const double far = high > 0 ? high : low, near = high > 0 ? low : high;
      const int a = thicken(far), b = near != 0 ? thicken(near) : 0;
      solid = a == 0 ? 0 : near == 0 ? a : b != 0 ? caa_combine_solids(a, b, 1, why) : (delete_kernel(a), 0);
    }
    if (ifail == 0 && solid == 0) ifail = -1;
  } else {
    const int option = KERNEL_SOLID_FROM_FACES;
    int bodies = 0, count = 0, kinds = 0;
    CRSOFA(&sheet, &option, &bodies, &count, &kinds, &ifail);
    if (ifail == 0 && count == 1) {
      const int one = 1;
      GTTGLI(&bodies, &one, &one, &solid, &ifail);
    }
    delete_kernel(bodies);
    delete_kernel(kinds);
  }
  delete_kernel(sheet);
  if (ifail != 0 || solid == 0) {
    delete_kernel(solid);
    return refused(kind == "thicksurface" ? "THICKN" : "CRSOFA");
  }
  return so_far == 0 ? solid : caa_combine_solids(so_far, solid, 0, why);
}

// ---------------------------------------------------------------- the layer's share

bool caa_dressup_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document) return doc->type == "CATPart" && n == "CATIPrtBooleanFactory";
  if (ref.kind == caa_kind_brep) return n == "CATIFeaturize";
  if (ref.kind != caa_kind_feature || ref.cell >= 0) return false;
  const Store_object* f = feature_object(doc->store, ref.tag);
  if (!f) return false;
  if (n == "CATIChamfer") return f->properties[fe_type].text == "Chamfer" && operation_row(doc->store, ref.tag) != 0;
  if (n == "CATIMechanicalTool") return is_type(ref, "MechanicalTool");
  return false;
}

CATBaseUnknown* caa_dressup_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIPrtBooleanFactory") return new CATIPrtBooleanFactory(ref, "CATIPrtBooleanFactory");
  if (n == "CATIChamfer") return new CATIChamfer(ref, "CATIChamfer");
  if (n == "CATIMechanicalTool") return new CATIMechanicalTool(ref, "CATIMechanicalTool");
  return nullptr;
}

int caa_dressup_validate(const Store& store, const Store_object& o) {
  const auto& l = o.properties[op_links].ints;
  const std::string& k = o.properties[op_kind].text;
  const std::size_t ni = o.properties[op_ints].ints.size(), nr = o.properties[op_reals].reals.size();
  for (double v : o.properties[op_reals].reals)
    if (!std::isfinite(v)) return -1;
  if (l.empty() || !feature_object(store, l[0])) return -1;
  // Further elements: a draft's parting element only.
  const auto& further = o.properties[op_further].ints;
  if (further.size() > (k == "draft" ? 1u : 0u) || (!further.empty() && !feature_object(store, further[0]))) return -1;
  // Links after the first: features, or 0 where an element may be missing.
  std::size_t optional = l.size();
  struct Shape {
    const char* kind;
    std::size_t links, ints, reals;  // links: the least count (lists run on)
    bool list;
  };
  const Shape shapes[] = {{"brep", 2, 2, 0, false},        {"fillet", 2, 2, 1, true},
                          {"chamfer", 2, 4, 2, true},      {"draft", 4, 4, 4, true},
                          {"shell", 1, 0, 2, true},        {"thickness", 2, 0, 1, true},
                          {"rectpattern", 4, 7, 3, false}, {"circpattern", 4, 8, 3, false},
                          {"mirror", 2, 0, 0, false},      {"split", 2, 1, 0, false},
                          {"thicksurface", 2, 1, 2, false}, {"closesurface", 2, 0, 0, false},
                          {"rib", 3, 0, 0, false},          {"slot", 3, 0, 0, false},
                          {"hole", 1, 4, 15, false}};
  const Shape* s = nullptr;
  for (const Shape& c : shapes)
    if (k == c.kind) s = &c;
  // A variable fillet keeps its radii after the first.
  if (!s) return -1;
  const bool reals_fit = k == "fillet" ? nr >= 1 : nr == s->reals;
  if (ni != s->ints || !reals_fit || l.size() < s->links || (!s->list && l.size() != s->links)) return -1;
  if (k == "draft") optional = 2;
  if (k == "circpattern") optional = 3;
  for (std::size_t i = 1; i < l.size(); ++i)
    if (!feature_object(store, l[i]) && !(i == optional && l[i] == 0)) return -1;
  if (k == "brep") {
    const int dimension = o.properties[op_ints].ints[1];
    return dimension >= 0 && dimension <= 2 ? 0 : -1;
  }
  return 0;
}

bool caa_dressup_arguments(const CATISpecObject_var& feature, std::string& text) {
  if (!feature || FAILED(feature->check())) return false;
  const Caa_doc* doc = caa_find_document(feature->ref());
  auto name_of = [&](int tag) {
    const Store_object* f = feature_object(doc->store, tag);
    if (!f) return std::string("-");
    return f->properties[fe_alias].text.empty() ? f->properties[fe_name].text : f->properties[fe_alias].text;
  };
  if (feature->IsSubTypeOf("BooleanOperation")) {
    // A boolean: the body it brings in and the feature it works on.
    int tool = 0, operand = 0;
    for (int user : store_users(doc->store, feature->ref().tag)) {
      const Store_object* o = store_find(doc->store, user);
      if (o && o->type == caa_feature && o->properties[fe_father].ints[0] == feature->ref().tag && tool == 0) tool = user;
      if (o && o->type == caa_boolean && o->properties[bl_links].ints[0] == feature->ref().tag)
        operand = o->properties[bl_links].ints[1];
    }
    text += " tool=" + name_of(tool) + " operand=" + name_of(operand);
    return true;
  }
  const int row = operation_row(doc->store, feature->ref().tag);
  if (row == 0) return false;
  const Store_object* o = store_find(doc->store, row);
  const std::string& kind = o->properties[op_kind].text;
  if (kind == "brep") return false;
  auto number = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return std::string(b);
  };
  text += " kind=" + kind;
  const auto& l = o->properties[op_links].ints;
  if (l.size() > 1) {
    text += " elements=";
    for (std::size_t i = 1; i < l.size(); ++i) {
      std::string element = name_of(l[i]);
      const int row = operation_row(doc->store, l[i]);
      if (const Store_object* r = row ? store_find(doc->store, row) : nullptr; r && r->properties[op_kind].text == "brep")
        element += "@" + std::to_string(r->properties[op_ints].ints[0]);  // a selecting object: its cell's tag
      text += (i > 1 ? "," : "") + element;
    }
  }
  if (const auto& further = o->properties[op_further].ints; !further.empty()) text += " parting=" + name_of(further[0]);
  if (!o->properties[op_ints].ints.empty()) {
    text += " integers=";
    for (std::size_t i = 0; i < o->properties[op_ints].ints.size(); ++i)
      text += (i ? "," : "") + std::to_string(o->properties[op_ints].ints[i]);
  }
  if (!o->properties[op_reals].reals.empty()) {
    text += " values=";
    for (std::size_t i = 0; i < o->properties[op_reals].reals.size(); ++i)
      text += (i ? "," : "") + number(o->properties[op_reals].reals[i]);
  }
  return true;
}
