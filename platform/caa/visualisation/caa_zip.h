#pragma once
// Zip archives as the layer writes them (3DXML files): each member
// compressed with deflate (zlib, raw), its CRC-32, a local header before
// its data and an entry in the central directory at the end, names in
// UTF-8 (flag bit 11).  No 64-bit extension: an archive of more than
// 65,535 members or of 4 GB or more is refused.  Inside the layer only.

#include <ctime>
#include <string>
#include <vector>

struct Caa_zip_member {
  std::string name;   // the path inside the archive, '/' between folders
  std::string bytes;  // the member's content
};

// The archive's bytes with the members in order, each stamped with the
// local time given: true, or false with the reason (a member or the whole
// too large, or the compressor failing).
bool caa_zip_archive(const std::vector<Caa_zip_member>& members, const std::tm& stamp, std::string& archive,
                     std::string& why);
