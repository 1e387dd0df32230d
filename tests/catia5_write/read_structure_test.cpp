// The dittos of a CATIA V5 read's part structure (its part, main body and
// open body) that the write leg takes for what they stand for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/leg/read_structure.h"
#include "gco/records/structure.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class Read_structure : public Gcv_test {};

constexpr int absent = -99999;

// A set or body read as structure: its detail of `members` and the ditto
// placing it (its id).
int add_set(Test_block& block, const std::vector<int>& members, int code, const char* tag, const char* display,
            char usage = 'g') {
  const int detail = block.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
                               {.usage = 'g'});
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int ditto = block.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity), {.usage = usage});
  if (code != absent) VXC_add_integer_attribute(nullptr, 0, block.slots(), ditto, "GEOMETRIC_SET", code);
  block.add_text(ditto, 1001, "TAG", tag);
  if (display) VXC_add_text_attribute(nullptr, 0, block.slots(), ditto, "DISPLAY_NAME", display);
  return ditto;
}

std::vector<int> members_of(Test_block& block, int ditto) {
  const auto* d = static_cast<const DITTO*>(block[ditto].entity);
  const auto* list = static_cast<const DETAIL*>(block[d->detail_id].entity);
  return {list->member_ids, list->member_ids + list->num_ents};
}

// The read of a part: the part's ditto, in it the main body's, in that the
// open body's (the wireframe) and another set's, each with a point of its
// own; a product read places the part in an instance's detail.  Taken for
// the part it stands for, the structure leaves its members in the part:
// the other set a ditto of it (an instance, as every other ditto).
TEST_F(Read_structure, a_catia5_reads_part_body_and_open_body_dittos_stand_for_them) {
  using R = Read_structure_role;
  struct Case {
    const char* name;
    int read_leg;
    int design_leg;         // the read-leg code on the first slot's DESIGN, or none (-1)
    int part_code, body_code, open_code;
    const char* body_name;  // the main body's display name
    const char* open_tag;   // the open body's tag
    int owner_code;         // the GEOMETRIC_SET of a ditto the part is placed by (absent: an instance); 0: top level
    Read_structure_role part, body, open;
  } cases[] = {
      {"the read's part, main body and open body", 34, 34, 5, 5, 1, "PartBody", "OpenBodies", 0, R::part, R::main_body,
       R::open_body},
      {"a product read's part in an instance", 10, 34, 5, 5, 1, "PartBody", "OpenBodies", absent, R::part, R::main_body,
       R::open_body},
      {"a part inside a set", 34, 34, 5, 5, 1, "PartBody", "OpenBodies", 1, R::none, R::none, R::none},
      {"another body's name", 34, 34, 5, 5, 1, "Body.2", "OpenBodies", 0, R::none, R::none, R::none},
      {"another set's tag", 34, 34, 5, 5, 1, "PartBody", "Geometrical Set.2", 0, R::part, R::main_body, R::none},
      {"a part of another kind", 34, 34, 2, 5, 1, "PartBody", "OpenBodies", 0, R::none, R::none, R::none},
      {"a main body of another kind", 34, 34, 5, 1, 1, "PartBody", "OpenBodies", 0, R::none, R::none, R::none},
      {"an open body of another kind", 34, 34, 5, 5, 5, "PartBody", "OpenBodies", 0, R::part, R::main_body, R::none},
      {"another reader's block", 5, -1, 5, 5, 1, "PartBody", "OpenBodies", 0, R::none, R::none, R::none},
      {"a GCO block", 10, 10, 5, 5, 1, "PartBody", "OpenBodies", 0, R::none, R::none, R::none},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    block.block()->read_leg = k.read_leg;
    const int design = block.add(GCO_DESIGN, create_design(900, "read", 0, 0, 0, 1.0));
    if (k.design_leg >= 0)
      VXC_add_integer_attribute(nullptr, 0, block.slots(), design, "VX_ATTR_READ_LEG_CODE", k.design_leg);
    const int wire = block.add(GCO_POINT, point_at(1, 2, 3), {.usage = 'g'});
    const int open = add_set(block, {wire}, k.open_code, k.open_tag, "Geometrical Set.1");
    const int loose = block.add(GCO_POINT, point_at(4, 5, 6), {.usage = 'g'});
    const int other_point = block.add(GCO_POINT, point_at(7, 8, 9), {.usage = 'g'});
    const int other = add_set(block, {other_point}, 1, "OUTER", "Geometrical Set.3");
    const int body = add_set(block, {open, loose, other}, k.body_code, "PartBody", k.body_name);
    const int axes = block.add(GCO_POINT, point_at(0, 0, 0), {.usage = 'g'});
    const bool top = k.owner_code == 0;
    const int part = add_set(block, {axes, body}, k.part_code, "Part1", "Part1", top ? 'n' : 'g');
    const int owner = top ? -1 : add_set(block, {part}, k.owner_code, "Part1.1", nullptr, 'n');
    const Read_structure_role part_role = read_structure_role(block.block(), part, owner, Read_structure_role::none);
    const Read_structure_role body_role = read_structure_role(block.block(), body, part, part_role);
    EXPECT_EQ(part_role, k.part);
    EXPECT_EQ(body_role, k.body);
    EXPECT_EQ(read_structure_role(block.block(), open, body, body_role), k.open);
    // Another set of the main body stands for nothing.
    EXPECT_EQ(read_structure_role(block.block(), other, body, body_role), Read_structure_role::none);

    const int taken = (part_role != Read_structure_role::none) + (body_role != Read_structure_role::none) +
                      (k.open != R::none);
    EXPECT_EQ(dissolve_read_part_structure(block.block()), taken);
    if (taken == 0) {
      EXPECT_EQ(block[part].header->usage, top ? 'n' : 'g');
      if (!top) {
        EXPECT_EQ(members_of(block, owner), std::vector<int>{part});
      }
      continue;
    }
    // The members of what was taken, in order, where the part stood.
    std::vector<int> expected{axes};
    if (body_role == Read_structure_role::none) {
      expected.push_back(body);
    } else {
      expected.push_back(k.open == R::none ? open : wire);
      expected.push_back(loose);
      expected.push_back(other);
    }
    if (top) {
      EXPECT_EQ(block[part].header->usage, 'g');
      for (const int id : expected) EXPECT_EQ(block[id].header->usage, 'n') << id;
      EXPECT_EQ(block[other_point].header->usage, 'g');
    } else {
      EXPECT_EQ(members_of(block, owner), expected);
    }
  }
}

}  // namespace
