// The containers, string helpers and file helpers of the JT writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "jt/structure/generic_containers.h"
#include "jt/structure/jt_file_helpers.h"
#include "pmi/stroke/tess/polyline_buffers.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class Containers : public Gcv_test {};

std::vector<std::string> items(const Generic_Char_List& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.getCount(); ++i) out.push_back(list.getItem(i));
  return out;
}

std::vector<std::string> items(const Generic_String_List& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.getCount(); ++i) out.push_back(list.getItem(i));
  return out;
}

TEST_F(Containers, HashKeepsFirstValueListsKeysPostOrderAndModifies) {
  Generic_CharChar_Hash hash;
  EXPECT_EQ(hash.getValue("a"), nullptr);  // empty tree
  EXPECT_EQ(hash.addToHash("b", "2"), 1);
  EXPECT_EQ(hash.addToHash("a", "1"), 1);
  EXPECT_EQ(hash.addToHash("c", "3"), 1);
  EXPECT_EQ(hash.addToHash("a", "other"), 0);
  EXPECT_STREQ(hash.getValue("a"), "1");
  EXPECT_EQ(hash.modifyValue("a", "one"), 1);
  EXPECT_STREQ(hash.getValue("a"), "one");
  EXPECT_EQ(hash.modifyValue("z", "x"), 0);
  EXPECT_EQ(hash.getCount(), 3);
  Generic_Char_List keys;
  hash.getKeys(keys);
  EXPECT_EQ(items(keys), (std::vector<std::string>{"a", "c", "b"}));
  // A key that is a prefix of another sorts below it; bytes above 127 above.
  EXPECT_EQ(hash.addToHash("bb", "4"), 1);
  EXPECT_EQ(hash.addToHash("\xe9", "5"), 1);
  EXPECT_STREQ(hash.getValue("bb"), "4");
  EXPECT_STREQ(hash.getValue("\xe9"), "5");
}

TEST_F(Containers, CharListIsUniqueAndOpensASecondBlock) {
  Generic_Char_List list;
  EXPECT_EQ(list.addTo("same"), 1);
  EXPECT_EQ(list.addTo("same"), 0);
  for (int i = 1; i < 21; ++i) list.addTo(("s" + std::to_string(i)).c_str());
  ASSERT_EQ(list.getCount(), 21);
  EXPECT_STREQ(list.getItem(20), "s20");
  EXPECT_EQ(list.indexOf("s20"), 20);
  EXPECT_EQ(list.getItem(21), nullptr);
  EXPECT_EQ(list.reset(), 1);
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.reset(), 0);
  EXPECT_EQ(list.addTo("again"), 1);
}

TEST_F(Containers, UIntListRangeAndIntGraphFirstMatch) {
  Generic_UInt_List values;
  values.addTo(7);
  values.addTo(3);
  EXPECT_EQ(values.addTo(7), 0);
  EXPECT_EQ(values.getCount(), 2);
  EXPECT_EQ(values.smallest(), 3u);
  EXPECT_EQ(values.largest(), 7u);
  for (unsigned v = 100; v < 1200; ++v) values.addTo(v);
  EXPECT_EQ(values.getValue(1001), 1099u);
  EXPECT_EQ(values.getValue(5000), 0u);
  values.updateRange(0, 0);
  EXPECT_EQ(values.largest(), 1199u);

  Generic_Int_Graph graph;
  graph.addTo(5, 50);
  graph.addTo(5, 51);
  for (int i = 0; i < 6000; ++i) graph.addTo(i + 10, i);
  int second = 0, first = 0;
  ASSERT_EQ(graph.findSecond(5, second), 1);
  EXPECT_EQ(second, 50);
  ASSERT_EQ(graph.getPair(5001, first, second), 1);
  EXPECT_EQ(first, 5009);
  EXPECT_EQ(graph.findSecond(-1, second), 0);
}

