#pragma once
// An axis beside the plot area: tick marks, tick texts and an optional label. Linear (1-2-5
// steps with a minor level) or logarithmic (decades, with minors at 2..9 while few decades
// show). Tick texts are plain numbers: the axis never rescales them with an SI prefix. Texts
// that would overlap, or reach past the room the plot gives them beyond the axis's ends, are
// left out. The axis holds its grid setting; the plot's GridItem draws the lines. Subclasses
// replace tickValues / tickStrings / logTickStrings to write their own ticks.

#include <QColor>
#include <QFont>
#include <QGraphicsWidget>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace plot {

struct TickLevel {
    double spacing = 0.0;          // distance between ticks of this level (view units)
    std::vector<double> values;    // tick positions (view units)
};
using TickLevels = std::vector<TickLevel>;  // major level first

// Room for tick texts is aimed at one major tick every this many pixels.
inline constexpr double TICK_PIXEL_SPACING = 80.0;
// Upper bound on ticks per level, whatever the range.
inline constexpr int MAX_TICKS = 500;

// The plain 1-2-5 linear tick levels (major, minor) for low..high on an axis of sizePx pixels.
TickLevels linearTickValues(double low, double high, double sizePx);
// Logarithmic tick levels: whole decades (or every k-th decade when many show), and when few
// decades show a minor level at 2..9 times each decade. A range inside one decade that holds
// fewer than two of those gets plain 1-2-5 steps of the data values instead (32, 34, 36 Hz).
TickLevels logTickValues(double low, double high, double sizePx);

class AxisItem : public QGraphicsWidget {
    Q_OBJECT
public:
    enum class Orientation { Left, Bottom, Right };

    explicit AxisItem(Orientation orientation, QGraphicsItem* parent = nullptr);

    Orientation orientation() const { return orientation_; }

    // The shown range in view coordinates (set by the plot from its view box, or by the colour
    // bar from its levels).
    void setRange(double low, double high);
    double low() const { return low_; }
    double high() const { return high_; }

    void setLogMode(bool log);
    bool logMode() const { return log_; }

    // Label written along the axis (plain text); an empty text removes it.
    void setLabel(const QString& text, double pointSize = 10.0, QColor colour = QColor());
    QString label() const { return label_; }
    // Height of the label's text line in its font (0 without a label).
    double labelHeight() const;

    // Fields left open come from the application font; tickFont() is the resolved font that
    // the texts are measured and painted with (see resolved_font.hpp).
    void setTickFont(const QFont& font);
    QFont tickFont() const { return tickFont_; }
    void setForeground(QColor colour);   // axis line, ticks and tick texts
    QColor foreground() const { return foreground_; }

    // Grid lines across the plot area at the ticks (alpha 0..1; minor ticks at half of it), or
    // none.
    void setGrid(std::optional<double> alpha);
    std::optional<double> grid() const { return grid_; }

    // Room in pixels beyond the low end (left or bottom) and the high end (right or top) of the
    // axis into which tick texts may reach; a text that would reach further is left out, so
    // that no text is cut at the edge of the plot. Unbounded until set.
    void setTextRoom(double atLow, double atHigh);
    // How far the texts reach past their ticks along the axis: half the widest text the axis
    // writes, whether it has room among its neighbours or not (bottom), or half a text's height
    // (left, right); 0 without texts. The plot keeps this much room beyond each end of the axis.
    double textReach() const;

    // A fixed width (left / right axes) in pixels, or automatic sizing to the texts.
    void setFixedWidth(double pixels);
    void setAutoWidth();
    // Width (left / right) or height (bottom) this axis wants now.
    double preferredThickness() const;

    // Drops the cached ticks and repaints (call after changing what the hooks return).
    void invalidate();

    // --- hooks ----------------------------------------------------------------------------
    // The tick levels for the range low..high on an axis of sizePx pixels, major first.
    virtual TickLevels tickValues(double low, double high, double sizePx) const;
    // One text per value; hands over to logTickStrings in log mode. scale is always 1 here.
    // The axis asks once for every text it writes (the values of all levels that carry texts,
    // major level first) with the finest spacing among those levels, so that all its texts
    // are written alike.
    virtual QStringList tickStrings(const std::vector<double>& values, double scale,
                                    double spacing) const;
    // Texts of the ticks of a logarithmic axis (values are log10 of the data).
    virtual QStringList logTickStrings(const std::vector<double>& values, double scale,
                                       double spacing) const;

    // The ticks as drawn: position (view units), text ("" for an unlabelled tick), major flag.
    struct Tick {
        double value;
        QString text;
        bool major;
    };
    std::vector<Tick> ticks() const;
    // Where a value lies along the axis, in item coordinates (x on a bottom axis, y from the top
    // on a left or right one).
    double pixelAt(double value) const;
    // The rectangle (item coordinates) that a tick's text is painted in.
    QRectF textRect(const Tick& tick) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

signals:
    // The axis wants another width or height, or its texts reach another distance past its
    // ends (the plot lays itself out again).
    void thicknessChanged();
    // The ticks or the grid setting changed: the grid lines are to be painted again.
    void ticksChanged();

private:
    double lengthPx() const;
    QRectF textArea() const;   // the axis strip and the reach of its texts (item coordinates)
    void refresh();   // recompute ticks and thickness

    Orientation orientation_;
    double low_ = 0.0;
    double high_ = 1.0;
    bool log_ = false;
    QString label_;
    double labelPointSize_ = 10.0;
    QColor labelColour_;
    QFont tickFont_;
    QColor foreground_{0x33, 0x33, 0x33};
    std::optional<double> grid_;
    std::optional<double> fixedWidth_;
    std::optional<std::pair<double, double>> textRoom_;   // (at low end, at high end)

    mutable bool ticksValid_ = false;
    mutable std::vector<Tick> ticks_;
    mutable double reach_ = 0.0;
    double thickness_ = 0.0;
    double laidOutReach_ = 0.0;
};

}  // namespace plot
