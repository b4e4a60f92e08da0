#pragma once
// Reading a number the user typed into a cell.
//
// Accepted: white space at both ends; an optional sign; digits with at most one decimal point
// (at least one digit, before or after it), where a comma counts as the decimal point; an
// optional exponent (e or E, an optional sign and digits); single underscores between two
// digits, which are ignored (1_000 is 1000). The text is read in no locale, so the same text
// gives the same number on every machine.
//
// Anything else gives no value: other characters, a blank inside the number, a second point
// (so 1,234.5 reads as 1.234.5 and is refused), names such as inf and nan, and a number beyond
// the largest double (1e999). A number too small for a double reads as zero of its sign.
// Never throws.

#include <optional>
#include <string_view>

namespace pages {

// The number `text` (UTF-8) names, or no value (see above).
std::optional<double> read_number(std::string_view text);

}  // namespace pages
