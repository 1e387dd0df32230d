// Facetted models of bodies: a sphere and a cube facetted face by face
// (facets per face, face ids matching the body's faces, vertices on the
// surfaces within the tolerance), models made facet by facet (no faces),
// the default facet parameters, what a part file and an undo keep, and
// the refusals and faults of each routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_undo.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"

using namespace nx_feature_support;

namespace {

constexpr double kTolerance = 0.01;  // mm

UF_FACET_parameters_t parameters(int max_edges, bool faces) {
  UF_FACET_parameters_t p;
  UF_FACET_INIT_PARAMETERS(&p);
  EXPECT_EQ(UF_FACET_ask_default_parameters(&p), 0);
  p.max_facet_edges = max_edges;
  p.surface_dist_tolerance = kTolerance;
  p.surface_angular_tolerance = 0.2;
  p.store_face_tags = faces ? 1 : 0;
  return p;
}

std::vector<tag_t> faces_of(tag_t body) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  std::vector<tag_t> faces;
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &f);
    faces.push_back(f);
  }
  UF_MODL_delete_list(&list);
  return faces;
}

std::vector<int> all_facets(tag_t model) {
  std::vector<int> ids;
  int id = UF_FACET_NULL_FACET_ID;
  while (UF_FACET_cycle_facets(model, &id) == 0 && id != UF_FACET_NULL_FACET_ID) ids.push_back(id);
  return ids;
}

std::vector<int> facets_in_face(tag_t model, int face_id) {
  std::vector<int> ids;
  int id = UF_FACET_NULL_FACET_ID;
  while (UF_FACET_cycle_facets_in_face(model, face_id, &id) == 0 && id != UF_FACET_NULL_FACET_ID) ids.push_back(id);
  return ids;
}

struct Facet {
  std::vector<Vec> vertices, normals;
};

Facet facet(tag_t model, int id) {
  double v[UF_FACET_MAX_VERTICES][3], n[UF_FACET_MAX_VERTICES][3];
  int nv = 0, nn = 0, counted = 0;
  EXPECT_EQ(UF_FACET_ask_vertices_of_facet(model, id, &nv, v), 0);
  EXPECT_EQ(UF_FACET_ask_normals_of_facet(model, id, &nn, n), 0);
  EXPECT_EQ(UF_FACET_ask_num_verts_in_facet(model, id, &counted), 0);
  EXPECT_EQ(nv, nn);
  EXPECT_EQ(nv, counted);
  Facet f;
  for (int k = 0; k < nv; ++k) {
    f.vertices.push_back({v[k][0], v[k][1], v[k][2]});
    f.normals.push_back({n[k][0], n[k][1], n[k][2]});
  }
  return f;
}

