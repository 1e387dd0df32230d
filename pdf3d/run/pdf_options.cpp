// The 3D PDF options of gcv_3dpdf, keywords and word values compared
// without regard to case.
#include <cstdlib>
#include <string_view>

#include "pdf3d/run/pdf_run.h"
#include "platform/a3d/a3d_api.h"

namespace {

bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A whole decimal number that fits an int.
bool read_int(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && value >= -0x7fffffffL && value <= 0x7fffffffL;
}

enum class Kind { flag, text, number, permission };

struct Option_row {
  const char* keyword;
  Kind kind;
  bool Pdf_run_settings::* flag;
  std::string Pdf_run_settings::* text;
};

using S = Pdf_run_settings;
const Option_row options[] = {
    {"password", Kind::text, &S::have_password, &S::password},
    {"permission_password", Kind::text, &S::have_permission_password, &S::permission_password},
    {"doc_description_title", Kind::text, &S::have_title, &S::title},
    {"doc_description_author", Kind::text, &S::have_author, &S::author},
    {"doc_description_subject", Kind::text, &S::have_subject, &S::subject},
    {"keep_existing_pdf", Kind::flag, &S::keep_existing_pdf, nullptr},
    {"launch_adobe_viewer", Kind::flag, &S::launch_viewer, nullptr},
    {"no_poster", Kind::flag, &S::no_poster, nullptr},
    {"no_movies", Kind::flag, &S::no_movies, nullptr},
    {"rd_error", Kind::flag, &S::read_error, nullptr},
    {"set_perm", Kind::permission, nullptr, nullptr},
    {"set_perm_mask", Kind::number, nullptr, nullptr},
    {"sub_process", Kind::number, nullptr, nullptr},
};

}  // namespace

void parse_3dpdf_options(const std::vector<std::string>& args) {
  Pdf_run_settings& s = pdf_run_settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Option_row* row = nullptr;
    for (const Option_row& r : options)
      if (same_nocase(args[i], r.keyword)) row = &r;
    if (!row) continue;
    if (row->kind == Kind::flag) {
      s.*(row->flag) = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      s.missing_values.push_back(row->keyword);
      continue;
    }
    const std::string& value = args[++i];
    if (row->kind == Kind::text) {
      s.*(row->text) = value;
      s.*(row->flag) = true;
    } else if (row->kind == Kind::permission) {
      if (same_nocase(value, "PRINT")) s.permissions = A3D_PDF_PERMISSIONS_PRINT;
      else if (same_nocase(value, "LOCK")) s.permissions = A3D_PDF_PERMISSIONS_LOCK;
      else s.invalid_values.push_back(std::string(row->keyword) + " " + value);
    } else {
      long n = 0;
      if (!read_int(value, n) || n < 0) {
        s.invalid_values.push_back(std::string(row->keyword) + " " + value);
      } else if (std::string_view(row->keyword) == "sub_process") {
        s.sub_process = static_cast<int>(n);
      } else {
        s.permissions = static_cast<unsigned>(n);
      }
    }
  }
}
