#pragma once
// The records of CATIA V4 volumes, skins and SKDs that the B-rep readers
// use: a volume's faces (its references), shells and face orientations, its
// face colour groups, a skin's faces with their signs and offsets, and the
// shown skins of an SKD.  Every count and offset is checked against the
// record it comes from.

#include <vector>

// The face elements a volume or skin references, in order, each once (the
// walk ends where it comes back to a reference met before); 0, or the
// walk's status (a walk that meets no reference gives an empty list).
int element_face_references(int model, int element, std::vector<int>& faces);

// Shell record of a volume (sub-record kind 59, else kind 2): faces per
// shell and one orientation flag per face (1 keeps the face's sense, 2
// reverses it).  0; 1998 when the volume has neither record; 1992 when the
// record is shorter than its counts say.
int read_volume_shell_faces(int model, int volume, std::vector<int>& shell_counts, std::vector<int>& orientation);

// Colour index of each face number 1..nfaces from the volume's face colour
// groups (entry 0 unused; 0 no colour).  0, or 1992 for groups that run
// past the record (the groups before stay).
int read_volume_face_colours(int model, int volume, int nfaces, std::vector<int>& colours);

// The faces of a skin (list A), their signs (list B) and offsets (list C)
// from sub-record kind 31 or, without it, kind 59; both lists stay empty
// without either record.  0, or the reference walk's status, or 1992 for a
// record shorter than the skin's faces.  A kind-31 real of 0 gives the sign
// +1.
int read_skin_face_lists(int model, int skin, std::vector<int>& faces, std::vector<int>& signs,
                         std::vector<double>& offsets);

// The skins (type 13) among an SKD's references that are shown (mode 0) or
// all of them (mode 1).  0; 4351 no references; 4352 references but none
// taken; or the walk's status.
int collect_skd_skins(int model, int skd, int show_mode, std::vector<int>& skins);
