// The operations of the installer helper library and its one flag.
#include "install/instutil/instutil.h"

#include <atomic>

#include "install/instutil/env_files.h"
#include "install/instutil/shortcut.h"

namespace {
std::atomic<bool> environment_changed{false};
}  // namespace

int instutil_set_env_var(bool user, const std::string& name, const std::string& value) {
  const int result = env_file_set(user ? Env_scope::user : Env_scope::machine, name, value);
  if (result == 0) environment_changed = true;
  return result;
}

int instutil_create_shortcut(const std::string& target, const std::string& link,
                             const std::string& description) {
  return create_shortcut_file(target, link, description);
}

bool instutil_environment_changed() { return environment_changed; }
