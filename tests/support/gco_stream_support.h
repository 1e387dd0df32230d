#pragma once
// Test helpers for the .gco stream: write a few values into a file of either
// form, show bytes as hex, and write hand-made files.

#include <functional>
#include <string>

#include "gco/file/gco_stream.h"

using Gco_value_writer = std::function<int(gco_stream*)>;

// Opens a .gco file of the form at `path`, writes what `write` puts after
// the magic, closes it and returns the whole file.  Writes nothing after the
// magic (and returns "") when opening fails.
std::string write_gco_values(const std::string& path, int form, const Gco_value_writer& write);

// The file's bytes after the 8-byte magic.
std::string after_magic(const std::string& bytes);

// "00 0A FF" for three bytes.
std::string hex_bytes(const std::string& bytes);

// Writes the bytes to a new file at `path` and returns the path.
std::string write_bytes_file(const std::string& path, const std::string& bytes);
