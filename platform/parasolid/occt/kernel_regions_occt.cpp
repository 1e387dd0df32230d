// Regions and shell signs from the signed volumes of the shells of the
// converted body (BRepGProp) and BRepClass3d_SolidClassifier; mass
// properties of topology through BRepGProp; ranges through
// BRepExtrema_DistShapeShape (a point's on the kept conversion); temporary
// points and their minimum bodies.
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

// The store is looked up in the session at each call, so callers see the current one and no
// reference is held between calls.
Store& store() { return kernel_session().store; }

// The lookup result is used without a test, so the tag must be that of a live body; callers look
// it up or take it from kernel_body_of first.
int kind_of_body(int body) { return store_find(store(), body)->properties[KB_KIND].ints[0]; }

// The volume properties of a solid or shell to `eps` as MASSPR finds them:
// the centre (and the inertia when wanted) held to it as well as the
// volume, since a full turn of a spun face integrates its volume exactly
// at the first try while its moments about the axis need finer spans.
void volume_properties(const TopoDS_Shape& shape, GProp_GProps& props, double eps, bool inertia) {
  // The flags in order: open shells are integrated too, spans are used, the error bound also
  // covers the centre of gravity, and the last one extends it to the inertia. Leaving the inertia
  // out saves its extra refinement when the caller won't read it.
  BRepGProp::VolumePropertiesGK(shape, props, eps, false, true, true, inertia);
}

// An array handed out by the kernel holding the values: 0, or
// KERNEL_NO_TAGS_LEFT when memory is short.
int hand_out(const std::vector<int>& values, int* n, int** array) {
  *n = static_cast<int>(values.size());
  *array = nullptr;
  // An empty list is a success with a null array and a count of 0, so no allocation of zero bytes
  // is ever asked for.
  if (values.empty()) return 0;
  *array = static_cast<int*>(kernel_array_alloc(values.size() * sizeof(int)));
  if (!*array) return KERNEL_NO_TAGS_LEFT;
  // The caller gets its own copy, so later changes to the region records in the session don't
  // reach an array already handed out.
  std::memcpy(*array, values.data(), values.size() * sizeof(int));
  return 0;
}

// The shells of a converted body as shapes of their faces.
std::map<int, TopoDS_Shell> shell_shapes(const Kernel_shape& shape, int body) {
  // Keyed by shell tag, so iterating the result runs in tag order, not in the order of the body's
  // shell list. Code that needs that order walks KB_SHELLS and looks each shell up here.
  std::map<int, TopoDS_Shell> out;
  TopoDS_Builder builder;
  for (int shell : store_find(store(), body)->properties[KB_SHELLS].ints) {
    TopoDS_Shell made;
    builder.MakeShell(made);
    // A shell record keeps its face list as its first property, as PK_POINT_make_minimum_body
    // writes it.
    for (int face : store_find(store(), shell)->properties[0].ints) {
      const auto it = shape.faces.find(face);
      // A face with no counterpart in the conversion is left out instead of being inserted as a
      // null shape.
      if (it != shape.faces.end()) builder.Add(made, it->second);
    }
    made.Closed(Standard_True);
    out[shell] = made;
  }
  return out;
}

