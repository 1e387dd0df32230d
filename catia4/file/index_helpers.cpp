/*
 * Looks up one typed entry in the chain of IRA 0 and tests a block's entry for filler, holding no
 * state between calls.
 */
#include "catia4/file/index_helpers.h"

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/reader_state.h"

int find_typed_index_entry(int subtype, int& data_pointer) {
  data_pointer = 0;
  const int head_ira = get_ira(0);
  if (head_ira < 0) return -2;
  // The IRA counts 8-byte steps: IRA 5 gives byte address 40.
  const int head = head_ira * 8;
  int entry = head;
  const int bound = get_element_word_limit();
  // The bound ends the walk on a damaged chain that loops without meeting its head again.
  for (int step = 0; step < bound; ++step) {
    entry = read_next_pointer(entry);
    if (entry < 0) return -2;
    if (entry == head) return -3;
    if (get_element_type_at(entry) == -54 && get_element_subtype_at(entry) == subtype) {
      const int p = read_index_pointer_full(entry);
      if (p < 0) return -2;
      data_pointer = p;
      return 0;
    }
  }
  return -3;
}

int index_entry_is_blank(int block_kind, int byte_address) {
  unsigned char a[2];
  unsigned char b[2];
  int rc = read_block(block_kind, byte_address + 8, 2, a);
  if (rc != 0) return rc;
  rc = read_block(block_kind, byte_address + 16, 2, b);
  if (rc != 0) return rc;
  if ((a[0] == 0x40 && a[1] == 0x40) || (b[0] == 0x40 && b[1] == 0x40)) return -2;
  return 0;
}
