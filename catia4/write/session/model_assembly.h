#pragma once
// The assembly of the CATIA V4 model file from the completed streams: the
// export header (an export file: a model preceded by the header of a
// multi-part file), the header cards, the data length card, the data
// records, the entry length card and the element entries, whose chain links
// are filled card by card as they are copied.
#include <cstdio>

// Writes the model file: 0, or 801 a card cannot be written, 806 the
// entries cannot be read or linked.  The streams held in memory are
// written whole; the entries in runs of linked cards.
int write_model_file(std::FILE* model);

// The export header's file when no start model is open: the setting
// "export_header", VX_CATIA_EXPORT_HEADER, VX_CATIA_EXPORT_HDR, VX_INST with
// "/data/catia/export_header", else the installation's default.
const char* export_header_path();
