#pragma once
// Shared topology for the faces of a CATIA V4 volume or skin.  The face
// reader gives every face edges and vertices of its own; the sorts merge the
// two edges that lie on one curve into one edge of two faces, merge the
// vertices at their corresponding ends and give every vertex the list of all
// its edges.  The volume sort wants every curve used by exactly two edges;
// the skin sort (also used for single faces and a volume's shells) takes a
// curve of one edge as an open boundary.
//
// The work arrays hold one entry per curve of the listed faces, not per slot
// of the block, so a sort costs what its own faces cost.

#include <vector>

#include "gco/model/gco_block.h"

// Every edge of the listed faces on its curve's first or second use, the
// merges and the vertex groups; 0, or -1 for an invalid solid (after the
// messages).  A failure found on the edges changes nothing in the block.
// An element whose edge or vertex is merged away no longer maps to its
// slot in gco_ids (entry -1; the skin sort only when given the map).
int sort_volume_topology(int nfaces, const int* faces, GCO_block_struct& block, int ngco,
                         std::vector<int>& gco_ids);
// Negative face entries are skipped.
int util_skin_sort(int nfaces, const int* faces, GCO_block_struct& block, int ngco,
                   std::vector<int>* gco_ids = nullptr);

// Splits the listed faces into edge-connected shells, which must follow one
// another in the list, and orients each shell from its first face.  0 with
// the shell count and the faces per shell, or -1.
int split_volume_shells(int nfaces, const int* faces, GCO_block_struct& block, int ngco,
                        int& nshells, std::vector<int>& shell_faces);

// Reorders the listed faces so that the faces of each edge-connected shell
// follow one another: the shells in the order of their first face, a
// shell's faces in their list order; no face's sense changes.  0 with the
// shell count and the faces per shell, or -1 (the list unchanged).
int group_volume_shells(int nfaces, int* faces, GCO_block_struct& block, int ngco, int& nshells,
                        std::vector<int>& shell_faces);
