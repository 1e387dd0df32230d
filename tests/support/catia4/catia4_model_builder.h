#pragma once
// Builder of CATIA V4 model files for the tests of the CATIA V4 read leg.
//
// A model is laid out as the suite's CATIA V4 writer lays it out: the 24
// header cards (title, identification, dates, the Model block length card
// and the 20 cards of the Model block with its counts, IRAs, units and
// tolerances), the nine start elements (model element, misc-1, master work
// space, draft, view, set, axis system, misc-2, display) at entry positions
// 1, 6, 11, 17, 22, 28, 34, 39, 44 with their records and chain links, then
// the elements a test adds (entries from position 49, records from data
// position 219), the master work space record at the end of the data, the
// 0x40 padding of both streams and the length cards.  A file holds one or
// more models (each later model follows one -1 card after the Index block of
// the one before) and ends with two -1 cards; an optional non-model item
// before the first model exercises the search for models.
//
// Numbers and texts are encoded when the file is built, in the model's form:
// big-endian IEEE and ASCII (AIX) or IBM hexadecimal and EBCDIC (MVS).  The
// IBM numbers come from an frexp/integer computation of the builder's own and
// the EBCDIC texts from glibc's iconv (code page 037), so that the reader's
// conversions are checked against something independent.
//
// Elements are handles (indices); links name other elements by handle, and
// entry and data positions are resolved when the file is built.  Element
// kinds the readers use have helpers (points, lines, curves with their
// geometry continuation, conics with their supporting plane, polyhedral
// solids); any other element is added with add_element.
#include <cstdint>
#include <string>
#include <vector>

namespace c4test {

// The number form of a model.
enum class Form { aix, mvs };

// Payload of a sub-record: typed items encoded at build time.
class Payload {
 public:
  Payload& f64(double v);                 // a model double
  Payload& f64s(std::initializer_list<double> v);
  Payload& f32(double v);                 // a model short real
  Payload& u8(unsigned v);
  Payload& u16(unsigned v);
  Payload& u32(uint32_t v);
  Payload& text(const std::string& ascii);  // in the model's character set
  Payload& raw(const std::vector<unsigned char>& bytes);  // unchanged in both forms
  Payload& zeros(size_t n);
  // Encodes the payload, zero-padded to whole doublewords.
  std::vector<unsigned char> encode(Form form) const;

 private:
  enum class Kind { f64, f32, u8, u16, u32, text, raw };
  struct Item {
    Kind kind;
    double d = 0;
    uint32_t u = 0;
    std::vector<unsigned char> bytes;
  };
  std::vector<Item> items_;
};

struct Sub_record {
  int kind;
  Payload payload;
  // When >= 0, the length word of the header (doublewords) as stored,
  // whatever the payload is: for records that lie about their size.
  long length_override = -1;
};

// A link word: kind byte and a target element (or a raw entry pointer).
struct Link {
  int kind;
  int target = -1;        // element handle
  uint32_t pointer = 0;   // used when target < 0
};

// Which chain an element is ringed into through words 6 and 7: the set's
// group (the writer's list 1), the master work space's group (list 0), the
// draft's group (list 3), the group of the model element, misc-1 and display
// elements (list 2, where layer filters go), or none (words 6 and 7 zero
// unless `next` names the element that word 7 designates).
enum class Chain { set_group, master_group, draft_group, misc_group, none };

struct Element {
  int type = 0;       // CATIA type byte
  int subtype = 0;
  int number = 0;     // bytes 6-7
  int layer = 0;
  int attributes = 0x67;  // byte 12: shown, pickable, no colour
  int colour = 0;         // byte 13
  int thickness = 2;      // byte 14
  int line_type = 0;      // byte 15
  std::vector<Link> links;
  std::vector<Sub_record> subs;
  bool record = true;     // false: no data record, data pointer 0
  int record_kind = 1;    // u16 at record byte 8
  Chain chain = Chain::set_group;
  int next = -1;  // with Chain::none: the element handle word 7 designates
  long data_pointer_override = -1;  // raw word 5 when >= 0
};

// An element of the type and subtype with its sub-records and links, the
// rest as Element's defaults.
Element element(int type, int subtype = 0, std::vector<Sub_record> subs = {}, std::vector<Link> links = {});

class Model_builder {
 public:
  explicit Model_builder(Form form = Form::aix, std::string title = "TEST MODEL");

