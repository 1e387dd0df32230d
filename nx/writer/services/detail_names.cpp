#include "nx/writer/services/detail_names.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int slot_kind(const HEntity_definition& s) { return s.header ? s.header->entity_type : -1; }

// The TAG text of a detail (empty when it has none).
std::string detail_name(HEntity_definition* slots, int id) {
  std::string name;
  if (char* text = get_tag_attribute(slots, id)) {
    name = text;
    gco_free(text);
  }
  return name;
}

// The borrowed ids of every slot in use, put back when it goes out of scope.
class Borrowed_ids {
 public:
  explicit Borrowed_ids(GCO_block_struct& block) : block_(block) {}
  bool save() {
    try {
      saved_.resize(static_cast<std::size_t>(block_.num_ents) * 2);
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int i = 0; i < block_.num_ents; ++i) {
      saved_[2 * static_cast<std::size_t>(i)] = block_.gco_data[i].he_id;
      saved_[2 * static_cast<std::size_t>(i) + 1] = block_.gco_data[i].tg_id;
    }
    saved_ok_ = true;
    return true;
  }
  ~Borrowed_ids() {
    if (!saved_ok_) return;
    for (int i = 0; i < block_.num_ents; ++i) {
      block_.gco_data[i].he_id = saved_[2 * static_cast<std::size_t>(i)];
      block_.gco_data[i].tg_id = saved_[2 * static_cast<std::size_t>(i) + 1];
    }
  }
  Borrowed_ids(const Borrowed_ids&) = delete;
  Borrowed_ids& operator=(const Borrowed_ids&) = delete;

 private:
  GCO_block_struct& block_;
  std::vector<int> saved_;
  bool saved_ok_ = false;
};

std::string numbered(const std::string& base, int n) {
  std::string name = base;
  name += std::to_string(n);
  return name;
}

}  // namespace

int check_name_prefix(GCO_block_struct& block, int detail, std::string& text, std::size_t limit) {
  HEntity_definition* slots = block.gco_data;
  for (int d = slots[detail].tg_id; d > 0 && d < block.num_ents; d = slots[d].tg_id) {
    if (slots[d].he_id < 0) continue;
    const std::string name = detail_name(slots, d);
    if (name.compare(0, text.size(), text) != 0) continue;
    if (text.size() >= limit) return -1;
    text += ':';
  }
  return 0;
}

int make_detail_names_unique(GCO_block_struct& block) {
  Borrowed_ids ids(block);
  if (!ids.save()) {
    log_error("Failure in memory allocation for unique detail name check\n");
    run_error_flag = 1;
    return -1;
  }
  HEntity_definition* slots = block.gco_data;
  // The chain of details in slot order; he_id holds the TAG row.
  std::vector<int> details;
  for (int i = 0; i < block.num_ents; ++i)
    if (slots[i].he_id >= 0 && slot_kind(slots[i]) == GCO_DETAIL) details.push_back(i);
  if (details.empty()) return 0;
  bool all_named = true;
  for (std::size_t k = 0; k < details.size(); ++k) {
    const int d = details[k];
    int row = -1;
    if (find_attribute_index(slots, d, 1001, &row) == 0) {
      slots[d].he_id = row;
      log_info("Detail id %d name %s\n", d, detail_name(slots, d).c_str());
    } else {
      slots[d].he_id = -1;
      all_named = false;
    }
    slots[d].tg_id = k + 1 < details.size() ? details[k + 1] : -1;
  }
  int head = details.front();
  if (!all_named) {
    log_info("Uniqueness check : not all details have names\n");
    std::string prefix;
    bool found = false;
    for (const char* text : {"Inst::", "Insta:", "Instance:", "Node::", "Node-:"}) {
      prefix = text;
      // The head itself is named or not; the walk checks those after it.
      if (check_name_prefix(block, head, prefix, 40) == 0) {
        found = true;
        break;
      }
    }
    if (!found) return -1;
    int previous = -1;
    for (int d = head; d > 0;) {
      const int next = slots[d].tg_id;
      if (slots[d].he_id < 0) {
        std::string name = prefix;
        name += std::to_string(d);
        if (add_tag_attribute(slots, d, name.c_str()) != 0) {
          log_error("Error : Failure to add tag name to detail %d\n", d);
          run_error_flag = 1;
        }
        // Unlinked: the chain keeps the details that had a name.
        if (previous < 0) head = next;
        else slots[previous].tg_id = next;
      } else {
        previous = d;
      }
      d = next;
    }
  } else {
    log_info("Uniqueness check : all details have names\n");
  }
  for (int d = head; d > 0; d = slots[d].tg_id) {
    std::string name = detail_name(slots, d);
    for (int g = slots[d].tg_id; g > 0; g = slots[g].tg_id) {
      if (detail_name(slots, g) != name) continue;
      log_info("Duplicate names for id %d and id %d : %s\n", d, g, name.c_str());
      const std::size_t limit = name.size() + 10;
      std::string base;
      bool ok = false;
      for (const char* suffix : {"::", "|:", ":|"}) {
        base = name;
        base += suffix;
        log_info("Try %s\n", base.c_str());
        if (check_name_prefix(block, d, base, limit) == 0) {
          ok = true;
          break;
        }
        log_info("%s not ok\n", base.c_str());
      }
      if (!ok) {
        base = name;
        base += "::";
      }
      log_info("Using %s\n", base.c_str());
      if (set_tag_attribute(slots, g, numbered(base, 2).c_str()) != 0)
        log_error("Error in attempt to make instance name unique\n");
      int counter = 3;
      for (int h = slots[g].tg_id; h > 0; h = slots[h].tg_id) {
        if (detail_name(slots, h) != name) continue;
        const std::string renamed = numbered(base, counter);
        log_info("Further match found %s : count %d\n", renamed.c_str(), counter);
        if (set_tag_attribute(slots, h, renamed.c_str()) != 0)
          log_error("Error in attempt to make instance name unique\n");
        ++counter;
      }
      if (set_tag_attribute(slots, d, numbered(base, 1).c_str()) != 0)
        log_error("Error in attempt to make instance name unique\n");
      name = detail_name(slots, d);
      break;
    }
  }
  return 0;
}
