/*
 * Holds the one reader state that the other readers share, and moves through a model by it.
 * Selecting a model loads its blocks through the section reader and drops the workspace table of
 * the one before. The walk head then fixes where gisetl starts and stops, and gisetl hands out one
 * element per call, from the model's groups or, while a set walk is on, from the references of one
 * element. Changing the walk head or the set walk between calls therefore changes what the next
 * call returns.
 */
#include "catia4/file/reader_state.h"

#include <cstring>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/model_section.h"
#include "catia4/file/planes_views.h"

namespace {

Catia4_reader_state g_state;

// An empty type list accepts every type.
bool wanted(int type, int ntypes, const int* types) {
  if (ntypes == 0) return true;
  for (int i = 0; i < ntypes; ++i)
    if (types[i] == type) return true;
  return false;
}

int head_position() { return entry_position_of_pointer(g_state.walk_head); }

}  // namespace

Catia4_reader_state& catia4_reader_state() { return g_state; }

void reset_catia4_reader_state() {
  g_state = Catia4_reader_state{};
  // Entry pointer 11 is word position 20, by the w / 2 + 1 rule.
  g_state.walk_head = 11;
  std::memset(g_state.title, 0, sizeof g_state.title);
  g_state.title[0] = ' ';
}

int get_current_element_address() { return g_state.walk_head; }
void set_current_background_plane(const int& plane) { g_state.current_bpln = plane; }
int get_current_background_plane() { return g_state.current_bpln; }
int get_element_word_limit() { return g_state.element_bound; }
// Returns a copy, so later changes of the state do not reach a caller that kept it; the argument
// is ignored.
Element_state get_reader_state(int) {
  return Element_state{g_state.walk_head, 1, g_state.last_group_head, g_state.current_bpln, 1, g_state.current_layer, 0};
}
Element_state get_element_state(int element) { return get_reader_state(element); }
int current_catia_model() { return g_state.current_model; }

void open_catia_file(const char* path, int& error) {
  read_model_section(0, 0, path, error);
  if (error != 0) error = 71994;
}

// Model 0 means model 1. Selecting the model that is already loaded reads nothing, which makes it
// cheap to call before each query. On failure the title is left untouched.
void select_catia_model(int model, const char* path, char* title, int& error) {
  error = 0;
  if (model < 0) {
    error = 220;
    return;
  }
  if (model == 0) model = 1;
  if (model != g_state.current_model || !g_state.index_loaded) {
    if (model != g_state.current_model) {
      read_model_section(model, 1, path, error);
      if (error != 0) return;
      // Recorded before the blocks are loaded, so if mode 2 fails, a later call for this model
      // need not repeat mode 1.
      g_state.current_model = model;
    }
    read_model_section(model, 2, path, error);
    if (error != 0) return;
    g_state.current_model = model;
    // The table holds ids and pointers from the Index block that was just replaced.
    release_workspace_table();
  }
  if (title != nullptr) {
    std::memcpy(title, g_state.title, 80);
    title[80] = '\0';
  }
}

void get_model_unit(int model, unsigned char unit[8], int& error) {
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) return;
  for (int i = 0; i < 4; ++i) {
    // Slot 1 holds the first four bytes and slot 0 the last four. Shifts by 24, 16, 8 and 0
    // restore file order: 0x41100000 becomes 41 10 00 00.
    unit[i] = static_cast<unsigned char>(g_state.unit_words[1] >> (24 - 8 * i));
    unit[4 + i] = static_cast<unsigned char>(g_state.unit_words[0] >> (24 - 8 * i));
  }
}

// The walk head is set even when the pointer designates no entry. For a group head the first type
// 83 entry before the next head decides; if its number is not positive, the current plane stays as
// it was.
void set_current_element(int entry_pointer, int& error) {
  error = 0;
  g_state.walk_head = entry_pointer;
  const int w = entry_position_of_pointer(entry_pointer);
  if (w < 0 || get_element_type(w) != 0) return;
  int cur = w;
  for (int step = 0; step < g_state.element_bound; ++step) {
    cur = get_element_word(cur, 7);
    if (cur < 0) return;
    const int type = get_element_type(cur);
    if (type == 0) return;
    if (type == 83) {
      const int plane = read_element_number(cur * 4);
      if (plane > 0) g_state.current_bpln = plane;
      return;
    }
  }
}

// Word 162 lies at byte 648 of the Model block. The current background plane is not put back.
void reset_walk_head() {
  uint32_t v = 0;
  block_u32(MODEL_BLOCK, 4L * 162, &v);
  g_state.walk_head = static_cast<int>(v);
}

// An element of 0 or less turns the set walk off.
void start_set_walk(int element, int position) {
  g_state.set_element = element > 0 ? element : 0;
  g_state.set_position = position;
}

void stop_set_walk() {
  g_state.set_element = 0;
  g_state.set_position = 0;
}

