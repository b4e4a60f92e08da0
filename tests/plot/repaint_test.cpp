// What a shown plot puts on screen after partial repaints (only the areas of items that moved
// are painted again) must equal a fresh paint of the whole plot: no trails of moved or hidden
// items, and curves and axes follow every range change.

#include "plot/curve_item.hpp"
#include "plot/linear_region_item.hpp"
#include "plot/plot_widget.hpp"
#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using plot::Span;

void settle() {
    // Dirty items are collected by a queued call, which then asks the viewport for a paint.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The window's pixels as the last paints left them (the offscreen platform's backing store).
QImage onScreen(QWidget& widget) {
    settle();
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same widget painted afresh as a whole.
QImage freshPaint(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs by more than a trace of rounding in any channel.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > 2) ++count;
        }
    }
    return count;
}

class Repaint : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<plot::PlotWidget>();
        widget->resize(480, 320);
        box = widget->viewBox();
        ASSERT_TRUE(box->setRange(Span{0.0, 10.0}, Span{-1.5, 1.5}, 0.0));
        std::vector<double> x(2000);
        std::vector<double> y(2000);
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = 0.005 * static_cast<double>(i);
            y[i] = std::sin(x[i] * 3.0);
        }
        widget->plotItem()->addItem(new plot::CurveItem(plot::SharedArray::fromVector(x),
                                                        plot::SharedArray::fromVector(y), QPen(Qt::blue, 2)));
        widget->plotItem()->showGrid(true, true, 0.3);
        region = new plot::LinearRegionItem(6.0, 7.0);
        region->setBrush(QColor(0, 160, 0, 60));
        box->addItem(region, true);
        dot = new plot::ScatterItem;
        dot->setSize(11);
        dot->setBrush(Qt::red);
        dot->setPoints({QPointF(2.0, 0.5)});
        box->addItem(dot, true);
        text = new plot::TextItem("x = 2.000\ny = 0.500");
        text->setFill(QColor(255, 255, 200));
        text->setBorder(QPen(Qt::black));
        text->setViewPos(QPointF(2.0, 0.5));
        box->addItem(text, true);
        widget->show();
        settle();
    }

    std::unique_ptr<plot::PlotWidget> widget;
    plot::ViewBox* box = nullptr;
    plot::LinearRegionItem* region = nullptr;
    plot::ScatterItem* dot = nullptr;
    plot::TextItem* text = nullptr;
};

TEST_F(Repaint, PartialRepaintsEqualAFreshPaint) {
    struct Step {
        std::string what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"hover moved", [&] {
             dot->setPoints({QPointF(7.5, -0.8)});
             text->setViewPos(QPointF(7.5, -0.8));
         }},
        {"hover moved onto the curve", [&] {
             dot->setPoints({QPointF(1.0, std::sin(3.0))});
             text->setViewPos(QPointF(1.0, std::sin(3.0)));
         }},
        {"text grown", [&] { text->setText("a much longer readout text\nover two lines"); }},
        {"text shrunk and anchored elsewhere", [&] {
             text->setText("y");
             text->setAnchor(QPointF(1.0, 1.0));
         }},
        {"hover hidden", [&] {
             dot->setVisible(false);
             text->setVisible(false);
         }},
        {"hover shown again", [&] {
             dot->setVisible(true);
             text->setVisible(true);
         }},
        {"marker grown", [&] { dot->setSize(25); }},
        {"marker shrunk", [&] { dot->setSize(5); }},
        {"marker moved alone", [&] { dot->setPoints({QPointF(4.0, 1.0)}); }},
        {"text moved alone", [&] { text->setViewPos(QPointF(8.0, 1.0)); }},
        {"region moved", [&] { region->setRegion(1.0, 3.5); }},
        {"range changed", [&] { box->setRange(Span{3.0, 4.0}, Span{-0.2, 0.9}, 0.0); }},
        {"labels changed", [&] {
             widget->plotItem()->setLabel(plot::AxisItem::Orientation::Left, "Amplitude (m/s²)");
             widget->plotItem()->setTitle("Title");
         }},
        {"title removed", [&] { widget->plotItem()->setTitle(QString()); }},
        {"resized", [&] { widget->resize(400, 300); }},
    };
    QImage before = onScreen(*widget);
    ASSERT_EQ(differingPixels(before, freshPaint(*widget)), 0);
    for (const Step& step : steps) {
        step.change();
        const QImage after = onScreen(*widget);
        EXPECT_GT(differingPixels(before, after), 0) << step.what << ": nothing was repainted";
        EXPECT_EQ(differingPixels(after, freshPaint(*widget)), 0) << step.what;
        before = after;
    }
}

TEST_F(Repaint, AHoverMoveRepaintsOnlyAroundTheItems) {
    // What a hover move costs depends on how much is painted again: far less than the plot.
    struct Counting : plot::ViewItem {
        int paints = 0;
        QRectF boundingRect() const override { return QRectF(0, 0, 5, 5); }
        void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { ++paints; }
    };
    auto* farAway = new Counting;
    box->addItem(farAway, true);
    farAway->setPos(box->size().width() - 10, box->size().height() - 10);
    settle();
    const int painted = farAway->paints;
    ASSERT_GT(painted, 0);
    dot->setPoints({QPointF(1.0, 0.0)});
    text->setViewPos(QPointF(1.0, 0.0));
    settle();
    EXPECT_EQ(farAway->paints, painted);
    // A range change repaints the whole plot area.
    box->setXRange(0.0, 9.0, 0.0);
    settle();
    EXPECT_GT(farAway->paints, painted);
}

}  // namespace
