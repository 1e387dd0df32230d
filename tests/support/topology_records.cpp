// Sample records of the topology, facetted, analytic, CSG and sketch types.
#include "tests/support/topology_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/topology.h"
#include "tests/support/curve_records.h"

namespace topology_fixtures {
namespace {
const double ORIGIN[3] = {0, 0, 0};
const double Z_AXIS[3] = {0, 0, 1};
const double X_AXIS[3] = {1, 0, 0};
}  // namespace

// The caller owns the list. The samples hand it to a record, which then holds the only pointer to
// it.
int* int_list(std::initializer_list<int> values) {
  int* list = static_cast<int*>(gco_malloc(values.size() * sizeof(int)));
  int i = 0;
  for (int v : values) list[i++] = v;
  return list;
}

FACE* sample_face(int curves) {
  // Room is made for 2 domains and 4 uses, so the counts set next must add up to 4.
  FACE* f = create_face(CREATE_FACE_FULL, 30, 12, 2, 4, -1);
  f->nedges[0] = 3;
  f->nedges[1] = 1;
  const int edges[4] = {4, 5, 0, 6};
  const int dirs[4] = {1, -1, 1, -1};
  // Each row is the start and end (u, v) of one use. The first three run (0,0), (1,0), (1,1) and
  // back to (0,0), closing the first domain; the fourth is a single line for the second.
  const double uv[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}, {0.25, 0.5, 0.75, 0.5}};
  for (int k = 0; k < 4; ++k) {
    f->edgeptr[k] = edges[k];
    f->direction[k] = dirs[k];
    // Uses from `curves` on keep what create_face put there: with 3, the first domain has all its
    // curves and the second has none.
    if (k < curves)
      f->edgecurve[k] = curve_fixtures::nurbs_pcurve(
          1, {{uv[k][0], uv[k][1], 0, 1}, {uv[k][2], uv[k][3], 0, 1}}, {0, 1}, {0, 0, 0});
  }
  return f;
}

FCETSOL* sample_fsol() {
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 4, 2);
  // One third has no exact binary or decimal form, so a writer that drops digits changes it. As k
  // is an int, -k gives plain 0 for the first point and not a negative zero.
  for (int k = 0; k < 4; ++k) {
    f->points[k][0] = k * 0.1;
    f->points[k][1] = 1.0 / 3.0;
    f->points[k][2] = -k;
  }
  f->facets[0].ndom = 2;
  // Each loop is its point count followed by its point indices, so this reads as 3: 0 1 2 and 3: 2
  // 3 0, which is 8 ints. ndom must match the loops present, since the list has no end mark.
  f->facets[0].loops = int_list({3, 0, 1, 2, 3, 2, 3, 0});
  f->facets[0].normal[2] = 1;
  f->facets[0].colour = 0x1ff0000;
  f->facets[1].ndom = 1;
  f->facets[1].loops = int_list({3, 3, 2, 1});
  f->facets[1].normal[0] = -1;
  return f;
}

// `groups` may be 0 to 2, because group g lists facet g and there are two facets. With 0 the group
// fields stay as create_fsol2 left them.
FCETSOL2* sample_fsol2(int groups) {
  FCETSOL2* f = create_fsol2(CREATE_FSOL2_FULL, 3, 2);
  for (int k = 0; k < 3; ++k) {
    f->points[k][k] = 1.5;
    f->normals[k][2] = 1;
  }
  f->facets[0] = {2, 1, 25, -1, int_list({3, 0, 1, 2}), 0x1000000};
  f->facets[1] = {3, 1, 26, 4, int_list({3, 2, 1, 0}), 0x10203};
  if (groups > 0) {
    f->nfaces = groups;
    f->ffac = static_cast<Face_facets**>(gco_calloc(groups, sizeof(Face_facets*)));
    for (int g = 0; g < groups; ++g) {
      f->ffac[g] = static_cast<Face_facets*>(gco_calloc(1, sizeof(Face_facets)));
      // Groups 0 and 1 get faces 25 and 26, the same numbers the two facets above carry, so facets
      // and groups agree.
      f->ffac[g]->face = 25 + g;
      f->ffac[g]->nfacets = 1;
      f->ffac[g]->facet_ids = int_list({g});
    }
  }
  return f;
}

CONSTRAINT* sample_constraint() {
  const double help[3] = {1.25, -2.5, 0};
  Constraint_geometry* a = create_constraint_geometry(CREATE_CONSTRAINT_FULL, 5, 1, 0, 1, help, 0);
  Constraint_geometry* b =
      create_constraint_geometry(CREATE_CONSTRAINT_FULL, 6, 2, 7, 2, help, 0.5);
  Constraint_geometry* geoms[2] = {a, b};
  CONSTRAINT* k = create_gco_constraint(CREATE_CONSTRAINT_FULL, 4, 2, geoms);
  // Both geometries still belong to this function after the constraint is made, so they are freed
  // here; the constraint has to stand without them.
  gco_free_and_null(a);
  gco_free_and_null(b);
  return k;
}

