// The time and PSD tabs and their range tables: the page hands what the Qt-free tab functions
// make to its panels and its status line.

#include <QLabel>

#include "gui/plot_panel.hpp"
#include "pages/psd_tab.hpp"
#include "pages/range_tables.hpp"
#include "pages/session_page.hpp"
#include "pages/time_tab.hpp"

namespace pages {

void SessionPage::refresh_time()
{
    const TimeTab tab = time_tab(session_);
    // Linear on both axes, whatever a loaded template put into the time format.
    panel("time")->set_curves(tab.curves, tab.x_name, tab.y_name, false, false, tab.view_id);
    status_->setText(
        QString::fromUtf8(TIME_STATUS.data(), static_cast<qsizetype>(TIME_STATUS.size())));
}

void SessionPage::release_time_curves()
{
    // Names and view id stay, so that the next draw of the same channels keeps the user's zoom.
    gui::PlotPanel& time = *panel("time");
    const std::string x_name = time.auto_x();
    const std::string y_name = time.auto_y();
    time.set_curves({}, x_name, y_name, false, false, time.view_id());
}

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
