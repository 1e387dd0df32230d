// The account of a run's entities.
#include "frame/reports/entity_account.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gco/records/sketch_records.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_account.h"

// The listing's rows, for the account's order (entity_listing.cpp).
int entity_listing_row_count();
const char* entity_listing_row_label(int row);
bool entity_listing_standalone(HEntity_definition* slots, int index);

namespace {

enum class Mark { pending, written, converted, not_written };

struct Entry {
  std::string kind;
  Mark mark = Mark::pending;
  // An expression's users: the sketches that list it for a dimension.
  std::vector<int> users;
};

struct Lost {
  std::string kind;
};

bool open_account = false;
std::map<int, Entry> entries;  // by slot index
std::vector<Lost> lost;        // entities the read leg did not bring in
std::map<int, int> stand_ins;  // a made slot -> the entity it stands for
const GCO_block_struct* account_block = nullptr;
// The copy a write leg writes, and the block's slot each of its slots
// stands for.
const HEntity_definition* copy_slots = nullptr;
std::vector<int> copy_sources;
// A block rebuilt in place: the kinds of its slots as the account was
// opened on them, and the slot each slot of the rebuilt block stands for.
std::vector<std::string> kept_kinds;
bool kinds_kept = false;
std::vector<int> renumbered_sources;
bool renumbered = false;
// What the write leg said failed ("" nothing), and whether it did.
bool write_failed = false;
std::string write_failure;

// An account set aside for an output still to come, and the entities the
// accounts set aside (or printed from there) name as not written.
struct Set_aside {
  std::map<int, Entry> entries;
  std::vector<Lost> lost;
  bool write_failed = false;
  std::string write_failure;
};
std::vector<Set_aside> set_aside;
int set_aside_not_written = 0;

// The open account's marks taken out, or put back in.
Set_aside take_open_marks() { return {std::move(entries), std::move(lost), write_failed, std::move(write_failure)}; }
void put_open_marks(Set_aside&& a) {
  entries = std::move(a.entries);
  lost = std::move(a.lost);
  write_failed = a.write_failed;
  write_failure = std::move(a.write_failure);
}

// The reason as one line: a message of the legs carries its own line end.
std::string one_line(const char* reason) {
  std::string text = reason && reason[0] ? reason : "not written by the write leg";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

void raise_not_written() { run_entities_not_written = set_aside_not_written + account_not_written_count(); }

// Marks the entity as not written and names it in the progress file.
void name_not_written(int id, Entry& e, const std::string& why) {
  e.mark = Mark::not_written;
  log_error("Error: gco id %d (%s) not written : %s\n", id, e.kind.c_str(), why.c_str());
}

// Each sketch's expressions learn their user.
void note_expression_users(const GCO_block_struct& block) {
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& slot = block.gco_data[i];
    if (slot.he_id < 0 || gco_slot_type(&slot, {.needs_entity = true}) != GCO_SKETCH) continue;
    const SKETCH& sketch = *static_cast<const SKETCH*>(slot.entity);
    for (int k = 0; sketch.exp_ids && k < sketch.no_of_dim2s; ++k) {
      const int id = sketch.exp_ids[k];
      auto it = entries.find(id);
      if (it == entries.end() || gco_slot_type(&block.gco_data[id]) != GCO_EXPRESSION) continue;
      std::vector<int>& users = it->second.users;
      if (std::find(users.begin(), users.end(), i) == users.end()) users.push_back(i);
    }
  }
}

// The block's slot a mark on `id` goes to: while a copy is open, the slot
// its slot stands for; in a block rebuilt in place, the slot it was opened
// on (-1: none).
int block_slot(int id) {
  if (copy_slots)
    id = id >= 0 && id < static_cast<int>(copy_sources.size()) ? copy_sources[static_cast<std::size_t>(id)] : -1;
  if (renumbered && id >= 0)
    id = id < static_cast<int>(renumbered_sources.size()) ? renumbered_sources[static_cast<std::size_t>(id)] : -1;
  return id;
}

// Whether slot ids pass through a map (a copy, a rebuilt block).
bool slots_mapped() { return copy_slots != nullptr || renumbered; }

void forget_renumbering() {
  kept_kinds.clear();
  kinds_kept = false;
  renumbered_sources.clear();
  renumbered = false;
}

}  // namespace

void account_copy_open(const HEntity_definition* slots, std::vector<int> sources) {
  copy_slots = slots;
  copy_sources = std::move(sources);
}

void account_copy_close() {
  copy_slots = nullptr;
  copy_sources.clear();
}

namespace {
// The open account's state goes; the accounts set aside stay.
void drop_open_account() {
  open_account = false;
  entries.clear();
  lost.clear();
  stand_ins.clear();
  account_block = nullptr;
  account_copy_close();
  forget_renumbering();
  write_failed = false;
  write_failure.clear();
}
}  // namespace

