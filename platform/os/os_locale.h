#pragma once
// Number text in the "C" numeric locale (the Windows builds set
// "English_UK"): the decimal point is always '.'.

// Sets the "C" numeric locale for the process; OS_OK or OS_ERR_FAILED.
int os_use_c_numeric_locale();
