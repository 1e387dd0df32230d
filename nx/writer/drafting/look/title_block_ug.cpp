/*
 * Reads the text lines of an NX annotation and prepares attribute titles and values: a value is
 * shortened to a maximum length, a sequence or date value is split into title and value pairs, and
 * a title is mapped to the titles that share its source. Values may hold control sequences such as
 * "<F2>", so the shortening and date code cuts around them. String arrays go out in gco memory,
 * which the caller gives back through free_string_array with their count. The lookups by title
 * read the attribute table in nx_write, whose vectors run in parallel.
 */
#include "nx/writer/drafting/look/title_block_ug.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_read.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool debug() { return nx_write.debug; }

// The copy lives in gco memory and includes the closing null; it is null when memory runs out,
// which each caller has to test.
char* copy_of(const std::string& s) {
  char* out = static_cast<char*>(gco_malloc(s.size() + 1));
  if (out) std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// Hands out the pairs as two new arrays: their number, or 0 (nothing
// handed out) when memory runs out.
int hand_out_pairs(const std::vector<std::string>& t, const std::vector<std::string>& v, char*** titles,
                   char*** values, const char* titles_error, const char* values_error) {
  *titles = *values = nullptr;
  // The count comes from the titles and indexes the values too, so both vectors must have the same
  // length.
  const int n = static_cast<int>(t.size());
  if (n == 0) return 0;
  // The zeroed slots matter: when a copy fails part way, the slots not yet reached are null and
  // free_string_array skips them.
  char** ta = static_cast<char**>(gco_calloc(t.size(), sizeof(char*)));
  if (!ta) {
    log_error("%s", titles_error);
    return 0;
  }
  char** va = static_cast<char**>(gco_calloc(v.size(), sizeof(char*)));
  if (!va) {
    log_error("%s", values_error);
    gco_free(ta);
    return 0;
  }
  for (int k = 0; k < n; ++k) {
    ta[k] = copy_of(t[static_cast<std::size_t>(k)]);
    va[k] = copy_of(v[static_cast<std::size_t>(k)]);
    // One failed copy releases both arrays whole, so the caller gets complete pairs or two null
    // pointers, never a title without its value.
    if (!ta[k] || !va[k]) {
      log_error("%s", !ta[k] ? titles_error : values_error);
      free_string_array(n, ta);
      free_string_array(n, va);
      return 0;
    }
  }
  *titles = ta;
  *values = va;
  return n;
}

int count_of(const std::string& s, char c) {
  int n = 0;
  for (char x : s) n += x == c;
  return n;
}

// Every sequence from '<' to the next '>' for which `drop` says so is
// removed; the character after each removed one is copied as it stands.
template <class Drop>
bool remove_sequences(const std::string& in, std::string& out, Drop drop) {
  // The result is emptied before the input is read, so in and out must be different strings.
  out.clear();
  bool removed = false;
  for (std::size_t k = 0; k < in.size();) {
    // A '<' with no '>' after it is plain text and is copied. When `drop` accepts sequences with
    // 'C', "A<C>B<F2>D" becomes "AB<F2>D".
    const std::size_t close = in[k] == '<' ? in.find('>', k) : std::string::npos;
    if (close != std::string::npos && drop(in.substr(k, close - k + 1))) {
      removed = true;
      k = close + 1;
      if (k < in.size()) out += in[k++];
      continue;
    }
    out += in[k++];
  }
  return removed;
}

// Trailing sequences cut, then cosmetic ones ("<C", "<G") removed: true
// when the value was replaced.
bool remove_cosmetic_controls(std::string& value, std::size_t max_len, bool* fits) {
  // Works on a copy, cutting from the last '<' as long as the end is a '>': "ABC<C><F2>" becomes
  // "ABC<C>", then "ABC". Sequences at the end have no text after them to act on.
  std::string cut = value;
  while (!cut.empty() && cut.back() == '>' && cut.find('<') != std::string::npos) cut.resize(cut.rfind('<'));
  if (cut.size() <= max_len) {
    value = cut;
    *fits = true;
    return true;
  }
  std::string out;
  const bool removed = remove_sequences(cut, out, [](const std::string& seq) {
    return seq.size() >= 2 && (seq[1] == 'C' || seq[1] == 'G');
  });
  // With nothing cosmetic to remove, the value stays as it came, trailing sequences included, and
  // *fits is not set, so the caller has to give it a start value.
  if (!removed) {
    if (debug()) log_debug("<INFO> - No cosmetic cntrl chars removed\n");
    return false;
  }
  if (debug()) {
    log_debug("<INFO> - Cosmetic cntrl chars removed\n");
    log_debug("<INFO> - Orig string '%s'\n", value.c_str());
    log_debug("<INFO> -  New string '%s'\n", out.c_str());
  }
  // The shorter value is kept even when it is still too long; a true return alone does not mean
  // that it fits.
  value = out;
  *fits = value.size() <= max_len;
  return true;
}

// Font changes to fonts 2 and 3 made the default font: true when any was.
bool consolidate_font_changes(std::string& value) {
  std::string out;
  bool changed = false;
  for (std::size_t k = 0; k < value.size(); ++k) {
    // Each replacement saves one character: "<F2>A<F3>B" with 10 characters becomes "<F>A<F>B"
    // with 8. The length test keeps the reads at k + 2 and k + 3 inside the value.
    if (value.compare(k, 2, "<F") == 0 && k + 3 < value.size() && (value[k + 2] == '2' || value[k + 2] == '3') &&
        value[k + 3] == '>') {
      if (debug()) log_debug("<INFO> - ignoring font change to font id '%d'\n", value[k + 2] - '0');
      out += "<F>";
      // Moves to the '>' of the sequence; the loop's own step then passes it.
      k += 3;
      changed = true;
      continue;
    }
    out += value[k];
  }
  if (changed) {
    if (debug()) {
      log_debug("<INFO> - Fonts consolodated\n");
      log_debug("<INFO> - Orig string '%s'\n", value.c_str());
      log_debug("<INFO> -  New string '%s'\n", out.c_str());
    }
    value = out;
  } else if (debug()) {
    log_debug("<INFO> - No font consolodation\n");
  }
  return changed;
}

// Whether the font change closing at `close` is needed: not when what
// follows it up to the next '<' (or the end) is only digits, blanks and
// ( ) , - . / : and holds one of them at least.
bool is_font_change_needed(const std::string& value, std::size_t close) {
  const std::size_t start = close + 1;
  std::size_t end = value.find('<', start);
  if (end == std::string::npos) end = value.size();
  if (debug()) log_debug("<INFO> - start = %d, ipos = %d\n", static_cast<int>(start), static_cast<int>(end));
  // With another sequence or the end directly after it there is no text to judge by, so the change
  // is kept.
  if (end == start) return true;
  for (std::size_t k = start; k < end; ++k) {
    const char c = value[k];
    // "12.5" runs through and makes the change needless, while "12 MM" stops at the first 'M' and
    // keeps it.
    if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr(" (),-./:", c)) {
      if (debug())
        log_debug("<INFO> - non-digit '%c' at pos %d in str '%s'\n", c, static_cast<int>(k), value.c_str());
      return true;
    }
  }
  return false;
}

