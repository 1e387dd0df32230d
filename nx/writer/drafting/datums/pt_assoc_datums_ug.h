#pragma once
// The datum objects of a point-associative dimension, built from what the
// dimension shows on its drawing: points at its extension line starts or
// arrows, lines along the legs of an angular dimension, a line and a point
// of a perpendicular distance, points on its datum entities at their
// parameters, the points of an ordinate dimension, or the same datums
// straight on the drawing sheet.  Every builder fills at most
// kDatumObjects objects (datums beyond them are ignored with a debug
// line), advances *nobjects and answers 0 or the status of its last NX
// step, or -1.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting.h"

// Which builder suits the DIMENSION2 of gco id `dim_id`: 0 none, 1 datum
// points, 2 datum lines, 3 a perpendicular line and point, 4 parameter
// points, 5 ordinate points.
int get_datum_type(HEntity_definition* slots, int count, int dim_id);
// 1 when the two-point STRING `string_id` runs across the dimension's
// direction on the drawing, -1 on failure, 0 otherwise.
int check_datum_string_perp(HEntity_definition* slots, int count, int dim_id, int string_id);

int create_datum_points(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim, const int* view_ids,
                        int nviews, UF_DRF_object_t* objects, int* nobjects);
int create_datums_for_perp_dim(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim,
                               const int* view_ids, int nviews, UF_DRF_object_t* objects, int* nobjects);
int create_datum_param_points(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim,
                              const int* view_ids, int nviews, UF_DRF_object_t* objects, int* nobjects);
int create_datums_for_ordinate_dim(HEntity_definition* slots, int count, int drawing, DIMENSION2* dim,
                                   const int* view_ids, int nviews, UF_DRF_object_t* objects, int* nobjects);
// Takes the number of extension lines in place of the entity count.
int create_datum_lines(HEntity_definition* slots, int ext_lines, int drawing, DIMENSION2* dim, const int* view_ids,
                       int nviews, UF_DRF_object_t* objects, int* nobjects);
int create_datum_dwg_points(HEntity_definition* slots, int count, tag_t sheet_view, DIMENSION2* dim,
                            UF_DRF_object_t* objects, int* nobjects);

// 1 when a perpendicular dimension may take the object as its first one
// (datum type 3 and an object that is neither a point nor an arc), else 0;
// *type the object's NX type.
int check_perp_first_object(int datum_type, tag_t object, int* type);