void gisetl(int model, int ntypes, const int* types, int element, int& found, int& end, int& error) {
  found = -9999;
  end = 0;
  error = 0;
  // The set walk uses the blocks already loaded and selects no model. Positions run up to and
  // including the count: from position 3 with count 5, three calls give 3, 4 and 5, and further
  // calls report the end until stop_set_walk.
  if (g_state.set_element > 0) {
    const int owner = entry_of_element(g_state.set_element);
    const int count = owner >= 0 ? read_index_count(owner * 4) : -1;
    if (count < g_state.set_position) {
      found = 0;
      end = 1;
      return;
    }
    const int target = read_index_record_pointer(owner * 4, g_state.set_position);
    // Advanced before the reference is resolved, so one that leads nowhere gives found 0 without
    // end and the next call goes on behind it.
    ++g_state.set_position;
    const int data = target >= 0 ? read_index_pointer_full(target) : -1;
    found = data >= 0 ? data / 8 + 1 : 0;
    return;
  }
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) return;
  if (ntypes < 0) {
    error = 406;
    return;
  }
  // Type 3 entries are split into finer types through their links only when 3 or 20 to 23 is asked
  // for; an empty list leaves them as 3.
  bool refine = false;
  for (int i = 0; i < ntypes; ++i)
    if (types[i] == 3 || (types[i] >= 20 && types[i] <= 23)) refine = true;
  const int head = head_position();
  int cur;
  if (element == 0) {
    g_state.last_group_head = g_state.walk_head;
    cur = get_element_word(head, 7);
  } else {
    // Resuming after an element does not set last_group_head from its group; it relies on the
    // calls being made in walk order.
    const int entry = entry_of_element(element);
    cur = entry >= 0 ? get_element_word(entry, 7) : -1;
    if (cur == head) {
      cur = get_element_word(head, 11);
      if (cur >= 0) {
        g_state.last_group_head = cur / 2 + 1;
        cur = get_element_word(cur, 7);
      }
    }
  }
  if (cur < 0) {
    error = 1992;
    return;
  }
  // Word 7 runs through a group and back to its head, word 11 from head to head. Meeting a head
  // thus means the group is done, and the walk is complete when the next head is the walk head. A
  // broken link gives 1992, running out of steps 1991. Type 4 entries of subtype 24 are never
  // returned.
  for (int step = 0; step < g_state.element_bound - 1; ++step) {
    int type = get_element_type(cur);
    if (type == 0) {
      const int next_head = get_element_word(cur, 11);
      if (next_head < 0) {
        error = 1992;
        return;
      }
      if (next_head == head) {
        end = 1;
        return;
      }
      g_state.last_group_head = next_head / 2 + 1;
      cur = next_head;
    } else if (!(type == 4 && get_element_subtype(cur) == 24)) {
      if (refine && type == 3) type = read_element_links(cur);
      if (type > 0 && wanted(type, ntypes, types)) {
        // A wanted entry without a data pointer is passed over, since the pointer is what
        // identifies the element to the caller.
        const int data = get_element_word(cur, 5);
        if (data >= 0) {
          found = data / 2 + 1;
          return;
        }
      }
    }
    cur = get_element_word(cur, 7);
    if (cur < 0) {
      error = 1992;
      return;
    }
  }
  error = 1991;
}

// Starts from the type in the Index entry and refines it by links: type 3 becomes the linked type,
// and 203 becomes 204 when the links give 103. No links gives type 0 without an error.
void cirtps(int model, int element, int& type, int& stype, int& zero, int& error) {
  type = 0;
  stype = 1;
  zero = 0;
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) return;
  const int w = entry_of_element(element);
  if (w < 0) {
    error = 1999;
    return;
  }
  type = get_element_type(w);
  if (type == 3 || type == 203) {
    const int links = read_element_links(w);
    if (links == 0) {
      type = 0;
      stype = 1;
      return;
    }
    if (type == 3) {
      type = links;
    } else if (links == 103) {
      type = 204;
      stype = 1;
      return;
    }
  }
  stype = 1;
  if (type == 3 || type == 5) {
    int count = 0;
    int err = 0;
    rd_v4_record_short_count(element, count, err);
    // A failed count is not an error here; it just leaves stype at 1.
    if (err == 0 && count >= 1) stype = 2;
  }
  if (type == 98 || type == 100 || type == -123 || type == -3) {
    const int s = get_element_subtype(w);
    // The subtype byte is taken as signed: 129 becomes -127.
    stype = s >= 128 ? s - 256 : s;
  }
}

void close_catia_reader(int& code) {
  release_workspace_table();
  code = close_catia_model_file();
}

// Both arrays need room for 59 entries, all cleared first. The lists give 19 + 9 = 28 types, or 50
// with the 22 drafting ones, so tables that grow must stay within 59. Types 3 and 20 to 23 are
// among them, which makes gisetl refine type 3.
int wanted_element_types(int drafting, int* list, int* zero_list) {
  for (int i = 0; i < 59; ++i) {
    list[i] = 0;
    zero_list[i] = 0;
  }
  static const int kModel[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 17, 20, 21, 22, 23, 24, 28, 46, 47, 14};
  static const int kDrafting[] = {80, 81, 82, 83, 86, 87, 88, 89, 93, 100, 102, 91, 99, 98, 90, 95, 182, 186, 187, 188,
                                  85, 92};
  static const int kAlways[] = {103, 117, 163, 317, 13, 35, 164, 165, 18};
  int n = 0;
  for (int t : kModel) list[n++] = t;
  if (drafting > 0)
    for (int t : kDrafting) list[n++] = t;
  for (int t : kAlways) list[n++] = t;
  return n;
}
