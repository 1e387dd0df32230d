#pragma once
// The checker of bodies and closest points (BRepExtrema_DistShapeShape on
// the converted shapes where bodies are concerned).  Conventions as in
// kernel_session.h.
//
// CHCKEN converts the body into an Open CASCADE shape inside the layer
// (seam edges added on closed surfaces, degenerated edges where a loop
// reaches a side of a B-surface collapsed to a point, every edge and
// vertex tolerance used), runs BRepCheck_Analyzer on it and the kernel's own tests, and
// reports each finding as a fault token:
//
//   finding                                                  token  entity
//   the solid's volume below 0                               13801  body
//   a wire of a face crosses itself                          13804  face
//   a curve crosses itself                                   13805  edge
//   degenerate geometry (a curve or surface collapsed)       13806  edge, face
//   missing or unusable geometry, bad ranges and flags       13808  the entity
//   shell faces that do not close or agree                  13816  face
//   a vertex off its edge's curve (beyond its tolerances)    13818  edge
//   two vertices of the body within their tolerances         13821  edge or vertex
//   a vertex off a face's surface (beyond the tolerances of  13822  face
//   the vertex and of its edges in the face)
//   an edge off a face's surface                             13823  face
//   a degenerate edge at a surface's singularity is wrong    13825  face
//   loops of a face that cross, nest wrongly, turn wrongly   13826  face
//   or whose edges do not run on from one to the next
//   the conversion or the checker failed                     13829  body
//
// A B-curve or B-surface that is not G1 at an interior knot is invalid
// geometry (13808).  Each token is reported once per entity; the crossing
// or inconsistent loops of faces next to a vertex off its curves, and
// their vertices off the face's surface, are reported as that vertex's
// fault (13818) alone.  When the analyzer
// throws, the fault is 13829 on the body (the test-only fault table's
// routine "CHCKEN analyzer" makes it throw).
//
// For the tests of the builders that react to findings, the fault table's
// routine "CHCKEN finding" adds one: kernel_fault_set_return("CHCKEN
// finding", n, token, k) makes the n-th check from now report the token on
// the k-th entity (from 1) of the body of the token's class in the table
// above (the body for 13801 and 13829, k 1; an edge for 13805, 13818 and
// 13821; a face for the others), beside what the check finds itself;
// kernel_fault_set gives k 1.  The check itself does not fail.

#include <string>

class TopoDS_Shape;

// Checks a body: n_options must be 0 (options is not read).  With faults,
// *tokens is a new integer list of their tokens, *entities a tag list of
// the entities at fault and *positions a tag list of one real list (x, y,
// z) per fault; without faults the three are 0.  *count is the number of
// faults.
void CHCKEN(const int* body, const int* n_options, const int* options, int* tokens, int* entities,
            int* positions, int* count, int* ifail);

// Receipts of the check for a text that another session reads, so that a
// body found sound where it was written is not checked again where it is
// read.  In the session that checks and writes: with
// kernel_keep_sound_texts(true) each body that CHCKEN finds without fault
// keeps its transmit text of that moment (off at every session start; off
// again forgets them); kernel_last_transmit_sound tells whether the text
// kernel_transmit_text wrote last is one of those (the body written as it
// was when found sound), with the SHA-256 digest of that text in hex.
// In the session that reads: kernel_expect_sound_text says that the next
// text received in the text form whose SHA-256 digest is that one is the
// text of a body found sound; the body that receive makes of it is then
// taken as checked by CHCKEN, without fault, until any record of the
// session changes (the next CHCKEN after a change checks it).  The
// expectation ends with the next receive, whatever it reads, with a start
// of the session, and with an empty digest.  Neither is done while the
// test-only fault table holds entries.
void kernel_keep_sound_texts(bool on);
bool kernel_last_transmit_sound(std::string* digest);
void kernel_expect_sound_text(const std::string& digest);

// The receipt as a file beside the transmit file, for a reader in another
// process: four lines, "gcv kernel check receipt 1", "run " and the name of
// the reader's run (1 to 64 letters, digits, '-' or '_'), "sha256 " and the
// digest, "finding sound".  kernel_leave_check_receipt writes it for the
// last transmitted text when kernel_last_transmit_sound says it is a sound
// body's: 0 when written, 1 when there is nothing to say (no receipt), -1
// when the run's name is not one or the file cannot be made new (an
// existing file or link is left as it is) or written (then removed).
// kernel_read_check_receipt gives the digest of a receipt only when the
// file is a regular file of this process's user, not a link, and holds
// exactly those lines for this run; false for anything else.
// kernel_check_receipt_name gives the receipt's name beside a text
// transmit file ("out.xmt_txt" gives "out.xmt_chk"), empty for a name
// without that ending.
std::string kernel_check_receipt_name(const std::string& transmit_file);
int kernel_leave_check_receipt(const std::string& path, const std::string& run);
bool kernel_read_check_receipt(const std::string& path, const std::string& run, std::string* digest);

// The point of an entity of the tag list nearest to the point: the entities
// are curves, surfaces, points, vertices, edges, faces and bodies with
// their geometry.  *distance, *nearest a new tag list holding the entity
// (or the face, edge or vertex of a body) the point lies on, the point, and
// its parameters there (t and 0 on a curve or edge, u and v on a surface
// or face, 0 and 0 on a point or vertex).
void CLPTEN(const double point[3], const int* entities, double* distance, int* nearest, double closest[3],
            double parameters[2], int* ifail);

// The point of a face nearest to the point: *distance, the point and the
// face's surface parameters (u, v) there.  KERNEL_NO_GEOMETRY for a face
// without a surface.
void CLPTFA(const double point[3], const int* face, double* distance, double closest[3], double parameters[2],
            int* ifail);

// The closest points of two entities: points, curves and surfaces (over
// their parameter ranges; unbounded ones over the part that covers the
// box), vertices, edges, faces and bodies.  *distance and a point on each.
void CLENEN(const int* first, const int* second, double* distance, double first_point[3], double second_point[3],
            int* ifail);

// For tests and benchmarks: the body as the checker converts it (0, or a
// failure code; KERNEL_BODY_INCOMPLETE when geometry is missing).
int kernel_body_shape(int body, TopoDS_Shape* shape);
