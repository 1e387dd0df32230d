#pragma once
// The facet section of a .gco file: after the last slot, the text
// "VXL OGL ", the int 1, the int number of facet surfaces, then each facet
// surface (put_facet_surface).  The section is built above the model (the
// facetting of the geometry library) and handed to put_gco whole.

#include "gco/file/gco_stream.h"
#include "gco/records/facet_surfaces.h"

constexpr char GCO_FACET_SECTION_TEXT[] = "VXL OGL ";
constexpr int GCO_FACET_SECTION_VERSION = 1;

// The records of one facet section, written in array order; a null entry
// is written as an empty record.
struct gco_facet_section {
  ogl_fsurf** records;
  int count;
};

// One facet surface: int point count, int facet count, x, y, z of every
// point, u, v of every point, then per facet its normal (three doubles),
// int loop count, per loop an int point count and that many point indices
// as 16-bit values, int owner id, int 1 when the facet carries vertex
// normals (three doubles for every index of its loops follow) or 0.
// Nothing for a null record.  A record of more points than its indices can
// reach (OGL_MAX_SECTION_POINTS) is written empty, with an error, so that
// no index is ever written wrapped.  Writes nothing once *status holds an
// error, stores its first failed write there and returns *status.
int put_facet_surface(gco_stream* stream, const ogl_fsurf* record, int* status);

// The section: its text, version and count, then every record; "Writing %d
// facetted surfaces data to file\n" on the write channel when there are
// records.  ASCII files end a line after the count and after each record.
int put_facet_section(gco_stream* stream, const gco_facet_section* section, int* status);
