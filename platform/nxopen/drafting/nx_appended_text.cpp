// The appended text of dimensions (uf_drafting_appended.h), kept as the
// store object of nx_appended_text.h.
#include "platform/nxopen/drafting/nx_appended_text.h"

#include <cstring>
#include <set>

#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

enum { a_dimension = 2, a_records = 3, a_rows = 4 };
constexpr int most_records = 4;

int appended_object(const Nx_part& part, int dimension_local) {
  for (int user : store_users(part.store, dimension_local)) {
    const Store_object* o = store_find(part.store, user);
    if (o && o->type == nx_appended_text) return user;
  }
  return 0;
}

std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    rows.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return rows;
}

bool row_fits(const std::string& row) {
  return row.size() <= static_cast<std::size_t>(UF_DRF_MAX_APPENDED_ROW_LEN) && row.find('\n') == std::string::npos;
}

// The records and their row counts: 0 or UF_ERR_BAD_VALUE.
int check_records(const std::vector<int>& records, std::size_t rows) {
  if (records.size() % 2 != 0 || records.size() > 2 * most_records) return UF_ERR_BAD_VALUE;
  std::set<int> seen;
  std::size_t total = 0;
  for (std::size_t k = 0; k < records.size(); k += 2) {
    const int location = records[k], count = records[k + 1];
    if (location < UF_DRF_APPENDED_BEFORE || location > UF_DRF_APPENDED_BELOW || !seen.insert(location).second)
      return UF_ERR_BAD_VALUE;
    if (count < 0 || count > UF_DRF_MAX_APPENDED_ROWS) return UF_ERR_BAD_VALUE;
    total += static_cast<std::size_t>(count);
  }
  return total == rows ? 0 : UF_ERR_BAD_VALUE;
}

}  // namespace

std::vector<Nx_appended_row> nx_appended_rows(const Nx_part& part, int dimension_local) {
  std::vector<Nx_appended_row> out;
  const int local = appended_object(part, dimension_local);
  if (!local) return out;
  const Store_object& o = *store_find(part.store, local);
  const auto& records = o.properties[a_records].ints;
  const std::vector<std::string> rows = rows_of(o.properties[a_rows].text);
  std::size_t next = 0;
  for (std::size_t k = 0; k + 1 < records.size(); k += 2)
    for (int r = 0; r < records[k + 1] && next < rows.size(); ++r) out.push_back({records[k], rows[next++]});
  return out;
}

int nx_check_appended_text(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p[a_dimension].ints.size() != 1) return UF_ERR_BAD_VALUE;
  const Store_object* dimension = store_find(store, p[a_dimension].ints[0]);
  if (!dimension || dimension->type != nx_dimension) return UF_ERR_WRONG_CLASS;
  const std::string& text = p[a_rows].text;
  if (!text.empty() && text.back() != '\n') return UF_ERR_BAD_VALUE;
  const std::vector<std::string> rows = rows_of(text);
  for (const std::string& row : rows)
    if (!row_fits(row)) return UF_ERR_BAD_VALUE;
  return check_records(p[a_records].ints, rows.size());
}

