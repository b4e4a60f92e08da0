#pragma once
// An axis beside the plot area: tick marks, tick texts, an optional label and optional grid
// lines across the plot area. Linear (1-2-5 steps with a minor level) or logarithmic (decades,
// with minors at 2..9 while few decades show). Tick texts are plain numbers: the axis never
// rescales them with an SI prefix. Subclasses replace tickValues / tickStrings /
// logTickStrings to write their own ticks.

#include <QColor>
#include <QFont>
#include <QGraphicsWidget>
#include <QString>
#include <QStringList>

#include <optional>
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
// decades show a minor level at 2..9 times each decade.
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

    void setTickFont(const QFont& font);
    QFont tickFont() const { return tickFont_; }
    void setForeground(QColor colour);   // axis line, ticks and tick texts

    // Grid lines across the plot area at the major ticks (alpha 0..1), or none.
    void setGrid(std::optional<double> alpha);
    std::optional<double> grid() const { return grid_; }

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

    // The area (in this axis's parent coordinates) over which grid lines are drawn.
    void setGridArea(const QRectF& area);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

signals:
    // The axis wants another width or height (the plot lays itself out again).
    void thicknessChanged();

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
    QRectF gridArea_;

    mutable bool ticksValid_ = false;
    mutable std::vector<Tick> ticks_;
    double thickness_ = 0.0;
};

}  // namespace plot
