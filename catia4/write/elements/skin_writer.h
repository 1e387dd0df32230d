#pragma once
// The skin element of a CATIA V4 model (type 13, "*SKI" and its counter):
// a set of face elements already written, with the orientation of each
// face, the place its identifier is shown, how its boundary and edges are
// drawn and its shading.  The open solid writer (opensol_writer.h) and the
// volume writer of a solid whose faces could not all be written make one.
#include <vector>

// The skin's data record (kind word 1) for n faces of the orientations
// (+1 or -1 each, the faces' `dirn`): the identifier (1); the identifier
// position (4: u16 1, u16 5, u16 0x6700, u16 528, the face centre sum of
// the writer state as it stands, 8 zero bytes) unless "skin_ids" turned it
// off; the orientations (31: 8 zero bytes, then a single per face); the
// display (177: u32 1, the isoparm group, 30.0, 1000.0, the boundary group
// and the edge group) when the boundary or the edges are shown; the
// shading (173) unless "shade_skin" turned it off; the writer's view
// visibility list (44) when one is set.  The skin counter advances.  0;
// 1002 when the identifier cannot be made; WRITE_VALUE_REFUSED for a
// value the model form cannot hold.
int build_skin_record(int n, const int* orientations, std::vector<unsigned char>& record);

// The skin's entry of 5 + ceil(n / 2) units for a data record of
// `record_units`: the current layer and display state, one plain link per
// face element (their entry positions, found from their element numbers)
// and a zero word after an odd count; every face's reference count rises
// and the entry joins chain list 1.  The element number (the data position
// counter) out.  0; 951 a face's entry position cannot be read; 952 its
// counts; 953 they cannot be written; WRITE_COUNT_REFUSED for more faces
// than the fields hold; or the chain list's code.
int build_skin_entry(std::vector<unsigned char>& entry, int record_units, const int* faces, int n, int& element);
// The entry of an element that lists n face elements as build_skin_entry
// makes a skin's (type 13): a volume's too (type 7).
int build_face_list_entry(int type, int record_units, const int* faces, int n, std::vector<unsigned char>& entry,
                          int& element);

// The skin of n face elements with their orientations: record built, entry
// built, record written, entry written; the first failure stops and is the
// result.  The skin's element number out (0 on failure).
int wr_skin_catia(int n, const int* faces, const int* orientations, int& element);
