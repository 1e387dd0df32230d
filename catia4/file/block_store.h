#pragma once
// The block store of the CATIA V4 read leg: the open model file and the
// three blocks (Model, Data, Index) of the selected model, each read whole,
// once.  Every other routine of the file layer reaches the file through it.
// Messages appear only at the debug levels named in the source (4 errors,
// 20 tracing).
#include <cstdint>

constexpr int MODEL_BLOCK = 1;
constexpr int DATA_BLOCK = 2;
constexpr int INDEX_BLOCK = 3;

// 0 success, 2 missing path, 1 cannot open.
int open_catia_model_file(const char* path);
// Reads exactly `length` bytes at `offset`: 0, -1 end of file, -2 read error.
int read_catia_model_bytes(long offset, int length, void* buffer);
// Loads one block of `count` cards from byte offset start * 80.  0, -1 end
// of file (also when the file is too short for the block: nothing is
// allocated), -2 read error, 99999 no file, 99997 no memory.  A failed load
// keeps no block of the kind.
int load_model_block(int kind, int start, int count);
// Copies count units (1, 2 or 4 bytes) from unit index on: 0; 4 no block;
// 3 out of range.
int read_block_bytes(int kind, int unit, int index, int count, void* destination);
// One unit: a byte zero-extended, a half sign-extended, a word as stored
// (big-endian; the caller swaps).  0 with the value, 4 no block, 3 index out
// of range, 5 bad unit (the value is then 0).
int get_block_value(int kind, int unit, int index, int32_t* value);
// Writes count units from 32-bit source values (the low half or byte for
// units 2 and 1).  A write that starts at or past the end and ends no more
// than 800 bytes past it grows the block by 800 bytes.  0; 3 out of range;
// 4 no block or growth failed.
int update_model_block(int kind, int unit, int index, int count, const uint32_t* source);
// read_block_bytes in bytes with the codes of the element readers: 0, -2 out
// of range, -3 no block.
int read_block(int kind, int byte_index, int length, void* destination);
// Reads Data block bytes: 0; -3 for a byte index of 15 or less; -2 failed.
int read_data_bytes(int byte_index, int length, void* destination);
// 99999 when no file is open; else closes it, releases the blocks, 0.
int close_catia_model_file();

// Size in bytes of a loaded block (0 when none), and its bytes (null when
// none).
int model_block_size(int kind);
const unsigned char* model_block_bytes(int kind);
// A number that changes whenever the block of the kind is loaded, written or
// released: what is derived from a block may be kept while it stays.
unsigned model_block_generation(int kind);
// Size in bytes of the open model file (0 when none).
long model_file_size();
// 1 while a model file is open.
int model_file_is_open();

// Big-endian reads of a loaded block by byte offset: 0 and the value, or
// the read_block code.
int block_u8(int kind, long byte, int* value);
int block_s16(int kind, long byte, int* value);
int block_u16(int kind, long byte, int* value);
int block_u32(int kind, long byte, uint32_t* value);
