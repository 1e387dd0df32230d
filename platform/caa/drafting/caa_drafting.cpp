// Drawings of the layer: sheets, their paper and elements, and the plots
// of a drawing saved in a published format (caa_drafting.h).
#include "platform/caa/drafting/caa_drafting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/drafting/caa_plot.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/store/store_properties.h"

namespace {

enum { sh_feature = 0, sh_ints, sh_reals };           // ints: detail, paper size, orientation
enum { el_links = 0, el_kind, el_text, el_values, el_symbols };  // a sheet element

constexpr const char* sheet_type = "CATDrwSheet";
constexpr const char* text_type = "CATDrwText";
constexpr int paper_user = 0;
constexpr int paper_last = 13;

// The portrait width and height (mm) of each paper size value (0 for
// user-defined paper).
constexpr double paper_sizes[paper_last + 1][2] = {
    {0, 0},           {215.9, 279.4}, {841, 1189},     {594, 841},       {420, 594},
    {297, 420},       {210, 297},     {215.9, 279.4},  {279.4, 431.8},   {431.8, 558.8},
    {558.8, 863.6},   {863.6, 1117.6}, {711.2, 1016},  {215.9, 355.6}};

Caa_ref ref_at(const Caa_ref& in, int kind, int tag) {
  Caa_ref r;
  r.kind = kind;
  r.session = in.session;
  r.document = in.document;
  r.tag = tag;
  return r;
}

bool is_sheet(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature && o->properties[fe_type].text == sheet_type &&
         o->properties[fe_father].ints.size() == 1 && o->properties[fe_father].ints[0] == 0;
}

// The sheet row of a sheet feature, or 0.
int row_of(const Store& store, int sheet) {
  for (int user : store_users(store, sheet)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_sheet && o->properties[sh_feature].ints[0] == sheet) return user;
  }
  return 0;
}

std::vector<int> sheets_of(const Store& store) {
  std::vector<int> tags;
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_feature && is_sheet(store, tag) && row_of(store, tag) != 0) tags.push_back(tag);
  // In the order they were made (tags only grow).
  std::sort(tags.begin(), tags.end());
  return tags;
}

std::vector<int> elements_of(const Store& store, int sheet) {
  std::vector<int> tags;
  for (int user : store_users(store, sheet)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_sheet_element && o->properties[el_links].ints[0] == sheet) tags.push_back(user);
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

bool is_text(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == caa_feature && o->properties[fe_type].text == text_type;
}

// The element row of a text feature, or 0.
int text_row(const Store& store, int text) {
  for (int user : store_users(store, text)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_sheet_element && o->properties[el_links].ints.size() == 2 &&
        o->properties[el_links].ints[1] == text)
      return user;
  }
  return 0;
}

// The selections of drawing texts: (session, document, text) -> first, last.
std::map<std::tuple<long long, int, int>, std::pair<int, int>>& selections() {
  static std::map<std::tuple<long long, int, int>, std::pair<int, int>> held;
  return held;
}

std::tuple<long long, int, int> key_of(const Caa_ref& ref) { return {ref.session, ref.document, ref.tag}; }


// The document of a usable handle: S_OK, or the failure (recorded).
HRESULT usable(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc) {
  if (const HRESULT rc = caa_open_call(h, routine, doc); rc != S_OK) return rc;
  if (!doc) return caa_fail(CAA_E_DEAD, routine, "the document is gone");
  return S_OK;
}

// The text row of a text's handle: S_OK, or the failure (recorded).
HRESULT text_of(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc, int& row) {
  if (const HRESULT rc = usable(h, routine, doc); FAILED(rc)) return rc;
  row = h->ref().kind == caa_kind_feature ? text_row(doc->store, h->ref().tag) : 0;
  if (row == 0) return caa_fail(E_NOINTERFACE, routine, "the object is no drawing text");
  return S_OK;
}

