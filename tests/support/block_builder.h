#pragma once
// Test-only builder of GCO blocks.  A Test_block owns one GCO_block_struct
// and frees it with free_gco_block when it goes; slots are appended with a
// header made by create_entity_header (mode 600) and an optional record, and
// attributes and relations are added through the model's own create and
// modify operations, so a test sees the block exactly as a read leg makes
// it.

#include <initializer_list>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// How a new slot looks besides its type.  he_id -2 stands for the slot's
// own index.
struct Slot_spec {
  int layer = 0;
  char realm = 'm';
  char usage = 'n';
  char visible = 'y';
  char status = 'y';
  int he_id = -2;
  int tg_id = -1;
};

class Test_block {
 public:
  explicit Test_block(int n_alloc = 8);
  ~Test_block();
  Test_block(const Test_block&) = delete;
  Test_block& operator=(const Test_block&) = delete;

  GCO_block_struct* block() { return &block_; }
  HEntity_definition* slots() { return block_.gco_data; }
  HEntity_definition& operator[](int id) { return block_.gco_data[id]; }
  int count() const { return block_.num_ents; }

  // Appends a slot with a header of `type` and `record` (owned by the block
  // from then on, freed by type); returns its id.  The block grows when full.
  int add(int type, void* record = nullptr, const Slot_spec& spec = {});
  // The same for a record the block cannot free by its type: `release` frees
  // it when the Test_block goes, unless the slot no longer holds it.
  int add_with_release(int type, void* record, void (*release)(void*),
                       const Slot_spec& spec = {});
  // Appends a slot without header or record (he_id -1).
  int add_empty();

  // Attribute items of class `class_` added to slot `id`.
  void add_text(int id, int code, const char* name, const char* text, char class_ = 'u');
  void add_ints(int id, int code, const char* name, std::initializer_list<int> values,
                char class_ = 'u');
  void add_reals(int id, int code, const char* name, std::initializer_list<double> values,
                 char class_ = 'u');
  // A code-1 view visibility mask ('k', "VIEW ENT VIS BITMASK", 'i') of
  // `bits` bits on slot `id`: every bit set except those of `hidden`.
  void add_view_mask(int id, int bits, std::initializer_list<int> hidden = {});
  // Relation items (code, kind, id) appended as one record.
  void set_relations(int id, std::initializer_list<RELATION_ITEM> items);

  // Brings every gco id the records hold inside the block (an id taken
  // modulo the slot count; a vertex loop's vertex likewise), as the .gco
  // loader refuses a record naming an entity the block does not hold:
  // for samples whose ids only need to be values of their own.
  void fold_references();

 private:
  int append(int type, void* record, const Slot_spec& spec);

  struct Release {
    int id;
    void* record;
    void (*release)(void*);
  };
  GCO_block_struct block_{};
  std::vector<Release> releases_;
};

// Bit g of a view visibility mask: byte g / 8, position 7 - g % 8.
bool view_mask_bit(const unsigned char* mask, int g);
void set_view_mask_bit(unsigned char* mask, int g, bool on);

// The text print_gco_error writes for a code and a function name, to compare
// with captured standard output.
std::string gco_error_report(int code, const char* function);