// The sequences from '<' on, all removed with the character after each
// copied: true when any was.
bool remove_leading_controls(std::string& value) {
  std::string out;
  const bool removed = remove_sequences(value, out, [](const std::string&) { return true; });
  if (removed) {
    if (debug()) {
      log_debug("<INFO> - Leading cntrl chars removed\n");
      log_debug("<INFO> - Old string '%s'\n", value.c_str());
      log_debug("<INFO> - New string '%s'\n", out.c_str());
    }
    value = out;
  }
  return removed;
}

// Cuts at the maximum length, then at a '<' met from the end before any
// '>'.
void chop_value(const char* title, std::string& value, std::size_t max_len) {
  log_error("<INFO> - Error - string too long - '%s', len = %d, max_len = %d\n", value.c_str(),
            static_cast<int>(value.size()), static_cast<int>(max_len));
  // The value must be longer than max_len here, since resize would pad a shorter one with null
  // characters.
  value.resize(max_len);
  log_error("<INFO> - Error - string chopped '%s' for attribute '%s'\n", value.c_str(), title);
  // The cut may fall inside a sequence: "ABCD<F2>X" cut at 6 leaves "ABCD<F", and the scan from
  // the end meets '<' first and cuts to "ABCD". Meeting '>' first means that the last sequence is
  // whole.
  for (std::size_t k = value.size(); k-- > 0;) {
    if (value[k] == '>') break;
    if (value[k] == '<') {
      value.resize(k);
      log_info("<INFO> - '%s', control chars at string end removed\n", value.c_str());
      break;
    }
  }
}

