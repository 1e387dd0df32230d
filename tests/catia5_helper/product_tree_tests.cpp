// The product tree of the assembly walk.
#include <gtest/gtest.h>

#include <string>

#include "catia5/helper_library/catia5_product.h"
#include "tests/support/stdout_capture.h"

namespace {

// Products are only compared by address here, never used.
alignas(CATIProduct) unsigned char product_storage[2][sizeof(CATIProduct)];
CATIProduct* product_a = reinterpret_cast<CATIProduct*>(product_storage[0]);
CATIProduct* product_b = reinterpret_cast<CATIProduct*>(product_storage[1]);

TEST(Product_tree, FreshRootFindsNothingAndPrintsNothing) {
  Catia5_product root;
  EXPECT_EQ(root.detail_gco_id, -1);
  EXPECT_EQ(root.child_count, 0);
  int id = 5;
  Catia5_product* found = &root;
  EXPECT_EQ(root.find(0, "X", "A", id, found), -1);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(id, 5);
  Stdout_capture out;
  root.print(0);
  EXPECT_EQ(out.text(), "");
}

TEST(Product_tree, FindByReferenceAndFile) {
  Catia5_product root;
  root.set("top.CATProduct");
  Catia5_product* in_a = root.add("Bolt", "A", product_a);
  in_a->set_detail_gco_id(10);
  Catia5_product* in_b = root.add("Bolt", "B", product_b);
  in_b->set_detail_gco_id(20);
  EXPECT_EQ(root.child_count, 2);

  int id = -1;
  Catia5_product* found = nullptr;
  EXPECT_EQ(root.find(0, "Bolt", "B", id, found), 2);
  EXPECT_EQ(found, in_b);
  EXPECT_EQ(id, 20);
  EXPECT_EQ(root.find(0, "Bolt", "A", id, found), 2);
  EXPECT_EQ(found, in_a);
  EXPECT_EQ(id, 10);
  // Same reference and detail name, another file: 1 and that detail's id.
  id = -1;
  EXPECT_EQ(root.find(0, "Bolt", "C", id, found), 1);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(id, 20);
  // A renamed detail makes the match of another file no match.
  in_a->modify_det_name("Bolt.1");
  in_b->modify_det_name("Bolt.2");
  id = 7;
  EXPECT_EQ(root.find(0, "Bolt", "C", id, found), -1);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(in_a->reference_name, CATUnicodeString("Bolt"));
}

TEST(Product_tree, DepthDecidesWhetherTheRootTakesPart) {
  Catia5_product root;
  root.reference_name = "Top";
  root.detail_name = "Top";
  root.set_detail_gco_id(3);
  int id = -1;
  Catia5_product* found = nullptr;
  EXPECT_EQ(root.find(0, "Top", "", id, found), -1);
  EXPECT_EQ(root.find(1, "Top", "", id, found), 2);  // empty file name matches any
  EXPECT_EQ(found, &root);
  EXPECT_EQ(id, 3);
}

TEST(Product_tree, EmptyFileNameMatchesAnyFile) {
  Catia5_product root;
  Catia5_product* child = root.add("Nut", "", product_a);
  child->set_detail_gco_id(4);
  int id = -1;
  Catia5_product* found = nullptr;
  EXPECT_EQ(root.find(0, "Nut", "whatever.CATPart", id, found), 2);
  EXPECT_EQ(found, child);
  EXPECT_EQ(id, 4);
}

TEST(Product_tree, DittoIdsAndFileNamesOfInstances) {
  Catia5_product root;
  Catia5_product* first = root.add("Bolt", "A", product_a);
  first->add_instance("Bolt.1", 11);
  first->add_instance("Bolt.2", -1);
  Catia5_product* second = root.add("Nut", "B", product_b);
  Catia5_product* deeper = second->add("Washer", "C", product_b);
  deeper->add_instance("Bolt.2", 33);
  second->add_instance("Shared.1", 21);
  deeper->add_instance("Shared.1", 31);

  EXPECT_EQ(root.find_ditto_gco_id("Bolt.1", product_a), 11);
  EXPECT_EQ(root.find_ditto_gco_id("Bolt.1", product_b), -1);  // another product
  EXPECT_EQ(root.find_ditto_gco_id("Bolt.2", product_b), 33);
  EXPECT_EQ(root.find_ditto_gco_id("Bolt.2", product_a), -1);
  EXPECT_EQ(root.find_ditto_gco_id("None", product_a), -1);
  EXPECT_EQ(first->instance_gco_ids.size(), static_cast<std::size_t>(first->instance_names.Size()));

  EXPECT_EQ(root.find_file_name("Shared.1"), CATUnicodeString("B"));  // first in pre-order
  EXPECT_EQ(root.find_file_name("Bolt.2"), CATUnicodeString("A"));
  EXPECT_EQ(root.find_file_name("None"), CATUnicodeString());
}

TEST(Product_tree, PrintIndentsEachLevel) {
  Catia5_product root;
  Catia5_product* child = root.add("Bolt", "A", product_a);
  child->set_detail_gco_id(10);
  child->add_instance("Bolt.1", 11);
  child->add_instance("Bolt.2", 12);
  Catia5_product* grand = child->add("Pin", "B", product_b);
  grand->set_detail_gco_id(20);
  grand->add_instance("Pin.1", 21);
  Stdout_capture out;
  root.print(0);
  EXPECT_EQ(out.text(),
            "     Bolt(Bolt.1) : A : 10\n"
            "Bolt(Bolt.2) : A : 10\n"
            "          Pin(Pin.1) : B : 20\n");
}

TEST(Product_tree, SetForgetsTheChildren) {
  Catia5_product root;
  root.add("Bolt", "A", product_a)->add("Pin", "B", product_b);
  root.set("new.CATProduct");
  EXPECT_EQ(root.child_count, 0);
  EXPECT_TRUE(root.children.empty());
  EXPECT_EQ(root.file_name, CATUnicodeString("new.CATProduct"));
}

}  // namespace
