// The in-memory file interface of the kernel's tests.
#include "tests/support/kernel/memory_frustrum.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace memory_frustrum {
namespace {

struct Open_file {
  std::string name;
  int guise = 0;
  bool writing = false;
  std::size_t position = 0;  // reading
};

struct State {
  std::map<std::string, std::string> files;
  std::vector<Call> calls;
  std::map<std::string, std::map<int, int>> faults;  // slot -> call number -> status
  std::map<std::string, int> counts;
  std::map<int, Open_file> open;
  std::function<void()> hook;
  int started = 0;
  int next_stream = 1;
  int arrays = 0;
  bool recording = true;
};

State state;

// The characters written and not yet put on their file, in blocks: a large
// part is some hundred thousand records, and a file grown record by record
// would be copied at every doubling.  One file's at a time, in the order
// they were written; put on the file before anything else reads or changes
// the files.
struct Pending {
  static constexpr std::size_t BLOCK = std::size_t{1} << 20;
  std::string name;
  std::vector<std::string> blocks;
  std::vector<std::string> spare;  // emptied blocks, their room kept
};

Pending pending;

// The pending blocks emptied, their room kept for the next.
void spare_pending() {
  for (std::string& b : pending.blocks) {
    b.clear();
    pending.spare.push_back(std::move(b));
  }
  pending.blocks.clear();
}

void flush() {
  if (pending.blocks.empty()) return;
  std::string& file = state.files[pending.name];
  std::size_t size = file.size();
  for (const std::string& b : pending.blocks) size += b.size();
  file.reserve(size);
  for (const std::string& b : pending.blocks) file += b;
  spare_pending();
}

// What is pending for the file goes unwritten (the file is written anew
// or deleted), its blocks' room kept.
void drop_pending(const std::string& name) {
  if (pending.name == name) spare_pending();
}

void write_pending(const std::string& name, const char* buffer, std::size_t n) {
  if (pending.name != name) {
    flush();
    pending.name = name;
  }
  if (pending.blocks.empty() || pending.blocks.back().size() + n > pending.blocks.back().capacity()) {
    std::string block;
    if (!pending.spare.empty()) {
      block = std::move(pending.spare.back());
      pending.spare.pop_back();
    }
    block.reserve(std::max(Pending::BLOCK, n));
    pending.blocks.push_back(std::move(block));
  }
  pending.blocks.back().append(buffer, n);
}

const char* const END_OF_HEADER = "**END_OF_HEADER";

// Counts the call and gives the injected status (0 when none).
int injected(const std::string& slot) {
  const int n = ++state.counts[slot];
  auto s = state.faults.find(slot);
  if (s == state.faults.end()) return 0;
  auto f = s->second.find(n);
  return f == s->second.end() ? 0 : f->second;
}

Call call(const char* slot, int guise = 0, int stream = 0, int action = 0) {
  Call c;
  c.slot = slot;
  c.guise = guise;
  c.stream = stream;
  c.action = action;
  return c;
}

void record(Call made, int* status) {
  *status = made.status;
  if (state.recording) state.calls.push_back(std::move(made));
}

std::string ending(int guise, int format = KERNEL_FORMAT_TEXT) {
  if (guise == KERNEL_GUISE_TRANSMIT) return format == KERNEL_FORMAT_BINARY ? ".xmt_bin" : ".xmt_txt";
  if (guise == KERNEL_GUISE_JOURNAL) return ".jnl_txt";
  return ".unknown_txt";
}

void fstart(int* status) {
  flush();
  Call c = call("fstart");
  c.status = injected("fstart");
  if (c.status == 0) ++state.started;
  record(c, status);
}

void fabort(int* status) {
  flush();
  record(call("fabort"), status);
}

void fstop(int* status) {
  flush();
  Call c = call("fstop");
  c.status = injected("fstop");
  if (c.status == 0 && state.started > 0 && --state.started == 0) state.open.clear();
  record(c, status);
}

void fmallo(const int* bytes, char** memory, int* status) {
  Call c = call("fmallo");
  c.status = injected("fmallo");
  *memory = nullptr;
  if (c.status == 0) {
    *memory = static_cast<char*>(std::malloc(static_cast<std::size_t>(*bytes)));
    if (*memory) ++state.arrays;
    else c.status = 15;
  }
  record(c, status);
}

void fmfree(const int*, char** memory, int* status) {
  Call c = call("fmfree");
  std::free(*memory);
  --state.arrays;
  record(c, status);
}

void graphics7(const int*, const int*, const int*, const int*, const double*, const int*, const int*, int* status) {
  *status = 0;
}
void graphics4(const int*, const double*, const int*, const int*, int* status) { *status = 0; }
void foreign(int* status) { *status = 99; }

void ffopwr(const int* guise, const int* format, const char* key, const int* key_length, const char* header,
            const int* header_length, int* stream, int* status) {
  Call c = call("ffopwr", *guise);
  c.text = std::string(key, static_cast<std::size_t>(*key_length)) + ending(*guise, *format);
  c.status = injected("ffopwr");
  // A file opened to be written anew loses what it held.
  if (c.status == 0) drop_pending(c.text);
  flush();
  *stream = -1;
  if (c.status == 0) {
    std::string head = "**PART2;\n";
    const std::string data(header, static_cast<std::size_t>(*header_length));
    std::size_t from = 0;
    for (std::size_t semi = data.find(';'); semi != std::string::npos; semi = data.find(';', from)) {
      head += data.substr(from, semi + 1 - from) + "\n";
      from = semi + 1;
    }
    head += std::string(END_OF_HEADER) + "*****\n";
    state.files[c.text] = head;
    *stream = state.next_stream++;
    state.open[*stream] = Open_file{c.text, *guise, true, 0};
  }
  c.stream = *stream;
  record(c, status);
}

void ffoprd(const int* guise, const int* format, const char* key, const int* key_length, const int* skip, int* stream,
            int* status) {
  flush();
  Call c = call("ffoprd", *guise);
  c.text = std::string(key, static_cast<std::size_t>(*key_length)) + ending(*guise, *format);
  c.status = injected("ffoprd");
  *stream = -1;
  if (c.status == 0 && !state.files.count(c.text)) c.status = 2;
  if (c.status == 0) {
    Open_file f{c.text, *guise, false, 0};
    const std::string& text = state.files[c.text];
    if (*skip == 1 && text.rfind("**", 0) == 0) {
      const std::size_t end = text.find(END_OF_HEADER);
      const std::size_t line_end = end == std::string::npos ? end : text.find('\n', end);
      if (line_end == std::string::npos) c.status = 4;
      else f.position = line_end + 1;
    }
    if (c.status == 0) {
      *stream = state.next_stream++;
      state.open[*stream] = f;
    }
  }
  c.stream = *stream;
  record(c, status);
}

// A file closed keeps what is pending for it until anything reads or
// changes the files.
void ffclos(const int* guise, const int* stream, const int* action, int* status) {
  Call c = call("ffclos", *guise, *stream, *action);
  c.status = injected("ffclos");
  auto it = state.open.find(*stream);
  if (c.status == 0 && it == state.open.end()) c.status = 14;
  if (it != state.open.end()) {
    if ((it->second.writing && *action == 2) || it->second.guise == KERNEL_GUISE_ROLLBACK) {
      drop_pending(it->second.name);
      state.files.erase(it->second.name);
    }
    state.open.erase(it);
  }
  record(c, status);
}

void ffread(const int* guise, const int* stream, const int* max_count, char* buffer, int* count, int* status) {
  flush();
  Call c = call("ffread", *guise, *stream);
  c.status = injected("ffread");
  *count = 0;
  auto it = state.open.find(*stream);
  if (c.status == 0 && (it == state.open.end() || it->second.writing || it->second.guise != *guise)) c.status = 99;
  if (c.status == 0) {
    const std::string& text = state.files[it->second.name];
    std::size_t& at = it->second.position;
    if (at >= text.size()) {
      c.status = 4;
    } else {
      // Up to the line's end, or as much as the buffer holds.
      std::size_t n = std::min(static_cast<std::size_t>(std::max(*max_count, 0)), text.size() - at);
      if (const void* end = std::memchr(text.data() + at, '\n', n))
        n = static_cast<std::size_t>(static_cast<const char*>(end) - (text.data() + at)) + 1;
      std::memcpy(buffer, text.data() + at, n);
      at += n;
      *count = static_cast<int>(n);
    }
  }
  // The read text is not recorded: a file read is known by its name.
  record(c, status);
}

void ffwrit(const int* guise, const int* stream, const int* count, const char* buffer, int* status) {
  if (state.hook) state.hook();
  const std::size_t n = static_cast<std::size_t>(*count);
  int result = injected("ffwrit");
  auto it = state.open.find(*stream);
  if (result == 0 && (it == state.open.end() || !it->second.writing || it->second.guise != *guise)) result = 99;
  // The call is made up only to be recorded.
  if (result == 0) write_pending(it->second.name, buffer, n);
  *status = result;
  if (!state.recording) return;
  Call c = call("ffwrit", *guise, *stream);
  c.text.assign(buffer, n);
  c.status = result;
  state.calls.push_back(std::move(c));
}

void ffoprb(const int* guise, const int*, const int* max_size, int* granted, int* stream, int* status) {
  flush();
  Call c = call("ffoprb", *guise);
  c.status = injected("ffoprb");
  if (c.status == 0 && *guise != KERNEL_GUISE_ROLLBACK) c.status = 99;
  *stream = -1;
  if (c.status == 0) {
    c.text = "rollback.001";
    state.files[c.text] = "";
    *stream = state.next_stream++;
    state.open[*stream] = Open_file{c.text, *guise, true, 0};
    *granted = *max_size;
  }
  c.stream = *stream;
  c.action = *max_size;
  record(c, status);
}

void ffseek(const int*, const int*, const int*, int* status) { *status = 99; }
void fftell(const int*, const int*, int*, int* status) { *status = 99; }

}  // namespace