// The list is built once, on the first call, and stays for the whole run, so references into it
// remain valid. It holds makers and not records: each call of make gives a new record that the
// caller has to take over. Names must be unique, as sample returns the first match.
const std::vector<Sample>& samples() {
  static const std::vector<Sample> all = {
      {"vertex", GCO_VERTEX,
       [] {
         const double org[3] = {10, -20.5, 1e-3};
         const int edges[3] = {4, 5, 6};
         return create_vertex(CREATE_VERTEX_FULL, org, 1, 3, edges);
       }},
      {"vertex without edges", GCO_VERTEX,
       [] { return create_vertex(CREATE_VERTEX_FULL, ORIGIN, 1, 0, nullptr); }},
      {"edge", GCO_EDGE,
       [] {
         const int faces[2] = {8, 9};
         const int verts[2] = {2, 3};
         return create_edge(CREATE_EDGE_FULL, 7, 2, faces, verts);
       }},
      {"face", GCO_FACE, [] { return sample_face(4); }},
      {"face with some edge curves", GCO_FACE, [] { return sample_face(3); }},
      {"face without domains", GCO_FACE,
       [] { return create_face(CREATE_FACE_FULL, 30, 12, 0, 0, -1); }},
      {"brep", GCO_BREPSOL,
       [] {
         // The shell counts 2 and 1 must add up to the 3 face ids below.
         const int shells[2] = {2, 1};
         const int faces[3] = {5, 6, 9};
         return create_bsolid(CREATE_BSOLID_FULL, 0, 2, shells, faces);
       }},
      {"fsol", GCO_FCETSOL, [] { return sample_fsol(); }},
      {"fsol without facets", GCO_FCETSOL, [] { return create_fsol(CREATE_FSOL_FULL, 0, 0); }},
      {"fsol2", GCO_FCETSOL2, [] { return sample_fsol2(2); }},
      {"fsol2 without groups", GCO_FCETSOL2, [] { return sample_fsol2(0); }},
      {"cylinder", GCO_CYLINDER,
       [] { return create_cylinder(CREATE_CYLINDER_FULL, 2.5, ORIGIN, X_AXIS, Z_AXIS); }},
      {"sphere", GCO_SPHERE,
       [] { return create_sphere(CREATE_SPHERE_FULL, 0.1, ORIGIN, X_AXIS, Z_AXIS); }},
      {"cone", GCO_CONE,
       [] { return create_cone(CREATE_CONE_FULL, 3, 0.25, Z_AXIS, X_AXIS, Z_AXIS); }},
      {"torus", GCO_TORUS,
       [] { return create_torus(CREATE_TORUS_FULL, 5, 1.0 / 7, X_AXIS, X_AXIS, Z_AXIS); }},
      {"csol", GCO_CSGSOL,
       [] {
         const int oper[2][3] = {{1, 12, 15}, {3, -1, 20}};
         const int status[2] = {0, -2};
         const int breps[2] = {40, 41};
         return create_csol(CREATE_CSOL_FULL, 2, oper, status, 2, breps);
       }},
      {"csol without breps", GCO_CSGSOL,
       [] {
         const int oper[1][3] = {{0, 12, 0}};
         const int status[1] = {0};
         return create_csol(CREATE_CSOL_FULL, 1, oper, status, 0, nullptr);
       }},
      {"sketch", GCO_SKETCH,
       [] {
         const double plane[9] = {1, 2, 3, 0, 1, 0, -1, 0, 0};
         // dims and exps are parallel and share the one count of 1 passed below.
         const int geoms[2] = {5, 6}, dims[1] = {10}, exps[1] = {-1}, cons[2] = {11, 12};
         return create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 2, geoms, 1, dims, exps, 2,
                              cons);
       }},
      {"constraint", GCO_CONSTRAINT, [] { return sample_constraint(); }},
      {"expression", GCO_EXPRESSION,
       [] { return create_expression(CREATE_EXPRESSION_FULL, 0, "p3=p1*2", 8, -1e20, 1e20); }},
      {"empty expression", GCO_EXPRESSION, [] { return create_expression(0); }},
  };
  return all;
}

const Sample& sample(const char* name) {
  for (const Sample& s : samples())
    if (std::strcmp(s.name, name) == 0) return s;
  // ADD_FAILURE marks the test as failed but does not stop it, and a reference must still be
  // returned, so the caller goes on with the first sample.
  ADD_FAILURE() << "no sample record named " << name;
  return samples().front();
}

}  // namespace topology_fixtures
