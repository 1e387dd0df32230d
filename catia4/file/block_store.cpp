/*
 * Keeps one open model file and up to three of its blocks in memory, all in a single static store.
 * A file is opened first and a block is then read whole from a card range; the copy, value and
 * big-endian readers work on that memory and do not go back to the file. Block kinds count from 1
 * but the arrays from 0, so the kind is checked before one is subtracted. Loads, accepted writes
 * and releases step a generation counter, which tells holders of derived data to rebuild.
 */
#include "catia4/file/block_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

struct Block_store {
  std::FILE* file = nullptr;
  long file_size = 0;
  // Where the next read of the file starts, -1 when not known: the cards
  // of a walk through the file follow one another and need no seek.
  long position = -1;
  // The file's read buffer: whole cards.
  std::vector<char> buffer;
  // Indexed by kind - 1. The loaded flag tells a block of zero cards from no block at all, which
  // the size alone cannot.
  std::vector<unsigned char> blocks[3];
  bool loaded[3] = {false, false, false};
  // Not reset by open or close, so a number kept from an earlier model does not match the next one
  // by chance.
  unsigned generation[3] = {0, 0, 0};
};

Block_store g_store;

const char* block_name(int kind) {
  switch (kind) {
    case MODEL_BLOCK: return "Model";
    case DATA_BLOCK: return "Data";
    case INDEX_BLOCK: return "Index";
    default: return "Unknown";
  }
}

bool valid_kind(int kind) { return kind >= MODEL_BLOCK && kind <= INDEX_BLOCK; }
// Steps the generation even when nothing was loaded. Clearing alone would keep the capacity, hence
// the shrink.
void release_block(int kind) {
  ++g_store.generation[kind - 1];
  g_store.blocks[kind - 1].clear();
  g_store.blocks[kind - 1].shrink_to_fit();
  g_store.loaded[kind - 1] = false;
}

void report_missing(int kind) {
  if (debug_at(4)) log_error("Error: %s block does not exist\n", block_name(kind));
}

}  // namespace

int open_catia_model_file(const char* path) {
  // Only the file is replaced here; loaded blocks stay as they are until their kind is loaded
  // again or an open file is closed.
  if (g_store.file != nullptr) {
    std::fclose(g_store.file);
    g_store.file = nullptr;
  }
  g_store.file_size = 0;
  if (path == nullptr || path[0] == '\0') return 2;
  g_store.file = std::fopen(path, "rb");
  if (g_store.file == nullptr) {
    if (debug_at(4)) log_error("Error: Opeining catia model file %s\n", path);
    return 1;
  }
  // Cards are read one after another through a buffer of whole cards.
  g_store.buffer.resize(800 * 80);
  // The buffer has to be set before any other operation on the stream and must outlive it. That is
  // why it lives in the store and is resized only after the former file is closed.
  std::setvbuf(g_store.file, g_store.buffer.data(), _IOFBF, g_store.buffer.size());
  // If the size cannot be found it stays 0, and load_model_block then refuses every block that is
  // not empty.
  if (std::fseek(g_store.file, 0, SEEK_END) == 0) g_store.file_size = std::ftell(g_store.file);
  if (g_store.file_size < 0) g_store.file_size = 0;
  std::rewind(g_store.file);
  g_store.position = 0;
  return 0;
}

int read_catia_model_bytes(long offset, int length, void* buffer) {
  if (g_store.file == nullptr || offset < 0 || length < 0) return -2;
  // A read that starts where the last one ended skips the seek: 80 bytes read at 0 leave position
  // 80, and a read at 80 goes straight on. The unknown position -1 matches no offset, since
  // negative ones are refused above.
  if (offset != g_store.position && std::fseek(g_store.file, offset, SEEK_SET) != 0) {
    g_store.position = -1;
    if (debug_at(4)) log_error("Error: catia model file access error occured\n");
    return -2;
  }
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), g_store.file);
  // After a short read the position is unknown, so the next read must seek, which also clears the
  // end-of-file mark of the stream.
  g_store.position = got == static_cast<size_t>(length) ? offset + length : -1;
  if (got == static_cast<size_t>(length)) return 0;
  if (std::feof(g_store.file)) {
    if (debug_at(4)) log_error("Error: catia model end of file found\n");
    return -1;
  }
  if (std::ferror(g_store.file)) {
    if (debug_at(4)) log_error("Error: catia model file access error occured\n");
    return -2;
  }
  return 0;
}

