/*
 * Turns a sweep node's record into element ids: the counts come from fixed offsets in the record,
 * the curves from the pointers of the node's entry, and both curve lists go onto value stacks. An
 * environment variable switches to a second path that takes the profile from an end face instead.
 */
#include "catia4/reader/solids/sweep_record.h"

#include <cstdlib>
#include <vector>

#include "catia4/file/element_entry.h"
#include "catia4/file/references.h"
#include "catia4/reader/solids/local_solids.h"
#include "catia4/reader/solids/primitive_nodes.h"
#include "catia4/reader/solids/value_stacks.h"

namespace {

int be16(const std::vector<unsigned char>& r, size_t at) {
  return at + 2 <= r.size() ? (r[at] << 8) | r[at + 1] : 0;
}

// The element id of pointer n (from 1) of the entry at a word position; 0
// when it names nothing.
int pointer_element(int entry, int n) {
  // A target's data word counts in steps of two from 0, so word 0 gives element 1 and word 6 gives
  // element 4; a negative word means there is nothing to follow.
  const int target = get_element_word(entry, 9 + n);
  const int data = target < 0 ? -1 : get_element_word(target, 5);
  return data < 0 ? 0 : data / 2 + 1;
}

int push(int& stack, int element) { return value_stack_push(4, &stack, &element); }

}  // namespace

void get_sweep_record(int model, int node, Sweep_record& out, int& error) {
  out = Sweep_record{};
  std::vector<unsigned char> r;
  int entry = -1;
  error = read_node_record(node, r, &entry);
  if (error != 0) return;
  out.plane_indicator = be16(r, 32);
  const int leading = be16(r, 34);
  out.plane_word = be16(r, 36);
  const int spines = be16(r, 38);
  out.spine_closed = be16(r, 48);
  const int profiles = be16(r, 50);
  out.reference = pointer_element(entry, 1);
  out.axis = pointer_element(entry, 2);
  if (std::getenv("VX_USE_END_FACE_FOR_SWEEP") != nullptr) {
    const int node_entry = entry_of_element(node);
    int count = 0, e = 0;
    const std::vector<int> faces = get_designated_faces(13, 1, node_entry < 0 ? 0 : 4 * node_entry, count, e);
    if (faces.empty()) return;
    const int face_entry = entry_of_element(faces[0]);
    const int n = face_entry < 0 ? 0 : read_index_count(4 * face_entry);
    for (int p = 1; p <= n; ++p) {
      const int element = pointer_element(face_entry, p);
      if (element <= 0) continue;
      int owner = 0, kind = 0, status = 0;
      find_owning_element(model, element, owner, kind, status);
      if (status != 0 || owner <= 0) continue;
      if ((error = push(out.profile_stack, owner)) != 0) return;
    }
    return;
  }
  const int pointers = entry < 0 ? 0 : read_index_count(4 * entry);
  // With 1 leading pointer, 2 spines and 3 profiles the node needs 8 pointers: spines at 4 and 5,
  // profiles at 6 to 8. With fewer, both stacks stay empty and error stays 0.
  if (pointers < leading + spines + profiles + 2) return;
  for (int k = 0; k < spines; ++k)
    if ((error = push(out.spine_stack, pointer_element(entry, leading + 3 + k))) != 0) return;
  for (int k = 0; k < profiles; ++k)
    if ((error = push(out.profile_stack, pointer_element(entry, leading + 3 + spines + k))) != 0) return;
}
