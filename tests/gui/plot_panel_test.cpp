// The plot panel as a widget: its first state, the toolbar, the coordinate conversions, drops,
// and the plot format: applied to the plot, asked for in the dialog and merged into the record.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/format_dialog.hpp"
#include "gui/theme.hpp"
#include "panel_fixture.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_item.hpp"
#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

namespace {

using namespace panel_fixture;

// Adds nothing to the fixture. TEST_F takes the suite's name from the class, so the tests here are
// reported under PanelTest.
class PanelTest : public PanelFixture {};

// The texts of the toolbar's buttons and labels, left to right, as the user reads them.
std::vector<QString> toolbar_texts(const gui::PlotPanel& panel)
{
    std::vector<QString> texts;
    // The toolbar is the first item of the panel's layout and is itself a layout, not a widget,
    // hence layout() on the item.
    QLayout* bar = panel.layout()->itemAt(0)->layout();
    // A lambda cannot name itself, so it is handed itself as self to go into nested layouts. The
    // return type has to be written out, because the call to self comes before the compiler could
    // deduce it.
    const auto collect = [&texts](QLayout* layout, const auto& self) -> void {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            // A spacer item has no widget, so it is told apart first. Visibility is not asked
            // anywhere in this chain, so controls that are hidden at the moment are listed too.
            if (item->spacerItem() != nullptr) {
                texts.push_back("<stretch>");
            } else if (auto* button = qobject_cast<QPushButton*>(item->widget())) {
                texts.push_back(button->text());
            } else if (auto* label = qobject_cast<QLabel*>(item->widget())) {
                texts.push_back(label->text());
            } else if (auto* edit = qobject_cast<QLineEdit*>(item->widget())) {
                texts.push_back("<field>");
                (void)edit;
            } else if (item->widget() != nullptr && item->widget()->layout() != nullptr) {
                // A widget that is none of the kinds above but has a layout is a group. Its
                // contents are added at the group's own place, which keeps the order from left to
                // right.
                self(item->widget()->layout(), self);
            }
        }
    };
    collect(bar, collect);
    return texts;
}

