#pragma once
// The GCO block: one array of entity slots, the neutral model through which
// every translation passes.  A slot's index is the entity's gco id; every
// cross-reference between entities is such an index.  Each slot owns its
// header, relations, attributes and record.
//
// This header holds the block, the slot and the three sub-records that every
// slot may carry (header, relations, attributes), the entity type codes and
// the block-level operations.  The entity records live under gco/records/.

#include <cstdint>

#include "gco/model/gco_alloc.h"

// ---------------------------------------------------------------------------
// Entity type codes.  A header's entity_type holds one of these; dispatchers
// take its low eight bits as a signed 8-bit number.
enum Gco_entity_type : int {
  GCO_UNKNOWN = 0,  // omitted or redundant slot
  GCO_POINT = 1,
  GCO_CONIC = 2,
  GCO_STRING = 3,
  GCO_TEXT = 4,
  GCO_DESIGN_INSTANCE = 5,  // named, never created
  GCO_PCURVE = 6,
  GCO_PSURFACE = 7,
  GCO_TCYLINDER = 8,
  GCO_SREVOLUTION = 9,
  GCO_RSURFACE = 10,
  GCO_DIMENSION = 11,
  GCO_COMPLEX = 12,  // named, never created
  GCO_DESIGN = 13,
  GCO_DRAWING = 14,
  GCO_VIEW = 15,
  GCO_ESPACE = 16,
  GCO_ENTITY_HEADER = 17,  // sub-record kinds 17 to 21
  GCO_RELATIONS = 18,
  GCO_ATTRIBUTES = 19,
  GCO_GENERATOR = 20,
  GCO_HENTITY = 21,
  GCO_PLANE = 22,
  GCO_VERTEX = 23,
  GCO_EDGE = 24,
  GCO_FACE = 25,
  GCO_BREPSOL = 26,
  GCO_OPENSOL = 27,
  GCO_FCETSOL = 28,
  GCO_PRIMSOL = 29,
  GCO_CSGSOL = 30,
  GCO_CYLINDER = 31,
  GCO_CONE = 32,
  GCO_SPHERE = 33,
  GCO_TORUS = 34,
  GCO_DETAIL = 35,
  GCO_DITTO = 36,
  GCO_DIMENSION2 = 37,
  GCO_X_HATCH = 38,
  GCO_CST = 39,
  GCO_CONSTRAINT = 40,
  GCO_SKETCH = 41,
  GCO_EXPRESSION = 42,
  GCO_FEA = 43,  // named, never created
  GCO_COMP_CRV = 44,
  GCO_GROUP = 45,
  GCO_VIEW_3D = 46,
  GCO_FCETSOL2 = 47,
};
constexpr int GCO_MAX_TYPE = 47;

// The name of a type code ("POINT", "FACE" ...); "UNKNOWN" for 0 and for
// any code outside 0 to 47.
const char* gco_type_name(int code);

// The type code of a header's entity_type as the dispatchers see it: the low
// eight bits read as a signed 8-bit number.
inline int gco_dispatch_type(int entity_type) {
  return static_cast<int>(static_cast<int8_t>(entity_type & 0xff));
}

// ---------------------------------------------------------------------------
// Entity header (record kind 17).
struct ENTITY_HEADER {
  int entity_type;
  int layer_number;
  char realm;  // 'm' model space, 'd' drawing, 'v' view
  int realm_id;
  char status;
  char visible;  // 'y' visible, 'n' blanked
  char usage;    // 'n' standalone, 'g' subordinate, 't' transformed this pass
};

// Relations (record kind 18): a list of typed references.
struct RELATION_ITEM {
  char kind;
  int code;
  int id;
};
struct RELATIONS {
  int16_t count;
  RELATION_ITEM* items;  // owned; null when empty
};

