#include "common/tuple_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace common {

TupleItem::TupleItem(std::nullopt_t) : text_("none") {}

TupleItem::TupleItem(bool value) : text_(value ? "true" : "false") {}

TupleItem::TupleItem(double value) {
    // Every NaN is the same value here: its sign and payload say nothing to a reader.
    if (std::isnan(value)) {
        text_ = "nan";
        return;
    }
    if (std::isinf(value)) {
        text_ = value < 0 ? "-inf" : "inf";
        return;
    }
    // The shortest digits that read back as this very double; locale-free.
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text_.assign(buffer.data(), ec == std::errc() ? end : buffer.data());
    if (text_.find_first_of(".e") == std::string::npos) text_ += ".0";
}

TupleItem::TupleItem(std::string_view value) {
    text_.reserve(value.size() + 2);
    text_ += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') text_ += '\\';
        text_ += c;
    }
    text_ += '"';
}

TupleItem tuple(const std::vector<TupleItem>& items) {
    std::string text = "(";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ',';
        text += items[i].text();
    }
    text += ')';
    return TupleItem(TupleItem::Raw{}, std::move(text));
}

std::string tuple_text(const std::vector<TupleItem>& items) { return tuple(items).text(); }

}  // namespace common
