/*
 * Works out which local solid holds the result of each history step or operand of a solid, and
 * prints the history as a table. read_solide_tree loads the solid's steps, walks the ring of local
 * solids and has link_local_solid compare each local history with the solid's own. The links land
 * in a process-wide store with one entry per workspace key, which find_solide_tree looks up and
 * free_solide_tree empties. print_solide_tree reads nothing from the store: the caller passes it
 * the step links, which must still be valid then.
 */
#include "catia4/decode/solids/history_tree.h"

#include <cstdio>
#include <cstdlib>

#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"

namespace {

// Adding an entry may move the others, so a pointer from find_solide_tree holds only until a read
// adds a new key. The integer buffers move along with their vectors, so step links of other keys
// stay valid.
std::vector<Solide_tree_entry> g_tree;

// A history table of an element read with the pair (element, context):
// false when it cannot be read; an element with no steps gives an empty
// table.
bool read_history(int element, int context, std::vector<Item_triple>& table, int& error) {
  table.clear();
  int n = 0;
  read_element_item_count(element, n, error);
  if (error != 0) return false;
  if (n <= 0) return true;
  // If the list read below fails, the table keeps its n rows, so read_solide_tree still sizes its
  // links for n steps.
  table.assign(static_cast<size_t>(n), Item_triple{0, 0, 0});
  const int pair[2] = {element, context};
  read_element_item_list(pair, n, table.data(), error);
  return error == 0;
}

// Negative operands name earlier steps by position, and positions differ between a local history
// and the solid's, so any two negatives match. Others must be equal: -3 matches -1, but 7 does not
// match 8.
bool operands_match(int a, int b) { return a == b || (a < 0 && b < 0); }

bool steps_match(const Item_triple& a, const Item_triple& b) {
  return a.operation == b.operation && operands_match(a.operand1, b.operand1) &&
         operands_match(a.operand2, b.operand2);
}

void add_link(Solide_tree_entry& e, int operand, int local, int position) {
  e.operand_links.push_back(operand);
  e.operand_links.push_back(local);
  e.operand_links.push_back(position);
  ++e.link_count;
}

void link_local_solid(Solide_tree_entry& e, const std::vector<Item_triple>& solid_table, int local, int solid) {
  // A local solid whose history is empty or unreadable is left without a link, and its error stays
  // here instead of reaching the caller of read_solide_tree.
  std::vector<Item_triple> local_table;
  int error = 0;
  if (!read_history(local, solid, local_table, error) || local_table.empty()) return;
  const int n = static_cast<int>(solid_table.size());
  const int m = static_cast<int>(local_table.size());
  if (m == 1 && local_table[0].operation == 0) {
    // A bare primitive: the first step that uses it.
    const int p = local_table[0].operand1;
    for (int k = 0; k < n; ++k) {
      const size_t at = static_cast<size_t>(3 * k);
      if (solid_table[static_cast<size_t>(k)].operand1 == p) {
        e.step_links[at + 1] = local;
        add_link(e, p, local, 3 * k + 1);
        return;
      }
      if (solid_table[static_cast<size_t>(k)].operand2 == p) {
        e.step_links[at + 2] = local;
        add_link(e, p, local, 3 * k + 2);
        return;
      }
    }
    return;
  }
  // Looks for the local steps as an unbroken run inside the solid's. For solid steps A B C D and
  // local steps B C, A is skipped, B and C match, and last ends at 2, so the link goes to entry 6,
  // the result of step C.
  int last = -1;
  int j = 0;
  for (int k = 0; k < n && j < m; ++k) {
    if (steps_match(solid_table[static_cast<size_t>(k)], local_table[static_cast<size_t>(j)])) {
      last = k;
      ++j;
    } else if (last >= 0) {
      return;  // the local history leaves the solid's: no link
    }
  }
  if (last < 0) return;
  const Item_triple& step = solid_table[static_cast<size_t>(last)];
  e.step_links[static_cast<size_t>(3 * last)] = local;
  // For these operations the local solid is also recorded against one operand: the second for 20
  // and 30, the first for the splits.
  switch (step.operation) {
    case 20:
    case 30: add_link(e, step.operand2, local, 3 * last + 2); break;
    case 4:
    case 5:
    case 104:
    case 105: add_link(e, step.operand1, local, 3 * last + 1); break;
    default: break;
  }
}

struct Operation_name {
  const char* name;
  char flag;
};

Operation_name operation_name(int code) {
  static const char* const kUnknown = "Unknown      ";
  // Codes 100 to 106 share the names of 0 to 6, so 104 prints as Split+ve; the caller still prints
  // the code it read.
  if (code >= 100 && code <= 106) code -= 100;
  switch (code) {
    case 1: return {"Union        ", 'F'};
    case 2: return {"Intersect    ", 'F'};
    case 3: return {"Subtract     ", 'F'};
    case 4: return {"Split+ve     ", 'F'};
    case 5: return {"Split-ve     ", 'F'};
    case 6: return {"Assembly     ", 'F'};
    case 11: return {"Fillet       ", 'F'};
    case 12: return {"Draft        ", 'F'};
    case 13: return {"Chamfer      ", 'F'};
    case 14: return {"Shell        ", 'X'};
    case 18: return {"Sew+ve       ", 'X'};
    case 19: return {"Sew-ve       ", 'X'};
    case 20: return {"Until        ", 'X'};
    case 21: return {"Union trim   ", 'X'};
    case 22: return {"Sub   trim   ", 'X'};
    case 28: return {"Thickness    ", 'X'};
    case 30: return {"Transform    ", 'X'};
    case 32: return {"Limit trim   ", 'X'};
    // Associative splits are printed as splits.
    case 108:
    // Only the flag matters for these two, as print_solide_tree writes their name itself.
    case 109: return {kUnknown, 'F'};
    default: return {kUnknown, 'X'};
  }
}

struct Primitive_name {
  int type;
  const char* name;
  const char* label;
  char flag;
};

// The labels serve as snprintf formats with one int argument, so an entry may hold at most one %d.
// Names are padded to 13 characters and labels to 10 to keep the columns aligned.
constexpr Primitive_name kPrimitives[] = {
    {0, "Isolate      ", "$ISOL%-5d", 'F'},  {1, "Split plane  ", "$PLN%-5d ", 'F'},
    {3, "Skin         ", "$SKIN%-5d", 'F'},  {9, "Cuboid       ", "$CUBE%-5d", 'F'},
    {16, "Sphere       ", "$SPHE%-5d", 'F'}, {17, "Cylinder     ", "$CYLN%-5d", 'F'},
    {18, "Cone         ", "$CONE%-5d", 'F'}, {19, "Torus        ", "$TORU%-5d", 'F'},
    {23, "Sweep        ", "$SWEP%-5d", 'F'}, {24, "Prism        ", "$PRSM%-5d", 'F'},
    {25, "Pyramid      ", "$PYRA%-5d", 'F'}, {26, "Fillet       ", "$FILL%-5d", 'F'},
    {27, "Draft        ", "$DRAF%-5d", 'F'}, {28, "Chamfer      ", "$CHAM%-5d", 'F'},
    {29, "Shell        ", "$SHEL%-5d", 'F'}, {31, "Sprt (until) ", "$SPRT%-5d", 'F'},
    {32, "Pipe         ", "$PIPE%-5d", 'F'}, {33, "Thickness    ", "$THIC%-5d", 'X'},
    {35, "Transform    ", "$TRAN%-5d", 'X'}, {36, "Import       ", "          ", 'X'},
    {40, "Vase         ", "$REVO%-5d", 'F'}, {44, "Limit trim   ", "$LMTR%-5d", 'X'},
    {48, "Volume       ", "$VOLM%-5d", 'F'}, {49, "Poly surface ", "$PSUR%-5d", 'F'},
    {50, "Planar face  ", "$FACE%-5d", 'F'}, {51, "Offset       ", "$OFFS%-5d", 'F'},
    {52, "Project      ", "$PRJN%-5d", 'F'}, {53, "Close        ", "$CLOS%-5d", 'F'},
    {100, "Macro        ", "$DITT%-5d", 'F'},
};
// Type -1 lies outside the table, which makes this the fallback for unlisted types and unreadable
// nodes.
constexpr Primitive_name kUnsupported = {-1, "Unsupported  ", "$UNSP%-5d", 'X'};

const Primitive_name& primitive_name(int type) {
  for (const Primitive_name& p : kPrimitives)
    if (p.type == type) return p;
  return kUnsupported;
}

const char* const kBorder = "+------------+----------+-------+-------+-------+-----------+------+--------+\n";

}  // namespace

