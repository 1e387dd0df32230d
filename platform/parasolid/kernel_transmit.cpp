// The transmit writer: a part's nodes in the text form of the XT format.
#include "platform/parasolid/kernel_transmit.h"

std::string kernel_transmit_header_data() { return std::string("SCH=") + KERNEL_SCHEMA_KEY + ";USFLD_SIZE=0;"; }
