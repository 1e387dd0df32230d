#include "catia4/read/product_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/os/os_output.h"
#include "runtime/core/progress.h"

namespace fs = std::filesystem;

namespace {

// The real path of an existing file or directory, or "" when it has none.
std::string real_path(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(path), ec);
  if (ec) return {};
  return real.string();
}

std::string base_name(const std::string& location) {
  const auto slash = location.find_last_of('/');
  return slash == std::string::npos ? location : location.substr(slash + 1);
}

}  // namespace

void Product_paths::start(const std::string& top_input, const std::vector<std::string>& search_path) {
  roots_.clear();
  chain_.clear();
  auto add_root = [this](const std::string& dir) {
    const std::string real = real_path(dir);
    if (real.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(real, ec)) return;
    for (const std::string& r : roots_)
      if (r == real) return;
    roots_.push_back(real);
  };
  for (const std::string& dir : search_path) add_root(dir);
  // The directory the input was named in, before its own link is followed.
  fs::path parent = fs::path(top_input).parent_path();
  add_root(parent.empty() ? std::string(".") : parent.string());
  const std::string top = real_path(top_input);
  chain_.push_back(top.empty() ? top_input : top);
}

bool Product_paths::allowed(const std::string& real) const {
  for (const std::string& root : roots_) {
    if (root == "/") return true;
    if (real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/')
      return true;
  }
  return false;
}

std::string Product_paths::chain_text() const {
  std::string text;
  for (const std::string& f : chain_) {
    if (!text.empty()) text += " -> ";
    text += f;
  }
  return text;
}

int Product_paths::check(const std::string& candidate, std::string& resolved) const {
  resolved.clear();
  const std::string real = real_path(candidate);
  if (real.empty()) return PRODUCT_PATH_MISSING;
  std::error_code ec;
  if (!fs::is_regular_file(real, ec)) return PRODUCT_PATH_MISSING;
  if (!allowed(real)) {
    log_warning("Warning: %s (%s) lies outside the search path and the input's directory: not read\n",
                candidate.c_str(), real.c_str());
    return PRODUCT_PATH_REFUSED;
  }
  for (const std::string& f : chain_) {
    if (f == real) {
      log_warning("Warning: %s is already being read, not read again: %s -> %s\n", candidate.c_str(),
                  chain_text().c_str(), real.c_str());
      return PRODUCT_PATH_ON_CHAIN;
    }
  }
  if (static_cast<int>(chain_.size()) >= PRODUCT_NESTING_LIMIT) {
    log_warning("Warning: %s is nested deeper than %d files, not read: %s -> %s\n", candidate.c_str(),
                PRODUCT_NESTING_LIMIT, chain_text().c_str(), real.c_str());
    return PRODUCT_PATH_TOO_DEEP;
  }
  resolved = real;
  // A file the run reads: no output of the run may replace it.
  os_output_keep(real.c_str(), "part model");
  return PRODUCT_PATH_FOUND;
}

int Product_paths::find(const std::vector<std::string>& candidates, std::string& resolved) const {
  int last = PRODUCT_PATH_MISSING;
  for (const std::string& c : candidates) {
    last = check(c, resolved);
    if (last == PRODUCT_PATH_FOUND) return last;
  }
  resolved.clear();
  return last;
}

int Product_paths::enter(const std::string& resolved) {
  for (const std::string& f : chain_)
    if (f == resolved) return PRODUCT_PATH_ON_CHAIN;
  if (static_cast<int>(chain_.size()) >= PRODUCT_NESTING_LIMIT) return PRODUCT_PATH_TOO_DEEP;
  chain_.push_back(resolved);
  return PRODUCT_PATH_FOUND;
}

void Product_paths::leave() {
  if (chain_.size() > 1) chain_.pop_back();
}

std::string beside_own_file(const std::string& location, const std::string& own_directory) {
  if (location.empty() || location.front() == '/' || own_directory.empty() || own_directory == ".") return {};
  return (fs::path(own_directory) / location).string();
}

std::vector<std::string> product_candidates(const std::string& location,
                                            const std::vector<std::string>& search_path,
                                            bool only_search_path, const std::string& own_directory) {
  std::vector<std::string> out;
  if (location.empty()) return out;
  const std::string base = base_name(location);
  if (!only_search_path) {
    out.push_back(location);
    const std::string beside = beside_own_file(location, own_directory);
    if (!beside.empty()) out.push_back(beside);
  }
  if (!base.empty()) {
    for (const std::string& dir : search_path) {
      if (dir.empty()) continue;
      out.push_back(dir.back() == '/' ? dir + base : dir + "/" + base);
    }
    if (!only_search_path && base != location) out.push_back(base);
  }
  return out;
}
