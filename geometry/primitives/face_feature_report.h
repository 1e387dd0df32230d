#pragma once
// The report of the face feature attributes of a block's B-rep solids: the
// "FACE_FEATURE_ATTR" attribute (code 88888) of a face lists the gco ids of
// the primitives whose features made it.  Nothing in the block changes.

struct HEntity_definition;

// For every BREPSOL slot with an he_id of 0 or more (its slot index is the
// solid number of the lines), face by face over its shells: with `listing`
// non-zero "<FEAT> : Face id %d Solid %d Feature(s) :" with " %d (%s)" for
// each primitive the face names (its gco id and TAG text); then, per
// primitive in the order first met, the faces that name it, before and
// after ordering the primitives by the number of their tag (the number
// after the last '(' when the tag holds a ')', -1 without a '('; otherwise
// its trailing digits, 0 without).  Every "<FEAT>" line goes to the debug
// channel.  A face whose attribute's length or values cannot be read is
// named on the error channel ("<ERROR> : Face id %d Solid %d : Feature
// Attributes Size Error\n" or "... Feature Attribute Array Error\n", with
// the solid field of the FACE) whatever `listing` says.  Returns `count`.
int read_face_feature_attributes(HEntity_definition* slots, int count, int listing);