// The sheet row of a sheet's handle: S_OK, or the failure (recorded).
HRESULT sheet_row(const CATBaseUnknown* h, const char* routine, bool change, Caa_doc*& doc, int& row) {
  if (const HRESULT rc = usable(h, routine, doc); FAILED(rc)) return rc;
  row = row_of(doc->store, h->ref().tag);
  if (row == 0) return caa_fail(CAA_E_DEAD, routine, "the feature is no sheet");
  if (change && doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  return S_OK;
}

bool finite(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

int element_reals(const std::string& kind) {
  if (kind == "line") return 4;
  if (kind == "arc") return 5;
  if (kind == "text") return 3;
  return -1;
}

// A new element of the sheet; a text also gets its feature, whose tag
// *made receives.
HRESULT add_element(CATISheet* sheet, const char* routine, const char* kind, const std::string& text,
                    std::vector<double> values, int* made = nullptr) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = sheet_row(sheet, routine, true, doc, row); FAILED(rc)) return rc;
  if (!finite(values)) return caa_fail(E_INVALIDARG, routine, "a value that is not finite");
  std::vector<int> links = {sheet->ref().tag};
  if (!text.empty()) {
    const Store_children* children = store_children(doc->store, sheet->ref().tag);
    const int position = children ? static_cast<int>(children->order.size()) + 1 : 1;
    Store_object f;
    f.type = caa_feature;
    f.properties = {store_ints_property({sheet->ref().tag}, Store_kind::links), store_text_property(text_type),
                    store_text_property("Text." + std::to_string(position)), store_text_property(""),
                    store_ints_property({1, 1, position})};
    const int feature = store_insert(doc->store, std::move(f));
    if (feature == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
    links.push_back(feature);
    if (made) *made = feature;
  }
  Store_object o;
  o.type = caa_sheet_element;
  o.properties = {store_ints_property(links, Store_kind::links), store_text_property(kind),
                  store_text_property(text), store_reals_property(std::move(values)), store_ints_property({})};
  if (store_insert(doc->store, std::move(o)) == 0) {
    if (links.size() == 2) store_erase(doc->store, links[1]);
    return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  }
  return S_OK;
}

// Changes one value of a sheet row.
template <class Change>
HRESULT change_row(const CATBaseUnknown* h, const char* routine, Change change) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = sheet_row(h, routine, true, doc, row); FAILED(rc)) return rc;
  Store_object o = *store_find(doc->store, row);
  change(o.properties[sh_ints].ints, o.properties[sh_reals].reals);
  store_replace(doc->store, row, std::move(o));
  return S_OK;
}

// The width and height of a standard size by the orientation.
void standard_paper(int size, int orientation, std::vector<double>& reals) {
  double w = paper_sizes[size][0], h = paper_sizes[size][1];
  if (orientation == 1) std::swap(w, h);
  reals = {w, h};
}

// ---------------------------------------------------------------- plots

// The sheets as plots, in the drawing's order.
std::vector<Caa_plot_sheet> plot_sheets(const Store& store, std::vector<std::string>& aliases) {
  std::vector<Caa_plot_sheet> plots;
  for (int tag : sheets_of(store)) {
    const Store_object& f = *store_find(store, tag);
    const Store_object& row = *store_find(store, row_of(store, tag));
    Caa_plot_sheet p;
    p.name = f.properties[fe_name].text;
    const std::string& alias = f.properties[fe_alias].text;
    aliases.push_back(alias.empty() ? p.name : alias);
    p.width = row.properties[sh_reals].reals[0];
    p.height = row.properties[sh_reals].reals[1];
    for (int e : elements_of(store, tag)) {
      const Store_object& o = *store_find(store, e);
      const auto& v = o.properties[el_values].reals;
      const std::string& kind = o.properties[el_kind].text;
      if (kind == "line") p.lines.push_back({v[0], v[1], v[2], v[3]});
      if (kind == "arc") p.arcs.push_back({v[0], v[1], v[2], v[3], v[4]});
      if (kind == "text") p.texts.push_back({v[0], v[1], v[2], o.properties[el_text].text});
    }
    plots.push_back(std::move(p));
  }
  return plots;
}

// The stem of a save's path: the path without the format's extension.
std::string stem_of(const std::string& target, const std::string& extension) {
  const std::string ending = "." + extension;
  if (target.size() > ending.size()) {
    std::string tail = target.substr(target.size() - ending.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ending) return target.substr(0, target.size() - ending.size());
  }
  return target;
}

HRESULT write_file(const std::string& path, const std::string& bytes, const char* routine) {
  if (bytes.empty()) return caa_fail(E_FAIL, routine, "nothing to write to " + path);
  if (os_output_write_whole(path.c_str(), bytes.data(), bytes.size()) != OS_OK)
    return caa_fail(CAA_E_WRITE, routine, "cannot write " + path);
  return S_OK;
}

