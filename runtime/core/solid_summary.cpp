// The solid processing summary.
#include "runtime/core/solid_summary.h"

#include <cstdio>

#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"

Solid_results solid_results;

void add_brep_solid_result(const Brep_solid_result& result) {
  solid_results.breps.push_front(result);
}
void add_csg_solid_result(const Csg_solid_result& result) { solid_results.csgs.push_back(result); }
void add_open_solid_result(int faces_ok, int faces_failed) {
  ++solid_results.open_solids;
  solid_results.open_faces_ok += faces_ok;
  solid_results.open_faces_failed += faces_failed;
}
void clear_solid_results() { solid_results = Solid_results{}; }

std::string csg_shown_name(const std::string& name) {
  if (name.empty()) return "-";
  if (name.size() >= 9) return name.substr(0, 8) + ".";
  return name;
}

namespace {
const char* const RULE = "|------------------------------------------------|\n";
const char* const WIDE =
    "|-----------------------------------------------------------------------------------------------------------|\n";

const char* success_text(int success) { return success ? "Yes" : "No"; }
}  // namespace

void print_solid_summary() {
  const Solid_results& r = solid_results;
  const int p = static_cast<int>(r.breps.size());
  int s = 0;
  for (const Brep_solid_result& b : r.breps) s += b.success ? 1 : 0;
  const int c = static_cast<int>(r.csgs.size());
  int cs = 0;
  for (const Csg_solid_result& x : r.csgs) cs += x.success ? 1 : 0;
  if (p == 0 && c == 0 && r.open_solids == 0) return;

  std::FILE* xml = progress_switches.xml ? progress_stream() : nullptr;
  if (!xml) {
    log_info("\n");
    log_info(own_text, RULE);
    log_info("|     Solid Processing Summary                   |\n");
    log_info(own_text, RULE);
    if (p > 0) {
      log_info("| B solids    | Successful       | Failed        |\n");
      log_info(own_text, RULE);
      log_info("|%7d      |%7d           |%7d        |\n", p, s, p - s);
      log_info(own_text, RULE);
    }
    if (s < p) {
      log_info("| Bsol gco id | Successful Faces | Failed Faces  |\n");
      log_info(own_text, RULE);
      for (const Brep_solid_result& b : r.breps)
        if (!b.success) log_info("|%7d      |%7d           |%7d        |\n", b.gco_id, b.faces_ok, b.faces_failed);
      log_info(own_text, RULE);
    }
  } else {
    std::fputs("<Solid_Processing_Summary>\n", xml);
    if (p > 0) {
      std::fprintf(xml, "<B_Solid Description=\"Number of B Solids processed\"> %d </B_Solid>\n", p);
      std::fprintf(xml, "<B_Solid Description=\"Number of B Solids successful\"> %d </B_Solid>\n", s);
      std::fprintf(xml, "<B_Solid Description=\"Number of B Solids failed\"> %d </B_Solid>\n", p - s);
    }
    if (s < p) {
      std::fputs("<Solid_Processing_Failure>\n", xml);
      for (const Brep_solid_result& b : r.breps) {
        if (b.success) continue;
        std::fprintf(xml, "  <B_Solid_Failure Description=\"B Solid GCO ID\"> %d </B_Solid_Failure>\n", b.gco_id);
        std::fprintf(xml, "  <B_Solid_Failure Description=\"Successful Faces\"> %d </B_Solid_Failure>\n", b.faces_ok);
        std::fprintf(xml, "  <B_Solid_Failure Description=\"Failed Faces\"> %d </B_Solid_Failure>\n", b.faces_failed);
      }
      std::fputs("</Solid_Processing_Failure>\n", xml);
    }
    if (c > 0) {
      std::fprintf(xml, "<SPS> CSG solids= \" %7d \" Successful= \" %7d \" Failed= \" %7d \" </SPS>\n", c, cs, c - cs);
      std::fputs("<CSG_Solid_Summary>\n", xml);
      for (const Csg_solid_result& x : r.csgs) {
        // The name is element text: escaped, so that a name with markup
        // characters keeps the document well formed.
        char padded[64];
        std::snprintf(padded, sizeof padded, "%-9s", csg_shown_name(x.name).c_str());
        std::fprintf(xml, "<CSG_SS>CSG gcoid: \" %7d \" Name: \" %s \" Success: \" %3s \" </CSG_SS>\n", x.gco_id,
                     xml_escape(padded).c_str(), success_text(x.success));
      }
      std::fputs("</CSG_Solid_Summary>\n<Fillet_Processing_Summary>\n", xml);
      for (const Csg_solid_result& x : r.csgs)
        std::fprintf(xml, "<FPS> Success: \" %7d \" Failed: \" %7d \" Problem?: \" %7d \" </FPS>\n", x.fillets_ok,
                     x.fillets_failed, x.fillets_problem);
      std::fputs("</Fillet_Processing_Summary>\n<Chamfer_Processing_Summary>\n", xml);
      for (const Csg_solid_result& x : r.csgs)
        std::fprintf(xml, "<CPS> Success: \" %7d \" Failed: \" %7d \" Problem?: \" %7d \" </CPS>\n", x.chamfers_ok,
                     x.chamfers_failed, x.chamfers_problem);
      std::fputs("</Chamfer_Processing_Summary>\n", xml);
    }
    std::fputs("</Solid_Processing_Summary>\n", xml);
    std::fflush(xml);
  }

  if (c > 0) {
    log_info("\n");
    log_info(own_text, RULE);
    log_info("| CSG solids  | Successful       | Failed        |\n");
    log_info(own_text, RULE);
    log_info("|%7d      |%7d           |%7d        |\n", c, cs, c - cs);
    log_info(own_text, RULE);
    log_info("\n");
    log_info(own_text, WIDE);
    log_info("|        CSG Solid Summary        |     Fillet Processing Summary      |    Chamfer Processing Summary      |\n");
    log_info(own_text, WIDE);
    log_info("| CSG gcoid | Name      | Success | Success   | Failed    | Problem?   | Success   | Failed    | Problem?   |\n");
    log_info(own_text, WIDE);
    for (const Csg_solid_result& x : r.csgs)
      log_info("|%7d    | %-9s | %3s     |%7d    |%7d    |%7d     |%7d    |%7d    |%7d     |\n", x.gco_id,
               csg_shown_name(x.name).c_str(), success_text(x.success), x.fillets_ok, x.fillets_failed,
               x.fillets_problem, x.chamfers_ok, x.chamfers_failed, x.chamfers_problem);
    log_info(own_text, WIDE);
  }

  if (r.open_solids > 0) {
    if (xml) {
      {
        std::fputs("<Open_Solid_Process_Status>\n", xml);
        std::fprintf(xml, "<Open_Solid Description=\"Number of Open Solids processed\"> %d </Open_Solid>\n", r.open_solids);
        std::fprintf(xml, "<Open_Solid Description=\"Number of Successful Faces\"> %d </Open_Solid>\n", r.open_faces_ok);
        std::fprintf(xml, "<Open_Solid Description=\"Number of Failed Faces\"> %d </Open_Solid>\n", r.open_faces_failed);
        std::fputs("</Open_Solid_Process_Status>\n", xml);
        std::fflush(xml);
      }
    } else {
      log_info("| Open Solids | Successful Faces | Failed Faces  |\n");
      log_info(own_text, RULE);
      log_info("|%7d      |%7d           |%7d        |\n", r.open_solids, r.open_faces_ok, r.open_faces_failed);
      log_info("--------------------------------------------------\n");
    }
  }
  std::fflush(stdout);
}
