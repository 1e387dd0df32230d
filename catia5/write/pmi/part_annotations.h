#pragma once
// Text and datum-target dimensions of a part as 3D text annotations: for
// each sub-text on a text's first line, a point where its leader ends, kept
// in the hidden geometrical set "PMIPartPoints", and a text annotation on
// that point's vertex in the plane of the GCO text, placed, with its
// leader, font, justification, anchor point, frame and colours.
//
// Plane coordinates: a text's 2D values (a, b) are the 3D point
// s a X + s b Y + s z N, with s the unit factor, X, Y and N the columns of
// the text's orientation and z the text's origin.z.
#include <cstdio>
#include <string>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/features/caa_spec.h"

class CATDocument;
class CATIGSMFactory;
class CATIPrtContainer;
class catia5_write_args;

// The text item (`text_index` of `ntext`) of the dimension written into
// the part document: the last annotation made, or null (no part container
// or GSM factory; no main body while there is no "PMIPartPoints" set:
// "Error: Cannot locate main tool body\n"; an anchor point or annotation
// not made; an annotation without leader or text properties).  `points` is
// the "PMIPartPoints" set, found or made while null and handed back.
CATISpecObject_var wr_pmi_part_points_CATIA5(std::FILE* progress, const catia5_write_args& options,
                                             GCO_block_struct* block, CATDocument* document,
                                             const DIMENSION2& dimension, const Gco_char_block2& text,
                                             int text_index, int ntext, Gco_dim_graphics** graphics, int ngraphics,
                                             CATISpecObject_var& points);

// The hidden set of anchor geometry of the alias ("PMIPartPoints",
// "PMIAssyPoints") in the part, found or made under the main body; null
// without one ("Error: Cannot locate main tool body\n").
CATISpecObject_var pmi_points_set(std::FILE* progress, const catia5_write_args& options, CATIPrtContainer* container,
                                  const char* alias);

// The point where the text's leader ends, made through the GSM factory:
// without graphics the first sub-text's origin of the dimension's first
// text; for text 3 of several, that origin moved by (1.42 h, -0.9 h), h the
// sub-text's height; else the start or end of the first graphics item whose
// first terminator symbol lies there, or the end of the first graphics
// item (its start with `leader_from_start`: the CATIA V5 reader gives a
// leader without a terminator from its first point, the one on the
// geometry, to the text).  `origin` is the scaled text origin.  0 (the
// point null when it was not made).
int wr_pmi_anchor_point_CATIA5(const double origin[3], const double x_axis[3], const double y_axis[3],
                               const double normal[3], const DIMENSION2& dimension, Gco_dim_graphics** graphics,
                               CATIGSMFactory* gsm, int ntext, int text_index, CATISpecObject_var& point,
                               bool leader_from_start = false);

// The UTF-8 string of a sub-text of font -2: its bytes packed in the
// character elements, up to the first NUL.
std::string pmi_utf8_string(const Gco_dim2_stxt& sub_text);

// The annotation's text from the sub-texts: codes 10 and 32 to 177 (a
// negative code counted plus 256), the rest dropped; a sub-text starting on
// a later line preceded by line feeds up to its line.  The sub-texts of font
// -2 (UTF-8 bytes packed in the buffer) give the text instead, joined the
// same way by their lines.  UTF-8.
std::string pmi_annotation_text(const Gco_char_block2& text);

// The text annotation on the anchor point's vertex in the plane (origin,
// x_axis, y_axis): 0, or -1 after "Error: Failed to get object %d\n" (the
// point has no vertex) or "Error: Failed to Instantiate Annotation Factory
// for %d\n" (the annotation null).  The normal is the plane's.
int wr_pmi_annotation_CATIA5(const catia5_write_args& options, const CATISpecObject_var& anchor,
                             const double origin[3], const double x_axis[3], const double y_axis[3],
                             const double normal[3], const Gco_char_block2& text, CATVar<CATITPSText>& annotation);

// The text annotation of the text (UTF-8) on the first vertex of the
// anchor (a point or a line), as wr_pmi_annotation_CATIA5 makes it.
int wr_pmi_text_on_vertex(const CATISpecObject_var& anchor, const double origin[3], const double x_axis[3],
                          const double y_axis[3], const std::string& text, CATVar<CATITPSText>& annotation);

// Removes leader 1 where the text's place asks for it (texts 1 and 2 of
// several with graphics, text 3's sub-texts after its first; else every
// sub-text after the first, and every one without graphics): 0, or -1 when
// the annotation has no leaders.
int set_pmi_leader_CATIA5(CATBaseUnknown* annotation, int ntext, int text_index, int sub_text_index, int ngraphics);

// Turns the symbol characters of a made annotation's text into annotation
// symbols (nothing for one without sub-strings).  Always 0.
int rd_drawing_text_strings(CATBaseUnknown* annotation);

// Whether the text is written from UTF-8 sub-texts (font -2): its
// characters are themselves, not GCO codes, and take no symbols (a degree
// sign is not the envelope symbol of the same code).
bool pmi_text_from_utf8(const Gco_char_block2& text);

// The frame, font, size, ratio, justification, anchor point and colours of
// the sub-text on the annotation (nothing without text properties): 0.
int set_pmi_text_properties_CATIA5(CATBaseUnknown* annotation, const GCO_block_struct* block,
                                   const Gco_char_block2& text, const Gco_dim2_stxt& sub_text,
                                   Gco_dim_graphics** graphics, int ngraphics, int text_index);
