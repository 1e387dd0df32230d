#pragma once
// Test helper: sets or unsets environment variables for the length of a
// scope and restores their former values afterwards.

#include <optional>
#include <string>
#include <vector>

class Scoped_env {
 public:
  Scoped_env() = default;
  Scoped_env(const Scoped_env&) = delete;
  Scoped_env& operator=(const Scoped_env&) = delete;
  ~Scoped_env();

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);
  // Sets the variable to the value, or unsets it for a null value.
  void assign(const std::string& name, const char* value);

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
