// The window model: argument checks, the fault table, what a window's
// surface keeps, painting, the state text, the event script and the keys
// of the terminal dialog.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ui_faults.h"
#include "platform/ui/ui_front_end.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/ui_window.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr Ui_colour grey{128, 128, 128};

// A shown 200 x 100 window over a bitmap of one fill, with handlers that
// note what they heard and paint the background and one text.
class UiWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_reset();
    ASSERT_EQ(ui_add_icon_resource(1), UI_OK);
    ASSERT_EQ(ui_add_bitmap_resource(2, 200, 100, 8, grey), UI_OK);
    ASSERT_EQ(ui_register_class(UI_CS_VREDRAW, UI_CURSOR_ARROW, UI_BRUSH_WINDOW, 1, &class_), UI_OK);
    ASSERT_EQ(ui_load_bitmap(2, &bitmap_), UI_OK);
    ASSERT_EQ(ui_create_compatible_dc(&memory_), UI_OK);
    ASSERT_EQ(ui_select_bitmap(memory_, bitmap_), UI_OK);
    ASSERT_EQ(ui_create_point_font("Sans", 180, 400, false, &font_), UI_OK);
    Ui_handlers h;
    h.on_erase_background = [this](int, int dc) {
      heard_ += "erase;";
      return ui_bit_blt(dc, 0, 0, 200, 100, memory_, 0, 0) == UI_OK;
    };
    h.on_paint = [this](int, int dc) {
      heard_ += "paint;";
      ui_select_font(dc, font_);
      const Ui_rect r{10, 10, 190, 40};
      ui_draw_text(dc, "painted", &r);
    };
    h.on_mouse_move = [this](int, int x, int y) {
      heard_ += "move " + std::to_string(x) + " " + std::to_string(y) + ";";
    };
    h.on_left_button_up = [this](int, int x, int y) {
      heard_ += "release " + std::to_string(x) + " " + std::to_string(y) + ";";
    };
    h.on_key_up = [this](int w, int key) {
      heard_ += "key " + std::to_string(key) + ";";
      if (key == UI_KEY_ESCAPE) ui_close_window(w);
    };
    ASSERT_EQ(ui_create_window(class_, "Test", UI_WS_POPUP, 0, h, &window_), UI_OK);
    ASSERT_EQ(ui_set_window_size(window_, 200, 100), UI_OK);
    ASSERT_EQ(ui_show_window(window_), UI_OK);
    ASSERT_EQ(ui_update_window(window_), UI_OK);
    heard_.clear();
  }
  void TearDown() override {
    ui_faults_off();
    ui_reset();
  }
  // The surface lines of the state text.
  std::vector<std::string> surface() const {
    std::vector<std::string> lines;
    std::istringstream in(ui_state_text());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("  blit ", 0) == 0 || line.rfind("  text ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
  }

  int class_ = 0, bitmap_ = 0, memory_ = 0, font_ = 0, window_ = 0;
  std::string heard_;
};

TEST_F(UiWindowTest, ShowingPaintsTheBackgroundThenTheText) {
  // An 18-point font is 24 pixels high and 14 wide a character.
  EXPECT_EQ(surface(), (std::vector<std::string>{
                           "blit 0 0 200 100 bitmap 1 from 0 0",
                           "text 10 10 108 34 at 10 10 font 1 colour 0 0 0 transparent 0 \"painted\""}));
  int width = 0, height = 0;
  EXPECT_EQ(ui_text_extent(memory_, "x", &width, &height), UI_ERR_WRONG_STATE);  // no font yet
  ASSERT_EQ(ui_select_font(memory_, font_), UI_OK);
  EXPECT_EQ(ui_text_extent(memory_, "Gr\xc3\xbc\xc3\x9f" "e", &width, &height), UI_OK);
  EXPECT_EQ(width, 5 * 14);  // characters, not bytes
  EXPECT_EQ(height, 24);
}

