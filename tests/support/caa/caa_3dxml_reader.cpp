/*
 * Turns the bytes of a 3DXML archive into references, placed instances and triangle meshes, and
 * measures the volume of a mesh. The archive is unzipped whole into memory, the manifest leads to
 * the product structure, and a representation is parsed when the first InstanceRep asks for it.
 * Links between elements are checked after the whole structure is read, so the elements may stand
 * in any order. A failure returns false with its reason and can leave the output partly filled.
 * The caller passes the reason text in empty, because read_reps takes a text already there as a
 * failure.
 */
#include "tests/support/caa/caa_3dxml_reader.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// ---------------------------------------------------------------- zip

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  // Little-endian: the loop starts at the last byte so that the first ends up lowest. The bytes 50
  // 4B read with bytes = 2 give 0x4B50. The caller makes sure that at + bytes lies within b.
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// The output has exactly the expected size and does not grow, so a stream that ends short of it or
// needs more room gives false.
bool inflate_raw(const std::string& in, std::size_t expected, std::string& out) {
  z_stream s{};
  // Negative window bits select raw deflate, without the zlib header and checksum, which is how
  // zip members are packed. The checksum is left to caa_unzip.
  if (inflateInit2(&s, -15) != Z_OK) return false;
  out.assign(expected, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&s, Z_FINISH);
  // Reaching the end of the stream is not enough, as it may come before the buffer is full; both
  // conditions must hold.
  const bool whole = rc == Z_STREAM_END && s.total_out == expected;
  inflateEnd(&s);
  return whole;
}

// ---------------------------------------------------------------- XML

struct Xerces {
  Xerces() { xc::XMLPlatformUtils::Initialize(); }
};

// The static object runs Initialize on the first call and makes later calls free, so parse can
// call this each time.
void start_xerces() { static Xerces once; }

std::string utf8(const XMLCh* text) {
  if (!text) return "";
  // The transcoder owns the converted bytes, so they are copied into the returned string before it
  // goes out of scope.
  xc::TranscodeToStr t(text, "UTF-8");
  return reinterpret_cast<const char*>(t.str());
}

std::string local_name(const xc::DOMElement* e) {
  // The local name is null for a node made without namespace support; the tag name then stands in.
  const XMLCh* n = e->getLocalName();
  return utf8(n ? n : e->getTagName());
}

std::string attribute(const xc::DOMElement* e, const char* name) {
  XMLCh* n = xc::XMLString::transcode(name);
  // An absent attribute reads as an empty text, so callers cannot tell it from one that is present
  // but empty.
  std::string v = utf8(e->getAttribute(n));
  xc::XMLString::release(&n);
  return v;
}

// The xsi:type of an element without its prefix.
std::string type_of(const xc::DOMElement* e) {
  // Asking by namespace URI finds the attribute whatever prefix the document binds to it. It
  // depends on parse having turned namespaces on.
  XMLCh* ns = xc::XMLString::transcode("http://www.w3.org/2001/XMLSchema-instance");
  XMLCh* n = xc::XMLString::transcode("type");
  std::string v = utf8(e->getAttributeNS(ns, n));
  xc::XMLString::release(&ns);
  xc::XMLString::release(&n);
  const auto colon = v.find(':');
  return colon == std::string::npos ? v : v.substr(colon + 1);
}

// Without a name it takes all child elements, in document order. Text and comments between them
// are not elements and do not appear.
std::vector<const xc::DOMElement*> children(const xc::DOMElement* e, const char* name = nullptr) {
  std::vector<const xc::DOMElement*> out;
  for (const xc::DOMElement* c = e->getFirstElementChild(); c; c = c->getNextElementSibling())
    if (!name || local_name(c) == name) out.push_back(c);
  return out;
}

const xc::DOMElement* child(const xc::DOMElement* e, const char* name) {
  const auto all = children(e, name);
  return all.empty() ? nullptr : all.front();
}

std::string text_of(const xc::DOMElement* e) { return e ? utf8(e->getTextContent()) : ""; }

// A parsed document, or null with the reason.
struct Parsed {
  // Owns the DOM that root points into, so root and elements found from it are valid as long as
  // this object lives.
  std::unique_ptr<xc::XercesDOMParser> parser;
  const xc::DOMElement* root = nullptr;
};

