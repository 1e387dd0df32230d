#pragma once
// Multiplication of the expression text of a primitive or feature value.
// When a value is scaled (a transformed primitive, a diameter made a radius,
// a direction flipped) its expression text must follow: the new text cancels
// a factor that an earlier scaling added when the new factor undoes it,
// refers to a named expression by its name, and otherwise wraps the old text
// in brackets and appends the factor.

// A new text, owned by the caller (release it with gco_free), that
// stands for `text` multiplied by `factor`; for a null or empty text the
// product value * factor printed with "%.16g".  Null only when the text
// cannot be allocated.  With VXL_DEBUG set, the text before and after goes
// to the info channel.
char* multiply_expression(const char* text, double value, double factor);
