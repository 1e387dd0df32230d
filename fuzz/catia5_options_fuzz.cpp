// Fuzz target of the CATIA V5 option parsers.  Bit 0 of the first byte
// chooses the read options (0) or the write options (1); the rest is the
// word list, the words separated by NUL bytes.  A word that begins with
// the byte 0x01 stands for a keyword of the chosen class's own table: the
// next two bytes pick the row, and the rest of the word follows the
// keyword (so that prefix keywords see longer words); with bit 1 of the
// first byte set, such keywords are written in capitals.
//
// Properties:
// - the same words parsed into two fresh objects set the same progress
//   switches and give the same option report, in the text form and in the
//   XML form; the XML form is one well-formed document;
// - an object assigned from the parsed one (every slot of it set before)
//   reports the same text after the parsed one is destroyed (texts are
//   copied, never shared), and once
//   both are gone no block of the GCO allocator is left;
// - the keyword test answers within its documented range for every word
//   and the word after it: -1, 0, or a count of words; for the read
//   options 1 to 4, at most 2 without a next word (the keyword table's
//   answers); for the write options 1, 2 or 4, at most 1 without a next
//   word (n - 1 value words); and a word in capitals gets the same answer
//   as the word itself.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/options/read_keywords.h"
#include "catia5/options/write_args.h"
#include "catia5/options/write_keywords.h"
#include "fuzz/xml_document.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, const std::string& detail) {
  std::fprintf(stderr, "catia5_options property broken: %s (%.200s)\n", why, detail.c_str());
  std::abort();
}

std::string upper_cased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The words of the input, keyword picks replaced by their keywords.
template <class Table>
std::vector<std::string> words_of(const uint8_t* data, size_t size, const Table& table, bool capitals) {
  std::vector<std::string> words;
  std::string current;
  auto finish = [&] {
    if (!current.empty() && current[0] == '\x01') {
      std::size_t pick = 0;
      std::size_t k = 1;
      for (; k < 3 && k < current.size(); ++k) pick = pick * 256 + static_cast<unsigned char>(current[k]);
      std::string keyword = table[pick % table.size()].word;
      if (capitals) keyword = upper_cased(keyword);
      current = keyword + current.substr(k);
    }
    words.push_back(current);
    current.clear();
  };
  for (size_t k = 1; k < size; ++k) {
    if (data[k] == 0)
      finish();
    else
      current += static_cast<char>(data[k]);
  }
  if (size > 1) finish();
  return words;
}

struct Word_vector {
  explicit Word_vector(std::vector<std::string> words) : texts(std::move(words)) {
    for (std::string& w : texts) pointers.push_back(w.data());
    pointers.push_back(nullptr);
  }
  int count() const { return static_cast<int>(texts.size()); }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The option report of one object, in the text or the XML form, with the
// switches the parse left (the options channel on, classify and screen
// print off, so that every row reaches the file as it is).
template <class Options, class Print>
std::string report(Options& options, Print print, const Progress_switches& parsed, bool xml) {
  static const std::string path = fuzz_scratch_path("catia5_options", ".txt");
  progress_switches = parsed;
  progress_switches.options = 1;
  progress_switches.classify = 0;
  progress_switches.screen_print = 0;
  progress_switches.xml = xml ? 1 : 0;
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", path.c_str());
  progress_append = 0;
  progress_path_fixed = 0;
  if (open_progress_file() != 0) broken("the scratch progress file cannot be opened", path);
  if (xml) {
    end_xml_section();
    std::fputs("<vx_options Description=\"Print of Selected and Default Options\">\n", progress_stream());
    xml_section_state = XML_SECTION_OPTIONS;
  }
  print(options, progress_stream());
  if (xml) {
    end_xml_section();
    close_progress_xml();
  }
  close_progress_file();
  if (xml) expect_progress_document(path, "catia5_options");
  std::string text = file_text(path);
  std::remove(path.c_str());
  return text;
}

bool same_switches(const Progress_switches& a, const Progress_switches& b) {
  return a.header == b.header && a.footer == b.footer && a.list == b.list && a.errors == b.errors &&
         a.warnings == b.warnings && a.info == b.info && a.debug == b.debug && a.read_ents == b.read_ents &&
         a.write_ents == b.write_ents && a.options == b.options && a.classify == b.classify && a.xml == b.xml &&
         a.screen_print == b.screen_print && a.progress_bar == b.progress_bar;
}

// Every slot of the object given a value of its kind, so that an assignment
// must replace each of them.
void make_stale(catia5_read_args& options) {
  for (int n = 0; n < CATIA5_READ_ARG_COUNT; ++n) {
    switch (read_arg_kind(n)) {
      case Read_arg_kind::none: break;
      case Read_arg_kind::integer: options.set_read_arg(n, 7); break;
      case Read_arg_kind::real: options.set_read_arg(n, 7.5); break;
      case Read_arg_kind::text: options.set_read_arg(n, "stale"); break;
    }
  }
}

void make_stale(catia5_write_args& options) {
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
    switch (write_slot_kind(n)) {
      case Write_slot_kind::none:
      case Write_slot_kind::real32: break;
      case Write_slot_kind::integer: options.set_write_arg(n, 7); break;
      case Write_slot_kind::real64: options.set_write_arg(n, 7.5); break;
      case Write_slot_kind::text: options.set_write_arg(n, "stale"); break;
    }
  }
}

