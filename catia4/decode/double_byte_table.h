#pragma once
// IBM host double-byte Japanese codes 0x4040 to 0x6885 as Shift-JIS codes,
// high byte first; 0x8140 (ideographic space) where there is no counterpart.
constexpr int DOUBLE_BYTE_FIRST = 0x4040;
constexpr int DOUBLE_BYTE_LAST = 0x6885;
constexpr int DOUBLE_BYTE_TABLE_SIZE = DOUBLE_BYTE_LAST - DOUBLE_BYTE_FIRST + 1;
extern const unsigned short kDoubleByteTable[DOUBLE_BYTE_TABLE_SIZE];
