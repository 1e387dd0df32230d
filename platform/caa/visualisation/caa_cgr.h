#pragma once
// CGR files of the CATIA V5 layer: a document of type "cgr" in the
// layer's text form (caa_document.cpp, the representations in
// caa_cgr.cpp), holding one tree of representations whose top is a 3D
// one.  CATIA V5 itself does not open these files.  The identifier of a
// CGR file is "CGR" (ours), so that a tree written, read and written again
// gives the same text.  A representation held by two bags is written
// under each.
//
// The settings (0 to 7) and the colour map are taken for the callers' form
// and change nothing (the file keeps the colour indices as they are); the
// access mode is 32 (the whole file at once: ours, the only one).

#include <string>

#include "platform/caa/visualisation/caa_rep.h"

// Writes the tree to the file, whole (a failed write leaves what stood
// there).  0 written; 1 the file cannot be written; 2 a null tree or path,
// a settings value outside 0 to 7 or another access mode; 20 no memory
// (values ours); under a test fault, the fault's code.  Every code but 0
// records a CATError.
int CATWriteCgr(CAT3DRep* rep, const char* path, int settings, CATColorMap* colour_map, int access_mode);

// The tree of a CGR file (a new tree of the caller's, ended with Destroy),
// or null with a CATError: CAA_E_NOT_FOUND for a missing file,
// CAA_E_BAD_FILE for a file that is not a CGR file of the layer, a text
// with a bad line (a child cycle, an index past the vertices, counts that
// disagree: the error names the line), no representation, or a tree
// that does not build again (the error says which); E_INVALIDARG
// for a null path, settings outside 0 to 7 or another access mode.
CAT3DRep* CATReadCgr(const char* path, int settings, int access_mode);

// The layer's own: the text of the file CATWriteCgr writes for the tree
// (S_OK, or E_INVALIDARG for a tree too deep to write: 10000 levels).
HRESULT caa_cgr_text(const CAT3DRep& tree, std::string& text);