bool save_in_one_file() {
  CATSettingRepository* publish = CATSettingRepository::GetRepository("Publish");
  int value = 0;
  return publish && SUCCEEDED(publish->ReadSetting("SaveInOneFile", &value)) && value != 0;
}

}  // namespace

std::string caa_sheet_file_part(const std::string& alias) {
  std::string part = alias;
  for (char& c : part)
    if (std::string_view(". /\\<>*\":?|$").find(c) != std::string_view::npos) c = '_';
  return part;
}

// ---------------------------------------------------------------- layer hooks

bool caa_drafting_answers(const Caa_ref& ref, const std::string& n) {
  const bool text = n == "CATIDrwSubString" || n == "CATIDrwTextProperties";
  if (n != "CATIDftDocumentServices" && n != "CATIDrawing" && n != "CATISheet" && n != "CATIADrawingSheet" &&
      n != "CATIDftSheetFormat" && !text)
    return false;
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc || doc->type != "CATDrawing") return false;
  if (text) return ref.kind == caa_kind_feature && is_text(doc->store, ref.tag) && text_row(doc->store, ref.tag) != 0;
  if (ref.kind == caa_kind_document) return n == "CATIDftDocumentServices" || n == "CATIDrawing";
  if (ref.kind != caa_kind_feature) return false;
  return n != "CATIDftDocumentServices" && n != "CATIDrawing" && is_sheet(doc->store, ref.tag) &&
         row_of(doc->store, ref.tag) != 0;
}

CATBaseUnknown* caa_drafting_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIDftDocumentServices") return new CATIDftDocumentServices(ref, "CATIDftDocumentServices");
  if (n == "CATIDrawing") return new CATIDrawing(ref, "CATIDrawing");
  if (n == "CATISheet") return new CATISheet(ref, "CATISheet");
  if (n == "CATIADrawingSheet") return new CATIADrawingSheet(ref, "CATIADrawingSheet");
  if (n == "CATIDftSheetFormat") return new CATIDftSheetFormat(ref, "CATIDftSheetFormat");
  if (n == "CATIDrwSubString") return new CATIDrwSubString(ref, "CATIDrwSubString");
  return nullptr;
}

int caa_drafting_validate(const Store& store, int tag, const Store_object& o) {
  const auto& p = o.properties;
  if (p[0].ints.empty() || !is_sheet(store, p[0].ints[0])) return -1;
  if (o.type == caa_sheet) {
    if (p[0].ints.size() != 1) return -1;
    const auto& i = p[sh_ints].ints;
    const auto& r = p[sh_reals].reals;
    if (i.size() != 3 || (i[0] != 0 && i[0] != 1) || i[1] < 0 || i[1] > paper_last || i[2] < 0 || i[2] > 2)
      return -1;
    if (r.size() != 2 || !finite(r) || r[0] <= 0 || r[1] <= 0) return -1;
    for (int user : store_users(store, p[0].ints[0])) {
      const Store_object* other = store_find(store, user);
      if (user != tag && other && other->type == caa_sheet && other->properties[sh_feature].ints == p[0].ints)
        return -1;
    }
    return 0;
  }
  const std::string& kind = p[el_kind].text;
  const auto& v = p[el_values].reals;
  if (element_reals(kind) < 0 || static_cast<int>(v.size()) != element_reals(kind) || !finite(v)) return -1;
  const bool text = kind == "text";
  if (text == p[el_text].text.empty()) return -1;
  if (kind == "arc" && v[2] <= 0) return -1;
  const auto& links = p[el_links].ints;
  const auto& symbols = p[el_symbols].ints;
  if (!text) return links.size() == 1 && symbols.empty() ? 0 : -1;
  if (v[2] <= 0 || links.size() != 2 || !is_text(store, links[1])) return -1;
  if (store_find(store, links[1])->properties[fe_father].ints[0] != links[0]) return -1;
  const int length = CATUnicodeString::from_utf8(p[el_text].text).GetLengthInChar();
  if (symbols.size() % 2) return -1;
  for (std::size_t k = 0; k < symbols.size(); k += 2)
    if (symbols[k] < 1 || symbols[k] > length) return -1;
  for (int user : store_users(store, links[1])) {
    const Store_object* other = store_find(store, user);
    if (user != tag && other && other->type == caa_sheet_element && other->properties[el_links].ints == links)
      return -1;
  }
  return 0;
}

