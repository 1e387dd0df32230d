// The NX writer's sketches: GCO SKETCH entities made as NX sketches with
// their geometry, then completed with their dimensions (tied to the GCO
// expressions) and geometric constraints, solved by the layer, and the
// status it gives.
#include <array>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/sketch_records.h"
#include "nx/writer/structure/expressions_views.h"
#include "nx/writer/features/sketch_constraints_ug.h"
#include "nx/writer/features/sketches_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/block_builder.h"

namespace {

using nxw::Vec3;

// The pieces joined one by one.
std::string joined(std::initializer_list<std::string> pieces) {
  std::string out;
  for (const std::string& p : pieces) out += p;
  return out;
}

struct Datum_row {
  int he_id;
  int type;
  int dim_point;
};

struct Geom_row {
  int id;
  int vertex = 0;
  int use_help = 0;
};

class SketchesUgTest : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    progress_switches.errors = progress_switches.warnings = progress_switches.info = 1;
    progress_switches.debug = progress_switches.write_ents = 1;
  }
  void TearDown() override {
    UF_SKET_terminate_sketch();
    reset_nx_write_state();
    Nx_geometry_test::TearDown();
  }

  // The four sides of a w x h rectangle from the origin, kept for sketches
  // (usage 'g'), after a DESIGN in an empty block.
  void add_rectangle(Test_block& b, double w, double h) {
    if (b.count() == 0) nxw::add_design(b);  // gco ids from 1
    const Vec3 c[5] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}, {0, 0, 0}};
    Slot_spec spec;
    spec.usage = 'g';
    for (int k = 0; k < 4; ++k) sides.push_back(nxw::add_string(b, {{c[k], c[k + 1]}}, spec));
  }
  static int add_dimension(Test_block& b, int dim_type, int sub_type, const std::vector<Datum_row>& datums,
                           double text_height = -1) {
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = dim_type;
    d->sub_type = sub_type;
    d->ndatum = static_cast<int>(datums.size());
    d->datum = static_cast<Gco_dim_datum**>(gco_calloc(datums.size() + 1, sizeof(Gco_dim_datum*)));
    for (std::size_t i = 0; i < datums.size(); ++i) {
      d->datum[i] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
      d->datum[i]->he_id = datums[i].he_id;
      d->datum[i]->type = datums[i].type;
      d->datum[i]->dim_point = datums[i].dim_point;
    }
    if (text_height > 0) {
      d->ntext = 1;
      d->text = static_cast<Gco_char_block2**>(gco_calloc(2, sizeof(Gco_char_block2*)));
      d->text[0] = create_dimension2_text(0);
      d->text[0]->origin = {7, -3, 0};
      d->text[0]->nstxt = 1;
      d->text[0]->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(2, sizeof(Gco_dim2_stxt*)));
      d->text[0]->stxt[0] = create_dimension2_stxt(0);
      d->text[0]->stxt[0]->params.height = text_height;
    }
    Slot_spec spec;
    spec.usage = 'g';
    return b.add(GCO_DIMENSION2, d, spec);
  }
  static int add_constraint(Test_block& b, int kind, const std::vector<Geom_row>& geoms) {
    std::vector<Constraint_geometry*> records;
    for (const Geom_row& g : geoms) {
      const double help[3] = {1, 2, 3};
      records.push_back(create_constraint_geometry(CREATE_CONSTRAINT_FULL, g.id, g.vertex, 0, g.use_help, help, 0.5));
    }
    CONSTRAINT* c = create_gco_constraint(CREATE_CONSTRAINT_FULL, kind, static_cast<int>(records.size()),
                                          records.data());
    for (Constraint_geometry* r : records) gco_free(r);
    Slot_spec spec;
    spec.usage = 'g';
    return b.add(GCO_CONSTRAINT, c, spec);
  }
  static int add_expression(Test_block& b, const char* text, double value) {
    return b.add(GCO_EXPRESSION, create_expression(CREATE_EXPRESSION_FULL, 0, text, value));
  }
  // The SKETCH on the plane z = 0 of the sides and the lists given.
  int add_sketch(Test_block& b, const std::vector<int>& dims = {}, const std::vector<int>& exps = {},
                 const std::vector<int>& cons = {}) {
    const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return b.add(GCO_SKETCH,
                 create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, static_cast<int>(sides.size()), sides.data(),
                               static_cast<int>(dims.size()), dims.empty() ? nullptr : dims.data(),
                               exps.empty() ? nullptr : exps.data(), static_cast<int>(cons.size()),
                               cons.empty() ? nullptr : cons.data()));
  }
  // Every expression of the block made, as the write leg does before the
  // sketch pass.
  static void make_expressions(Test_block& b) {
    std::vector<int> ids;
    for (int id = 0; id < b.count(); ++id)
      if (b[id].header && b[id].header->entity_type == GCO_EXPRESSION) ids.push_back(id);
    create_expressions(b.slots(), b.count(), static_cast<int>(ids.size()), ids.data());
  }
  // The dimensions of the work part (type, objects and expression).
  struct Dimension_read {
    tag_t tag;
    int type;
    std::vector<UF_SKET_dim_object_t> objects;
    double origin[3];
    std::string expression;
  };
  std::vector<Dimension_read> dimensions(tag_t sketch) {
    std::vector<Dimension_read> out;
    tag_t object = NULL_TAG;
    while (UF_OBJ_cycle_all(part, &object) == 0 && object != NULL_TAG) {
      Dimension_read d{object, 0, {}, {0, 0, 0}, ""};
      tag_t expression = NULL_TAG;
      UF_SKET_dim_object_t* objects = nullptr;
      int n = 0;
      if (UF_SKET_read_dimensional_constraint(sketch, object, &d.type, &expression, &n, &objects, d.origin) != 0)
        continue;
      d.objects.assign(objects, objects + n);
      UF_free(objects);
      char* text = nullptr;
      if (UF_MODL_ask_exp_tag_string(expression, &text) == 0) {
        d.expression = text;
        UF_free(text);
      }
      out.push_back(d);
    }
    return out;
  }
  tag_t sketch_tag(const char* name) {
    tag_t sketch = NULL_TAG;
    EXPECT_EQ(UF_SKET_initialize_sketch(name, &sketch), 0);
    return sketch;
  }
  int status_of(tag_t sketch, int* open = nullptr) {
    int status = 0, dof = 0;
    EXPECT_EQ(UF_SKET_ask_sketch_status(sketch, &status, &dof), 0);
    if (open) *open = dof;
    return status;
  }
  // A new session and part for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
    sides.clear();
  }
  bool logged(const std::string& text) { return progress_text().find(text) != std::string::npos; }

  std::vector<int> sides;
};

