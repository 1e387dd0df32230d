#pragma once
// The NX GD&T objects that feature control frames rely on: size
// tolerances (directed ones too), datum identifiers with their targets
// and smart points, multiple datums, datum references, and the display
// instances that show a GD&T object in the work view (true_gdt_ug.h).
// Every routine takes the slots with their count, so that no id an entity
// holds is followed outside the block.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_gdt.h"

struct Gco_char_block2;

// A size tolerance on the toleranced faces of the dimension at
// list[position]; when NX makes none the faces go to the dimension
// writers.  0.
int create_gdt_size_tolerance_ug(HEntity_definition* slots, int count, const int* list, int position);

// The datum identifier of a datum feature dimension, made once (its slot's
// tg_id keeps it): the NX feature tag, or -1.
int create_gdt_datum_identifier_ug(HEntity_definition* slots, int count, int gco_id);

// The multiple datum of a GROUP of datum feature dimensions (at most 4
// members, label at most 31 characters, each with a warning beyond):
// the NX tag, or -1.
int create_gdt_datum_multiple_ug(HEntity_definition* slots, int count, int gco_id, int compartment, int text);

// A datum reference of a frame: the datum made (a GROUP as a multiple
// datum), and the modifier of its compartment of block `text` of the
// GD&T dimension.  0, or -1 when the datum could not be made.
int create_gdt_datum_reference_ug(HEntity_definition* slots, int count, int datum_id, int compartment, int text, int gdt_id,
                                  UF_GDT_datum_ref_t* reference);

// The targets (1027 relations) of a datum feature dimension on its datum.
int create_gdt_datum_target_ug(HEntity_definition* slots, int count, int gco_id, tag_t datum);

// A smart point at a POINT, on the solid of the datum's first face.
tag_t create_target_smart_point_ug(HEntity_definition* slots, int count, int gco_id, int point_id);

// The edge of the face a GD&T object is attached to: with terminal symbols
// (or, for a datum feature, its first text's origin) the edge with an NX
// tag nearest to that point, the first symbol moved onto it; for any
// other dimension without symbols the face's first edge.  0 with *edge_id
// set, -1 for none.
int find_datum_attach_edge_ug(HEntity_definition* slots, int count, int face_id, int gco_id, int* edge_id);

// A display instance of the object (5 a frame, 3 a datum) when
// VX_CREATE_DISPLAY_INSTANCE is set: its tag, 0 when instances are off,
// -1 on failure.
int create_gdt_display_instance_ug(HEntity_definition* slots, int count, int gco_id, tag_t attachment, tag_t object, int type);

// An NX coordinate system at the origin with the orientation of the text
// block (the work system while a display instance is made): 0, or -1 when
// none could be made.
int create_text_csys_ug(const Gco_char_block2* text, tag_t* tag);

// The NX tags of the FACEs among the ids (in order).
int gdt_face_tags_ug(HEntity_definition* slots, int count, const int* ids, int n, tag_t* tags, int most);
