#pragma once
// The tess configuration file of the GCO to JT program: where it is
// searched, the working copy made of it in the temporary directory, the
// line format and section reader, the removal of the translator's own
// section from the copy before the JT toolkit reads it, and the message
// list every configuration class keeps.
//
// Search order (Raz_ConfigFile): "-config" or "-z" on the command line;
// the working directory; the installation named by RAZ_INSTALL (which the
// installer's environment files set; "/etc/" is added unless its last
// seven characters hold "etc"); VX_INST followed by "/etc/".  In each
// directory the program's file name is tried, then "tess.config".
//
// The working copy stands in the temporary directory (VX_TEMP_DIR,
// VXC_TEMP_DIR, TEMP, TMP, else /tmp) under the stem
// "raz_vantrel_tess_file_config_file_<pid>" with a unique ending: it is
// created new, never an existing file of that name, and removed when its
// object is destroyed.

#include <cstdio>
#include <string>

#include "jt/structure/generic_containers.h"

// Message levels of addMessage.
enum { RAZ_ERROR = 0, RAZ_WARNING = 1, RAZ_INFO = 2 };

class Raz_Logger {
 public:
  Raz_Logger() = default;
  Raz_Logger(const Raz_Logger&) = delete;
  Raz_Logger& operator=(const Raz_Logger&) = delete;

  // "ERROR : %s \n", "WARNING : %s \n", "INFO : %s \n" (", : %s" with one
  // argument, " %s %s" with two) added to the end of the list; a null
  // text adds nothing.
  void addMessage(int level, const char* text, const char* first = nullptr, const char* second = nullptr);
  // Attaches the output when given; writes every message on the screen
  // (unless `screen` is false) and, with an output attached, on the
  // channel its leading word names; then empties the list.
  void flushMessages(std::FILE* output, bool screen = true);
  void setOutput(std::FILE* output) { output_ = output; }
  std::FILE* output() const { return output_; }
  const Generic_String_List& messages() const { return messages_; }

 protected:
  ~Raz_Logger() = default;

 private:
  std::FILE* output_ = nullptr;
  Generic_String_List messages_;
};

class Raz_ConfigFile : public Raz_Logger {
 public:
  // Searches for the file; the path found is written into `result`
  // (left alone when nothing is found).
  Raz_ConfigFile(int argc, char** argv, const char* name, Generic_Text& result);
  ~Raz_ConfigFile() = default;

  int commandLineName(int argc, char** argv, Generic_Text& result);
  int currentDirectory(const char* name, Generic_Text& result);
  int installDirectory(const char* name, Generic_Text& result);
  // 1 when the directory joined with the name, or with "tess.config",
  // opens for reading (the result is that path).
  int searchDirectory(const char* directory, const char* name, Generic_Text& result);
};

class Raz_ConfigFile_IO : public Raz_Logger {
 public:
  // Opens the file (none: nothing happens) and makes the working copy.
  explicit Raz_ConfigFile_IO(const char* name);
  ~Raz_ConfigFile_IO();

  // Reads the section of the copy into the map: 1 when it was found.
  int readSection(const char* section, Generic_CharChar_Hash& map);
  // Rewrites the copy without every occurrence of the section: 1 when found.
  int deleteSection(const char* section);
  // 1 when the copy was written and at least one line read.
  int createCopyFile();
  // The valid flag; when 0 the "Config file issue" box is printed first.
  int checkConfigFile();
  const char* configFileName() const { return config_name_.text; }
  const char* copyFileName() const { return copy_name_.text; }

 private:
  Generic_Text config_name_;
  Generic_Text copy_name_;
  std::FILE* input_ = nullptr;
  std::FILE* copy_ = nullptr;
  int valid_ = 0;
};

// The line cut at its first '#': whether anything remains.
bool strip_config_comment(std::string& line);
// The words of a line: blanks and tabs separate them; a double quote
// switches a quoted state in which they belong to the word (the quotes
// stay part of it).
void split_config_line(const std::string& line, Generic_String_List& list);
// Two words compared without regard to case.
bool config_words_equal(const char* a, const char* b);
// Every value of the key (compared exactly) in the section of the file
// itself, each put at the front of the list, quotes removed.
void read_config_section_values(const char* file, const char* section, const char* key,
                                Generic_String_List& list);
// A line of the copy as the section reader sees it: bytes below 32 and of
// 128 and above removed (tabs kept).
std::string clean_config_line(const char* line);
// The value without one pair of surrounding double quotes.
std::string strip_config_quotes(const std::string& value);