TEST_F(PanelTest, StartsEmptyWithZoomBoxChecked)
{
    // Stops the test here if the count is wrong, since the lines below index the four buttons.
    ASSERT_EQ(panel->zoom_buttons().size(), 4u);
    EXPECT_TRUE(panel->zoom_buttons()[0].second->isChecked());
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(panel->zoom_buttons()[i].second->isChecked());
    }
    EXPECT_EQ(panel->box()->zoom(), "free");
    EXPECT_TRUE(panel->curves().empty());
    EXPECT_EQ(panel->image(), nullptr);
    EXPECT_EQ(panel->view_id(), std::nullopt);
    EXPECT_EQ(panel->fitted_range(), std::nullopt);
    EXPECT_EQ(panel->y_limits(), std::nullopt);
    EXPECT_EQ(panel->range(), std::nullopt);
    EXPECT_EQ(panel->region(), nullptr);
    EXPECT_TRUE(panel->label_items().empty());
    EXPECT_EQ(panel->drawn_log(), std::pair(false, false));
    EXPECT_FALSE(panel->x_log());
    EXPECT_FALSE(panel->y_log());
    EXPECT_EQ(panel->colour_bar(), nullptr);
    // isVisibleTo asks whether the table would show if the panel did, so the answer does not
    // depend on the panel being on screen.
    EXPECT_FALSE(panel->table()->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->colour_range()->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->legend()->isVisible());
    EXPECT_EQ(panel->legend()->offset(), QPointF(-10, 10));
    EXPECT_FALSE(panel->hover_dot()->isVisible());
    EXPECT_FALSE(panel->hover_text()->isVisible());
    EXPECT_FALSE(panel->with_scales());
    EXPECT_FALSE(panel->with_log());
    // The plot widget fills the room between toolbar and table.
    EXPECT_EQ(panel->layout()->itemAt(1)->widget(), panel->widget());
    EXPECT_EQ(panel->layout()->itemAt(2)->widget(), panel->table());
    EXPECT_EQ(panel->table()->maximumHeight(), 170);
    EXPECT_EQ(panel->table()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(PanelTest, ToolbarReadsLeftToRight)
{
    const std::vector<QString> want = {
        "Zoom box",     QString::fromUtf8("Zoom ↔"), QString::fromUtf8("Zoom ↕"),
        "Pan",          "Fit all",                   "<stretch>",
        "Colours from", "<field>",                   "to",
        "<field>",      "Full range",                QString::fromUtf8("Format…"),
    };
    EXPECT_EQ(toolbar_texts(*panel), want);
    EXPECT_EQ(panel->full_range_button()->toolTip(),
              "Colours from the lowest to the highest value in the image");
    for (QLineEdit* field : {panel->z_low(), panel->z_high()}) {
        // The width alone could come from the current layout; equal minimum and maximum show that
        // it is fixed.
        EXPECT_EQ(field->width(), 70);
        EXPECT_EQ(field->minimumWidth(), 70);
        EXPECT_EQ(field->maximumWidth(), 70);
        EXPECT_NE(qobject_cast<const QDoubleValidator*>(field->validator()), nullptr);
        EXPECT_TRUE(field->text().isEmpty());
    }
    // Each field has a validator object of its own, so changing the limits of one leaves the other
    // alone.
    EXPECT_NE(panel->z_low()->validator(), panel->z_high()->validator());
    // The table matches the buttons' texts with the modes.
    ASSERT_EQ(gui::ZOOM_MODES.size(), panel->zoom_buttons().size());
    // The loop indexes both lists by the same number, which is why their sizes are compared first.
    for (std::size_t i = 0; i < gui::ZOOM_MODES.size(); ++i) {
        EXPECT_EQ(panel->zoom_buttons()[i].first, gui::ZOOM_MODES[i].first);
    }
    EXPECT_EQ(gui::ZOOM_MODES[0].first, "free");
    EXPECT_EQ(gui::ZOOM_MODES[3].first, "pan");
    EXPECT_EQ(gui::LABEL_CLICK_DISTANCE, 20);
}

TEST_F(PanelTest, ZoomButtonsSetTheMode)
{
    // "vertical" comes twice on purpose: pressing the checked button again must leave it checked,
    // where a lone checkable button would switch off. The last press returns to the first button.
    const struct {
        std::size_t button;
        const char* mode;
    } presses[] = {{2, "vertical"}, {2, "vertical"}, {1, "horizontal"}, {3, "pan"}, {0, "free"}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.mode);
        panel->zoom_buttons()[press.button].second->click();
        EXPECT_EQ(panel->box()->zoom(), press.mode);
        for (std::size_t i = 0; i < panel->zoom_buttons().size(); ++i) {
            // After each press exactly the pressed button is checked, so the one before it must
            // have been released.
            EXPECT_EQ(panel->zoom_buttons()[i].second->isChecked(), i == press.button);
        }
    }
    // The mode survives redraws.
    panel->zoom_buttons()[3].second->click();
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "a");
    EXPECT_EQ(panel->box()->zoom(), "pan");
}

TEST_F(PanelTest, ConversionsFollowTheLogFlags)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Drawing is what sets the flags that the conversions follow, so the panel is drawn before
    // they are asked.
    draw({make_curve(0, "a", {1, 100}, {1, 10})}, "a", true, true);
    EXPECT_EQ(panel->view_x(100), 2.0);
    EXPECT_EQ(panel->data_x(2.0), 100.0);
    EXPECT_EQ(panel->view_y(1000), 3.0);
    // Values without a logarithm are passed on as floating point gives them, not bounded: zero
    // becomes minus infinity and a negative value NaN.
    EXPECT_EQ(panel->view_y(0), -inf);
    // NaN is not equal even to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(panel->view_x(-1)));
    // The same curve drawn with linear axes: the flags of the last draw count, and the conversions
    // return their argument unchanged, negative values and zero included.
    draw({make_curve(0, "a", {1, 100}, {1, 10})}, "a", false, false);
    for (const double v : {-3.5, 0.0, 100.0, 2.0}) {
        EXPECT_EQ(panel->view_x(v), v);
        EXPECT_EQ(panel->data_x(v), v);
        EXPECT_EQ(panel->view_y(v), v);
    }
}

TEST_F(PanelTest, DropsReachThePage)
{
    // Qt offers a drag to the nearest widget upwards that accepts drops. Both must refuse, because
    // the viewport is the widget under the mouse and the plot widget comes next; if either
    // accepted, the drop would end there.
    EXPECT_FALSE(panel->widget()->acceptDrops());
    EXPECT_FALSE(panel->widget()->viewport()->acceptDrops());
}

// --- plot format -----------------------------------------------------------------------------

