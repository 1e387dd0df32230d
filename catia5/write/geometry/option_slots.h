#pragma once
// The write options the geometry writers read, by their slot numbers in
// catia5_write_args (the keywords that set them in brackets).
namespace write_slot {
constexpr int debug = 0;                // "debug": a bit set
constexpr int simplify = 1;             // "simplify_to_srev" 1, "simplify" 2, "simplify_cylinder" 3
constexpr int simplify_crvs = 3;        // "simplify_curve" 1, "convert_curve" 2
constexpr int extend_conics = 5;        // "extend_conic"
constexpr int blank_axis_systems = 19;  // "blank_axis_systems"
constexpr int extend_gensur = 7;        // on unless "dont_extend_gensur"
constexpr int extend_genstr = 8;        // 1 unless "dont_extend_gen_string"
constexpr int edge_curves = 36;         // 2 for "create_2d_edge_curves"
constexpr int mprops = 11;              // "mprops"
constexpr int create_gsm = 37;          // "create_gsm"
constexpr int print_info = 38;          // "dont_print_info" 0, "verbose" 1, "print_info" 2
constexpr int pipe_segments = 43;       // 1 the default, "single_pipes"; 0 "multiple_pipes"
constexpr int open_bodies = 44;         // "single_open_body" 1, "maintain_open_bodies" 2
constexpr int group_wire = 45;          // "group_wire" 1, "group_layer" 2
constexpr int sew_ccrvs = 62;           // 1 the default, "dont_sew_ccrv" 0, "sew_ccrvs" with a value 2
constexpr int sew_distance = 63;        // the "sew_ccrvs" value (a double)
constexpr int ccrvs_tangency = 64;      // "ccrvs_tangency"
constexpr int ccrvs_connexity = 65;     // "ccrvs_connexity"
constexpr int ccrvs_angle = 66;         // "ccrvs_angle" in degrees (a double)
constexpr int publish = 53;             // "publish"
constexpr int time = 69;                // "time"
constexpr int face_colour = 70;        // "face_colour" 1, "solid_colour" 0, "no_colour" -1
constexpr int wash_colour = 71;        // 0 for "dont_wash_colour"
constexpr int geometric_set = 73;       // "geometric_set" 1, "mech_body" 0
constexpr int knot_tol = 85;            // "knot_tol" (a real)
constexpr int hide_pmi = 86;            // "hide_pmi"
constexpr int layer_factor = 87;        // 0 for "dont_map_layer"
constexpr int merge = 82;               // "merge_skin" 1, "merge_solid" 2
constexpr int assemble = 92;            // "assemble" 1, "assemble_faces" 2, "assemble_faces_nt" 3, ...
constexpr int faces = 93;               // "faces"
constexpr int reparameterize = 108;     // "reparameterize_curves" 1, "_surfaces" 2, "_both" 3
constexpr int parameters = 112;         // "parameters"
constexpr int parameter_filter = 116;   // "parameter_filter" (a text)
constexpr int hide_entities = 117;      // "hide_entities"
constexpr int small_curves = 118;       // "small_curves"
constexpr int no_tags = 124;            // "no_tags"
constexpr int old_nurbs = 125;
constexpr int hide_wireframe = 126;     // "hide_wireframe"          // "old_nurbs" 7 or the number given
}  // namespace write_slot