// The signed volume each shell of a solid body encloses, through the
// body's kept conversion (the signs of its shells are asked one after the
// other), with the shells as shapes of its faces when asked for.
int shell_volumes(int body, std::map<int, double>* volumes, std::map<int, TopoDS_Shell>* shells = nullptr) {
  const Kernel_shape* shape = nullptr;
  const int code = kernel_converted_body(body, &shape);
  if (code != 0) return code;
  // Filled even when the volumes are already kept, since only the volumes are cached with the
  // conversion and the shell shapes are rebuilt on request.
  if (shells) *shells = shell_shapes(*shape, body);
  if (!shape->shell_volumes) {
    std::map<int, double> found;
    // Both branches yield a map by value, which lives until the loop ends. Copying it is cheap, as
    // copies of a TopoDS_Shell share the underlying shape.
    for (const auto& [tag, made] : shells ? *shells : shell_shapes(*shape, body)) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(made, props);
      // Mass here is the signed volume under unit density. Its sign follows the orientation of the
      // faces: a cube of side 10 with outward faces gives 1000, and a cubic void of side 2 in it
      // gives -8.
      found[tag] = props.Mass();
    }
    // Stored only once every shell has been measured. If OCCT throws in the loop nothing is kept,
    // and the next call measures again instead of reading a partial map.
    shape->shell_volumes = std::move(found);
  }
  *volumes = *shape->shell_volumes;
  return 0;
}

// The regions of a body, worked out from its shells.
int derive_regions(int body, std::vector<Kernel_session::Region>* regions) {
  const std::vector<int>& all = store_find(store(), body)->properties[KB_SHELLS].ints;
  // A body that isn't solid encloses nothing, so it has one region, not solid, that lists all its
  // shells, and no conversion is needed.
  if (kind_of_body(body) != KERNEL_BODY_SOLID) {
    regions->push_back({body, false, all});
    return 0;
  }
  std::map<int, double> volumes;
  std::map<int, TopoDS_Shell> shells;
  const int code = shell_volumes(body, &volumes, &shells);
  if (code != 0) return code;
  std::vector<int> outer, voids;
  // A volume of exactly zero counts as a void, the same rule as in occt_shell_lumps and
  // PK_SHELL_find_sign. The three must agree, or a shell's sign would contradict its regions.
  for (int shell : all) (volumes[shell] > 0 ? outer : voids).push_back(shell);
  // The non-solid region bounded by the outer shells is pushed first, followed by the solid
  // regions and then one region for each void. A cube with one cavity thus gives three: {outer},
  // solid {outer, void}, {void}.
  regions->push_back({body, false, outer});
  if (outer.size() > 1) {
    // Several lumps: each void with the lump it lies in.
    std::vector<TopoDS_Shell> in_order;
    // The shapes are put in the order of the body's shell list, because the lumps come back as
    // positions in this vector and are turned into tags through the same list below.
    for (int shell : all) in_order.push_back(shells[shell]);
    for (const std::vector<std::size_t>& lump : occt_shell_lumps(in_order)) {
      Kernel_session::Region solid{body, true, {}};
      for (std::size_t k : lump) solid.shells.push_back(all[k]);
      regions->push_back(solid);
    }
  }
  TopoDS_Builder builder;
  // Runs at most once: several outer shells were dealt with as lumps above, and without an outer
  // shell there is no solid region.
  for (int o : outer.size() > 1 ? std::vector<int>{} : outer) {
    Kernel_session::Region solid{body, true, {o}};
    TopoDS_Solid lump;
    builder.MakeSolid(lump);
    builder.Add(lump, shells[o]);
    // The classifier is built on a solid made of the outer shell alone, so a point on the wall of
    // a void is well inside it instead of on its boundary.
    BRepClass3d_SolidClassifier classifier(lump);
    for (int v : voids) {
      gp_Pnt p;
      // A void for which no point can be found isn't attached to the solid region, but it still
      // gets its own region at the end.
      if (!occt_point_on_shape(shells[v], &p)) continue;
      classifier.Perform(p, 1e-7);
      if (classifier.State() == TopAbs_IN) solid.shells.push_back(v);
    }
    regions->push_back(solid);
  }
  // Each void shell appears twice in the result: in the solid region as part of its boundary, and
  // here as the sole shell of the empty space it encloses.
  for (int v : voids) regions->push_back({body, false, {v}});
  return 0;
}

