// The keywords of the Parasolid transfer and of the facetting, with their
// option-table rows.
#include <cstdio>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/keyword_table.h"
#include "runtime/options/option_table.h"

namespace {
// Ties the words of the command line to fields of the global run_settings, and those fields to the
// lines of the option table. A keyword row holds the address of a field and the value or check for
// it; an option row holds the address of the same field with a condition and a text. The settings
// are the only link between the two halves, so the rows show what parsing left there. The psver
// option goes through functions of its own, because its value is converted on the way in and split
// again on the way out. The four functions at the end hand the tables out.
constexpr Parasolid_settings& T = run_settings.parasolid;
// A constexpr reference can bind only to an object with static storage duration, so run_settings
// has to remain a global. That is also what lets addresses such as &F.soltol stand in the
// constexpr tables below.
constexpr Facet_settings& F = run_settings.facet;

// "psver": the transmit-file version; a value below 99 counts by its whole
// part times ten (27 and 27.9 give 270), a larger one by its whole part;
// 70 to 990 is taken.  The argument is taken either way.
void take_psver(const Keyword_row&, Keyword_scan& scan) {
  const char* value = scan.next();
  // With no argument there is nothing to take, so this leaves before take() and T.psver keeps its
  // earlier value.
  if (!value) return;
  double v = read_real(value);
  // Only a value that can be a version is converted to one.
  const bool plausible = v > 0 && v < 1000;
  // The cast binds tighter than the multiplication, so the fraction is dropped before the scaling:
  // 98.9 gives 980, not 989. The range test has to come first, because converting a double that
  // does not fit an int is undefined; a NaN fails both comparisons and ends up as 0 too.
  const int version = !plausible ? 0 : v < 99 ? static_cast<int>(v) * 10 : static_cast<int>(v);
  // The limits apply to the converted number, not to the one typed: 6.9 becomes 60 and is refused,
  // 7 becomes 70 and passes, 99 stays 99 and passes, and 990.5 becomes 990 and passes.
  if (plausible && version >= 70 && version <= 990) {
    // Stored in tenths, the form that print_psver takes apart again.
    T.psver = version;
  } else {
    std::fputs(" INVALID Parasolid version supplied - ignored", stdout);
    // The message has no newline and fputs adds none, so without the flush it could sit in the
    // buffer of stdout.
    std::fflush(stdout);
    // T.psver is not written on this branch, so a version accepted earlier stays in force.
    scan.refuse_value(true);
  }
  // Both branches have to reach this call; a return added to the refusing branch would leave the
  // bad value untaken.
  scan.take();
}

// Opposite words write the same field, as check and nocheck do, so the one handled last decides.
// The -1.0 given to the csg_prep, simplify and heal tolerances cannot be typed by a user, since
// their check wants a value above 0. For sew_increm, 5 is stored as it is, 1 fails the check and
// stores 0, and a missing value stores -1. Words such as csgfix and pssew store a number other
// than 1, so code that tests those fields for equality with 1 would miss them.
constexpr Keyword_row parasolid[] = {
    flag("nocheck", set(&T.nocheck, 1)),
    flag("check", set(&T.nocheck, 0)),
    flag("ps_use2d", set(&T.ps_use2d, 1)),
    flag("ps_fix_small", set(&T.ps_fix_small, 1)),
    flag("no_ps_fix_small", set(&T.ps_fix_small, 0)),
    flag("ps_fix_osol", set(&T.ps_fix_osol, 1)),
    flag("no_ps_fix_osol", set(&T.ps_fix_osol, 0)),
    flag("filefail", set(&T.filefail, 1)),
    real_keyword("csg_prep", &T.csg_prep_tol)
        .with(set(&T.csg_prep, 1))
        .with(set(&T.csg_prep_tol, -1.0))
        .checked(above(0)),
    real_keyword("csg_shift csgshift", &T.csg_shift).checked(above(0)),
    real_keyword("simplify", &T.simplify_tol)
        .with(set(&T.simplify, 1))
        .with(set(&T.simplify_tol, -1.0))
        .checked(above(0)),
    real_keyword("heal", &T.heal_tol)
        .with(set(&T.heal, 1))
        .with(set(&T.heal_tol, -1.0))
        .checked(above(0)),
    int_keyword("pstolmodel", &T.pstolmodel).with(set(&T.pstolmodel, 1)).checked(at_least(1)),
    flag("nopstolmodel", set(&T.pstolmodel, 0)),
    flag("tolm_diags", set(&T.tolm_diags, 1)),
    real_keyword("pstolmin", &T.pstolmin)
        .checked(above(0))
        .if_missing("pstolmin value not defined\n")
        .if_invalid("pstolmin value not defined\n"),
    flag("split_brep", set(&T.split_brep, 1)),
    flag("create_osol_topol", set(&T.create_osol_topol, 1)),
    int_keyword("sew_increm", &T.sew_increm)
        .checked(above(1))
        .invalid_sets(set(&T.sew_increm, 0))
        .missing_sets(set(&T.sew_increm, -1)),
    flag("no_sew_increm", set(&T.sew_increm, 0)),
    flag("no_brep_prep", set(&T.no_brep_prep, 1111)),
    flag("brep_prep", set(&T.no_brep_prep, 0)),
    flag("csgfix", set(&T.csgfix, 2496)),
    flag("create_wire", set(&T.create_wire, 1505)),
    flag("ps_assy create_assembly assembly", set(&T.ps_assy, 100397)),
    custom_keyword("psver psversion", take_psver, "a Parasolid version (below 99 times ten, else as given; 70 to 990)"),
    real_keyword("pssew", &T.pssew_tol).with(set(&T.pssew, 260198)).checked(above(0)),
    flag("nosew", set(&T.nosew, 1)),
    flag("pssimp", set(&T.pssimp, 140598)),
    flag("pstrim", set(&T.pstrim, 1)),
    flag("mergen", set(&T.mergen, 1)),
    flag("nomergen", set(&T.mergen, 0)),
    flag("vertex_check", set(&T.vertex_check, 1)),
    flag("fsol_fix", set(&T.fsol_fix, 1)),
    flag("no_fsol_fix", set(&T.fsol_fix, 0)),
    flag("ps_fixup", set(&T.ps_fixup, 1)),
    flag("no_ps_fixup", set(&T.ps_fixup, 0)),
    flag("fix_degen", set(&T.fix_degen, 1)),
    flag("no_fix_degen", set(&T.fix_degen, 0)),
    real_keyword("face_edge_tol", &T.face_edge_tol).checked(above(0)),
    flag("no_face_edge_tol", set(&T.face_edge_tol, -1.0)),
    flag("fix_pdegen", set(&T.fix_pdegen, 1)),
    flag("no_fix_pdegen", set(&T.fix_pdegen, 0)),
};

void print_psver() {
  // take_psver stores 70 to 990 only, so a zero or negative field means that no version came from
  // there, and the row is left out.
  if (T.psver <= 0) return;
  // The tenths are split into whole part and decimal: 275 prints as 27.5 and 99 as 9.9. The width
  // of 2 pads a one-digit whole part, which keeps the columns aligned.
  log_option("| psver         | %2d.%1d               | Parasolid transmit file version  |\n",
             T.psver / 10, T.psver % 10);
}

// Each row has its own condition, so a field with several states needs conditions that do not
// overlap: pstolmodel prints OFF at 0, ON at 1 and the factor above 1. A state without a row stays
// silent, such as sew_increm at -1 or mergen when it is on. The pstolmin row is hidden within a
// narrow band around 0.000005, which avoids an exact floating-point comparison; 0.00001 does
// print. The conversion in a text must suit its helper, %g or %f for real_row and %d for int_row.
constexpr Option_row parasolid_table[] = {
    fixed_row(on(&T.nocheck),
              "| nocheck       | ON                 | Suppress Parasolid Checking      |\n"),
    fixed_row(off(&T.nocheck),
              "| check         | ON                 | Parasolid Checking ON            |\n"),
    fixed_row(on(&T.ps_use2d),
              "| use_2D curves | ON                 | Use native 2D edge curves for PS |\n"),
    fixed_row(on(&T.ps_fix_small),
              "| fix small feat| ON                 | Fix small features in solid      |\n"),
    fixed_row(off(&T.ps_fix_small),
              "| fix small feat| OFF (default)      | Don't fix small features in solid|\n"),
    fixed_row(on(&T.ps_fix_osol),
              "| fix opensolid | ON                 | Fix opensolids                   |\n"),
    fixed_row(off(&T.ps_fix_osol),
              "| fix opensolid | OFF (default)      | Don't fix opensolids             |\n"),
    fixed_row(on(&T.filefail),
              "| filefail      | ON                 | File Failed Booleans             |\n"),
    real_row(on(&T.csg_prep),
             "| csg_prep      | %-7g            | Tolerance for CSG Preparation    |\n",
             &T.csg_prep_tol),
    real_row(above(&T.csg_shift, 0.0),
             "| csg_shift     | %-7g            | Distance for CSG Shift           |\n",
             &T.csg_shift),
    real_row(on(&T.simplify),
             "| simplify      | %-7g            | Tol. for simplify (Vantrel)      |\n",
             &T.simplify_tol),
    real_row(on(&T.heal),
             "| heal          | %-7g            | Tolerance for Healing            |\n",
             &T.heal_tol),
    fixed_row(is(&T.pstolmodel, 0),
              "| pstolmodel    | OFF                | Suppress Tolerant Modelling      |\n"),
    fixed_row(is(&T.pstolmodel, 1),
              "| pstolmodel    | ON                 | Tolerant Mdlng (default factor)  |\n"),
    int_row(above(&T.pstolmodel, 1),
            "| pstolmodel    | %-7d            | Tolerant Modelling factor        |\n",
            &T.pstolmodel),
    fixed_row(on(&T.tolm_diags),
              "| tolm_diags    | ON                 | Print Tolerant Mdlng diagnostics |\n"),
    real_row(outside(&T.pstolmin, 0.0000049, 0.0000051),
             "| pstolmin      | %10.7f Metres  | Tolerant Modelling Minimum Value |\n",
             &T.pstolmin),
    fixed_row(on(&T.split_brep),
              "| split_brep    | ON                 | Split Breps to Faces             |\n"),
    fixed_row(on(&T.create_osol_topol),
              "| osol_topology | ON                 | Create opensolid topology if poss|\n"),
    fixed_row(is(&T.sew_increm, 0),
              "| sew_increm    | OFF                | No incremental sewing            |\n"),
    int_row(above(&T.sew_increm, 1),
            "| sew_increm    | %-7d            | Incremental sewing specified     |\n",
            &T.sew_increm),
    fixed_row(on(&T.no_brep_prep),
              "| no_brep_prep  | ON                 | Do not prepare brep solids       |\n"),
    fixed_row(off(&T.no_brep_prep),
              "| brep_prep     | ON                 | Prepare brep solids              |\n"),
    fixed_row(on(&T.csgfix),
              "| csgfix        | ON                 | Fix CSG primitives               |\n"),
    fixed_row(on(&T.create_wire),
              "| create_wire   | ON                 | Create wire bodies               |\n"),
    fixed_row(on(&T.ps_assy),
              "| ps_assy       | ON                 | Create Parasolid Assemblies      |\n"),
    custom_row(print_psver),
    real_row(on(&T.pssew),
             "| pssew         | %-7g            | Tolerance for Sewing failed brep |\n",
             &T.pssew_tol),
    fixed_row(on(&T.nosew),
              "| nosew         | ON                 | Suppress all Sewing              |\n"),
    fixed_row(on(&T.pssimp),
              "| pssimp        | ON                 | Simplify Brep Solids (SIMPEN)    |\n"),
    fixed_row(on(&T.pstrim),
              "| pstrim        | ON                 | Trim circles in Parasolid        |\n"),
    fixed_row(off(&T.mergen),
              "| mergen        | OFF                | Dont run MERGEN on created bodies|\n"),
    fixed_row(on(&T.vertex_check),
              "| vertex_check  | ON                 | Additional vertex tolerance calcs|\n"),
    fixed_row(off(&T.fsol_fix),
              "| fsol_fix      | OFF                | Do not fix facetted solids       |\n"),
    fixed_row(on(&T.ps_fixup),
              "| PS fixup      | ON (default)       | Fix data for PS write            |\n"),
    fixed_row(off(&T.ps_fixup),
              "| PS fixup      | OFF                | Don't Fix data for PS write      |\n"),
    fixed_row(on(&T.fix_degen),
              "| fix degen     | ON (default)       | Fix degenerate faces/edges       |\n"),
    fixed_row(off(&T.fix_degen),
              "| fix degen     | OFF                | Don't fix degenerate faces/edges |\n"),
    real_row(above(&T.face_edge_tol, 0.0),
             "| face_edge_tol | %10.7f Metres  | Face/edge creation tolerance val |\n",
             &T.face_edge_tol),
    fixed_row(on(&T.fix_pdegen),
              "| fix pdegen    | ON                 | Fix partially degen surfaces     |\n"),
    fixed_row(off(&T.fix_pdegen),
              "| fix pdegen    | OFF (default)      | Dont fix partially degen surfaces|\n"),
};

// An accepted soltol or edge_tol is above 0, so it can never equal the -1.0 at which facet_table
// hides the row.
constexpr Keyword_row facet[] = {
    flag("force force_cont", set(&F.force_cont, 1)),
    flag("noforce", set(&F.force_cont, 0)),
    real_keyword("soltol sol_tol facet_tol", &F.soltol)
        .checked(above(0))
        .if_missing("SOLTOL option specified with no tolerance value\n")
        .if_invalid("Invalid SOLTOL supplied\n"),
    real_keyword("edge_tol edgetol curve_tol curvetol", &F.edge_tol)
        .checked(above(0))
        .if_missing("EDGETOL option specified with no tolerance value\n")
        .if_invalid("Invalid EDGE_TOL supplied\n"),
    flag("soldiags soldiag", set(&F.soldiags, 1)),
};

// Comparing with -1.0 exactly is sound here because a double holds that value without rounding.
// The force_cont row appears only when the setting is off, so noforce shows up in the table and
// force does not.
constexpr Option_row facet_table[] = {
    fixed_row(off(&F.force_cont),
              "| force_cont    | OFF                | Do NOT Force Continuity for facet|\n"),
    real_row(is_not(&F.soltol, -1.0),
             "| soltol        | %-7g            | Tolerance for Solid Facetting    |\n", &F.soltol),
    real_row(is_not(&F.edge_tol, -1.0),
             "| edge_tol      | %-7g            | Tolerance for Solid Edges   |\n", &F.edge_tol),
    fixed_row(on(&F.soldiags),
              "| soldiags      | ON                 | Print solid processing diagnostic|\n"),
};
}  // namespace

// The arrays have internal linkage, so other files reach them through these four functions. They
// also have static storage duration, so a result that refers to them stays usable for the whole
// run.
Keyword_table parasolid_keywords() { return parasolid; }
Keyword_table facet_keywords() { return facet; }
// The rows hold addresses, not values, so a row printed before the keywords are parsed shows the
// settings as they stood then.
Option_rows parasolid_rows() { return parasolid_table; }
Option_rows facet_rows() { return facet_table; }