struct Name_case {
  const char* what;
  int pad;          // empty slots before the sketch's entities
  const char* tag;  // TAG attribute, null for none
  const char* name;
};

TEST_F(SketchesUgTest, ASketchIsMadeByNameWithItsGeometrySizeAndStatus) {
  const Name_case cases[] = {
      {"no TAG attribute: named by the gco id", 52, nullptr, "SKETCH_57"},
      {"a TAG attribute cleaned", 0, "PROFILE   ", "PROFILE"},
  };
  for (const Name_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Test_block b;
    nxw::add_design(b);
    for (int k = 0; k < c.pad; ++k) b.add_empty();
    add_rectangle(b, 30, 40);
    const int id = add_sketch(b);
    if (c.tag) nxw::tag(b, id, c.tag);
    if (!c.tag) {
      ASSERT_EQ(id, 57);
    }
    ASSERT_EQ(wr_sketch_ug(b.slots(), b.count(), id), 0) << progress_text();
    std::string added = "INFO : 4 Geometry entities out of 4 successfully added to sketch ";
    added += c.name;
    EXPECT_TRUE(logged(added)) << progress_text();
    std::string status = "SKETCH ";
    status += c.name;
    status += " STATUS (1) : Under constrained - 8 constraints required\n";
    EXPECT_TRUE(logged(status)) << progress_text();
    // The text size from the geometry's box: its diagonal 50 over 56.
    int options[9];
    double values[3];
    ASSERT_EQ(UF_SKET_ask_preferences(options, values), 0);
    EXPECT_NEAR(values[1], 50.0 / 56.0, 1e-12);
    EXPECT_EQ(options[7], 1);
    EXPECT_EQ(options[0] + options[1] + options[6] + options[8], 0);
    EXPECT_EQ(b[id].tg_id, -1) << "the SKETCH gets its tag when completed";

    // Saved and opened again: the sides in the sketch, by their sketch names.
    save_and_reopen();
    const tag_t sketch = sketch_tag(c.name);
    ASSERT_NE(sketch, NULL_TAG);
    const double corners[5][3] = {{0, 0, 0}, {30, 0, 0}, {30, 40, 0}, {0, 40, 0}, {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      std::string name = c.name;
      name += ":" + std::to_string(k + 1);
      tag_t line = NULL_TAG;
      ASSERT_EQ(UF_OBJ_cycle_by_name(name.c_str(), &line), 0);
      ASSERT_NE(line, NULL_TAG) << name;
      UF_EVAL_p_t eval = nullptr;
      ASSERT_EQ(UF_EVAL_initialize(line, &eval), 0);
      double limits[2], p[3];
      ASSERT_EQ(UF_EVAL_ask_limits(eval, limits), 0);
      for (int e = 0; e < 2; ++e) {
        ASSERT_EQ(UF_EVAL_evaluate(eval, 0, limits[e], p, nullptr), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], corners[k + e][i], 1e-9) << name;
      }
      UF_EVAL_free(eval);
    }
    UF_SKET_terminate_sketch();
    // Completed by the same name: the slot gets the sketch's tag.
    tag_t completed = NULL_TAG;
    EXPECT_EQ(update_ug_sketch(b.block(), b.count(), id, 0, nullptr, &completed), 0) << progress_text();
    EXPECT_EQ(completed, sketch);
    EXPECT_EQ(b[id].tg_id, static_cast<int>(sketch));
  }
}

