// The layer's tables of tags and names against the standard containers
// they stand in for: the same answers after the same long run of changes
// (tags in a row and stray ones, names carried by one object and by many,
// names dropped and carried again), copies and moves included.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/core/nx_tag_tables.h"

namespace {

using Tag_table = Nx_tag_table<std::pair<int, int>>;
using Tag_model = std::map<std::uint32_t, std::pair<int, int>>;

void expect_same(const Tag_table& table, const Tag_model& model, const std::vector<std::uint32_t>& probes) {
  ASSERT_EQ(table.size(), model.size());
  EXPECT_EQ(table.empty(), model.empty());
  for (std::uint32_t tag : probes) {
    const auto it = model.find(tag);
    const auto* found = table.find(tag);
    ASSERT_EQ(found != nullptr, it != model.end()) << "tag " << tag;
    EXPECT_EQ(table.contains(tag), it != model.end());
    if (found) {
      EXPECT_EQ(*found, it->second) << "tag " << tag;
    }
  }
}

TEST(Nx_tag_table, AnswersAsAMapThroughSetsAndErasures) {
  std::mt19937 random(7);
  Tag_table table;
  Tag_model model;
  std::vector<std::uint32_t> probes = {0, 1, 1023, 1024, 1025, 0xffffffffu, 0x80000000u};
  for (std::uint32_t t = 1; t < 5000; t += 7) probes.push_back(t);
  for (int step = 0; step < 20000; ++step) {
    // Mostly tags in a row, now and then a stray one far off.
    const std::uint32_t tag = random() % 16 == 0 ? static_cast<std::uint32_t>(random()) : random() % 5000;
    if (random() % 3 == 0) {
      EXPECT_EQ(table.erase(tag), model.erase(tag) == 1) << "tag " << tag;
    } else {
      const std::pair<int, int> value{step, -step};
      table.set(tag, value);
      model[tag] = value;
    }
    if (step % 2000 == 0) expect_same(table, model, probes);
  }
  for (const auto& [tag, value] : model) probes.push_back(tag);
  expect_same(table, model, probes);
  // A walk meets every tag once, with its value.
  Tag_model walked;
  table.for_each([&](std::uint32_t tag, const std::pair<int, int>& value) {
    EXPECT_TRUE(walked.emplace(tag, value).second) << "tag " << tag;
  });
  EXPECT_EQ(walked, model);

  // A copy answers alike and stays apart; a move leaves the source empty.
  Tag_table copy = table;
  expect_same(copy, model, probes);
  ASSERT_FALSE(model.empty());
  const std::uint32_t first = model.begin()->first;
  copy.erase(first);
  EXPECT_TRUE(table.contains(first));
  Tag_table moved = std::move(table);
  expect_same(moved, model, probes);
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find(first), nullptr);
  table = moved;
  expect_same(table, model, probes);

  // Erasing every tag leaves nothing behind; the table takes tags again.
  for (const auto& [tag, value] : model) EXPECT_TRUE(moved.erase(tag));
  expect_same(moved, {}, probes);
  EXPECT_FALSE(moved.erase(first));
  moved.set(first, {1, 2});
  EXPECT_EQ(*moved.find(first), std::make_pair(1, 2));
}

using Name_model = std::map<std::string, std::set<tag_t>>;

void expect_same(const Nx_name_index& index, const Name_model& model, const std::vector<std::string>& probes) {
  ASSERT_EQ(index.size(), model.size());
  for (const std::string& name : probes) {
    const auto it = model.find(name);
    const Nx_name_tags* tags = index.find(name);
    ASSERT_EQ(tags != nullptr, it != model.end()) << name;
    EXPECT_EQ(index.contains(name), it != model.end());
    if (!tags) continue;
    EXPECT_EQ(std::vector<tag_t>(tags->begin(), tags->end()), std::vector<tag_t>(it->second.begin(), it->second.end()))
        << name;
    for (tag_t after : {tag_t{0}, tag_t{5}, tag_t{50}, *it->second.begin()}) {
      const auto model_next = it->second.upper_bound(after);
      const tag_t* next = tags->upper_bound(after);
      ASSERT_EQ(next == tags->end(), model_next == it->second.end()) << name << " after " << after;
      if (next != tags->end()) {
        EXPECT_EQ(*next, *model_next);
      }
    }
  }
}