  Form form() const { return form_; }
  // Model units (millimetres per unit) and model dimension of the header.
  void set_units(double units) { units_ = units; }
  void set_model_dimension(double d) { dimension_ = d; }
  // Model word 222, the current layer.
  void set_current_layer(int layer) { current_layer_ = layer; }
  // The 32 bytes of the model's layer mask (Model bytes 1024-1055).
  void set_layer_mask(const std::vector<unsigned char>& mask) { layer_mask_ = mask; }
  // The misc-1 record's colour table (kind 15: a byte per layer 0-255, then
  // one per element type 1-127), zero-padded to 384 bytes; empty: zeros.
  void set_colour_table(const std::vector<unsigned char>& bytes) { colour_table_ = bytes; }
  // Further sets: word 11 of the first set (*SET1) designates this element
  // instead of the master work space, so that the set chain goes on there.
  void set_next_set(int handle) { next_set_ = handle; }
  // The first pointer of *SET1 designates this element instead of the
  // master work space (the chain that the inspector's set listing follows).
  void set_first_set_link(int handle) { first_set_link_ = handle; }
  // The sub-records of the model element (the user release) in place of the
  // writer's; empty: the writer's.
  void set_user_release(const std::vector<Sub_record>& subs) { user_release_ = subs; }
  // The values of the master work space's plane record (kind 9) after its
  // leading doubleword: plane n at positions 10n - 9 to 10n - 1 counted with
  // that doubleword as 0.  Empty: the writer's single plane.
  void set_workspace_planes(const std::vector<double>& values) { workspace_planes_ = values; }

  int add_element(const Element& element);
  Element& element(int handle) { return elements_[static_cast<size_t>(handle)]; }
  // The number of elements added: the handle the next one gets.
  int element_count() const { return static_cast<int>(elements_.size()); }

  // A point: kind-2 values x, y, z (and an identifier).
  int add_point(double x, double y, double z, const std::string& id = "*PT1");
  // A line: kind 2 with the 8 values (start, end, two parameters) and a kind-3
  // sub-record of 4 words.
  int add_line(const std::vector<double>& values);
  // A curve container (type 3) with its spline geometry element (type 247)
  // right after it: kind 3 (6 words) and kind 2 (the values) in the geometry.
  // Returns the container; the geometry is the next handle.
  int add_spline_curve(const std::vector<double>& values, const std::string& id = "*CRV1");
  // A conic: supporting plane (type 4, subtype 24, kind 2 with 9 values),
  // container (type 3) and conic geometry (type 248, 7 values) linked as the
  // writer links them.  Returns the container; plane = container - 1,
  // geometry = container + 1.
  int add_conic(const std::vector<double>& plane9, const std::vector<double>& values7,
                const std::string& id = "*CRV1");

  // The model's bytes: header cards, blocks, no end cards.
  std::vector<unsigned char> build_cards() const;

  // Positions after build_cards() (also valid before: they depend only on
  // the elements' link counts and records).
  int entry_pointer(int handle) const;
  int data_pointer(int handle) const;   // the element id (0 when no record)
  int data_end() const;
  int index_end() const;
  // Card numbers (from 1, inside this model's bytes) of the Data and Index
  // length cards.
  int data_length_card() const;
  int index_length_card() const;

  // Entry positions of the nine start elements.
  static constexpr int model_element = 1, misc1 = 6, master = 11, draft = 17, view = 22, set = 28,
                       axis = 34, misc2 = 39, display = 44;

 private:
  struct Layout;
  Layout layout() const;
  std::vector<unsigned char> model_block(const Layout& l) const;
  std::vector<unsigned char> record_bytes(const Element& e, int entry_pointer, int sequence) const;
  std::vector<Element> start_elements() const;

  Form form_;
  std::string title_;
  double units_ = 1.0;
  double dimension_ = 10000.0;
  int current_layer_ = 0;
  std::vector<unsigned char> layer_mask_;
  std::vector<unsigned char> colour_table_;
  int next_set_ = -1;
  int first_set_link_ = -1;
  std::vector<Sub_record> user_release_;
  std::vector<double> workspace_planes_;
  std::vector<Element> elements_;
};

// A file of several models, with an optional non-model item first.
class File_builder {
 public:
  File_builder& add(const Model_builder& model);
  // A non-model item before the first model: a title card, a card that is
  // not an identification card, one more card, then `sections` sections of
  // the given byte lengths, then a -1 card.
  File_builder& leading_item(const std::vector<int>& sections);
  std::vector<unsigned char> build() const;
  // Card number (from 1) where each model's title card lies in the file.
  std::vector<int> title_cards() const;
  // Byte offset of model k's (from 0) own bytes in the file.
  long model_offset(size_t k) const;

 private:
  std::vector<Model_builder> models_;
  std::vector<int> leading_;
  bool has_leading_ = false;
  std::vector<long> offsets_;
};

// Independent encoders (frexp/integer and iconv) used by the builder and by
// the tests' expectations.
std::vector<unsigned char> ibm_long_bytes(double v);
std::vector<unsigned char> ibm_short_bytes(double v);
std::vector<unsigned char> ieee_be_bytes(double v);
std::vector<unsigned char> ebcdic_bytes(const std::string& ascii);
// Writes bytes to a file; false on failure.
bool write_file(const std::string& path, const std::vector<unsigned char>& bytes);

// Big-endian stores into a byte vector.
void put_u16(std::vector<unsigned char>& b, size_t at, unsigned v);
void put_u32(std::vector<unsigned char>& b, size_t at, uint32_t v);

}  // namespace c4test
