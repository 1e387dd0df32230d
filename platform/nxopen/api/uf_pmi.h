#pragma once
// PMI of the work part as the object interface lists it
// (nxopen_pmi_classes.h): every PMI has a sequence number, the number NX
// shows beside it in the part navigator.  Numbers count up in the order
// the PMI are made, from 1; a number is never given again in the part, so
// the gaps a deletion leaves stay (the part keeps its next number).
//
// A PMI is made with the first display instance of a GD&T object
// (UF_GDT_create_instance; the object's further instances join it), with
// an inherited instance, a smart PMI object (UF_PD_create_smart_pmi) and
// a PMI region (RegionBuilder); UF_PMI_create_pmi makes one of another
// annotation.  A PMI goes with what it shows.
//
// PMI regions (NXOpen::Annotations::Region) are objects of their own type:
// an area of the model bounded by curves (the outer loop and any hole
// loops), with hatch curves, the objects it is associated with, a plane,
// an annotation origin and optionally an origin point.

#include "platform/nxopen/api/uf_types.h"

enum { UF_pmi_region_type = 247 };  // chosen; subtype 0

// The kinds of region (RegionBuilder::Type).
enum {
  UF_PMI_REGION_RECTANGULAR = 0,
  UF_PMI_REGION_CIRCULAR = 1,
  UF_PMI_REGION_ANNULAR = 2,
  UF_PMI_REGION_CYLINDRICAL = 3,
  UF_PMI_REGION_ARBITRARY = 4
};

// Makes the annotation (a note, label, GD&T symbol, dimension, ID or
// user-defined symbol of the work part) a PMI under the next sequence
// number: the PMI's tag.  UF_ERR_WRONG_CLASS for another object,
// UF_ERR_BAD_VALUE for an annotation that is a PMI already or that
// belongs to another part.
int UF_PMI_create_pmi(tag_t annotation, tag_t* pmi);
// The PMI that shows an object (a display instance, smart PMI object,
// region or annotation made a PMI; NULL_TAG for none).
int UF_PMI_ask_pmi_of_display(tag_t object, tag_t* pmi);
// A PMI's sequence number.
int UF_PMI_ask_sequence_number(tag_t pmi, int* number);