HRESULT caa_drafting_save(Caa_doc& doc, const std::string& target, const std::string& format, const char* routine) {
  std::vector<std::string> aliases;
  const std::vector<Caa_plot_sheet> sheets = plot_sheets(doc.store, aliases);
  if (sheets.empty()) return caa_fail(E_FAIL, routine, "the drawing has no sheets");
  const std::string stem = stem_of(target, format);
  const std::string one_file = stem + "." + format;
  if (format == "cgm")
    return write_file(one_file, caa_plot_cgm(sheets, std::filesystem::path(stem).filename().string()), routine);
  if (format == "tif") return write_file(one_file, caa_plot_tiff(sheets), routine);
  if (format == "gl2") return write_file(one_file, caa_plot_hpgl(sheets), routine);
  std::string why;
  if (format == "pdf" && (sheets.size() == 1 || save_in_one_file())) {
    const std::string bytes = caa_plot_pdf(sheets, why);
    if (bytes.empty()) return caa_fail(E_FAIL, routine, why);
    return write_file(one_file, bytes, routine);
  }
  if (sheets.size() == 1) return write_file(one_file, caa_plot_dxf(sheets[0]), routine);
  // One file per sheet, named by its alias's part (a part used before
  // taking the number of its earlier uses).
  std::map<std::string, int> used;
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    std::string part = caa_sheet_file_part(aliases[k]);
    const int earlier = used[part]++;
    if (earlier > 0) {
      part += '_';
      part += std::to_string(earlier);
    }
    const std::string file = stem + "_" + part + "." + format;
    std::string bytes;
    if (format == "pdf") {
      bytes = caa_plot_pdf({sheets[k]}, why);
      if (bytes.empty()) return caa_fail(E_FAIL, routine, why);
    } else {
      bytes = caa_plot_dxf(sheets[k]);
    }
    if (const HRESULT rc = write_file(file, bytes, routine); FAILED(rc)) return rc;
  }
  return S_OK;
}

// ---------------------------------------------------------------- drawing

HRESULT CATIDftDocumentServices::GetDrawing(CATVar<CATIDrawing>& drawing) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = usable(this, "CATIDftDocumentServices::GetDrawing", doc); FAILED(rc)) return rc;
  drawing = CATVar<CATIDrawing>::adopt(new CATIDrawing(ref_at(ref(), caa_kind_document, 0), "CATIDrawing"));
  return S_OK;
}

HRESULT CATIDrawing::GetSheetList(CATListValCATBaseUnknown_var& sheets) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = usable(this, "CATIDrawing::GetSheetList", doc); FAILED(rc)) return rc;
  for (int tag : sheets_of(doc->store)) {
    const Caa_ref r = ref_at(ref(), caa_kind_feature, tag);
    if (!caa_fault_refused(r, "CATISheet")) sheets.Append(CATBaseUnknown_var::adopt(caa_make_handle(r, "CATISheet")));
  }
  return S_OK;
}

HRESULT CATIDrawing::AddSheet(const CATUnicodeString& name, CATVar<CATISheet>& sheet) {
  static const char* const routine = "CATIDrawing::AddSheet";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = usable(this, routine, doc); FAILED(rc)) return rc;
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  Store_object f;
  f.type = caa_feature;
  const int position = static_cast<int>(sheets_of(doc->store).size());
  f.properties = {store_ints_property({0}, Store_kind::links), store_text_property(sheet_type),
                  store_text_property(name.utf8()), store_text_property(""),
                  store_ints_property({1, 1, position})};
  const int tag = store_insert(doc->store, std::move(f));
  if (tag == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  Store_object row;
  row.type = caa_sheet;
  row.properties = {store_ints_property({tag}, Store_kind::links), store_ints_property({0, paper_user, 1}),
                    store_reals_property({297, 210})};
  if (store_insert(doc->store, std::move(row)) == 0) {
    store_erase(doc->store, tag);
    return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  }
  sheet = CATVar<CATISheet>::adopt(new CATISheet(ref_at(ref(), caa_kind_feature, tag), "CATISheet"));
  return S_OK;
}

// ---------------------------------------------------------------- sheets

CATBoolean CATISheet::IsDetail() {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (FAILED(sheet_row(this, "CATISheet::IsDetail", false, doc, row))) return FALSE_CAA;
  return store_find(doc->store, row)->properties[sh_ints].ints[0] ? TRUE_CAA : FALSE_CAA;
}

