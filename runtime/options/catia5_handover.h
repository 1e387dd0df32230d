#pragma once
// What the command line and the option table of a CATIA V5 front end need
// of the CATIA V5 library: its read options (CATIA V5 to NX and to GCO) or
// write options (NX and GCO to CATIA V5), its configuration-file reader and
// its usage text.  The CATIA V5 library implements this over its own option
// classes; the parser only calls it.

#include <string>
#include <vector>

class Catia5_handover {
 public:
  virtual ~Catia5_handover() = default;

  // Every option of the object to its default.
  virtual void set_defaults() = 0;
  // One option slot to an integer.
  virtual void set_option(int slot, int value) = 0;
  // The object's own keywords, read from the argument list from `first` to
  // the end.
  virtual void process_args(int argc, char** argv, int first) = 0;
  // The object's rows of the option table.
  virtual void print_rows() = 0;
  // The help text of the options ("-help").
  virtual void print_help() = 0;
  // The usage text of the program.
  virtual void print_usage(const char* program_name) = 0;
  // Reads the configuration file named by path in the program's two-letter
  // mode; may replace path by the file actually read; appends the file's
  // arguments to args.  Returns 0, or a non-zero error number.
  virtual int read_config_file(std::string& path, const char* mode,
                               std::vector<std::string>& args) = 0;
};
