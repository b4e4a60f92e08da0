#pragma once
// Our fixed texts (UTF-8 string views) as Qt texts.

#include <QString>

#include <string_view>

namespace app {

inline QString text_of(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace app
