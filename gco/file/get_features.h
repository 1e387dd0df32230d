#pragma once
// The .gco body readers of the primitive solid family: get_psol for the
// PRIMSOL entity, one reader per primitive record and one per sub-record.
// Each reads the layout that the writer wrote, builds the record through its
// create in mode 2600, frees what it read into temporaries and returns 0 or
// a failure code (with its message on the error channel).  The hole and
// offset readers take the record version, for the older layouts they accept.

#include "gco/records/features.h"

struct gco_stream;
struct PLANE;

// Reads a PRIMSOL body into *record, which receives the PRIMSOL record also
// when its primitive cannot be read; 0 or a failure code.
int get_psol(gco_stream* stream, PRIMSOL** record);

int get_feature_info_record(gco_stream* stream, FEATURE_INFO** record);
int get_cont_def(gco_stream* stream, CONT_DEF** record);
int get_cont_sol(gco_stream* stream, CONT_SOL** record);
int get_cont_dom(gco_stream* stream, CONT_DOM** record);
int get_fillet_edge(gco_stream* stream, FILLET_EDGE** record);
int get_fillet_point(gco_stream* stream, FILLET_POINT** record);

int get_prot(gco_stream* stream, PROT** record);
int get_ppipd(gco_stream* stream, PPIPD** record);
int get_prswp(gco_stream* stream, PRSWP** record);
int get_ppipe(gco_stream* stream, PPIPE** record);
int get_plswp(gco_stream* stream, PLSWP** record);
int get_prmd(gco_stream* stream, PRMD** record);
// The plane of type 10: the body of a PLANE record without its version.
int get_plane_prim(gco_stream* stream, PLANE** record);
int get_pclos(gco_stream* stream, PCLOS** record);
int get_pofst(gco_stream* stream, POFST** record, int version);
int get_pproj(gco_stream* stream, PPROJ** record);
int get_phole(gco_stream* stream, PHOLE** record, int version);
int get_pslot(gco_stream* stream, PSLOT** record);
int get_pgrve(gco_stream* stream, PGRVE** record);
int get_ppock(gco_stream* stream, PPOCK** record);
int get_pboss(gco_stream* stream, PBOSS** record);
int get_ppad(gco_stream* stream, PPAD** record);
int get_puser(gco_stream* stream, PUSER** record);
int get_pfill(gco_stream* stream, PFILL** record);
int get_pdrft(gco_stream* stream, PDRFT** record);
int get_pchmf(gco_stream* stream, PCHMF** record);
int get_pshll(gco_stream* stream, PSHLL** record);
int get_pthck(gco_stream* stream, PTHCK** record);
int get_pswgd(gco_stream* stream, PSWGD** record);
int get_pinst(gco_stream* stream, PINST** record);
int get_ptransf(gco_stream* stream, PTRANSF** record);
int get_pvfll(gco_stream* stream, PVFLL** record);
