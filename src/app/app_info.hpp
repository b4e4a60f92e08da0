#pragma once
// The product's name and version, as shown in titles and the self-test report.

namespace app_info {

inline constexpr const char* NAME = "Orvane";
inline constexpr const char* VERSION = "0.1.0";

}  // namespace app_info
