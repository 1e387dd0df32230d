#pragma once
// The record layer of a CATIA V4 session file: the session model part found
// among the file's blocks, its block lengths, header records and IRA table,
// the element entries of the index block and the data records of the data
// block, and the models that the session's elements refer to.  The file is
// read whole; every position, length and count taken from it is checked
// against its block before it is used.
#include <cstdint>
#include <string>
#include <vector>

// Model block kinds.
enum Session_block_kind {
  BLOCK_NOT_A_MODEL = 0,
  BLOCK_MODEL = 1,          // "CATIA   " in ASCII
  BLOCK_EXPORT = 2,         // "PROJECT "
  BLOCK_MVS_MODEL = 3,      // "CATIA   " in EBCDIC
  BLOCK_SESSION_MODEL = 5,  // "SPOOL   " / "MODSES  "
};

// The kind of a block from its three 8-character header tags (the first six
// characters compared); ZRM_CATIA_FILE_TYPE forces one kind for every block.
int get_model_block_kind(const char* tag_a, const char* tag_b, const char* tag_c);

// The lengths of the data and index blocks are those of their cards held
// to the bytes of the file.
struct Session_header {
  int kind = 0;             // 1 to 5
  int header_count = 0;     // 25, or 27 for kind 5
  long header_offset = 0;   // L0 - 320
  long index_start = 0;     // Li
  long data_start = 0;      // Ld
  long extra = 0;           // kind 5: the section between the model part and the data
  long index_length = 0;    // Si
  long data_length = 0;     // Sd
};

// One model of the session and where it is placed.
struct Session_model_item {
  std::string model_name;  // blanks as 0xB1, slashes as 0xB4
  std::string directory;   // empty: none
  std::string model_id;    // identifier of the element naming the model
  std::string instance_id;  // identifier of the placing element
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class Session_file {
 public:
  // 0; 2 the file cannot be read; 3 a block length or the session model part
  // cannot be read; 5 negative header offset; 6 kind mismatch; 7 + i the
  // header record i (from 0) cannot be read.
  int open_session_file(const std::string& path, int session_number);
  void close();

  // 0, -1 past the end of the file (nothing copied).
  int ses_read_cat_file(long offset, long count, unsigned char* out) const;
  // The length card before the block at the position, rounded to the
  // block's whole size: 0, or the read's status.
  int ses_get_block_length(long position, long& length) const;

  // The index-th model block of the file (from 1): 0 with the offset after
  // its header card and its rounded length; 7 when the file holds fewer;
  // -3 at the end of the file; -1 when a read fails.
  int find_model_block(int model_number, long& offset, long& length);
  int file_kind() const { return file_kind_; }

  // The data record at the pointer (low 24 bits), empty when there is none
  // or it does not lie in the data block.
  std::vector<unsigned char> read_session_record(long pointer) const;
  // The element entry at the position (doublewords from 1) with its
  // pointer list, empty when it does not lie in the index block.
  std::vector<unsigned char> read_session_element(long position) const;
  std::vector<unsigned char> read_session_workspace(int ira_entry) const;

  const Session_header& get_session_header() const { return header_; }
  int ira(int entry) const { return ira_[entry]; }
  bool direct() const { return header_.kind == BLOCK_SESSION_MODEL; }
  // Kinds 3 and 4 are refused until the expectation is flipped; then kinds
  // 1, 2 and 5.
  bool expect_mvs = false;

  // Entry fields.
  int entry_step(const std::vector<unsigned char>& e) const;
  int entry_pointer_count(const std::vector<unsigned char>& e) const;
  int entry_reference(const std::vector<unsigned char>& e) const;
  long entry_data_pointer(const std::vector<unsigned char>& e) const;
  static long entry_number(const std::vector<unsigned char>& e);
  // The next record of the chain (first pointer's low half); -1 when the
  // entry has no pointer.
  int entry_next(const std::vector<unsigned char>& e, bool positional) const;

  // The data record of the element at the position: direct, or the first
  // record of the data block owned by the position.
  std::vector<unsigned char> element_record(const std::vector<unsigned char>& entry, long position) const;

 private:
  std::vector<unsigned char> bytes_;
  std::vector<std::vector<unsigned char>> header_records_;
  Session_header header_;
  int ira_[10] = {};
  int file_kind_ = 0;
};

// The check of the entry: opens the session (flipping the expected kind on
// a mismatch) and reports failures.  1 for kind 5, 0 for the other kinds,
// -1 when the session cannot be read.
int check_session_file(Session_file& file, const std::string& path);

// Word 0 of a session data record, the position of the element that owns
// it; 0 without a record.
long record_owner(const std::vector<unsigned char>& record);
// The pointer of the data record after the one at `pointer`: the pointer
// plus the record's length word.
long next_record_pointer(long pointer, const std::vector<unsigned char>& record);

// The first sub-record of the kind in a data record: its payload (bytes after
// its 8-byte head) as offset and length in the record; false when there is
// none within the record.
bool find_session_sub_record(const std::vector<unsigned char>& record, int kind, size_t& payload, size_t& length);

// The identifier of an element: the text of its kind-1 sub-record with
// trailing blanks and zero bytes removed.
std::string session_identifier(const std::vector<unsigned char>& record);

// The model named by a session element's kind-16381 sub-record: its name
// (the nickname when there is one, else the file field's name and
// directory).  False, with a message, when the record names none.
bool session_model_name(const std::vector<unsigned char>& record, std::string& name, std::string& directory);

// Blanks to 0xB1 and slashes to 0xB4.
std::string session_file_name(const std::string& name);

// The record index of the session: for each record number below its size,
// the position of the record's element entry (0 for none).  It has room for
// one record per doubleword of the index block (as held to the file) and
// 100 more; records numbered beyond are not indexed.  positional tells
// whether the records are numbered by their position (the first carries
// number 0).  Indexing ends with a message at a number met twice or an entry
// without a length.
std::vector<long> index_session_records(const Session_file& file, bool& positional);

// Adds the instances of the model that the element `number` names, along
// its chain of reference numbers from `first`; the chain is bounded by the
// index's size and ends with a message at a number met twice.
void collect_session_model(const Session_file& file, const std::vector<long>& index, int number, int first,
                           std::vector<Session_model_item>& list);

// Reads the record `number` into the item (instance identifier and
// placement); the reference number of its entry, or -1 when it cannot be
// read.
int read_session_member(const Session_file& file, const std::vector<long>& index, int number,
                        Session_model_item& item);