void account_reset() {
  drop_open_account();
  set_aside.clear();
  set_aside_not_written = 0;
  run_entities_not_written = 0;
}

void account_set_aside() {
  if (open_account) {
    set_aside_not_written += account_not_written_count();
    set_aside.push_back(take_open_marks());
  }
  drop_open_account();
  raise_not_written();
}

bool account_has_set_aside() { return !set_aside.empty(); }

void account_print_set_aside(bool written, const char* reason) {
  if (set_aside.empty()) return;
  // The open account waits while each set aside is opened again, closed
  // and printed.
  Set_aside open = take_open_marks();
  const bool was_open = open_account;
  const GCO_block_struct* block = account_block;
  std::vector<Set_aside> held = std::move(set_aside);
  set_aside.clear();
  for (Set_aside& a : held) {
    drop_open_account();
    put_open_marks(std::move(a));
    open_account = true;
    // Its entities count as the open account's while it is printed.
    set_aside_not_written -= account_not_written_count();
    if (!written) account_output_not_kept(reason);
    set_aside_not_written += account_not_written_count();
    print_entity_account();
  }
  drop_open_account();
  put_open_marks(std::move(open));
  open_account = was_open;
  account_block = block;
  raise_not_written();
}

void account_open(const GCO_block_struct& block) {
  // What the read leg could not bring in stays in the account.
  entries.clear();
  stand_ins.clear();
  forget_renumbering();
  open_account = true;
  account_block = &block;
  write_failed = false;
  write_failure.clear();
  const int count = block.gco_data ? block.num_ents : 0;
  for (int i = 0; i < count; ++i) {
    if (block.gco_data[i].he_id < 0 || !entity_listing_standalone(block.gco_data, i)) continue;
    const char* kind = entity_listing_kind(block.gco_data, i);
    if (!kind) continue;
    entries[i].kind = kind;
  }
  if (count > 0) note_expression_users(block);
}

bool account_is_open() { return open_account; }

void account_release_block() { account_block = nullptr; }

bool account_of_slots(const HEntity_definition* slots) {
  return open_account && account_block && slots && slots == (copy_slots ? copy_slots : account_block->gco_data);
}

namespace {
void mark_converted(int id) {
  auto it = entries.find(id);
  if (it == entries.end() || it->second.mark == Mark::not_written) return;
  it->second.mark = Mark::converted;
}

// The entity of the account a slot is or stands for.
int accounted_id(int id) {
  for (int hops = 0; hops < 8; ++hops) {
    auto it = stand_ins.find(id);
    if (it == stand_ins.end()) break;
    id = it->second;
  }
  return id;
}
}  // namespace

void account_renumber_begin(const HEntity_definition* slots_now) {
  forget_renumbering();
  if (copy_slots || !account_of_slots(slots_now)) return;
  HEntity_definition* slots = account_block->gco_data;
  kept_kinds.assign(static_cast<std::size_t>(account_block->num_ents > 0 ? account_block->num_ents : 0), "");
  for (int i = 0; i < account_block->num_ents; ++i)
    if (slots[i].he_id >= 0)
      if (const char* kind = entity_listing_kind(slots, i)) kept_kinds[static_cast<std::size_t>(i)] = kind;
  kinds_kept = true;
}

void account_renumber_end(std::vector<int> sources) {
  if (!kinds_kept) return;
  renumbered_sources = std::move(sources);
  renumbered = true;
}

void account_stands_for(int made_id, int id) {
  if (slots_mapped()) {
    id = block_slot(id);
    if (!open_account || id < 0) return;
    // A slot the leg made in the copy is of no slot of the block: the
    // entity counts as converted, and nothing can name the made slot.
    made_id = block_slot(made_id);
    if (made_id < 0) {
      mark_converted(id);
      return;
    }
  }
  if (!open_account || made_id == id || entries.count(made_id) != 0) return;
  stand_ins[made_id] = id;
  mark_converted(id);
}

void account_copies(const HEntity_definition* slots, const std::vector<std::pair<int, int>>& copies) {
  if (copy_slots || !account_of_slots(slots)) return;
  for (const auto& [copy, source] : copies) {
    if (copy < 0 || copy == source) continue;
    if (renumbered) {
      // The copy stands for what its source stands for.
      const int entity = block_slot(source);
      if (copy >= static_cast<int>(renumbered_sources.size()))
        renumbered_sources.resize(static_cast<std::size_t>(copy) + 1, -1);
      renumbered_sources[static_cast<std::size_t>(copy)] = entity;
    } else if (entries.count(copy) == 0) {
      stand_ins[copy] = source;
    }
  }
}