TEST_F(SketchesUgTest, TheFirstDimensionsTextHeightIsTheTextSize) {
  Test_block b;
  add_rectangle(b, 30, 40);
  const int dim = add_dimension(b, 0, 0, {{sides[0], 0, 1}}, 3.5);
  const int id = add_sketch(b, {dim}, {-1});
  ASSERT_EQ(create_ug_sketch(b.block(), b.count(), id), 0) << progress_text();
  int options[9];
  double values[3];
  ASSERT_EQ(UF_SKET_ask_preferences(options, values), 0);
  EXPECT_DOUBLE_EQ(values[1], 3.5);
  EXPECT_NEAR(get_sketch_char_size(b.block(), id), 50.0 / 56.0, 1e-12);
}

TEST_F(SketchesUgTest, GeometryOfAnotherKindIsWrittenAgain) {
  run_settings.nx_writer.feat_diags = 1;
  Test_block b;
  add_rectangle(b, 30, 40);
  // The first side's tag is an NX point: not its own kind.
  const double at[3] = {1, 1, 0};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  b[sides[0]].tg_id = static_cast<int>(point);
  const int id = add_sketch(b);
  std::vector<tag_t> tags;
  ASSERT_EQ(get_sketch_geometry(b.block(), b.count(), id, tags), 0);
  ASSERT_EQ(tags.size(), 4u);
  const std::string reprocessed = joined({"WARNING Sketch Geometry curve ", std::to_string(sides[0]), " UG tag ",
                                          std::to_string(point), " being reprocessed\n"});
  EXPECT_TRUE(logged(reprocessed)) << progress_text();
  EXPECT_NE(b[sides[0]].tg_id, static_cast<int>(point));
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(static_cast<tag_t>(b[sides[0]].tg_id), &type, &subtype), 0);
  EXPECT_EQ(type, UF_line_type);
  EXPECT_EQ(b[sides[0]].header->usage, 'g') << "the usage is put back";
  // Asked again, every side keeps its line.
  const int before = object_count();
  std::vector<tag_t> again;
  ASSERT_EQ(get_sketch_geometry(b.block(), b.count(), id, again), 0);
  EXPECT_EQ(again, tags);
  EXPECT_EQ(object_count(), before);
}