TEST_F(PanelTest, ApplyFormatPutsTheRecordOnThePlot)
{
    struct Case {
        const char* what;
        std::string title;
        std::string x_label;
        std::string y_label;
        bool grid;
        QString shown_title;
        QString shown_x;
        QString shown_y;
    };
    const Case cases[] = {
        {"empty names use the automatic ones", "", "", "", true, "", "auto x", "auto y"},
        {"own names win, shown literally", "a<b & c", "Freq <Hz>", "", false, "a<b & c",
         "Freq <Hz>", "auto y"},
        {"a name of blanks only is kept", "T", "", "   ", true, "T", "auto x", "   "},
    };
    // The cases share one format record, so each sets all the fields it checks and nothing is left
    // over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fmt.title = c.title;
        fmt.x_label = c.x_label;
        fmt.y_label = c.y_label;
        fmt.grid = c.grid;
        // Three different sizes, so a size that went to the wrong text would show.
        fmt.title_size = 20;
        fmt.label_size = 13;
        fmt.tick_size = 7;
        // The y values reach 3e6 for the sake of the tick texts checked after the loop.
        draw({make_curve(0, "a", {0, 1e6}, {0, 3e6})}, "a");
        EXPECT_EQ(panel->plot()->title(), c.shown_title);
        EXPECT_EQ(panel->plot()->bottomAxis()->label(), c.shown_x);
        EXPECT_EQ(panel->plot()->leftAxis()->label(), c.shown_y);
        QFont label_font;
        label_font.setPointSizeF(13);
        // The label's font cannot be read directly here, so its size is checked through the height
        // that text of 13 points takes.
        EXPECT_DOUBLE_EQ(panel->plot()->bottomAxis()->labelHeight(), QFontMetricsF(label_font).height());
        for (plot::AxisItem* axis : {panel->plot()->bottomAxis(), panel->plot()->leftAxis()}) {
            EXPECT_EQ(axis->tickFont().family(), "Segoe UI");
            EXPECT_EQ(axis->tickFont().pointSize(), 7);
            // The grid is an optional strength: 0.18 when it is on and no value when it is off,
            // rather than 0.
            EXPECT_EQ(axis->grid(), c.grid ? std::optional(0.18) : std::nullopt);
        }
    }
    // Tick texts show the values themselves, never scaled with an SI prefix.
    bool millions = false;
    // An axis that scaled its numbers would write 1 or 2 for these ticks. Either text will do,
    // since the spacing of the ticks depends on the height of the plot.
    for (const auto& tick : panel->plot()->leftAxis()->ticks()) {
        millions = millions || tick.text == "1000000" || tick.text == "2000000";
    }
    EXPECT_TRUE(millions);
}

TEST_F(PanelTest, ApplyFormatShowsOnAGrabbedPanel)
{
    // The top band of the plot, where a title goes.
    const auto title_ink = [this] {
        const QImage image = panel->grab().toImage();
        // The middle of the band: the legend sits at the right, tick texts at the left.
        const QRect geometry = panel->widget()->geometry();
        const QRect band(geometry.left() + geometry.width() / 4, geometry.top(),
                         geometry.width() / 2, 30);
        const QColor text = gui::to_qcolor(gui::TEXT);
        int dark = 0;
        for (int y = band.top(); y < band.bottom(); ++y) {
            for (int x = band.left(); x < band.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Adds 1 for a pixel within 40 of the text colour in all three channels. The
                // leeway takes in glyph edges that are blended with the background.
                dark += std::abs(pixel.red() - text.red()) < 40 &&
                        std::abs(pixel.green() - text.green()) < 40 &&
                        std::abs(pixel.blue() - text.blue()) < 40;
            }
        }
        return dark;
    };
    fmt.title = "";
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "a");
    // The empty title sets the baseline: with no pixel of this colour in the band, what is counted
    // below can come from the title alone.
    EXPECT_EQ(title_ink(), 0);
    fmt.title = "WWWW MMMM";
    fmt.title_size = 16;
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "a");
    EXPECT_GT(title_ink(), 20);
}