bool parse(const std::string& bytes, const std::string& name, Parsed& out, std::string& why) {
  start_xerces();
  out.parser = std::make_unique<xc::XercesDOMParser>();
  out.parser->setDoNamespaces(true);
  // The text is checked for being well formed, not against a schema or DTD.
  out.parser->setValidationScheme(xc::XercesDOMParser::Val_Never);
  out.parser->setLoadExternalDTD(false);
  // HandlerBase throws a fatal error as a SAXParseException, which the first catch below turns
  // into a text with its line number.
  xc::HandlerBase errors;
  out.parser->setErrorHandler(&errors);
  try {
    xc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), name.c_str());
    out.parser->parse(source);
  } catch (const xc::SAXParseException& e) {
    why = name + ": line " + std::to_string(e.getLineNumber()) + ": " + utf8(e.getMessage());
    return false;
  } catch (...) {
    why = name + " does not parse";
    return false;
  }
  // The handler is a local that ends with this function while the parser lives on in out, so the
  // parser must let go of it.
  out.parser->setErrorHandler(nullptr);
  const xc::DOMDocument* d = out.parser->getDocument();
  out.root = d ? d->getDocumentElement() : nullptr;
  if (!out.root) why = name + " has no element";
  return out.root != nullptr;
}

// Numbers separated by blanks or commas; groups (split at commas) when
// asked.
std::vector<std::vector<double>> number_groups(const std::string& text) {
  // One group is open from the start and each comma opens another: "1 2 3,4 5" gives {1, 2, 3} and
  // {4, 5}. An empty last group is dropped, so an empty text gives no groups, but an empty one
  // between two commas stays.
  std::vector<std::vector<double>> groups(1);
  const char* p = text.c_str();
  while (*p) {
    if (*p == ',') {
      groups.emplace_back();
      ++p;
      continue;
    }
    if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) {
      // A character that starts no number leaves a NaN and is stepped over, which keeps the loop
      // moving. Among vertex numbers the NaN is then refused by the range test in read_polygonal.
      groups.back().push_back(std::numeric_limits<double>::quiet_NaN());
      ++p;
      continue;
    }
    groups.back().push_back(v);
    p = end;
  }
  if (groups.back().empty()) groups.pop_back();
  return groups;
}

// Joins the groups, so a comma counts as a blank: "1 2 3, 4 5 6" gives six numbers in a row.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> all;
  for (const auto& g : number_groups(text)) all.insert(all.end(), g.begin(), g.end());
  return all;
}

// Appends to what points already holds. A count that is no multiple of three adds nothing and
// fails; an empty text adds nothing and succeeds.
bool read_points(const std::string& text, std::vector<std::array<double, 3>>& points) {
  const std::vector<double> v = numbers(text);
  if (v.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < v.size(); i += 3) points.push_back({v[i], v[i + 1], v[i + 2]});
  return true;
}