// The rectangle, a whole circle of radius 5 about (50, 0, 0) (its plane
// turned so that the record's vertex is not the model centre) and a point
// at (10, 20, 0) in one sketch.
class SketchDimensionsTest : public SketchesUgTest {
 protected:
  void add_geometry(Test_block& b) {
    add_rectangle(b, 30, 40);
    Slot_spec spec;
    spec.usage = 'g';
    arc = nxw::add_conic(b, 'a', {50, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 0, 5, 5, 0, 2 * std::acos(-1.0), spec);
    point = nxw::add_point(b, {10, 20, 0}, spec);
    sides.push_back(arc);
    sides.push_back(point);
  }
  // Made and completed: the sketch's tag.
  tag_t write(Test_block& b, int id) {
    EXPECT_EQ(create_ug_sketch(b.block(), b.count(), id), 0) << progress_text();
    tag_t sketch = NULL_TAG;
    EXPECT_EQ(update_ug_sketch(b.block(), b.count(), id, 0, nullptr, &sketch), 0) << progress_text();
    return sketch;
  }
  int arc = 0, point = 0;
};

struct Dimension_case {
  const char* what;
  int dim_type, sub_type;
  std::vector<Datum_row> datums;  // he_id: 0..3 the sides, 4 the arc, 5 the point
  double text_height;
  int nx_type;  // 0: not created
  std::vector<std::array<int, 3>> objects;  // geometry index, kind, value
  std::array<double, 3> origin;
  const char* message;
};

TEST_F(SketchDimensionsTest, DimensionTypesDatumsAndOrigins) {
  const Dimension_case cases[] = {
      {"horizontal, the text's origin", 0, 0, {{0, 0, 1}}, 2.5, 19, {{0, 1, 0}}, {7, -3, 0}, nullptr},
      {"vertical from its end", 0, 1, {{1, 0, 2}}, -1, 20, {{1, 1, 1}}, {30, 40, 0},
       "WARNING : Origin calculated from dimension point\n"},
      {"point to point", 0, 2, {{2, 0, 1}}, -1, 21, {{2, 1, 0}}, {30, 40, 0}, nullptr},
      {"parallel length", 0, 4, {{3, 0, 2}}, -1, 21, {{3, 1, 1}}, {0, 0, 0}, nullptr},
      {"perpendicular, point first: exchanged", 0, 5, {{5, 0, 1}, {0, 0, 1}}, -1, 22, {{0, 1, 0}, {5, 1, 0}},
       {5, 10, 0}, "WARNING : Origin calculated from dimension points\n"},
      {"radius to the centre", 1, 0, {{4, 0, -1}}, -1, 17, {{4, 2, 0}}, {50, 0, 0}, nullptr},
      {"radial inner", 1, 2, {{4, 0, -1}}, -1, 17, {{4, 2, 0}}, {50, 0, 0}, nullptr},
      {"diameter outer", 1, 1, {{4, 0, -1}}, 3, 18, {{4, 2, 0}}, {7, -3, 0}, nullptr},
      {"diameter inner at a tangency", 1, 3, {{4, 1, 25}}, -1, 18, {{4, 3, 25}}, {45, 0, 0}, nullptr},
      {"angular", 2, 7, {{0, 0, 1}, {1, 0, 1}}, -1, 23, {{0, 1, 0}, {1, 1, 0}}, {15, 0, 0}, nullptr},
      {"arc length", 3, 0, {{4, 0, 1}}, 3, 36, {{4, 1, 0}}, {7, -3, 0}, nullptr},
      {"linear sub-type 3", 0, 3, {{0, 0, 1}}, -1, 0, {}, {0, 0, 0}, "WARNING : unsupported linear dim sub-type 3 \n"},
      {"radius sub-type 5", 1, 5, {{4, 0, -1}}, -1, 0, {}, {0, 0, 0}, "WARNING : unsupported rad-dia dim sub-type 5 \n"},
      {"slope", 5, 0, {{0, 0, 1}}, -1, 0, {}, {0, 0, 0}, "WARNING : unsupported dimension type 5 \n"},
  };
  for (const Dimension_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Test_block b;
    add_geometry(b);
    std::vector<Datum_row> datums = c.datums;
    for (Datum_row& d : datums) d.he_id = sides[static_cast<std::size_t>(d.he_id)];
    const int dim = add_dimension(b, c.dim_type, c.sub_type, datums, c.text_height);
    const int id = add_sketch(b, {dim}, {-1});
    const tag_t sketch = write(b, id);
    ASSERT_NE(sketch, NULL_TAG);
    const std::vector<Dimension_read> made = dimensions(sketch);
    std::string count_line = "INFO : ";
    count_line += c.nx_type ? "1" : "0";
    count_line += " Dimensions out of 1 successfully created\n";
    EXPECT_TRUE(logged(count_line)) << progress_text();
    if (c.message) {
      EXPECT_TRUE(logged(c.message)) << progress_text();
    }
    if (c.nx_type == 0) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].type, c.nx_type);
    ASSERT_EQ(made[0].objects.size(), c.objects.size());
    for (std::size_t k = 0; k < c.objects.size(); ++k) {
      const int geometry = sides[static_cast<std::size_t>(c.objects[k][0])];
      EXPECT_EQ(made[0].objects[k].object, static_cast<tag_t>(b[geometry].tg_id)) << k;
      EXPECT_EQ(made[0].objects[k].object_assoc_type, c.objects[k][1]) << k;
      EXPECT_EQ(made[0].objects[k].object_assoc_modifier, c.objects[k][2]) << k;
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(made[0].origin[i], c.origin[static_cast<std::size_t>(i)], 1e-9) << i;
  }
}

