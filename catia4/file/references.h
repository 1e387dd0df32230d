#pragma once
// Reference walks between volumes, skins, faces, edges and curves, the
// layer of an element, the misc1 sub-records and the display attributes of
// a GCO entity.  Walks are bounded by the element count bound.
#include <cstdint>

struct HEntity_definition;

void cirlay(int model, int element, int& layer, int& status);
// Half 1 (high) or 2 (low) of a host-order 32-bit value, signed.
int get_element_short(int32_t value, int half);
void next_element_reference(int model, int element, int previous, int& next, int& end, int& status);
void find_face_base_surface(int model, int face, int& base, int& type, int& status);
// kind: 0 none, 1 an element, 2 a composite curve.
void find_owning_element(int model, int element, int& owner, int& kind, int& status);
// A malloc'ed copy of the misc1 record's sub-record of `type` (occurrence
// `flag`, at least 1) and its length, or null with the status.
unsigned char* read_misc1_subrecord(int model, int type, int flag, int& length, int& status);
// Display attribute kinds 1 to 6 (ambient, diffuse, specular, emissive
// colour, shininess, opacity): 0, or -2 when the entity has one already.
int set_colour_attributes(HEntity_definition* slots, int slot, double a, double b, int kind);