void read_solide_tree(int, int solid, int*& step_links, int& history_current, int& error) {
  error = 0;
  step_links = nullptr;
  const int address = record_of_element(solid);
  const int entry = address < 0 ? -1 : read_data_pointer(address);
  if (address >= 0) {
    int bytes = 0, status = 0;
    // Only the presence of the record counts; its content is freed unread.
    unsigned char* r202 = read_element_words(address, 202, 1, bytes, status);
    if (r202 != nullptr) {
      history_current = 0;
      std::free(r202);
    } else if (status == -5) {
      history_current = 1;
    }
  }
  std::vector<Item_triple> table;
  // The return value is not needed: error carries the outcome, and the entry is built even after a
  // failure.
  read_history(solid, 0, table, error);
  const int n = static_cast<int>(table.size());
  const int key = get_current_element_address();
  Solide_tree_entry* e = nullptr;
  for (Solide_tree_entry& t : g_tree)
    if (t.key == key) e = &t;
  if (e == nullptr) {
    g_tree.emplace_back();
    e = &g_tree.back();
    e->key = key;
  }
  // Zero means no link. Refilling may move the buffer, which is why the pointer is handed out only
  // afterwards, and the extra 2 keep it non-null for a solid without steps.
  e->step_links.assign(static_cast<size_t>(5 * n + 2), 0);
  e->operand_links.clear();
  e->operand_links.reserve(static_cast<size_t>(9 * n));
  e->link_count = 0;
  step_links = e->step_links.data();

  const int first = entry < 0 ? -1 : read_index_record_pointer(entry, 1);
  // By now step_links is set, so a caller that gets 2001 still receives an array of zeros, and
  // this code replaces any error from the history read.
  if (first <= 0 || get_element_type_at(first) != -2 || get_element_subtype_at(first) != 2) {
    error = 2001;
    return;
  }
  // The ring of local solids, from pointer 2 of the solid back to the
  // first; bounded by the element count so that a ring that never comes
  // back to its first entry ends.
  int cur = read_index_record_pointer(entry, 2);
  const int bound = get_element_word_limit();
  for (int steps = 0; cur > 0 && cur != first && steps < bound; ++steps) {
    // Each round links the entry after cur, before the loop tests it against first, so the first
    // entry is still handled when the ring closes on it.
    const int next = read_index_record_pointer(cur, 2);
    if (next <= 0) break;
    const int data = read_index_pointer_full(next);
    // Integer division with numbering from 1: a value of 16 gives element 3. Values of 0 or less
    // have no element to link.
    if (data > 0) link_local_solid(*e, table, data / 8 + 1, solid);
    cur = next;
  }
}

