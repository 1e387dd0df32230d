#pragma once
// Publications of a CATIA V5 part brought into the GCO block: each
// publication of a geometric element (through a connector) that became a
// GCO entity is kept on that entity as its "PUBLISH" text attribute.  The
// entities are found by their data tags, which the read leg sets to the
// aliases of the elements they came from.
#include <cstdio>

#include "gco/model/gco_block.h"

class CATIPrdObjectPublisher;
class catia5_read_args;

// For each publication of the publisher (none when it is null): one that
// points at a connector adds "PUBLISH" (its name) to the first entity, from
// id 0 up, whose data tag is the alias of the connector's element, with
// "Info: Add Publish %s to gco_id %d %s\n"; one of a feature that is no
// connector (a parameter) is warned "Warn: Publish %s dosn't publish a
// geometric element\n".  Read option debug bit 1 traces "Publish: %d %s\n",
// bit 4 the aliases, names and types.  The publisher is released.
void add_publications_to_gco(std::FILE* progress, const catia5_read_args& args, CATIPrdObjectPublisher* publisher,
                             GCO_block_struct* block);
