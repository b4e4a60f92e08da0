// The panel's construction, its toolbar and the conversions between data and view coordinates.

#include "gui/plot_panel.hpp"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPen>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "gui/axis_items.hpp"
#include "gui/theme.hpp"
#include "gui/zoom_box.hpp"
#include "plot/image_item.hpp"
#include "plot/legend_item.hpp"
#include "plot/plot_item.hpp"
#include "plot/plot_scene.hpp"
#include "plot/plot_widget.hpp"
#include "plot/scatter_item.hpp"
#include "plot/text_item.hpp"

namespace gui {

namespace {

QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps keys that can never be part of a number out of a colour-level field, but lets every
// partly typed text through as it stands, so that the panel's own reading decides. Qt's fix-up
// would otherwise rewrite such a text on Return behind the user's back (it drops the C locale's
// group separator, so "-4,5" became -45) or swallow the Return altogether.
class TypedLevelValidator : public QDoubleValidator {
public:
    using QDoubleValidator::QDoubleValidator;
    State validate(QString& input, int& pos) const override
    {
        const State state = QDoubleValidator::validate(input, pos);
        return state == Intermediate ? Acceptable : state;
    }
    void fixup(QString&) const override {}
};

}  // namespace

PlotPanel::PlotPanel(files::PlotFormat& fmt, files::LabelList& labels,
                     RangeTableOperation metric_table, std::function<void()> on_change,
                     bool with_scales, bool with_log, DialogHooks hooks)
    : QWidget(nullptr),
      hooks_(std::move(hooks)),
      fmt_(fmt),
      labels_(labels),
      metric_table_(std::move(metric_table)),
      on_change_(std::move(on_change)),
      with_scales_(with_scales),
      with_log_(with_log)
{
    box_ = new ZoomBox;
    auto* bottom_axis = new PlainLogAxis(plot::AxisItem::Orientation::Bottom);
    left_axis_ = new NamedRowAxis(plot::AxisItem::Orientation::Left);
    widget_ = new plot::PlotWidget(box_, bottom_axis, left_axis_, plot_style());
    plot_ = widget_->plotItem();

    legend_ = plot_->addLegend(QPointF(-10, 10));
    legend_->setBrush(to_qcolor(LEGEND_FILL));
    legend_->setVisible(false);

    // Files dropped on the plot must reach the page underneath.
    widget_->setAcceptDrops(false);
    widget_->viewport()->setAcceptDrops(false);

    // Made once and reused by every image draw. It is in the plot only while an image is shown;
    // this parent deletes it even if no image ever was (each owner unregisters on deletion).
    image_item_ = new plot::ImageItem;
    image_item_->setParent(this);

    hover_dot_ = new plot::ScatterItem;
    hover_dot_->setSize(9);
    hover_dot_->setBrush(to_qcolor(ACCENT));
    hover_dot_->setPen(QPen(to_qcolor(DOT_OUTLINE), 1));
    hover_text_ = new plot::TextItem;
    hover_text_->setColour(to_qcolor(TEXT));
    hover_text_->setFill(to_qcolor(HOVER_FILL));
    hover_text_->setBorder(QPen(to_qcolor(HOVER_BORDER), 1));
    for (plot::ViewItem* item : {static_cast<plot::ViewItem*>(hover_dot_),
                                 static_cast<plot::ViewItem*>(hover_text_)}) {
        item->setZValue(HOVER_Z);
        box_->addItem(item, true);
        item->setVisible(false);
    }

    table_ = new QTableWidget;
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMaximumHeight(170);
    table_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(make_toolbar());
    layout->addWidget(widget_, 1);
    layout->addWidget(table_);

    connect(box_, &plot::ViewBox::rangeChanged, this, [this] { guarded([this] { place_labels(); }); });
    connect(widget_->plotScene(), &plot::PlotScene::mouseMoved, this,
            [this](QPointF scene_pos) { guarded([this, scene_pos] { mouse_moved(scene_pos); }); });
    connect(widget_->plotScene(), &plot::PlotScene::mouseClicked, this,
            [this](plot::ClickEvent& event) { guarded([this, &event] { mouse_clicked(event); }); });

    apply_format();
}

PlotPanel::~PlotPanel() = default;

QHBoxLayout* PlotPanel::make_toolbar()
{
    auto* bar = new QHBoxLayout;
    zoom_buttons_.clear();
    auto* group = new QButtonGroup(this);
    for (const auto& [mode, text] : ZOOM_MODES) {
        auto* button = new QPushButton(qtext(text));
        button->setCheckable(true);
        const std::string_view chosen = mode;
        connect(button, &QPushButton::clicked, this,
                [this, chosen] { guarded([this, chosen] { box_->set_zoom(chosen); }); });
        group->addButton(button);
        bar->addWidget(button);
        zoom_buttons_.emplace_back(mode, button);
    }
    zoom_buttons_.front().second->setChecked(true);

    fit_button_ = new QPushButton(QStringLiteral("Fit all"));
    connect(fit_button_, &QPushButton::clicked, this, [this] { guarded([this] { fit(); }); });
    bar->addWidget(fit_button_);
    bar->addStretch(1);

    colour_range_ = new QWidget;
    auto* range_layout = new QHBoxLayout(colour_range_);
    range_layout->setContentsMargins(0, 0, 0, 0);
    z_low_ = new QLineEdit;
    z_high_ = new QLineEdit;
    full_range_button_ = new QPushButton(QStringLiteral("Full range"));
    full_range_button_->setToolTip(
        QStringLiteral("Colours from the lowest to the highest value in the image"));
    connect(full_range_button_, &QPushButton::clicked, this,
            [this] { guarded([this] { full_colour_range(); }); });
    range_layout->addWidget(new QLabel(QStringLiteral("Colours from")));
    range_layout->addWidget(z_low_);
    range_layout->addWidget(new QLabel(QStringLiteral("to")));
    range_layout->addWidget(z_high_);
    range_layout->addWidget(full_range_button_);
    for (QLineEdit* field : {z_low_, z_high_}) {
        auto* validator = new TypedLevelValidator(field);
        // Typed numbers are read the same way whatever the system's locale.
        validator->setLocale(QLocale::c());
        field->setValidator(validator);
        field->setFixedWidth(70);
        connect(field, &QLineEdit::editingFinished, this,
                [this] { guarded([this] { typed_colour_range(); }); });
    }
    colour_range_->hide();
    bar->addWidget(colour_range_);

    format_button_ = new QPushButton(QStringLiteral("Format…"));
    connect(format_button_, &QPushButton::clicked, this, [this] { guarded([this] { ask_format(); }); });
    bar->addWidget(format_button_);
    return bar;
}

double PlotPanel::view_x(double x) const { return x_log_ ? std::log10(x) : x; }

double PlotPanel::data_x(double vx) const { return x_log_ ? std::pow(10.0, vx) : vx; }

double PlotPanel::view_y(double y) const { return y_log_ ? std::log10(y) : y; }

}  // namespace gui
