#pragma once
// Parts of composite elements (pipes, reader type 163, and general
// primitive elements, 164): the size of a part's definition block, its two
// range words, its colour and the block itself, in the file's own number
// form.  A 164 element is its own part; the parts of a 163 element are its
// segment elements (reader type -24).
#include <cstdint>

// Doublewords of the part's definition block: 8 for part subtype 1, 16 for
// 2, the length of its kind-2 sub-record + 2 for 3 and 103.  status 0, or
// 1101 neither a 163 nor a 164 element, 1102 a 163 element whose part is not
// a segment, 1103 a part subtype outside 1, 2, 3 and 103, 1104 a part record
// without sub-records, 1105 none of kind 2.
void get_surface_element_size(int model, int& element, int& part, int& size, int& status);

// The two 32-bit range words of the part's kind-41 sub-records, as stored:
// status 0, -1201 a part of another type, -1202 a missing link, -1203 a link
// that is not a point definition (-21), -1204 a link without data, -1205 a
// record without sub-records, -1206 none of kind 41, -1207 first words more
// than 1 apart, -1208 a kind-41 sub-record too short for its words.
void read_part_range_words(int model, int part, uint32_t pair[2], int& status);

// The part's colour (as cirvis gives it, or its owner's) and definition
// block into `block` (room for `capacity` bytes), with the part's subtype (2
// becomes 4 when the block comes from two linked points).  status 0, or
// 1001 neither type, 1002 a 163 element whose part is not a segment, 1003 an
// unknown subtype, 1992 a block larger than the room or a sub-record too
// short for what is copied from it, and the codes of the block readers:
// subtype 1 2001 links not point definitions, 2011 / 2021 a point record
// without sub-records, 2012 / 2022 without its kind-2 one, 2031 points less
// than 1e-3 apart; subtype 2 2201 a record without sub-records, then 2001,
// 1991 / 2001 and 1992 / 2002 for the linked points; subtypes 3 and 103 2101
// a record without sub-records, 2102 fewer than two kind-2 or kind-3 ones.
void read_composite_part(int model, int& element, int part, int& colour, unsigned char* block, int capacity,
                         int& subtype, int& status);
