// Field-by-field comparison of the topology, facetted, analytic, CSG and
// sketch records.
#include <string>

#include "gco/records/topology.h"
#include "tests/support/record_compare.h"

namespace {
// The cast is unchecked: the caller must pair each compare function with records of its own type,
// since the void pointer carries nothing to test.
template <class T>
const T& as(const void* record) {
  return *static_cast<const T*>(record);
}

// Names one element of a list, so at("face.edgecurve", 2) gives "face.edgecurve[2]".
std::string at(const char* name, int k) { return std::string(name) + "[" + std::to_string(k) + "]"; }

// Two loop lists of facets, as long as their first `ndom` loops.
void compare_loops(const std::string& name, const int* x, int x_ndom, const int* y, int y_ndom,
                   Differences& d) {
  // The size of the count is the number of loops and its sign is dropped, so -2 and 2 both measure
  // two loops. The length in ints has to be worked out from the list itself, because each loop
  // starts with its own point count.
  const int nx = facet_loop_length(x, x_ndom < 0 ? -x_ndom : x_ndom);
  const int ny = facet_loop_length(y, y_ndom < 0 ? -y_ndom : y_ndom);
  d.number((name + " length").c_str(), nx, ny);
  // One count serves both lists, so they are read only when the lengths agree; otherwise the
  // shorter one would be read past its end.
  if (nx == ny && nx > 0) d.ints(name.c_str(), x, y, nx);
}
}  // namespace

void compare_vertex(const void* a, const void* b, Differences& d) {
  const VERTEX& x = as<VERTEX>(a);
  const VERTEX& y = as<VERTEX>(b);
  d.number("vertex.record_type", x.record_type, y.record_type);
  d.reals("vertex.org", x.org, y.org, 3);
  d.number("vertex.solid", x.solid, y.solid);
  d.number("vertex.ncurves", x.ncurves, y.ncurves);
  // The edge list is as long as ncurves, so it can be walked in step only when both records have
  // the same count.
  if (x.ncurves == y.ncurves) d.ints("vertex.edgelist", x.edgelist, y.edgelist, x.ncurves);
}

void compare_edge(const void* a, const void* b, Differences& d) {
  const EDGE& x = as<EDGE>(a);
  const EDGE& y = as<EDGE>(b);
  d.number("edge.record_type", x.record_type, y.record_type);
  d.number("edge.curvid", x.curvid, y.curvid);
  d.number("edge.nface", x.nface, y.nface);
  // Both entries are compared whatever nface says, so an entry beyond nface has to match too.
  d.ints("edge.faceid", x.faceid, y.faceid, 2);
  d.ints("edge.vertid", x.vertid, y.vertid, 2);
  d.ints("edge.reserved", x.reserved, y.reserved, 4);
}

void compare_face(const void* a, const void* b, Differences& d) {
  const FACE& x = as<FACE>(a);
  const FACE& y = as<FACE>(b);
  d.number("face.record_type", x.record_type, y.record_type);
  d.number("face.solid", x.solid, y.solid);
  d.number("face.surfid", x.surfid, y.surfid);
  d.number("face.ndom", x.ndom, y.ndom);
  d.number("face.dirn", x.dirn, y.dirn);
  // ndom is the length of nedges, and nedges in turn gives the length of the per-use arrays, so
  // nothing below can be read in step once the domain counts differ.
  if (x.ndom != y.ndom) return;
  d.ints("face.nedges", x.nedges, y.nedges, x.ndom);
  // The per-use arrays run flat through all domains: domains of 3 and 1 uses give 4 entries, the
  // last of them belonging to the second domain.
  const int total = sum_counts(x.nedges, x.ndom);
  // Only the totals must agree to go on. Counts of {3, 1} against {2, 2} differ in nedges, yet
  // both have 4 uses, so the arrays are still compared.
  if (total != sum_counts(y.nedges, y.ndom)) return;
  d.ints("face.edgeptr", x.edgeptr, y.edgeptr, total);
  d.ints("face.direction", x.direction, y.direction, total);
  // The array of edge curves is optional as a whole, and with no uses there is nothing in it to
  // read.
  if (total < 1 || !d.both("face.edgecurve", x.edgecurve, y.edgecurve)) return;
  for (int k = 0; k < total; ++k) {
    const std::string name = at("face.edgecurve", k);
    // Single entries can be null as well, as in a face where only some uses have a curve; the loop
    // then goes on to the next use.
    if (!d.both(name.c_str(), x.edgecurve[k], y.edgecurve[k])) continue;
    // compare_pcurve knows nothing of the face, so the use's name is added to the place for the
    // length of the call, such as "face.edgecurve[2]." after the outer place. Putting the old
    // place back keeps the prefixes of successive uses from piling up.
    const std::string place = d.place();
    d.set_place(place + name + ".");
    compare_pcurve(x.edgecurve[k], y.edgecurve[k], d);
    d.set_place(place);
  }
}

