#pragma once
// The keyword reference pages: one page per translator program, made from
// the keyword tables the parser applies, so that the pages under
// docs/keywords/ say exactly what the parser accepts (a test compares them
// with the tables and fails when a page is stale).

#include <string>

#include "runtime/options/program.h"

// The page of a program kind, in Markdown: the command line, then one table
// per keyword group with each keyword's spellings, how they are compared
// and what value it takes.
std::string keyword_reference_page(Translator_program program);

// The file name of a program kind's page: its first deliverable's name and
// ".md" ("cvfil_gcv.md").
std::string keyword_reference_file(Translator_program program);