HRESULT CATISheet::SetDetail(CATBoolean detail) {
  return change_row(this, "CATISheet::SetDetail",
                    [&](std::vector<int>& i, std::vector<double>&) { i[0] = detail ? 1 : 0; });
}

HRESULT CATISheet::AddLine(double x1, double y1, double x2, double y2) {
  return add_element(this, "CATISheet::AddLine", "line", "", {x1, y1, x2, y2});
}

HRESULT CATISheet::AddArc(double x, double y, double radius, double start, double end) {
  if (!(radius > 0)) return caa_fail(E_INVALIDARG, "CATISheet::AddArc", "a radius not above 0");
  return add_element(this, "CATISheet::AddArc", "arc", "", {x, y, radius, start, end});
}

HRESULT CATISheet::AddText(double x, double y, double height, const CATUnicodeString& text) {
  if (!(height > 0)) return caa_fail(E_INVALIDARG, "CATISheet::AddText", "a height not above 0");
  if (text.IsNull()) return caa_fail(E_INVALIDARG, "CATISheet::AddText", "an empty text");
  return add_element(this, "CATISheet::AddText", "text", text.utf8(), {x, y, height});
}

HRESULT CATISheet::AddText(double x, double y, double height, const CATUnicodeString& text, CATBaseUnknown_var& made) {
  static const char* const routine = "CATISheet::AddText";
  if (!(height > 0)) return caa_fail(E_INVALIDARG, routine, "a height not above 0");
  if (text.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty text");
  int feature = 0;
  if (const HRESULT rc = add_element(this, routine, "text", text.utf8(), {x, y, height}, &feature); FAILED(rc))
    return rc;
  made = CATBaseUnknown_var::adopt(caa_make_handle(ref_at(ref(), caa_kind_feature, feature), "CATBaseUnknown"));
  return S_OK;
}

int CATISheet::GetElementCount() {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (FAILED(sheet_row(this, "CATISheet::GetElementCount", false, doc, row))) return 0;
  return static_cast<int>(elements_of(doc->store, ref().tag).size());
}

HRESULT CATIADrawingSheet::get_PaperSize(int& size) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = sheet_row(this, "CATIADrawingSheet::get_PaperSize", false, doc, row); FAILED(rc)) return rc;
  size = store_find(doc->store, row)->properties[sh_ints].ints[1];
  return S_OK;
}

HRESULT CATIADrawingSheet::put_PaperSize(int size) {
  if (size < 0 || size > paper_last)
    return caa_fail(E_INVALIDARG, "CATIADrawingSheet::put_PaperSize", "a paper size out of range");
  return change_row(this, "CATIADrawingSheet::put_PaperSize", [&](std::vector<int>& i, std::vector<double>& r) {
    i[1] = size;
    if (size != paper_user) standard_paper(size, i[2], r);
  });
}

HRESULT CATIADrawingSheet::GetPaperWidth(double& width) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = sheet_row(this, "CATIADrawingSheet::GetPaperWidth", false, doc, row); FAILED(rc)) return rc;
  width = store_find(doc->store, row)->properties[sh_reals].reals[0];
  return S_OK;
}

HRESULT CATIADrawingSheet::GetPaperHeight(double& height) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = sheet_row(this, "CATIADrawingSheet::GetPaperHeight", false, doc, row); FAILED(rc))
    return rc;
  height = store_find(doc->store, row)->properties[sh_reals].reals[1];
  return S_OK;
}

HRESULT CATIADrawingSheet::SetPaperWidth(double width) {
  if (!std::isfinite(width) || width <= 0)
    return caa_fail(E_INVALIDARG, "CATIADrawingSheet::SetPaperWidth", "a width not above 0");
  return change_row(this, "CATIADrawingSheet::SetPaperWidth",
                    [&](std::vector<int>&, std::vector<double>& r) { r[0] = width; });
}

HRESULT CATIADrawingSheet::SetPaperHeight(double height) {
  if (!std::isfinite(height) || height <= 0)
    return caa_fail(E_INVALIDARG, "CATIADrawingSheet::SetPaperHeight", "a height not above 0");
  return change_row(this, "CATIADrawingSheet::SetPaperHeight",
                    [&](std::vector<int>&, std::vector<double>& r) { r[1] = height; });
}

HRESULT CATIDftSheetFormat::GetSheetOrientation(int& orientation) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = sheet_row(this, "CATIDftSheetFormat::GetSheetOrientation", false, doc, row); FAILED(rc))
    return rc;
  orientation = store_find(doc->store, row)->properties[sh_ints].ints[2];
  return S_OK;
}

