// The plot panel under the program's style sheet, as a user sees it: every readout, note and
// legend text inside its box, numbers on a zoomed logarithmic axis, tick texts inside the
// widget. The tests also save screenshots into the build folder for a person to look at.

#include "plot_panel_harness.hpp"

#include <QDir>
#include <QImage>
#include <QRect>

#include <cmath>
#include <string>
#include <vector>

#include "gui/theme.hpp"
#include "plot/axis_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_item.hpp"
#include "plot/text_item.hpp"
#include "support/ink.hpp"

namespace {

using namespace panel_test;
using test_support::ink_bounds;

class LookTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel->setStyleSheet(gui::style_sheet());
        panel->resize(900, 600);
        QApplication::processEvents();
        ASSERT_EQ(QFontInfo(panel->widget()->viewport()->font()).pixelSize(), 13);
    }

    // A rectangle of scene coordinates in pixels of the grabbed panel.
    QRect on_panel(const QRectF& scene_rect) const
    {
        const QRect in_viewport = panel->widget()->mapFromScene(scene_rect).boundingRect();
        return in_viewport.translated(viewport()->mapTo(panel.get(), QPoint(0, 0)));
    }
    QRect box_of(const plot::TextItem* item) const
    {
        return on_panel(panel->box()->mapRectToScene(item->boxRect()));
    }
    QRect plot_area() const { return on_panel(panel->box()->sceneBoundingRect()); }

    // The text painted around a box, inside the plot area off its edges (the axes and their
    // texts share its colour).
    QRect text_around(const QImage& image, const QRect& frame) const
    {
        const QRect region = frame.adjusted(-40, -40, 60, 40).intersected(plot_area().adjusted(3, 3, -3, -3));
        return ink_bounds(image, region, gui::to_qcolor(gui::TEXT));
    }

    static void expect_inside(const QRect& drawn, const QRect& frame, const std::string& what)
    {
        ASSERT_FALSE(drawn.isEmpty()) << what << ": no text painted";
        EXPECT_TRUE(frame.contains(drawn))
            << what << ": text " << drawn.left() << ".." << drawn.right() << " x " << drawn.top()
            << ".." << drawn.bottom() << ", box " << frame.left() << ".." << frame.right() << " x "
            << frame.top() << ".." << frame.bottom();
    }

    static void save(const QImage& image, const char* name)
    {
        const QString dir = QStringLiteral(ORVANE_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QLatin1String(name))) << name;
    }

    // Every tick text drawn by the plot's axes lies inside the plot widget.
    void expect_ticks_inside_widget(const std::string& what) const
    {
        const QRectF whole(QPointF(0, 0), QSizeF(panel->widget()->size()));
        for (const plot::AxisItem* axis : {panel->plot()->bottomAxis(), panel->plot()->leftAxis()}) {
            for (const plot::AxisItem::Tick& tick : axis->ticks()) {
                if (tick.text.isEmpty()) {
                    continue;
                }
                const QRectF rect = axis->mapRectToScene(axis->textRect(tick));
                EXPECT_TRUE(whole.contains(rect)) << what << ": \"" << tick.text.toStdString() << "\"";
            }
        }
    }

    std::vector<std::string> bottom_texts() const
    {
        std::vector<std::string> out;
        for (const auto& tick : panel->plot()->bottomAxis()->ticks()) {
            if (!tick.text.isEmpty()) {
                out.push_back(tick.text.toStdString());
            }
        }
        return out;
    }
};

TEST_F(LookTest, HoverOverANamedRowImageFitsItsBox)
{
    // A contribution image: bright cells around the readout, the one dark cell far from it.
    panel->set_image(image(2, "contributions", {100.0, 200.0, 300.0, 400.0}, {0.0, 1.0, 2.0},
                           {8, 9, 7, 0, 9, 8, 9, 8, 7, 9, 8, 9},
                           gui::RowNameMap{{0.0, "Measured output"}, {1.0, "Sum of contributions"},
                                           {2.0, "Input 1"}}),
                     "Frequency [Hz]", "", "Level [dB]");
    panel->mouse_moved(scene({110.0, 1.0}));
    ASSERT_TRUE(panel->hover_text()->isVisible());
    EXPECT_EQ(panel->hover_text()->text().toStdString(), "Sum of contributions\nx: 100\nlevel: 9 dB");

    const QImage shot = panel->grab().toImage();
    save(shot, "hover_named_rows.png");
    const QRect frame = box_of(panel->hover_text());
    const QRect drawn = text_around(shot, frame);
    expect_inside(drawn, frame, "hover readout");
    // All three lines are painted: the text reaches into the lowest third of its box.
    EXPECT_GT(drawn.bottom(), frame.top() + frame.height() * 2 / 3);
}

TEST_F(LookTest, LabelNotesAndLegendEntriesFitTheirBoxes)
{
    labels = {{0, 50.0, "resonance of the housing", std::nullopt},
              {0, 96.0, "peak near the edge", std::nullopt},
              {1, 20.0, "", std::nullopt}};
    std::vector<double> x;
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i <= 100; ++i) {
        x.push_back(i);
        a.push_back(-40.0 + 20.0 * std::exp(-0.01 * (i - 50) * (i - 50)) + 0.1 * i);
        b.push_back(-60.0 + 0.05 * i);
    }
    panel->set_curves({make_curve(0, "Sum of contributions", x, a), make_curve(1, "Measured output", x, b)},
                      "Frequency [Hz]", "Level [dB]");
    const QImage shot = panel->grab().toImage();
    save(shot, "labels_near_right_edge.png");

    const QRect area = plot_area();
    ASSERT_EQ(panel->label_items().size(), 6u);
    for (std::size_t i = 1; i < panel->label_items().size(); i += 2) {
        const auto* note = static_cast<const plot::TextItem*>(panel->label_items()[i]);
        // A note near the right edge opens to the right all the same, and the plot area cuts it.
        const QRect frame = box_of(note).intersected(area);
        expect_inside(text_around(shot, frame), frame, note->text().toStdString());
    }
    ASSERT_TRUE(panel->legend()->isVisible());
    const QRect legend = on_panel(panel->legend()->sceneBoundingRect());
    expect_inside(text_around(shot, legend), legend, "legend");
}

TEST_F(LookTest, AZoomedLogAxisShowsNumbersInsideTheWidget)
{
    std::vector<double> f;
    std::vector<double> psd;
    for (int i = 1; i <= 2000; ++i) {
        f.push_back(10.0 * i);
        psd.push_back(1e-3 / (1.0 + 1e-4 * i * i));
    }
    fmt.y_scale = "log";
    panel->set_curves({make_curve(0, "psd", f, psd)}, "Frequency [Hz]", "PSD", true, true);
    set_view(std::log10(25.0), std::log10(45.0), -9.0, -2.0);
    const std::vector<std::string> texts = bottom_texts();
    for (const char* wanted : {"30", "40"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
    }
    expect_ticks_inside_widget("25 to 45 Hz");
    save(panel->grab().toImage(), "log_axis_zoomed.png");

    // The whole PSD at the largest tick font: the texts at the ends stay whole.
    fmt.tick_size = 48;
    panel->set_curves({make_curve(0, "psd", f, psd)}, "Frequency [Hz]", "PSD", true, true, "whole");
    expect_ticks_inside_widget("48 point ticks");
    save(panel->grab().toImage(), "log_axis_48pt.png");
}

}  // namespace
