#pragma once
// The noshow file of the CATIA V4 writer: per element class, whether the
// elements made from the standalone entities of the block are shown.
//
// A text file of lines "ON <class>" or "OFF <class>" (the first word
// compared in upper case on its first two or three characters, a word
// beginning with '#' making the line a comment); the class keywords are
// POI or *PT, LIN or *LN, CON or *CRV, CUR, SUR or *SUR, PLN or *PLN, FAC
// or *FAC, SKI or *SKI, SOL or *SOL, DIT or *DIT, CST or *CST, DIM or
// *DIM, AXI or *AXS and DAX or *AXD, compared on three characters (four
// for the forms with '*').  Only the first 79 characters of a line count;
// later lines override earlier ones.
#include <string>

#include "gco/model/gco_block.h"

// Number of element classes (slot 0 is unused).
constexpr int kNoshowClasses = 15;

// The class slot of a keyword (upper case), or -1.
int noshow_class_of_keyword(const std::string& keyword);
// The class slot of an entity type, or 0 for a type no class governs.
int noshow_class_of_type(int entity_type);

// Applies the file: every standalone entity (usage 'n') of a class switched
// off becomes not visible.  0 for an empty name; -1 when the file cannot
// be opened ("    Mask file defined - cannot be opened => %s\n" on the
// screen); 1 otherwise (also when no line was accepted and nothing
// changed).
int apply_noshow_file(GCO_block_struct& block, const std::string& name);