TEST_F(SketchDimensionsTest, ADatumWithoutEntityLeavesTheDimensionOut) {
  Test_block b;
  add_geometry(b);
  const int dim = add_dimension(b, 0, 0, {{0, 0, 1}});
  const int id = add_sketch(b, {dim}, {-1});
  const tag_t sketch = write(b, id);
  EXPECT_TRUE(logged(joined({"ERROR : Dimension ", std::to_string(dim), " datum has GCO entity unset\n"})));
  EXPECT_TRUE(logged("ERROR : Dimension not created - failure to get association\n"));
  EXPECT_TRUE(logged("INFO : 0 Dimensions out of 1 successfully created\n"));
  EXPECT_TRUE(dimensions(sketch).empty());
}

TEST_F(SketchDimensionsTest, TheReadLegCodeIsPutBackAfterEachDimension) {
  Test_block b;
  add_geometry(b);
  const int d1 = add_dimension(b, 0, 0, {{sides[0], 0, 1}});
  const int d2 = add_dimension(b, 0, 1, {{sides[1], 0, 1}});
  const int id = add_sketch(b, {d1, d2}, {-1, -1});
  nx_write.read_leg = 3;
  const tag_t sketch = write(b, id);
  EXPECT_EQ(dimensions(sketch).size(), 2u);
  EXPECT_EQ(nx_write.read_leg, 3);
}

struct Link_case {
  const char* what;
  bool referred;  // another expression refers to the GCO name
};

TEST_F(SketchDimensionsTest, ADimensionsExpressionTakesTheGcoNameOrRefersToIt) {
  const Link_case cases[] = {{"renamed and set", false}, {"edited to refer", true}};
  for (const Link_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Test_block b;
    add_geometry(b);
    const int exp = add_expression(b, "width=32", 32);
    if (c.referred) add_expression(b, "twice=width*2", 64);
    const int dim = add_dimension(b, 0, 0, {{sides[0], 0, 1}}, 2);
    const int id = add_sketch(b, {dim}, {exp});
    make_expressions(b);
    ASSERT_GT(b[exp].tg_id, 0);
    const tag_t gco_expression = static_cast<tag_t>(b[exp].tg_id);
    const tag_t sketch = write(b, id);
    const std::vector<Dimension_read> made = dimensions(sketch);
    ASSERT_EQ(made.size(), 1u);
    char *left = nullptr, *right = nullptr;
    tag_t existing = NULL_TAG;
    ASSERT_EQ(UF_MODL_dissect_exp_string(made[0].expression.c_str(), &left, &right, &existing), 0);
    const std::string name = left, value = right;
    UF_free(left);
    UF_free(right);
    // The update solved the sketch: the side drawn 30 wide is now 32.
    UF_CURVE_line_t side{};
    ASSERT_EQ(UF_CURVE_ask_line_data(static_cast<tag_t>(b[sides[0]].tg_id), &side), 0);
    EXPECT_NEAR(std::fabs(side.end_point[0] - side.start_point[0]), 32, 1e-9);
    if (!c.referred) {
      EXPECT_EQ(name, "width");
      EXPECT_EQ(value, "32");
      EXPECT_NE(b[exp].tg_id, static_cast<int>(gco_expression)) << "the slot follows the dimension's expression";
    } else {
      EXPECT_NE(name, "width");
      EXPECT_EQ(value, "width");
      char* kept = nullptr;
      ASSERT_EQ(UF_MODL_ask_exp_tag_string(gco_expression, &kept), 0);
      EXPECT_STREQ(kept, "width=32");
      UF_free(kept);
    }
  }
}

