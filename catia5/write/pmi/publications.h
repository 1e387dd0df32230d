#pragma once
// Publications and axis systems of a written part.  A join written for a
// GCO entity with a "PUBLISH" text attribute is published under that name
// by the part's product, through a connector to the join; a named
// reference frame (ESPACE) becomes an axis system of the part.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/caa/features/caa_spec.h"

class CATIMf3DAxisSystemFactory;
class CATIPrdObjectPublisher;
class catia5_write_args;

// Publishes the "GSMAssemble" feature of the part named `element` under
// the entity's "PUBLISH" value: the publisher publishes the name and
// points it at the product's connector to the join (found, or made).
// Nothing without the attribute, the join or the publisher; with
// "print_info", "Info: Published %s as %s\n" (element, publication) once
// the publication points at the join.
void publish_entity_CATIA5(std::FILE* progress, const catia5_write_args& options, GCO_block_struct* block,
                           CATBaseUnknown* product, CATBaseUnknown* part, CATIPrdObjectPublisher* publisher,
                           const std::string& element, int gco_id);

// The ESPACE of the slot as an axis system: origin the scaled offset, axes
// the mapping's rows as stored; aliased with the record's name, hidden
// under "blank_axis_systems", given the entity's knowledge parameters
// (filtered by `filter`) and logged "Axis" under "print_info".  1 made;
// 0 when its update raised a CAA error ("Error: While updating axis :
// %s\n"; the feature stays); -1 for a slot without a record, a factory
// refusing the axis, or a system that cannot be updated.
int wr_axis_system_CATIA5(std::FILE* progress, const catia5_write_args& options,
                          const std::vector<std::string>& filter, int gco_id, GCO_block_struct* block,
                          CATIMf3DAxisSystemFactory* factory, CATBaseUnknown* part_container,
                          CATISpecObject_var* made = nullptr);
