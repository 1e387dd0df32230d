#include "tests/parasolid_write/golden_header.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstddef>

namespace {

void put_placeholder(std::string& text, const std::string& name, const std::string& value) {
  const std::string item = "\n" + name + "=" + (value.empty() ? "unknown" : value) + ";\n";
  const std::size_t at = text.find(item);
  if (at != std::string::npos) text.replace(at, item.size(), "\n" + name + "=@" + name + "@;\n");
}

}  // namespace

std::string golden_header_form(std::string text, bool any_date) {
  utsname u{};
  if (::uname(&u) != 0) u = utsname{};
  put_placeholder(text, "MC", u.machine);
  put_placeholder(text, "MC_ID", u.nodename);
  put_placeholder(text, "OS", u.sysname);
  put_placeholder(text, "OS_RELEASE", u.release);
  if (any_date) {
    const std::string form = "\nDATE=0000-00-00T00:00:00;\n";
    const std::size_t at = text.find("\nDATE=");
    bool dated = at != std::string::npos && at + form.size() <= text.size();
    for (std::size_t i = 0; dated && i < form.size(); ++i)
      dated = form[i] == '0' ? std::isdigit(static_cast<unsigned char>(text[at + i])) != 0 : text[at + i] == form[i];
    if (dated) text.replace(at, form.size(), "\nDATE=@DATE@;\n");
  }
  return text;
}