// The checks common to both classes.  Parse(options, words) applies the
// words; Print(options, file) writes the report.
template <class Options, class Parse, class Print>
void check_parser(const Word_vector& words, Parse parse, Print print) {
  reset_run_state();
  const long live_before = gco_alloc_live();
  auto first = std::make_unique<Options>();
  parse(*first, words);
  const Progress_switches after_first = progress_switches;
  const std::string first_text = report(*first, print, after_first, false);
  const std::string first_xml = report(*first, print, after_first, true);

  reset_run_state();
  auto second = std::make_unique<Options>();
  parse(*second, words);
  if (!same_switches(after_first, progress_switches)) broken("a second parse sets other progress switches", "");
  const Progress_switches after_second = progress_switches;
  if (report(*second, print, after_second, false) != first_text)
    broken("a second parse gives another text report", first_text);
  if (report(*second, print, after_second, true) != first_xml)
    broken("a second parse gives another XML report", first_xml);
  second.reset();

  // The copy outlives its source, and replaces every slot it held before.
  {
    Options copy;
    make_stale(copy);
    copy = *first;
    first.reset();
    if (report(copy, print, after_first, false) != first_text)
      broken("an assigned copy reports another text once its source is gone", first_text);
  }
  if (gco_alloc_live() != live_before) broken("blocks left behind by the option objects", "");
}

// Checks one answer of the keyword test against the documented range.
void check_answer(int answer, bool has_next, int lowest, int highest, int highest_alone, const std::string& word) {
  if (answer < lowest || answer > highest) broken("keyword test answer out of range", word);
  if (!has_next && answer > highest_alone) broken("keyword test answer too high without a next word", word);
}

template <class Options>
void check_keyword_test(Options& options, const Word_vector& words, bool read) {
  for (int i = 0; i < words.count(); ++i) {
    const char* word = words.pointers[static_cast<std::size_t>(i)];
    const char* next = words.pointers[static_cast<std::size_t>(i) + 1];  // null after the last word
    const int answer = options.valid_arg(word, next);
    if (read) {
      check_answer(answer, next != nullptr, -1, 4, 2, word);
    } else {
      check_answer(answer, next != nullptr, -1, 4, 1, word);
      if (answer == 3) broken("write keyword test answers 3", word);
    }
    const std::string capitals = upper_cased(word);
    if (options.valid_arg(capitals.c_str(), next) != answer)
      broken("the keyword test answers otherwise for the word in capitals", word);
  }
  if (options.valid_arg(nullptr, nullptr) != 0) broken("the keyword test accepts a null word", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool write = (data[0] & 1) != 0;
  const bool capitals = (data[0] & 2) != 0;
  if (write) {
    const Word_vector words(words_of(data, size, catia5_write_keywords(), capitals));
    check_parser<catia5_write_args>(
        words,
        [](catia5_write_args& o, const Word_vector& w) {
          o.process_write_args(0, w.count(), const_cast<char**>(w.pointers.data()), 0);
        },
        [](catia5_write_args& o, std::FILE* f) { o.print_write_args(f); });
    reset_run_state();
    catia5_write_args options;
    check_keyword_test(options, words, false);
  } else {
    const Word_vector words(words_of(data, size, read_keywords(), capitals));
    check_parser<catia5_read_args>(
        words,
        [](catia5_read_args& o, const Word_vector& w) {
          o.process_read_args(0, w.count(), const_cast<char**>(w.pointers.data()));
        },
        [](catia5_read_args& o, std::FILE* f) { o.print_read_args(f); });
    reset_run_state();
    catia5_read_args options;
    check_keyword_test(options, words, true);
  }
  reset_run_state();
  return 0;
}
