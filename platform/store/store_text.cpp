// The text form of a store.  One item per line, the items of a line
// separated by single blanks, every line ended by a line feed:
//
//   gcv_store 1 <layer> <layer version>
//   setting <name> <value>               one per setting of the layer, in name order
//   <tag> <type> <value> ...             one per object, in tag order
//   end <number of objects>
//
// A value is its kind letter joined to its count, then its items:
//
//   i<n> <n integers>                    i3 1 0 -7
//   r<n> <n reals>                       r2 0.1 -2.5e-07
//   l<n> <n tags>                        l2 7 0      (a link: 0 is none, any other tag names
//                                                     an object of the same text)
//   t<n>:<text>                          t9:VXL/HE_ID   (n bytes; a byte outside '!'..'~',
//                                                     and '%', written as %XX in upper-case hex)
//
// Reals are written with the fewest digits that read back to the same
// double, in the "C" form whatever the process locale; integers in decimal.
// The types and the order and kinds of their values are the layer's (its
// schema); a layer documents its own types at the top of its source.  For
// example, a kernel session of one point and one circle:
//
//   gcv_store 1 parasolid 1
//   setting interface_parameters i2 1 0
//   3 point r3 0.1 0 -0.25
//   4 circle r10 0 0 0 0 0 1 1 0 0 0.05
//   end 2
//
// A load reads the whole text before it changes anything: the header must
// name the store's layer and a version from the schema's oldest to its
// present one (a save always writes the present one) and hold only types
// its version has, every setting of the schema must come
// once, every object line must have its type's values, every link must name
// an object of the text, the last line must be the end line with the number
// of objects, and the layer must accept every object and setting.
#include "platform/store/store_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int text_form_version = 1;