// The revision, sequence and status of a sequence value: 0, or 1 (no
// digit), 2 (no status), 3 (no "REV") for the last thing missing.
int split_sequence_value(const char* value, std::string& revision, std::string& sequence, std::string& status) {
  revision.clear();
  sequence.clear();
  status.clear();
  std::string copy = value ? value : "";
  for (char& c : copy) {
    // Upper case lets the status words and "REV" match however they were typed; the cast is needed
    // because toupper is undefined for negative char values.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == ',' || c == '.') c = ' ';
  }
  int result = 0;
  std::size_t d = 0;
  while (d < copy.size() && !std::isdigit(static_cast<unsigned char>(copy[d]))) ++d;
  if (d < copy.size()) {
    // Takes the first digit and a second one directly after it: "REV B 03 RELEASED" gives "03",
    // and "123" gives "12".
    sequence = copy.substr(d, d + 1 < copy.size() && std::isdigit(static_cast<unsigned char>(copy[d + 1])) ? 2 : 1);
    if (debug()) log_debug("<INFO> - Extracted SEQUENCE = '%s'\n", sequence.c_str());
  } else {
    log_info("<INFO> - Error - no digit in string - can't extract REVISION\n");
    result = 1;
  }
  // The order of this list, not the position in the text, decides when several of the words occur.
  for (const char* word : {"RELEASED", "WORKING", "REQUEST"}) {
    const std::size_t at = copy.find(word);
    if (at == std::string::npos) continue;
    status = word;
    // The status word has to go before the revision letter is looked for; otherwise "REV RELEASED"
    // would give the 'R' of "RELEASED" as the revision.
    copy.erase(at, std::strlen(word));
    if (debug()) log_debug("<INFO> - Extracted STATUS = '%s'\n", status.c_str());
    break;
  }
  if (status.empty()) {
    log_error("<ERROR> - Error - no STATUS in string '%s'\n", value ? value : "");
    result = 2;
  }
  const std::size_t rev = copy.find("REV");
  if (rev == std::string::npos) {
    result = 3;
  } else {
    // The first letter after "REV" is taken, past blanks and digits. When there is none the
    // revision stays empty, and the result does not report it.
    for (std::size_t k = rev + 3; k < copy.size(); ++k)
      if (std::isalpha(static_cast<unsigned char>(copy[k]))) {
        revision = copy.substr(k, 1);
        if (debug()) log_debug("<INFO> - Extracted Rev = '%s'\n", revision.c_str());
        break;
      }
  }
  return result;
}

// Cuts the value at its last blank (trailing blanks first removed): the
// last word, the value keeps the rest.
std::string split_last_word(std::string& value) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  // "12/05/98 ABC" returns "ABC" and leaves "12/05/98"; a single word returns an empty string and
  // stays in the value.
  const std::size_t blank = value.rfind(' ');
  if (blank == std::string::npos) return "";
  std::string word = value.substr(blank + 1);
  value.resize(blank);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return word;
}

// An empty string gives -1 and text without a leading number gives 0, so both fail a test for a
// positive day.
int to_int(const std::string& s) { return s.empty() ? -1 : std::atoi(s.c_str()); }

