// The instance map and the comma list files of the CATIA V5 write leg.
#include "catia5/write/services/reference_lists.h"

#include <string>
#include <vector>

#include "catia5/utilities/list_files.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

// Takes the nodes of the map the index has not taken in yet.
void catch_up(Catia5_instance_node* map, Catia5_instance_index& index) {
  for (Catia5_instance_node* n = index.last ? index.last->next : map; n; n = n->next) {
    index.nodes.emplace(n->gco_id, n);
    index.last = n;
  }
}

Catia5_instance_node* find_node(Catia5_instance_node* map, int gco_id, Catia5_instance_index* index) {
  if (index) {
    catch_up(map, *index);
    auto it = index->nodes.find(gco_id);
    return it == index->nodes.end() ? nullptr : it->second;
  }
  for (Catia5_instance_node* n = map; n; n = n->next)
    if (n->gco_id == gco_id) return n;
  return nullptr;
}

Catia5_instance_node* append_node(Catia5_instance_node** map, int gco_id, CATIProduct* product,
                                  Catia5_instance_index* index) {
  auto* node = static_cast<Catia5_instance_node*>(gco_calloc(1, sizeof(Catia5_instance_node)));
  if (!node) return nullptr;
  node->gco_id = gco_id;
  node->product = product;
  if (index) catch_up(*map, *index);
  Catia5_instance_node** end = index && index->last ? &index->last->next : map;
  while (*end) end = &(*end)->next;
  *end = node;
  if (index) catch_up(*map, *index);
  return node;
}

// The position of the first comma from `from` that follows an even number
// (none included) of backslashes, or npos.
std::size_t field_comma(const std::string& line, std::size_t from) {
  for (std::size_t at = line.find(',', from); at != std::string::npos; at = line.find(',', at + 1)) {
    std::size_t slashes = 0;
    while (slashes < at && line[at - 1 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 0) return at;
  }
  return std::string::npos;
}

void replace_all(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string unescaped(std::string field) {
  replace_all(field, "\\\\", "\\");
  replace_all(field, "\\,", ",");
  return field;
}

CATUnicodeString entry_of(const std::string& text) { return CATUnicodeString(text.c_str(), text.size()); }

}  // namespace

Catia5_instance_node* find_or_add_instance_node(int gco_id, Catia5_instance_node** map,
                                                Catia5_instance_index* index) {
  if (!map) return nullptr;
  if (Catia5_instance_node* node = find_node(*map, gco_id, index)) return node;
  return append_node(map, gco_id, nullptr, index);
}

void link_instance_parent(int child, int parent, CATIProduct* parent_product, Catia5_instance_node** map,
                          Catia5_instance_index* index) {
  if (!map) return;
  Catia5_instance_node* parent_node = find_node(*map, parent, index);
  if (!parent_node) parent_node = append_node(map, parent, parent_product, index);
  if (!parent_node) return;
  if (Catia5_instance_node* node = find_node(*map, child, index)) node->parent = parent_node;
}

void free_instance_map(Catia5_instance_node** map, Catia5_instance_index* index) {
  if (index) *index = Catia5_instance_index{};
  if (!map) return;
  for (Catia5_instance_node* n = *map; n;) {
    Catia5_instance_node* next = n->next;
    gco_free(n);
    n = next;
  }
  *map = nullptr;
}

int read_comma_list_file(const char* kind, const char* path, CATListValCATUnicodeString& names,
                         CATListValCATUnicodeString& mapped_names, CATListVal<int>& flags) {
  if (!path) return names.Size();
  std::vector<std::string> lines;
  if (!read_list_file_lines(path, lines)) {
    log_warning("Warn: Unable to open %s file %s\n", kind ? kind : "", path);
    return names.Size();
  }
  for (std::string& line : lines) {
    if (!line.empty() && line[0] == '#') continue;
    while (line.size() > 1 && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::string name = line, mapped = line;
    int flag = 1;
    const std::size_t first = field_comma(line, 0);
    if (first != std::string::npos) {
      name = unescaped(line.substr(0, first));
      if (name.size() < 2) name = "NULL";
      const std::size_t second = field_comma(line, first + 1);
      if (second == std::string::npos) {
        mapped = "NULL";
      } else {
        mapped = unescaped(line.substr(first + 1, second - first - 1));
        const std::size_t third = field_comma(line, second + 1);
        const std::size_t end = third == std::string::npos ? line.size() : third;
        flag = line.compare(second + 1, end - second - 1, "1") == 0 ? 1 : 0;
      }
    }
    names.Append(entry_of(name));
    mapped_names.Append(entry_of(mapped));
    flags.Append(flag);
  }
  return names.Size();
}