int UF_DRF_set_appended_text(tag_t dimension, int num_text, const UF_DRF_appended_text_t* appended_text) {
  if (int s = nx_enter("UF_DRF_set_appended_text")) return s;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(dimension, nx_dimension, part, local)) return s;
  if (num_text < 0 || num_text > most_records) return UF_ERR_BAD_VALUE;
  if (num_text > 0 && !appended_text) return UF_ERR_NULL_ARGUMENT;
  std::vector<int> records;
  std::string rows;
  std::size_t row_count = 0;
  for (int k = 0; k < num_text; ++k) {
    const UF_DRF_appended_text_t& a = appended_text[k];
    if (a.num_lines < 0 || a.num_lines > UF_DRF_MAX_APPENDED_ROWS) return UF_ERR_BAD_VALUE;
    if (a.num_lines > 0 && !a.text) return UF_ERR_NULL_ARGUMENT;
    for (int r = 0; r < a.num_lines; ++r) {
      if (!a.text[r]) return UF_ERR_NULL_ARGUMENT;
      // A row is read no further than one byte past its limit.
      const void* end = std::memchr(a.text[r], 0, UF_DRF_MAX_APPENDED_ROW_LEN + 1);
      if (!end) return UF_ERR_BAD_VALUE;
      const std::string row(static_cast<const char*>(a.text[r]), static_cast<const char*>(end));
      if (!row_fits(row)) return UF_ERR_BAD_VALUE;
      rows += row;
      rows += '\n';
    }
    row_count += static_cast<std::size_t>(a.num_lines);
    records.push_back(a.location);
    records.push_back(a.num_lines);
  }
  if (int s = check_records(records, row_count)) return s;
  const int kept = appended_object(*part, local);
  if (num_text == 0) {
    if (kept) nx_remove(*part, kept);
    return 0;
  }
  Store_object o;
  o.type = nx_appended_text;
  o.properties = {nx_new_display(*part, nx_appended_text), nx_text(""), nx_links({local}), nx_ints(records),
                  nx_text(rows)};
  if (kept) {
    nx_replace(*part, kept, std::move(o));
    return 0;
  }
  return nx_add(*part, std::move(o)) != NULL_TAG ? 0 : UF_ERR_TAGS_USED_UP;
}

int UF_DRF_ask_appended_text(tag_t dimension, int* num_text, UF_DRF_appended_text_t** appended_text) {
  if (int s = nx_enter("UF_DRF_ask_appended_text")) return s;
  if (!num_text || !appended_text) return UF_ERR_NULL_ARGUMENT;
  *num_text = 0;
  *appended_text = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(dimension, nx_dimension, part, local)) return s;
  const int kept = appended_object(*part, local);
  if (!kept) return 0;
  const Store_object& o = *store_find(part->store, kept);
  const auto& records = o.properties[a_records].ints;
  const std::vector<std::string> rows = rows_of(o.properties[a_rows].text);
  const int count = static_cast<int>(records.size() / 2);
  auto* out = static_cast<UF_DRF_appended_text_t*>(nx_hand_out(sizeof(UF_DRF_appended_text_t) * static_cast<std::size_t>(count)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::size_t next = 0;
  for (int k = 0; k < count; ++k) {
    UF_DRF_appended_text_t& a = out[k];
    a.location = records[static_cast<std::size_t>(2 * k)];
    a.num_lines = records[static_cast<std::size_t>(2 * k + 1)];
    a.text = static_cast<char**>(nx_hand_out(sizeof(char*) * static_cast<std::size_t>(a.num_lines)));
    bool failed = !a.text;
    for (int r = 0; !failed && r < a.num_lines; ++r) {
      a.text[r] = nx_hand_out_text(next < rows.size() ? rows[next] : std::string());
      ++next;
      failed = !a.text[r];
      if (failed) a.num_lines = r;
    }
    if (failed) {
      if (!a.text) a.num_lines = 0;
      UF_DRF_free_appended_text(k + 1, out);
      return UF_ERR_BAD_VALUE;
    }
  }
  *num_text = count;
  *appended_text = out;
  return 0;
}

int UF_DRF_free_appended_text(int num_text, UF_DRF_appended_text_t* appended_text) {
  if (int s = nx_enter("UF_DRF_free_appended_text")) return s;
  if (!appended_text) return num_text == 0 ? 0 : UF_ERR_NULL_ARGUMENT;
  if (num_text < 0) return UF_ERR_BAD_VALUE;
  for (int k = 0; k < num_text; ++k) {
    UF_DRF_appended_text_t& a = appended_text[k];
    if (!a.text) continue;
    for (int r = 0; r < a.num_lines; ++r) UF_free(a.text[r]);
    UF_free(a.text);
    a.text = nullptr;
  }
  return UF_free(appended_text);
}
