/*
 * Keeps the feature nodes of the current solid in one shared list and decodes thickness records. A
 * pointer or reference to a node holds until free_feature_nodes empties the list. For a thickness,
 * girsec comes first: its count sizes the arrays that girseg fills, and girseg checks it against
 * the record again.
 */
#include "catia4/decode/solids/feature_nodes.h"

#include <list>

#include "catia4/decode/solids/primitive_nodes.h"
#include "runtime/core/progress.h"

namespace {
// A list: the nodes handed out stay where they are while others are added.
std::list<feature_node> g_nodes;

// The half at word `w` (32-bit words counted from the record's first header
// word), second 16-bit half.
bool second_half(const std::vector<unsigned char>& rec, int w, int& value) {
  // The half is big-endian: for word 6 it is bytes 26 and 27, so 0x00 0x03 gives 3.
  const size_t at = static_cast<size_t>(4 * w + 2);
  if (at + 2 > rec.size()) return false;
  value = (rec[at] << 8) | rec[at + 1];
  return true;
}
}  // namespace

feature_node& append_feature_node(int kind, int slot) {
  g_nodes.emplace_back();
  feature_node& n = g_nodes.back();
  n.kind = kind;
  n.slot = slot;
  return n;
}

feature_node* find_feature_node(int slot) {
  for (feature_node& n : g_nodes)
    if (n.slot == slot) return &n;
  log_error("ERROR  : fillet/chamfer not found \n");
  return nullptr;
}

void free_feature_nodes() { g_nodes.clear(); }

void girsec(int, int element, int& n, int& error) {
  n = 0;
  error = 0;
  std::vector<unsigned char> rec;
  int value = 0;
  if (read_node_record(element, rec) != 0 || !second_half(rec, 6, value)) {
    error = 1;
    return;
  }
  n = value;
}

void girseg(int, int element, int n, int& propagation, double* offsets, int* stacks, int& error) {
  propagation = 1;
  error = 0;
  for (int i = 0; i < n; ++i) {
    offsets[i] = 0.0;
    stacks[i] = -1;
  }
  std::vector<unsigned char> rec;
  int count = 0;
  if (read_node_record(element, rec) != 0 || !second_half(rec, 6, count) || count != n) {
    error = 1;
    return;
  }
  for (int i = 0; i < n; ++i) {
    // Offsets stand 6 words apart, at 10, 16, 22 and so on. One that cannot be read zeroes them
    // all, so no partial set is returned.
    if (!node_real(rec, 10 + 6 * i, &offsets[i])) {
      for (int j = 0; j < n; ++j) offsets[j] = 0.0;
      error = 1;
      return;
    }
  }
}