TEST_F(PanelTest, OwnItemsAreDrawnInTheirColoursAndOrder)
{
    // A grid line through one of the probed pixels would change its colour.
    fmt.grid = false;
    labels = {{3, 3.0, "", std::nullopt}, {3, 2.0, "", std::nullopt}};
    draw({make_curve(3, "c", {2, 3, 5, 8}, {2, 3, 5, 8})}, "a");
    zoom_to(0, 10, 0, 10);
    // The band from 6 to 7 has its middle at 6.5. It is probed at y = 1, well below the diagonal
    // curve, and the plain plot area at 9.5 lies beyond the band.
    panel->set_range(6, 7);
    // The readout on the second label's point: the hover dot lies above the label's dot. In
    // the lower left its text box opens up and to the right, so the dot's lower left is clear.
    panel->mouse_moved(panel->box()->mapViewToScene(QPointF(2, 2)));
    // If the readout did not appear, the probe at (2, 2) would meet the label's dot instead, so
    // the test stops here.
    ASSERT_TRUE(panel->hover_dot()->isVisible());

    const QImage image = panel->grab().toImage();
    const auto pixel_at = [&](QPointF view, QPoint offset) {
        // The view point goes to the scene, to the viewport and then to the panel, whose picture
        // was taken. The offset is added last because it is in pixels, not in view units.
        const QPoint in_viewport = panel->widget()->mapFromScene(panel->box()->mapViewToScene(view));
        return image.pixelColor(panel->widget()->viewport()->mapTo(panel.get(), in_viewport) + offset);
    };
    // The band's translucent blue over the white plot area.
    const double alpha = 0x22 / 255.0;
    const QColor blue = gui::to_qcolor(gui::ACCENT);
    // Each channel moves from white towards the blue by 34/255, about 0.133. A channel of 0 would
    // come out as 255 - 34 = 221.
    const QColor band(static_cast<int>(std::lround(255 + (blue.red() - 255) * alpha)),
                      static_cast<int>(std::lround(255 + (blue.green() - 255) * alpha)),
                      static_cast<int>(std::lround(255 + (blue.blue() - 255) * alpha)));
    // Pixel rows count downwards, so +2 is below the centre. The distance is about 2.8 pixels,
    // inside the dot's radius of 4.5.
    const QPoint lower_left(-2, 2);  // inside a 9-pixel dot, off its outline
    const struct {
        const char* what;
        QPointF at;
        QPoint offset;
        QColor colour;
    } cases[] = {
        {"label dot in its curve's colour", {3, 3}, lower_left,
         gui::to_qcolor(gui::curve_colour(3))},
        {"hover dot above a label dot", {2, 2}, lower_left, blue},
        {"range band", {6.5, 1}, {}, band},
        {"plot area", {9.5, 1}, {}, QColor(Qt::white)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QColor got = pixel_at(c.at, c.offset);
        // Blending and rounding may shift a channel by a step or two, so 3 is allowed.
        EXPECT_NEAR(got.red(), c.colour.red(), 3);
        EXPECT_NEAR(got.green(), c.colour.green(), 3);
        EXPECT_NEAR(got.blue(), c.colour.blue(), 3);
    }
    EXPECT_EQ(panel->hover_dot()->size(), 9.0);
}

TEST_F(PanelTest, LeftAxisWidthFitsTheRowNames)
{
    fmt.tick_size = 10;
    fmt.y_label = "Row";
    const gui::RowNameMap rows = {{0.0, "Measured"}, {1.0, "Input with a long name"}};
    panel->set_image(make_image({1, 2}, {0, 1}, {1, 2, 3, 4}, rows), "f", "", "dB", "c");
    // The same family and size as the axis's tick font, so the name measures here as wide as it
    // does on the axis.
    const QFontMetricsF metrics(QFont("Segoe UI", 10));
    const double widest = metrics.horizontalAdvance("Input with a long name");
    // The label of the left axis is turned on its side, so its height adds to the width of the
    // axis, next to the widest name and 16 for the gaps.
    EXPECT_DOUBLE_EQ(panel->left_axis()->preferredThickness(),
                     widest + panel->left_axis()->labelHeight() + 16.0);
    // Shows that the sum above really had a label in it; with a height of 0 it would hold without
    // one.
    EXPECT_GT(panel->left_axis()->labelHeight(), 0.0);
    // Back to curves, the axis sizes itself to its numbers.
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "b");
    // The names must not leave their width behind: the label is still there, but the numbers are
    // far shorter than the long name.
    EXPECT_LT(panel->left_axis()->preferredThickness(),
              widest + panel->left_axis()->labelHeight() + 16.0);
}

