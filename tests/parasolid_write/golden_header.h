#pragma once
// The part header of the files the program writes as the golden header
// holds it: the values of the machine the tests run on (its hardware name,
// network name, system and release, as uname gives them, each as its
// "@NAME@"), and with any_date the date of the run, in the header's form,
// as "@DATE@".  The user and, without any_date, the date stand as written:
// the tests fix them.
#include <string>

std::string golden_header_form(std::string text, bool any_date);