TEST_F(UiWindowTest, BitmapCopyCoversWhatLiesWhollyUnderIt) {
  int dc = 0;
  ASSERT_EQ(ui_get_dc(window_, &dc), UI_OK);
  ASSERT_EQ(ui_select_font(dc, font_), UI_OK);
  const Ui_rect a{0, 50, 200, 100};
  ASSERT_EQ(ui_draw_text(dc, "below", &a), UI_OK);
  // Clipped to its rectangle: a text wider than it keeps only its part.
  const Ui_rect narrow{150, 70, 180, 100};
  ASSERT_EQ(ui_draw_text(dc, "clipped", &narrow), UI_OK);
  ASSERT_EQ(ui_release_dc(dc), UI_OK);
  // Repainting the top half erases and repaints there only: the first text
  // goes, the two below stay.
  const Ui_rect top{0, 0, 200, 50};
  ASSERT_EQ(ui_invalidate_rect(window_, &top, true), UI_OK);
  ASSERT_EQ(ui_update_window(window_), UI_OK);
  EXPECT_EQ(heard_, "erase;paint;");
  EXPECT_EQ(surface(), (std::vector<std::string>{
                           "blit 0 0 200 100 bitmap 1 from 0 0",
                           "text 0 50 70 74 at 0 50 font 1 colour 0 0 0 transparent 0 \"below\"",
                           "text 150 70 180 94 at 150 70 font 1 colour 0 0 0 transparent 0 \"clipped\"",
                           "blit 0 0 200 50 bitmap 1 from 0 0",
                           "text 10 10 108 34 at 10 10 font 1 colour 0 0 0 transparent 0 \"painted\""}));
  // Nothing waits to be painted any more; without erase only the paint.
  heard_.clear();
  ASSERT_EQ(ui_update_window(window_), UI_OK);
  EXPECT_EQ(heard_, "");
  ASSERT_EQ(ui_invalidate_rect(window_, &top, false), UI_OK);
  ASSERT_EQ(ui_update_window(window_), UI_OK);
  EXPECT_EQ(heard_, "paint;");
}

TEST_F(UiWindowTest, PaintingIsClippedToWhatWaited) {
  // Waiting: a box away from the painted text; the paint draws nothing.
  const Ui_rect corner{150, 60, 200, 100};
  ASSERT_EQ(ui_invalidate_rect(window_, &corner, false), UI_OK);
  const std::vector<std::string> before = surface();
  ASSERT_EQ(ui_update_window(window_), UI_OK);
  EXPECT_EQ(heard_, "paint;");
  EXPECT_EQ(surface(), before);
  // Two boxes wait as the box around both.
  const Ui_rect a{0, 0, 10, 10}, b{50, 50, 60, 60};
  ASSERT_EQ(ui_invalidate_rect(window_, &a, false), UI_OK);
  ASSERT_EQ(ui_invalidate_rect(window_, &b, true), UI_OK);
  EXPECT_NE(ui_state_text().find("  update 0 0 60 60 erase 1\n"), std::string::npos);
}