TEST_F(PanelTest, SetFormatMergesInPlaceAndReportsOnce)
{
    const files::PlotFormat* record = &fmt;
    // An entry that the new values lack. It has to survive, so the values are merged into the
    // record and do not replace it whole.
    fmt.extra["kept"] = 1;
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "a");
    files::PlotFormat values = files::new_format();
    values.title = "New";
    values.grid = false;
    values.y_scale = "log";
    values.line_width = 3.0;
    panel->set_format(values);
    // Four fields differ, yet the change is reported once for the whole edit.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(&fmt, record);
    EXPECT_EQ(fmt.title, "New");
    EXPECT_FALSE(fmt.grid);
    EXPECT_EQ(fmt.y_scale, "log");
    EXPECT_EQ(fmt.line_width, 3.0);
    EXPECT_EQ(fmt.extra["kept"], 1);
    // The panel draws nothing itself: the page's refresh shows the edit.
    EXPECT_EQ(panel->plot()->title(), "");
    draw({make_curve(0, "a", {0, 1}, {0, 1})}, "a");
    EXPECT_EQ(panel->plot()->title(), "New");
}

TEST_F(PanelTest, FormatButtonRunsTheDialogWithThePanelsFlags)
{
    struct Case {
        bool with_scales;
        bool with_log;
        bool accept;
    };
    // Between them the cases use no flag, the scales alone and the log switch alone. The first one
    // is cancelled and the other two are accepted.
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.with_scales << c.with_log << c.accept);
        fmt = files::new_format();
        changes = 0;
        // Makes a new panel with these flags, so the dialog hook has to be set after this line, on
        // the new panel.
        make_panel(c.with_scales, c.with_log);
        int runs = 0;
        // Takes the place of running the dialog, which would wait for a user. It captures local
        // variables by reference, which holds because the click below runs it before returning.
        panel->hooks().exec_dialog = [&](QDialog& dialog) {
            ++runs;
            auto* format = qobject_cast<gui::FormatDialog*>(&dialog);
            EXPECT_NE(format, nullptr);
            // ASSERT_NE cannot be used here, since it returns without a value and this lambda
            // returns an int. The check is followed by a return by hand, so a wrong dialog is not
            // used below.
            if (format == nullptr) {
                return int(QDialog::Rejected);
            }
            EXPECT_EQ(format->parentWidget(), panel.get());
            // Either flag brings up the switch for a logarithmic x axis, but the choice of the y
            // scale needs with_scales. In the third case the first is shown and the second hidden.
            EXPECT_EQ(format->x_log->isHidden(), !(c.with_scales || c.with_log));
            EXPECT_EQ(format->y_scale->isHidden(), !c.with_scales);
            // The first text field is the title. The blanks around the word test that the accepted
            // text is trimmed.
            format->texts[0].second->setText("  Typed  ");
            format->x_log->setChecked(true);
            return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
        };
        panel->format_button()->click();
        EXPECT_EQ(runs, 1);
        if (c.accept) {
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(fmt.title, "Typed");
            EXPECT_TRUE(fmt.x_log);
        } else {
            EXPECT_EQ(changes, 0);
            // The fields were edited in this case too, so an unchanged record shows that the edits
            // stay in the dialog until it is accepted.
            EXPECT_EQ(fmt, files::new_format());
        }
    }
}

TEST_F(PanelTest, CancelAfterLoadingATemplateChangesNothing)
{
    // The folder and the template in it are deleted when this goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString path = dir.filePath("look.json");
    files::PlotFormat saved = files::new_format();
    saved.title = "From the template";
    saved.grid = false;
    files::save_template(path.toStdString(), saved);
    fmt.title = "Mine";
    // A copy, not a reference, so that a change to the record would show in the comparison at the
    // end.
    const files::PlotFormat before = fmt;
    panel->hooks().exec_dialog = [&](QDialog& dialog) {
        auto* format = qobject_cast<gui::FormatDialog*>(&dialog);
        EXPECT_NE(format, nullptr);
        if (format != nullptr) {
            // Answers the file question with the template's path, so no file dialog opens.
            format->hooks.open_file_name = [&](QWidget*, const QString&, const QString&,
                                               const QString&) {
                return path;
            };
            format->ask_load();
            // Makes sure the template did reach the dialog. Without this, a load that did nothing
            // would pass the test as well.
            EXPECT_EQ(format->values().title, "From the template");
        }
        return int(QDialog::Rejected);
    };
    panel->ask_format();
    // Compares the whole record, so the template's grid setting is covered along with the title.
    EXPECT_EQ(fmt, before);
    EXPECT_EQ(changes, 0);
}

}  // namespace
