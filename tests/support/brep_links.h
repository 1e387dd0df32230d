#pragma once
// Link check of a B-rep or open solid in a block: every face of the solid
// is a FACE naming the solid; every edge a face uses is an EDGE that names
// that face among its nface faces, and every face an edge names uses it;
// an edge's vertices are VERTEXes whose edge lists hold the edge, and every
// edge a vertex lists names the vertex at an end.  Each fault is one text.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"

std::vector<std::string> brep_link_faults(const GCO_block_struct& block, int solid);