void put_real(std::string& out, double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void put_int(std::string& out, long long value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

bool plain_byte(unsigned char c) { return c >= 0x21 && c <= 0x7e && c != '%'; }

void put_property(std::string& out, const Store_property& p) {
  out += static_cast<char>(p.kind);
  switch (p.kind) {
    case Store_kind::ints:
    case Store_kind::links:
      put_int(out, static_cast<long long>(p.ints.size()));
      for (int v : p.ints) {
        out += ' ';
        put_int(out, v);
      }
      break;
    case Store_kind::reals:
      put_int(out, static_cast<long long>(p.reals.size()));
      for (double v : p.reals) {
        out += ' ';
        put_real(out, v);
      }
      break;
    case Store_kind::text: {
      static const char hex[] = "0123456789ABCDEF";
      put_int(out, static_cast<long long>(p.text.size()));
      out += ':';
      // Plain bytes as they are, each other byte as %XX, written in place
      // once the room is made (a kernel body's text is long, its blanks
      // many).
      const std::string& t = p.text;
      std::size_t escaped = 0;
      for (const char c : t) escaped += plain_byte(static_cast<unsigned char>(c)) ? 0 : 1;
      const std::size_t at = out.size();
      out.resize(at + t.size() + 2 * escaped);
      char* to = out.data() + at;
      for (const char c : t) {
        const auto b = static_cast<unsigned char>(c);
        if (plain_byte(b)) {
          *to++ = c;
        } else {
          to[0] = '%';
          to[1] = hex[b >> 4];
          to[2] = hex[b & 15];
          to += 3;
        }
      }
      break;
    }
  }
}

// The line's tokens into `tokens` (their room kept from line to line).
// Most items are a few bytes, looked at byte by byte; the rest of a long
// one (a text) is searched by the C library.
void split_blanks(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  const char* at = line.data();
  const char* const end = at + line.size();
  while (true) {
    const char* const near = end - at > 16 ? at + 16 : end;
    const char* blank = at;
    while (blank < near && *blank != ' ') ++blank;
    if (blank == near && near < end) {
      blank = static_cast<const char*>(std::memchr(near, ' ', static_cast<std::size_t>(end - near)));
      if (!blank) blank = end;
    }
    tokens.emplace_back(at, static_cast<std::size_t>(blank - at));
    if (blank == end) break;
    at = blank + 1;
  }
}

template <typename T>
bool read_number(std::string_view token, T& value) {
  if (token.empty()) return false;
  const char* end = token.data() + token.size();
  // Most items are a few digits: read here as from_chars reads them (an
  // optional minus for a signed type, then the digits; nine digits fit any
  // type of 32 bits or more); longer ones by it.
  if constexpr (std::is_integral_v<T> && std::numeric_limits<T>::digits >= 31) {
    const char* p = token.data();
    const bool negative = std::is_signed_v<T> && *p == '-';
    if (negative) ++p;
    if (p < end && end - p <= 9) {
      long long v = 0;
      const char* q = p;
      for (; q < end && static_cast<unsigned char>(*q - '0') < 10; ++q) v = v * 10 + (*q - '0');
      if (q == end) {
        value = static_cast<T>(negative ? -v : v);
        return true;
      }
    }
  }
  const auto result = std::from_chars(token.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

bool read_real(std::string_view token, double& value) {
  if (!read_number(token, value)) return false;
  return std::isfinite(value);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Per byte value: whether it is written as it is in a text, and the value
// of a hex digit of an escape (-1 for any other byte).
struct Byte_classes {
  signed char plain[256];
  signed char hex[256];
};

const Byte_classes& byte_classes() {
  static const Byte_classes classes = [] {
    Byte_classes c{};
    for (int b = 0; b < 256; ++b) {
      c.plain[b] = plain_byte(static_cast<unsigned char>(b)) ? 1 : 0;
      c.hex[b] = static_cast<signed char>(hex_digit(static_cast<char>(b)));
    }
    return c;
  }();
  return classes;
}

// Reads the value that starts at tokens[at] and advances at past it;
// false with the reason.
bool read_property(const std::vector<std::string_view>& tokens, std::size_t& at, Store_property& p,
                   std::string& why) {
  const std::string_view head = tokens[at++];
  if (head.empty()) {
    why = "an empty item";
    return false;
  }
  const char letter = head[0];
  if (letter == 't') {
    const std::size_t colon = head.find(':');
    std::size_t count = 0;
    if (colon == std::string_view::npos || !read_number(head.substr(1, colon - 1), count)) {
      why = "a text value without its length";
      return false;
    }
    p.kind = Store_kind::text;
    const std::string_view body = head.substr(colon + 1);
    if (count > body.size()) {
      why = "a text shorter than its length";
      return false;
    }
    // The bytes go straight into the text of the length it says; those
    // beyond it are still read for their faults, and counted.
    p.text.resize(count);
    char* const out = p.text.data();
    const auto* const in = reinterpret_cast<const unsigned char*>(body.data());
    const std::size_t size = body.size();
    const Byte_classes& classes = byte_classes();
    std::size_t n = 0, i = 0;
    for (; i < size; ++n) {
      const unsigned char c = in[i];
      const signed char plain = classes.plain[c];
      int byte = c;
      if (plain == 0) {
        if (c != '%') {
          why = "a byte in a text that should have been escaped";
          return false;
        }
        const int high = i + 2 < size ? classes.hex[in[i + 1]] : -1;
        const int low = i + 2 < size ? classes.hex[in[i + 2]] : -1;
        if (high < 0 || low < 0) {
          why = "a bad escape in a text";
          return false;
        }
        byte = high * 16 + low;
        i += 3;
      } else {
        ++i;
      }
      if (n < count) out[n] = static_cast<char>(byte);
    }
    if (n != count) {
      why = "a text of another length than it says";
      return false;
    }
    return true;
  }
  if (letter != 'i' && letter != 'r' && letter != 'l') {
    why = "an item of no known kind";
    return false;
  }
  std::size_t count = 0;
  if (!read_number(head.substr(1), count)) {
    why = "a value without its count";
    return false;
  }
  if (count > tokens.size() - at) {
    why = "a value with fewer items than its count";
    return false;
  }
  p.kind = static_cast<Store_kind>(letter);
  if (letter == 'r') {
    p.reals.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      if (!read_real(tokens[at++], p.reals[k])) {
        why = "a real that is not a finite number";
        return false;
      }
    }
    return true;
  }
  p.ints.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    if (!read_number(tokens[at++], p.ints[k]) || (letter == 'l' && p.ints[k] < 0)) {
      why = letter == 'l' ? "a link that is not a tag" : "an integer out of range";
      return false;
    }
  }
  return true;
}

int type_index(const Store_schema& schema, std::string_view name) {
  for (std::size_t i = 0; i < schema.types.size(); ++i)
    if (schema.types[i].name == name) return static_cast<int>(i);
  return -1;
}

int refuse(std::string* reason, std::size_t line, const std::string& why) {
  if (reason) *reason = "line " + std::to_string(line) + ": " + why;
  return -1;
}

int file_failure(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return -2;
}

}  // namespace

namespace {

// The bytes of the object's line in the text, but for its tag and type.
std::size_t line_bytes(const Store_object& object, std::string& scratch) {
  scratch.clear();
  for (const Store_property& p : object.properties) {
    scratch += ' ';
    put_property(scratch, p);
  }
  return scratch.size() + 24;
}

}  // namespace

std::string store_save_text(const Store& store) {
  // The objects in tag order, and room for the text as the lines of every
  // 64th object met in the table foretell it, an eighth beyond: a pass over
  // every value only to size the text costs a large model more than the
  // rest of the save, room sized short has the text copied as it grows
  // (and the memory of each copy touched), and room for the worst case of
  // every value is several times the text.
  std::vector<std::pair<int, const Store_object*>> objects;
  objects.reserve(store.objects.size());
  std::string scratch;
  std::size_t sampled = 0, sampled_bytes = 0;
  for (const auto& [tag, object] : store.objects) {
    if (objects.size() % 64 == 0) {
      sampled_bytes += line_bytes(object, scratch);
      ++sampled;
    }
    objects.emplace_back(tag, &object);
  }
  std::size_t room = 4096 + (sampled == 0 ? 0 : sampled_bytes / sampled * objects.size() / 8 * 9);
  for (const auto& [name, value] : store.settings) {
    scratch.clear();
    put_property(scratch, value);
    room += 16 + name.size() + scratch.size();
  }
  // Tags count up from 1 and are seldom many more than the objects: then
  // each object is put in its place by its tag, else the objects are sorted.
  const long long span = store.next_tag;
  bool placed = span <= 4 * static_cast<long long>(objects.size()) + 1024;
  if (placed) {
    std::vector<const Store_object*> by_tag(static_cast<std::size_t>(span), nullptr);
    for (const auto& [tag, object] : objects) {
      if (tag <= 0 || tag >= span) {
        placed = false;
        break;
      }
      by_tag[static_cast<std::size_t>(tag)] = object;
    }
    if (placed) {
      objects.clear();
      for (std::size_t tag = 1; tag < by_tag.size(); ++tag)
        if (by_tag[tag]) objects.emplace_back(static_cast<int>(tag), by_tag[tag]);
    }
  }
  if (!placed)
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  out.reserve(room);
  out += "gcv_store ";
  put_int(out, text_form_version);
  out += ' ';
  out += store.schema ? store.schema->layer : std::string("none");
  out += ' ';
  put_int(out, store.schema ? store.schema->version : 0);
  out += '\n';
  for (const auto& [name, value] : store.settings) {
    out += "setting ";
    out += name;
    out += ' ';
    put_property(out, value);
    out += '\n';
  }
  static const std::string unknown = "unknown";
  for (const auto& [tag, object] : objects) {
    put_int(out, tag);
    out += ' ';
    const Store_type* type =
        store.schema && object->type >= 0 && object->type < static_cast<int>(store.schema->types.size())
            ? &store.schema->types[object->type]
            : nullptr;
    out += type ? type->name : unknown;
    // The properties of a version to come are not written yet.
    std::size_t written = object->properties.size();
    if (type) {
      const std::size_t first_later = type->layout.size() - type->later.size();
      for (std::size_t k = 0; k < type->later.size() && written == object->properties.size(); ++k)
        if (type->later[k].since > store.schema->version) written = std::min(written, first_later + k);
    }
    for (std::size_t k = 0; k < written; ++k) {
      out += ' ';
      put_property(out, object->properties[k]);
    }
    out += '\n';
  }
  out += "end ";
  put_int(out, static_cast<long long>(objects.size()));
  out += '\n';
  return out;
}

int store_load_text(Store& store, std::string_view text, std::string* reason) {
  if (!store.schema) return refuse(reason, 0, "a store without a schema");
  const Store_schema& schema = *store.schema;
  Store loaded;
  loaded.schema = store.schema;
  // At most one object per line: the table is sized once.
  std::size_t lines = 0;
  for (std::size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n', feed + 1)) ++lines;
  loaded.objects.reserve(lines);
  // Each object's tag, line and place in the table, in the text's order
  // (the table's nodes stay where they are as it grows).
  struct Loaded_line {
    int tag;
    std::size_t line;
    const Store_object* object;
  };
  std::vector<Loaded_line> line_of;
  line_of.reserve(lines);
  std::size_t line_number = 0;
  std::size_t at = 0;
  bool ended = false;
  std::vector<std::string_view> tokens;
  std::string why;
  int max_tag = 0;
  int text_version = 0;
  while (at < text.size()) {
    const std::size_t feed = text.find('\n', at);
    ++line_number;
    if (feed == std::string_view::npos) return refuse(reason, line_number, "the last line has no line end");
    const std::string_view line = text.substr(at, feed - at);
    at = feed + 1;
    if (ended) return refuse(reason, line_number, "text after the end line");
    split_blanks(line, tokens);
    if (line_number == 1) {
      int form = 0, version = 0;
      if (tokens.size() != 4 || tokens[0] != "gcv_store" || !read_number(tokens[1], form) ||
          form != text_form_version)
        return refuse(reason, line_number, "not a store text of this form");
      if (tokens[2] != schema.layer || !read_number(tokens[3], version) || version > schema.version ||
          version < schema.oldest_version)
        return refuse(reason, line_number, "a text of another layer or version");
      text_version = version;
      continue;
    }
    if (tokens[0] == "end") {
      std::size_t count = 0;
      if (tokens.size() != 2 || !read_number(tokens[1], count))
        return refuse(reason, line_number, "a bad end line");
      if (count != loaded.objects.size())
        return refuse(reason, line_number, "an end line with another number of objects");
      ended = true;
      continue;
    }
    if (tokens[0] == "setting") {
      if (tokens.size() < 3) return refuse(reason, line_number, "a setting without its value");
      const Store_setting* setting = nullptr;
      for (const Store_setting& s : schema.settings)
        if (s.name == tokens[1]) setting = &s;
      if (!setting) return refuse(reason, line_number, "a setting the layer does not have");
      if (loaded.settings.count(setting->name)) return refuse(reason, line_number, "a setting given twice");
      std::size_t k = 2;
      Store_property value;
      if (!read_property(tokens, k, value, why)) return refuse(reason, line_number, why);
      if (k != tokens.size() || value.kind != setting->kind)
        return refuse(reason, line_number, "a setting of another kind");
      if (schema.validate_setting) {
        const int code = schema.validate_setting(setting->name, value);
        if (code != 0)
          return refuse(reason, line_number, "a setting the layer refuses (code " + std::to_string(code) + ")");
      }
      loaded.settings.emplace(setting->name, std::move(value));
      continue;
    }
    int tag = 0;
    if (!read_number(tokens[0], tag) || tag <= 0) return refuse(reason, line_number, "a line that is no object");
    // The object is read into its place in the table (a text refused
    // leaves the table with it).
    const auto [placed, fresh] = loaded.objects.try_emplace(tag);
    if (!fresh) return refuse(reason, line_number, "a tag given twice");
    if (tokens.size() < 2) return refuse(reason, line_number, "an object without its type");
    const int type = type_index(schema, tokens[1]);
    if (type < 0 || schema.types[type].since > text_version)
      return refuse(reason, line_number, "an object of no known type");
    const Store_type& layout = schema.types[type];
    Store_object& object = placed->second;
    object.type = type;
    object.properties.reserve(layout.layout.size());
    std::size_t k = 2;
    const std::size_t first_later = layout.layout.size() - layout.later.size();
    for (std::size_t index = 0; index < layout.layout.size(); ++index) {
      const Store_kind kind = layout.layout[index];
      if (index >= first_later && layout.later[index - first_later].since > text_version) {
        object.properties.push_back(layout.later[index - first_later].missing);
        continue;
      }
      if (k >= tokens.size()) return refuse(reason, line_number, "an object with fewer values than its type");
      // Read into its place (a text refused leaves the table with it).
      Store_property& value = object.properties.emplace_back();
      if (!read_property(tokens, k, value, why)) return refuse(reason, line_number, why);
      if (value.kind != kind) return refuse(reason, line_number, "a value of another kind than its type has");
    }
    if (k != tokens.size()) return refuse(reason, line_number, "an object with more values than its type");
    line_of.push_back({tag, line_number, &object});
    max_tag = std::max(max_tag, tag);
  }
  if (line_number == 0) return refuse(reason, 1, "an empty text");
  if (!ended) return refuse(reason, line_number, "the text ends before its end line");
  for (const Store_setting& s : schema.settings)
    if (!loaded.settings.count(s.name)) return refuse(reason, line_number, "the setting " + s.name + " is missing");
  // Faults are told of the object of the lowest tag first.
  const auto by_tag = [](const Loaded_line& a, const Loaded_line& b) { return a.tag < b.tag; };
  if (!std::is_sorted(line_of.begin(), line_of.end(), by_tag)) std::sort(line_of.begin(), line_of.end(), by_tag);
  // The users are built in the same pass over the objects that finds
  // whether a link names nothing (a large text's objects are read once
  // more, not twice); the first such link is then looked for in tag order.
  if (!store_rebuild_users(loaded)) {
    for (const auto& [tag, line, object] : line_of) {
      for (const Store_property& p : object->properties) {
        if (p.kind != Store_kind::links) continue;
        for (int target : p.ints)
          if (target != 0 && !loaded.objects.count(target))
            return refuse(reason, line, "a link to " + std::to_string(target) + ", which names no object");
      }
    }
  }
  // A stamp of its own, so that the checks may keep what they derive from
  // the loaded objects while they run.
  store_touch(loaded);
  if (schema.validate) {
    for (const auto& [tag, line, object] : line_of) {
      const int code = schema.validate(loaded, tag, *object);
      if (code != 0)
        return refuse(reason, line, "an object the layer refuses (code " + std::to_string(code) + ")");
    }
  }
  store_take_objects(store, loaded);
  store_touch(store);
  store.users = std::move(loaded.users);
  store.children = std::move(loaded.children);
  store.counts = std::move(loaded.counts);
  store.settings = std::move(loaded.settings);
  store_end_marks(store);
  store.next_tag = std::max(store.next_tag, static_cast<long long>(max_tag) + 1);
  return 0;
}

int store_load_file(Store& store, const char* path, std::string* reason) {
  if (!path) return file_failure(reason, "no file name");
  // Opened without waiting (a FIFO would hold the open for good) and read
  // only when it is a regular file: a folder or a device is no store.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return file_failure(reason, "the file cannot be read");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return file_failure(reason, "the file is not a regular file");
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return file_failure(reason, "the file cannot be read");
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return store_load_text(store, text, reason);
}