TEST(Nx_name_index, AnswersAsAMapOfSetsThroughInsertsAndErasures) {
  std::mt19937 random(11);
  Nx_name_index index;
  Name_model model;
  std::vector<std::string> probes = {"", "L", "a name long enough to live outside the string itself"};
  // Few names carried by many objects, many carried by one.
  auto name_of = [&](unsigned k) {
    return k % 10 == 0 ? "SHARED" + std::to_string(k % 7) : "L" + std::to_string(k % 3000);
  };
  for (unsigned k = 0; k < 3000; k += 13) probes.push_back(name_of(k));
  for (unsigned k = 0; k < 70; k += 10) probes.push_back(name_of(k));
  for (int step = 0; step < 30000; ++step) {
    const std::string name = name_of(static_cast<unsigned>(random()));
    const tag_t tag = static_cast<tag_t>(random() % 60);
    if (random() % 2 == 0) {
      index.erase(name, tag);
      const auto it = model.find(name);
      if (it != model.end() && it->second.erase(tag) && it->second.empty()) model.erase(it);
    } else {
      index.insert(name, tag);
      model[name].insert(tag);
    }
    if (step % 3000 == 0) expect_same(index, model, probes);
  }
  for (const auto& [name, tags] : model) probes.push_back(name);
  expect_same(index, model, probes);

  // Room made ahead changes no answer; nor does a copy, which stays apart.
  index.reserve(100000);
  expect_same(index, model, probes);
  Nx_name_index copy = index;
  expect_same(copy, model, probes);
  const std::string some = model.begin()->first;
  for (tag_t t : model.begin()->second) copy.erase(some, t);
  EXPECT_FALSE(copy.contains(some));
  EXPECT_TRUE(index.contains(some));

  // Erasing every name's every tag empties the index.
  for (const auto& [name, tags] : model)
    for (tag_t t : tags) index.erase(name, t);
  expect_same(index, {}, probes);
}

TEST(Nx_name_index, AFewNamesComingAndGoingInTheSmallestTable) {
  // At most seven names at a time in a table of sixteen places, drawn from
  // many: runs of places wrap round its end, and names leaving move the
  // others back across it.
  std::mt19937 random(5);
  Nx_name_index index;
  Name_model model;
  std::vector<std::string> probes;
  for (int k = 0; k < 300; ++k) probes.push_back("N" + std::to_string(k));
  for (int step = 0; step < 5000; ++step) {
    const tag_t tag = static_cast<tag_t>(random() % 2 + 1);
    if (!model.empty() && (model.size() == 7 || random() % 2 == 0)) {
      const auto it = std::next(model.begin(), static_cast<long>(random() % model.size()));
      index.erase(it->first, tag);
      if (it->second.erase(tag) && it->second.empty()) model.erase(it);
    } else {
      const std::string& name = probes[random() % probes.size()];
      index.insert(name, tag);
      model[name].insert(tag);
    }
    expect_same(index, model, probes);
  }
}

TEST(Nx_name_tags, OneTagHeldInPlaceAndManyInOrder) {
  Nx_name_tags tags;
  EXPECT_TRUE(tags.empty());
  EXPECT_EQ(tags.begin(), tags.end());
  struct Step {
    bool insert;
    tag_t tag;
    std::vector<tag_t> after;
  };
  const Step steps[] = {
      {true, 40, {40}},         {true, 40, {40}},         {true, 10, {10, 40}},     {true, 30, {10, 30, 40}},
      {false, 99, {10, 30, 40}}, {false, 10, {30, 40}},   {false, 40, {30}},        {false, 40, {30}},
      {true, 0, {0, 30}},       {false, 30, {0}},         {false, 0, {}},           {false, 0, {}},
      {true, 7, {7}},
  };
  for (const Step& s : steps) {
    if (s.insert) tags.insert(s.tag);
    else tags.erase(s.tag);
    EXPECT_EQ(std::vector<tag_t>(tags.begin(), tags.end()), s.after) << (s.insert ? "insert " : "erase ") << s.tag;
    EXPECT_EQ(tags.size(), s.after.size());
    EXPECT_EQ(tags.empty(), s.after.empty());
  }
}

}  // namespace