double distance(const Vec& a, const Vec& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

tag_t sphere_body(double radius) {
  tag_t feature = NULL_TAG;
  const double centre[3] = {0, 0, 0};
  EXPECT_EQ(UF_MODL_create_sphere1(UF_NULLSIGN, centre, text(2 * radius).c_str(), &feature), 0);
  return body_of(feature);
}

// The facets of a body, face by face: every facet of the model lies in
// exactly one face id, each face id names the body's face of its index,
// every vertex lies on its face, and the normals turn out of the body.
struct Shape_case {
  const char* name;
  std::function<tag_t()> make;
  int max_edges;
  std::function<void(const Facet&, tag_t face)> check;  // per facet, with its body face
  int facets_per_face;                                   // 0: not fixed
};

TEST_F(Nx_test, ASphereAndACubeAreFacettedFaceByFace) {
  const Shape_case cases[] = {
      {"sphere", [] { return sphere_body(5); }, 3,
       [](const Facet& f, tag_t) {
         Vec centroid{0, 0, 0};
         for (std::size_t k = 0; k < f.vertices.size(); ++k) {
           const Vec& v = f.vertices[k];
           EXPECT_NEAR(distance(v, {0, 0, 0}), 5, 1e-6);
           for (int c = 0; c < 3; ++c) {
             EXPECT_NEAR(f.normals[k][c], v[c] / 5, 1e-6);
             centroid[c] += v[c] / static_cast<double>(f.vertices.size());
           }
         }
         // Its vertices run anticlockwise seen from outside.
         const Vec a = f.vertices[0], b = f.vertices[1], c = f.vertices[2];
         const Vec u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - b[0], c[1] - b[1], c[2] - b[2]};
         const Vec turn{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
         EXPECT_GT(turn[0] * a[0] + turn[1] * a[1] + turn[2] * a[2], 0);
         // The facet leaves the sphere by at most the tolerance.
         EXPECT_GE(distance(centroid, {0, 0, 0}), 5 - kTolerance - 1e-9);
       },
       0},
      {"cube in triangles", [] { return body_of(block({0, 0, 0}, 10, 10, 10)); }, 3, nullptr, 2},
      {"cube in squares", [] { return body_of(block({0, 0, 0}, 10, 10, 10)); }, 30, nullptr, 1},
  };
  for (const Shape_case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t body = c.make();
    const UF_FACET_parameters_t p = parameters(c.max_edges, true);
    tag_t model = NULL_TAG;
    ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
    tag_t solid = NULL_TAG;
    ASSERT_EQ(UF_FACET_ask_solid_of_model(model, &solid), 0);
    EXPECT_EQ(solid, body);
    const std::vector<tag_t> faces = faces_of(body);
    int n_faces = 0;
    ASSERT_EQ(UF_FACET_ask_num_faces(model, &n_faces), 0);
    ASSERT_EQ(n_faces, static_cast<int>(faces.size()));
    std::set<int> seen;
    for (int id = 0; id < n_faces; ++id) {
      tag_t face = NULL_TAG;
      ASSERT_EQ(UF_FACET_ask_solid_face_of_face_id(model, id, &face), 0);
      EXPECT_EQ(face, faces[static_cast<std::size_t>(id)]);
      int back = -5;
      ASSERT_EQ(UF_FACET_ask_face_id_of_solid_face(model, face, &back), 0);
      EXPECT_EQ(back, id);
      int count = -1;
      ASSERT_EQ(UF_FACET_ask_num_facets_in_face(model, id, &count), 0);
      const std::vector<int> in_face = facets_in_face(model, id);
      EXPECT_EQ(static_cast<int>(in_face.size()), count);
      EXPECT_GT(count, 0);
      if (c.facets_per_face) {
        EXPECT_EQ(count, c.facets_per_face);
      }
      for (int f : in_face) {
        int owner = -5;
        ASSERT_EQ(UF_FACET_ask_face_id_of_facet(model, f, &owner), 0);
        EXPECT_EQ(owner, id);
        EXPECT_TRUE(seen.insert(f).second) << "facet " << f << " in two faces";
        const Facet shape = facet(model, f);
        EXPECT_GE(shape.vertices.size(), 3u);
        EXPECT_LE(static_cast<int>(shape.vertices.size()), c.max_edges);
        for (const Vec& v : shape.vertices) {
          double uv[2], on[3];
          ASSERT_EQ(UF_MODL_ask_face_parm(face, v.data(), uv, on), 0);
          EXPECT_NEAR(distance(v, {on[0], on[1], on[2]}), 0, 1e-6);
        }
        if (c.check) c.check(shape, face);
      }
    }
    EXPECT_EQ(seen.size(), all_facets(model).size());
    int total = 0;
    ASSERT_EQ(UF_FACET_ask_n_facets_in_model(model, &total), 0);
    EXPECT_EQ(total, static_cast<int>(seen.size()));
    int n_models = 0;
    tag_t* models = nullptr;
    ASSERT_EQ(UF_FACET_ask_models_of_solid(body, &n_models, &models), 0);
    ASSERT_EQ(n_models, 1);
    EXPECT_EQ(models[0], model);
    UF_free(models);
  }
}

TEST_F(Nx_test, CubeFacetsRunAnticlockwiseAboutTheOutwardNormal) {
  const tag_t body = body_of(block({0, 0, 0}, 10, 10, 10));
  const UF_FACET_parameters_t p = parameters(4, true);
  tag_t model = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  ASSERT_EQ(all_facets(model).size(), 6u);
  for (int id : all_facets(model)) {
    const Facet f = facet(model, id);
    ASSERT_EQ(f.vertices.size(), 4u);
    const Vec& n = f.normals[0];
    // Out of the cube: the normal points from the centre to the facet.
    Vec mid{0, 0, 0};
    for (const Vec& v : f.vertices)
      for (int c = 0; c < 3; ++c) mid[c] += v[c] / 4;
    EXPECT_GT((mid[0] - 5) * n[0] + (mid[1] - 5) * n[1] + (mid[2] - 5) * n[2], 4.9);
    const Vec a = f.vertices[0], b = f.vertices[1], c = f.vertices[2];
    const Vec u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    const Vec turn{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    EXPECT_GT(turn[0] * n[0] + turn[1] * n[1] + turn[2] * n[2], 0);
  }
}

// A hole's faces turn their normals towards the hole's axis, and every
// facet runs anticlockwise about its normals, outside and in.
TEST_F(Nx_test, TheFacetsOfAHoleFaceItsAxis) {
  const tag_t body = body_of(block({0, 0, 0}, 20, 20, 10));
  int n = 0;
  tag_t* pieces = nullptr;
  ASSERT_EQ(UF_MODL_subtract_bodies(body, body_of(cylinder({10, 10, -1}, {0, 0, 1}, 12, 8)), &n, &pieces), 0);
  UF_free(pieces);
  const UF_FACET_parameters_t p = parameters(3, true);
  tag_t model = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  int inside = 0;
  for (int id : all_facets(model)) {
    const Facet f = facet(model, id);
    const Vec a = f.vertices[0], b = f.vertices[1], c = f.vertices[2];
    const Vec u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    const Vec turn{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const Vec& normal = f.normals[0];
    EXPECT_GT(turn[0] * normal[0] + turn[1] * normal[1] + turn[2] * normal[2], 0) << "facet " << id;
    for (std::size_t k = 0; k < f.vertices.size(); ++k) {
      const Vec& v = f.vertices[k];
      const double off = std::hypot(v[0] - 10, v[1] - 10);
      if (std::fabs(off - 4) > 1e-6 || std::fabs(f.normals[k][2]) > 1e-9) continue;
      ++inside;
      EXPECT_GT((10 - v[0]) * f.normals[k][0] + (10 - v[1]) * f.normals[k][1], 0) << "facet " << id;
    }
  }
  EXPECT_GT(inside, 0);
}

TEST_F(Nx_test, WithoutFaceTagsAndForAModelMadeByFacetsThereAreNoFaces) {
  const tag_t body = body_of(block({0, 0, 0}, 10, 20, 30));
  const UF_FACET_parameters_t p = parameters(3, false);
  tag_t facetted = NULL_TAG, made = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &facetted), 0);
  ASSERT_EQ(UF_FACET_create_model(part, &made), 0);
  const double v[3][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  const int none[3] = {-1, -1, -1};
  int id = -5;
  ASSERT_EQ(UF_FACET_add_facet_to_model(made, 3, v, nullptr, none, &id), 0);
  ASSERT_EQ(UF_FACET_model_edits_done(made), 0);
  for (tag_t model : {facetted, made}) {
    int n_faces = -1;
    ASSERT_EQ(UF_FACET_ask_num_faces(model, &n_faces), 0);
    EXPECT_EQ(n_faces, 0);
    for (int f : all_facets(model)) {
      int face_id = 7;
      ASSERT_EQ(UF_FACET_ask_face_id_of_facet(model, f, &face_id), 0);
      EXPECT_EQ(face_id, UF_FACET_NULL_FACE_ID);
    }
    int count = 0;
    EXPECT_EQ(UF_FACET_ask_num_facets_in_face(model, 0, &count), UF_ERR_BAD_VALUE);
    int cycled = UF_FACET_NULL_FACET_ID;
    EXPECT_EQ(UF_FACET_cycle_facets_in_face(model, UF_FACET_NULL_FACE_ID, &cycled), UF_ERR_BAD_VALUE);
  }
  EXPECT_EQ(all_facets(facetted).size(), 12u);
  tag_t solid = 1;
  ASSERT_EQ(UF_FACET_ask_solid_of_model(facetted, &solid), 0);
  EXPECT_EQ(solid, body);
  ASSERT_EQ(UF_FACET_ask_solid_of_model(made, &solid), 0);
  EXPECT_EQ(solid, NULL_TAG);
  int face_id = 3;
  ASSERT_EQ(UF_FACET_ask_face_id_of_solid_face(facetted, faces_of(body)[0], &face_id), 0);
  EXPECT_EQ(face_id, UF_FACET_NULL_FACE_ID);
  // A facet made without normals answers the normal of its plane (its
  // vertices run clockwise about +z, so -z).
  const Facet f = facet(made, 0);
  for (const Vec& n : f.normals) EXPECT_EQ(n, (Vec{0, 0, -1}));
}

TEST_F(Nx_test, DefaultFacetParametersAreAskedAndSetWithinTheirRanges) {
  UF_FACET_parameters_t p;
  UF_FACET_INIT_PARAMETERS(&p);
  EXPECT_EQ(p.version, UF_FACET_PARAMETERS_VERSION);
  EXPECT_EQ(p.max_facet_edges, 3);
  ASSERT_EQ(UF_FACET_ask_default_parameters(&p), 0);
  EXPECT_EQ(p.max_facet_edges, 3);
  EXPECT_EQ(p.surface_dist_tolerance, 0.01);
  EXPECT_EQ(p.store_face_tags, 0);
  UF_FACET_parameters_t raw = p;
  raw.version = 0;
  EXPECT_EQ(UF_FACET_ask_default_parameters(&raw), UF_ERR_BAD_VALUE) << "an uninitialised record";
  p.max_facet_edges = 30;
  p.store_face_tags = 1;
  p.surface_dist_tolerance = 0.05;
  ASSERT_EQ(UF_FACET_set_default_parameters(&p), 0);
  struct Case {
    const char* what;
    std::function<void(UF_FACET_parameters_t&)> spoil;
  };
  const Case refused[] = {
      {"two edges", [](UF_FACET_parameters_t& q) { q.max_facet_edges = 2; }},
      {"beyond the vertex limit", [](UF_FACET_parameters_t& q) { q.max_facet_edges = UF_FACET_MAX_VERTICES + 1; }},
      {"no distance", [](UF_FACET_parameters_t& q) { q.surface_dist_tolerance = 0; }},
      {"no number", [](UF_FACET_parameters_t& q) { q.surface_dist_tolerance = std::nan(""); }},
      {"no angle", [](UF_FACET_parameters_t& q) { q.surface_angular_tolerance = 0; }},
      {"half a turn", [](UF_FACET_parameters_t& q) { q.surface_angular_tolerance = M_PI; }},
      {"another version", [](UF_FACET_parameters_t& q) { q.version = 1; }},
  };
  const tag_t body = body_of(block({0, 0, 0}, 1, 1, 1));
  for (const Case& c : refused) {
    UF_FACET_parameters_t q = p;
    c.spoil(q);
    EXPECT_EQ(UF_FACET_set_default_parameters(&q), UF_ERR_BAD_VALUE) << c.what;
    tag_t model = 5;
    EXPECT_EQ(UF_FACET_facet_solid(body, &q, &model), UF_ERR_BAD_VALUE) << c.what;
    EXPECT_EQ(model, NULL_TAG) << c.what;
  }
  UF_FACET_parameters_t back;
  UF_FACET_INIT_PARAMETERS(&back);
  ASSERT_EQ(UF_FACET_ask_default_parameters(&back), 0);
  EXPECT_EQ(back.max_facet_edges, 30);
  EXPECT_EQ(back.surface_dist_tolerance, 0.05);
  EXPECT_EQ(back.store_face_tags, 1);
  EXPECT_EQ(count(part, UF_faceted_model_type), 0);
  // A new session starts from the first defaults.
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  UF_FACET_INIT_PARAMETERS(&back);
  ASSERT_EQ(UF_FACET_ask_default_parameters(&back), 0);
  EXPECT_EQ(back.max_facet_edges, 3);
  EXPECT_EQ(back.store_face_tags, 0);
}

TEST_F(Nx_test, AFacettedSolidUnderAMarkIsUndoneAndAPartFileKeepsItsFacets) {
  const tag_t body = body_of(block({0, 0, 0}, 10, 10, 10));
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string before = read_whole_file(file("part"));
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Start", &mark), 0);
  const UF_FACET_parameters_t p = parameters(4, true);
  tag_t model = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  EXPECT_EQ(UF_OBJ_ask_status(model), UF_OBJ_DELETED);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_EQ(read_whole_file(file("part")), before);

  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string saved = read_whole_file(file("part"));
  ASSERT_EQ(UF_PART_close_all(), 0);
  // The facets come back with the model's solid and faces.
  const std::string reopened = nx_part_report(file("part"), file("again"));
  EXPECT_NE(reopened.find("count facet_model 1\n"), std::string::npos) << reopened;
  EXPECT_NE(reopened.find("facet_model facet_model#1 faces 6 facets 6\n"), std::string::npos) << reopened;
  EXPECT_EQ(read_whole_file(file("again")), saved);
}

// The first facet model of a part (by cycling).
tag_t first_model(tag_t part) {
  tag_t model = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_faceted_model_type, &model), 0);
  return model;
}

