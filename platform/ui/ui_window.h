#pragma once
// The window model of the suite, in place of the windowing library of the
// Windows builds: a program's resources (bitmaps, icons), window classes,
// windows with their message handlers, device contexts, fonts, text and
// bitmap drawing, invalidation and painting, message boxes.  Nothing is
// shown by the model itself: a front end (ui_front_end.h) feeds it events
// and shows its state; the state can be written as text (ui_state.h).
//
// What a window shows is kept as its surface: the list of what was drawn
// into its client area, in order, each with the box it really covers
// (clipped to the window, the device context's clip and the text's
// rectangle).  An opaque bitmap copy removes every earlier drawing whose
// box lies wholly inside the box it covers; a transparent text covers
// nothing.
//
// Handles are positive numbers, one series per kind of object.  Routines
// return UI_OK or a distinct negative Ui_error (or the code of a test
// fault, ui_faults.h), never a success they could not make.
//
// Choices of this layer (no caller fixes them): the screen is 1280 x 1024
// pixels; a new window lies at (0, 0) with no size until the program sizes
// it; a font of p tenths of a point is p * 96 / 720 pixels high (rounded)
// and every character advances 7/12 of that height, whatever its face,
// weight or slant; text is drawn from the top left corner of its rectangle
// on one line.

#include <functional>

constexpr int UI_SCREEN_WIDTH = 1280;
constexpr int UI_SCREEN_HEIGHT = 1024;

enum Ui_error {
  UI_OK = 0,
  UI_ERR_NULL_ARGUMENT = -1,  // a required pointer or text is null
  UI_ERR_BAD_HANDLE = -2,     // no live object of that kind has the handle
  UI_ERR_BAD_ARGUMENT = -3,   // a value outside its range, unknown style bits
  UI_ERR_NO_RESOURCE = -4,    // no resource of that kind and number
  UI_ERR_WRONG_STATE = -5,    // not now: a closed window, a context without bitmap
  UI_ERR_REFUSED = -6,        // the window's creation handler refused it
  UI_ERR_FAILED = -7,         // the state file could not be written
  UI_ERR_BAD_EVENT = -8,      // an event script line that is no event
};

struct Ui_rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Ui_colour {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// Window class styles.
constexpr unsigned UI_CS_VREDRAW = 0x0001;
constexpr unsigned UI_CS_HREDRAW = 0x0002;
constexpr unsigned UI_CS_DBLCLKS = 0x0008;
// Window styles and extended styles.
constexpr unsigned UI_WS_POPUP = 0x80000000u;
constexpr unsigned UI_WS_EX_CLIENTEDGE = 0x00000200u;
// The extended style a frame window gets unless its program removes it.
constexpr unsigned UI_FRAME_EX_STYLE = UI_WS_EX_CLIENTEDGE;

enum Ui_cursor { UI_CURSOR_ARROW = 1 };
enum Ui_brush { UI_BRUSH_WINDOW = 1 };  // the window colour of the system
enum Ui_icon { UI_ICON_ERROR = 1 };
constexpr int UI_ID_OK = 1;  // the answer of a message box with one button

// Key codes of the key handler.
constexpr int UI_KEY_TAB = 0x09;
constexpr int UI_KEY_RETURN = 0x0D;
constexpr int UI_KEY_ESCAPE = 0x1B;
constexpr int UI_KEY_SPACE = 0x20;

// The message handlers of a window; an empty one is not called.  The
// erase handler returns true when it painted the background; without one
// the background is left as it is.  Drawing contexts given to the paint
// and erase handlers are clipped to the area being painted and are
// released when the handler returns.
struct Ui_handlers {
  std::function<int(int window)> on_create;  // -1 refuses the window
  std::function<void(int window, int key)> on_key_up;
  std::function<void(int window, int x, int y)> on_mouse_move;
  std::function<void(int window, int x, int y)> on_left_button_up;
  std::function<void(int window, int dc)> on_paint;
  std::function<bool(int window, int dc)> on_erase_background;
};

// Forgets every object, resource and message of the model (the fault
// table stays as it is).
void ui_reset();

// The program's resources, as its resource script declares them: a bitmap
// of one fill colour (bits per pixel 1, 4, 8, 16, 24 or 32) and an icon.
int ui_add_bitmap_resource(int id, int width, int height, int bits_per_pixel, Ui_colour fill);
int ui_add_icon_resource(int id);

// Registers a window class (styles of UI_CS_*, the icon a resource).
int ui_register_class(unsigned styles, Ui_cursor cursor, Ui_brush brush, int icon, int* class_id);

// Creates a window of a class; the creation handler runs before it
// returns.  UI_ERR_REFUSED (and no window) when the handler returns -1.
int ui_create_window(int class_id, const char* title, unsigned style, unsigned ex_style,
                     const Ui_handlers& handlers, int* window);
// The window's rectangle on the screen.
int ui_window_rect(int window, Ui_rect* rect);
// Gives the window a new size, keeping its position.
int ui_set_window_size(int window, int width, int height);
int ui_center_window(int window);
// Shows the window; its whole client area then waits to be painted.
int ui_show_window(int window);
// Adds a rectangle (null: the whole client area) to the area that waits
// to be painted; erase asks for the background first.
int ui_invalidate_rect(int window, const Ui_rect* rect, bool erase);
// Paints what waits to be painted: the erase handler (when asked for),
// then the paint handler, both clipped to the box around it.
int ui_update_window(int window);
// Closes the window: it is hidden, takes no more drawing or events, and
// the event loop ends.
int ui_close_window(int window);
// 1 while the window is open, 0 when closed or not a window.
int ui_window_open(int window);
// Places a front end may put the pointer on (the terminal front end moves
// it between them with its keys); replaces the earlier list.
int ui_set_pointer_targets(int window, const Ui_rect* rects, int count);

// Bitmaps and device contexts.
int ui_load_bitmap(int resource, int* bitmap);
int ui_bitmap_size(int bitmap, int* width, int* height);
// A memory context compatible with the screen.
int ui_create_compatible_dc(int* dc);
int ui_select_bitmap(int dc, int bitmap);
// A context on the client area of a window, for drawing outside painting;
// ui_release_dc gives it back.
int ui_get_dc(int window, int* dc);
int ui_release_dc(int dc);
// Copies a w x h piece of the source context's bitmap from (sx, sy) to
// (x, y) of a window's context.
int ui_bit_blt(int dc, int x, int y, int w, int h, int source_dc, int sx, int sy);

// Fonts and text.
int ui_create_point_font(const char* face, int point_tenths, int weight, bool italic, int* font);
int ui_select_font(int dc, int font);
int ui_set_text_colour(int dc, Ui_colour colour);
int ui_set_transparent(int dc, bool transparent);
// Draws one line of text from the rectangle's top left, clipped to it.
int ui_draw_text(int dc, const char* text, const Ui_rect* rect);
// The width and height the text takes in the context's font.
int ui_text_extent(int dc, const char* text, int* width, int* height);

// Shows a message with one OK button through the front end and waits for
// it to be dismissed; *answer receives UI_ID_OK.  The message stays in the
// model's list of messages shown.
int ui_message_box(int window, const char* text, Ui_icon icon, int* answer);
