// Facet models: facets added with or without normals, adjacencies rebuilt,
// edits ended, and the model kept by the part file.
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_objects.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

const double square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const double apart[3][3] = {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
const double up[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
const int none[4] = {-1, -1, -1, -1};

// The square as two triangles (0 1 2, 0 2 3) and one facet apart.
int make_model(tag_t part, tag_t* model) {
  if (int s = UF_FACET_create_model(part, model)) return s;
  const double first[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const double second[3][3] = {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  int id = -5;
  if (int s = UF_FACET_add_facet_to_model(*model, 3, first, up, none, &id)) return s;
  if (id != 0) return -1;
  if (int s = UF_FACET_add_facet_to_model(*model, 3, second, nullptr, none, &id)) return s;
  if (id != 1) return -1;
  if (int s = UF_FACET_add_facet_to_model(*model, 3, apart, nullptr, none, &id)) return s;
  if (int s = UF_FACET_rebuild_adjacencies(*model)) return s;
  return UF_FACET_model_edits_done(*model);
}

std::vector<int> adjacencies(tag_t model) {
  std::vector<int> found;
  int n = 0;
  EXPECT_EQ(UF_FACET_ask_n_facets_in_model(model, &n), 0);
  for (int f = 0; f < n; ++f)
    for (int e = 0; e < 3; ++e) {
      int a = -9;
      EXPECT_EQ(UF_FACET_ask_adjacent_facet(model, f, e, &a), 0);
      found.push_back(a);
    }
  return found;
}

TEST_F(Nx_test, FacetsSharingAnEdgeBecomeNeighbours) {
  tag_t model = NULL_TAG;
  ASSERT_EQ(make_model(part, &model), 0);
  int type = 0, subtype = -1;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(model, &type, &subtype), 0);
  EXPECT_EQ(type, UF_faceted_model_type);
  // 0: edges 0-1, 1-2, 2-0 (the diagonal, shared); 1: 0-2 (shared), 2-3, 3-0.
  EXPECT_EQ(adjacencies(model), (std::vector<int>{-1, -1, 1, 0, -1, -1, -1, -1, -1}));
  int n = 0;
  double vertices[UF_FACET_MAX_VERTICES][3];
  ASSERT_EQ(UF_FACET_ask_vertices_of_facet(model, 2, &n, vertices), 0);
  ASSERT_EQ(n, 3);
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(vertices[k][c], apart[k][c]);
}

TEST_F(Nx_test, FacetsOutsideTheRulesAreRefused) {
  tag_t model = NULL_TAG;
  ASSERT_EQ(UF_FACET_create_model(part, &model), 0);
  int id = -5;
  const int beyond[4] = {-1, 3, -1, -1};
  struct Case {
    const char* what;
    int n;
    const int* adjacent;
    int status;
  } cases[] = {{"two vertices", 2, none, UF_ERR_BAD_VALUE},
               {"too many", UF_FACET_MAX_VERTICES + 1, none, UF_ERR_BAD_VALUE},
               {"a neighbour not yet made", 4, beyond, UF_ERR_BAD_VALUE}};
  for (const Case& c : cases) EXPECT_EQ(UF_FACET_add_facet_to_model(model, c.n, square, nullptr, c.adjacent, &id), c.status) << c.what;
  int n = -1;
  ASSERT_EQ(UF_FACET_ask_n_facets_in_model(model, &n), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(UF_FACET_add_facet_to_model(model, 4, square, nullptr, none, &id), 0);
  ASSERT_EQ(UF_FACET_model_edits_done(model), 0);
  EXPECT_EQ(UF_FACET_add_facet_to_model(model, 4, square, nullptr, none, &id), UF_ERR_IN_USE);
  tag_t other = NULL_TAG;
  EXPECT_EQ(UF_FACET_create_model(model, &other), UF_ERR_BAD_TAG) << "a model is no part";
}

TEST_F(Nx_test, AFacetModelIsKeptByThePartFile) {
  tag_t model = NULL_TAG;
  ASSERT_EQ(make_model(part, &model), 0);
  ASSERT_EQ(UF_OBJ_set_name(model, "MESH"), 0);
  const std::vector<int> before = adjacencies(model);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  const std::string report = nx_part_report(file("part"), file("again"));
  EXPECT_NE(report.find("count facet_model 1\n"), std::string::npos) << report;
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("again").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t found = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("MESH", &found), 0);
  ASSERT_NE(found, NULL_TAG);
  EXPECT_EQ(adjacencies(found), before);
  int id = -1;
  EXPECT_EQ(UF_FACET_add_facet_to_model(found, 3, apart, nullptr, none, &id), UF_ERR_IN_USE) << "edits stay done";
}

}  // namespace