// What a model answers of its solid: the solid, then per face id the face
// and the facets (by cycling) that lie in it.
struct Model_answers {
  tag_t solid = NULL_TAG;
  std::vector<tag_t> faces;
  std::vector<std::vector<int>> facets;
};

Model_answers answers_of(tag_t model) {
  Model_answers a;
  EXPECT_EQ(UF_FACET_ask_solid_of_model(model, &a.solid), 0);
  int n = 0;
  EXPECT_EQ(UF_FACET_ask_num_faces(model, &n), 0);
  for (int id = 0; id < n; ++id) {
    tag_t face = NULL_TAG;
    EXPECT_EQ(UF_FACET_ask_solid_face_of_face_id(model, id, &face), 0);
    a.faces.push_back(face);
    a.facets.push_back(facets_in_face(model, id));
  }
  return a;
}

TEST_F(Nx_test, AFacettedSolidsModelReopenedKeepsItsSolidFacesAndFaceIds) {
  const tag_t body = body_of(block({0, 0, 0}, 10, 20, 30));
  ASSERT_EQ(UF_OBJ_set_name(body, "BOX"), 0);
  const UF_FACET_parameters_t p = parameters(3, true);
  tag_t model = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  const Model_answers before = answers_of(model);
  ASSERT_EQ(before.faces.size(), 6u);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string saved = read_whole_file(file("part"));
  ASSERT_EQ(UF_PART_close_all(), 0);
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &load), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&load);
  tag_t box = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("BOX", &box), 0);
  ASSERT_NE(box, NULL_TAG);
  const tag_t again = first_model(opened);
  ASSERT_NE(again, NULL_TAG);
  const Model_answers after = answers_of(again);
  EXPECT_EQ(after.solid, box);
  const std::vector<tag_t> faces = faces_of(box);
  EXPECT_EQ(after.faces, faces) << "face id k names the body's k-th face";
  EXPECT_EQ(after.facets, before.facets) << "each facet keeps its face id";
  int n_models = 0;
  tag_t* models = nullptr;
  ASSERT_EQ(UF_FACET_ask_models_of_solid(box, &n_models, &models), 0);
  ASSERT_EQ(n_models, 1);
  EXPECT_EQ(models[0], again);
  UF_free(models);
  for (std::size_t k = 0; k < faces.size(); ++k) {
    int id = -5;
    ASSERT_EQ(UF_FACET_ask_face_id_of_solid_face(again, faces[k], &id), 0);
    EXPECT_EQ(id, static_cast<int>(k));
  }
  ASSERT_EQ(UF_PART_save_as(file("again").c_str()), 0);
  EXPECT_TRUE(read_whole_file(file("again")) == saved) << "the text changed";
  ASSERT_EQ(UF_PART_close_all(), 0);

  // The same part in the older text, which kept no solid, faces or face
  // ids: its model opens with its facets, no faces and no solid.
  std::string old = saved;
  ASSERT_EQ(old.rfind("gcv_store 1 nxopen 7\n", 0), 0u);
  old.replace(0, std::strlen("gcv_store 1 nxopen 7"), "gcv_store 1 nxopen 4");
  std::istringstream in(old);
  std::string line, v4;
  int cut = 0;
  while (std::getline(in, line)) {
    if (line.find(" facet_model ") != std::string::npos) {
      // Its last three properties: i1 <body>, i6 <faces>, i<f> <face ids>.
      for (int k = 0; k < 3; ++k) line.erase(line.rfind(" i"));
      ++cut;
    }
    v4 += line + '\n';
  }
  ASSERT_EQ(cut, 1);
  std::ofstream(file("older"), std::ios::binary) << v4;
  const std::string report = nx_part_report(file("older"));
  EXPECT_NE(report.find("facet_model facet_model#1 faces 0 facets "), std::string::npos) << report;
  ASSERT_EQ(UF_PART_open(file("older").c_str(), &opened, &load), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&load);
  const Model_answers older = answers_of(first_model(opened));
  EXPECT_EQ(older.solid, NULL_TAG);
  EXPECT_TRUE(older.faces.empty());
  int face_id = 3;
  ASSERT_EQ(UF_FACET_ask_face_id_of_facet(first_model(opened), 0, &face_id), 0);
  EXPECT_EQ(face_id, UF_FACET_NULL_FACE_ID);
}

