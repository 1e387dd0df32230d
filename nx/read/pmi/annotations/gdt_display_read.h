#pragma once
// The display instances of NX GD&T objects (NX type 248): rendered as NX
// draws them (read_pmi), each text stroked into its own DIMENSION2 with the
// instance's lines and arcs as render graphics, the entities of one object
// merged when they share a plane.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_types.h"

// The display reader of the GD&T object of tag (the subtype is not used):
// in PMI read mode 1 the instances of each of its tolerance types are
// rendered at *count onwards and *count advances past them; in other modes
// nothing is added.  Returns 0.
int RD_gdt_display_UG(tag_t tag, int subtype, GCO_block_struct* block, int* count);

// The display instances of tag of the given instance subtype, each
// rendered (util_gdt_render_display_instance) in PMI read mode 1, a
// warning for each after the first; in other modes the first is read
// (util_gdt_display_instance) into a new DIMENSION2 left as the record of
// slot *count, which is not counted (the others only warned of).  An
// uncounted record of slot *count is released first.
void util_gdt_read_display_instances(tag_t tag, GCO_block_struct* block, int* count, int subtype);

// One display instance read into the record (the semantic reader's
// scratch DIMENSION2): each note, label, GD&T symbol or dimension it is
// drawn with becomes a text at the end of the record's list (its lines, left
// to right, as sub-texts in the instance's orientation), with the lines and
// arcs of its annotation data, then its arrows; a GD&T symbol's leaders
// become leader graphics and its arrows terminator symbols; the instance's
// frame lines and arcs follow (add_fcf_line, add_fcf_arc).  A record that
// had no text gets sub_type 1.  0, the status of UF_GDT_ask_tags, or -1
// without a record or memory (the texts read so far kept).
int util_gdt_display_instance(tag_t instance, DIMENSION2* record);

// The leader segments of a GD&T symbol as leader graphics (type 2, line)
// of the record; with attached objects the record becomes associative and
// each positive attached tag not yet among its datums is added as a point
// datum.  0, or -1 without memory (the items made so far kept).
int add_gdt_symbol_leaders(DIMENSION2* record, int nleaders, const UF_DRF_leader_t* leaders);

// The name a sub-text keeps for an NX font of the display part's font
// table: "KANJ" for "kanji", "0" when NX gives no name; cut to 15
// characters.
void gdt_font_name(int font, char name[16]);

// One display instance rendered: each note, label, GD&T symbol or dimension
// it is drawn with stroked into a new DIMENSION2 at *count (he_id the
// text's tag; pcurves the stroker adds after it are counted), the
// instance's curves added to the first text's entity.  With pmi_attr the
// texts are taken top to bottom, then left to right, and each entity gets
// its polyline attributes.  The status of the last stroke.
int util_gdt_render_display_instance(tag_t instance, GCO_block_struct* block, int* count);

// The annotation data (lines, arcs, texts and arrows) of the texts a
// feature control frame is drawn with, added to the record; 0, or -1
// without a record.
int util_gdt_fcf_display_instance(tag_t frame, DIMENSION2* record);

// The NX lines and arcs as render graphics (type 11) of the DIMENSION2 in
// slot, in the plane of its first text.  An arc neither in nor against
// that plane becomes a CONIC entity appended at *count (the block grown
// for it, he_id = owner) and referenced by the item.  0, or -1 when the
// slot holds no DIMENSION2 with a text.
int add_curve_annotations_to_dim2(GCO_block_struct* block, int slot, int ncurves, const tag_t* curves, int* count,
                                  tag_t owner);

// The DIMENSION2 entities of slots first .. *count - 1 merged into the one
// of slot first when their first texts share orientation and plane (z of
// the origin within 1e-4): graphics appended, the unicode attribute joined
// (pmi_attr), the others freed.  Every other slot of the range (pcurves,
// conics) is kept, moved down behind the merged entity, and graphics
// references to it renumbered; *count shrinks accordingly.
void merge_gdt_display_entities(GCO_block_struct* block, int first, int* count);