HRESULT CATIDftSheetFormat::SetSheetOrientation(int orientation) {
  if (orientation < 0 || orientation > 2)
    return caa_fail(E_INVALIDARG, "CATIDftSheetFormat::SetSheetOrientation", "an orientation out of range");
  return change_row(this, "CATIDftSheetFormat::SetSheetOrientation",
                    [&](std::vector<int>& i, std::vector<double>& r) {
                      i[2] = orientation;
                      if (i[1] != paper_user) standard_paper(i[1], orientation, r);
                    });
}

// ---------------------------------------------------------------- texts

bool caa_is_drawing_text(const Caa_ref& ref) {
  const Caa_doc* doc = ref.kind == caa_kind_feature ? caa_find_document(ref) : nullptr;
  return doc && text_row(doc->store, ref.tag) != 0;
}

HRESULT caa_drawing_text_wide(const CATBaseUnknown* h, std::vector<wchar_t>& text) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = text_of(h, "CATIDrwSubString::GetWideText", doc, row); FAILED(rc)) return rc;
  const CATUnicodeString value = CATUnicodeString::from_utf8(store_find(doc->store, row)->properties[el_text].text);
  text.assign(static_cast<std::size_t>(value.GetLengthInChar()) + 1, 0);
  value.ConvertToWChar(text.data());
  return S_OK;
}

HRESULT caa_drawing_text_reset(const CATBaseUnknown* h) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = text_of(h, "CATIDrwSubString::Reset", doc, row); FAILED(rc)) return rc;
  selections().erase(key_of(h->ref()));
  return S_OK;
}

HRESULT caa_drawing_text_select(const CATBaseUnknown* h, int first, int last, int mode) {
  static const char* const routine = "CATIDrwSubString::SetSelection";
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = text_of(h, routine, doc, row); FAILED(rc)) return rc;
  const int length = CATUnicodeString::from_utf8(store_find(doc->store, row)->properties[el_text].text).GetLengthInChar();
  if (mode != 0 || first < 1 || last < first || last > length)
    return caa_fail(E_INVALIDARG, routine, "a selection outside the text");
  selections()[key_of(h->ref())] = {first, last};
  return S_OK;
}

HRESULT caa_drawing_text_selection(const CATBaseUnknown* h, int& first, int& last) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = text_of(h, "CATIDrwSubString::GetSelection", doc, row); FAILED(rc)) return rc;
  const auto selected = selections().find(key_of(h->ref()));
  if (selected == selections().end()) return E_FAIL;
  first = selected->second.first;
  last = selected->second.second;
  return S_OK;
}

HRESULT caa_drawing_text_symbol_at(const CATBaseUnknown* h, int position, int& symbol) {
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = text_of(h, "CATIDrwSubString::GetSymbol", doc, row); FAILED(rc)) return rc;
  const auto& symbols = store_find(doc->store, row)->properties[el_symbols].ints;
  for (std::size_t k = 0; k + 1 < symbols.size(); k += 2)
    if (symbols[k] == position) {
      symbol = symbols[k + 1];
      return S_OK;
    }
  return S_FALSE;
}

HRESULT caa_drawing_text_set_symbol(const CATBaseUnknown* h, int symbol) {
  static const char* const routine = "CATIDrwTextProperties::SetSymbol";
  Caa_doc* doc = nullptr;
  int row = 0;
  if (const HRESULT rc = text_of(h, routine, doc, row); FAILED(rc)) return rc;
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  if (symbol < -1) return caa_fail(E_INVALIDARG, routine, "no such symbol");
  const auto selected = selections().find(key_of(h->ref()));
  if (selected == selections().end()) return caa_fail(E_FAIL, routine, "no characters selected");
  Store_object o = *store_find(doc->store, row);
  std::map<int, int> codes;
  auto& symbols = o.properties[el_symbols].ints;
  for (std::size_t k = 0; k + 1 < symbols.size(); k += 2) codes[symbols[k]] = symbols[k + 1];
  for (int p = selected->second.first; p <= selected->second.second; ++p) codes[p] = symbol;
  symbols.clear();
  for (const auto& [position, code] : codes) {
    symbols.push_back(position);
    symbols.push_back(code);
  }
  store_replace(doc->store, row, std::move(o));
  return S_OK;
}
