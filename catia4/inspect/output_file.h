#pragma once
// The files a command asks for ("ofile", "save"): written to a temporary
// file beside the final name and renamed onto it when complete, never onto
// the model file being inspected.
#include <cstdio>
#include <string>

struct Output_file {
  std::FILE* file = nullptr;
  std::string path;       // the final name
  std::string temporary;  // the file being written
};

// True when `path` names the file `input` (through any of its names).
bool is_inspected_file(const std::string& path, const std::string& input);
// Opens the temporary file for `path`: false when `path` is the file
// `input` or the temporary file cannot be made.
bool open_output_file(const std::string& path, const std::string& input, Output_file& out);
// Closes the file and renames it onto its name: false when the close or the
// rename fails (the temporary file is then removed).
bool commit_output_file(Output_file& out);
// Closes and removes the temporary file.
void abandon_output_file(Output_file& out);