// The region of a tag, while its body's shells are those it was derived
// from: 0, or KERNEL_UNKNOWN_TAG.
int region_of(int tag, const Kernel_session::Region** region) {
  Kernel_session& s = kernel_session();
  const auto it = s.regions.find(tag);
  if (it == s.regions.end()) return KERNEL_UNKNOWN_TAG;
  // The stored shell list is compared with the body's present one, so a region tag stops being
  // valid as soon as the body is gone or its shells change, even before the regions are asked for
  // again.
  const Store_object* body = store_find(s.store, it->second.body);
  const auto held = s.body_regions.find(it->second.body);
  if (!body || body->type != KT_BODY || held == s.body_regions.end() ||
      held->second.first != body->properties[KB_SHELLS].ints)
    return KERNEL_UNKNOWN_TAG;
  *region = &it->second;
  return 0;
}

}  // namespace

// Groups shells, given by position, into lumps of one outer shell followed by the voids in it.
// With volumes 1000, -512, 64 and -1, where the 64 lies in the cavity of 512 and the -1 lies in
// the 64, the lumps are {0, 1} and {2, 3}.
std::vector<std::vector<std::size_t>> occt_shell_lumps(const std::vector<TopoDS_Shell>& shells) {
  std::vector<std::size_t> outer, voids;
  std::vector<double> volume(shells.size());
  for (std::size_t i = 0; i < shells.size(); ++i) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shells[i], props);
    volume[i] = props.Mass();
    (volume[i] > 0 ? outer : voids).push_back(i);
  }
  std::vector<std::vector<std::size_t>> lumps;
  // With fewer than two outer shells there is nothing to tell apart, so all shells form one lump
  // in their given order. An empty input gives one empty lump, so the result is never empty.
  if (outer.size() < 2) {
    lumps.emplace_back();
    for (std::size_t i = 0; i < shells.size(); ++i) lumps.back().push_back(i);
    return lumps;
  }
  // Lump k starts with outer[k], and the voids below rely on this shared index when they are added
  // to lumps[holder].
  for (std::size_t o : outer) lumps.push_back({o});
  TopoDS_Builder builder;
  for (std::size_t v : voids) {
    // The innermost outer shell holding it (a lump may lie in a void of
    // another).
    gp_Pnt p;
    // Lump 0 is the default, so a void that no outer shell is found to hold, or that yields no
    // point, still lands in a lump and no shell is lost.
    std::size_t holder = 0;
    double least = -1;
    if (occt_point_on_shape(shells[v], &p))
      for (std::size_t k = 0; k < outer.size(); ++k) {
        TopoDS_Solid lump;
        builder.MakeSolid(lump);
        builder.Add(lump, shells[outer[k]]);
        BRepClass3d_SolidClassifier classifier(lump);
        classifier.Perform(p, 1e-7);
        // Of the outer shells that contain the point, the one of least volume wins. In the
        // example, the void of -1 lies within both the 1000 and the 64, and 64 is kept. A negative
        // least means none has been found yet.
        if (classifier.State() == TopAbs_IN && (least < 0 || volume[outer[k]] < least)) {
          holder = k;
          least = volume[outer[k]];
        }
      }
    lumps[holder].push_back(v);
  }
  return lumps;
}

