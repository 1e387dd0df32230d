#pragma once
// NX PMI regions (NXOpen::Annotations::Region): an area of the model by
// its boundary and hatch curves, read either into one pattern DIMENSION2
// (dim_type 17; sub_type 99 when rendered or linked PMI is read, else 0)
// or into curve entities tied by a text attribute 11001 "SET"
// ("CYLINDRICAL_REGION_%d" or "ARBITRARY_REGION_%d" with the gco id of
// the region's first curve entity).
//
// Each reader takes the region's NX tag, the block and the next free gco
// id, makes its entities from that id on (the block grown as needed) and
// advances the id past them; it opens the region's builder and destroys
// it whatever happens.  The boundary curves are read first, then the
// hatch curves.  Entities made before a failure stay.  An NX Open
// exception is written to standard output and ends the reader with its
// status so far.  0, or -1 for a region of another type.
//
// A pcurve dim2 references its curve entities, each made a PCURVE of
// usage 'g': one graphics item per entity (role -1, form 3, the region's
// colour: the second COLOUR value of its first curve entity, -1 without)
// and one text of a single blank.  A dim2's slot has the header of a
// model-space dim2 on the region's layer and the region's tag as he_id.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// A cylindrical region (builder type 3): its curve entities with the set
// attribute; under pmi_pcurves the entities made pcurves and a pcurve
// dim2 after them.
int get_cylindrical_region_data(tag_t region, GCO_block_struct* block, int* id);

// A planar region (any type but 3 and 4): a pattern dim2 whose graphics
// are its curves in the region's annotation plane (text orient the
// plane's axes as columns, origin the anchor point, RegionBuilder::Origin
// or else the annotation origin, in that frame).  A region without curves
// the reader can draw gives no entity.
int get_planar_region_data(tag_t region, GCO_block_struct* block, int* id);

// An arbitrary region (type 4): one planar pattern dim2 when every curve
// is a line or an arc (a spline straight or an arc within 0.01 mm) and all
// lie in one plane, else its curve entities with the set attribute.
int get_arbitrary_region_data(tag_t region, GCO_block_struct* block, int* id);

// An arbitrary region (type 4) as pcurve entities and a pcurve dim2
// after them; -1 for a region without curves (nothing made).
int get_arbitrary_region_data_pcurves(tag_t region, GCO_block_struct* block, int* id);