TEST_F(Nx_test, FacetQueriesRefuseDeadTagsOtherObjectsAndBadIds) {
  const tag_t body = body_of(block({0, 0, 0}, 10, 10, 10));
  const UF_FACET_parameters_t p = parameters(3, true);
  tag_t model = NULL_TAG, dead = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &dead), 0);
  ASSERT_EQ(UF_OBJ_delete_object(dead), 0);
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  int n = 0, id = UF_FACET_NULL_FACET_ID;
  tag_t t = NULL_TAG;
  double xyz[UF_FACET_MAX_VERTICES][3];
  for (tag_t wrong : {dead, line}) {
    const int status = wrong == dead ? UF_ERR_BAD_TAG : UF_ERR_WRONG_CLASS;
    EXPECT_EQ(UF_FACET_ask_num_faces(wrong, &n), status);
    EXPECT_EQ(UF_FACET_ask_num_facets_in_face(wrong, 0, &n), status);
    EXPECT_EQ(UF_FACET_cycle_facets(wrong, &id), status);
    EXPECT_EQ(UF_FACET_cycle_facets_in_face(wrong, 0, &id), status);
    EXPECT_EQ(UF_FACET_ask_num_verts_in_facet(wrong, 0, &n), status);
    EXPECT_EQ(UF_FACET_ask_normals_of_facet(wrong, 0, &n, xyz), status);
    EXPECT_EQ(UF_FACET_ask_face_id_of_facet(wrong, 0, &n), status);
    EXPECT_EQ(UF_FACET_ask_solid_face_of_face_id(wrong, 0, &t), status);
    EXPECT_EQ(UF_FACET_ask_face_id_of_solid_face(wrong, faces_of(body)[0], &n), status);
    EXPECT_EQ(UF_FACET_ask_solid_of_model(wrong, &t), status);
    EXPECT_EQ(UF_FACET_facet_solid(wrong, &p, &t), status);
    tag_t* models = nullptr;
    EXPECT_EQ(UF_FACET_ask_models_of_solid(wrong, &n, &models), status);
  }
  EXPECT_EQ(UF_FACET_ask_face_id_of_solid_face(model, line, &n), UF_ERR_WRONG_CLASS);
  const int facets = static_cast<int>(all_facets(model).size());
  for (int bad : {-2, facets, facets + 7}) {
    EXPECT_EQ(UF_FACET_ask_num_verts_in_facet(model, bad, &n), UF_ERR_BAD_VALUE) << bad;
    EXPECT_EQ(UF_FACET_ask_normals_of_facet(model, bad, &n, xyz), UF_ERR_BAD_VALUE) << bad;
    EXPECT_EQ(UF_FACET_ask_face_id_of_facet(model, bad, &n), UF_ERR_BAD_VALUE) << bad;
    id = bad;
    EXPECT_EQ(UF_FACET_cycle_facets(model, &id), UF_ERR_BAD_VALUE) << bad;
  }
  for (int bad : {-1, 6}) {
    EXPECT_EQ(UF_FACET_ask_num_facets_in_face(model, bad, &n), UF_ERR_BAD_VALUE) << bad;
    EXPECT_EQ(UF_FACET_ask_solid_face_of_face_id(model, bad, &t), UF_ERR_BAD_VALUE) << bad;
  }
  // A facet of another face does not continue a face's cycle.
  id = facets_in_face(model, 1).front();
  EXPECT_EQ(UF_FACET_cycle_facets_in_face(model, 0, &id), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_FACET_ask_num_faces(model, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_FACET_facet_solid(body, nullptr, &t), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_FACET_set_default_parameters(nullptr), UF_ERR_NULL_ARGUMENT);
  // A solid gone since the facetting, and its faces, answer no tag.
  ASSERT_EQ(UF_OBJ_delete_object(body), 0);
  ASSERT_EQ(UF_FACET_ask_solid_of_model(model, &t), 0);
  EXPECT_EQ(t, NULL_TAG);
  for (int face_id = 0; face_id < 6; ++face_id) {
    t = 1;
    ASSERT_EQ(UF_FACET_ask_solid_face_of_face_id(model, face_id, &t), 0);
    EXPECT_EQ(t, NULL_TAG);
  }
  EXPECT_EQ(static_cast<int>(all_facets(model).size()), facets) << "the model keeps its facets";
}

