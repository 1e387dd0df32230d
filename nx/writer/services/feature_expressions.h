#pragma once
// Feature parameters as NX expression strings.  A primitive keeps beside
// each value the source's expression text (empty, a right side, or
// "name=rhs"); these routines turn the pair into the string a feature is
// made with, so that named expressions are shared between features where
// the source shared them and plain numbers are used elsewhere.

// The string to make a feature parameter with (freed with free):
// the value ("%.16g") for no text; the text itself when it names no
// expression of the part or when the existing one could be deleted (the
// feature makes it again); the name alone when the existing expression is
// used by another feature and its value is within 0.001 of the wanted
// one; else the value.  A text that is a bare name names the parameter:
// "name=value" when the part has no expression of the name, the name
// when it has one within 0.001 of the value, else the value.
char* get_feature_expression(const char* text, double value);
// NX's string of a new expression for the parameter times the factor
// (freed with UF_free); null when NX refuses it.
char* create_multiplied_expression(const char* text, double value, double factor);
// Deletes the expression named on the left side of the string, when the
// part has one; 0 or NX's status.
int delete_feature_expression(const char* expression);
