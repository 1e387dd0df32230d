// CSG transforms as dittos: the operand of a Transform becomes a CSG solid
// of its own, held by a new detail and placed by a new identity ditto.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/structure.h"
#include "nx/writer/features/csg_dittos.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

using Ops = std::vector<std::array<int, 3>>;

Ops ops_of(Test_block& b, int id) {
  const CSGSOL* c = static_cast<const CSGSOL*>(b[id].entity);
  Ops out;
  for (int i = 0; i < c->noper; ++i) out.push_back({c->oper[i][0], c->oper[i][1], c->oper[i][2]});
  return out;
}

struct Csg_case {
  const char* label;
  Ops before;  // operands: 1 to 3 the solids a, b, c; 9 the transform entity
  Ops after;   // 100 + k: the k-th new slot (0 the first new CSG)
  std::vector<Ops> made;  // each new CSG's operations
};

int resolve(int v, const std::vector<int>& ids, int first_new) {
  if (v >= 100) return first_new + v - 100;
  if (v >= 1 && v <= 9) return ids[static_cast<std::size_t>(v)];
  return v;
}

TEST_F(Nx_write_test, TransformOperandsBecomeDittos) {
  const std::vector<Csg_case> cases = {
      {"single solid", {{30, 1, 9}}, {{30, 102, 9}}, {{{0, 1, 0}}}},
      {"a union's result", {{1, 1, 2}, {30, -1, 9}, {2, -2, 3}}, {{30, 102, 9}, {2, -1, 3}}, {{{1, 1, 2}}}},
      {"two transforms", {{30, 1, 9}, {30, 2, 9}}, {{30, 102, 9}, {30, 105, 9}}, {{{0, 1, 0}}, {{0, 2, 0}}}},
      {"no transform entity", {{30, 1, 0}}, {{30, 1, 0}}, {}},
  };
  for (const Csg_case& c : cases) {
    SCOPED_TRACE(c.label);
    Test_block b;
    nxw::add_design(b);
    std::vector<int> ids(10, 0);
    for (int k : {1, 2, 3, 9}) ids[static_cast<std::size_t>(k)] = nxw::add_point(b, {0, 0, 0}, Slot_spec{0, 'm', 'g'});
    Ops before = c.before;
    for (auto& op : before)
      for (int k = 1; k <= 2; ++k) op[static_cast<std::size_t>(k)] = resolve(op[static_cast<std::size_t>(k)], ids, 0);
    std::vector<int> status(before.size(), 1);
    const int csg = b.add(GCO_CSGSOL, create_csol(2800, static_cast<int>(before.size()),
                                                  reinterpret_cast<const int(*)[3]>(before.data()), status.data()));
    const int first_new = b.count();
    ASSERT_EQ(csg_transforms_to_dittos(*b.block()), 0);
    Ops after = c.after;
    for (auto& op : after)
      for (int k = 1; k <= 2; ++k) op[static_cast<std::size_t>(k)] = resolve(op[static_cast<std::size_t>(k)], ids, first_new);
    EXPECT_EQ(ops_of(b, csg), after);
    ASSERT_EQ(b.count(), first_new + 3 * static_cast<int>(c.made.size()));
    for (std::size_t m = 0; m < c.made.size(); ++m) {
      const int n = first_new + 3 * static_cast<int>(m);
      Ops made = c.made[m];
      for (auto& op : made)
        for (int k = 1; k <= 2; ++k) op[static_cast<std::size_t>(k)] = resolve(op[static_cast<std::size_t>(k)], ids, first_new);
      EXPECT_EQ(b[n].header->entity_type, GCO_CSGSOL);
      EXPECT_EQ(ops_of(b, n), made);
      ASSERT_EQ(b[n + 1].header->entity_type, GCO_DETAIL);
      const DETAIL* d = static_cast<const DETAIL*>(b[n + 1].entity);
      ASSERT_EQ(d->num_ents, 1);
      EXPECT_EQ(d->member_ids[0], n);
      ASSERT_EQ(b[n + 2].header->entity_type, GCO_DITTO);
      const DITTO* t = static_cast<const DITTO*>(b[n + 2].entity);
      EXPECT_EQ(t->detail_id, n + 1);
      EXPECT_EQ(t->scale, 1.0);
      EXPECT_EQ(t->transform[0], 1.0);
      EXPECT_EQ(t->transform[9], 0.0);
      for (int s = 0; s < 3; ++s) EXPECT_EQ(b[n + s].header->usage, 'g');
    }
  }
}

}  // namespace