void compare_brep(const void* a, const void* b, Differences& d) {
  const BREPSOL& x = as<BREPSOL>(a);
  const BREPSOL& y = as<BREPSOL>(b);
  d.number("brep.record_type", x.record_type, y.record_type);
  d.number("brep.complet", x.complet, y.complet);
  d.number("brep.nshells", x.nshells, y.nshells);
  if (x.nshells != y.nshells) return;
  d.ints("brep.nfaces", x.nfaces, y.nfaces, x.nshells);
  // The face ids of all shells stand in one list: shells of 2 and 1 faces give 3 ids. Equal totals
  // are enough to compare it, even when the split between shells differs.
  const int total = sum_counts(x.nfaces, x.nshells);
  if (total == sum_counts(y.nfaces, y.nshells)) d.ints("brep.faceid", x.faceid, y.faceid, total);
}

void compare_fsol(const void* a, const void* b, Differences& d) {
  const FCETSOL& x = as<FCETSOL>(a);
  const FCETSOL& y = as<FCETSOL>(b);
  d.number("fsol.record_type", x.record_type, y.record_type);
  d.number("fsol.npts", x.npts, y.npts);
  d.number("fsol.nfac", x.nfac, y.nfac);
  // The points are rows of three reals lying one after another, so they are compared as one run: 4
  // points make 12 reals. A count above zero is needed before the first row is addressed.
  if (x.npts == y.npts && x.npts > 0 && d.both("fsol.points", x.points, y.points))
    d.reals("fsol.points", &x.points[0][0], &y.points[0][0], 3 * x.npts);
  // The facets depend only on nfac, so they are compared even when the points could not be.
  if (x.nfac != y.nfac || x.nfac < 1 || !d.both("fsol.facets", x.facets, y.facets)) return;
  for (int k = 0; k < x.nfac; ++k) {
    const Facet& f = x.facets[k];
    const Facet& g = y.facets[k];
    const std::string name = at("fsol.facets", k);
    d.reals((name + ".normal").c_str(), f.normal, g.normal, 3);
    d.number((name + ".ndom").c_str(), f.ndom, g.ndom);
    // The loops of a facet are compared even when the two ndom values differ, as compare_loops
    // measures each list with its own count.
    compare_loops(name + ".loops", f.loops, f.ndom, g.loops, g.ndom, d);
    d.number((name + ".colour").c_str(), f.colour, g.colour);
  }
}