TEST_F(UiWindowTest, RoutinesCheckTheirArguments) {
  int out = 0;
  int w = 0, h = 0;
  const Ui_rect r{0, 0, 10, 10};
  const Ui_rect empty{5, 5, 5, 9};
  const Ui_handlers none;
  struct Case {
    const char* what;
    int result;
    int expected;
  };
  const Case cases[] = {
      {"bitmap of no depth", ui_add_bitmap_resource(3, 10, 10, 7, grey), UI_ERR_BAD_ARGUMENT},
      {"bitmap of no size", ui_add_bitmap_resource(3, 0, 10, 8, grey), UI_ERR_BAD_ARGUMENT},
      {"fill out of range", ui_add_bitmap_resource(3, 10, 10, 8, {256, 0, 0}), UI_ERR_BAD_ARGUMENT},
      {"class with unknown style", ui_register_class(0x100, UI_CURSOR_ARROW, UI_BRUSH_WINDOW, 1, &out), UI_ERR_BAD_ARGUMENT},
      {"class with no icon", ui_register_class(0, UI_CURSOR_ARROW, UI_BRUSH_WINDOW, 9, &out), UI_ERR_NO_RESOURCE},
      {"class into null", ui_register_class(0, UI_CURSOR_ARROW, UI_BRUSH_WINDOW, 1, nullptr), UI_ERR_NULL_ARGUMENT},
      {"window of no class", ui_create_window(99, "x", 0, 0, none, &out), UI_ERR_BAD_HANDLE},
      {"window without title", ui_create_window(class_, nullptr, 0, 0, none, &out), UI_ERR_NULL_ARGUMENT},
      {"window with unknown style", ui_create_window(class_, "x", 0x1, 0, none, &out), UI_ERR_BAD_ARGUMENT},
      {"size of no window", ui_set_window_size(99, 1, 1), UI_ERR_BAD_HANDLE},
      {"negative size", ui_set_window_size(window_, -1, 1), UI_ERR_BAD_ARGUMENT},
      {"bitmap of no resource", ui_load_bitmap(99, &out), UI_ERR_NO_RESOURCE},
      {"size of no bitmap", ui_bitmap_size(99, &w, &h), UI_ERR_BAD_HANDLE},
      {"bitmap into no context", ui_select_bitmap(99, bitmap_), UI_ERR_BAD_HANDLE},
      {"font without face", ui_create_point_font("", 100, 400, false, &out), UI_ERR_BAD_ARGUMENT},
      {"font of no size", ui_create_point_font("Sans", 0, 400, false, &out), UI_ERR_BAD_ARGUMENT},
      {"font too heavy", ui_create_point_font("Sans", 100, 1001, false, &out), UI_ERR_BAD_ARGUMENT},
      {"no font", ui_select_font(memory_, 99), UI_ERR_BAD_HANDLE},
      {"colour out of range", ui_set_text_colour(memory_, {0, -1, 0}), UI_ERR_BAD_ARGUMENT},
      {"text into a memory context", ui_select_font(memory_, font_) == UI_OK ? ui_draw_text(memory_, "x", &r) : 0, UI_ERR_WRONG_STATE},
      {"text without rectangle", ui_draw_text(memory_, "x", nullptr), UI_ERR_NULL_ARGUMENT},
      {"copy from a context without bitmap", ui_create_compatible_dc(&out) == UI_OK ? ui_bit_blt(memory_, 0, 0, 1, 1, out, 0, 0) : 0, UI_ERR_WRONG_STATE},
      {"copy of negative size", ui_bit_blt(memory_, 0, 0, -1, 1, memory_, 0, 0), UI_ERR_BAD_ARGUMENT},
      {"release of a memory context", ui_release_dc(memory_), UI_ERR_WRONG_STATE},
      {"message without text", ui_message_box(window_, nullptr, UI_ICON_ERROR, &out), UI_ERR_NULL_ARGUMENT},
      {"message of no window", ui_message_box(99, "x", UI_ICON_ERROR, &out), UI_ERR_BAD_HANDLE},
      {"targets of no size", ui_set_pointer_targets(window_, &r, -1), UI_ERR_BAD_ARGUMENT},
      {"empty target", ui_set_pointer_targets(window_, &empty, 1), UI_ERR_BAD_ARGUMENT},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST_F(UiWindowTest, ClosedWindowTakesNothingMore) {
  int dc = 0;
  ASSERT_EQ(ui_get_dc(window_, &dc), UI_OK);
  ASSERT_EQ(ui_close_window(window_), UI_OK);
  EXPECT_EQ(ui_window_open(window_), 0);
  EXPECT_EQ(ui_close_window(window_), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_show_window(window_), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_invalidate_rect(window_, nullptr, true), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_update_window(window_), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_get_dc(window_, &dc), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_bit_blt(dc, 0, 0, 10, 10, memory_, 0, 0), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_send_event(window_, {Ui_event_kind::key, 0, 0, UI_KEY_ESCAPE}), UI_ERR_WRONG_STATE);
  EXPECT_EQ(ui_send_event(99, {}), UI_ERR_BAD_HANDLE);
  EXPECT_EQ(heard_, "");
}

TEST_F(UiWindowTest, RefusedWindowIsNotMade) {
  Ui_handlers refusing;
  refusing.on_create = [](int) { return -1; };
  int w = 0;
  EXPECT_EQ(ui_create_window(class_, "No", UI_WS_POPUP, 0, refusing, &w), UI_ERR_REFUSED);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(ui_state_text().find("\"No\""), std::string::npos);
}

TEST_F(UiWindowTest, FaultTableFailsTheChosenCall) {
  int out = 0;
  ui_fault_set("ui_load_bitmap", 2, UI_ERR_FAILED);
  EXPECT_EQ(ui_load_bitmap(2, &out), UI_OK);
  EXPECT_EQ(ui_load_bitmap(2, &out), UI_ERR_FAILED);
  EXPECT_EQ(ui_load_bitmap(2, &out), UI_OK);
  ui_fault_set("ui_draw_text", 1, UI_ERR_BAD_HANDLE);
  const Ui_rect r{0, 0, 10, 10};
  EXPECT_EQ(ui_draw_text(memory_, "x", &r), UI_ERR_BAD_HANDLE);
  ui_faults_off();
  EXPECT_EQ(ui_load_bitmap(2, &out), UI_OK);
  // Only failures can be set.
  ui_fault_set("ui_load_bitmap", 1, 5);
  EXPECT_EQ(ui_load_bitmap(2, &out), UI_OK);
}

TEST_F(UiWindowTest, StateTextQuotesItsTexts) {
  int w = 0;
  ASSERT_EQ(ui_create_window(class_, "a \"b\" \\ c\n\x01\xc3\xa9", 0, UI_WS_EX_CLIENTEDGE, {}, &w),
            UI_OK);
  const std::string state = ui_state_text();
  EXPECT_EQ(state.rfind("platform_ui 1\nscreen 1280 1024\n", 0), 0u);
  EXPECT_NE(state.find("window 2 class 1 \"a \\\"b\\\" \\\\ c\\n\\x01\xc3\xa9\" style 0x00000000 "
                       "ex_style 0x00000200 rect 0 0 0 0 shown 0 closed 0\n"),
            std::string::npos);
  EXPECT_EQ(state.substr(state.size() - 4), "end\n");
}

TEST_F(UiWindowTest, StateGoesToItsFileByRename) {
  Temp_folder folder;
  const std::string path = folder.path("state");
  EXPECT_EQ(ui_save_state(path.c_str()), UI_OK);
  EXPECT_EQ(read_whole_file(path), ui_state_text());
  EXPECT_EQ(ui_save_state(folder.path("no folder/state").c_str()), UI_ERR_FAILED);
  EXPECT_EQ(ui_save_state(nullptr), UI_ERR_NULL_ARGUMENT);
  ui_fault_set("ui_save_state", 1, UI_ERR_FAILED);
  EXPECT_EQ(ui_save_state(path.c_str()), UI_ERR_FAILED);
  // Only the state file is in the folder: no temporary file stays.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(::rmdir(folder.path().c_str()), 0);
}

TEST_F(UiWindowTest, EventScriptLines) {
  struct Case {
    const char* line;
    int result;
    Ui_event_kind kind;
    int x, y, key;
  };
  const Case cases[] = {
      {"move 12 -3", UI_OK, Ui_event_kind::move, 12, -3, 0},
      {"  release 0 99 ", UI_OK, Ui_event_kind::release, 0, 99, 0},
      {"key escape", UI_OK, Ui_event_kind::key, 0, 0, UI_KEY_ESCAPE},
      {"key return", UI_OK, Ui_event_kind::key, 0, 0, UI_KEY_RETURN},
      {"", UI_OK, Ui_event_kind::none, 0, 0, 0},
      {"move 1", UI_ERR_BAD_EVENT, Ui_event_kind::none, 0, 0, 0},
      {"move 1 2 3", UI_ERR_BAD_EVENT, Ui_event_kind::none, 0, 0, 0},
      {"move 1x 2", UI_ERR_BAD_EVENT, Ui_event_kind::none, 0, 0, 0},
      {"move 99999999999 2", UI_ERR_BAD_EVENT, Ui_event_kind::none, 0, 0, 0},
      {"key f1", UI_ERR_BAD_EVENT, Ui_event_kind::none, 0, 0, 0},
      {"click 1 2", UI_ERR_BAD_EVENT, Ui_event_kind::none, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Ui_event e;
    EXPECT_EQ(ui_parse_event(c.line, &e), c.result) << c.line;
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.x, c.x) << c.line;
    EXPECT_EQ(e.y, c.y) << c.line;
    EXPECT_EQ(e.key, c.key) << c.line;
  }
}

TEST_F(UiWindowTest, EventsReachTheHandlersAsAPointerWould) {
  // A release away from the pointer moves it there first; a release where
  // it is does not; outside the client area nothing is heard.
  std::istringstream script(
      "move 5 5\nrelease 5 5\nrelease 20 30\nmove 200 50\nrelease -1 0\n\nkey tab\nkey escape\n"
      "move 1 1\n");
  EXPECT_EQ(ui_run_script(window_, script), UI_OK);
  EXPECT_EQ(heard_, "move 5 5;release 5 5;move 20 30;release 20 30;key 9;key 27;");
  EXPECT_EQ(ui_window_open(window_), 0);
  // The end of the script closes the window.
  SetUp();
  std::istringstream empty("move 3 3\n");
  EXPECT_EQ(ui_run_script(window_, empty), UI_OK);
  EXPECT_EQ(heard_, "move 3 3;");
  EXPECT_EQ(ui_window_open(window_), 0);
  // A bad line stops the loop with the window open.
  SetUp();
  std::istringstream bad("move 3 3\nnonsense\nmove 4 4\n");
  EXPECT_EQ(ui_run_script(window_, bad), UI_ERR_BAD_EVENT);
  EXPECT_EQ(heard_, "move 3 3;");
  EXPECT_EQ(ui_window_open(window_), 1);
}

TEST_F(UiWindowTest, TerminalKeys) {
  struct Case {
    std::string bytes;
    Ui_terminal_key key;
    std::size_t used;
  };
  const Case cases[] = {
      {"\t", Ui_terminal_key::next, 1},          {"\x1b[B", Ui_terminal_key::next, 3},
      {"\x1b[C", Ui_terminal_key::next, 3},      {"\x1bOB", Ui_terminal_key::next, 3},
      {"\x1b[A", Ui_terminal_key::previous, 3},  {"\x1b[D", Ui_terminal_key::previous, 3},
      {"\x1b[Z", Ui_terminal_key::previous, 3},  {"\r", Ui_terminal_key::enter, 1},
      {"\n", Ui_terminal_key::enter, 1},         {"\x1b", Ui_terminal_key::escape, 1},
      {"\x1bx", Ui_terminal_key::escape, 1},     {"\x03", Ui_terminal_key::quit, 1},
      {"\x04", Ui_terminal_key::quit, 1},        {"\x1b[1;5A", Ui_terminal_key::other, 6},
      {"\x1b[15~", Ui_terminal_key::other, 5},   {"\x1b[", Ui_terminal_key::other, 2},
      {"\xc3\xa9x", Ui_terminal_key::other, 2},  {"", Ui_terminal_key::none, 0},
      {"\x1b[B\t", Ui_terminal_key::next, 3},
  };
  for (const Case& c : cases) {
    std::size_t used = 99;
    EXPECT_EQ(ui_decode_terminal_key(c.bytes, &used), c.key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(used, c.used) << testing::PrintToString(c.bytes);
  }
}

TEST_F(UiWindowTest, TerminalDrawingShowsTheTextsInTheirColours) {
  int dc = 0;
  ASSERT_EQ(ui_get_dc(window_, &dc), UI_OK);
  ASSERT_EQ(ui_select_font(dc, font_), UI_OK);
  ASSERT_EQ(ui_set_text_colour(dc, {1, 2, 3}), UI_OK);
  const Ui_rect r{28, 48, 200, 100};
  ASSERT_EQ(ui_draw_text(dc, "Hi", &r), UI_OK);
  const std::string screen = ui_render_terminal(window_);
  // 200 x 100 pixels: 15 columns, 5 rows; "Hi" from column 2 of row 2.
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = screen.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  EXPECT_EQ(rows, 5u);
  EXPECT_NE(screen.find("\x1b[38;2;1;2;3m\x1b[48;2;128;128;128mHi"), std::string::npos);
  EXPECT_NE(screen.find("painted"), std::string::npos);
  EXPECT_EQ(ui_render_terminal(99), "");
}

}  // namespace
