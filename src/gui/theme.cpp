/*
 * Turns the constant texts of the program's look into Qt values. A colour text is checked digit by
 * digit in parse_colour, and to_qcolor folds a refusal into an invalid colour. The functions keep
 * no state, so they can be called in any order.
 */
#include "gui/theme.hpp"

#include <cstddef>

namespace gui {

namespace {

// The value of one hexadecimal digit, or -1.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string_view curve_colour(long long k)
{
    const auto count = static_cast<long long>(CURVES.size());
    long long index = k % count;  // takes the sign of k
    // For k = -1 the remainder is -1 and becomes 7, the last colour; left negative, the cast below
    // would make it a huge index.
    if (index < 0) {
        index += count;
    }
    return CURVES[static_cast<std::size_t>(index)];
}

std::optional<QColor> parse_colour(std::string_view text)
{
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(1);
    // Both lengths are even, which lets the loop read digits[i + 1] without passing the end.
    if (digits.size() != 6 && digits.size() != 8) {
        return std::nullopt;
    }
    // Six digits leave the alpha at 255, opaque; eight overwrite it in the fourth pass.
    std::array<int, 4> channels = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hex_digit(digits[i]);
        const int low = hex_digit(digits[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The pair "eb" gives 14 * 16 + 11 = 235.
        channels[i / 2] = high * 16 + low;
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

QColor to_qcolor(std::string_view text)
{
    return parse_colour(text).value_or(QColor());
}

plot::Style plot_style()
{
    plot::Style style;
    style.background = QColor(Qt::white);
    style.foreground = to_qcolor(TEXT);
    style.antialias = true;
    return style;
}

QString style_sheet()
{
    return QString::fromLatin1(STYLE.data(), static_cast<qsizetype>(STYLE.size()));
}

QString font_family()
{
    return QString::fromLatin1(FONT_FAMILY.data(), static_cast<qsizetype>(FONT_FAMILY.size()));
}

}  // namespace gui