// Hands out the region tags of a body. They are kept in the session with the shell list they were
// derived from, so repeated calls return the same tags until that list changes; then the regions
// are derived again under new tags.
int PK_BODY_ask_regions(int body, int* n_regions, int** regions) {
  const char* routine = "PK_BODY_ask_regions";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!n_regions || !regions) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(&body, KERNEL_CLASS_BODY, &o);
  if (code != 0) return kernel_result(routine, code);
  Kernel_session& s = kernel_session();
  const std::vector<int>& shells = o->properties[KB_SHELLS].ints;
  auto held = s.body_regions.find(body);
  if (held == s.body_regions.end() || held->second.first != shells) {
    std::vector<Kernel_session::Region> derived;
    // OCCT reports failures by throwing, and the exception is turned into a code here so that it
    // doesn't leave the call.
    try {
      code = derive_regions(body, &derived);
    } catch (const Standard_Failure&) {
      code = KERNEL_EVALUATION_FAILED;
    }
    if (code != 0) return kernel_result(routine, code);
    std::vector<int> tags;
    for (Kernel_session::Region& r : derived) {
      // Region tags are drawn from the store's own numbering, so a region can't be confused with
      // an entity when PK_TOPOL_eval_mass_props takes either.
      const int tag = store_new_tag(s.store);
      if (tag == 0) return kernel_result(routine, KERNEL_NO_TAGS_LEFT);
      s.regions[tag] = std::move(r);
      tags.push_back(tag);
    }
    // The old regions must go before the entry is overwritten, since that entry holds the only
    // list of their tags.
    if (held != s.body_regions.end())
      for (int old : held->second.second) s.regions.erase(old);
    s.body_regions[body] = {shells, tags};
    // The lookup is repeated because held may still be the end iterator if the body had no entry
    // before.
    held = s.body_regions.find(body);
  }
  return kernel_result(routine, hand_out(held->second.second, n_regions, regions));
}

// Answers from the record made by PK_BODY_ask_regions. A tag whose body has since changed its
// shells gives KERNEL_UNKNOWN_TAG, not an outdated answer.
int PK_REGION_is_solid(int region, bool* is_solid) {
  const char* routine = "PK_REGION_is_solid";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!is_solid) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Kernel_session::Region* r = nullptr;
  const int code = region_of(region, &r);
  if (code != 0) return kernel_result(routine, code);
  *is_solid = r->solid;
  return kernel_result(routine, 0);
}

// The shells come in the order in which the region was derived; in a solid region the outer shell
// stands before its voids when the body has a single outer shell.
int PK_REGION_ask_shells(int region, int* n_shells, int** shells) {
  const char* routine = "PK_REGION_ask_shells";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!n_shells || !shells) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Kernel_session::Region* r = nullptr;
  const int code = region_of(region, &r);
  if (code != 0) return kernel_result(routine, code);
  return kernel_result(routine, hand_out(r->shells, n_shells, shells));
}

// Tells an outer shell from a void by the sign of its enclosed volume. Shells of bodies that
// aren't solid are reported as open without converting anything.
int PK_SHELL_find_sign(int shell, int* sign) {
  const char* routine = "PK_SHELL_find_sign";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!sign) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(&shell, KERNEL_CLASS_SHELL, &o);
  if (code != 0) return kernel_result(routine, code);
  const int body = kernel_body_of(store(), shell);
  if (body == 0) return kernel_result(routine, KERNEL_BODY_INCOMPLETE);
  if (kind_of_body(body) != KERNEL_BODY_SOLID) {
    *sign = KERNEL_SHELL_OPEN;
    return kernel_result(routine, 0);
  }
  std::map<int, double> volumes;
  try {
    // The volumes of all the body's shells are found at the first call and kept with its
    // conversion, so asking for each shell in turn integrates only once.
    code = shell_volumes(body, &volumes);
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  *sign = volumes[shell] > 0 ? KERNEL_SHELL_OUTER : KERNEL_SHELL_VOID;
  return kernel_result(routine, 0);
}

