#pragma once
// The .gco bodies of the product structure records (DESIGN, DETAIL and
// GROUP, DITTO).

struct gco_stream;
struct DESIGN;
struct DETAIL;
struct DITTO;

// A writer writes nothing once *status holds an error and
// stores its first failed write there; it returns *status.  A null DETAIL
// or DITTO record has a body of its own; a null DESIGN writes nothing.
int put_design(gco_stream* stream, const DESIGN* design, int* status);
int put_detail(gco_stream* stream, const DETAIL* detail, int* status);
int put_ditto(gco_stream* stream, const DITTO* ditto, int* status);

// Readers: 0, the first failed read, or -1 when no record could be made.
// A negative member count or detail id stores no record and returns 0.
int get_design(gco_stream* stream, DESIGN** design);
int get_detail(gco_stream* stream, DETAIL** detail);
int get_ditto(gco_stream* stream, DITTO** ditto);
