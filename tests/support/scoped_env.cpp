// Environment variables set for the length of a test scope.
#include "tests/support/scoped_env.h"

#include <cstdlib>

void Scoped_env::remember(const std::string& name) {
  for (const auto& entry : saved_)
    if (entry.first == name) return;
  const char* value = std::getenv(name.c_str());
  saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void Scoped_env::set(const std::string& name, const std::string& value) {
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void Scoped_env::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
}

void Scoped_env::assign(const std::string& name, const char* value) {
  if (value)
    set(name, value);
  else
    unset(name);
}

Scoped_env::~Scoped_env() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}