void account_written(int id) {
  id = block_slot(id);
  if (stand_ins.count(id) != 0) return;  // its entity is converted already
  auto it = entries.find(id);
  if (it == entries.end() || it->second.mark == Mark::not_written) return;
  it->second.mark = Mark::written;
}

void account_converted(int id) { mark_converted(accounted_id(block_slot(id))); }

void account_not_written(int id, const char* reason) {
  if (!open_account || (slots_mapped() && block_slot(id) < 0)) return;
  id = block_slot(id);
  id = accounted_id(id);
  auto it = entries.find(id);
  if (it == entries.end()) {
    // A subordinate entity of the block named on its own (of the kind it
    // had before a rebuild of the block).
    HEntity_definition* slots = account_block ? account_block->gco_data : nullptr;
    const int count = account_block ? account_block->num_ents : 0;
    const char* kind = nullptr;
    if (renumbered) {
      if (id >= 0 && id < static_cast<int>(kept_kinds.size()) && !kept_kinds[static_cast<std::size_t>(id)].empty())
        kind = kept_kinds[static_cast<std::size_t>(id)].c_str();
    } else if (slots && id >= 0 && id < count && slots[id].he_id >= 0) {
      kind = entity_listing_kind(slots, id);
    }
    it = entries.emplace(id, Entry{kind ? kind : "Other", Mark::pending, {}}).first;
  }
  if (it->second.mark == Mark::not_written) return;
  name_not_written(id, it->second, one_line(reason));
  raise_not_written();
}

void account_settle_expressions() {
  if (!open_account) return;
  for (auto& [id, e] : entries) {
    if (e.mark != Mark::pending || e.users.empty()) continue;
    const bool lost_with_users = std::all_of(e.users.begin(), e.users.end(), [](int user) {
      auto it = entries.find(user);
      return it != entries.end() && it->second.mark == Mark::not_written;
    });
    if (!lost_with_users) continue;
    std::string why = e.users.size() == 1 ? "its sketch gco id " : "its sketches gco id ";
    for (std::size_t k = 0; k < e.users.size(); ++k) why += (k ? ", " : "") + std::to_string(e.users[k]);
    why += e.users.size() == 1 ? " is not written" : " are not written";
    name_not_written(id, e, why);
  }
  raise_not_written();
}

void account_output_not_kept(const char* reason) {
  if (!open_account) return;
  const std::string why = one_line(reason);
  for (auto& [id, e] : entries) {
    if (e.mark != Mark::not_written) name_not_written(id, e, why);
  }
  account_write_failed(reason);
  raise_not_written();
}

void account_write_failed(const char* what) {
  if (!open_account) return;
  // The first failure said stands: a later one is mostly its echo.
  if (!write_failed) write_failure = one_line(what && what[0] ? what : "the write leg failed");
  write_failed = true;
}

bool account_write_has_failed() { return open_account && write_failed; }

void account_gco_omissions(const GCO_block_struct& block) {
  if (!open_account || !block.gco_data) return;
  std::vector<int> left_out;
  if (renumbered) {
    // The rebuilt block's slots, each on the entity it stands for.
    for (int k = 0; k < block.num_ents; ++k) {
      const HEntity_definition& slot = block.gco_data[k];
      if (slot.he_id < 0 || !slot.header || slot.header->entity_type != GCO_UNKNOWN) continue;
      auto it = entries.find(block_slot(k));
      if (it != entries.end() && it->second.mark != Mark::not_written) left_out.push_back(k);
    }
  } else {
    for (const auto& [id, e] : entries) {
      if (id >= block.num_ents || e.mark == Mark::not_written) continue;
      const HEntity_definition& slot = block.gco_data[id];
      if (slot.he_id >= 0 && slot.header && slot.header->entity_type == GCO_UNKNOWN) left_out.push_back(id);
    }
  }
  for (int id : left_out) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "Unsupported entity id %d", id);
    account_not_written(id, reason);
  }
}

void account_take_child_line(const std::string& line) {
  if (!open_account) return;
  int id = -1;
  // The text form, plain or classified.
  const std::size_t at = line.find("gco id ");
  if (at == std::string::npos || line.find(") not written : ", at) == std::string::npos) return;
  if (std::sscanf(line.c_str() + at, "gco id %d (", &id) != 1) return;
  auto it = entries.find(id);
  if (it == entries.end() || it->second.mark == Mark::not_written) return;
  it->second.mark = Mark::not_written;
  raise_not_written();
}