struct Constraint_case {
  const char* what;
  std::vector<std::pair<int, std::vector<Geom_row>>> constraints;  // kind, geometries (side indexes)
  int created;
  int open;  // freedoms left (the rectangle alone leaves 8)
  const char* message;
};

TEST_F(SketchesUgTest, ConstraintKindsAreCreatedOrSkipped) {
  const Constraint_case cases[] = {
      {"horizontal", {{2, {{0}}}}, 1, 7, nullptr},
      {"vertical and parallel", {{3, {{1}}}, {4, {{1}, {3}}}}, 2, 6, nullptr},
      {"coincident inferred, counted", {{11, {{0, 2}, {1, 1}}}, {11, {{1, 2}, {2, 1}}}, {11, {{2, 2}, {3, 1}}}}, 3, 8,
       "WARNING : constraint type COINCIDENT is inferred by UG - not created \n"},
      {"none skipped", {{0, {{0}}}}, 0, 8, nullptr},
      {"unknown kind", {{23, {{0}}}}, 0, 8, "WARNING : unsupported constraint type 23 \n"},
      {"fixed on a vertex", {{1, {{0, 1}}}}, 1, 6, nullptr},
      {"fixed, vertex type 7 read as none", {{1, {{0, 7}}}}, 1, 4, "WARNING : unsupported constraint vertex type 7 \n"},
      {"help kind 3 read as none", {{2, {{0, 0, 3}}}}, 1, 7, "WARNING : unsupported constraint use_help type 3 \n"},
      {"help point and parameter", {{2, {{0, 0, 1}}}, {3, {{1, 0, 2}}}}, 2, 6, nullptr},
      {"an unset geometry", {{2, {{-1}}}}, 0, 8, "datum has GCO entity unset\n"},
      {"well constrained",
       {{2, {{0}}}, {2, {{2}}}, {3, {{1}}}, {3, {{3}}}, {1, {{0, 1}}}, {9, {{0}}}, {9, {{1}}}},
       7, 0, "STATUS (2) : Well constrained - 0 constraints required\n"},
  };
  for (const Constraint_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Test_block b;
    add_rectangle(b, 30, 40);
    std::vector<int> ids;
    for (const auto& [kind, geoms] : c.constraints) {
      std::vector<Geom_row> g = geoms;
      for (Geom_row& x : g) x.id = x.id < 0 ? 0 : sides[static_cast<std::size_t>(x.id)];
      ids.push_back(add_constraint(b, kind, g));
    }
    const int id = add_sketch(b, {}, {}, ids);
    ASSERT_EQ(create_ug_sketch(b.block(), b.count(), id), 0);
    tag_t sketch = NULL_TAG;
    ASSERT_EQ(update_ug_sketch(b.block(), b.count(), id, 0, nullptr, &sketch), 0) << progress_text();
    const std::string line = joined({"INFO : ", std::to_string(c.created), " Sketch Constraints out of ",
                                     std::to_string(c.constraints.size()), " successfully created \n"});
    EXPECT_TRUE(logged(line)) << progress_text();
    if (c.message) {
      EXPECT_TRUE(logged(c.message)) << progress_text();
    }
    int open = -1;
    status_of(sketch, &open);
    EXPECT_EQ(open, c.open);
  }
}

struct Solved_case {
  const char* what;
  double third;        // a third dimension: the left side's height (0: none)
  const char* status;  // the status line's text
};

