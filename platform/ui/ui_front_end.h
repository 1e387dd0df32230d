#pragma once
// The front ends of the window model: the event loop that feeds a window
// the pointer and key events of a user and paints what waits to be painted
// after each one, as a message loop would.
//
// Two front ends:
// - the event script, for tests of a real program: one event a line,
//     move X Y      the pointer moves to (X, Y) of the client area
//     release X Y   the left button is released at (X, Y) (the pointer
//                   moves there first when it is elsewhere)
//     key NAME      a key is released: escape, return, tab or space
//   blank lines are skipped; the end of the input closes the window;
// - the terminal dialog, for people: the window drawn with text and
//   colours; the arrow keys and Tab (Shift-Tab back) put the pointer on the
//   places the program named (ui_set_pointer_targets), Enter releases the
//   button there, Escape is the Escape key; Ctrl-C, Ctrl-D and the end of
//   the input close the window.
// A point outside the client area reaches no handler (the pointer has left
// the window).  After every event the state goes to the file GCV_UI_STATE
// names (ui_state.h).

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

enum class Ui_event_kind { none, move, release, key };

struct Ui_event {
  Ui_event_kind kind = Ui_event_kind::none;
  int x = 0;
  int y = 0;
  int key = 0;
};

// One line of an event script; a blank line gives the kind none.  UI_OK or
// UI_ERR_BAD_EVENT (the event is then left as it was).
int ui_parse_event(const std::string& line, Ui_event* event);

// Gives one event to an open window and paints what then waits to be
// painted.  UI_OK, UI_ERR_BAD_HANDLE or UI_ERR_WRONG_STATE (closed).
int ui_send_event(int window, const Ui_event& event);

// The event script front end on a stream, until the window closes.  UI_OK,
// or UI_ERR_BAD_EVENT at a line that is no event: "Bad event on line %d:
// %s" goes to standard error and the window is left open.
int ui_run_script(int window, std::istream& script);

// The keys of the terminal dialog.
enum class Ui_terminal_key { none, next, previous, enter, escape, quit, other };

// Decodes the key at the front of the bytes a terminal sent and sets
// *used to the bytes it takes; none (used 0) for no bytes.  A lone escape
// byte is the Escape key: the reader waits briefly for the rest of an
// escape sequence before decoding.
Ui_terminal_key ui_decode_terminal_key(std::string_view bytes, std::size_t* used);

// The window drawn for a terminal: one cell per 14 x 24 pixels (a
// character of the 18-point font), the copied bitmaps as background colour
// and the texts in their colours, with 24-bit colour escapes.
std::string ui_render_terminal(int window);

// The terminal dialog on a terminal's input and output descriptors, until
// the window closes.  The terminal is in raw mode only while a key is read,
// so the handlers and any program they start see it as it was.
int ui_run_terminal(int window, int in_fd, int out_fd);

// The terminal dialog when standard input is a terminal, else the event
// script on standard input.
int ui_run(int window);