// The date part as "%Y-%m-%d": true with it, false (logged) when it is no
// date of two like separators.
bool convert_date(const std::string& date, std::string& converted) {
  int ndot = 0, ndash = 0, ncomma = 0, nslash = 0, nblank = 0, other = 0;
  for (char c : date) {
    if (c == '.') ++ndot;
    else if (c == '-') ++ndash;
    else if (c == ',') ++ncomma;
    else if (c == '/') ++nslash;
    else if (c == ' ') ++nblank;
    else if (!std::isdigit(static_cast<unsigned char>(c))) ++other;
  }
  char separator = 0;
  const int counts[4] = {ndot, ndash, nslash, ncomma};
  const char seps[4] = {'.', '-', '/', ','};
  int kinds = 0;
  for (int k = 0; k < 4; ++k)
    if (counts[k] > 0) {
      ++kinds;
      if (counts[k] == 2) separator = seps[k];
    }
  // Exactly one kind of separator, used exactly twice, passes: "12/05/98" does, "12/05-98" has two
  // kinds and "12/05" has one slash too few. Blanks do no harm, as they are stripped before the
  // split.
  if (kinds != 1 || !separator || other != 0) {
    log_error("<INFO> - Error - invalid date format '%s'\n", date.c_str());
    if (debug())
      log_debug(" len = %d, nslash = %d, ndash = %d, ncomma = %d, ndot = %d, non_digit = %d\n",
                static_cast<int>(date.size()), nslash, ndash, ncomma, ndot, other);
    return false;
  }
  std::string digits;
  for (char c : date)
    if (c != ' ') digits += c;
  // Both searches succeed because the separator was counted twice; two in a row, as in "12//98",
  // give an empty part, which is refused below.
  const std::size_t a = digits.find(separator), b = digits.find(separator, a + 1);
  std::string p[3] = {digits.substr(0, a), digits.substr(a + 1, b - a - 1), digits.substr(b + 1)};
  if (p[0].empty() || p[1].empty() || p[2].empty()) {
    log_error("<INFO> - Error - Unable to extract day/month/year from date string '%s'\n", date.c_str());
    if (debug()) log_debug("day = '%s, mon = '%s', year = '%s'\n", p[0].c_str(), p[1].c_str(), p[2].c_str());
    return false;
  }
  int day = to_int(p[0]), mon = to_int(p[1]), year = to_int(p[2]);
  // The first part is tried as the day, so "05-06-07" is 5 June 2007. In "98-05-12" the 98 cannot
  // be a day, so the outer parts swap roles and the result is 1998-05-12.
  if (day <= 0 || day > 31) {
    log_error("<INFO> - Error - extracting valid day ('%s'?) from date '%s'\n", p[0].c_str(), date.c_str());
    log_error("<INFO> -       - re-trying with alternate date format (YYMMDD)\n");
    year = to_int(p[0]);
    day = to_int(p[2]);
    if (day <= 0 || day > 31) {
      log_error("<INFO> - Error - extracting valid day ('%s'?) from date '%s'\n", p[2].c_str(), date.c_str());
      return false;
    }
  }
  // Years above 1900 stay as they are; of the two-digit ones, 59 becomes 2059 and 60 becomes 1960.
  year = year > 1900 ? year : year < 60 ? 2000 + year : 1900 + year;
  if (debug()) log_info("<INFO> - date '%s => iday = '%d, imon = '%d', iyear = '%d'\n", date.c_str(), day, mon, year);
  std::tm t{};
  t.tm_mday = day;
  // std::tm counts months from 0 and years from 1900, hence the two subtractions.
  t.tm_mon = mon - 1;
  t.tm_year = year - 1900;
  char out[32];
  // The month is tested first, so strftime is not called with a month outside the year.
  if (mon < 1 || mon > 12 || std::strftime(out, sizeof out, "%Y-%m-%d", &t) == 0) {
    log_info("<INFO> - Error %d from strftime - date conversion aborted\n", 0);
    return false;
  }
  converted = out;
  log_info("<INFO> Date converted '%s' to '%s'\n", date.c_str(), converted.c_str());
  return true;
}

const Nx_attr_map& autoann_table() { return nx_write.maps.autoann_map; }

}  // namespace

// n must be the number of slots allocated. Null slots and a null array are accepted, which lets
// callers release arrays that were filled only in part.
void free_string_array(int n, char** strings) {
  if (!strings) return;
  for (int k = 0; k < n; ++k)
    if (strings[k]) gco_free(strings[k]);
  gco_free(strings);
}