// A 30 x 40 rectangle with level and upright sides and a fixed corner,
// dimensioned 32 wide and 45 high: after the update the sides are 32 and
// 45 long, level and upright and still joined, and the status says the
// sketch is well constrained.  (Each dimension's expression edit updates
// the part, so the sketch is solved on its dimensions alone before the
// geometric constraints come: the corner is fixed where that solve put
// it.)  A third dimension on the left side, agreeing or not,
// over-constrains the sketch, and the status says so.
TEST_F(SketchesUgTest, TheReplayedSketchSatisfiesItsDimensionsAndConstraints) {
  const Solved_case cases[] = {
      {"two dimensions", 0, "Well constrained - 0 constraints required"},
      {"a third dimension that agrees", 45, "Over constrained - 0 constraints required"},
      {"a third dimension that disagrees", 50, "Over constrained - 0 constraints required"},
  };
  for (const Solved_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Test_block b;
    add_rectangle(b, 30, 40);
    std::vector<int> cons = {add_constraint(b, 2, {{sides[0]}}), add_constraint(b, 2, {{sides[2]}}),
                             add_constraint(b, 3, {{sides[1]}}), add_constraint(b, 3, {{sides[3]}}),
                             add_constraint(b, 1, {{sides[0], 1}})};
    std::vector<int> exps = {add_expression(b, "w=32", 32), add_expression(b, "h=45", 45)};
    std::vector<int> dims = {add_dimension(b, 0, 0, {{sides[0], 0, 1}}), add_dimension(b, 0, 1, {{sides[1], 0, 1}})};
    if (c.third > 0) {
      const std::string text = "h3=" + std::to_string(static_cast<int>(c.third));
      exps.push_back(add_expression(b, text.c_str(), c.third));
      dims.push_back(add_dimension(b, 0, 1, {{sides[3], 0, 1}}));
    }
    const int id = add_sketch(b, dims, exps, cons);
    make_expressions(b);
    ASSERT_EQ(create_ug_sketch(b.block(), b.count(), id), 0) << progress_text();
    tag_t sketch = NULL_TAG;
    ASSERT_EQ(update_ug_sketch(b.block(), b.count(), id, 0, nullptr, &sketch), 0) << progress_text();
    EXPECT_TRUE(logged(joined({"STATUS (2) : ", c.status, "\n"}))) << progress_text();
    UF_CURVE_line_t l[4];
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(UF_CURVE_ask_line_data(static_cast<tag_t>(b[sides[static_cast<std::size_t>(k)]].tg_id), &l[k]), 0);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(l[k].end_point[i], l[(k + 1) % 4].start_point[i], 1e-9) << "joined";
    }
    if (c.third > 0) continue;
    // Level bottom and top 32 long, upright sides 45 long.
    for (int k : {0, 2}) {
      EXPECT_NEAR(l[k].start_point[1], l[k].end_point[1], 1e-9) << k;
      EXPECT_NEAR(std::fabs(l[k].end_point[0] - l[k].start_point[0]), 32, 1e-9) << k;
    }
    for (int k : {1, 3}) {
      EXPECT_NEAR(l[k].start_point[0], l[k].end_point[0], 1e-9) << k;
      EXPECT_NEAR(std::fabs(l[k].end_point[1] - l[k].start_point[1]), 45, 1e-9) << k;
    }
  }
}

