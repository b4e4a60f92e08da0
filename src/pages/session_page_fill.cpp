// Writing the session into the left side, and the settings form's edits back into the session.
// The filling operations run inside the filling scope, so that the signals their own writes
// cause never reach the session and never mark it changed.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

#include "pages/page_texts.hpp"
#include "pages/session_page.hpp"

namespace pages {

void SessionPage::fill_controls()
{
    auto filling = program_is_filling();
    for (FileArea& area : file_areas_) {
        area.list->clear();
    }
    for (const files::FileRecord& file : session_.files) {
        for (FileArea& area : file_areas_) {
            if (area.dataset == file.dataset) {
                area.list->addItem(QString::fromStdString(file_line(file)));
            }
        }
    }
    fill_table();
    fill_channel_choice();
    fill_settings_form();
}

void SessionPage::fill_channel_choice()
{
    auto filling = program_is_filling();
    for (const ChoiceBox& choice : choices_) {
        choice.box->clear();
        for (int index : choice_channels(choice.setting.key)) {
            const files::ChannelRecord& channel = session_.channels.at(static_cast<std::size_t>(index));
            choice.box->addItem(QString::fromStdString(channel.name), index);
        }
        // A stored channel the box does not offer shows the first one offered; the setting
        // keeps its value until the next settings edit.
        const int stored = choice.box->findData(files::setting(session_.settings, choice.setting));
        choice.box->setCurrentIndex(stored >= 0 ? stored : (choice.box->count() > 0 ? 0 : -1));
    }
}

void SessionPage::fill_settings_form()
{
    const files::SettingsMap& settings = session_.settings;
    // A block size of a stored session that the form does not offer joins the list for good.
    const int nfft = files::setting(settings, files::NFFT);
    if (nfft_->findData(nfft) < 0) {
        nfft_->addItem(QString::number(nfft), nfft);
    }
    nfft_->setCurrentIndex(nfft_->findData(nfft));
    overlap_->setValue(overlap_percent(files::setting(settings, files::OVERLAP)));
    const int window =
        window_type_->findText(QString::fromStdString(files::setting(settings, files::WINDOW)));
    if (window >= 0) {
        window_type_->setCurrentIndex(window);
    }
    remove_mean_->setChecked(files::setting(settings, files::REMOVE_MEAN));
    for (const OptionControl& option : options_) {
        // A value the box does not offer leaves it without a current item.
        option.box->setCurrentIndex(
            option.box->findData(QString::fromStdString(files::setting(settings, option.setting))));
    }
    if (simultaneous_ != nullptr) {
        simultaneous_->setChecked(files::setting(settings, files::SIMULTANEOUS));
    }
}

void SessionPage::settings_changed()
{
    if (filling_) {
        return;
    }
    // Every control is copied, whichever one changed; the result cache's keys compare the
    // block size as an integer and the overlap as a float, the kinds written here.
    files::SettingsMap& settings = session_.settings;
    files::set_setting(settings, files::NFFT, nfft_->currentData().toInt());
    files::set_setting(settings, files::OVERLAP, overlap_->value() / 100.0);
    files::set_setting(settings, files::WINDOW, window_type_->currentText().toStdString());
    files::set_setting(settings, files::REMOVE_MEAN, remove_mean_->isChecked());
    for (const ChoiceBox& choice : choices_) {
        if (choice.box->currentIndex() >= 0) {
            files::set_setting(settings, choice.setting, choice.box->currentData().toInt());
        }
    }
    for (const OptionControl& option : options_) {
        if (option.box->currentIndex() >= 0) {
            files::set_setting(settings, option.setting,
                               option.box->currentData().toString().toStdString());
        }
    }
    if (simultaneous_ != nullptr) {
        files::set_setting(settings, files::SIMULTANEOUS, simultaneous_->isChecked());
    }
    changed();
}

}  // namespace pages