// Appends to the caller's array, so *lines and *count must be set beforehand, to null and 0 for a
// new one. The return is 0 even when an NX call or an allocation fails; what was read shows in
// *count.
int get_annotation_text_lines_ug(int annotation, char*** lines, int* count) {
  const int mask[4] = {0, 0, 1, 0};
  int cycle = 0, part = 0;
  do {
    int data[10], type = 0, form = 0, nlines = 0;
    double origin[2] = {0, 0}, angle = 0;
    tag_t t = static_cast<tag_t>(annotation);
    if (report_uf_error("UF_DRF_ask_ann_data",
                        UF_DRF_ask_ann_data(&t, mask, &cycle, data, &type, &form, &nlines, origin, &angle)) != 0)
      break;
    // The call moves the cycle on, and a 0 after it means that there is no further part.
    if (cycle == 0) break;
    ++part;
    if (debug()) {
      char head[32];
      std::snprintf(head, sizeof head, "Dimension %d", annotation);
      log_debug("%s Part %d Type %d Modifier %d Nlines %d\n", part == 1 ? head : ".............", part, type, form,
                nlines);
      log_debug(".............Origin X = %.6g, Y = %.6g, Angle = %.6g\n", origin[0], origin[1], angle);
    }
    // Inside do-while, continue goes to the cycle test, so a part without text is passed over and
    // the next one is read.
    if (type != UF_DRF_ann_text || nlines < 1) continue;
    for (int j = 1; j <= nlines; ++j) {
      char text[512] = {};
      int length = 0;
      // Leaves the lines of this part only; the outer loop goes on with the next part.
      if (report_uf_error("uc5574", uc5574(j, data, text, sizeof text, &length)) != 0) break;
      if (debug()) {
        log_debug(".............Text Line = %s (%d characters)\n", text, length);
        log_debug(".............Dim text = %s\n", text);
      }
      // The old pointer is kept until the larger array exists, so on failure the caller still
      // holds a valid array of *count lines.
      char** grown = static_cast<char**>(gco_realloc(*lines, sizeof(char*) * static_cast<std::size_t>(*count + 1)));
      if (!grown) return 0;
      *lines = grown;
      grown[*count] = copy_of(text);
      // The count rises only for a copy that succeeded; after a failed one the next line uses the
      // same slot.
      if (grown[*count]) ++*count;
    }
  } while (cycle != 0);
  return 0;
}

// The first row with this title decides. A null or unknown title gives 0, as does a row beyond the
// end of a shorter is_date vector.
int is_date_attribute(const char* title) {
  const Nx_attr_map& t = autoann_table();
  for (std::size_t k = 0; title && k < t.to.size(); ++k)
    if (t.to[k] == title) return k < t.is_date.size() ? t.is_date[k] : 0;
  return 0;
}

// 0 also stands for a title that is not in the table, whereas shorten_attribute_value takes a
// maximum of 0 literally.
int get_attribute_max_length(const char* title) {
  const Nx_attr_map& t = autoann_table();
  for (std::size_t k = 0; title && k < t.to.size(); ++k)
    if (t.to[k] == title) return k < t.max_len.size() ? t.max_len[k] : 0;
  return 0;
}

