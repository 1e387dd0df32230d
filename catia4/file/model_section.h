#pragma once
// The section reader of CATIA V4 model files: 80-byte cards, section length
// cards, the walk from model to model of a multi-model file, the loading of
// a model's Model, Data and Index blocks and the part format; also the set
// walk and the small model-wide readers of the read leg.
#include <cstdint>

struct HEntity_definition;

// what 0 opens the file (71994 when it cannot be opened); 1 goes to model
// `model` and loads its Model block; 2 loads the Data and Index blocks of the
// current model (21994 when `model` is not current); other values 31994.
void read_model_section(int model, int what, const char* path, int& error);
// The model-open routine by its interface name: the section reader above.
void open_model_section(int model, int mode, const char* path, int& error);
// The card after the last Index card of the model that starts at card c;
// 0 or an error of read_card / card_block_length.
int skip_model_blocks(int c, int& next);
// From card c: the start card of the next model (217 when a -1 card comes
// first).
int find_next_model(int c, int& start);
// Loads block kind 1 (from the model's start card c), 2 or 3 (length card at
// c + 1).  203 / 204 when the Data / Index block cannot be loaded; 41994 bad
// kind.
int load_model_section(int kind, int c);
// Card n (from 1) into 80 bytes: 0, 61994 read error, 4004 end of file.
int read_card(int n, unsigned char card[80]);
// Cards of the section that a length card announces: 0 with the count, or
// 4001 negative length, 4002 not a multiple of 4, 4003 bad filler.
int card_block_length(const unsigned char card[80], int& count);
// Sets the model form from an identification card.
void set_part_format(const unsigned char card[80]);
int open_model_section_file(const char* path);

// What the last model located by mode 1 needs of the file beyond what the
// file holds: `needed` is the byte count that the first piece of the model
// that does not fit ends at (a header card, a length card or a block), 0
// when everything fits; `file_size` the file's size.  `shorter_than_header`
// when the file cannot hold even the four header cards of a model.
struct Model_file_shortfall {
  long file_size;
  long needed;
  bool shorter_than_header;
};
const Model_file_shortfall& model_file_shortfall();
// Holds the header of the model that starts at card c against the file's
// size before any block is read: its header cards, the three length cards
// and the blocks they announce.  0; 4004 for a card beyond the end of the
// file, 203 for the Model or Data block and 204 for the Index block running
// past it (the shortfall says where); 4001 to 4003 for a bad length card.
int check_model_extent(int c);

// Word 11 ring of the sets from the current workspace.
void next_set(int model, int current, int& next, int& end, int& error);
void next_set_member(int model, int set, int previous, int& next, int& end, int& error);
int add_set_attribute(HEntity_definition* slots, int slot, const char* set_name);
// The first background plane of a workspace group, 0 when none.
int workspace_first_plane(int workspace);
int get_decimal_sign_mode(int model, int& mode, int& error);
void read_model_attribute_values(int& error);
