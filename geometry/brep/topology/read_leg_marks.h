#pragma once
// What the NX read leg marks on a block besides its geometry: the code of
// the system the block was read from (on the DESIGN entity), the link
// between a B-rep solid and the facetted solid that stands for it (an
// attribute on each, naming the other's NX tag), and a B-rep solid dropped
// with all its topology (source ids -1, so that no writer takes them).

#include "gco/model/gco_block.h"

constexpr int READ_LEG_CODE_KEY = 30313;            // "VX_ATTR_READ_LEG_CODE"
constexpr int BODY_FACET_ASSOCIATION_KEY = 20110804;  // "VX_BODY_FACET_ASSOCIATION"

// Adds the integer attribute 30313 "VX_ATTR_READ_LEG_CODE" with the code to
// the first DESIGN entity of the block.  Without one a DESIGN entity (the
// default record "GCODESIGN", source id 1, header layer 0, realm 'm',
// status 'y', visible 'y', usage 'n') is appended first, the block grown
// when full (1000 slots asked for, a fifth of the block above 5000).  The
// result of adding the attribute (0), or -1 (a failed growth or header is
// reported on the error channel).
int set_gco_read_leg_code(GCO_block_struct* block, int code);

// Puts the facet association attribute (class 'k', code 20110804, one
// 'i' value: the associated object's NX tag) on slot `id`: on a BREPSOL or
// OPENSOL the facetted model's tag (associated kind FCETSOL or FCETSOL2),
// on an FCETSOL or FCETSOL2 the solid body's tag.  A slot without header
// is taken to be of `entity_kind`.  0 added; 1 when an item with the same
// tag is there already (nothing added); -1 for another kind or when the
// item cannot be added.  An item with another tag is reported and a second
// item added.
int put_body_facet_association_attr(HEntity_definition* slots, int id, int entity_kind,
                                    int associated_kind, int tag);

// 1 and the first association item's tag in *tag when slot `id` carries
// one; else 0 and *tag -1.
int find_body_facet_association(const HEntity_definition* slots, int id, int* tag);

// Sets the source id (he_id) of a BREPSOL or OPENSOL, of its faces, their
// surfaces, the edges of their loops with their curves and vertices, and
// of the vertices of vertex loops, to -1.  Ids outside the block and slots
// of other types than expected are passed over.  0, or -1 when `id` is not
// a BREPSOL or OPENSOL of the block.
int invalidate_brep_solid(GCO_block_struct* block, int id);