// Sums the properties of several bodies or solid regions into one result. The inputs must be all
// solid or all sheet: the amount is a volume for the former and an area for the latter.
int PK_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy, const Kernel_mass_options* options,
                             double* amount, double* mass, double centre[3], double inertia[9], double* periphery) {
  const char* routine = "PK_TOPOL_eval_mass_props";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!options || !amount || !mass || !centre || !inertia || !periphery || (n_topols > 0 && !topols))
    return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  // The version is checked before any other option is read, as it states which layout the caller
  // filled in.
  if (options->version != KERNEL_MASS_OPTIONS_VERSION) return kernel_result(routine, KERNEL_ARRAY_SIZE);
  // A count of zero passes the pointer test above even with a null array, and is refused here as a
  // bad value.
  if (n_topols < 1 || !std::isfinite(accuracy) || !(accuracy > 0 && accuracy <= 1))
    return kernel_result(routine, KERNEL_BAD_VALUE);
  if ((options->mass != KERNEL_MASS_AREA_VOLUME && options->mass != KERNEL_MASS_WITH_CENTRE &&
       options->mass != KERNEL_MASS_WITH_INERTIA) ||
      (options->periphery != KERNEL_MASS_PERIPHERY_YES && options->periphery != KERNEL_MASS_PERIPHERY_NO) ||
      options->together != KERNEL_MASS_TOGETHER || options->bounded ||
      options->warnings != KERNEL_MASS_REPORT_NONE || options->errors != KERNEL_MASS_REPORT_NONE)
    return kernel_result(routine, KERNEL_NOT_OFFERED);
  // Each topology a body or a solid region; its body and the shells that
  // count (all of a body's).
  struct Item {
    int body = 0;
    bool whole = true;
    std::vector<int> shells;
  };
  std::vector<Item> items;
  int kind = 0, code = 0;
  for (int k = 0; k < n_topols && code == 0; ++k) {
    Item item;
    const Kernel_session::Region* r = nullptr;
    const Store_object* o = nullptr;
    // Regions are tried first because they live in the session's own table. A tag that isn't a
    // current region is then looked up as a body, and it is that lookup's code the caller sees.
    if (region_of(topols[k], &r) == 0) {
      if (!r->solid) code = KERNEL_NOT_OFFERED;
      item.body = r->body;
      item.whole = false;
      item.shells = r->shells;
    } else if ((code = kernel_lookup_class(&topols[k], KERNEL_CLASS_BODY, &o)) == 0) {
      item.body = topols[k];
    }
    // Must come before kind_of_body: after a failed lookup item.body is still 0, and there would
    // be no record to read.
    if (code != 0) break;
    const int body_kind = kind_of_body(item.body);
    if (body_kind != KERNEL_BODY_SOLID && body_kind != KERNEL_BODY_SHEET) code = KERNEL_NOT_OFFERED;
    else if (kind != 0 && kind != body_kind) code = KERNEL_MIXED_KINDS;
    kind = body_kind;
    items.push_back(item);
  }
  if (code != 0) return kernel_result(routine, code);
  const double eps = occt_mass_bound(accuracy);
  const bool inertia_wanted = options->mass == KERNEL_MASS_WITH_INERTIA;
  // Two running sums: amounts carries the volume or area along with its centre and inertia, and
  // areas serves only the periphery. Add combines the centres and inertias properly, which summing
  // plain numbers wouldn't.
  GProp_GProps amounts, areas;
  try {
    for (const Item& item : items) {
      Kernel_shape shape;
      code = kernel_convert_body(item.body, shape);
      if (code != 0) break;
      if (item.whole) {
        GProp_GProps area;
        BRepGProp::SurfaceProperties(shape.shape, area, eps);
        areas.Add(area);
        if (kind == KERNEL_BODY_SOLID) {
          GProp_GProps volume;
          volume_properties(shape.shape, volume, eps, inertia_wanted);
          amounts.Add(volume);
        } else {
          // For a sheet the surface is the quantity itself, so the same area goes into both sums.
          amounts.Add(area);
        }
        continue;
      }
      std::map<int, TopoDS_Shell> shells = shell_shapes(shape, item.body);
      // A void shell brings a negative volume but a positive area. For the solid region of a cube
      // of side 10 with a cubic void of side 2, the volume is 1000 - 8 = 992 and the area 600 + 24
      // = 624.
      for (int shell : item.shells) {
        GProp_GProps area, volume;
        BRepGProp::SurfaceProperties(shells[shell], area, eps);
        volume_properties(shells[shell], volume, eps, inertia_wanted);
        areas.Add(area);
        amounts.Add(volume);
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  // No density enters, so amount and mass get the same number. A centre needs a total to divide
  // by, hence a zero total is an error unless only the amount was asked for; the negated test also
  // catches a NaN.
  const double total = amounts.Mass();
  if (options->mass != KERNEL_MASS_AREA_VOLUME && !(std::fabs(total) > 0))
    return kernel_result(routine, KERNEL_DEGENERATE);
  *amount = total;
  *mass = total;
  *periphery = options->periphery == KERNEL_MASS_PERIPHERY_YES ? areas.Mass() : 0.0;
  // The arrays are cleared first, so outputs the caller didn't ask for read as zero instead of
  // keeping old contents.
  for (int k = 0; k < 3; ++k) centre[k] = 0;
  for (int k = 0; k < 9; ++k) inertia[k] = 0;
  if (options->mass != KERNEL_MASS_AREA_VOLUME) {
    const gp_Pnt c = amounts.CentreOfMass();
    centre[0] = c.X();
    centre[1] = c.Y();
    centre[2] = c.Z();
  }
  if (options->mass == KERNEL_MASS_WITH_INERTIA) {
    // OCCT gives the matrix about the centre of mass, not the origin. gp_Mat counts from 1 and the
    // output is laid out by rows from 0, so m(2, 3) goes to inertia[5].
    const gp_Mat m = amounts.MatrixOfInertia();
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) inertia[(i - 1) * 3 + j - 1] = m(i, j);
  }
  return kernel_result(routine, 0);
}

namespace {

// The shape of a body, face, edge or vertex within its converted body: 0,
// or the failure code.
int topology_shape(int tag, Kernel_shape& shape, TopoDS_Shape* out) {
  // The conversion is left in the caller's shape because range_end later needs its tables to turn
  // an OCCT support back into a tag.
  const Store_object* o = nullptr;
  int code = kernel_lookup(&tag, &o);
  if (code != 0) return code;
  if (o->type != KT_BODY && o->type != KT_FACE && o->type != KT_EDGE && o->type != KT_VERTEX)
    return KERNEL_WRONG_CLASS;
  const int body = kernel_body_of(store(), tag);
  if (body == 0) return KERNEL_BODY_INCOMPLETE;
  code = kernel_convert_body(body, shape);
  if (code != 0) return code;
  if (o->type == KT_BODY) {
    *out = shape.shape;
    return 0;
  }
  // Presence is tested before indexing, since operator[] would insert a null shape for a missing
  // tag and hide the failure.
  if (o->type == KT_FACE && shape.faces.count(tag)) *out = shape.faces[tag];
  else if (o->type == KT_EDGE && shape.edges.count(tag)) *out = shape.edges[tag];
  else if (o->type == KT_VERTEX && shape.vertices.count(tag)) *out = shape.vertices[tag];
  else return KERNEL_BODY_INCOMPLETE;
  return 0;
}

// One end of a range: the entity of the support and its parameters.
int range_end(const Kernel_shape& shape, const TopoDS_Shape& support, const gp_Pnt& p, Kernel_range_end* end) {
  // The support is the vertex, edge or face on which the solution lies, so the entity reported can
  // be a face of the body although the body itself was asked about.
  end->entity = kernel_shape_tag(shape, support);
  end->point[0] = p.X();
  end->point[1] = p.Y();
  end->point[2] = p.Z();
  const Store_object* o = store_find(store(), end->entity);
  if (!o) return KERNEL_EVALUATION_FAILED;
  double distance = 0;
  // A face yields two parameters and an edge with a curve one. A vertex, or an edge whose curve
  // link is 0, has none to compute and succeeds with the point alone. The distance these helpers
  // return isn't used.
  if (o->type == KT_FACE) {
    const int surface = o->properties[KF_SURFACE].ints[0];
    return occt_surface_parameters(store(), surface, end->point, &end->parameters[0], &end->parameters[1],
                                   &distance);
  }
  if (o->type == KT_EDGE && o->properties[KE_CURVE].ints[0] != 0)
    return occt_curve_parameter(store(), o->properties[KE_CURVE].ints[0], end->point, &end->parameters[0],
                                &distance);
  return 0;
}

}  // namespace

// Finds the least distance between two topologies and the place on each where it is reached. The
// result is gathered in a local and copied at the end, so a failed call leaves the caller's
// structure untouched.
int PK_TOPOL_range(int first, int second, Kernel_range_result* result) {
  const char* routine = "PK_TOPOL_range";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!result) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  Kernel_range_result found;
  int code = 0;
  try {
    // Each side has its own conversion, even when both tags belong to one body, and each end must
    // be resolved through the conversion its shape came from.
    Kernel_shape a, b;
    TopoDS_Shape sa, sb;
    code = topology_shape(first, a, &sa);
    if (code == 0) code = topology_shape(second, b, &sb);
    if (code == 0) {
      BRepExtrema_DistShapeShape extrema(sa, sb);
      if (!extrema.IsDone() || extrema.NbSolution() < 1) code = KERNEL_EVALUATION_FAILED;
      if (code == 0) {
        found.distance = extrema.Value();
        // Several pairs of places can be equally near, as with two parallel faces; the first
        // solution OCCT lists is the one reported.
        code = range_end(a, extrema.SupportOnShape1(1), extrema.PointOnShape1(1), &found.end[0]);
        if (code == 0) code = range_end(b, extrema.SupportOnShape2(1), extrema.PointOnShape2(1), &found.end[1]);
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  *result = found;
  return kernel_result(routine, 0);
}

// The counterpart of PK_TOPOL_range for a bare position. It works on the body's kept conversion,
// so many points can be measured against one body without converting it each time.
int kernel_point_range(int topology, const double point[3], double* distance, Kernel_range_end* on) {
  const char* routine = "kernel_point_range";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!point || !distance || !on) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(point[k])) return kernel_result(routine, KERNEL_BAD_VALUE);
  const Store_object* o = nullptr;
  int code = kernel_lookup(&topology, &o);
  if (code == 0 && o->type != KT_BODY && o->type != KT_FACE && o->type != KT_EDGE && o->type != KT_VERTEX)
    code = KERNEL_WRONG_CLASS;
  // From here on each step runs only while code is 0, so an early failure falls through to the
  // single exit below without o or shape being used.
  const int body = code == 0 ? kernel_body_of(store(), topology) : 0;
  if (code == 0 && body == 0) code = KERNEL_BODY_INCOMPLETE;
  Kernel_range_end found;
  double d = 0;
  try {
    const Kernel_shape* shape = nullptr;
    if (code == 0) code = kernel_converted_body(body, &shape);
    TopoDS_Shape target;
    if (code == 0) {
      if (o->type == KT_BODY) target = shape->shape;
      else if (o->type == KT_FACE && shape->faces.count(topology)) target = shape->faces.at(topology);
      else if (o->type == KT_EDGE && shape->edges.count(topology)) target = shape->edges.at(topology);
      else if (o->type == KT_VERTEX && shape->vertices.count(topology)) target = shape->vertices.at(topology);
      else code = KERNEL_BODY_INCOMPLETE;
    }
    if (code == 0) {
      const TopoDS_Shape from = BRepBuilderAPI_MakeVertex(gp_Pnt(point[0], point[1], point[2])).Shape();
      // The point is the first shape and the topology the second, which is why only the second
      // support is read below.
      BRepExtrema_DistShapeShape extrema(from, target);
      if (!extrema.IsDone() || extrema.NbSolution() < 1) code = KERNEL_EVALUATION_FAILED;
      if (code == 0) {
        d = extrema.Value();
        code = range_end(*shape, extrema.SupportOnShape2(1), extrema.PointOnShape2(1), &found);
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  *distance = d;
  *on = found;
  return kernel_result(routine, 0);
}

// Adds a point that nothing refers to yet, the state PK_POINT_make_minimum_body requires of its
// input.
int PK_POINT_create(const double coords[3], int* point) {
  const char* routine = "PK_POINT_create";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!coords || !point) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(coords[k])) return kernel_result(routine, KERNEL_BAD_VALUE);
  int made = 0;
  const int code = kernel_add(kernel_record(KT_POINT, {kernel_reals({coords[0], coords[1], coords[2]})}), &made);
  if (code != 0) return kernel_result(routine, code);
  *point = made;
  return kernel_result(routine, 0);
}

// Wraps a free point in the smallest chain of topology that makes a body: vertex, loop, face,
// shell, body. Records are added from the bottom up because each links to the tag of the one
// before.
int PK_POINT_make_minimum_body(int point, int* body) {
  const char* routine = "PK_POINT_make_minimum_body";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!body) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(&point, KERNEL_CLASS_POINT, &o);
  // A point that another entity already uses is refused, so the new vertex is its only user.
  if (code == 0 && !store_users(store(), point).empty()) code = KERNEL_IN_USE;
  if (code != 0) return kernel_result(routine, code);
  Kernel_change change;
  if (!change.start()) return kernel_result(routine, KERNEL_NO_TAGS_LEFT);
  int tags[5] = {0, 0, 0, 0, 0};
  code = kernel_add(kernel_record(KT_VERTEX, {kernel_links({point}), kernel_reals({0})}), &tags[0]);
  if (code == 0) code = kernel_add(kernel_record(KT_LOOP, {kernel_links({}), kernel_links({tags[0]})}), &tags[1]);
  if (code == 0)
    code = kernel_add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({0}), kernel_links({tags[1]})}),
                      &tags[2]);
  if (code == 0) code = kernel_add(kernel_record(KT_SHELL, {kernel_links({tags[2]})}), &tags[3]);
  if (code == 0)
    code = kernel_add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_MINIMUM}), kernel_links({tags[3]})}),
                      &tags[4]);
  // The steps after a failure are skipped, and rolling back removes the records added so far, so
  // no partial chain stays in the store.
  if (code != 0) {
    change.roll_back();
    return kernel_result(routine, code);
  }
  change.finish();
  *body = tags[4];
  return kernel_result(routine, 0);
}

