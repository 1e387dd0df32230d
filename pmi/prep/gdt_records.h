#pragma once
// The GCO side of the NX PMI read leg: the attributes that carry the
// measures and the unicode text of a PMI annotation and a dimension's
// extents, the DIMENSION2 records of GD&T feature control frames, size
// tolerances, datum features and datum targets with their relations, the
// general change of a RELATIONS record and the out-of-memory report.
//
// The record builders take the slot at *next of the block (grown when it
// is full), fill it and advance *next past every slot they used; the block
// then counts at least up to *next.  A builder that fails empties the
// slots it filled, frees what it made and leaves *next where it was.

#include "gco/model/gco_block.h"

// Attribute codes.
constexpr int PMI_POLYLINE_LEN_KEY = 201002021;
constexpr int PMI_POLYLINE_COG_KEY = 201002022;
constexpr int PMI_POLYLINE_UNICODE_KEY = 201002023;
constexpr int DIM_EXTENTS_KEY = 444445;
constexpr int AT_TYPE_KEY = 8884;

// Relation codes (all of kind 'k').
constexpr int GDT_FACE_RELATION = 1022;       // a face the annotation applies to
constexpr int GDT_MARKER_RELATION = 1025;     // first item of a marked frame, id 1
constexpr int GDT_DIRECTED_RELATION = 1026;   // a face of the directed dimension
constexpr int DATUM_TARGET_RELATION = 1027;   // a target of a datum feature

// DIMENSION2 dim_type values and datum target kinds (sub_type).
constexpr int GDT_FCF_DIM_TYPE = 10;
constexpr int DATUM_FEATURE_DIM_TYPE = 11;
constexpr int DATUM_TARGET_DIM_TYPE = 12;
constexpr int DATUM_TARGET_CIRCLE = 5204;
constexpr int DATUM_TARGET_RECTANGLE = 5205;
constexpr int DATUM_TARGET_LINE = 5206;
constexpr int DATUM_TARGET_POINT = 5207;

// The total length (201002021 "PMI_POLYLINE_LEN", one real) and centre of
// gravity (201002022 "PMI_POLYLINE_COG", three reals) of the graphics of a
// DIMENSION2 with at least one text, written over existing items or added.
// The first argument is not used.  The result of the last attribute call,
// or -1 for another entity, a dimension without text or when the graphics
// cannot be measured.
int put_pmi_polyline_attrs(void* unused, GCO_block_struct* block, int id);

// The eight extents as item 444445 "VX_ATTR_DIM_EXTENTS" (class 'k', 'd'):
// an existing item of that code and type gets the values, otherwise one is
// appended.  0, the result of set_attribute_values, or -1 for an id that
// names no entity or when memory runs out ("Error: in malloc/realloc for
// VX_ATTR_DIM_EXTENTS attr\n").
int put_dim_extents_attr(GCO_block_struct* block, int id, const double extents[8]);

// The unicode text of the annotation (201002023 "PMI_POLYLINE_UNICODE", the
// bytes unchanged).  set_pmi_unicode_attr replaces an existing one;
// add_pmi_unicode_attr appends the text to it (one item holding both),
// refusing an empty text.  The result of adding the item: 0, or -1.
int set_pmi_unicode_attr(GCO_block_struct* block, int id, const char* text);
int add_pmi_unicode_attr(GCO_block_struct* block, int id, const char* text);

// A feature control frame: a DIMENSION2 of dim_type 10 with room for
// `ntext` texts (the entries empty: ntext stays 0 until the reader puts a
// text there and counts it in) and as many zero values in the five value
// arrays (nvals 0, value_factor 1); relations: ('k', 1025, 1) first when
// `marker` is set, then ('k', 1022, face) per face.  The gco id, or -1.
// The record freed before any text is counted in holds no text to leak.
int create_gdt_fcf_dim(GCO_block_struct* block, int* next, const int* faces, int nfaces,
                       int ntext, int marker);

// Appends ('k', 1026, face) per face to the entity's relations (made when
// it has none).  0, or -1 for an id that names no entity or when memory
// runs out.
int add_gdt_directed_faces(GCO_block_struct* block, int id, int count, const int* faces);

// The size tolerance of a feature control frame (dim_type 10, or at most
// 2): value[0], upper[0] and lower[0] with nvals 1 and value_factor 1, and
// one text of one sub-text holding the character of the symbol code
// (gdt_code_to_gco_char; 5020 to 5023).  0; -2 and nothing changed when
// the dimension already has texts ("Error - Size tolerance must be entered
// first\n", "        FCF info already entered\n"); -1 for another entity
// ("Error - GCO id %d is not a GDT Feature\n") or when memory runs out.
int put_gdt_size_tolerance(GCO_block_struct* block, int id, int symbol_code, double value,
                           double upper, double lower);

// A frame's text appended to a GDT feature (dim_type 10): a sub-text
// with the characteristic's character (gdt_code_to_gco_char, 5001 to
// 5014) on line 1, then one with the tolerance value ("%g") followed by
// the material modifier's character (5101 to 5103; none for any other
// code).  0; -1 for another entity or a code without a character, or when
// memory runs out (the record unchanged).
int add_gdt_frame_text(GCO_block_struct* block, int id, int characteristic, double value, int modifier);

// A datum target (dim_type 12, sub_type the kind) labelled with its datum
// letter and number: one text whose first sub-text is the label; a circle
// (5204) or rectangle (5205) has the two sizes as values and a second
// sub-text with the diameter sign (131) and " %6.4f" of the first size, or
// the square sign (150) and " %6.4f" for a square, else "%6.4f X %6.4f".
// The symbol bytes are stored as signed characters (-125, -106), as the
// stroker reads either form.  A slot that already holds a record only gets
// the sizes.  Target POINTs follow in the next slots: two for a line
// (5206), else one, each a datum of the dimension (type 2).  TAG attribute:
// the label.  The gco id, or -1.
int create_datum_target_dim(GCO_block_struct* block, int* next, int kind, const char* label,
                            double size1, double size2, const double first[3],
                            const double second[3]);

// A datum feature (dim_type 11) with its label as text, relations ('k',
// 1022, face) per face and ('k', 1027, target) per target dimension, the
// "AT-TYPE" text "FACE,f1,FACE,f2 ..." and the TAG attribute with the
// label.  A slot that already holds a DIMENSION2 is reused: its appearance
// goes and it becomes a datum feature.  The gco id, or -1.
int create_datum_feature_dim(GCO_block_struct* block, int* next, const int* faces, int nfaces,
                             const char* label, int ntargets, const int* targets);

// Modes of modify_relations and their argument.
constexpr int RELATIONS_REPLACE = 61;    // const RELATIONS*: *relations becomes a copy
constexpr int RELATIONS_APPEND = 999;    // const RELATIONS*: its items appended
constexpr int RELATIONS_ADD_ITEM = 1001; // const RELATION_ITEM*: one item appended

// Changes *relations by mode (a missing record is made for the appending
// modes).  A missing record to append or a negative count reports GCO
// error 1, a missing item error 7, another mode error 3, memory running out
// error 6 (each with "modify_relations", the record then unchanged).
// Returns the record now in place.
RELATIONS* modify_relations(RELATIONS** relations, int mode, const void* argument);

// 0 for a set pointer; for null the out-of-memory banner on the screen and
// " FATAL Error - Memory Allocation Error Encountered\n" with "             -
// in Routine %s\n" on the error channel, then -1.
int check_malloc(const void* pointer, const char* routine);
