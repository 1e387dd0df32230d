#pragma once
// The read log of the CATIA V5 readers, one line per object turned into a
// GCO entity, and the debug dumps of a block and of an attribute list.
#include <cstdint>
#include <cstdio>

#include "gco/model/gco_block.h"

// "Info: Read <kind> CATIA5 tag <tag> gco id <id>" on the read channel
// (none for tag 0); with debug bit 2 the slot's dump.  Nothing without
// print_info.  The progress file is flushed.
void log_read_entity(std::FILE* progress, int debug, int print_info, const char* kind, std::uint32_t tag,
                     int gco_id, HEntity_definition slot);
// The same with the tag as text (no line for a null text).
void log_read_entity_name(std::FILE* progress, int debug, int print_info, const char* kind, const char* tag,
                          int gco_id, HEntity_definition slot);
// The slots first to end - 1 of the block on the info channel.
void dump_gco_block(int debug, GCO_block_struct* block, int first, int end);
// " Location <name>" of a cell location and a line end.
void print_location(std::FILE* progress, int location);
