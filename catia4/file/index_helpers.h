#pragma once
// Index helpers of the readers: the typed entries of IRA chain 0 (the misc1
// records and the drafting standard) and the blank-entry test of the Index
// scans.

// The data pointer (Data block byte address) of the first entry after the
// head of IRA chain 0 that has reader type -54 and the subtype.  0; -2 broken
// chain or pointer; -3 not found (the chain came back to its head, or ran
// past the element count bound).
int find_typed_index_entry(int subtype, int& data_pointer);
// 0; -2 when the 16-bit value at entry byte 8 or 16 is 0x4040 (the filler of
// the block's unused tail); or the read status of read_block.
int index_entry_is_blank(int block_kind, int byte_address);
