#pragma once
// The .gco bodies of the curve and surface records: the body writers
// (put_) and the body readers (get_).
//
// A writer takes the stream, the record and the shared status word; it
// writes nothing once the status holds an error and stores its first failed
// write there.  A record that would not load back (missing, or without the
// poles, sections, members or form letter its reader needs, or a conic or
// plane whose axes the reader's create could not make) is not written:
// the writer says so on the error channel and sets the status to -1 (a
// generator of an unsupported type to 10).
//
// A reader takes the stream and the address of the record pointer, rebuilds
// the record through its create operation and leaves it there (null on
// failure); it returns 0 or the first failure, with the record's message on
// the error channel.  Every count is checked against its 16-bit field and
// what remains of the file before anything is allocated from it.

#include "gco/file/gco_stream.h"

// Whether a curve or surface record of that type holds what its reader
// needs (a missing record never does); the .gco writer drops a slot whose
// record would not load back.
bool curve_record_loadable(int type, const void* record);

struct COMP_CRV;
struct CONIC;
struct CST;
struct GENERATOR;
struct PCURVE;
struct PLANE;
struct POINT;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct STRING;
struct STRING_SECTION;
struct TCYLINDER;

// Parts of bodies; each returns 0 or the first failed write.
int put_point3(gco_stream* stream, const double point[3]);
int put_matrix3x3(gco_stream* stream, const double matrix[9]);
int put_pole(gco_stream* stream, const double pole[4]);
int put_string_section(gco_stream* stream, const STRING_SECTION* section);

int put_point(gco_stream* stream, const POINT* point, int* status);
int put_conic(gco_stream* stream, const CONIC* conic, int* status);
int put_string(gco_stream* stream, const STRING* string, int* status);
int put_pcurve(gco_stream* stream, const PCURVE* curve, int* status);
int put_comp_crv(gco_stream* stream, const COMP_CRV* curve, int* status);
int put_cst(gco_stream* stream, const CST* cst, int* status);
int put_psurface(gco_stream* stream, const PSURFACE* surface, int* status);
int put_plane(gco_stream* stream, const PLANE* plane, int* status);
int put_generator(gco_stream* stream, const GENERATOR* generator, int* status);
int put_tcylinder(gco_stream* stream, const TCYLINDER* surface, int* status);
int put_srevolution(gco_stream* stream, const SREVOLUTION* surface, int* status);
int put_rsurface(gco_stream* stream, const RSURFACE* surface, int* status);

int get_point(gco_stream* stream, POINT** point);
int get_conic(gco_stream* stream, CONIC** conic);
int get_string(gco_stream* stream, STRING** string);
int get_pcurve(gco_stream* stream, PCURVE** curve);
int get_comp_crv(gco_stream* stream, COMP_CRV** curve);
int get_cst(gco_stream* stream, CST** cst);
int get_psurface(gco_stream* stream, PSURFACE** surface);
int get_plane(gco_stream* stream, PLANE** plane);
int get_generator(gco_stream* stream, GENERATOR** generator);
int get_tcylinder(gco_stream* stream, TCYLINDER** surface);
int get_srevolution(gco_stream* stream, SREVOLUTION** surface);
int get_rsurface(gco_stream* stream, RSURFACE** surface);

// Runs a typed reader into a slot's untyped record pointer.
template <class T>
int get_curve_body(gco_stream* stream, void** record, int (*get_fn)(gco_stream*, T**)) {
  T* typed = nullptr;
  const int result = get_fn(stream, &typed);
  *record = typed;
  return result;
}
