// Zip archives of the layer (caa_zip.h), in the form of the published zip
// file format: local file headers with the data after each, the central
// directory, and its end record.  Numbers are little-endian.
#include "platform/caa/visualisation/caa_zip.h"

#include <zlib.h>

#include <cstdint>

namespace {

constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint16_t version_needed = 20;  // deflate
constexpr std::uint16_t utf8_names = 0x0800;
constexpr std::uint16_t method_deflate = 8;
constexpr std::uint64_t limit32 = 0xFFFFFFFFu;

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The raw deflate stream of the bytes: true, or false when zlib fails.
bool deflate_raw(const std::string& in, std::string& out) {
  z_stream s{};
  if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&s, static_cast<uLong>(in.size())));
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return rc == Z_STREAM_END;
}

// The MS-DOS time and date words of a local time (years before 1980 are
// 1980).
void dos_stamp(const std::tm& t, std::uint16_t& time, std::uint16_t& date) {
  const int year = t.tm_year + 1900 < 1980 ? 0 : t.tm_year + 1900 - 1980;
  time = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  date = static_cast<std::uint16_t>(((year & 0x7F) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

}  // namespace

bool caa_zip_archive(const std::vector<Caa_zip_member>& members, const std::tm& stamp, std::string& archive,
                     std::string& why) {
  archive.clear();
  if (members.size() > 0xFFFF) {
    why = "more members than an archive without its 64-bit extension holds";
    return false;
  }
  std::uint16_t time = 0, date = 0;
  dos_stamp(stamp, time, date);
  std::string central;
  for (const Caa_zip_member& m : members) {
    if (m.name.empty() || m.name.size() > 0xFFFF || m.bytes.size() >= limit32) {
      why = "the member " + m.name + " does not fit an archive";
      return false;
    }
    std::string data;
    if (!deflate_raw(m.bytes, data)) {
      why = "the compressor failed on " + m.name;
      return false;
    }
    if (archive.size() + 30 + m.name.size() + data.size() >= limit32) {
      why = "the archive would reach 4 GB";
      return false;
    }
    const auto crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(m.bytes.data()), static_cast<uInt>(m.bytes.size())));
    const auto offset = static_cast<std::uint32_t>(archive.size());
    const auto packed = static_cast<std::uint32_t>(data.size()), size = static_cast<std::uint32_t>(m.bytes.size());
    const auto name_length = static_cast<std::uint32_t>(m.name.size());
    put32(archive, local_signature);
    put16(archive, version_needed);
    put16(archive, utf8_names);
    put16(archive, method_deflate);
    put16(archive, time);
    put16(archive, date);
    put32(archive, crc);
    put32(archive, packed);
    put32(archive, size);
    put16(archive, name_length);
    put16(archive, 0);  // no extra field
    archive += m.name;
    archive += data;
    put32(central, central_signature);
    put16(central, version_needed);  // made by: the same version, MS-DOS attributes
    put16(central, version_needed);
    put16(central, utf8_names);
    put16(central, method_deflate);
    put16(central, time);
    put16(central, date);
    put32(central, crc);
    put32(central, packed);
    put32(central, size);
    put16(central, name_length);
    put16(central, 0);  // extra field
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central += m.name;
  }
  if (archive.size() + central.size() + 22 >= limit32) {
    why = "the archive would reach 4 GB";
    return false;
  }
  const auto central_offset = static_cast<std::uint32_t>(archive.size());
  archive += central;
  put32(archive, end_signature);
  put16(archive, 0);  // this disk
  put16(archive, 0);  // the disk of the central directory
  put16(archive, static_cast<std::uint32_t>(members.size()));
  put16(archive, static_cast<std::uint32_t>(members.size()));
  put32(archive, static_cast<std::uint32_t>(central.size()));
  put32(archive, central_offset);
  put16(archive, 0);  // no comment
  return true;
}
