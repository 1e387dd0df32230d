#pragma once
// The model objects an NX dimension or drafting aid is attached to, as the
// datums of its dim2: per association record its first object (end-point
// code "Origin" for an arc centre, kind 2) or else its second object; an
// occurrence by its prototype; points typed 2, faces 9, edges 8, other
// objects 0.  A point made on faces or edges (its smart-object parents)
// stands for the first face among them, else the first edge; a point
// without parents that is neither shown nor alive is dropped.  Under
// pmi_assoc the objects the object interface knows for the PMI, datum or
// feature control frame that the object shows are added too, each once.
// The dim2 is associative when it has a datum.

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

namespace NXOpen::Annotations {
class AssociatedObject;
}

// Replaces the dim2's datums by the object's associated objects.  0, or -1
// when there is no memory for the list (the dim2 then has none).
int dr_ug_dim2_associativity(tag_t tag, DIMENSION2* dim2);

// The objects the object interface associates with the drafting object:
// those of the display part's PMI that shows it, else of the GD&T datum or
// the feature control frame it is (with the object of a frame's
// associative origin).  Always 0; *count 0 and *tags null when nothing is
// found.  The array is the caller's (gco_free).
int read_tag_pmi_assoc_object(tag_t tag, int* count, tag_t** tags);

// The tags of the record's objects, an occurrence by its prototype,
// objects of tag 0 left out.  The array is the caller's (gco_free); null
// when there are none.
void collect_assoc_object_tags(const NXOpen::Annotations::AssociatedObject* record, int* count, tag_t** tags);

// Whether one of the dim2's datums is the object of the source id.
bool dim2_has_datum(const DIMENSION2* dim2, int he_id);
// A copy of the datum appended to the dim2's datums; false without memory
// (the datums unchanged).
bool append_dim2_datum(DIMENSION2* dim2, const Gco_dim_datum& datum);
