// The joined CSG sample of the NX writer's feature mode (see nx_csg_swept.h).
#include "tests/support/nx_csg_swept.h"

#include <array>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/dimension2.h"
#include "gco/records/features.h"
#include "gco/records/sketch_records.h"
#include "gco/records/structure.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/nx_csg_sweeps.h"
#include "tests/support/primitive_fixtures.h"

namespace nx_samples {
namespace {

namespace pf = primitive_fixtures;

Slot_spec kept() {
  Slot_spec s;
  s.usage = 'g';
  return s;
}

// A linear dimension of the sub-type on one sketch line (measured between
// its ends), its text of the height at `origin`.
int add_line_dimension(Test_block& b, int sub_type, int line, const char* value, Gco_xyz origin) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 0;
  d->sub_type = sub_type;
  d->value_factor = 1.0;
  d->ndatum = 1;
  d->datum = static_cast<Gco_dim_datum**>(gco_calloc(2, sizeof(Gco_dim_datum*)));
  d->datum[0] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
  d->datum[0]->he_id = line;
  d->datum[0]->dim_point = 1;
  Dim2_style style;
  style.height = 2.5;
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of(value, 1, style)}, origin));
  return b.add(GCO_DIMENSION2, d, kept());
}

int add_constraint(Test_block& b, int kind, int geometry, int vertex = 0) {
  const double help[3] = {0, 0, 0};
  Constraint_geometry* g = create_constraint_geometry(CREATE_CONSTRAINT_FULL, geometry, vertex, 0, 0, help, 0.0);
  CONSTRAINT* c = create_gco_constraint(CREATE_CONSTRAINT_FULL, kind, 1, &g);
  gco_free(g);
  return b.add(GCO_CONSTRAINT, c, kept());
}

}  // namespace

std::vector<Csg_case> csg_swept_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_SWEPT", 'a', 0, 0, 1.0));
  std::vector<Csg_case> cases = csg_prisms_sample(b);
  const std::vector<Csg_case> sweeps = csg_sweeps_sample(b);
  cases.insert(cases.end(), sweeps.begin(), sweeps.end());

  // A 30 x 40 rectangle from (300, 0, 0), extruded 10 along z from its
  // sketch.
  const std::vector<int> sides = pf::add_polygon(b, {{300, 0, 0}, {330, 0, 0}, {330, 40, 0}, {300, 40, 0}});
  const int prism = pf::add_prism(b, {pf::Contour_solid{{sides}}}, {300, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 10);
  b.slots()[prism].header->usage = 'g';
  PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[prism].entity)->primitive);
  gco_free_and_null(p->limit1_expr);
  gco_free_and_null(p->limit2_expr);
  // The width along the first side and the height along the second, each
  // tied to its expression; the sides level and upright and the first
  // corner fixed take the rest.
  const int exps[2] = {b.add(GCO_EXPRESSION, create_expression(CREATE_EXPRESSION_FULL, 0, "sk_width=30", 30)),
                       b.add(GCO_EXPRESSION, create_expression(CREATE_EXPRESSION_FULL, 0, "sk_height=40", 40))};
  const int dims[2] = {add_line_dimension(b, 0, sides[0], "30", {315, -5, 0}),
                       add_line_dimension(b, 1, sides[1], "40", {335, 20, 0})};
  const int cons[5] = {add_constraint(b, 2, sides[0]), add_constraint(b, 2, sides[2]), add_constraint(b, 3, sides[1]),
                       add_constraint(b, 3, sides[3]), add_constraint(b, 1, sides[0], 1)};
  const double plane[9] = {300, 0, 0, 1, 0, 0, 0, 1, 0};
  const int sketch = b.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 1, &prism, static_cast<int>(sides.size()),
                                                     sides.data(), 2, dims, exps, 5, cons));
  b.add_text(sketch, 1001, "TAG", "PROFILE", 'k');

  const int ops[1][3] = {{0, prism, 0}};
  const int status[2] = {0, 0};
  const int id = b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 1, ops, status, 0, nullptr));
  b.add_text(id, 1001, "TAG", "SKETCHED_PRISM", 'k');
  const std::array<double, 5> mprops = {12000, 2 * (1200 + 300 + 400), 315, 20, 5};
  set_mprops_attribute(b.slots(), id, mprops.data(), 5);
  cases.push_back({"SKETCHED_PRISM", id, {mprops[0], mprops[1], mprops[2], mprops[3], mprops[4]}});
  return cases;
}

}  // namespace nx_samples