TEST_F(SketchesUgTest, DimensionPreferencesFollowTheText) {
  struct Case {
    const char* what;
    int orientation, relative;
    double distance, angle;
    int mpi9;
    double mpr3, mpr6;
  };
  const Case cases[] = {
      {"aligned on the line", 1, 3, 0, 0, 2, -1, -1},
      {"over the line", 1, 3, 2.5, 0, 3, -1, 2.5},
      {"horizontal to the view", 1, 1, 0, 0, 1, -1, -1},
      {"perpendicular to the line", 2, 3, 0, 0, 5, -1, -1},
      {"vertical to the view", 2, 2, 0, 0, 4, 90, -1},
      {"by a negative angle", 3, 1, 0, -std::acos(-1.0) / 2, 4, 270, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    const int dim = add_dimension(b, 0, 0, {}, 4.5);
    Gco_char_block2* t = static_cast<DIMENSION2*>(b[dim].entity)->text[0];
    t->text_orientation = c.orientation;
    t->orientation_relative_to = c.relative;
    t->text_to_dim_line_dist = c.distance;
    t->params.base_angle = c.angle;
    int mpi[100];
    double mpr[70];
    char radius[27], diameter[27];
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
    const double old3 = mpr[3], old6 = mpr[6];
    ASSERT_EQ(apply_dimension_preferences(b.slots(), dim, 1.25), 0);
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
    EXPECT_EQ(mpi[9], c.mpi9);
    EXPECT_NEAR(mpr[3], c.mpr3 < 0 ? old3 : c.mpr3, 1e-9);
    EXPECT_NEAR(mpr[6], c.mpr6 < 0 ? old6 : c.mpr6, 1e-9);
    EXPECT_DOUBLE_EQ(mpr[32], 4.5) << "the text's own height";
    EXPECT_EQ(mpi[0] + mpi[1] + mpi[2], 3);
    EXPECT_EQ(mpi[29], 2);
  }
  // Without text the size given.
  Test_block b;
  const int bare = add_dimension(b, 0, 0, {});
  ASSERT_EQ(apply_dimension_preferences(b.slots(), bare, 1.25), 0);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  EXPECT_DOUBLE_EQ(mpr[32], 1.25);
}


// (The layer gives a sketch's feature no children: an extrusion of it
// records no parent.)
TEST_F(SketchesUgTest, TheSketchFeatureMovesToTheEnd) {
  Test_block b;
  add_rectangle(b, 30, 40);
  const int id = add_sketch(b);
  ASSERT_EQ(create_ug_sketch(b.block(), b.count(), id), 0);
  const tag_t sketch = sketch_tag(("SKETCH_" + std::to_string(id)).c_str());
  UF_SKET_terminate_sketch();
  tag_t own = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(sketch, &own), 0);
  const double corner[3] = {100, 0, 0};
  char* lengths[3] = {const_cast<char*>("1"), const_cast<char*>("1"), const_cast<char*>("1")};
  tag_t blocks[2] = {};
  for (tag_t& block : blocks) ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
  EXPECT_EQ(reorder_sketch_feature(sketch), 0);
  tag_t next = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_next_feature(blocks[1], &next), 0);
  EXPECT_EQ(next, own) << "moved after the last feature";
  // Already last: it stays.
  EXPECT_EQ(reorder_sketch_feature(sketch), 0);
  ASSERT_EQ(UF_MODL_ask_next_feature(blocks[1], &next), 0);
  EXPECT_EQ(next, own);
}

// The write leg's sketch pass: each SKETCH of the block made with its
// geometry (kept for sketches, so written only there), nothing counted
// as unwritten.
TEST_F(Nx_write_test, TheSketchPassMakesEachSketch) {
  progress_switches.info = progress_switches.warnings = 1;
  open_progress();
  Test_block b;
  nxw::add_design(b);
  Slot_spec kept;
  kept.usage = 'g';
  const Vec3 c[5] = {{0, 0, 0}, {30, 0, 0}, {30, 40, 0}, {0, 40, 0}, {0, 0, 0}};
  std::vector<int> sides;
  for (int k = 0; k < 4; ++k) sides.push_back(nxw::add_string(b, {{c[k], c[k + 1]}}, kept));
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int id = b.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 4, sides.data(), 0, nullptr,
                                                 nullptr, 0, nullptr));
  nxw::add_point(b, {5, 5, 5});
  nxrt::Result r;
  ASSERT_EQ(nxw::round_trip(b, temp_path("sketch.prt"), r, false), 0) << progress_text();
  EXPECT_EQ(r.type_counts[UF_line_type], 4);
  EXPECT_EQ(r.type_counts[UF_point_type], 1);
  for (int side : sides) EXPECT_EQ(b[side].header->usage, 'g');
  const std::string log = progress_text();
  std::string status = "INFO : 4 Geometry entities out of 4 successfully added to sketch SKETCH_" + std::to_string(id);
  EXPECT_NE(log.find(status), std::string::npos) << log;
  EXPECT_EQ(log.find("entities were not written"), std::string::npos) << log;
  tag_t sketch = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch(("SKETCH_" + std::to_string(id)).c_str(), &sketch), 0);
  EXPECT_NE(sketch, NULL_TAG);
  nxrt::close(r);
}

}  // namespace