void free_solide_tree() {
  // clear alone would keep the vector's capacity; shrink_to_fit asks for that to be released too.
  g_tree.clear();
  g_tree.shrink_to_fit();
}

const Solide_tree_entry* find_solide_tree(int key) {
  for (const Solide_tree_entry& t : g_tree)
    if (t.key == key) return &t;
  return nullptr;
}

// Each step prints its primitives first and then its operation. Lines and primitives are counted
// separately, and a primitive used by two steps is printed, and numbered, twice.
void print_solide_tree(int model, int solid, int n, const Item_triple* table, const int* step_links) {
  log_info(own_text, kBorder);
  int line = 1;
  int primitive = 1;
  for (int k = 0; k < n; ++k) {
    const Item_triple& step = table[k];
    const int operands[2] = {step.operand1, step.operand2};
    for (int i = 0; i < 2; ++i) {
      // Zero is no operand, and a negative one is the result of an earlier step that already has
      // its own line.
      if (operands[i] <= 0) continue;
      int type = -1, colour = 0, error = 0;
      double trasfc[12], traspa[12];
      read_solide_node(model, solid, operands[i], type, colour, trasfc, traspa, error);
      // A node that cannot be read has no type to print.
      const Primitive_name& p = error != 0 ? kUnsupported : primitive_name(type);
      char label[32];
      std::snprintf(label, sizeof label, p.label, primitive);
      log_info("| %4d : ", line);
      log_continue("%s", p.name);
      if (step_links != nullptr)
        log_continue(" %6d primitive %6d", operands[i], step_links[3 * k + 1 + i]);
      else
        log_continue(" %6d primitive       ", operands[i]);
      log_continue("             ID= %s %c |\n", label, p.flag);
      ++line;
      ++primitive;
    }
    // A history of one bare primitive has no operation to show, so the table ends after the
    // primitive's line.
    if (n == 1 && step.operation == 0) break;
    const int code = step.operation;
    const Operation_name op = operation_name(code);
    const bool boolean = (code >= 0 && code <= 6) || (code >= 100 && code <= 106) || code == 108 || code == 109;
    const char* kind = boolean ? "boolean  " : "operation";
    // The number by which later steps refer to this result: step 0 is -1, step 1 is -2.
    const int result = -(k + 1);
    if (code >= 0 && code <= 32) {
      log_info("| %4d : ", line);
      log_continue("%s %6d %s (%5d) - %6d %6d ", op.name, code, kind, result, step.operand1, step.operand2);
    } else if (code >= 100 && code <= 106) {
      log_info("| %4d : ", line);
      log_continue("%s %6d %s (%5d) - %6d %6d ", op.name, code, kind, result, step.operand1, step.operand2);
    } else if (code == 108 || code == 109) {
      log_info("| %4d : ", line);
      log_continue("Split%cve ASSOC%6d %s (%5d) - %6d %6d ", code == 108 ? '+' : '-', code, kind, result,
                   step.operand1, step.operand2);
    } else {
      // Reached by negative codes, 33 to 99, 107 and everything from 110 on.
      log_info("| %4d : ", line);
      log_continue("%s %6d Operation (%5d) - %6d %6d ", "Unknown      ", code, result, step.operand1,
                   step.operand2);
    }
    if (step_links != nullptr)
      log_continue("%6d    %c |\n", step_links[3 * k], op.flag);
    else
      log_continue("          %c |\n", op.flag);
    ++line;
  }
  log_info(own_text, kBorder);
}

void zero_two_outputs(int, int, int, int& length, char* text, int& error) {
  length = 0;
  // A non-null text needs room for at least the terminating character.
  if (text != nullptr) text[0] = '\0';
  error = 0;
}

void zero_two_flags(int, int, int& suppressed, int& error) {
  suppressed = 0;
  error = 0;
}
