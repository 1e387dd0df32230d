/*
 * Turns attribute definitions and values into the bytes that a model or a project site file
 * stores. attribute_table writes the four lists and then the comment blocks; add_project_element
 * and attribute_site_file put that table after 128 or 440 zero bytes. The four value functions
 * return sub-records that name definitions by number, without checking that a table has them.
 */
#include "tests/support/catia4/catia4_attribute_builder.h"

namespace c4test {

namespace {

std::string field(const std::string& s, size_t width) {
  std::string f = s.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// The widths 8, 4 + 4, 8, 16 and 80 give a definition 120 bytes whatever its kind. The 8 bytes
// after the number hold the unit for kind 1, the line count for kind 0 and zeros otherwise.
void definition(Payload& p, const Attribute_definition& d, int kind) {
  p.text(field(d.added_by, 8)).u32(static_cast<uint32_t>(d.number)).u32(0);
  if (kind == 1) p.text(field(d.unit, 8));
  else p.u32(kind == 0 ? static_cast<uint32_t>(d.line_count >= 0 ? d.line_count : static_cast<int>(d.lines.size())) : 0).u32(0);
  p.text(field(d.ident, 16)).text(field(d.value, 80));
}

}  // namespace

Payload attribute_table(const Attribute_definitions& t) {
  Payload p;
  const std::vector<Attribute_definition>* lists[4] = {&t.discrete, &t.numeric, &t.alphanumeric, &t.binary};
  for (int k = 0; k < 4; ++k) {
    p.u32(static_cast<uint32_t>(lists[k]->size())).u32(0);
    for (const Attribute_definition& d : *lists[k]) definition(p, d, k);
  }
  for (const Attribute_definition& d : t.discrete) {
    // Must follow the same rule as the count stored by definition, or counts and blocks disagree.
    // A count of 2 with one line given writes a blank second line.
    const int count = d.line_count >= 0 ? d.line_count : static_cast<int>(d.lines.size());
    if (count <= 0) continue;
    p.zeros(8).text(field(d.lines.empty() ? "" : d.lines[0], 70)).zeros(2);
    if (count >= 2) p.text(field(d.lines.size() > 1 ? d.lines[1] : "", 70)).zeros(2);
  }
  return p;
}

int add_project_element(Model_builder& model, const Attribute_definitions& table) {
  Element e;
  e.type = 143;
  e.chain = Chain::master_group;
  Payload p;
  p.zeros(128);
  p.raw(attribute_table(table).encode(model.form()));
  e.subs.push_back(Sub_record{280, p});
  return model.add_element(e);
}

std::vector<unsigned char> attribute_site_file(const Attribute_definitions& table, Form form) {
  std::vector<unsigned char> out(440, 0);
  const std::vector<unsigned char> t = attribute_table(table).encode(form);
  out.insert(out.end(), t.begin(), t.end());
  return out;
}

Sub_record discrete_values(const std::vector<int>& numbers) {
  Payload p;
  for (int n : numbers) p.u32(static_cast<uint32_t>(n)).u32(0);
  return Sub_record{52, p};
}

Sub_record numeric_values(const std::vector<Numeric_value>& values) {
  Payload p;
  for (const Numeric_value& v : values) {
    p.u32(static_cast<uint32_t>(v.number)).u32(0);
    if (v.none == 1) p.u32(0).u32(0);
    else if (v.none == 2) p.u32(0xFFFFFFFFu).u32(0xFFFFFFFFu);
    else p.f64(v.value);
  }
  return Sub_record{53, p};
}

Sub_record alphanumeric_values(const std::vector<std::pair<int, std::string>>& values) {
  Payload p;
  for (const auto& [number, text] : values) {
    p.u32(static_cast<uint32_t>(number)).u32(static_cast<uint32_t>(text.size()));
    if (text.empty()) continue;
    // (size + 8) / 8 leaves at least one blank after the text: 7 characters take 8 bytes, 8 take
    // 16. The length stored before it stays unpadded.
    const size_t words = (text.size() + 8) / 8;
    std::string padded = text;
    padded.resize(words * 8, ' ');
    p.text(padded);
  }
  return Sub_record{54, p};
}

Sub_record binary_values(const std::vector<int>& numbers) {
  Payload p;
  for (int n : numbers) p.u32(static_cast<uint32_t>(n)).u32(0).u32(0).u32(0);
  return Sub_record{55, p};
}

}  // namespace c4test
