#pragma once
// Small run-time services shared by many parts of the translators: case
// conversion, the temporary directory, words of a split line, number lists,
// text-file lines and closing, whole-file reading and byte-order swaps of
// reals.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Letters A to Z to a to z (or back) in place; other bytes, and a null
// text, are left alone.
void to_lower_case(char* text);
void to_upper_case(char* text);

// The temporary directory with a trailing separator: the first of
// VXC_TEMP_DIR, TEMP and TMP whose value is longer than one character, else
// the platform's default temporary directory.
std::string get_temp_dir();

// Empties the destination, then copies at most lengths[index] characters of
// the packed text from offsets[index] on; the copy is cut to the
// destination's capacity (one byte is kept for the terminating NUL).
void copy_substring(int index, const int* offsets, const int* lengths, const char* text,
                    char* destination, std::size_t capacity);

// Sets flags[i] to 1 for every number i (0 <= i < count) that the text
// names, singly ("1,3 7") or as ranges ("3-5", "2 - 4"), and to 0 for the
// others.
void parse_number_list(const char* text, int count, int* flags);

// Writes the text and "\n"; 0, or -1 when the write fails.
int write_text_line(std::FILE* file, const char* text);

// Closes the file; on failure writes "Error in close of text file\n" into
// the progress file and returns -1; else 0.
int close_text_file(std::FILE* file);

// The whole file as a new text (free it with free_pointer), with CR/LF line
// ends read as LF; null when the file does not exist or is empty, an empty
// text when it cannot be opened.
char* read_file(const char* file_name);

// Writes the current local time in the C library's asctime form (which
// ends with a line feed) on the information channel as "  %s".
void log_time_stamp();

// The size in bytes of the file (64 bits, so sizes beyond 2 GiB are kept
// whole); 0 for a null name or a file whose status cannot be read.
std::int64_t get_file_size(const char* file_name);

// The real whose eight bytes are those of the value in reverse order.
double swap_double_bytes(double value);
// Reverses the eight bytes of the real in place.
void swap_bytes_64_in_place(double& value);

// Frees what the pointer points to (memory from read_file or the C
// library's allocation) and sets it to null.
template <class T>
void free_pointer(T*& pointer) {
  std::free(pointer);
  pointer = nullptr;
}
