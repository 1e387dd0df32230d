#pragma once
// Names of installation files and of a per-process configuration file, the
// directory separator of paths, and the fifteen progress switches that the
// front end publishes for the CATIA V5 library and the add-in readers.
// The name lookups return 0 for success and VXC_GENERAL_FAILURE otherwise.

#include "platform/caa/core/caa_string.h"

constexpr int VXC_GENERAL_FAILURE = -2147467259;
constexpr char VXC_PRODUCT_CODE[] = "Dravek520_PUB";

// The product code.
int Get_KOLVANE(CATUnicodeString& out);
// $VX_INST/bin/legrun_UI when that program exists (out emptied otherwise).
int Get_LEGRUN_UI_exe(CATUnicodeString& out);
// The temporary directory (VXC_TEMP_DIR, CATTemp, else the layer's), the
// separator, the product code, the name, the process id and ".txt".
int Get_Configuration_file(const CATUnicodeString& name, CATUnicodeString& out);

// The index of the last directory separator of the path ('/' on the Unix
// family, '\' on Windows), or -1.
int VXC_find_directory_separator(const char* path);
// The directory separator of this platform.
char VXC_get_directory_separator();

// The fifteen switches in order: header, footer, entity list, errors,
// warnings, info, read entities, write entities, options, debug, classify,
// screen print, last channel call wrote, XML progress file, XML section.
void VXC_set_gco_progress_globals(int header, int footer, int list, int errors, int warnings, int info,
                                  int read_ents, int write_ents, int options, int debug, int classify,
                                  int screen_print, int last_wrote, int xml, int xml_section);
void VXC_get_gco_progress_globals(int& header, int& footer, int& list, int& errors, int& warnings, int& info,
                                  int& read_ents, int& write_ents, int& options, int& debug, int& classify,
                                  int& screen_print, int& last_wrote, int& xml, int& xml_section);
// The progress switches of this library's caller set from those globals
// (every switch but the last channel call and the XML section).
void VXC_take_gco_progress_globals();
