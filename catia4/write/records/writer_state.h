#pragma once
// The state of the CATIA V4 writer for the model being written (one model
// at a time in a process): the streams that the model file is assembled
// from, the position counters, the sequence number, the identifier
// counters, the chain lists, the current layer and display state, the
// texts of the header cards and the values that the start elements, the
// closing records and the header cards share.  The model session
// (model_session.h) resets it at every start.
//
// The streams are held in memory: the header cards, the data length card,
// the data records, the entry length card and the element entries.  They
// are copied into the model file when the model is closed; with the setting
// "tmp_files" they are also left, for inspection, as files in the temporary
// directory.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "platform/os/os_output.h"

// The streams of a model.
enum Writer_stream {
  STREAM_HEADER = 0,        // T1: the 24 header cards
  STREAM_DATA_LENGTH = 1,   // T2: the data length card
  STREAM_DATA = 2,          // T3: the element data records
  STREAM_ENTRY_LENGTH = 3,  // T4: the entry length card
  STREAM_ENTRY = 4,         // T5: the element entries
  STREAM_COUNT = 5,
};

// Storage of the chain lists, through the allocation helper of the model
// (so that a list that cannot grow can be met in the tests).
template <class T>
struct Chain_storage {
  using value_type = T;
  Chain_storage() = default;
  template <class U>
  Chain_storage(const Chain_storage<U>&) {}
  T* allocate(std::size_t n) {
    void* p = gco_malloc(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { gco_free(p); }
  friend bool operator==(const Chain_storage&, const Chain_storage&) { return true; }
};

// One chain list of entry positions: its storage (capacity = size), the
// index of its last member (-1 when empty) and the cursor of the link pass.
struct Chain_list {
  std::vector<int, Chain_storage<int>> members;
  int end = -1;
  int cursor = 0;
};

// The identifier counters: one more than the elements of the kind written.
struct Identifier_counters {
  int points = 1;
  int lines = 1;
  int curves = 1;
  int planes = 1;
  int surfaces = 1;
  int edges = 1;
  int constraints = 1;
  int skins = 1;
  int faces = 1;
  int volumes = 1;
  int solids = 1;
  int symbols = 1;
  int details = 1;
  int axes = 2;
  int sets = 2;
  int dittos = 1;
  int views = 1;
  int drafts = 1;
};

// The display settings of the model element (sub-records 46 and 47), each
// as its 0-based value or switch.
struct Display_settings {
  int point_type = 0;
  int curve_type = 0;
  int plane_boundary_type = 0;
  int thickness = 2;
  int line_type = 0;
  int face_boundary_pick = 0;
  int face_isoparm_pick = 1;
  int point_ids = 0;
  int plane_ids = 0;
  int plane_boundary = 1;
  int face_ids = 0;
  int surface_boundary = 1;
  int surface_boundary_pick = 0;
  int surface_isoparm_pick = 1;
  int face_boundary = 1;
  int surface_boundary_type = 0;
  int surface_isoparm_type = 2;
  int surface_nu = 1;
  int surface_nv = 1;
  int face_boundary_type = 0;
  int face_isoparm_type = 1;
  int face_nu = 1;
  int face_nv = 1;
  int draw_thickness = 2;
  int draw_curve_type = 0;
  int draw_point_type = 0;
  int draw_line_type = 0;
};

// A view of the model: the data position of its record and its number.
struct Model_view {
  int data_position;
  int number;
};
constexpr int MAX_MODEL_VIEWS = 256;

struct Catia4_writer_state {
  std::vector<unsigned char> streams[STREAM_COUNT];
  std::size_t card_cursor[STREAM_COUNT] = {};  // read position of read_stream_card

  int data_position = 1;    // of the next data record, in 8-byte units from 1
  int entry_position = 1;   // of the next entry
  int record_sequence = 4;  // the sequence number of the next data record
  Identifier_counters counters;
  int header_counter = 34;

  // The current element attributes: layer, shown, pickable, colour (0 none).
  int element_layer = 0;
  int element_show = 1;
  int element_pick = 1;
  int element_colour = 0;
  int point_symbol = 0;  // 0-based point symbol of point entries
  int point_ids = 0;     // point records carry the point-identifier block

  double units = 1.0;  // millimetres per model unit
  double model_dimension = 10000;
  int mvs_output = 0;  // mainframe model: IBM reals, EBCDIC texts
  int catia_v3 = 0;
  int drafts = 0;  // drafts are written

  Chain_list lists[8];

  // Texts of the header cards and the start elements, in their stored
  // character sets.
  unsigned char format_marker[4] = {};  // "DATA" or "ASCI", EBCDIC
  unsigned char blank_field[2] = {};    // EBCDIC blanks
  unsigned char stamp[14] = {};         // creation stamp, EBCDIC
  unsigned char stamp_copy[14] = {};    // ASCII, EBCDIC for MVS
  unsigned char release[48] = {};       // in the output character set
  unsigned char title[80] = {};         // EBCDIC once the model is closed
  std::string title_text;               // as given, blank-padded to 80
  unsigned char model_name[8] = {};     // output character set

  // The default view frame of the display element.
  double view_scale = 0;
  double view_centre[3] = {};

  // Entry positions of the model's standard elements E0 to E9 (0 none).
  int standard_positions[10] = {};
  int misc1_data_position = 0;
  int misc1_from_start = 0;  // the misc-1 record is the start model's
  std::vector<unsigned char> master_record;  // written at close
  int view_slot_list_position = 0;
  int first_standard_position = -1;
  std::vector<std::pair<int, int>> view_pairs;
  std::vector<Model_view> views;
  int current_view_entry = 0;
  int current_view_number = 1;
  int draft_view_sequence = 0;  // K of the header cards
  Display_settings display;

  // The entity being written: its tag identifier and the per-view lists
  // that its data records carry as sub-record 44.
  std::string tag_name;  // upper case, blank-padded to a multiple of 8
  std::vector<unsigned char> view_visibility_list;     // 16-byte entries
  std::vector<unsigned char> curve_visibility_ranges;  // 32-byte entries
  int solid_mode = 0;
  int edge_curves_written = 0;  // face edge curve elements
  // The B-rep solid being written: its extents box (minimum, then maximum
  // corner), its faces' orientations (+1 or -1) and colour numbers (0 none)
  // in shell order, and the faces per shell of its last solide volume.
  double solid_box[6] = {};
  std::vector<int> solid_orientations;
  std::vector<int> solid_colours;
  std::vector<int> solide_shell_faces;
  int pass_solide_volumes = 0;  // solide volumes written in the pass
  // The sums of the centre points of the faces written since the skin or
  // solid writer last cleared them (the place a skin's identifier is shown
  // once divided by the face count).
  double face_centre_sum[3] = {0, 0, 0};

  Os_output_file model_file{nullptr, 0};
  std::string model_path;
  std::string base_name;  // of the model file
  std::string temp_directory;
};

Catia4_writer_state& writer_state();
// Every field at its start value (streams empty, lists as a session starts
// them); an open model file is discarded.
void reset_writer_state();
// The eight chain lists as a session starts them (every model session of
// a run starts its own).
void restart_chain_lists();

// The stream operations.  Positions count 8-byte units from 1; word
// indexes count 4-byte words from 1.
//
// Appends a data record (its length: the big-endian word at offset 4, in
// 8-byte units) to the data stream and advances the data position: 0; 4
// when it cannot be stored; WRITE_PART_FULL when its position would pass
// the 24 bits of a link (nothing is written then).
int write_data_record(const std::vector<unsigned char>& record);
// The same for an entry (its length: the big-endian half at offset 0).
int write_element_entry(const std::vector<unsigned char>& entry);
// The passes of the two copies an element is written in under the current
// solid mode: the model copy's pass 0 (none in mode 3), the solid-workspace
// copy's pass the mode itself (from mode 2); -1 for a copy not written.
void element_copy_passes(int passes[2]);
// A data record, then its entry: the first failure's code, or 0.
int write_record_and_entry(const std::vector<unsigned char>& record, const std::vector<unsigned char>& entry);
// The word at a word index of a stream: 0; -1 past its end; -2 for an
// index below 1.
int read_model_word(int stream, int word_index, uint32_t& word);
// One word of a written stream by the name the solid writers use: read_model_word.
int read_stream_word(int stream, int word_index, uint32_t& word);
int read_model_words(int stream, int word_index, int count, uint32_t* words);
// Overwrites the word (already big-endian as a value: the high byte is the
// first stored) at a word index: 0; -1 for an index below 1; -4 past the
// end of the stream.
int write_model_word(int stream, int word_index, uint32_t word);
int write_model_words(int stream, int word_index, int count, const uint32_t* words);
// Appends bytes to a stream: 0, or 4 when they cannot be stored.
int append_stream_bytes(int stream, const unsigned char* bytes, std::size_t count);
// Reads the next `length` bytes of a stream from its card cursor: 0; -1 at
// the end of the stream (a last card shorter than `length` is read and
// its length set); -99 for a bad stream.
int read_stream_card(unsigned char* buffer, int& length, int stream);
void rewind_stream(int stream);

// Chain lists (23.101): appends a member (a negative member starts a
// sub-chain and makes member 0 negative; list 2 also patches the sequence
// anchor of its first member): 0; -2 for a list outside 0 to 7; 4 when the
// list cannot grow.
int append_to_chain_list(int list, int member);
// The entry builders' name for appending to an element list: append_to_chain_list.
int add_element_to_list(int list, int member);
// Doubles the capacity of a list; false for a bad list or when it cannot
// grow (the list is then unchanged).
bool grow_chain_list(int list);
// The link pass of one 80-byte card of the entry stream (card numbers from
// 1) for one chain list: 0, or -2 for a list outside 0 to 7.
int link_chains_in_card(unsigned char card[80], int card_number, int list);
