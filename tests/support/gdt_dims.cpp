#include "tests/support/gdt_dims.h"

#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/dimension2_builder.h"

namespace {

using Ids = Gdt_dims_ids;
// Relation codes of GD&T: the toleranced face, a datum reference, the
// separator between the datums of frame rows, a datum's target.
constexpr int kTol = 1022, kDatum = 1023, kSep = 1024, kTarget = 1027;

// A text block of sub-texts, each a list of character codes, y below the
// first.
Gco_char_block2* block_of(const std::vector<std::vector<int>>& parts, double y) {
  std::vector<Gco_dim2_stxt*> s;
  for (const auto& p : parts) s.push_back(dim2_stxt_codes(p, 1));
  return dim2_text_of(1, s, Gco_xyz{5, 25 + y, Ids::height});
}

std::vector<int> codes(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

// A model-realm DIMENSION2 of the type and sub-type with the text blocks,
// one value per block (upper and lower tolerances 0) and the relations.
int dimension(Test_block& b, int dim_type, int sub_type, const std::vector<Gco_char_block2*>& texts,
              const std::vector<double>& values, const std::vector<RELATION_ITEM>& relations) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->sub_type = sub_type;
  for (Gco_char_block2* t : texts) add_dim2_text(d, t);
  if (!values.empty()) {
    d->nvals = static_cast<int>(values.size());
    d->value = static_cast<double*>(gco_calloc(values.size(), sizeof(double)));
    d->upper_tol_value = static_cast<double*>(gco_calloc(values.size(), sizeof(double)));
    d->lower_tol_value = static_cast<double*>(gco_calloc(values.size(), sizeof(double)));
    for (std::size_t k = 0; k < values.size(); ++k) d->value[k] = values[k];
  }
  const int id = b.add(GCO_DIMENSION2, d);
  if (!relations.empty())
    b[id].relations = create_relations(1701, static_cast<int>(relations.size()), relations.data());
  return id;
}

DIMENSION2& dim(Test_block& b, int id) { return *static_cast<DIMENSION2*>(b[id].entity); }

}  // namespace

Gdt_dims_made add_gdt_dims(Test_block& b) {
  Gdt_dims_made m{};
  b.add(GCO_DESIGN, create_design(900, "GDT BLOCK", 'a', 0, 0, 1.0));
  const Brep_fixture_ids solid =
      add_holed_block_brep(b, Ids::length, Ids::width, Ids::height, Ids::hole_x, Ids::hole_y, Ids::hole_radius);
  m.half_faces[0] = solid.faces[0];
  m.half_faces[1] = solid.faces[1];
  m.top = solid.faces[2];
  m.bottom = solid.faces[3];
  m.front = solid.faces[4];
  m.right = solid.faces[5];
  m.back = solid.faces[6];
  m.left = solid.faces[7];

  // Datum identifiers A (bottom) and B (left), the group A-B.
  m.datum_a = dimension(b, 11, 0, {block_of({codes("A")}, 0)}, {}, {{'k', kTol, m.bottom}});
  m.datum_b = dimension(b, 11, 0, {block_of({codes("B")}, 0)}, {}, {{'k', kTol, m.left}});
  // Each datum's letter as its TAG, which names a multiple datum.
  b.add_text(m.datum_a, 1001, "TAG", "A", 'k');
  b.add_text(m.datum_b, 1001, "TAG", "B", 'k');
  const int members[2] = {m.datum_a, m.datum_b};
  m.group = b.add(GCO_GROUP, create_detail(2701, 2, members));
  // On the top face: a composite frame of two rows (characteristic 161,
  // 0.1 at maximum material on A, then 0.05 on B), then a frame of 152,
  // 0.2 at least material on the group.
  m.frames = dimension(b, 10, 0,
                       {block_of({{161}, {'0', '.', '1', 167}, {'A'}}, 0),
                        block_of({{161}, codes("0.05"), {'B'}}, -6),
                        block_of({{152}, {'0', '.', '2', 168}, codes("A-B")}, -12)},
                       {0.1, 0.05, 0.2},
                       {{'k', kTol, m.top}, {'k', kDatum, m.datum_a}, {'u', kSep, 1}, {'k', kDatum, m.datum_b},
                        {'u', kSep, 1}, {'k', kDatum, m.group}});
  // The hole's diameter 10 +0.2 -0.1 on its two half faces.
  m.size = dimension(b, 10, 0, {block_of({{131, '1', '0'}}, -20)}, {10},
                     {{'k', kTol, m.half_faces[0]}, {'k', kTol, m.half_faces[1]}});
  dim(b, m.size).upper_tol_value[0] = 0.2;
  dim(b, m.size).lower_tol_value[0] = 0.1;
  // Datum C on the front face with its target point C1 on that face.
  m.target_point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 10.0, 0.0, 10.0));
  m.target = dimension(b, 12, 5207, {block_of({codes("C1")}, -26)}, {}, {});
  DIMENSION2& t = dim(b, m.target);
  t.datum = static_cast<Gco_dim_datum**>(gco_calloc(1, sizeof(Gco_dim_datum*)));
  t.datum[0] = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
  t.datum[0]->he_id = m.target_point;
  t.ndatum = 1;
  m.datum_c = dimension(b, 11, 0, {block_of({codes("C")}, -32)}, {}, {{'k', kTol, m.front}, {'k', kTarget, m.target}});
  b.add_text(m.datum_c, 1001, "TAG", "C", 'k');
  // A linear dimension whose text opens with the size symbol: the back
  // face's size 30 +0.2 -0.1.
  m.linear = dimension(b, 0, 0, {block_of({{131, '3', '0'}}, -38)}, {30}, {{'k', kTol, m.back}});
  dim(b, m.linear).upper_tol_value[0] = 0.2;
  dim(b, m.linear).lower_tol_value[0] = 0.1;
  m.count = b.count();
  return m;
}