TEST_F(Containers, TextsAndStringHelpers) {
  Generic_Text text("abc");
  EXPECT_EQ(text.length(), 3);
  text.append("de");
  EXPECT_STREQ(text.text, "abcde");
  Generic_Text empty;
  empty.append("x");
  EXPECT_STREQ(empty.text, "x");
  Generic_Text copy;
  copy.assign(text);
  EXPECT_STREQ(copy.text, "abcde");
  copy.assign(Generic_Text(nullptr));
  EXPECT_TRUE(copy.isEmpty());

  EXPECT_EQ(string_contains("IIInput file x", "Input file"), 1);
  EXPECT_EQ(string_contains("", "a"), 0);
  EXPECT_EQ(string_contains("abc", ""), 1);
  EXPECT_EQ(string_contains("ab", "abc"), 0);
  Generic_String_List list;
  split_string_to_list(",a,,b c,", list, ',');
  EXPECT_EQ(items(list), (std::vector<std::string>{"a", "b c"}));
  split_path_to_list("C:\\dir\\\\file.jt", list);
  EXPECT_EQ(items(list), (std::vector<std::string>{"C:", "dir", "file.jt"}));
  char target[5];
  strip_control_characters(target, "a\tb\nc\x01" "de", sizeof target, 1);
  EXPECT_STREQ(target, "a\tbc");
  char* after = nullptr;
  EXPECT_EQ(copy_after_prefix("PREFIX:name", &after, 7), 1);
  EXPECT_STREQ(after, "name");
  gco_free_and_null(after);
  EXPECT_EQ(copy_after_prefix("ab", &after, 5), 1);
  EXPECT_STREQ(after, "ab");
  gco_free_and_null(after);
}

TEST_F(Containers, ShortBufferValueIsReplacedInsideItsCount) {
  Generic_Short_Buffer buffer;
  buffer.addTo(1);
  buffer.addTo(2);
  EXPECT_EQ(buffer.setValue(1, 9), 1);
  EXPECT_EQ(buffer.getValue(1), 9);
  EXPECT_EQ(buffer.getValue(0), 1);
  EXPECT_EQ(buffer.setValue(2, 3), 0);
  EXPECT_EQ(buffer.getCount(), 2);
}

TEST_F(Containers, AllocationFailuresAreReportedAndKeepTheContainer) {
  Generic_Char_List list;
  list.addTo("kept");
  Stdout_capture out;
  gco_alloc_fail_after(0);
  EXPECT_EQ(list.addTo("lost"), 0);
  gco_alloc_faults_off();
  EXPECT_NE(out.text().find("ERROR Generic_Char_List::addTo malloc failed"), std::string::npos);
  EXPECT_EQ(items(list), (std::vector<std::string>{"kept"}));
  Generic_CharChar_Hash hash;
  gco_alloc_fail_after(0);
  EXPECT_EQ(hash.addToHash("k", "v"), 0);
  gco_alloc_faults_off();
  EXPECT_EQ(hash.getCount(), 0);
  EXPECT_EQ(hash.addToHash("k", "v"), 1);
}

TEST_F(Containers, FileHelpers) {
  const std::string dir = temp_path("made");
  EXPECT_EQ(directory_exists(dir.c_str()), 0);
  EXPECT_NE(ensure_directory(dir.c_str()), 0);
  EXPECT_EQ(ensure_directory(dir.c_str()), 0);
  EXPECT_NE(directory_exists((dir + "/").c_str()), 0);
  EXPECT_NE(directory_exists((dir + "\\").c_str()), 0);
  const std::string file = temp_path("file.txt");
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(directory_exists(file.c_str()), 0);
  EXPECT_EQ(file_exists(file.c_str()), 1);
  EXPECT_EQ(file_exists(temp_path("none").c_str()), 0);

  struct Drive {
    const char* text;
    int answer;
  };
  for (const Drive& d : {Drive{"C:", 1}, Drive{"c:", 1}, Drive{"C:\\", 0}, Drive{"1:", 0}, Drive{"C", 0}})
    EXPECT_EQ(is_drive_name(d.text), d.answer) << d.text;

  Scoped_env env;
  for (const char* name : {"VX_TEMP_DIR", "VXC_TEMP_DIR", "TEMP", "TMP"}) env.unset(name);
  char* temp = get_temp_directory();
  EXPECT_STREQ(temp, "/tmp");
  gco_free(temp);
  env.set("TMP", "/only/tmp");
  temp = get_temp_directory();
  EXPECT_STREQ(temp, "/only/tmp");
  gco_free(temp);
  env.set("VXC_TEMP_DIR", "/first");
  temp = get_temp_directory();
  EXPECT_STREQ(temp, "/first");
  gco_free(temp);
}

TEST_F(Containers, OriginalLeafMark) {
  Test_block b;
  const int leaf = b.add(GCO_DETAIL);
  const int assy = b.add(GCO_DETAIL);
  const int bare = b.add(GCO_DETAIL);
  b.add_text(leaf, 46666, "ORIGINAL_LEAF", "x");
  b.add_text(assy, 46666, "ORIGINAL_SUBASSY", "x");
  EXPECT_EQ(is_original_leaf(b.block(), leaf), 1);
  EXPECT_EQ(is_original_leaf(b.block(), assy), 0);
  EXPECT_EQ(is_original_leaf(b.block(), bare), 0);
}

}  // namespace
