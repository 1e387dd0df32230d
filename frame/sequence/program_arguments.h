#pragma once
// The argument handling of the run sequence besides the parser: the
// argument routine of the GCO to NX and NX to GCO programs, the FCP
// argument rebuild of the CATIA V4 to GCO program, the name of an assembly
// script, and the hiding of DIMENSION2 slots around the PMI pass.

#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "runtime/options/program.h"

// The argument routine of the GCO to NX and NX to GCO programs, used in
// place of the direct parser call.  Resets the parser's settings and reads
// the progress environment; with fewer than three arguments writes the
// program's usage text and returns 10.  At the first argument that is
// exactly "VX_CFILE" or "vx_cfile" the configuration file named by the
// next argument (none when it is the last) is read with the code "5a": its
// arguments, followed by every command-line argument after the program
// name, form the list ("Error: processing config file %s\n" when it cannot
// be processed; the command line is then used alone).  The keyword parser
// runs on that list (its first element is the input file).  Returns 0, or
// -1 when memory runs out ("Memory allocation error\n"); a refused keyword
// is reported by the parser and refuses the command line as in the other
// programs (result 1).
int prepare_program_arguments(Translator_program program, int argc, char** argv,
                              std::string& mask_file);

// FCP mode of the CATIA V4 to GCO program: a copy of the first file
// argument, cut after its ".model" which becomes ".fcp", is inserted after
// that argument.  False (the arguments unchanged) when there is no file
// argument or it holds no ".model": the .fcp name cannot be formed and the
// command line is refused.
bool rebuild_fcp_arguments(std::vector<std::string>& args, std::string& fcp_name);

// The FCP output name of the run (empty outside FCP mode); the CATIA V4
// read leg writes it.
const std::string& fcp_output_name();
void set_fcp_output_name(const std::string& name);

// The name of the assembly script that "assy_script" asks for: the output
// name when it already ends in ".sh" (or in ".cmd" or ".bat", names that
// callers of the Windows builds pass), else the output name with ".sh"
// appended.  The script is a POSIX shell script on this platform.
std::string assembly_script_name(const std::string& output);

// The assembly script of the run (empty unless "assy_script" asks for one
// in a program that writes one); the NX read leg writes it.
const std::string& assembly_script_output();
void set_assembly_script_output(const std::string& name);

// Runs the PMI pass on the block.  With hide_linked, every DIMENSION2 slot
// taking part (he_id 0 or more) whose record's sub_type is not 99 is hidden
// from the pass (he_id made negative) and restored to exactly its former
// he_id afterwards; slots that were negative before are left as they were.
// Returns the pass's result.
int run_pmi_pass(GCO_block_struct& block, bool hide_linked,
                 const std::function<int(GCO_block_struct&)>& pass);