// Deletes bodies before everything else, whatever the order given. For {face 12, body 5} the order
// is 5, 12; if 12 belongs to 5 it goes with it and is then passed over instead of failing.
int PK_ENTITY_delete(int n_entities, const int* entities) {
  const char* routine = "PK_ENTITY_delete";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (n_entities < 0) return kernel_result(routine, KERNEL_BAD_VALUE);
  if (n_entities > 0 && !entities) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  std::vector<int> order;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < n_entities; ++k) {
      const Store_object* o = store_find(store(), entities[k]);
      // The first pass takes the bodies and the second the rest, including tags that name nothing;
      // within each pass the caller's order is kept.
      if ((o && o->type == KT_BODY) == (pass == 0)) order.push_back(entities[k]);
    }
  std::vector<bool> alive;
  // Recorded before the first deletion. This tells a tag that vanished during the call, or a
  // repeated one, from a tag that was never valid; the latter still reaches DELENT, whose code
  // decides.
  for (int tag : order) alive.push_back(store_find(store(), tag) != nullptr);
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Alive when the call began and gone now: it went with an entity
    // deleted before it.
    if (alive[k] && !store_find(store(), order[k])) continue;
    int ifail = 0;
    DELENT(&order[k], &ifail);
    // The first failure ends the call, and the entities after it in the order aren't tried.
    if (ifail != 0) return kernel_result(routine, ifail);
  }
  return kernel_result(routine, 0);
}