void compare_fsol2(const void* a, const void* b, Differences& d) {
  const FCETSOL2& x = as<FCETSOL2>(a);
  const FCETSOL2& y = as<FCETSOL2>(b);
  d.number("fsol2.record_type", x.record_type, y.record_type);
  d.number("fsol2.npts", x.npts, y.npts);
  d.number("fsol2.nfac", x.nfac, y.nfac);
  d.number("fsol2.nfaces", x.nfaces, y.nfaces);
  // Normals go with the points one to one and share their count. The two arrays are tested
  // separately, so that a missing one does not keep the other from being compared.
  if (x.npts == y.npts && x.npts > 0) {
    if (d.both("fsol2.points", x.points, y.points))
      d.reals("fsol2.points", &x.points[0][0], &y.points[0][0], 3 * x.npts);
    if (d.both("fsol2.normals", x.normals, y.normals))
      d.reals("fsol2.normals", &x.normals[0][0], &y.normals[0][0], 3 * x.npts);
  }
  // A block and not an early return, because the face groups further down are compared whatever
  // becomes of the facets.
  if (x.nfac == y.nfac && x.nfac > 0 && d.both("fsol2.facets", x.facets, y.facets)) {
    for (int k = 0; k < x.nfac; ++k) {
      const Facet2& f = x.facets[k];
      const Facet2& g = y.facets[k];
      const std::string name = at("fsol2.facets", k);
      d.number((name + ".type").c_str(), f.type, g.type);
      d.number((name + ".ndom").c_str(), f.ndom, g.ndom);
      d.number((name + ".face").c_str(), f.face, g.face);
      d.number((name + ".spare").c_str(), f.spare, g.spare);
      // A negative ndom is passed as 0 here, while compare_fsol takes its size: -2 means two loops
      // there and none here. The signed value itself has already been compared above.
      compare_loops(name + ".loops", f.loops, f.ndom < 0 ? 0 : f.ndom, g.loops,
                    g.ndom < 0 ? 0 : g.ndom, d);
      d.number((name + ".colour").c_str(), f.colour, g.colour);
    }
  }
  if (x.nfaces != y.nfaces || x.nfaces < 1 || !d.both("fsol2.ffac", x.ffac, y.ffac)) return;
  for (int k = 0; k < x.nfaces; ++k) {
    const std::string name = at("fsol2.ffac", k);
    // Each group is a record of its own behind a pointer, so both pointers are checked before
    // either is read.
    if (!d.both(name.c_str(), x.ffac[k], y.ffac[k])) continue;
    d.number((name + ".face").c_str(), x.ffac[k]->face, y.ffac[k]->face);
    d.number((name + ".nfacets").c_str(), x.ffac[k]->nfacets, y.ffac[k]->nfacets);
    // The length of the id list belongs to the group, so it is matched group by group.
    if (x.ffac[k]->nfacets == y.ffac[k]->nfacets)
      d.ints((name + ".facet_ids").c_str(), x.ffac[k]->facet_ids, y.ffac[k]->facet_ids,
             x.ffac[k]->nfacets);
  }
}

namespace {
// The three vectors of an analytic record.
template <class T>
void compare_axis_system(const std::string& type, const T& x, const T& y, Differences& d) {
  // A template, so that it serves any record type with these three members; the type text only
  // makes the names, "cone" giving "cone.ref_axis".
  d.reals((type + ".centre_point").c_str(), x.centre_point, y.centre_point, 3);
  d.reals((type + ".ref_axis").c_str(), x.ref_axis, y.ref_axis, 3);
  d.reals((type + ".centre_vector").c_str(), x.centre_vector, y.centre_vector, 3);
}
}  // namespace

void compare_cylinder(const void* a, const void* b, Differences& d) {
  const CYLINDER& x = as<CYLINDER>(a);
  const CYLINDER& y = as<CYLINDER>(b);
  d.number("cylinder.record_type", x.record_type, y.record_type);
  d.real("cylinder.radius", x.radius, y.radius);
  compare_axis_system("cylinder", x, y, d);
}

void compare_cone(const void* a, const void* b, Differences& d) {
  const CONE& x = as<CONE>(a);
  const CONE& y = as<CONE>(b);
  d.number("cone.record_type", x.record_type, y.record_type);
  d.real("cone.radius", x.radius, y.radius);
  d.real("cone.angle", x.angle, y.angle);
  compare_axis_system("cone", x, y, d);
}

void compare_torus(const void* a, const void* b, Differences& d) {
  const TORUS& x = as<TORUS>(a);
  const TORUS& y = as<TORUS>(b);
  d.number("torus.record_type", x.record_type, y.record_type);
  d.real("torus.major_radius", x.major_radius, y.major_radius);
  d.real("torus.minor_radius", x.minor_radius, y.minor_radius);
  compare_axis_system("torus", x, y, d);
}

void compare_csol(const void* a, const void* b, Differences& d) {
  const CSGSOL& x = as<CSGSOL>(a);
  const CSGSOL& y = as<CSGSOL>(b);
  d.number("csol.record_type", x.record_type, y.record_type);
  d.number("csol.noper", x.noper, y.noper);
  // Each operation is a row of three ints, so 2 operations are compared as one run of 6.
  if (x.noper == y.noper && x.noper > 0 && d.both("csol.oper", x.oper, y.oper))
    d.ints("csol.oper", &x.oper[0][0], &y.oper[0][0], 3 * x.noper);
  if (x.noper == y.noper) d.ints("csol.oper_status", x.oper_status, y.oper_status, x.noper);
  d.number("csol.nbreps", x.nbreps, y.nbreps);
  // The result is not used: the call stands outside the count test so that the two pointers are
  // looked at even when the counts differ.
  d.both("csol.brep_ids", x.brep_ids, y.brep_ids);
  if (x.nbreps == y.nbreps) d.ints("csol.brep_ids", x.brep_ids, y.brep_ids, x.nbreps);
}

