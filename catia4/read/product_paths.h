#pragma once
// Where the file names found inside a product-structure input may be read
// from: the external locations of an assembly, the FILE and NICK names and
// directories of a session.  A name is only a wish of the file being read:
// a candidate is opened only when its real path (links followed) lies in a
// search-path directory or in the directory of the top-level input, and the
// chain of files being read stops loops (a file that refers back to one
// already open) and runaway nesting.
#include <string>
#include <vector>

// Files nested deeper than this (the top-level input counts as one) are not
// read.
inline constexpr int PRODUCT_NESTING_LIMIT = 32;

// The outcome of a single candidate.
enum Product_path_result {
  PRODUCT_PATH_FOUND = 0,
  PRODUCT_PATH_MISSING = -1,  // nothing readable at the path
  PRODUCT_PATH_REFUSED = -2,  // exists, but outside the allowed directories
  PRODUCT_PATH_ON_CHAIN = -3, // already being read
  PRODUCT_PATH_TOO_DEEP = -4, // the chain is full
};

class Product_paths {
 public:
  // Starts a run: the allowed directories become the search-path
  // directories and the directory in which the top-level input was named,
  // each with its links followed (directories that do not exist are left
  // out); the chain starts with the top-level input itself.
  void start(const std::string& top_input, const std::vector<std::string>& search_path);

  // Checks one candidate, relative names against the current directory.
  // FOUND with the real path in resolved; MISSING silently; REFUSED,
  // ON_CHAIN and TOO_DEEP with a warning naming the candidate (and the
  // chain for the last two).
  int check(const std::string& candidate, std::string& resolved) const;

  // Tries the candidates in order and gives the first one that check
  // finds; the others are reported by check and passed over.  FOUND, or the
  // outcome of the last candidate (MISSING for none).
  int find(const std::vector<std::string>& candidates, std::string& resolved) const;

  // Puts a found file on the chain while it is read; leave takes it off.
  // enter gives ON_CHAIN or TOO_DEEP (without reporting, check did) when
  // the file may not be read now.
  int enter(const std::string& resolved);
  void leave();

  const std::vector<std::string>& chain() const { return chain_; }
  const std::vector<std::string>& roots() const { return roots_; }
  // The chain as "a -> b -> c".
  std::string chain_text() const;

 private:
  bool allowed(const std::string& real) const;
  std::vector<std::string> roots_;
  std::vector<std::string> chain_;
};

// The candidates for a location named in an input: the location as
// written (relative names against the current directory), then a relative
// location against `own_directory` (the directory of the file that names
// it; none when empty or "."), then each search-path directory with the
// location's base name, then the base name alone; with only_search_path the
// search-path directories alone.  The base name is what follows the last
// '/'.
std::vector<std::string> product_candidates(const std::string& location,
                                            const std::vector<std::string>& search_path,
                                            bool only_search_path, const std::string& own_directory = "");

// A relative location against the directory of the file that names it:
// "" when the location is absolute or empty, or the directory empty or ".".
std::string beside_own_file(const std::string& location, const std::string& own_directory);
