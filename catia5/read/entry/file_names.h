#pragma once
// The file names of the CATIA V5 front ends: the input and output names of
// the programs that read CATIA V5, and the name of the document that the
// programs writing CATIA V5 make.
#include <cstdio>
#include <string>

#include "catia5/options/read_args.h"
#include "catia5/options/write_args.h"

// Checks the input argument (argv[input_index]), sets *is_product for a
// CATProduct and works out the output name for the output kind ("Unigraphics
// part", "GCV file", "IDEAS part", "JT file", "IPARTA file", "SURFDB file",
// "3D Pdf part", or any other text for the general rule).  A generated name
// is cleaned, cut to max_length characters (0 or less: no limit) and given
// the extension; letter_case 1 upper, 2 lower.  Messages on standard output.
// 1 when the names are good, 0 otherwise (*output null).
int VXC_get_CATIA5_file_names(std::FILE* progress, int input_index, int argc, char** argv, const char* extension,
                              const char* output_kind, int max_length, int letter_case, char** output,
                              int* is_product, catia5_read_args& args);

// The name's characters other than digits, ASCII letters, the replacement
// character (the first of VX_CATIA5_REPCHAR, '_' by default) and the kept
// set (" !#$%+,-.:=@^_~&'();`{}", or the characters of VX_CATIA5_OUTCHARS
// when that is set) become the replacement character; then the letter case.
std::string catia5_clean_name(const std::string& name, int letter_case);

// The name of the CATIA V5 document to write from the input file and the
// optional output argument (a directory, a file name or "auto_cache_name").
// `strip` lists input extensions to replace, ended by an empty text.  0, 1
// when the input does not exist, 2 when it cannot be read; *output always
// gets a name (malloc'ed; the caller frees it).
int VXC_get_CATIA5_part_name(catia5_write_args& args, const char* input, const char* output_argument, int product,
                             char** strip, char** output);

// Creates the missing directories of the path, level by level at each
// separator from its fourth character on; the result of the last creation
// (0 done or there already, -1 failed).
int create_directory_levels(const char* path);