int load_model_block(int kind, int start, int count) {
  if (!valid_kind(kind)) return 4;
  // The old block goes before the file and range checks, so every failure below leaves the kind
  // empty, and its memory is given up before the new block is allocated.
  if (g_store.loaded[kind - 1]) {
    if (debug_at(20)) log_debug("Debug: %s block already exists\n", block_name(kind));
    release_block(kind);
  }
  if (g_store.file == nullptr) {
    if (debug_at(4)) log_error("Error: catia model file not opened\n");
    return 99999;
  }
  if (start < 0 || count < 0) return -1;
  // Start 3 with count 2 covers bytes 240 to 399. The check below compares the size with what
  // remains after the offset, so no sum of the two can overflow.
  const long offset = static_cast<long>(start) * 80;
  const long size = static_cast<long>(count) * 80;
  // The block must lie inside the file: a length card that claims more than
  // the file holds is an end of file, found before any memory is taken.
  if (offset > g_store.file_size || size > g_store.file_size - offset || size > 0x7FFFFFF0L) {
    if (debug_at(4)) log_error("Error: catia model end of file found\n");
    return -1;
  }
  std::vector<unsigned char> bytes;
  try {
    bytes.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    if (debug_at(4)) log_error("Error: failed to malloc memory for %s block\n", block_name(kind));
    return 99997;
  }
  if (debug_at(20)) {
    log_debug("Debug: %s block malloc'ed %ldK ", block_name(kind), size / 1024);
    log_debug(" read start %ld, length %ld\n", offset, size);
  }
  // The size fits an int because the check above stops at 0x7FFFFFF0. A block of zero cards skips
  // the read and still counts as loaded.
  const int rc = size > 0 ? read_catia_model_bytes(offset, static_cast<int>(size), bytes.data()) : 0;
  if (rc != 0) return rc;
  // Only a complete read reaches the store; until here the bytes were local.
  g_store.blocks[kind - 1] = std::move(bytes);
  g_store.loaded[kind - 1] = true;
  ++g_store.generation[kind - 1];
  return 0;
}

int read_block_bytes(int kind, int unit, int index, int count, void* destination) {
  if (!valid_kind(kind) || !g_store.loaded[kind - 1]) {
    report_missing(kind);
    return 4;
  }
  if (unit != 1 && unit != 2 && unit != 4) return 0;
  const long units = static_cast<long>(g_store.blocks[kind - 1].size()) / unit;
  // This test only writes a message; the next one decides. An index equal to the unit count with
  // count 0 warns and still returns 0, while a good index whose count runs too far returns 3
  // without a message.
  if (index < 0 || index >= units) {
    if (debug_at(4))
      log_error("%s: Invalid index for %s block %d size %d\n", index == units ? "Warning" : "Error",
                block_name(kind), index, count);
  }
  // The last unit touched is index + count - 1: of 200 words, index 198 with count 2 passes and
  // with count 3 fails.
  if (index < 0 || count < 0 || static_cast<long>(index) + count - 1 >= units) return 3;
  if (count > 0)
    std::memcpy(destination, g_store.blocks[kind - 1].data() + static_cast<long>(index) * unit,
                static_cast<size_t>(count) * unit);
  return 0;
}

int get_block_value(int kind, int unit, int index, int32_t* value) {
  *value = 0;
  if (!valid_kind(kind) || !g_store.loaded[kind - 1]) {
    report_missing(kind);
    return 4;
  }
  if (unit != 1 && unit != 2 && unit != 4) return 5;
  const long units = static_cast<long>(g_store.blocks[kind - 1].size()) / unit;
  if (index < 0 || index >= units) {
    if (debug_at(4)) log_error("Error: Invalid index for %s block %d\n", block_name(kind), index);
    return 3;
  }
  const unsigned char* p = g_store.blocks[kind - 1].data() + static_cast<long>(index) * unit;
  // Halves are put together high byte first and then given their sign: FF FE becomes 0xFFFE, which
  // is -2.
  if (unit == 1) {
    *value = p[0];
  } else if (unit == 2) {
    *value = static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
  } else {
    // Copied rather than read through a cast pointer, as the block is a plain byte array.
    int32_t w;
    std::memcpy(&w, p, 4);
    *value = w;
  }
  return 0;
}