// The triangles of a polygonal Rep's faces.
bool read_polygonal(const xc::DOMElement* rep, Caa_3dxml_rep& out, std::string& why) {
  const xc::DOMElement* buffer = child(rep, "VertexBuffer");
  // Several polygonal Reps of one member share one position list, while each numbers its vertices
  // from 0. base is where this Rep begins: with 100 positions in place, its vertex 2 is stored as
  // 102.
  const std::size_t base = out.positions.size();
  if (!buffer || !read_points(text_of(child(buffer, "Positions")), out.positions) ||
      (child(buffer, "Normals") && !read_points(text_of(child(buffer, "Normals")), out.normals))) {
    why = "a PolygonalRep without its vertex buffer";
    return false;
  }
  const std::size_t count = out.positions.size() - base;
  const xc::DOMElement* faces = child(rep, "Faces");
  for (const xc::DOMElement* face : faces ? children(faces, "Face") : std::vector<const xc::DOMElement*>()) {
    // A face without a colour is opaque white. Within a Color a missing red, green or blue reads
    // as 0 and a missing alpha as 1.
    std::array<double, 4> colour{1, 1, 1, 1};
    if (const xc::DOMElement* a = child(face, "SurfaceAttributes"))
      if (const xc::DOMElement* c = child(a, "Color"))
        colour = {std::atof(attribute(c, "red").c_str()), std::atof(attribute(c, "green").c_str()),
                  std::atof(attribute(c, "blue").c_str()),
                  attribute(c, "alpha").empty() ? 1.0 : std::atof(attribute(c, "alpha").c_str())};
    std::vector<std::array<int, 3>> made;
    auto vertex = [&](double v, int& n) {
      // The range is written as a negated test so that a NaN, which fails every comparison, is
      // refused too. It comes before the cast to int, and the second part refuses fractions such
      // as 1.5.
      if (!(v >= 0 && v < static_cast<double>(count)) || v != static_cast<int>(v)) return false;
      n = static_cast<int>(v + static_cast<double>(base));
      return true;
    };
    const std::vector<double> t = numbers(attribute(face, "triangles"));
    if (t.size() % 3 != 0) {
      why = "a Face whose triangles are not in threes";
      return false;
    }
    for (std::size_t i = 0; i < t.size(); i += 3) {
      std::array<int, 3> tri{};
      if (!vertex(t[i], tri[0]) || !vertex(t[i + 1], tri[1]) || !vertex(t[i + 2], tri[2])) {
        why = "a vertex number past the vertices";
        return false;
      }
      made.push_back(tri);
    }
    for (const char* kind : {"strips", "fans"})
      for (const auto& group : number_groups(attribute(face, kind))) {
        std::vector<int> n(group.size());
        for (std::size_t i = 0; i < group.size(); ++i)
          if (!vertex(group[i], n[i])) {
            why = "a vertex number past the vertices";
            return false;
          }
        // n numbers make n - 2 triangles, and fewer than three make none. The strip 0 1 2 3 gives
        // (0, 1, 2) and (2, 1, 3): odd steps swap the first two so that the winding stays the
        // same, on which the sign in caa_3dxml_volume depends. The fan 0 1 2 3 gives (0, 1, 2) and
        // (0, 2, 3).
        for (std::size_t k = 2; k < n.size(); ++k) {
          if (kind[0] == 'f') made.push_back({n[0], n[k - 1], n[k]});
          else if (k % 2 == 0) made.push_back({n[k - 2], n[k - 1], n[k]});
          else made.push_back({n[k - 1], n[k - 2], n[k]});
        }
      }
    // Triangles and colours grow together, so colour i belongs to triangle i.
    for (const auto& tri : made) {
      out.triangles.push_back(tri);
      out.colours.push_back(colour);
    }
  }
  return true;
}

void read_reps(const xc::DOMElement* e, Caa_3dxml_rep& out, std::string& why, int depth) {
  // A reason already set ends the walk at each pending level. The depth bound limits the
  // recursion; levels below it are passed over.
  if (depth > 1000 || !why.empty()) return;
  for (const xc::DOMElement* c : children(e)) {
    const std::string n = local_name(c);
    if (n != "Rep" && n != "Root") continue;
    if (type_of(c) == "PolygonalRepType" && !read_polygonal(c, out, why)) return;
    // Goes on into a Rep that was just read as well, since Reps may nest.
    read_reps(c, out, why, depth + 1);
  }
}

int id_of(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // 0 means no id. It comes back for an empty text, trailing characters, values below 1 and values
  // from 2^30 up: "12" gives 12, "12a" gives 0.
  return end && *end == '\0' && !text.empty() && v > 0 && v < (1L << 30) ? static_cast<int>(v) : 0;
}

// The member an associated file names ("urn:3DXML:<member>").
std::string associated_member(const std::string& file) {
  const std::string prefix = "urn:3DXML:";
  return file.rfind(prefix, 0) == 0 ? file.substr(prefix.size()) : file;
}

}  // namespace

