#pragma once
// Datums made ready for associative dimensions: the object and end
// combinations that a dimension is tried with, the angular dimension on
// lines laid along its two datum curves (eight end combinations tried
// until one shows the GCO angle), and the arc a radius or diameter
// dimension needs (an arc made from a circular pcurve datum).
//
// Settings: VXL_SIMPLIFY_TOL (millimetres, 0.01) the tolerance within
// which a pcurve is taken as straight or as an arc; VXL_IGNORE_ANGDIM_TOL
// (with "qzd") keeps an angular dimension that no combination made right.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting_dims.h"

// One combination: tag A, modifier A, tag B, modifier B.
using Datum_object_pair = int[4];

// Object a takes tag and modifier A of the pair, object b tag and modifier
// B; views and association types stay.
void set_datum_object_pair(int pair_index, const Datum_object_pair* pairs, UF_DRF_object_t* a, UF_DRF_object_t* b);

// The eight combinations of an angular dimension on objects 0 and 1.
void init_ang_dim_object_pairs(Datum_object_pair pairs[8], const UF_DRF_object_t* object0,
                               const UF_DRF_object_t* object1);

// The angular dimension of dim on its datum entities datum_ids[0] and
// datum_ids[1] (gco ids, -1 none) seen through objects 0 and 1, at the
// origin (moved towards the dimension arc): 0 with *tag the accepted
// dimension, or -1 with *tag NULL_TAG.  drawing: the DRAWING's gco id, or
// -1 in the model.  Datum curves are replaced by blanked lines along them.
int create_ang_dim_from_datums(HEntity_definition* slots, int count, DIMENSION2* dim, int drawing, int value_index,
                               double origin[3], const UF_DRF_text_t* text, const int datum_ids[2],
                               UF_DRF_object_t* object0, UF_DRF_object_t* object1, tag_t* tag);

// Makes the object of the datum entity datum_id one a radius dimension
// can take: 0 when it is or now is an arc (a circular edge taken with
// association type 2, a circular pcurve replaced by a blanked arc named
// "ENT<tag>"), the status of the last NX step, or -1.
int ensure_object_is_arc(HEntity_definition* slots, int count, int datum_id, int drawing, UF_DRF_object_t* object);

// The pcurve tolerance in part units: VXL_SIMPLIFY_TOL or 0.01 mm, over
// the run's millimetres per model unit.  *given tells whether it was set.
double simplify_tolerance(bool* given);

