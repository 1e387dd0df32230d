#pragma once
// Test helper: parses a file with Xerces-C and reports whether it is one
// well-formed XML document, and the names of the root's child elements.

#include <string>
#include <vector>

struct Xml_check {
  std::string errors;                 // empty when the document is well formed
  std::string root;                   // name of the root element
  std::vector<std::string> children;  // names of the root's child elements, in order
};

Xml_check check_xml_file(const std::string& path);