bool caa_unzip(const std::string& b, std::vector<std::pair<std::string, std::string>>& members, std::string& why) {
  members.clear();
  // 22 bytes is the end record without its comment, the least an archive can hold.
  if (b.size() < 22) {
    why = "too short for an archive";
    return false;
  }
  std::size_t end = std::string::npos;
  // Searches backwards because a comment of up to 0xFFFF bytes may follow the fixed part of the
  // end record. The start is one past the last possible place, as at-- steps down before the body
  // runs: 22 bytes start at 1 and test place 0.
  for (std::size_t at = b.size() - 22 + 1; at-- > 0 && b.size() - at <= 22 + 0xFFFF;)
    if (le(b, at, 4) == 0x06054b50) {
      end = at;
      break;
    }
  if (end == std::string::npos) {
    why = "no end of the central directory";
    return false;
  }
  const std::uint32_t entries = le(b, end + 10, 2), size = le(b, end + 12, 4), offset = le(b, end + 16, 4);
  // Added in 64 bits, as two 32-bit values could wrap round to a small sum and pass.
  if (static_cast<std::uint64_t>(offset) + size > end) {
    why = "the central directory lies outside the archive";
    return false;
  }
  std::size_t at = offset;
  std::set<std::string> names;
  for (std::uint32_t i = 0; i < entries; ++i) {
    // The 46 fixed bytes must fit before the fields are read, and the name is tested once its
    // length is known.
    if (at + 46 > end || le(b, at, 4) != 0x02014b50) {
      why = "a central directory entry is cut short";
      return false;
    }
    const std::uint32_t method = le(b, at + 10, 2), crc = le(b, at + 16, 4), packed = le(b, at + 20, 4),
                        unpacked = le(b, at + 24, 4), name_length = le(b, at + 28, 2), extra = le(b, at + 30, 2),
                        comment = le(b, at + 32, 2), local = le(b, at + 42, 4);
    if (at + 46 + name_length > end) {
      why = "a central directory entry is cut short";
      return false;
    }
    const std::string name = b.substr(at + 46, name_length);
    // Moves on to the next entry before this one is examined. If the extra field or comment
    // overshoots, the test at the top of the next round catches it.
    at += 46 + name_length + extra + comment;
    // Members lie before the central directory, so offset, not the end of the file, bounds the
    // local header and the data.
    if (static_cast<std::uint64_t>(local) + 30 > offset || le(b, local, 4) != 0x04034b50) {
      why = "no local header for " + name;
      return false;
    }
    // The local header's own name and extra lengths are used, as its extra field may differ from
    // the central one. The packed and unpacked sizes come from the central directory.
    const std::uint64_t data = static_cast<std::uint64_t>(local) + 30 + le(b, local + 26, 2) + le(b, local + 28, 2);
    if (data + packed > offset || b.substr(local + 30, le(b, local + 26, 2)) != name) {
      why = "the member " + name + " is cut short or its headers disagree";
      return false;
    }
    const std::string raw = b.substr(static_cast<std::size_t>(data), packed);
    std::string content;
    if (method == 0) {
      content = raw;
    } else if (method != 8 || !inflate_raw(raw, unpacked, content)) {
      why = method == 8 ? "the member " + name + " does not inflate" : "the member " + name + " has method " + std::to_string(method);
      return false;
    }
    // Inflated content already has this size; for a stored member this is where the two sizes are
    // compared.
    if (content.size() != unpacked ||
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())) != crc) {
      why = "the CRC-32 of " + name + " disagrees";
      return false;
    }
    // caa_read_3dxml looks members up by name, so a second one of the same name would hide the
    // first.
    if (!names.insert(name).second) {
      why = "two members named " + name;
      return false;
    }
    members.emplace_back(name, std::move(content));
  }
  return true;
}