void account_take_child_loss(const std::string& line) {
  const std::size_t mark = line.find(") not written : ");
  const std::size_t error = line.find("Error: ");
  if (mark == std::string::npos || error == std::string::npos || error > mark) return;
  const std::size_t open = line.rfind(" (", mark);
  if (open == std::string::npos || open < error + 7) return;
  const std::string what = line.substr(error + 7, open - error - 7);
  const std::string kind = line.substr(open + 2, mark - open - 2);
  std::string reason = line.substr(mark + 16);
  // A classified line closes its XML element after the reason.
  if (const std::size_t close = reason.find(" </"); close != std::string::npos) reason.resize(close);
  account_not_read(kind.c_str(), what.c_str(), reason.c_str());
}

void account_not_read(const char* kind, const char* what, const char* reason) {
  if (!open_account) open_account = true;
  const std::string k = kind && kind[0] ? kind : "Other";
  lost.push_back({k});
  log_error("Error: %s (%s) not written : %s\n", what && what[0] ? what : "entity", k.c_str(),
            one_line(reason).c_str());
  raise_not_written();
}

int account_not_written_count() {
  int n = static_cast<int>(lost.size());
  for (const auto& [id, e] : entries)
    if (e.mark == Mark::not_written) ++n;
  return n;
}

bool account_slot_not_written(int id) {
  auto it = entries.find(accounted_id(block_slot(id)));
  return it != entries.end() && it->second.mark == Mark::not_written;
}

bool account_holds(int id) { return open_account && entries.count(block_slot(id)) != 0; }

bool account_slot_pending(int id) {
  auto it = entries.find(block_slot(id));
  return open_account && it != entries.end() && it->second.mark == Mark::pending;
}

namespace {
constexpr const char* BY_PARENT = "VXC_ACCOUNT_BY_PARENT";
}  // namespace

Account_by_parent::Account_by_parent() {
  const char* held = os_getenv(BY_PARENT);
  held_ = held != nullptr;
  if (held) before_ = held;
  os_setenv(BY_PARENT, "1");
}

Account_by_parent::~Account_by_parent() { os_setenv(BY_PARENT, held_ ? before_.c_str() : nullptr); }

bool account_printed_by_parent() {
  const char* mark = os_getenv(BY_PARENT);
  return mark && mark[0] == '1';
}

std::vector<Account_row> account_rows() {
  std::map<std::string, Account_row> by_kind;
  for (const auto& [id, e] : entries) {
    Account_row& r = by_kind[e.kind];
    ++r.read;
    switch (e.mark) {
      case Mark::pending: case Mark::written: ++r.written; break;
      case Mark::converted: ++r.converted; break;
      case Mark::not_written: ++r.not_written; break;
    }
  }
  for (const Lost& l : lost) {
    Account_row& r = by_kind[l.kind];
    ++r.read;
    ++r.not_written;
  }
  std::vector<Account_row> rows;
  const int n = entity_listing_row_count();
  for (int i = 0; i < n; ++i) {
    auto it = by_kind.find(entity_listing_row_label(i));
    if (it == by_kind.end()) continue;
    it->second.kind = it->first;
    rows.push_back(it->second);
    by_kind.erase(it);
  }
  for (auto& [kind, r] : by_kind) {
    r.kind = kind;
    rows.push_back(r);
  }
  return rows;
}

void print_entity_account() {
  if (!open_account) return;
  account_settle_expressions();
  for (auto& [id, e] : entries)
    if (e.mark == Mark::pending) e.mark = Mark::written;
  const std::vector<Account_row> rows = account_rows();
  if (rows.empty()) return;
  // A child whose parent prints the account keeps its own off the screen.
  const bool on_screen = !account_printed_by_parent();
  const auto both = [on_screen](const std::string& line) {
    if (on_screen) log_screen(own_text, line.c_str());
    log_info(own_text, line.c_str());
  };
  const char* rule = "  -----------  -------  -------  ---------  -----------\n";
  both(" \n");
  both("  Account of gco entities :-\n");
  both("  --------------------------\n");
  both("  Type         Read     Written  Converted  Not written\n");
  both(rule);
  int read = 0;
  int not_written = 0;
  for (const Account_row& r : rows) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-13.13s%-9d%-9d%-11d%d\n", r.kind.c_str(), r.read, r.written,
                  r.converted, r.not_written);
    both(line);
    read += r.read;
    not_written += r.not_written;
  }
  both(rule);
  if (not_written == 0 && !write_failed) {
    both("  Every entity read was written\n");
  } else if (not_written > 0) {
    char line[160];
    std::snprintf(line, sizeof line, "  %d of %d entities not written - see progress file\n", not_written, read);
    both(line);
  }
  // A failed write never closes as a whole one: what it counts written may
  // not be in what it kept.
  if (write_failed) {
    std::string line = "  The write failed: " + write_failure;
    if (not_written < read) line += " - the output may not hold every entity counted as written";
    both(line + "\n");
  }
  both("  \n");
  raise_not_written();
}