// Attributes (record kind 19).  A value cell holds one value of the item's
// value_type; a 't' cell points to an owned NUL-terminated text.  An item of
// code 1 (view visibility bit mask) holds an int n in its first cell and an
// owned block of n / 8 + 1 bytes in its second, whatever its value_type.
union GCO_VALUE {
  char c;
  double d;
  float f;
  int i;
  short s;
  char* t;
  unsigned char* mask;
};

constexpr int GCO_ATTRIBUTE_NAME_SIZE = 80;  // at most 79 characters

struct ATTRIBUTE_ITEM {
  char class_;  // attribute class: 'u', 'k' ...
  int code;
  char name[GCO_ATTRIBUTE_NAME_SIZE];
  char value_type;  // 'c', 'd', 'f', 'i', 's', 't'
  int16_t nvalues;
  GCO_VALUE* values;  // owned, nvalues cells
};
struct ATTRIBUTES {
  int16_t count;
  ATTRIBUTE_ITEM* items;  // owned; null when empty
};

// ---------------------------------------------------------------------------
// One slot of the block.  A new slot made by growing a block holds -1, -1
// and four null pointers.
struct HEntity_definition {
  int he_id;  // id in the source system; -1 none
  int tg_id;  // tag or target id; -1 none
  ENTITY_HEADER* header;
  RELATIONS* relations;
  ATTRIBUTES* attributes;
  void* entity;  // the record of the slot's type
};

struct GCO_block_struct {
  HEntity_definition* gco_data;  // owned slot array
  int num_ents;                  // slots in use
  int n_alloc;                   // slots allocated
  int read_leg;                  // CAD system code of the read leg
};

// The entity type of one slot, under the rules its caller states: which
// slots may be asked for, what makes a slot present, and which form of the
// type is answered.
struct Slot_type_rules {
  int missing = 0;            // the answer for a slot that is not there
  bool design = false;        // slot 0, the DESIGN, may be asked for
  bool needs_entity = false;  // a header without its record counts as missing
  bool raw = false;           // the header's whole type word, not its dispatch code
  bool allocated = false;     // every allocated slot (a block being filled), not only those in use
};
// The slot's type, or rules.missing for a null slot or one without a header
// (or record, when the rules need one).
int gco_slot_type(const HEntity_definition* slot, const Slot_type_rules& rules = {});
// The type of slot `id` of the block: rules.missing too for a null block
// and for an id outside 1 .. num_ents - 1 (from 0 with rules.design, up to
// n_alloc - 1 with rules.allocated).
int gco_slot_type(const GCO_block_struct* block, int id, const Slot_type_rules& rules = {});

// ---------------------------------------------------------------------------
// Slot and block operations.  They take the slot array (gco_data) unless
// they say otherwise.

// Frees the record of one slot by its type and nulls the slot's entity;
// header, relations and attributes are the caller's.
void free_entity_data(HEntity_definition* slots, int index);
// Copies slot `id` of `src` into slot `index` of `dst`; 0 or -1.
int copy_gco_data_entity(HEntity_definition* src, int id, HEntity_definition* dst, int index);
// Dumps one slot on the info channel.
void print_gco_data(HEntity_definition* slot);
// Releases surplus slots of a block.
void trim_gco_block(GCO_block_struct* block);
// Brings every entity's layer into low..high; 0 or -1.
int remap_layer_numbers(HEntity_definition* slots, int count, int low, int high);