bool caa_read_3dxml(const std::string& path, Caa_3dxml& model, std::string& why) {
  model = Caa_3dxml();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::string, std::string>> members;
  if (!caa_unzip(bytes, members, why)) return false;
  std::map<std::string, const std::string*> by_name;
  for (const auto& [name, content] : members) {
    model.members.push_back(name);
    // Points into members, which stays unchanged until the function returns.
    by_name[name] = &content;
  }
  Parsed manifest;
  if (!by_name.count("Manifest.xml")) {
    why = "no Manifest.xml";
    return false;
  }
  if (!parse(*by_name["Manifest.xml"], "Manifest.xml", manifest, why)) return false;
  model.root_member = text_of(child(manifest.root, "Root"));
  if (!by_name.count(model.root_member)) {
    why = "the manifest's Root " + model.root_member + " is no member";
    return false;
  }
  Parsed structure;
  if (!parse(*by_name[model.root_member], model.root_member, structure, why)) return false;
  const xc::DOMElement* product = child(structure.root, "ProductStructure");
  if (local_name(structure.root) != "Model_3dxml" || !product) {
    why = model.root_member + " holds no product structure";
    return false;
  }
  model.root = id_of(attribute(product, "root"));
  std::map<int, std::string> rep_files;                 // ReferenceRep id -> member
  std::vector<std::pair<int, int>> instance_reps;       // (reference, ReferenceRep)
  std::set<int> ids;
  for (const xc::DOMElement* e : children(product)) {
    const std::string kind = local_name(e);
    const int id = id_of(attribute(e, "id"));
    // All kinds share one set of ids, so an Instance3D may not reuse the id of a Reference3D.
    // Refusing 0 here also keeps 0 out of the references.
    if (id == 0 || !ids.insert(id).second) {
      why = kind + " without an id of its own";
      return false;
    }
    // An absent element gives 0, which matches no reference, so the checks after the loop report
    // it.
    const int aggregated = id_of(text_of(child(e, "IsAggregatedBy"))), of = id_of(text_of(child(e, "IsInstanceOf")));
    if (kind == "Reference3D") {
      model.references[id].name = attribute(e, "name");
    } else if (kind == "ReferenceRep") {
      // Another format is not recorded, so an InstanceRep that names it fails below as naming no
      // ReferenceRep.
      if (attribute(e, "format") != "TESSELLATED") continue;
      rep_files[id] = associated_member(attribute(e, "associatedFile"));
    } else if (kind == "InstanceRep") {
      instance_reps.emplace_back(aggregated, of);
    } else if (kind == "Instance3D") {
      Caa_3dxml_instance i;
      i.id = id;
      i.name = attribute(e, "name");
      i.parent = aggregated;
      i.reference = of;
      const std::vector<double> m = numbers(text_of(child(e, "RelativeMatrix")));
      if (m.size() != 12) {
        why = "the Instance3D " + i.name + " has no matrix of 12 numbers";
        return false;
      }
      for (int k = 0; k < 12; ++k) i.matrix[static_cast<std::size_t>(k)] = m[static_cast<std::size_t>(k)];
      model.instances.push_back(i);
    }
  }
  if (!model.references.count(model.root)) {
    why = "the root names no Reference3D";
    return false;
  }
  for (const Caa_3dxml_instance& i : model.instances)
    if (!model.references.count(i.parent) || !model.references.count(i.reference)) {
      why = "the Instance3D " + i.name + " names no Reference3D";
      return false;
    }
  for (const auto& [reference, rep] : instance_reps) {
    if (!model.references.count(reference) || !rep_files.count(rep)) {
      why = "an InstanceRep names no Reference3D or ReferenceRep";
      return false;
    }
    const std::string& member = rep_files[rep];
    if (!by_name.count(member)) {
      why = "the representation " + member + " is no member";
      return false;
    }
    model.references[reference].reps.push_back(member);
    // A member shared by several InstanceReps is parsed once, though its name is listed for each
    // of them.
    if (model.reps.count(member)) continue;
    Parsed rep_doc;
    if (!parse(*by_name[member], member, rep_doc, why)) return false;
    Caa_3dxml_rep& r = model.reps[member];
    read_reps(rep_doc.root, r, why, 0);
    if (!why.empty()) {
      why = member + ": " + why;
      return false;
    }
  }
  return true;
}

double caa_3dxml_volume(const Caa_3dxml_rep& rep, const std::array<double, 12>& m) {
  auto place = [&](const std::array<double, 3>& p) {
    std::array<double, 3> q{};
    // The matrix lies column by column: the second coordinate is m[1] x + m[4] y + m[7] z + m[10].
    for (int i = 0; i < 3; ++i)
      q[static_cast<std::size_t>(i)] = m[static_cast<std::size_t>(i)] * p[0] + m[static_cast<std::size_t>(3 + i)] * p[1] +
                                       m[static_cast<std::size_t>(6 + i)] * p[2] + m[static_cast<std::size_t>(9 + i)];
    return q;
  };
  // Adds the signed volumes of the tetrahedra from the origin to the triangles. The corners (1, 0,
  // 0), (0, 1, 0), (0, 0, 1) give 1/6, and the reverse winding gives -1/6. The sum is an enclosed
  // volume if the triangles close and wind alike; inward winding or a mirroring matrix turns the
  // sign.
  double volume = 0;
  for (const auto& t : rep.triangles) {
    const auto a = place(rep.positions[static_cast<std::size_t>(t[0])]);
    const auto b = place(rep.positions[static_cast<std::size_t>(t[1])]);
    const auto c = place(rep.positions[static_cast<std::size_t>(t[2])]);
    // a . (b x c) / 6
    volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
  }
  return volume;
}