void compare_sketch(const void* a, const void* b, Differences& d) {
  const SKETCH& x = as<SKETCH>(a);
  const SKETCH& y = as<SKETCH>(b);
  d.number("sketch.record_type", x.record_type, y.record_type);
  d.reals("sketch.cpln", x.cpln, y.cpln, 9);
  // One id list of both records with its counts, so that a single loop can treat all the lists
  // alike.
  struct List {
    const char* name;
    int nx, ny;
    const int *x, *y;
  };
  // The expression ids have no count of their own: they run parallel to the dimension ids, one for
  // each, and so both rows use no_of_dim2s. A difference in that count therefore concerns both
  // names.
  const List lists[] = {{"sketch.prim_ids", x.no_of_prims, y.no_of_prims, x.prim_ids, y.prim_ids},
                        {"sketch.geom_ids", x.no_of_geoms, y.no_of_geoms, x.geom_ids, y.geom_ids},
                        {"sketch.dim2_ids", x.no_of_dim2s, y.no_of_dim2s, x.dim2_ids, y.dim2_ids},
                        {"sketch.exp_ids", x.no_of_dim2s, y.no_of_dim2s, x.exp_ids, y.exp_ids},
                        {"sketch.con_ids", x.no_of_cons, y.no_of_cons, x.con_ids, y.con_ids}};
  for (const List& l : lists) {
    d.number((std::string(l.name) + " count").c_str(), l.nx, l.ny);
    d.both(l.name, l.x, l.y);
    if (l.nx == l.ny) d.ints(l.name, l.x, l.y, l.nx);
  }
}

void compare_constraint(const void* a, const void* b, Differences& d) {
  const CONSTRAINT& x = as<CONSTRAINT>(a);
  const CONSTRAINT& y = as<CONSTRAINT>(b);
  d.number("constraint.record_type", x.record_type, y.record_type);
  d.number("constraint.type", x.type, y.type);
  d.number("constraint.no_of_geoms", x.no_of_geoms, y.no_of_geoms);
  if (x.no_of_geoms != y.no_of_geoms || x.no_of_geoms < 1 ||
      !d.both("constraint.con_geoms", x.con_geoms, y.con_geoms))
    return;
  for (int k = 0; k < x.no_of_geoms; ++k) {
    const std::string name = at("constraint.con_geoms", k);
    // The geometries are held by pointer, so a pair is skipped when it cannot be read on both
    // sides, and the remaining pairs are still compared.
    if (!d.both(name.c_str(), x.con_geoms[k], y.con_geoms[k])) continue;
    const Constraint_geometry& f = *x.con_geoms[k];
    const Constraint_geometry& g = *y.con_geoms[k];
    d.number((name + ".geom_id").c_str(), f.geom_id, g.geom_id);
    d.number((name + ".vertex_type").c_str(), f.vertex_type, g.vertex_type);
    d.number((name + ".vertex_index").c_str(), f.vertex_index, g.vertex_index);
    d.number((name + ".use_help").c_str(), f.use_help, g.use_help);
    // The help point and parameter are compared whatever use_help holds, so values left in them
    // count as part of the record.
    d.reals((name + ".help_point").c_str(), f.help_point, g.help_point, 3);
    d.real((name + ".help_parm").c_str(), f.help_parm, g.help_parm);
  }
}

void compare_expression(const void* a, const void* b, Differences& d) {
  const EXPRESSION& x = as<EXPRESSION>(a);
  const EXPRESSION& y = as<EXPRESSION>(b);
  d.number("expression.record_type", x.record_type, y.record_type);
  d.number("expression.type", x.type, y.type);
  // The text pointer of an expression can be null, which whole_model_load_changes treats as
  // different from an empty text; it is handed on here as it is.
  d.text("expression.expression", x.expression, y.expression);
  d.real("expression.value", x.value, y.value);
  d.real("expression.lower_limit", x.lower_limit, y.lower_limit);
  d.real("expression.upper_limit", x.upper_limit, y.upper_limit);
}
