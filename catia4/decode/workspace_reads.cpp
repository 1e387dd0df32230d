/*
 * Holds the one process-wide reader entry, copied in by the setter.
 */
#include "catia4/decode/workspace_reads.h"

namespace {
Workspace_reader g_reader;
}  // namespace

void set_workspace_reader(const Workspace_reader& reader) { g_reader = reader; }

const Workspace_reader& workspace_reader() { return g_reader; }
