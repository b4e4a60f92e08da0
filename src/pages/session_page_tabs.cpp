// The time and PSD tabs and their range tables: the page hands what the Qt-free tab functions
// make to its panels and its status line.

#include "gui/plot_panel.hpp"
#include "pages/psd_tab.hpp"
#include "pages/range_tables.hpp"
#include "pages/session_page.hpp"

namespace pages {

void SessionPage::refresh_time() {}

void SessionPage::release_time_curves() {}

void SessionPage::refresh_psd()
{
    const PsdTab tab = psd_tab(session_, cache_);
    panel("psd")->set_curves(tab.curves, tab.x_name, tab.y_name, tab.x_log, tab.y_log,
                             tab.view_id);
    show_notes(tab.notes);
}

gui::RangeTable SessionPage::time_table(double t1, double t2)
{
    return pages::time_table(session_, t1, t2);
}

gui::RangeTable SessionPage::time_table(double t1, double t2, const std::vector<int>& indices)
{
    return pages::time_table(session_, t1, t2, indices);
}

gui::RangeTable SessionPage::band_table(double f1, double f2)
{
    return pages::band_table(session_, cache_, panel("psd")->curves(), f1, f2);
}

}  // namespace pages
