// The left side of the page: the file areas, the channel table and the settings form, and the
// connections of their signals. Building it calls no handler: every box gets its items before
// its signal is connected, the channel boxes and the table are connected while still empty, and
// the four common settings only once the whole form exists. The first values are written by
// fill_controls, inside the filling scope.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dsp/spectral.hpp"
#include "pages/channel_table.hpp"
#include "pages/page_texts.hpp"
#include "pages/session_page.hpp"

namespace pages {

namespace {

// Heights of the file lists: one area gets more room than each of several.
constexpr int SINGLE_LIST_HEIGHT = 110;
constexpr int SHARED_LIST_HEIGHT = 60;

QString text_of(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QWidget* SessionPage::make_left_side()
{
    auto* left = new QWidget;
    auto* layout = new QVBoxLayout(left);
    for (const DatasetArea& dataset : DATASETS()) {
        QWidget* area = make_file_area(dataset.key, dataset.hint);
        for (FileArea& known : file_areas_) {
            if (known.dataset == dataset.key) {
                known.area = area;  // what the page's own make_file_area made of it
            }
        }
        layout->addWidget(area);
    }

    table_ = new ChannelTable;
    table_->setColumnCount(static_cast<int>(COLUMN_NAMES.size()));
    QStringList headers;
    for (std::string_view name : COLUMN_NAMES) {
        headers << text_of(name);
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    connect(table_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        guarded([&] { cell_changed(row, column); });
    });
    layout->addWidget(table_, 1);

    auto* form = new QFormLayout;
    add_settings_form(*form);
    layout->addLayout(form);
    connect_settings_form();
    return left;
}

QWidget* SessionPage::make_file_area(std::string_view dataset, std::string_view hint)
{
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text_of(hint));
    label->setObjectName(QStringLiteral("muted"));
    layout->addWidget(label);

    auto* list = new QListWidget;
    list->setMaximumHeight(DATASETS().size() == 1 ? SINGLE_LIST_HEIGHT : SHARED_LIST_HEIGHT);
    layout->addWidget(list);
    file_areas_.push_back({std::string(dataset), area, list});

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add WAV files…"));
    auto* remove = new QPushButton(QStringLiteral("Remove file"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    const std::string key(dataset);
    connect(add, &QPushButton::clicked, this, [this, key] { guarded([&] { ask_files(key); }); });
    connect(remove, &QPushButton::clicked, this,
            [this, key] { guarded([&] { remove_selected_file(key); }); });
    return area;
}

void SessionPage::add_settings_form(QFormLayout& form)
{
    nfft_ = new QComboBox;
    for (int size : BLOCK_SIZES) {
        nfft_->addItem(QString::number(size), size);
    }
    form.addRow(QStringLiteral("Block size"), nfft_);

    overlap_ = new QSpinBox;
    overlap_->setRange(0, MAX_OVERLAP_PERCENT);
    overlap_->setSuffix(QStringLiteral(" %"));
    // A typed value counts once entered, not at every keystroke (each would redraw).
    overlap_->setKeyboardTracking(false);
    form.addRow(QStringLiteral("Overlap"), overlap_);

    window_type_ = new QComboBox;
    for (std::string_view name : dsp::WINDOWS) {
        window_type_->addItem(text_of(name));
    }
    form.addRow(QStringLiteral("Window"), window_type_);

    remove_mean_ = new QCheckBox(QStringLiteral("Remove mean before analysis"));
    form.addRow(QString(), remove_mean_);

    const auto settings_edit = [this] { guarded([this] { settings_changed(); }); };
    for (const ChannelChoice& choice : CHANNEL_CHOICES()) {
        auto* box = new QComboBox;
        form.addRow(text_of(choice.label), box);
        choices_.push_back({choice.setting, box});
        connect(box, &QComboBox::currentIndexChanged, this, settings_edit);
    }
    for (const OptionBox& option : OPTIONS()) {
        auto* box = new QComboBox;
        for (const OptionItem& item : option.items) {
            box->addItem(text_of(item.text), text_of(item.value));
        }
        form.addRow(text_of(option.label), box);
        options_.push_back({option.setting, box});
        connect(box, &QComboBox::currentIndexChanged, this, settings_edit);
    }
    if (files::has_setting(session_.settings, files::SIMULTANEOUS.key)) {
        simultaneous_ = new QCheckBox(QStringLiteral("Separate files were recorded simultaneously"));
        simultaneous_->setToolTip(
            QStringLiteral("Tick this only if one device recorded the files at the same time.\n"
                           "Otherwise relations between the files have no meaning."));
        form.addRow(QString(), simultaneous_);
        connect(simultaneous_, &QCheckBox::toggled, this, settings_edit);
    }
}

void SessionPage::connect_settings_form()
{
    const auto settings_edit = [this] { guarded([this] { settings_changed(); }); };
    connect(nfft_, &QComboBox::currentIndexChanged, this, settings_edit);
    connect(overlap_, &QSpinBox::valueChanged, this, settings_edit);
    connect(window_type_, &QComboBox::currentIndexChanged, this, settings_edit);
    connect(remove_mean_, &QCheckBox::toggled, this, settings_edit);
}

}  // namespace pages
