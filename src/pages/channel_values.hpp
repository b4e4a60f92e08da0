#pragma once
// What an edit of the channel table stores: the rules for a typed name, unit, calibration
// factor and 0 dB reference, apart from the widgets (texts are UTF-8).

#include <optional>
#include <string>
#include <string_view>

namespace pages {

// The two numeric columns of the channel table.
enum class NumberColumn { cal, ref };

// The value to store for a typed calibration factor or reference, or no value when it is
// refused: no number (see read_number), or one whose square is not a positive normal double
// (zero, or beyond about 1e154 or below 1e-154 in size), since every level is computed from
// that square and would turn into inf or NaN; a reference must also be positive. A negative
// calibration factor is accepted (a sensor mounted the other way round).
std::optional<double> accepted_number(NumberColumn column, std::string_view typed);

// The message for a refused number, quoting the text exactly as typed.
std::string rejected_number_message(std::string_view typed);

// The name to store for a typed name: without white space at both ends; no value when nothing
// is left.
std::optional<std::string> accepted_name(std::string_view typed);

// The unit to store for a typed or chosen unit: without white space at both ends; no value when
// nothing is left or it equals the channel's `current` unit (letter case counts).
std::optional<std::string> accepted_unit(std::string_view typed, std::string_view current);

}  // namespace pages
