// The event loop of the window model with its two front ends: the event
// script and the terminal dialog.
#include "platform/ui/ui_front_end.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/os/os_env.h"
#include "platform/ui/ui_model.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/ui_window.h"

namespace {

bool inside_client(const Ui_window_record& w, int x, int y) {
  const Ui_rect c = ui_client_rect(w);
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

Ui_window_record* open_window(int window) {
  auto& windows = ui_model().windows;
  auto it = windows.find(window);
  return it == windows.end() || it->second.closed ? nullptr : &it->second;
}

// The pointer arrives at (x, y) of the window: the move handler hears of it.
void pointer_to(int window, int x, int y) {
  Ui_window_record* w = open_window(window);
  if (!w) return;
  w->pointer_inside = true;
  w->pointer_x = x;
  w->pointer_y = y;
  const auto handler = w->handlers.on_mouse_move;
  if (handler) handler(window, x, y);
}

// Writes the state after an event; a failed write is said once.
void save_state(bool* failure_said) {
  if (ui_save_state_to_environment() != UI_OK && !*failure_said) {
    std::fprintf(stderr, "Cannot write the window state to %s\n", os_getenv("GCV_UI_STATE"));
    *failure_said = true;
  }
}

bool parse_int(std::istringstream& words, int* value) {
  std::string word;
  if (!(words >> word)) return false;
  std::size_t used = 0;
  try {
    const long v = std::stol(word, &used, 10);
    if (used != word.size() || v < -1000000 || v > 1000000) return false;
    *value = static_cast<int>(v);
  } catch (...) {
    return false;
  }
  return true;
}

std::string sgr_colour(const char* layer, const Ui_colour& c) {
  return std::string("\x1b[") + layer + ";2;" + std::to_string(c.red) + ';' +
         std::to_string(c.green) + ';' + std::to_string(c.blue) + 'm';
}

// Terminal input in raw mode for the length of a scope.
class Raw_input {
 public:
  explicit Raw_input(int fd) : fd_(fd) {
    active_ = ::tcgetattr(fd, &saved_) == 0;
    if (!active_) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
  }
  ~Raw_input() {
    if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  Raw_input(const Raw_input&) = delete;
  Raw_input& operator=(const Raw_input&) = delete;
  // The rest of an escape sequence: what arrives within a tenth of a second.
  std::string rest_of_sequence() {
    std::string more;
    if (!active_) return more;
    termios wait = saved_;
    ::tcgetattr(fd_, &wait);
    wait.c_cc[VMIN] = 0;
    wait.c_cc[VTIME] = 1;
    ::tcsetattr(fd_, TCSANOW, &wait);
    char buffer[16];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) more.assign(buffer, static_cast<std::size_t>(n));
    return more;
  }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// Reads what one key press sends; empty at the end of the input.
std::string read_key_bytes(int fd) {
  Raw_input raw(fd);
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return std::string();
  }
  std::string bytes(1, c);
  if (c == '\x1b') bytes += raw.rest_of_sequence();
  return bytes;
}

void write_all(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

int ui_parse_event(const std::string& line, Ui_event* event) {
  if (!event) return UI_ERR_NULL_ARGUMENT;
  std::istringstream words(line);
  std::string verb;
  if (!(words >> verb)) {
    *event = Ui_event{};
    return UI_OK;
  }
  Ui_event parsed;
  if (verb == "move" || verb == "release") {
    parsed.kind = verb == "move" ? Ui_event_kind::move : Ui_event_kind::release;
    if (!parse_int(words, &parsed.x) || !parse_int(words, &parsed.y)) return UI_ERR_BAD_EVENT;
  } else if (verb == "key") {
    std::string name;
    if (!(words >> name)) return UI_ERR_BAD_EVENT;
    parsed.kind = Ui_event_kind::key;
    if (name == "escape") parsed.key = UI_KEY_ESCAPE;
    else if (name == "return") parsed.key = UI_KEY_RETURN;
    else if (name == "tab") parsed.key = UI_KEY_TAB;
    else if (name == "space") parsed.key = UI_KEY_SPACE;
    else return UI_ERR_BAD_EVENT;
  } else {
    return UI_ERR_BAD_EVENT;
  }
  std::string extra;
  if (words >> extra) return UI_ERR_BAD_EVENT;
  *event = parsed;
  return UI_OK;
}

int ui_send_event(int window, const Ui_event& event) {
  if (!ui_model().windows.count(window)) return UI_ERR_BAD_HANDLE;
  Ui_window_record* w = open_window(window);
  if (!w) return UI_ERR_WRONG_STATE;
  switch (event.kind) {
    case Ui_event_kind::none:
      break;
    case Ui_event_kind::move:
      if (inside_client(*w, event.x, event.y)) pointer_to(window, event.x, event.y);
      else w->pointer_inside = false;
      break;
    case Ui_event_kind::release:
      if (!inside_client(*w, event.x, event.y)) {
        w->pointer_inside = false;
        break;
      }
      if (!w->pointer_inside || w->pointer_x != event.x || w->pointer_y != event.y)
        pointer_to(window, event.x, event.y);
      if ((w = open_window(window)) != nullptr && w->handlers.on_left_button_up) {
        const auto handler = w->handlers.on_left_button_up;
        handler(window, event.x, event.y);
      }
      break;
    case Ui_event_kind::key:
      if (w->handlers.on_key_up) {
        const auto handler = w->handlers.on_key_up;
        handler(window, event.key);
      }
      break;
  }
  if (ui_window_open(window)) ui_update_window(window);
  return UI_OK;
}

int ui_run_script(int window, std::istream& script) {
  if (!ui_model().windows.count(window)) return UI_ERR_BAD_HANDLE;
  bool failure_said = false;
  ui_set_message_shower(nullptr);
  save_state(&failure_said);
  std::string line;
  int number = 0;
  while (ui_window_open(window)) {
    if (!std::getline(script, line)) {
      ui_close_window(window);
      break;
    }
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Ui_event event;
    if (ui_parse_event(line, &event) != UI_OK) {
      std::fprintf(stderr, "Bad event on line %d: %s\n", number, line.c_str());
      save_state(&failure_said);
      return UI_ERR_BAD_EVENT;
    }
    if (event.kind == Ui_event_kind::none) continue;
    ui_send_event(window, event);
    save_state(&failure_said);
  }
  save_state(&failure_said);
  return UI_OK;
}

Ui_terminal_key ui_decode_terminal_key(std::string_view bytes, std::size_t* used) {
  std::size_t dummy = 0;
  std::size_t& n = used ? *used : dummy;
  n = 0;
  if (bytes.empty()) return Ui_terminal_key::none;
  const char c = bytes[0];
  n = 1;
  switch (c) {
    case '\t': return Ui_terminal_key::next;
    case '\r':
    case '\n': return Ui_terminal_key::enter;
    case '\x03':
    case '\x04': return Ui_terminal_key::quit;
    case '\x1b': break;
    default: {
      // The rest of a UTF-8 character belongs to the same key.
      const unsigned char u = static_cast<unsigned char>(c);
      const std::size_t length = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
      n = std::min(length, bytes.size());
      return Ui_terminal_key::other;
    }
  }
  if (bytes.size() == 1 || (bytes[1] != '[' && bytes[1] != 'O')) return Ui_terminal_key::escape;
  // CSI or SS3: parameters, then one final byte.
  std::size_t i = 2;
  if (bytes[1] == '[')
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20 &&
           static_cast<unsigned char>(bytes[i]) <= 0x3F)
      ++i;
  if (i >= bytes.size()) {
    n = bytes.size();
    return Ui_terminal_key::other;
  }
  n = i + 1;
  const bool plain = i == 2;
  switch (bytes[i]) {
    case 'A':
    case 'D': return plain ? Ui_terminal_key::previous : Ui_terminal_key::other;
    case 'B':
    case 'C': return plain ? Ui_terminal_key::next : Ui_terminal_key::other;
    case 'Z': return bytes[1] == '[' && plain ? Ui_terminal_key::previous : Ui_terminal_key::other;
    default: return Ui_terminal_key::other;
  }
}

std::string ui_render_terminal(int window) {
  const Ui_model& m = ui_model();
  auto it = m.windows.find(window);
  if (it == m.windows.end()) return std::string();
  const Ui_window_record& w = it->second;
  constexpr int cell_width = 14;
  constexpr int cell_height = 24;
  const Ui_rect client = ui_client_rect(w);
  const int columns = (client.right + cell_width - 1) / cell_width;
  const int rows = (client.bottom + cell_height - 1) / cell_height;
  struct Cell {
    std::string text = " ";
    bool has_fg = false, has_bg = false, bold = false, italic = false;
    Ui_colour fg, bg;
  };
  std::vector<Cell> cells(static_cast<std::size_t>(columns) * rows);
  auto cell = [&](int column, int row) -> Cell* {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return nullptr;
    return &cells[static_cast<std::size_t>(row) * columns + column];
  };
  for (const Ui_drawing& d : w.surface) {
    if (d.kind == Ui_drawing::blit) {
      const Ui_colour fill =
          m.bitmap_resources.at(m.bitmaps.at(d.bitmap).resource).fill;
      for (int row = d.box.top / cell_height; row * cell_height < d.box.bottom; ++row)
        for (int col = d.box.left / cell_width; col * cell_width < d.box.right; ++col)
          if (Cell* c = cell(col, row)) *c = Cell{" ", false, true, false, false, {}, fill};
      continue;
    }
    const Ui_font_record& font = m.fonts.at(d.font);
    const int row = d.box.top / cell_height;
    std::size_t at = 0;
    for (int index = 0; at < d.content.size(); ++index) {
      std::size_t length = 1;
      const unsigned char u = static_cast<unsigned char>(d.content[at]);
      if (u >= 0xC0) length = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
      const int x = d.x + index * font.advance;
      if (x >= d.box.left && x < d.box.right) {
        if (Cell* c = cell(x / cell_width, row)) {
          c->text = d.content.substr(at, length);
          c->has_fg = true;
          c->fg = d.colour;
          c->bold = font.weight >= 700;
          c->italic = font.italic;
        }
      }
      at += length;
    }
  }
  // Attributes are written where they change.
  auto attributes = [](const Cell& c) {
    std::string a = "\x1b[0m";
    if (c.bold) a += "\x1b[1m";
    if (c.italic) a += "\x1b[3m";
    if (c.has_fg) a += sgr_colour("38", c.fg);
    if (c.has_bg) a += sgr_colour("48", c.bg);
    return a;
  };
  std::string out = "\x1b[H\x1b[2J";
  for (int row = 0; row < rows; ++row) {
    std::string current;
    for (int col = 0; col < columns; ++col) {
      const Cell& c = *cell(col, row);
      const std::string a = attributes(c);
      if (a != current) out += current = a;
      out += c.text;
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

int ui_run_terminal(int window, int in_fd, int out_fd) {
  if (!ui_model().windows.count(window)) return UI_ERR_BAD_HANDLE;
  bool failure_said = false;
  ui_set_message_shower([in_fd, out_fd](const Ui_message_record& message) {
    write_all(out_fd, "\r\n\x1b[1m" + message.text + "\x1b[0m\r\n(press a key)\r\n");
    read_key_bytes(in_fd);
  });
  save_state(&failure_said);
  int target = -1;
  while (ui_window_open(window)) {
    write_all(out_fd, ui_render_terminal(window));
    const std::string bytes = read_key_bytes(in_fd);
    if (bytes.empty()) {
      ui_close_window(window);
      break;
    }
    std::size_t at = 0;
    while (at < bytes.size() && ui_window_open(window)) {
      std::size_t used = 0;
      const Ui_terminal_key key = ui_decode_terminal_key(std::string_view(bytes).substr(at), &used);
      at += used == 0 ? 1 : used;
      const Ui_window_record& w = ui_model().windows.at(window);
      const int count = static_cast<int>(w.targets.size());
      Ui_event event;
      switch (key) {
        case Ui_terminal_key::next:
        case Ui_terminal_key::previous:
          if (count == 0) break;
          target = key == Ui_terminal_key::next ? (target + 1) % count
                                                : (target <= 0 ? count - 1 : target - 1);
          event.kind = Ui_event_kind::move;
          event.x = (w.targets[target].left + w.targets[target].right) / 2;
          event.y = (w.targets[target].top + w.targets[target].bottom) / 2;
          break;
        case Ui_terminal_key::enter:
          if (!w.pointer_inside) break;
          event.kind = Ui_event_kind::release;
          event.x = w.pointer_x;
          event.y = w.pointer_y;
          break;
        case Ui_terminal_key::escape:
          event.kind = Ui_event_kind::key;
          event.key = UI_KEY_ESCAPE;
          break;
        case Ui_terminal_key::quit:
          ui_close_window(window);
          break;
        case Ui_terminal_key::none:
        case Ui_terminal_key::other:
          break;
      }
      if (event.kind != Ui_event_kind::none) ui_send_event(window, event);
      save_state(&failure_said);
    }
  }
  write_all(out_fd, "\x1b[0m\r\n");
  ui_set_message_shower(nullptr);
  save_state(&failure_said);
  return UI_OK;
}

int ui_run(int window) {
  if (::isatty(STDIN_FILENO) == 1) return ui_run_terminal(window, STDIN_FILENO, STDOUT_FILENO);
  return ui_run_script(window, std::cin);
}
