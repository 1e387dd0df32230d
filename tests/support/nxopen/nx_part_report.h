#pragma once
// Test helpers of the NX Open layer: a report of a part file, and a part
// holding every kind of object the layer keeps.

#include <string>

#include "platform/nxopen/api/uf_types.h"

// Opens the part file in the session (initialising it when needed) and
// reports it, one line each:
//   part <file> units <u>
//   release <text>                   the session's release ("V10.0")
//   count <kind> <n>                 point line arc conic spline plane csys
//                                    matrix group expression view facet_model
//                                    drawing pattern feature sketch bsurface
//                                    datum_plane datum_axis traceline
//                                    layer_category section_line explosion
//                                    dimension note label gdt_symbol
//                                    assorted_part crosshatch
//   blanked <kind> <n>               after the counts, each kind of those
//                                    with blanked objects, their number
//   category <name> <layers>         each layer category, its layers
//                                    ascending, joined by "," ("-" none)
//   body <n> solid|sheet faces <f> edges <e> check ok|<token> volume <v>
//        area <a> colour <c> name <s> density <d>
//                                    each body (n from 1), part units;
//                                    name "-" when it has none; the
//                                    kernel's density (kg/m^3), "-" for none
//   facet_model <word> faces <f> facets <n>
//                                    each facet model (its word as for
//                                    attributes), the faces it keeps of
//                                    its solid and its number of facets
//   feature <name> <kind>            each feature, its name "KIND(n)"
//   instance <name> <file> refset <r> origin <x> <y> <z>
//                                    each instance ("-" for no name or set)
//   refset <name> <members>          each reference set, its member count
//   child <file> <load status>       each instance of the part and of the
//                                    parts below it, depth first
//   occurrence <instance path> refset <r> transform <16 numbers>
//                                    each part occurrence below the part's
//                                    root, depth first: the instance names
//                                    from the root joined by '/', its
//                                    reference set ("-" for none), the
//                                    whole transform row by row (rotation
//                                    upper left, translation last column)
//   attribute <owner> <title> <type> <value>
//                                    owner "part", an object's name, or
//                                    <kind>#<n> (n-th of its kind, from 1)
//   view <name> <drawing> <shown>   each view (member and sheet views with
//                                    their drawing's name, "-" for none),
//                                    then what it shows: the objects' words
//                                    as for attributes, and object
//                                    occurrences as <name>@<instance path>
//   visible <view> <count>           each view, the number of objects and
//                                    object occurrences it shows
//   explosion <name> <components>    each explosion, the number of the
//                                    part's components it moves
//   annotation <tag> <type> <subtype> lines <n> arcs <n> texts <n> arrows <n>
//                                    each drafting object (of both kinds)
//                                    and dimension (its tag in the part file), the items of its annotation data per
//                                    data type ("error <status>" before
//                                    the counts when they cannot be read)
//   centerline <tag> <subtype> start <x> <y> <z> end <x> <y> <z>
//                                    each centreline whose object details
//                                    list its two ends (its tag as above)
//   drafting <word> <type> <subtype> <rows>
//                                    each drafting object and dimension:
//                                    note, label, gdt_symbol, crosshatch,
//                                    drafting (another drafting object),
//                                    dimension or assorted_part, its NX type
//                                    and subtype, its text rows joined by
//                                    '|' (a dimension's: the lines of its
//                                    text items; "-" for none)
//   save <file>                      when save_to is given: saved there
// The part and the children it loaded are closed afterwards (every part).  A part that does not open gives
// "error <status> <why>".
std::string nx_part_report(const std::string& file, const std::string& save_to = "");
// The ends an object's object-details listing gives ("start x y z end x y
// z", "%.9g"), "" when it lists none.
std::string nx_centerline_listing(tag_t object);

// Makes a new millimetre part of the name holding an object of every kind
// with names, display properties and attributes of every type, part
// attributes, a group, expressions and a saved extra view: 0 with the
// part, or the first failing status.
int nx_make_every_kind(const std::string& name, tag_t* part);
