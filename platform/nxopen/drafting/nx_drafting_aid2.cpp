// Drafting aids of the second kind (uf_drafting_aid2.h).
//
// An aid keeps, after the common two properties:
//   2 t   its lines, each ended by a line feed
//   3 r4  origin x y z, character size
#include "platform/nxopen/api/uf_drafting_aid2.h"

#include <string>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Properties 0 and 1 are the display and name properties, so the places here start at 2. The list
// built in nx_create_drafting_aid2 must keep this order.
enum { a_lines = 2, a_reals = 3, a_count = 4 };
constexpr std::size_t longest_line = 132, most_lines = 100;
enum { general_size_at = 44 };

bool line_ok(const std::string& line) {
  if (line.size() > longest_line) return false;
  // The cast keeps bytes above 127 acceptable: where char is signed they would compare as negative
  // and be refused as control characters.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

}  // namespace

// Cuts at each line feed, so "A\n\nB\n" gives "A", "" and "B". Text after the last line feed is
// not returned; nx_check_drafting_aid2 refuses such text.
std::vector<std::string> nx_drafting_aid2_lines(const Store_object& o) {
  std::vector<std::string> lines;
  const std::string& text = o.properties[a_lines].text;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return lines;
}

const double* nx_drafting_aid2_reals(const Store_object& o) { return o.properties[a_reals].reals.data(); }

int nx_check_drafting_aid2(const Store_object& o) {
  const auto& p = o.properties;
  // The property count is compared first because the tests after it index the properties.
  if (p.size() != a_count || p[a_reals].reals.size() != 4) return UF_ERR_BAD_VALUE;
  const auto& r = p[a_reals].reals;
  // The size must be above zero; a zero origin is fine.
  if (!store_finite(r.data(), 4) || !(r[3] > 0)) return UF_ERR_BAD_VALUE;
  const std::string& text = p[a_lines].text;
  // The empty test must stay in front, since back() on an empty string is undefined.
  if (text.empty() || text.back() != '\n') return UF_ERR_BAD_VALUE;
  const std::vector<std::string> lines = nx_drafting_aid2_lines(o);
  if (lines.size() > most_lines) return UF_ERR_BAD_VALUE;
  for (const std::string& line : lines)
    if (!line_ok(line)) return UF_ERR_BAD_VALUE;
  return 0;
}

int nx_create_drafting_aid2(int line_count, const char* const lines[], const double origin[3], tag_t* aid) {
  if (aid) *aid = NULL_TAG;
  if (int s = nx_enter("nx_create_drafting_aid2")) return s;
  if (!lines || !origin || !aid) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (line_count < 1 || static_cast<std::size_t>(line_count) > most_lines) return UF_ERR_BAD_VALUE;
  std::string text;
  for (int k = 0; k < line_count; ++k) {
    if (!lines[k]) return UF_ERR_NULL_ARGUMENT;
    text += lines[k];
    text += '\n';
  }
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (int s = UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) return s;
  // The caller gives no character size: it is read from the current preferences at creation and
  // stored with the aid.
  const double reals[4] = {origin[0], origin[1], origin[2], mpr[general_size_at]};
  Store_object o;
  o.type = nx_drafting_aid2;
  o.properties = {nx_new_display(*part, nx_drafting_aid2), nx_text(""), nx_text(text), nx_reals(reals, 4)};
  // Length and character rules are applied here, before nx_add, so a refused aid never enters the
  // part.
  if (int s = nx_check_drafting_aid2(o)) return s;
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_keep_made_preferences(*part, tag)) return s;
  *aid = tag;
  return 0;
}
