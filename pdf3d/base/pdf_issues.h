#pragma once
// The issue list of gcv_3dpdf: every step that meets a problem it can live
// with records a code and a short text, and the run goes on.  At the end
// (and on early termination) the list gives the exit code and is printed
// as a numbered summary.  Codes 100-199 are options and arguments, 200-299
// data, templates and the output's state, 300-399 resources, 400-499 the
// installation, 600-699 writing; a negative code is a status of the 3D
// publishing library, recorded with the text "A3D error".

#include <string>
#include <vector>

struct Pdf_issue {
  int code = 0;
  std::string text;
};

// The run's issues in the order recorded (never cleared between parts;
// the run state's reset empties it).
const std::vector<Pdf_issue>& pdf_issues();
void record_issue(int code, const char* text);
void clear_pdf_issues();

// The standard wording of a code: the program's own codes, the library's
// statuses, else "Error code not recognised - check with Vantrel Support.".
const char* issue_words(int code);
// The wording of a library status, or null when it has none.
const char* library_status_words(int code);

// The summary (only when an issue was recorded): framing lines and one
// numbered line per issue of a code other than 0, on the error channel,
// the count on the screen channel.  output: the output path or null.
void print_issue_summary(const char* output);

// What the issue list makes of the run's end.
struct Pdf_exit {
  int exit_code = 0;
  int completion = 0;   // the confirm file's completion value (run status)
  bool write_error = false;
  int worst_class = 0;  // 0 none, else 1 to 6 as below
};
// The class of the worst issue (1 options, 2 data, 3 resources, 4 writing,
// 5 library status, 6 installation; 0 none) mapped to the exit code; a
// read error flag gives exit 3 whatever the issues are.
Pdf_exit exit_of_issues(const std::vector<Pdf_issue>& issues, bool read_error);
// exit_of_issues of the run's list, its message on the error channel (or
// "PDF Write Was Successful." on the continuation channel), and the
// completion value and write flag set into the run state for the confirm
// line.
int compute_exit_code(bool read_error);
