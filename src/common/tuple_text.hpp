#pragma once
// The canonical text of a tuple of plain values (integers, doubles, texts, booleans, none and
// tuples of these), so that a tuple can serve as a key that compares by value: two tuples give
// the same text exactly when they hold the same values of the same kinds in the same order.
// The pages build the view ids of their plots and the keys of their result cache with it.
//
// The text reads as the values do:
//   none                 none
//   true, false          true, false
//   an integer           its decimal digits: 42, -7
//   a double             the shortest decimal digits that read back as the same double, with a
//                        point or an exponent, so it never reads as an integer: 0.5, 4096.0,
//                        1e+20, -0.0 (kept apart from 0.0), inf, -inf, nan
//   a text               in double quotes, with every " and \ escaped by a \: "a\"b"
//   a tuple              its items' texts in parentheses, separated by commas: (1,"psd",(0.5))
// Every item's text starts with a character that names its kind and ends where the next "," or
// ")" outside quotes begins, so no two different tuples share a text.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

// One value of a tuple, held as its text. Made implicitly from the values it stands for.
class TupleItem {
public:
    TupleItem(std::nullopt_t);
    TupleItem(bool value);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    TupleItem(T value) : text_(std::to_string(value)) {}
    TupleItem(double value);
    TupleItem(std::string_view value);
    // Without these a string literal would turn into a bool.
    TupleItem(const char* value) : TupleItem(std::string_view(value)) {}
    TupleItem(const std::string& value) : TupleItem(std::string_view(value)) {}
    // An empty optional is none.
    template <class T>
    TupleItem(const std::optional<T>& value)
        : TupleItem(value ? TupleItem(*value) : TupleItem(std::nullopt)) {}
    // No other pointer is a value.
    TupleItem(const void*) = delete;

    const std::string& text() const { return text_; }

    friend TupleItem tuple(const std::vector<TupleItem>& items);

private:
    struct Raw {};
    TupleItem(Raw, std::string text) : text_(std::move(text)) {}

    std::string text_;
};

// A tuple as one item of another tuple: tuple_text({"psd", tuple({0, 1.5})}).
TupleItem tuple(const std::vector<TupleItem>& items);

// The canonical text of the tuple of `items`.
std::string tuple_text(const std::vector<TupleItem>& items);

}  // namespace common
