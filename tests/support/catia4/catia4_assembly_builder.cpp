#include "tests/support/catia4/catia4_assembly_builder.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "tests/support/catia4/catia4_model_builder.h"

namespace {

void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  b[at] = static_cast<unsigned char>(v >> 24);
  b[at + 1] = static_cast<unsigned char>(v >> 16);
  b[at + 2] = static_cast<unsigned char>(v >> 8);
  b[at + 3] = static_cast<unsigned char>(v);
}
void append16(std::vector<unsigned char>& b, size_t v) {
  b.push_back(static_cast<unsigned char>(v >> 8));
  b.push_back(static_cast<unsigned char>(v));
}
void append(std::vector<unsigned char>& b, const std::vector<unsigned char>& more) {
  b.insert(b.end(), more.begin(), more.end());
}

}  // namespace

Catia4_assembly_builder::Catia4_assembly_builder(std::string code) : code_(std::move(code)) {}

std::vector<unsigned char> Catia4_assembly_builder::ref(uint32_t key) {
  return {28, 34, static_cast<unsigned char>(key >> 24), static_cast<unsigned char>(key >> 16),
          static_cast<unsigned char>(key >> 8), static_cast<unsigned char>(key)};
}

std::vector<unsigned char> Catia4_assembly_builder::text(const std::string& s) {
  std::vector<unsigned char> b(6 + s.size());
  b[0] = 28;
  b[1] = 25;
  b[4] = static_cast<unsigned char>(s.size() >> 8);
  b[5] = static_cast<unsigned char>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 6);
  return b;
}

std::vector<unsigned char> Catia4_assembly_builder::reals(const std::vector<double>& values, bool ibm) {
  std::vector<unsigned char> b = {23, 0, 0};
  append16(b, values.size());
  for (double v : values) {
    b.push_back(27);  // item marker
    if (ibm) {
      const std::vector<unsigned char> x = c4test::ibm_long_bytes(v);
      b.insert(b.end(), x.begin(), x.end());
      continue;
    }
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 7; i >= 0; --i) b.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  }
  return b;
}

uint32_t Catia4_assembly_builder::record(const std::string& entity, const std::vector<unsigned char>& args) {
  const uint32_t key = next_key_++;
  // Offsets count from S + 56; the area starts at S + 117.
  table_.emplace_back(key, static_cast<long>(area_.size()) + 61);
  area_.insert(area_.end(), {25, 0, 0});
  append16(area_, entity.size());
  area_.insert(area_.end(), entity.begin(), entity.end());
  append(area_, args);
  return key;
}

void Catia4_assembly_builder::add_part(const std::string& product, const std::string& instance,
                                       const std::vector<double>& values, const std::string& location,
                                       const std::string& code) {
  std::vector<unsigned char> name = product_layout_ == 1 ? std::vector<unsigned char>{27} : std::vector<unsigned char>{};
  append(name, text(product));
  const uint32_t prod = record("product", name);
  const uint32_t formation = record("product_definition_formation_with_specified_source", ref(prod));
  // The location text stands 39 bytes after the name, within the first
  // string (33 bytes of it before the text, 6 after).
  const std::string loc_text = std::string(33, ' ') + location + ";" + code + ":" + std::string(6, ' ');
  const uint32_t loc = record("DS_ExternalLocation", text(loc_text));
  const uint32_t pd = record("product_definition_with_associated_documents", [&] {
    auto b = ref(formation);
    append(b, ref(loc));
    return b;
  }());
  const uint32_t nauo = record("next_assembly_usage_occurrence", [&] {
    auto b = text("NAUO");
    append(b, text(instance));
    append(b, ref(0));  // the parent's definition (not followed)
    append(b, ref(pd));
    return b;
  }());
  // The real list stands 12 bytes after the name.
  const uint32_t tr = record("transformation", [&] {
    auto b = text("      ");
    append(b, reals(values, ibm_reals_));
    return b;
  }());
  const uint32_t rrwt = record("representation_relationship_with_transformation", [&] {
    auto b = ref(0);
    append(b, ref(0));
    append(b, ref(tr));
    return b;
  }());
  record("context_dependent_shape_representation", [&] {
    auto b = ref(rrwt);
    append(b, ref(nauo));
    return b;
  }());
}

void Catia4_assembly_builder::single_part(const std::string& product, const std::string& location) {
  record("product", text(product));
  // The location's length stands 12 bytes after the name.
  auto b = text("        ");
  b.resize(6 + 2);  // a string of 2 bytes: 8 bytes before the location
  b[4] = 0;
  b[5] = 2;
  append(b, text(location));
  const uint32_t loc = record("DS_ExternalLocation", b);
  record("shape_representation", ref(loc));
}

std::vector<unsigned char> Catia4_assembly_builder::bytes() const {
  const size_t L1 = code_.size(), L2 = 8, L3 = 4;
  const size_t S = L1 + L2 + L3;
  std::vector<unsigned char> f(S + 117, 0);
  put32(f, 32, static_cast<uint32_t>(L1));
  put32(f, 36, static_cast<uint32_t>(L2));
  put32(f, 40, static_cast<uint32_t>(L3));
  std::memcpy(&f[56], code_.data(), L1);
  std::memcpy(&f[56 + L1], "CATMPMAss", 9);
  f.insert(f.end(), area_.begin(), area_.end());
  // "shape_part" ends the structure.
  const std::string end = "shape_part";
  f.insert(f.end(), {25, 0, 0, 0, static_cast<unsigned char>(end.size())});
  f.insert(f.end(), end.begin(), end.end());
  const size_t E = f.size();
  put32(f, S + 80, static_cast<uint32_t>(E - S - 72));
  for (const auto& [key, offset] : table_) {
    const size_t at = f.size();
    f.resize(at + 16, 0);
    put32(f, at, key);
    put32(f, at + 4, static_cast<uint32_t>(offset));
  }
  return f;
}

bool Catia4_assembly_builder::write(const std::string& path) const {
  const auto b = bytes();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}