TEST_F(Nx_test, EachFacetRoutineAnswersItsFault) {
  const tag_t body = body_of(block({0, 0, 0}, 10, 10, 10));
  const UF_FACET_parameters_t p = parameters(3, true);
  tag_t model = NULL_TAG;
  ASSERT_EQ(UF_FACET_facet_solid(body, &p, &model), 0);
  const tag_t face = faces_of(body)[0];
  int n = 0, id = UF_FACET_NULL_FACET_ID;
  tag_t t = NULL_TAG, *models = nullptr;
  double xyz[UF_FACET_MAX_VERTICES][3];
  UF_FACET_parameters_t q = p;
  struct Case {
    const char* routine;
    std::function<int()> call;
  };
  const Case cases[] = {
      {"UF_FACET_ask_default_parameters", [&] { return UF_FACET_ask_default_parameters(&q); }},
      {"UF_FACET_set_default_parameters", [&] { return UF_FACET_set_default_parameters(&p); }},
      {"UF_FACET_facet_solid", [&] { return UF_FACET_facet_solid(body, &p, &t); }},
      {"UF_FACET_ask_solid_of_model", [&] { return UF_FACET_ask_solid_of_model(model, &t); }},
      {"UF_FACET_ask_models_of_solid", [&] { return UF_FACET_ask_models_of_solid(body, &n, &models); }},
      {"UF_FACET_ask_num_faces", [&] { return UF_FACET_ask_num_faces(model, &n); }},
      {"UF_FACET_ask_num_facets_in_face", [&] { return UF_FACET_ask_num_facets_in_face(model, 0, &n); }},
      {"UF_FACET_cycle_facets", [&] { return UF_FACET_cycle_facets(model, &id); }},
      {"UF_FACET_cycle_facets_in_face", [&] { return UF_FACET_cycle_facets_in_face(model, 0, &id); }},
      {"UF_FACET_ask_num_verts_in_facet", [&] { return UF_FACET_ask_num_verts_in_facet(model, 0, &n); }},
      {"UF_FACET_ask_normals_of_facet", [&] { return UF_FACET_ask_normals_of_facet(model, 0, &n, xyz); }},
      {"UF_FACET_ask_face_id_of_facet", [&] { return UF_FACET_ask_face_id_of_facet(model, 0, &n); }},
      {"UF_FACET_ask_solid_face_of_face_id", [&] { return UF_FACET_ask_solid_face_of_face_id(model, 0, &t); }},
      {"UF_FACET_ask_face_id_of_solid_face", [&] { return UF_FACET_ask_face_id_of_solid_face(model, face, &n); }},
  };
  for (const Case& c : cases) {
    nx_fault_set(c.routine, 1, 987);
    EXPECT_EQ(c.call(), 987) << c.routine;
    EXPECT_EQ(c.call(), 0) << c.routine << " the second time";
    id = UF_FACET_NULL_FACET_ID;
    UF_free(models);
    models = nullptr;
  }
  EXPECT_EQ(count(part, UF_faceted_model_type), 2);
}

}  // namespace
