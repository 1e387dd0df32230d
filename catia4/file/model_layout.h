#pragma once
// The blocks of a CATIA V4 model, export or session file as the inspector
// sees them: the kind of a block from its header signatures, the walk from
// block to block, the position and length of a model's model, data and
// index blocks, its model records and the element addresses they name.  The
// file is read through read_catia_model_bytes, one positioned range at a
// time, and only inside the file; nothing is cached beyond the model
// records.
#include <cstdio>
#include <functional>

// File and block kinds.
constexpr int FILE_KIND_NONE = 0;
constexpr int FILE_KIND_MODEL_AIX = 1;
constexpr int FILE_KIND_EXPORT_AIX = 2;
constexpr int FILE_KIND_MODEL_MVS = 3;
constexpr int FILE_KIND_EXPORT_MVS = 4;
constexpr int FILE_KIND_SESSION_AIX = 5;
constexpr int FILE_KIND_SESSION_MVS = 6;
constexpr int FILE_KIND_SESSION_V5 = 7;

// The session kinds (5 and 7) keep 27 model records and their own index
// record layout.
bool is_session_kind(int kind);

// The kind that ZRM_CATIA_FILE_TYPE forces ("model" 1, "mvs_model" 3,
// "session" 5, "export" 2), -1 when it is unset or names no kind.
int forced_model_kind();
// The kind of a block from the first six bytes of its signatures at bytes
// 80, 136 and 320: 1 "CATIA " in ASCII and no "MODSES" at 320; 3 the same in
// EBCDIC; after six blanks, 5 for "SPOOL " at 136 and 2 for "PROJEC" (else
// 0); otherwise 7 for "MODSES" at 320, else 0.
int classify_model_signatures(const unsigned char* at80, const unsigned char* at136, const unsigned char* at320);
// classify_model_signatures, unless ZRM_CATIA_FILE_TYPE forces a kind.
int classify_model_header(const unsigned char* at80, const unsigned char* at136, const unsigned char* at320);

// One block that starts a model (kinds 1, 3, 5 and 7), as the walk meets it.
struct Model_block_start {
  int number;       // model starts counted from 1
  int kind;         // the block's kind
  bool first_block; // the very first block of the file
  long position;    // after the block's length card
  long length;      // the block's rounded length
  long name_card;   // the card that names the model
};

// Walks the blocks of the open file from the start, calling `visit` for
// every model start until it returns true (the result is then 0).  The walk
// also ends at a length word that cannot be read (its read result), at a
// length word below 1 that is not a separator (-1), and at a separator
// followed by a second -1 (-3); `starts` counts the model starts met.
int walk_model_blocks(const std::function<bool(const Model_block_start&)>& visit, int& starts);

// Model n's position (after its length card) and the length of its first
// block; sets the file kind.  0, the read result that ended the walk while
// model n was sought, or 7 when the walk ended before it.
int locate_model(int n, long& position, long& length);
// The length word at position - 80 rounded to whole cards with the card
// that follows: ((L + 159) / 80) x 80.  0 or the read result.
int card_rounded_length(long position, long& length);

// Where the selected model's blocks lie, in bytes.
struct Model_block_layout {
  int file_kind;
  int model_record_count;
  long model_block_address;
  long index_block_address;
  long data_block_address;
  long model_block_length;
  long index_block_length;
  long data_block_length;
};

// Fills the block layout for model n: the result of locate_model or of the
// length reads.  A failed computation leaves the layout as it was.
int compute_block_addresses(int n);
Model_block_layout get_model_block_layout();

// Element address slots of the model records.
constexpr int SLOT_USER_RELEASE = 0;
constexpr int SLOT_MISC_1 = 1;
constexpr int SLOT_MASTER_WORK_SPACE = 2;
constexpr int SLOT_CURRENT_DRAFT = 3;
constexpr int SLOT_VIEW = 4;
constexpr int SLOT_CURRENT_SET = 5;
constexpr int SLOT_AXIS = 6;
constexpr int SLOT_MISC_2 = 7;
constexpr int SLOT_MISC_3 = 8;
constexpr int SLOT_SOLIDE = 9;
constexpr int ELEMENT_ADDRESS_SLOTS = 10;

// Opens the file (when a name is given and none is open) and selects model
// n: its layout, its model records and the element addresses in them.
// 0; 2 no file; 3 the model cannot be located (9 instead when the file was
// open already and n lies outside 1 to the remembered model count); 5 a
// negative model block address; 6 + k when model record k (from 1) cannot
// be read; 6 when the model needs the other number form than the current
// one.  With `report` set, an element address that its repeat in model
// records 13 and 14 contradicts is reported there.
int open_session_file(const char* name, int n, std::FILE* report);
// Model record n (from 1) of the selected model, 80 bytes, or null.
const unsigned char* model_record(int n);
// The element address in a slot (0 when none).
int element_address_slot(int slot);
// Closes the file and releases the model records: 1 when no file was open,
// else 0.  The layout, the kind and the remembered count start anew.
int close_model_file();
bool model_file_open();

// The number of models of the last model listing (1 before any); only a
// count of at least 1 is remembered.
void remember_model_count(int count);
int remembered_model_count();

// Reads `length` bytes at `position` of the open file when the range lies
// inside it: 0, -1 outside the file or at its end, -2 on a read error.
int read_model_file_bytes(long position, long length, void* buffer);
// What this module read since the file was last opened (kept after its
// close): the bytes read and the furthest end of a range read.
struct Model_file_reads {
  long long bytes;
  long long furthest_end;
};
Model_file_reads model_file_reads();
