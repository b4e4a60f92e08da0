// The time and PSD tabs and their range tables.

#include "pages/session_page.hpp"

namespace pages {

void SessionPage::refresh_time() {}

void SessionPage::refresh_psd() {}

gui::RangeTable SessionPage::time_table(double, double) { return {}; }

gui::RangeTable SessionPage::band_table(double, double) { return {}; }

}  // namespace pages
