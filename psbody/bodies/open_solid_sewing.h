#pragma once
// The sheet bodies of a solid made face by face sewn together in the
// kernel: in one batch, or chopped into batches when a first sewing fails,
// and the shared pieces of the sewing of both body builders (the listing of
// what was made, the sewing tolerance and the kernel's error handler set
// aside while sewing).

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/parasolid/core/kernel_session.h"

// The tags of a body list sorted by their kernel class: bodies to sew and
// wire assemblies.
struct Created_bodies {
  std::vector<int> bodies;
  std::vector<int> assemblies;
};
// Classifies the first count tags (ENENTY, the second type): 5006 a body,
// 5008 an assembly; anything else is left out, with debug lines when
// report_others is set.
Created_bodies classify_created_tags(const int* tags, int count, bool report_others);
// "INFO : Entities Created : n Bodies : m Wire Assemblies" on the info
// channel (write_channel false) or the write channel.
void report_created_entities(const Created_bodies& created, bool write_channel);

// Whether the face bodies are sewn at all (pssew on, nosew and split_brep
// off), and the tolerance in metres: the pssew value over 1000 when
// positive, else 1e-4.
bool sewing_wanted();
double sewing_tolerance();

// The kernel's error handler replaced by none for a sewing, and the old one
// registered again by restore.  Failures are reported on the error channel
// (on_info_channel false) or the info channel.
struct Sewing_handler {
  Kernel_error_callbacks saved;
  bool registered = false;
  bool on_info_channel = false;
  void set_aside();
  void restore();
};

// Sews the bodies among the count tags and replaces the list by the
// result: the sewn and unsewn bodies of every batch, a body left alone
// after the last batch, then the wire assemblies, each once; count becomes
// their number (0 when a one-batch sewing fails).  brep is whether the
// solid is a BREPSOL, failed the number of its faces that failed.  Mode 0
// sews one batch; mode 1 chops the list into VX_SEW_CHOP batches (5 unset)
// when it holds at least 50 bodies per batch and becomes 2 when more than
// one batch ran.  0 when count is not 0, else -1.
int sew_ps_bodies(int brep, int failed, int* tags, int* count, int* mode);

// The OPENSOL or BREPSOL `id` made face by face with light repair: every
// face separated and made a sheet body in tags (with ps_use2d first from
// its own (u, v) curves without preparation, every open solid again with
// full preparation once a face fails that way; with create_osol_topol
// first the whole open solid as one sheet), then the sheets sewn, chopped
// into batches when one sewing leaves nothing.  *count, the counters and
// the result as for brep_solid_to_ps_body.
int open_solid_to_ps_body(GCO_block_struct* block, int id, int* tags, int* count, int* faces_done,
                          int* faces_failed);
