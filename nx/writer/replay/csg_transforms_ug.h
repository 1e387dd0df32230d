#pragma once
// CSG operands that come from other parts, in feature mode ("smart"): a
// ditto used as an operand and a transform primitive applied to the ditto
// that stands for a Transform's operand.  The ditto's sub-part (from the
// parts list) is brought in as components whose solids are linked into the
// part being written (the components' own solids blanked), or imported and
// then scaled uniformly or mirrored.  A transform's bodies are united where
// they meet.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The ditto's sub-part added as a component at the ditto's placement and
// each of its solids linked into the part of part_path: 0 with the linked
// bodies in *bodies, else the failing status (-1 when the part, the
// placement or the parts-list entry is missing, or no solid came in) with
// *bodies empty.
int link_ditto_bodies(const char* part_path, HEntity_definition* slots, int num_ents, int ditto,
                      std::vector<tag_t>* bodies);

// The transform primitive applied to the ditto's sub-part: rotations and
// translations as one component per instance (the first at the identity,
// each further one the transform applied once more about the primitive's
// coordinate system) with their solids linked, scales and mirrors as the
// imported solids scaled about the fixed point or followed by their
// mirrors.  The bodies after the implicit union in *bodies; the status of
// the last step, or -1 when no body results.  A rotation or translation
// whose instance count lies outside +-max_transform_instances is refused
// before anything is made ("ERROR : Transform primitive %d instance count
// %d outside -%d to %d\n", -1).
constexpr int max_transform_instances = 1000;
int link_transform_primitive(const char* part_path, HEntity_definition* slots, int num_ents, int ditto, int primitive,
                             std::vector<tag_t>* bodies);

// The file name of the part being written (the display part), empty when
// there is none.
std::string nx_current_part_path();
