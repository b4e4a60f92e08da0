#include "files/template.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/user_error.hpp"
#include "files/durable_file.hpp"
#include "files/paths.hpp"

namespace files {

using Json = nlohmann::ordered_json;

namespace {

const Limit* limit_of(std::string_view key) {
    for (const Limit& l : LIMITS)
        if (l.key == key) return &l;
    return nullptr;
}

// The ten members by key, so the conversions below walk FORMAT_KEYS instead of repeating it.
template <class Format, class Text, class Int, class Real, class Flag>
void with_member(Format& fmt, std::string_view key, Text text, Int whole, Real real, Flag flag) {
    if (key == "title") text(fmt.title);
    else if (key == "x_label") text(fmt.x_label);
    else if (key == "y_label") text(fmt.y_label);
    else if (key == "title_size") whole(fmt.title_size);
    else if (key == "label_size") whole(fmt.label_size);
    else if (key == "tick_size") whole(fmt.tick_size);
    else if (key == "line_width") real(fmt.line_width);
    else if (key == "grid") flag(fmt.grid);
    else if (key == "x_log") flag(fmt.x_log);
    else if (key == "y_scale") text(fmt.y_scale);
}

bool is_format_key(std::string_view key) {
    return std::find(FORMAT_KEYS.begin(), FORMAT_KEYS.end(), key) != FORMAT_KEYS.end();
}

// The shortest digits that read back as `v`, in fixed notation (always with a point and at
// least one decimal) for decimal exponents from -4 up to 15, else as one digit, the others
// after a point, and a signed exponent of at least two digits: 0.0001, 12.0, 1e-05, 1.5e+16.
std::string float_literal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);  // [-]d[.ddd]e(+|-)XX
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const std::size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(e + 1));
    if (exponent < -4 || exponent >= 16) {
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1) mantissa += "." + digits.substr(1);
        char ebuf[16];
        std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return sign + mantissa + ebuf;
    }
    std::string out;
    if (exponent < 0) {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto point = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= point)
            out = digits + std::string(point - digits.size(), '0') + ".0";
        else
            out = digits.substr(0, point) + "." + digits.substr(point);
    }
    return sign + out;
}

// Whether a text literal shows a code point as it is. Control, format and private-use
// characters and separators other than the plain space are escaped instead, since they would
// be invisible or move the text around in a message box; unassigned code points are shown as
// they are, which needs no character tables.
bool printable(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0xa0) || c == 0xad) return false;
    if ((c >= 0x2000 && c <= 0x200f) || (c >= 0x2028 && c <= 0x202f)) return false;
    if ((c >= 0x205f && c <= 0x206f) || c == 0x3000 || c == 0xfeff) return false;
    if ((c >= 0xfff9 && c <= 0xfffb) || (c >= 0xe000 && c <= 0xf8ff)) return false;
    if (c >= 0xf0000) return false;  // the private-use planes
    // The remaining format characters and the ogham space mark.
    if ((c >= 0x600 && c <= 0x605) || c == 0x61c || c == 0x6dd || c == 0x70f) return false;
    if (c == 0x890 || c == 0x891 || c == 0x8e2 || c == 0x1680 || c == 0x180e) return false;
    if (c == 0x110bd || c == 0x110cd || (c >= 0x13430 && c <= 0x13438)) return false;
    if ((c >= 0x1bca0 && c <= 0x1bca3) || (c >= 0x1d173 && c <= 0x1d17a)) return false;
    if (c == 0xe0001 || (c >= 0xe0020 && c <= 0xe007f)) return false;
    return true;
}

std::string text_literal(const std::string& s) {
    const bool has_single = s.find('\'') != std::string::npos;
    const bool has_double = s.find('"') != std::string::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out(1, quote);
    // JSON texts are valid UTF-8 (the reader checks), so the sequences decode cleanly.
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
        char32_t c = len == 1 ? b : b & (0x7f >> len);
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        char esc[16];
        if (c == '\\' || c == static_cast<char32_t>(quote)) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (!printable(c)) {
            if (c <= 0xff) std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned>(c));
            else if (c <= 0xffff) std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
            else std::snprintf(esc, sizeof esc, "\\U%08x", static_cast<unsigned>(c));
            out += esc;
        } else {
            out.append(s, i, len);
        }
        i += len;
    }
    out += quote;
    return out;
}

// Nesting deeper than this is written as "..." (a hostile file must not exhaust the stack).
constexpr int MAX_LITERAL_DEPTH = 100;

void write_literal(const Json& v, std::string& out, int depth) {
    if (depth > MAX_LITERAL_DEPTH) {
        out += "...";
        return;
    }
    switch (v.type()) {
    case Json::value_t::null: out += "None"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "True" : "False"; break;
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: out += float_literal(v.get<double>()); break;
    case Json::value_t::string: out += text_literal(v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : v) {
            if (!first) out += ", ";
            first = false;
            write_literal(item, out, depth + 1);
        }
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += text_literal(key) + ": ";
            write_literal(item, out, depth + 1);
        }
        out += '}';
        break;
    }
    default: out += "None"; break;  // binary values and discarded ones: never from a reader
    }
}

