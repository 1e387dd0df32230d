#pragma once
// Shared by the fuzz targets that write the XML progress file: the check
// that a file is one well-formed XML document in valid UTF-8 (as libxml2
// reads it) with the root vx_progress.  A failure aborts, naming the target.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz/scratch_file.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

inline void xml_fuzz_silent(void*, const char*, ...) {}

inline void expect_progress_document(const std::string& path, const char* target) {
  xmlSetGenericErrorFunc(nullptr, xml_fuzz_silent);
  xmlDocPtr doc =
      xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
  const bool right_root = root && xmlStrcmp(root->name, BAD_CAST "vx_progress") == 0;
  if (!doc && std::getenv("GCV_FUZZ_SHOW")) {
    const xmlError* error = xmlGetLastError();
    std::fprintf(stderr, "libxml2: %s", error && error->message ? error->message : "?\n");
  }
  if (doc) xmlFreeDoc(doc);
  if (right_root) return;
  std::fprintf(stderr, "%s property broken: %s is not one well-formed XML document in UTF-8 with "
               "the root vx_progress\n", target, path.c_str());
  std::abort();
}
