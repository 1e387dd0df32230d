// What the CATIA V5 write leg remembers of a run and the comma list files
// it reads: the comma list's fields and escapes line by line (also through
// catia5_probe), and the instance map with its parent links.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "catia5/write/services/reference_lists.h"
#include "gco/model/gco_alloc.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/test_env.h"

namespace {

class Reference_lists_test : public Info_channel_test {
 protected:
  std::string file(const std::string& content) {
    const std::string path = temp_path("list.txt");
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

struct Comma_case {
  std::string line;
  std::string name, mapped;
  int flag;
};

TEST_F(Reference_lists_test, CommaListLinesGiveNameMappedNameAndFlag) {
  const std::string long_name(600, 'n');
  const Comma_case cases[] = {
      {"AB,B,1,", "AB", "B", 1},
      {"AB,B,0,", "AB", "B", 0},
      {"AB,B", "AB", "NULL", 1},
      {"A", "A", "A", 1},
      {",B,1,", "NULL", "B", 1},
      {"X,B,1,", "NULL", "B", 1},
      {"a\\,b,c,1,", "a,b", "c", 1},
      {"a\\\\,b,1,", "a\\", "b", 1},
      {"ab,,1,", "ab", "", 1},
      {"", "", "", 1},
      {"AB,B,1,   ", "AB", "B", 1},
      {"AB,B,1\t", "AB", "B", 1},
      {"AB,B,1", "AB", "B", 1},
      {"AB,B,10", "AB", "B", 0},
      {"AB,B,1 x,", "AB", "B", 0},
      {long_name + ",B,1,", long_name, "B", 1},
      {"AB,B,1,\r", "AB", "B", 1},
  };
  std::string content = "# a comment,x,1,\n";
  for (const Comma_case& c : cases) content += c.line + "\n";
  CATListValCATUnicodeString names, mapped;
  CATListVal<int> flags;
  names.Append("kept");
  mapped.Append("kept");
  flags.Append(0);
  const int count = static_cast<int>(std::size(cases)) + 1;
  ASSERT_EQ(read_comma_list_file("CAD Prop Map File", file(content).c_str(), names, mapped, flags), count);
  ASSERT_EQ(mapped.Size(), count);
  ASSERT_EQ(flags.Size(), count);
  for (int i = 2; i <= count; ++i) {
    const Comma_case& c = cases[i - 2];
    SCOPED_TRACE(c.line.substr(0, 40));
    EXPECT_EQ(names[i].utf8(), c.name);
    EXPECT_EQ(mapped[i].utf8(), c.mapped);
    EXPECT_EQ(flags[i], c.flag);
  }
  const std::string missing = temp_path("missing.txt");
  EXPECT_EQ(read_comma_list_file("CAD Prop Map File", missing.c_str(), names, mapped, flags), count);
  EXPECT_NE(progress_text().find("Warn: Unable to open CAD Prop Map File file " + missing + "\n"), std::string::npos);
  EXPECT_EQ(read_comma_list_file("CAD Prop Map File", nullptr, names, mapped, flags), count);
}

TEST_F(Reference_lists_test, ProbePrintsTheCommaListOfItsFixture) {
  const Program_run run = run_program({CATIA5_PROBE, "comma-list", GCV_TEST_DATA_DIR "/catia5_write/comma_list.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "AB\tB\t1\nAB\tB\t0\nAB\tNULL\t1\nA\tA\t1\nNULL\tB\t1\nNULL\tB\t1\na,b\tc\t1\na\\\tb\t1\n"
            "\t\t1\nAB\tB\t1\nAB\tB\t1\nAB\tB\t0\ncount 12\n");
}

TEST_F(Reference_lists_test, InstanceNodesLinkToTheDittoThatPlacedTheirParent) {
  Catia5_instance_node* map = nullptr;
  Catia5_instance_node* first = find_or_add_instance_node(7, &map);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(map, first);
  EXPECT_EQ(find_or_add_instance_node(7, &map), first);
  Catia5_instance_node* child = find_or_add_instance_node(9, &map);
  ASSERT_NE(child, first);
  EXPECT_EQ(first->next, child);
  EXPECT_EQ(child->product, nullptr);
  EXPECT_EQ(child->parent, nullptr);
  // A parent without a node gets one, with its product; a parent with a
  // node keeps it.
  auto* product = reinterpret_cast<CATIProduct*>(&map);
  link_instance_parent(9, 4, product, &map);
  ASSERT_NE(child->parent, nullptr);
  EXPECT_EQ(child->parent->gco_id, 4);
  EXPECT_EQ(child->parent->product, product);
  EXPECT_EQ(child->next, child->parent);
  link_instance_parent(7, 9, nullptr, &map);
  EXPECT_EQ(first->parent, child);
  // A child without a node stays without.
  link_instance_parent(11, 7, nullptr, &map);
  int nodes = 0;
  for (const Catia5_instance_node* n = map; n; n = n->next) ++nodes;
  EXPECT_EQ(nodes, 3);
  free_instance_map(&map);
  EXPECT_EQ(map, nullptr);
  gco_alloc_fail_after(0);
  EXPECT_EQ(find_or_add_instance_node(1, &map), nullptr);
  gco_alloc_faults_off();
  EXPECT_EQ(map, nullptr);
}

// The nodes of a map in order: gco id, product, and the gco id of the
// parent's node (-1 without).
std::vector<std::vector<long long>> nodes_of(const Catia5_instance_node* map) {
  std::vector<std::vector<long long>> nodes;
  for (const Catia5_instance_node* n = map; n; n = n->next)
    nodes.push_back({n->gco_id, reinterpret_cast<long long>(n->product), n->parent ? n->parent->gco_id : -1});
  return nodes;
}

TEST_F(Reference_lists_test, AnIndexedMapGrowsAsTheWalkedOne) {
  // Each step on a walked map and on an indexed one; steps marked
  // "aside" reach the indexed map without its index, which takes their
  // nodes in at its next use.
  struct Step {
    bool link;  // link_instance_parent (child a, parent b), else find_or_add_instance_node (a)
    int a, b;
    bool with_product, aside;
  };
  const Step steps[] = {
      {false, 7, 0, false, false}, {false, 9, 0, false, false}, {false, 7, 0, false, false},
      {true, 9, 4, true, false},   {true, 7, 9, false, false},  {false, 12, 0, false, true},
      {true, 12, 7, false, false}, {false, 12, 0, false, false}, {true, 5, 13, true, true},
      {false, 13, 0, false, false}, {true, 11, 7, false, false}, {false, 4, 0, false, false},
  };
  int product_slot = 0;
  auto* product = reinterpret_cast<CATIProduct*>(&product_slot);
  Catia5_instance_node* walked = nullptr;
  Catia5_instance_node* indexed = nullptr;
  Catia5_instance_index index;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.link ? "link " : "find ") << step.a << " " << step.b);
    Catia5_instance_index* used = step.aside ? nullptr : &index;
    if (step.link) {
      link_instance_parent(step.a, step.b, step.with_product ? product : nullptr, &walked);
      link_instance_parent(step.a, step.b, step.with_product ? product : nullptr, &indexed, used);
    } else {
      const Catia5_instance_node* w = find_or_add_instance_node(step.a, &walked);
      const Catia5_instance_node* i = find_or_add_instance_node(step.a, &indexed, used);
      ASSERT_TRUE(w && i);
      EXPECT_EQ(i->gco_id, step.a);
      EXPECT_EQ(nodes_of(i), nodes_of(w));  // the node found is at the same place in its map
    }
    EXPECT_EQ(nodes_of(indexed), nodes_of(walked));
  }
  EXPECT_EQ(index.nodes.size(), 5u);
  // Freed with its map, the index serves the next map.
  free_instance_map(&indexed, &index);
  EXPECT_EQ(indexed, nullptr);
  EXPECT_TRUE(index.nodes.empty());
  EXPECT_EQ(index.last, nullptr);
  const Catia5_instance_node* again = find_or_add_instance_node(9, &indexed, &index);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(nodes_of(indexed), (std::vector<std::vector<long long>>{{9, 0, -1}}));
  free_instance_map(&indexed, &index);
  free_instance_map(&walked);
  gco_alloc_fail_after(0);
  EXPECT_EQ(find_or_add_instance_node(1, &indexed, &index), nullptr);
  gco_alloc_faults_off();
  EXPECT_EQ(indexed, nullptr);
  EXPECT_TRUE(index.nodes.empty());
}

}  // namespace