int update_model_block(int kind, int unit, int index, int count, const uint32_t* source) {
  if (!valid_kind(kind) || !g_store.loaded[kind - 1]) {
    report_missing(kind);
    return 4;
  }
  if (unit != 1 && unit != 2 && unit != 4) return 0;
  std::vector<unsigned char>& block = g_store.blocks[kind - 1];
  long units = static_cast<long>(block.size()) / unit;
  // With 800 bytes loaded there are 200 words: index 200 with count 10 ends at 210, within the 400
  // allowed, and grows the block to 1600 bytes. Index 199 with count 2 starts inside, so it does
  // not grow the block and ends in code 3.
  if (index >= units && count >= 0 && static_cast<long>(index) + count <= units + 800 / unit) {
    if (debug_at(20))
      log_debug("Debug: %s block index %d or %d + %d are beyond bounds %ld\n", block_name(kind), index,
                index, count, units);
    try {
      block.resize(block.size() + 800, 0);
    } catch (const std::bad_alloc&) {
      log_error("Error: Failed to reallocate %s block to %ld\n", block_name(kind),
                static_cast<long>(block.size()) + 800);
      report_missing(kind);
      return 4;
    }
    // Counted again so that the range check below sees the grown block.
    units = static_cast<long>(block.size()) / unit;
    if (debug_at(20))
      log_debug("Debug: %s block realloc'ed max index %ld in %ldK\n", block_name(kind), units, 4 * units);
  }
  if (index < 0 || count < 0 || static_cast<long>(index) + count > units) {
    if (debug_at(4))
      log_error("Error: Invalid index for %s block %d %d %ld\n", block_name(kind), index, count, units);
    return 3;
  }
  // Stepped only once the write is accepted; a refused one leaves derived data valid.
  ++g_store.generation[kind - 1];
  // Taken after the resize, which may have moved the bytes.
  unsigned char* p = block.data() + static_cast<long>(index) * unit;
  for (int i = 0; i < count; ++i) {
    // Words are copied in memory order, so the caller passes them already in file order, as
    // get_block_value returns them. Smaller units take a plain number: 0x12345678 stores 56 78 as
    // a half and 78 as a byte.
    if (unit == 4) {
      std::memcpy(p + 4L * i, &source[i], 4);
    } else if (unit == 2) {
      p[2L * i] = static_cast<unsigned char>((source[i] >> 8) & 0xFF);
      p[2L * i + 1] = static_cast<unsigned char>(source[i] & 0xFF);
    } else {
      p[i] = static_cast<unsigned char>(source[i] & 0xFF);
    }
  }
  if (debug_at(20)) log_debug("Updated %s block %d %d %ld\n", block_name(kind), index, count, units);
  return 0;
}

int read_block(int kind, int byte_index, int length, void* destination) {
  const int rc = read_block_bytes(kind, 1, byte_index, length, destination);
  if (rc == 3) return -2;
  if (rc == 4) return -3;
  return rc;
}

int read_data_bytes(int byte_index, int length, void* destination) {
  if (byte_index <= 15) return -3;
  // Any failure of the read, a missing block included, becomes -2, so -3 from here means only a
  // low index.
  return read_block(DATA_BLOCK, byte_index, length, destination) == 0 ? 0 : -2;
}

int close_catia_model_file() {
  // Without an open file nothing is released, and loaded blocks and generations stay untouched.
  if (g_store.file == nullptr) return 99999;
  std::fclose(g_store.file);
  g_store.file = nullptr;
  g_store.file_size = 0;
  g_store.position = -1;
  release_block(DATA_BLOCK);
  release_block(INDEX_BLOCK);
  release_block(MODEL_BLOCK);
  return 0;
}

int model_block_size(int kind) {
  if (!valid_kind(kind) || !g_store.loaded[kind - 1]) return 0;
  return static_cast<int>(g_store.blocks[kind - 1].size());
}

// Points into the store itself: loading, growing or releasing the block invalidates it, so do not
// keep it across such calls.
const unsigned char* model_block_bytes(int kind) {
  if (!valid_kind(kind) || !g_store.loaded[kind - 1]) return nullptr;
  return g_store.blocks[kind - 1].data();
}

// An invalid kind gives 0, the same as a kind never loaded or released.
unsigned model_block_generation(int kind) { return valid_kind(kind) ? g_store.generation[kind - 1] : 0; }

long model_file_size() { return g_store.file == nullptr ? 0 : g_store.file_size; }
int model_file_is_open() { return g_store.file != nullptr ? 1 : 0; }

namespace {
// The output is zeroed first because the callers below convert it before anyone looks at the
// return code. Bytes are shifted in from the high end, so 01 02 with width 2 gives 258 on any
// host.
int block_read_be(int kind, long byte, int width, uint32_t* out) {
  *out = 0;
  if (!valid_kind(kind) || !g_store.loaded[kind - 1]) return -3;
  const std::vector<unsigned char>& b = g_store.blocks[kind - 1];
  if (byte < 0 || byte + width > static_cast<long>(b.size())) return -2;
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | b[static_cast<size_t>(byte + i)];
  *out = v;
  return 0;
}
}  // namespace

int block_u8(int kind, long byte, int* value) {
  uint32_t v;
  const int rc = block_read_be(kind, byte, 1, &v);
  *value = static_cast<int>(v);
  return rc;
}

// The same two bytes FF FE give -2 here and 65534 from block_u16.
int block_s16(int kind, long byte, int* value) {
  uint32_t v;
  const int rc = block_read_be(kind, byte, 2, &v);
  *value = static_cast<int16_t>(static_cast<uint16_t>(v));
  return rc;
}

int block_u16(int kind, long byte, int* value) {
  uint32_t v;
  const int rc = block_read_be(kind, byte, 2, &v);
  *value = static_cast<int>(v);
  return rc;
}

int block_u32(int kind, long byte, uint32_t* value) { return block_read_be(kind, byte, 4, value); }
