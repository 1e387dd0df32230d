#pragma once
// The 3D PDF options of gcv_3dpdf: one field per option with its default,
// and the two passes that read them from a list of arguments.

#include <string>
#include <vector>

#include "pdf3d/base/pdf_option_values.h"

// Pass 1 and then pass 2 over the arguments; missing and invalid values
// join the two lists (keywords, or the short texts of the options).  With
// a source label, pass 1 first echoes each entry it examines on the info
// channel ("<label> Option : <entry>").
void read_3dpdf_options(const std::vector<std::string>& arguments, Pdf_options& options,
                        std::vector<std::string>& missing, std::vector<std::string>& invalid,
                        const char* label = nullptr);
// After all sources: the append and attach list files, then use_gcv.
void read_option_list_files(Pdf_options& options, std::string& input_file);
