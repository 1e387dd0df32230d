#pragma once
// The volumes of a CATIA V4 model as the writer writes a B-rep solid: the
// faces of every shell written as members, then the volume element (type
// 7, "*VOL" and its counter) linking the model copies of the faces and,
// with a solid mode active, the solide volumes (type 254, subtype 0) that
// link the solid-workspace copies.  A solid whose faces cannot all be
// written becomes a skin of the faces that were.
//
// The volume value: a half of the shell count, a half per shell of its
// faces, zero halves up to the next 8-byte boundary after at least one of
// them (the face bytes start at byte 8 ((ns + 1) / 4) + 8 of the value),
// then a byte per face, 1 when it keeps its sense and 0 when it is
// reversed, zero-padded to whole units.
#include <cstdint>
#include <vector>

#include "gco/model/gco_block.h"

// The byte of the value at which the face bytes start, for ns shells.
int volume_face_bytes_offset(int shells);
// The value of the shells (faces per shell) and the face orientations
// (+1 or -1, shell after shell): 0, or WRITE_COUNT_REFUSED for a count past
// its half.
int build_volume_value(const std::vector<int>& shell_faces, const std::vector<int>& orientations,
                       std::vector<unsigned char>& value);

// The volume's data record (kind 1): the identifier, the value, the
// identifier display at the centre of the solid's box when volume
// identifiers are on, and, with `displays`, the edge and isoparametric
// display, the shading and the hidden-view list of the entity (emptied).
// 0, or WRITE_VALUE_REFUSED.
int build_volume_data_record(const std::vector<unsigned char>& identifier, const std::vector<unsigned char>& value,
                             bool displays, std::vector<unsigned char>& record);
// The volume's entry: type 7, the current layer and display state, a plain
// link to each face element (its reference count raised); chain list 1.
// The element out.  0, 951 to 953, WRITE_COUNT_REFUSED or the chain
// list's code.
int build_volume_entry(int record_units, const std::vector<int>& faces, std::vector<unsigned char>& entry,
                       int& element);

// The solide volume's data record (kind 32769): the face table (counts,
// the solid's box as singles, per face its colour, shell and number) and
// the volume value as its second sub-record.  0, or WRITE_COUNT_REFUSED.
int build_solide_data_record(const std::vector<int>& shell_faces, const std::vector<int>& orientations,
                             const std::vector<int>& colours, const double box[6], std::vector<unsigned char>& record);
// The solide volume's entry: type 254, subtype 0, colour byte 127, two
// back links to itself, then a plain link to each solid-workspace face
// element; chain list 4.  0, 951 to 953, WRITE_COUNT_REFUSED or the chain
// list's code.
int build_solide_entry(int record_units, const std::vector<int>& faces, std::vector<unsigned char>& entry,
                       int& element);

// The records of the volumes from the face elements of both copies
// (`faces[0]` the model copies, `faces[1]` the solid-workspace copies) and
// the solid's orientations, colours and box (writer state): the plain
// volume unless the active mode is "solide" (hidden while a mode is
// active), a solide volume with a mode active and a second one in mode
// "solide".  The elements out (0 for those not written); the first
// failure's code.
int wr_volume_records_catia(const std::vector<int>& shell_faces, const std::vector<int> faces[2], int volumes[3]);

// The faces and volumes of a BREPSOL: 0; -1 no memory; -99 the volume
// records failed; -5 some face failed, the others written as a skin (or,
// with "split_brep", left as faces: 0).  Up to three volume elements out.
int wr_volume_catia(GCO_block_struct& block, int id, int volumes[3]);