// Frees every slot below num_ents (record, header, attributes, relations),
// then the slot array; the block is left with no slots.  Returns 0 (-1 for
// a null block).
int free_gco_block(GCO_block_struct* block);
// Frees one entity's record, header, attributes and relations and marks the
// slot -999, -999; 0, or -1 for a negative id.
int free_gco_entity(HEntity_definition* slots, int id);
// Deletes the entity of slot `id` of the block and leaves the slot marked
// deleted: the record, attributes and relations are freed, the header stays
// with entity type 0, he_id becomes -1 and tg_id -999.  0, or -1 for an id
// outside the block or a slot that holds no entity.
int delete_gco_entity(GCO_block_struct* block, int id);
// Grows n_alloc by a fifth when n is smaller than that, else by 2n, and by
// at least one slot; new slots hold -1, -1 and null pointers.  0, or -1 (the
// block unchanged) when the allocation fails.
int increase_gco_block(GCO_block_struct* block, int n);
// Grows the slot array to exactly new_count slots (nothing when it has at
// least that many) and widens the code-1 view visibility masks of the views
// of the listed DRAWING slots to new_count bits, the new bits set for a
// visible view and clear for a blanked one.  Failures are reported on the
// error channel and leave the block, or the mask, as it was.
void grow_gco_block(GCO_block_struct* block, int new_count, int drawing_count,
                    const int* drawing_ids);
// Room for `more` slots after the first `count`: when the slot array is
// shorter, it grows (as grow_gco_block, the listed drawings' view masks
// widened) to half as much again as it needs, and 10.  True when the room
// is there.
bool reserve_gco_slots(GCO_block_struct* block, int count, int more, int drawing_count = 0,
                       const int* drawing_ids = nullptr);

// ---------------------------------------------------------------------------
// Pointer and emptiness tests.  Both take a record kind (a type code, or 17
// to 21 for the header, relations, attributes, generator and slot) and the
// address of a record pointer of that kind: &slot.header, &slot.attributes,
// &record ...  The templates only read the pointer; the tests themselves
// work on the untyped record.

// 0 when the address and the pointer it holds are set and the kind is one of
// 1 to 10, 12 to 21 or 46; -1 otherwise.
int check_gco_pointer_record(int kind, const void* address, const void* record);
// -1 when the record holds data, 0 when it is empty (or missing).  A kind
// without a test reports error 1 with "check_null_structure" and gives 0.
int check_null_structure_record(int kind, const void* record);

template <class T>
int check_gco_pointer(int kind, T* const* address) {
  return check_gco_pointer_record(kind, address, address ? *address : nullptr);
}
template <class T>
int check_null_structure(int kind, T* const* address) {
  return check_null_structure_record(kind, address ? *address : nullptr);
}

// ---------------------------------------------------------------------------
// Small vector and array helpers.  A transform m is read as nine doubles m0
// to m8 (its 3x3 part, row by row); the rows are the images of the axes.

// *out = the determinant of the 3x3 part of m.
void transform_determinant(const double* m, double* out);
// Divides v by its length in place; a length below 1e-5 makes v zero.
void normalise_vector_or_zero(double v[3]);
// p = x·(m0, m1, m2) + y·(m3, m4, m5) + z·(m6, m7, m8); no translation.
void rotate_point(double p[3], const double* m);
// rotate_point on the x, y, z of a point record (any record with doubles x,
// y and z, the POINT record above all); -1 when the record pointer is null.
template <class Point>
int rotate_point_record(const double* m, Point** point) {
  if (!point || !*point) return -1;
  double p[3] = {(*point)->x, (*point)->y, (*point)->z};
  rotate_point(p, m);
  (*point)->x = p[0];
  (*point)->y = p[1];
  (*point)->z = p[2];
  return 0;
}
// out = (p·row0, p·row1, p·row2) of m; c0, c1, c2 receive its columns.
void matrix_to_axes(const double p[3], const double* m, double out[3], double c0[3],
                    double c1[3], double c2[3]);
// The angle between a and b in radians; 0 when either is degenerate.
double vector_angle(const double a[3], const double b[3]);
// Exchanges two ints.
void swap_ints(int& a, int& b);
// Frees the pointed block when set and nulls the pointer.
template <class T>
void free_and_null(T** pointer) {
  if (pointer) gco_free_and_null(*pointer);
}
// Sorts ints ascending in place (adjacent exchanges, pass after pass).
void sort_int_array(int* values, int count);
