#pragma once
// The shape report of a space reservation (debug bit 4): per segment its
// section position, its nodes, its plane, its centre lines, its turn data
// and its own end nodes and shortest length.
#include <cstdio>

class CATIArrSegmentsString;

void reservation_shape_report(std::FILE* progress, CATIArrSegmentsString& string);