Kernel_frustrum table() {
  Kernel_frustrum f;
  f.fstart = fstart;
  f.fabort = fabort;
  f.fstop = fstop;
  f.fmallo = fmallo;
  f.fmfree = fmfree;
  f.gosgmt = f.goopsg = f.goclsg = graphics7;
  f.gopixl = f.gooppx = f.goclpx = graphics4;
  f.ffoprd = ffoprd;
  f.ffopwr = ffopwr;
  f.ffclos = ffclos;
  f.ffread = ffread;
  f.ffwrit = ffwrit;
  f.ffoprb = ffoprb;
  f.ffseek = ffseek;
  f.fftell = fftell;
  f.fgcrcu = f.fgcrsu = f.fgevcu = f.fgevsu = f.fgprcu = f.fgprsu = foreign;
  return f;
}

int install() {
  flush();
  state.files.clear();
  state.calls.clear();
  state.faults.clear();
  state.counts.clear();
  state.open.clear();
  state.hook = nullptr;
  state.started = 0;
  state.arrays = 0;
  state.recording = true;
  const Kernel_frustrum f = table();
  return PK_SESSION_register_frustrum(&f);
}

std::map<std::string, std::string>& files() {
  flush();
  return state.files;
}

const std::vector<Call>& calls() { return state.calls; }

std::vector<Call> calls_of(const std::string& slot) {
  std::vector<Call> found;
  for (const Call& c : state.calls)
    if (c.slot == slot) found.push_back(c);
  return found;
}

void fail(const std::string& slot, int call_number, int status) {
  state.faults[slot][state.counts[slot] + call_number] = status;
}

void record_calls(bool on) { state.recording = on; }

void on_write(std::function<void()> hook) { state.hook = std::move(hook); }

int arrays_out() { return state.arrays; }

std::string data_of(const std::string& name) {
  flush();
  auto it = state.files.find(name);
  if (it == state.files.end()) return "";
  const std::size_t end = it->second.find(END_OF_HEADER);
  if (end == std::string::npos) return it->second;
  const std::size_t line_end = it->second.find('\n', end);
  return line_end == std::string::npos ? "" : it->second.substr(line_end + 1);
}

}  // namespace memory_frustrum
