// Texts are measured and painted in one font, so that every box holds its text, whatever font
// a style sheet gives the widget the plot is painted on.

#include "plot/curve_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_widget.hpp"
#include "plot/text_item.hpp"

#include "support/ink.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using plot::Span;
using test_support::ink_bounds;

const QColor INK(0, 0, 0);

// A plot inside a window whose style sheet sets a font much larger than the application's.
class StyledPlot : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setStyleSheet("QWidget { font-size: 24px; }");
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        plot::Style style;
        style.foreground = INK;
        widget = new plot::PlotWidget(nullptr, nullptr, nullptr, style);
        layout->addWidget(widget);
        window->resize(700, 450);
        window->show();
        QApplication::processEvents();
        box = widget->viewBox();
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{0.0, 10.0}, 0.0));
        // The sheet reached the plot's widget: painting there fills open font fields from it.
        ASSERT_GT(QFontInfo(widget->viewport()->font()).pixelSize(), QFontInfo(QFont()).pixelSize());
    }

    // A scene rectangle as pixels of the grabbed plot widget.
    QRect onWidget(const QRectF& scene) const { return widget->mapFromScene(scene).boundingRect(); }
    // Around a box, inside the plot area only: the axes' texts are in the same ink.
    QRect around(const QRect& frame) const {
        return frame.adjusted(-60, -60, 200, 60).intersected(onWidget(box->sceneBoundingRect()).adjusted(2, 2, -2, -2));
    }

    std::unique_ptr<QWidget> window;
    plot::PlotWidget* widget = nullptr;
    plot::ViewBox* box = nullptr;
};

TEST_F(StyledPlot, TextBoxHoldsEveryLineOfItsText) {
    auto* text = new plot::TextItem("Sum of contributions\nx: 1234.56\nlevel: -42.1 dB");
    text->setColour(INK);
    text->setFill(QColor(255, 255, 160));
    text->setViewPos({1.0, 9.0});
    box->addItem(text, true);
    const QImage image = widget->grab().toImage();
    const QRect frame = onWidget(box->mapToScene(text->boxRect()).boundingRect());
    const QRect drawn = ink_bounds(image, around(frame), INK);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(frame.contains(drawn)) << "text " << drawn.left() << ".." << drawn.right() << " x "
                                       << drawn.top() << ".." << drawn.bottom() << ", box "
                                       << frame.left() << ".." << frame.right() << " x " << frame.top()
                                       << ".." << frame.bottom();
    // The last line is painted, not lost below the box.
    EXPECT_GT(drawn.bottom(), frame.top() + frame.height() * 2 / 3);
}

TEST_F(StyledPlot, LegendBoxHoldsItsEntries) {
    auto* curve = new plot::CurveItem(plot::SharedArray::fromVector({0.0, 10.0}),
                                      plot::SharedArray::fromVector({0.0, 1.0}), QPen(Qt::red, 1));
    curve->setName("Sum of contributions");
    auto* other = new plot::CurveItem(plot::SharedArray::fromVector({0.0, 10.0}),
                                      plot::SharedArray::fromVector({1.0, 0.0}), QPen(Qt::red, 1));
    other->setName("Measured output");
    widget->plotItem()->addLegend(QPointF(10, 10));
    widget->plotItem()->addItem(curve);
    widget->plotItem()->addItem(other);
    plot::LegendItem* legend = widget->plotItem()->legend();
    legend->setBrush(QColor(255, 255, 160));
    const QImage image = widget->grab().toImage();
    const QRect frame = onWidget(legend->sceneBoundingRect());
    const QRect drawn = ink_bounds(image, around(frame), INK);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(frame.contains(drawn)) << "entries end at " << drawn.right() << ", " << drawn.bottom()
                                       << "; box at " << frame.right() << ", " << frame.bottom();
}

}  // namespace