bool good_value(std::string_view key, const Json& value) {
    if (const Limit* l = limit_of(key)) {
        if (!value.is_number()) return false;  // booleans are no numbers for the JSON library
        const double v = value.get<double>();
        return l->low <= v && v <= l->high;  // false for NaN
    }
    if (key == "y_scale")
        return value.is_string() &&
               std::find(Y_SCALES.begin(), Y_SCALES.end(), value.get_ref<const std::string&>()) !=
                   Y_SCALES.end();
    if (key == "grid" || key == "x_log") return value.is_boolean();
    return value.is_string();
}

}  // namespace

std::string value_literal(const Json& value) {
    std::string out;
    write_literal(value, out, 0);
    return out;
}

PlotFormat new_format(const Json& changes) {
    PlotFormat fmt;
    if (changes.is_null()) return fmt;
    for (const auto& item : changes.items()) {
        // Named references rather than a structured binding: lambdas below capture `value`,
        // which clang before 16 refuses for a binding.
        const std::string& key = item.key();
        const Json& value = item.value();
        if (!is_format_key(key)) {
            fmt.extra[key] = value;
            continue;
        }
        with_member(
            fmt, key, [&](std::string& m) { m = value.get<std::string>(); },
            [&](int& m) { m = value.get<int>(); }, [&](double& m) { m = value.get<double>(); },
            [&](bool& m) { m = value.get<bool>(); });
    }
    return fmt;
}

PlotFormat check_format(const Json& data) {
    if (!data.is_object()) throw common::UserError("This is not a plot template.");
    PlotFormat fmt = new_format();
    for (std::string_view key : FORMAT_KEYS) {
        const auto it = data.find(std::string(key));
        if (it == data.end()) continue;
        const Json& value = *it;
        if (!good_value(key, value))
            throw common::UserError("Plot template has a bad value for '" + std::string(key) +
                                    "': " + value_literal(value));
        with_member(
            fmt, key, [&](std::string& m) { m = value.get<std::string>(); },
            // Within the limits, so the truncated size fits an int.
            [&](int& m) { m = static_cast<int>(std::trunc(value.get<double>())); },
            [&](double& m) { m = value.get<double>(); },
            [&](bool& m) { m = value.get<bool>(); });
    }
    return fmt;
}

Json format_to_json(const PlotFormat& fmt) {
    Json j = Json::object();
    for (std::string_view key : FORMAT_KEYS) {
        Json& slot = j[std::string(key)];
        with_member(
            fmt, key, [&](const std::string& m) { slot = m; }, [&](int m) { slot = m; },
            [&](double m) { slot = m; }, [&](bool m) { slot = m; });
    }
    if (fmt.extra.is_object())
        for (const auto& [key, value] : fmt.extra.items()) j[key] = value;
    return j;
}

void save_template(const std::string& path, const PlotFormat& fmt) {
    Json doc = Json::object();
    doc["orvane_template"] = TEMPLATE_VERSION;
    doc["format"] = format_to_json(fmt);
    // Texts reach here from Qt as valid UTF-8; a broken sequence is replaced rather than
    // failing with an error that is no file-system error.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
#ifdef _WIN32
    // A text file on Windows: CR LF line ends.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    text = std::move(crlf);
#endif

    const std::filesystem::path temporary = to_path(path + ".tmp");
    try {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out)
                throw std::filesystem::filesystem_error(
                    "cannot open for writing", temporary,
                    std::error_code(errno ? errno : EIO, std::generic_category()));
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            if (!out)
                throw std::filesystem::filesystem_error(
                    "cannot write", temporary,
                    std::error_code(errno ? errno : EIO, std::generic_category()));
        }
        // Like a session file: the new bytes reach the disk before they replace the old file.
        flush_to_disk(path + ".tmp");
        replace_durably(path + ".tmp", path);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

PlotFormat load_template(const std::string& path) {
    Json doc;
    try {
        std::ifstream in(to_path(path), std::ios::binary);
        if (!in)
            throw std::filesystem::filesystem_error(
                "cannot open", to_path(path),
                std::error_code(errno ? errno : ENOENT, std::generic_category()));
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            throw std::filesystem::filesystem_error("cannot read", to_path(path),
                                                    std::make_error_code(std::errc::io_error));
        // The JSON library would skip a byte-order mark; a template never has one.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            throw std::runtime_error("the file starts with a byte-order mark");
        doc = Json::parse(text);
    } catch (const std::exception&) {
        throw common::UserError("Cannot read this file as a plot template.",
                                std::current_exception());
    }
    const auto version = doc.is_object() ? doc.find("orvane_template") : doc.end();
    if (!doc.is_object() || version == doc.end() || !version->is_number() ||
        version->get<double>() != TEMPLATE_VERSION)
        throw common::UserError("This is not an Orvane plot template.");
    // Never copied: a copy of a hostile, deeply nested value would recurse without bound.
    const auto format = doc.find("format");
    if (format == doc.end()) return check_format(Json());
    return check_format(*format);
}

}  // namespace files