// Shortens the value in place, trying the mildest removals first. Returns 1 when removing control
// sequences made it fit; 0 when it already fitted, was chopped, or is still too long, which can
// happen with chop off. A null value or negative max_len is left alone.
int shorten_attribute_value(const char* title, char* value, int max_len, int chop) {
  if (!value || max_len < 0) return 0;
  std::string v = value;
  const std::size_t max = static_cast<std::size_t>(max_len);
  if (v.size() <= max) return 0;
  int result = 0;
  const int starts = count_of(v, '<'), ends = count_of(v, '>');
  // A value with a '>' but no '<' is treated as plain text.
  const bool controls = starts > 0;
  if (starts != ends)
    log_info("<INFO> - Warning - Mis-match between No. of start (%d) and end (%d) control characters\n", starts, ends);
  auto done = [&](int r) {
    // The steps above the copy only ever remove characters, so the result and its null fit into
    // the caller's buffer.
    std::memcpy(value, v.c_str(), v.size() + 1);
    return r;
  };
  if (controls) {
    bool fits = false;
    // A value made shorter but still too long stays in v, and the next step works on from there.
    if (remove_cosmetic_controls(v, max, &fits) && fits) return done(1);
    if (consolidate_font_changes(v) && v.size() <= max) return done(1);
    // Font changes before texts of figures only.
    std::string out;
    for (std::size_t k = 0; k < v.size();) {
      if (v.compare(k, 2, "<F") == 0) {
        const std::size_t close = v.find('>', k);
        // In "<F>12.5<F4>A" the first change goes, as only figures follow it, and the second
        // stays: "12.5<F4>A".
        if (close != std::string::npos && !is_font_change_needed(v, close)) {
          k = close + 1;
          continue;
        }
      }
      out += v[k++];
    }
    if (out != v) {
      v = out;
      if (v.size() <= max) return done(1);
    }
    if (v.size() > max) {
      if (debug())
        log_debug("<INFO> - string too long - '%s', len = %d, max_len = %d\n", v.c_str(), static_cast<int>(v.size()),
                  max_len);
      // Font changes to the font in force dropped.
      int current = 0;
      out.clear();
      // Follows the font through the value, starting from the default font 0, which "<F>" also
      // selects. "<F>AB<F4>C<F4>D" becomes "AB<F4>CD": the first change and the last select the
      // font already in force.
      for (std::size_t k = 0; k < v.size();) {
        if (v.compare(k, 2, "<F") == 0) {
          const std::size_t close = v.find('>', k);
          const char next = k + 2 < v.size() ? v[k + 2] : '\0';
          if (close != std::string::npos && (next == '>' || std::isdigit(static_cast<unsigned char>(next)))) {
            const int font = next == '>' ? 0 : next - '0';
            if (debug()) log_debug("<INFO> - curr_font = %d, last_font = %d\n", font, current);
            if (font == current) {
              k = close + 1;
              continue;
            }
            current = font;
          } else if (next != '>' && !std::isdigit(static_cast<unsigned char>(next))) {
            log_error("<INFO> - Error parsing '%s' for control font chars\n", v.c_str());
          }
        }
        out += v[k++];
      }
      if (out != v) {
        v = out;
        if (v.size() <= max) return done(1);
      }
    }
    // With room for four characters or fewer, a single sequence such as "<F4>" would fill the
    // whole value, so here even the sequences that matter may go.
    if (v.size() > max && max_len <= 4 && !v.empty() && v[0] == '<') {
      // Taken only when it makes the value fit.
      std::string bare = v;
      if (remove_leading_controls(bare) && bare.size() <= max) {
        v = bare;
        return done(1);
      }
    }
    if (v.size() > max && chop) chop_value(title ? title : "", v, max);
    return done(result);
  }
  // No control sequences.
  const bool doc_number = title && std::strcmp(title, "QF_CDF_DOC_NUMBER") == 0;
  if (doc_number) {
    std::string out;
    for (char c : v)
      if (c != ' ') out += c;
    v = out;
    log_info("<INFO> - String '%s' - space chars removed from attr '%s'\n", v.c_str(), title);
    // A number that fits without its blanks is done. With an equip_id set, one that is too long is
    // also returned whole, even when chop is on.
    if (v.size() <= max || !run_settings.equip_id.empty()) return done(0);
  }
  while (v.size() > 1 && v.back() == ' ') v.pop_back();
  // No sequence can be split here, so a plain cut is enough, made after trailing blanks have been
  // given up.
  if (v.size() > max && chop) {
    log_error("<INFO> - Error - string too long - '%s', len = %d, max_len = %d\n", v.c_str(),
              static_cast<int>(v.size()), max_len);
    v.resize(max);
    log_error("<INFO> - Error - string chopped '%s' for attribute '%s'\n", v.c_str(), title ? title : "");
  }
  return done(0);
}

int split_sequence_attribute(const char* value, char*** titles, char*** values) {
  std::string revision, sequence, status;
  // A part that is missing is only logged; those that were found are still handed out, so the
  // result is 0 to 3 pairs.
  if (split_sequence_value(value, revision, sequence, status) != 0)
    log_info("<INFO> - Error splitting QF_CDF_SEQUENCE value '%s'\n", value ? value : "");
  std::vector<std::string> t, v;
  if (!revision.empty()) t.push_back("QF_CDF_REVISION"), v.push_back(revision);
  if (!status.empty()) t.push_back("QF_CDF_STATUS"), v.push_back(status);
  if (!sequence.empty()) t.push_back("QF_CDF_SEQUENCE"), v.push_back(sequence);
  return hand_out_pairs(t, v, titles, values, "Error malloc'ing split attr titles\n",
                        "Error malloc'ing split attr values\n");
}

