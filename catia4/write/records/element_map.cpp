#include "catia4/write/records/element_map.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

struct Element_item {
  int number;
  int gco_id;
  int uses;
};

struct Map_entry {
  int index;
  int gco_id = -1;
  std::vector<Element_item> elements;
  int lower = -1;   // entry of the next lower GCO id
  int higher = -1;  // entry of the next higher GCO id
};

struct Element_map {
  std::vector<Map_entry> entries;
  // The entries by GCO id: the list from entry 0 in order, found without
  // walking it.
  std::map<int, int> by_id;
  std::vector<Element_item> reverse;  // by element number
  int last_number = -1;
  int last_position = -1;
};
Element_map g_map;

bool validating() { return run_settings.validate != 0; }

bool valid_index(int index) { return index >= 0 && static_cast<std::size_t>(index) < g_map.entries.size(); }

}  // namespace

void reset_element_map() { g_map = Element_map{}; }

int new_map_entry(int gco_id, int element) {
  try {
    Map_entry e;
    e.index = static_cast<int>(g_map.entries.size());
    g_map.entries.push_back(e);
  } catch (const std::bad_alloc&) {
    std::printf(g_map.entries.empty() ? "Error in malloc of catia_tgid_map\n" : "Error in realloc of catia_tgid_map\n");
    return -1;
  }
  const int index = static_cast<int>(g_map.entries.size()) - 1;
  g_map.entries[static_cast<std::size_t>(index)].gco_id = gco_id;
  g_map.by_id.emplace(gco_id, index);
  add_map_element(index, element);
  return index;
}

void add_map_element(int entry, int element) {
  if (!valid_index(entry)) return;
  Map_entry& e = g_map.entries[static_cast<std::size_t>(entry)];
  for (Element_item& item : e.elements)
    if (item.number == element) {
      ++item.uses;
      return;
    }
  e.elements.push_back(Element_item{element, e.gco_id, 1});
}

int find_map_entry(int gco_id) {
  if (g_map.entries.empty()) return -1;
  // Where the walk from entry 0 toward the id ends: the entry of the id, or
  // the last one passed before it would be (the nearest id beyond it on the
  // side of entry 0).
  const int first = g_map.entries[0].gco_id;
  if (gco_id < first) return g_map.by_id.lower_bound(gco_id)->second;
  auto it = g_map.by_id.upper_bound(gco_id);
  return std::prev(it)->second;
}

int find_map_index(int gco_id) { return find_map_entry(gco_id); }

int map_catia_tgid(int gco_id, int element) {
  if (!validating()) return element;
  if (g_map.entries.empty()) return new_map_entry(gco_id, element);
  const int found = find_map_entry(gco_id);
  if (g_map.entries[static_cast<std::size_t>(found)].gco_id == gco_id) {
    add_map_element(found, element);
    return found;
  }
  const int index = new_map_entry(gco_id, element);
  if (index < 0) return -1;
  auto& E = g_map.entries;
  Map_entry& f = E[static_cast<std::size_t>(found)];
  Map_entry& n = E[static_cast<std::size_t>(index)];
  if (gco_id < f.gco_id) {
    n.lower = f.lower;
    n.higher = found;
    if (f.lower >= 0) E[static_cast<std::size_t>(f.lower)].higher = index;
    f.lower = index;
  } else {
    n.higher = f.higher;
    n.lower = found;
    if (f.higher >= 0) E[static_cast<std::size_t>(f.higher)].lower = index;
    f.higher = index;
  }
  return index;
}

int get_map_element(int index, int k) {
  if (!validating()) return -1;
  if (!valid_index(index)) {
    std::printf("Warn: NO JELE for %d %d\n", index, k);
    return -1;
  }
  const Map_entry& e = g_map.entries[static_cast<std::size_t>(index)];
  if (k < 0 || static_cast<std::size_t>(k) >= e.elements.size()) {
    std::printf("Warn: NO JELE for %d %d %d\n", index, k, static_cast<int>(e.elements.size()));
    return -1;
  }
  return e.elements[static_cast<std::size_t>(k)].number;
}

int get_map_element_count(int index) {
  if (!validating()) {
    std::printf("Warn: n JELE %d %d\n", index, -1);
    return -1;
  }
  if (!valid_index(index)) return -1;
  return static_cast<int>(g_map.entries[static_cast<std::size_t>(index)].elements.size());
}

int get_first_map_element(int index) {
  if (!validating()) return index;
  if (!valid_index(index)) return -1;
  const Map_entry& e = g_map.entries[static_cast<std::size_t>(index)];
  if (e.elements.empty()) {
    std::printf("Warn: NO JELE for %d %d\n", index, 0);
    return -1;
  }
  return e.elements[0].number;
}

int replace_map_element(int gco_id, int old_number, int new_number) {
  if (!validating()) return old_number;
  const int index = find_map_entry(gco_id);
  if (index < 0 || g_map.entries[static_cast<std::size_t>(index)].gco_id != gco_id) return -1;
  for (Element_item& item : g_map.entries[static_cast<std::size_t>(index)].elements)
    if (item.number == old_number) {
      item.number = new_number;
      break;
    }
  return index;
}

void build_reverse_index() {
  g_map.reverse.clear();
  g_map.last_number = -1;
  g_map.last_position = -1;
  if (!validating()) return;
  for (const Map_entry& e : g_map.entries) g_map.reverse.insert(g_map.reverse.end(), e.elements.begin(), e.elements.end());
  std::stable_sort(g_map.reverse.begin(), g_map.reverse.end(),
                   [](const Element_item& a, const Element_item& b) { return a.number < b.number; });
}

int find_element_position(int element) {
  if (element == g_map.last_number && g_map.last_position >= 0) return g_map.last_position;
  const auto it = std::lower_bound(g_map.reverse.begin(), g_map.reverse.end(), element,
                                   [](const Element_item& a, int n) { return a.number < n; });
  if (it == g_map.reverse.end() || it->number != element) return -1;
  g_map.last_number = element;
  g_map.last_position = static_cast<int>(it - g_map.reverse.begin());
  return g_map.last_position;
}

int find_element_gco_id(int element) {
  const int p = find_element_position(element);
  return p < 0 ? -1 : g_map.reverse[static_cast<std::size_t>(p)].gco_id;
}

void print_element_map(const GCO_block_struct& block, const char* check) {
  if (check == nullptr || std::strncmp(check, "DEBUG", 5) != 0) return;
  int selector = 0;
  if (check[5] == '_' && check[6] >= '1' && check[6] <= '5' && check[7] == '\0') selector = -(check[6] - '0');
  for (int i = 0; i < block.num_ents; ++i) {
    HEntity_definition& s = block.gco_data[i];
    if (s.entity == nullptr) {
      log_info("MAP: %d NULL\n", i);
      continue;
    }
    if (selector == 0 ? s.tg_id >= 0 : s.tg_id != selector) continue;
    log_info("MAP: gco_id %d he_id %d tg_id %d jele", i, s.he_id, s.tg_id);
    const int index = find_map_index(i);
    if (valid_index(index) && g_map.entries[static_cast<std::size_t>(index)].gco_id == i)
      for (const Element_item& item : g_map.entries[static_cast<std::size_t>(index)].elements)
        log_continue(" %d", item.number);
    log_continue("\n");
    print_gco_data(&s);
  }
}
