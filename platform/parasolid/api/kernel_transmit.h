#pragma once
// Transmit files: a body or an assembly written through the program's file
// interface in the text form of the published XT format (or its neutral
// binary form, also kept in memory), and read back.
// Conventions as in kernel_session.h.
//
// The files declare the modeller version 12.0 and its schema key
// "SCH_1200000_12006", which every later kernel reads; their nodes have the
// layouts of that schema.  Written: solid, sheet, wire and minimum bodies
// with their regions, shells, faces, loops, fins, edges and vertices (an
// edge with a tolerance is written exact where its curve lies on its faces
// to the kernel's accuracy, else tolerant: no curve, an SP curve on each
// fin, its fin's own or one made from the edge's curve), the points, curves and
// surfaces of this kernel, assemblies with their instances and
// transforms, and the attributes of the entities.  A surface swept or spun
// from a piece of a curve goes with the piece's B-curve as its generator
// (one of its own where an edge runs along the piece, over the piece's
// parameters where SP curves lie on the surface); a piece of an SP curve
// generates through its 3D B-curve, a whole SP curve as the piece of it
// over its whole range.

#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_xt.h"
#include "platform/parasolid/core/kernel_codes.h"

struct Store_object;

// The options of PK_PART_transmit.
struct Kernel_transmit_options {
  int version = KERNEL_TRANSMIT_OPTIONS_VERSION;  // must be 3
  int transmit_format = 18220;  // the text form; KERNEL_TRANSMIT_FORMAT_NEUTRAL (18223) the neutral binary
  int logical = 0;              // the callers' logical option: kept, no effect
  int transmit_version = 0;     // version x 10; 0: this kernel's own
};

// The schema key the files declare, and the header data the kernel hands
// the file interface with it ("SCH=<key>;USFLD_SIZE=0;").
constexpr const char* KERNEL_SCHEMA_KEY = "SCH_1200000_12006";
std::string kernel_transmit_header_data();

// Writes one part (a body or an assembly with everything it instances)
// under the key: the file is opened with ffopwr (guise 4, text, the header
// data above), written by ffwrit in lines of at most 80 characters (in the
// neutral binary form: format 1, blocks of at most 4096 bytes) and
// closed with ffclos, action 1 (kept), or 2 (deleted) after any failure.
// Before anything is opened: KERNEL_NULL_ARGUMENT, KERNEL_ARRAY_SIZE for
// options of another version, KERNEL_NOT_OFFERED for another format,
// KERNEL_TRANSMIT_OLD_VERSION (923) for a transmit version below this
// kernel's (a later one gets the file of this kernel's version, which every
// later kernel reads), KERNEL_TRANSMIT_NOT_VALID (530) for what the file
// form cannot hold (a part count other than 1, a non-finite real, an edge
// sharing its curve against another's sense, an attribute on a fin, a
// character value the text form cannot carry), KERNEL_WRONG_CLASS for
// other entities.  Opening: KERNEL_TRANSMIT_BAD_NAME (565) for status 1,
// else KERNEL_TRANSMIT_OPEN_FAILED (928); writing or closing:
// KERNEL_TRANSMIT_WRITE_FAILED (973); KABORT: KERNEL_ABORTED.  Without a
// session run through a file interface: 928.
int PK_PART_transmit(int n_parts, const int* parts, const char* key, const Kernel_transmit_options* options);

// Reads the part of a transmit file opened by ffoprd (guise 4, text, the
// header skipped): *n_parts 1 and *parts an array of its tag (to be freed
// with PK_MEMORY_free).  The file must be one this kernel's transmit
// writes: anything else (another schema, a bad count, index, length, node
// type, pointer or value, a body the checks of its records refuse) is
// refused with KERNEL_TRANSMIT_NOT_VALID and nothing is made; *reason, when
// given, says why.  KERNEL_TRANSMIT_OPEN_FAILED when the file cannot be
// opened or read; KERNEL_ABORTED on KABORT.
int PK_PART_receive(const char* key, int* n_parts, int** parts, std::string* reason = nullptr);

// The options of PK_PART_receive: the form of the file to read.
struct Kernel_receive_options {
  int transmit_format = KERNEL_TRANSMIT_FORMAT_TEXT;  // or KERNEL_TRANSMIT_FORMAT_NEUTRAL
};
// The same in the form the options name: the neutral binary form is opened
// with ffoprd's binary format (1) and read as the bytes come.
// KERNEL_NULL_ARGUMENT without options, KERNEL_NOT_OFFERED for another
// format.
int PK_PART_receive(const char* key, const Kernel_receive_options* options, int* n_parts, int** parts,
                    std::string* reason = nullptr);

// The text of a part as the transmit writes it after the file's header, and
// the part that text gives: the same checks and codes, without a file.
int kernel_transmit_text(int part, std::string* text);
// The same, told that most of the part's entities have tags from first_tag
// on (as kernel_transmit_nodes is told): the writer's tables then hold the
// tags from there rather than every tag of the session, so that a small
// body made late in a large session is written in the time its size takes.
// The text is the same whatever it is told.
int kernel_transmit_text(int part, std::string* text, int first_tag);
// The texts kernel_transmit_text keeps while no record changes (a part
// transmitted again gets its text without its tables made again) are kept
// past a change from the stamp `before` to the present one that made or
// changed only instances and assemblies, for the parts that are bodies: a
// body's text is made from its own entities, their geometry and their
// attributes, none of which such a change touches (CREINS: a body checked,
// placed in its assembly, then written).
void kernel_transmit_keep_body_texts(long long before);
// The nodes of that text in index order, with the same checks and codes;
// their values come from the memory resource in use (see Xt_arena); room
// is made for as many nodes as *nodes has room for.
int kernel_transmit_nodes(int part, std::vector<Xt_node>* nodes);
// The same, told whether any entity of the part may hold attributes (false
// only when none can: a part just received from a file without any).
int kernel_transmit_nodes(int part, std::vector<Xt_node>* nodes, bool attributes);
// The same, told that the part's entities have tags from first_tag on (the
// writer's tables by tag then start there) and, when objects is given, the
// objects under those tags (by tag - first_tag, null where not known), as
// store_find gives them; the nodes are the same whatever it is told.
int kernel_transmit_nodes(int part, std::vector<Xt_node>* nodes, bool attributes, int first_tag,
                          const std::vector<const Store_object*>* objects = nullptr);
// The part of a transmit text, checked (its part written again must give
// the text's nodes back).  A text the check found so in this session, with
// no record changed since, is not checked again, and its part, when its
// records are all its own, is made again from them as the receive makes it
// (the same records under the tags it would give them).
int kernel_receive_text(const std::string& text, int* part, std::string* reason);
// The same for a text of this session's own: when it is the text the last
// kernel_transmit_text wrote, and no record of the session has changed
// since, the part is made without the read-back check (its records give
// that text again, as they were written from records as they still are);
// any other text is checked as kernel_receive_text checks it.
int kernel_receive_own_text(const std::string& text, int* part, std::string* reason);
// The same in memory for the neutral binary form (kernel_xt.h): the bytes
// of a part, with the file's data from "PS" on, and the part those bytes
// give (refused as kernel_receive_text refuses).  No file interface is
// called.
int kernel_transmit_bytes(int part, std::string* bytes);
int kernel_receive_bytes(const std::string& bytes, int* part, std::string* reason);