// Gives two pairs, or three with a name; 0 when memory runs out and -1 when the brackets do not
// match in number. Both outputs are null in the last two cases.
int split_date_attribute(const char* title, const char* value, char*** titles, char*** values) {
  *titles = *values = nullptr;
  std::string v = value ? value : "";
  const std::string t = title ? title : "";
  if (v.find('<') != std::string::npos || v.find('>') != std::string::npos) {
    log_info("<INFO> - Warning - control characters in DATE string '%s'\n", v.c_str());
    const int starts = count_of(v, '<'), ends = count_of(v, '>');
    if (starts != ends) {
      log_info("<INFO> - Warning - Mis-match between No. of start (%d) and end (%d) control characters\n", starts,
               ends);
      return -1;
    }
    std::string out;
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (v[k] == '<') {
        const std::size_t close = v.find('>', k);
        if (close != std::string::npos) {
          // Stops on the '>' so that the loop's step goes to the next character; sequences
          // standing side by side are thus all removed.
          k = close;
          continue;
        }
      }
      out += v[k];
    }
    v = out;
    log_info("<INFO> - control characters removed from date - now '%s'\n", v.c_str());
  }
  // A name after the date.
  std::string name;
  // A name is looked for only when the value does not itself start with a letter, so pure text is
  // not split.
  if (!v.empty() && !std::isalpha(static_cast<unsigned char>(v[0]))) {
    const std::size_t blank = v.find(' ');
    if (blank != std::string::npos) {
      std::size_t k = blank;
      while (k < v.size() && v[k] == ' ') ++k;
      // The text after the first blanks must start with a letter, which keeps a date written with
      // blanks, such as "12 / 05 / 98", in one piece. Only the last word becomes the name.
      if (k < v.size() && std::isalpha(static_cast<unsigned char>(v[k]))) name = split_last_word(v);
    }
  }
  std::string date = v.substr(0, 12);
  std::vector<std::string> ts = {t + "_X", t}, vs = {date, date};
  if (!name.empty()) {
    // Any title other than the two date titles tested here sends the name to "QF_CDF_APP".
    ts.push_back(t == "QF_CDF_DR_DATE" ? "QF_CDF_DR" : t == "QF_CDF_CK_DATE" ? "QF_CDF_CK" : "QF_CDF_APP");
    vs.push_back(name.substr(0, 12));
  }
  std::string converted;
  // When the conversion fails, both date pairs keep the text as it was, cut to 12 characters.
  if (convert_date(date, converted)) vs[0] = vs[1] = converted;
  return hand_out_pairs(ts, vs, titles, values, "Error malloc'ing split date attr titles\n",
                        "Error malloc'ing split date attr values\n");
}

// Returns the number of titles, at least 1, or -1 with *titles null when memory runs out.
int map_attribute_titles(const Nx_attr_map& table, const char* title, char*** titles) {
  *titles = nullptr;
  const std::string t = title ? title : "";
  std::vector<std::string> out;
  for (std::size_t k = 0; k < table.to.size() && k < table.from.size(); ++k) {
    // Rows marked "Not_available" are passed over; grouping by that marker would make unrelated
    // titles equivalent.
    if (table.from[k] == "Not_available" || table.to[k] != t) continue;
    if (debug()) log_debug("<INFO> - attr '%s', orig_name = '%s'\n", t.c_str(), table.from[k].c_str());
    // Collects every title with the same source, the given one included: with rows A to X, A to Y
    // and B to Z, the title X gives X and Y.
    for (std::size_t j = 0; j < table.to.size() && j < table.from.size(); ++j)
      if (table.from[j] == table.from[k]) out.push_back(table.to[j]);
    // Only the first usable row of the title counts; a second source for the same title is not
    // followed.
    break;
  }
  // A title without a usable row stands for itself, so the caller has something to work with in
  // any case.
  if (out.empty()) out.push_back(t);
  if (debug()) {
    log_debug("<ATTR> - val '%s' has %d equivalent mappings\n", t.c_str(), static_cast<int>(out.size()));
    for (std::size_t k = 0; k < out.size(); ++k)
      log_debug("<ATTR> - mapped val %d = '%s'\n", static_cast<int>(k), out[k].c_str());
  }
  char** a = static_cast<char**>(gco_calloc(out.size(), sizeof(char*)));
  if (!a) return -1;
  for (std::size_t k = 0; k < out.size(); ++k) {
    a[k] = copy_of(out[k]);
    if (!a[k]) {
      free_string_array(static_cast<int>(out.size()), a);
      return -1;
    }
  }
  *titles = a;
  return static_cast<int>(out.size());
}
