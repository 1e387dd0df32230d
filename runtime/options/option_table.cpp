// The option table: its frame, the mask rows, and each program's families
// of rows in the program's order.
#include "runtime/options/option_table.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/catia5_handover.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_frame.h"
#include "runtime/options/option_services.h"

namespace {
// One step of a program's table: a family of rows, or a block that another
// part of the program prints.
enum class Block { rows, catia4_masks, catia5_options };

struct Table_part {
  Block block;
  Option_rows (*rows)();
};

constexpr Table_part rows(Option_rows (*family)()) { return {Block::rows, family}; }
constexpr Table_part catia4_masks{Block::catia4_masks, nullptr};
constexpr Table_part catia5_options{Block::catia5_options, nullptr};

std::vector<Table_part> table_of(Translator_program program) {
  switch (program) {
    case Translator_program::catia4_to_nx:
      return {rows(common_rows),    rows(catia4_reader_rows), catia4_masks,
              rows(nx_writer_rows), rows(prop_map_rows),      rows(parasolid_rows)};
    case Translator_program::catia4_to_gco:
      return {rows(common_rows), rows(catia4_reader_rows), catia4_masks, rows(gco_writer_rows)};
    case Translator_program::gco_to_nx:
      return {rows(common_rows), rows(nx_writer_rows), rows(prop_map_rows), rows(parasolid_rows)};
    case Translator_program::gco_to_parasolid:
      return {rows(common_rows), rows(parasolid_rows)};
    case Translator_program::gco_to_jt:
      return {rows(common_rows), rows(jt_writer_rows), rows(prop_map_rows), rows(parasolid_rows)};
    case Translator_program::nx_to_catia4:
      return {rows(common_rows), rows(nx_reader_rows), rows(facet_rows), rows(catia4_writer_rows)};
    case Translator_program::gco_to_catia4:
      return {rows(common_rows), rows(facet_rows), rows(catia4_writer_rows)};
    case Translator_program::nx_to_gco:
      return {rows(common_rows), rows(nx_reader_rows), rows(gco_writer_rows)};
    case Translator_program::catia5_to_nx:
      return {rows(common_rows), catia5_options, rows(nx_writer_rows), rows(prop_map_rows),
              rows(parasolid_rows)};
    case Translator_program::catia5_to_gco:
      return {rows(common_rows), catia5_options, rows(gco_writer_rows)};
    case Translator_program::nx_to_catia5:
      return {rows(common_rows), rows(facet_rows), rows(nx_reader_rows), catia5_options};
    case Translator_program::gco_to_catia5:
      return {rows(common_rows), rows(facet_rows), catia5_options};
    case Translator_program::gco_to_3dpdf:
      return {rows(common_rows)};
  }
  return {};
}

constexpr const char* table_rule =
    "+---------------+--------------------+----------------------------------+\n";

void print_row(const Option_row& row) {
  switch (row.value) {
    case Row_value::none:
      option_line(row.format);
      break;
    case Row_value::integer:
      log_option(row.format, *row.i);
      break;
    case Row_value::real:
      log_option(row.format, *row.d);
      break;
    case Row_value::scaled_integer:
      log_option(row.format, *row.i * row.factor);
      break;
    case Row_value::scaled_real:
      log_option(row.format, *row.d * row.factor);
      break;
    case Row_value::text:
      log_option(row.format, row.s->c_str());
      break;
    case Row_value::word: {
      int k = *row.i;
      if (k < 0 || k >= row.word_count) k = row.word_count - 1;
      log_option(row.format, row.words[k]);
      break;
    }
    case Row_value::custom:
      row.printer();
      break;
  }
}
}  // namespace

bool Row_condition::holds() const {
  switch (test) {
    case Row_test::always:
      return true;
    case Row_test::int_eq:
      return *i == ref;
    case Row_test::int_ne:
      return *i != ref;
    case Row_test::int_ge:
      return *i >= ref;
    case Row_test::int_gt:
      return *i > ref;
    case Row_test::int_lt:
      return *i < ref;
    case Row_test::real_ne:
      return *d != ref;
    case Row_test::real_gt:
      return *d > ref;
    case Row_test::real_le:
      return *d <= ref;
    case Row_test::real_near:
      return std::fabs(*d - ref) <= ref2;
    case Row_test::real_outside:
      return *d < ref || *d > ref2;
    case Row_test::text_set:
      return !s->empty();
    case Row_test::list_set:
      return !v->empty();
  }
  return false;
}

void print_option_rows(Option_rows table) {
  for (const Option_row& row : table)
    if (row.guard.holds() && row.guard2.holds() && row.when.holds()) print_row(row);
}

void print_option_table(Translator_program program, const std::string& mask_file,
                        Catia5_handover* catia5_options) {
  if (progress_switches.xml) end_xml_section();
  open_option_table();
  if (!mask_file.empty()) log_option("| mask          | %-53s |\n", mask_file.c_str());
  if (run_settings.print_mask) print_entity_mask(run_settings.print_mask == 2);
  for (const Table_part& part : table_of(program)) {
    switch (part.block) {
      case Block::rows:
        print_option_rows(part.rows());
        break;
      case Block::catia4_masks:
        if (option_services.print_catia4_set_tag_masks)
          option_services.print_catia4_set_tag_masks();
        break;
      case Block::catia5_options:
        if (catia5_options) catia5_options->print_rows();
        break;
    }
  }
  close_option_table();
}

void open_option_table() {
  if (progress_switches.xml) {
    if (std::FILE* file = progress_stream()) {
      std::fputs("<vx_options Description=\"Print of Selected and Default Options\">\n", file);
      std::fflush(file);
    }
    xml_section_state = XML_SECTION_OPTIONS;
    print_system_info();
  } else {
    print_system_info();
    option_line("\n");
    option_line("+-----------------------------------------------------------------------+\n");
    option_line("|     Print of Selected and Default Options                             |\n");
    option_line("+-----------------------------------------------------------------------+\n");
    option_line("| Option        | Value              | Description                      |\n");
    option_line(table_rule);
  }
}

void close_option_table() {
  if (progress_switches.xml) {
    if (std::FILE* file = progress_stream()) {
      std::fputs("</vx_options>\n", file);
      std::fflush(file);
    }
    xml_section_state = XML_SECTION_NONE;
  } else {
    option_line("+---------------+--------------------+----------------------------------+\n\n");
  }
}
