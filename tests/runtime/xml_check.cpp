// Parses a progress file with Xerces-C's DOM parser (no validation).
#include "tests/runtime/xml_check.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

namespace {
using namespace xercesc;

std::string narrow(const XMLCh* text) {
  char* s = XMLString::transcode(text);
  std::string out = s ? s : "";
  XMLString::release(&s);
  return out;
}

class Collect_errors : public ErrorHandler {
 public:
  std::string text;
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& e) override { add(e); }
  void fatalError(const SAXParseException& e) override { add(e); }
  void resetErrors() override { text.clear(); }

 private:
  void add(const SAXParseException& e) {
    text += "line " + std::to_string(e.getLineNumber()) + ": " + narrow(e.getMessage()) + "\n";
  }
};
}  // namespace

Xml_check check_xml_file(const std::string& path) {
  Xml_check result;
  XMLPlatformUtils::Initialize();
  {
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    Collect_errors handler;
    parser.setErrorHandler(&handler);
    try {
      parser.parse(path.c_str());
    } catch (...) {
      handler.text += "parser exception\n";
    }
    result.errors = handler.text;
    if (result.errors.empty() && parser.getDocument() && parser.getDocument()->getDocumentElement()) {
      const DOMElement* root = parser.getDocument()->getDocumentElement();
      result.root = narrow(root->getTagName());
      for (const DOMElement* e = root->getFirstElementChild(); e; e = e->getNextElementSibling())
        result.children.push_back(narrow(e->getTagName()));
    } else if (result.errors.empty()) {
      result.errors = "no document element\n";
    }
  }
  XMLPlatformUtils::Terminate();
  return result;
}
