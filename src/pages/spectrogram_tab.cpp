#include "pages/spectrogram_tab.hpp"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "common/format.hpp"
#include "common/user_error.hpp"
#include "files/settings.hpp"
#include "pages/axis_names.hpp"
#include "pages/channel_signals.hpp"
#include "pages/range_tables.hpp"
#include "pages/shared_values.hpp"

namespace pages {

namespace {

// The image's levels for a channel scaled by `cal` and `ref`, with their extent, into `image`:
// those of the previous draw when it was made from the same entry with the same scaling and is
// still shown, else made by the entry's pool.
void put_levels(const std::shared_ptr<const SpectrogramEntry>& entry, double cal, double ref,
                const DrawnLevels& previous, gui::ImageRecord& image) {
    const std::shared_ptr<const gui::ImageRecord> shown = previous.image.lock();
    if (shown && previous.entry.lock() == entry && previous.cal == cal && previous.ref == ref) {
        image.z = shown->z;
        image.z_range = shown->z_range;
        return;
    }
    ImageLevels levels = entry->levels->levels(entry->result.S, cal, ref);
    image.z = plot::SharedArray(std::move(levels.values), levels.cells);
    image.z_range = levels.range;
}

// What the tab would need, for the message when memory ran out: from the entry when there is
// one, else from the channel's length and the block settings.
std::string out_of_memory(const files::Session& session, int index,
                          const SpectrogramEntry* entry) {
    try {
        if (entry)
            return spectrogram_memory_message(
                spectrogram_memory(entry->result.f.size(), entry->result.t.size()).least);
        const BlockSettings settings = block_settings(session);
        const dsp::Index rows = file_record(session, index).x.rows();
        return spectrogram_memory_message(
            spectrogram_memory(rows, settings.nfft, settings.overlap).least);
    } catch (const common::UserError& e) {
        return e.what();
    }
}

}  // namespace

SpectrogramTab spectrogram_tab(const files::Session& session, ResultCache& cache,
                               const DrawnLevels& previous, const Spectrogram& function,
                               std::uint64_t limit) {
    const int k = files::setting(session.settings, files::SPECTROGRAM_CHANNEL);
    const files::ChannelRecord& c = channel_record(session, k);
    SpectrogramTab tab;
    std::shared_ptr<const SpectrogramEntry> entry;
    try {
        entry = spectrogram_entry(session, cache, k, function, limit);
        auto image = std::make_shared<gui::ImageRecord>();
        image->channel = k;
        image->name = c.name;
        // Copies: shared, they would keep the whole cached spectrogram alive with the image.
        image->x = copied_values(entry->result.t);
        image->y = copied_values(entry->result.f);
        put_levels(entry, c.cal, c.ref, previous, *image);
        tab.drawn = {image, entry, c.cal, c.ref};
        tab.image = std::move(image);
    } catch (const common::UserError& e) {
        tab.status = c.name + ": " + e.what();
        return tab;
    } catch (const std::bad_alloc&) {
        tab.status = c.name + ": " + out_of_memory(session, k, entry.get());
        return tab;
    }
    tab.status = spectrogram_status(c.name, entry->result);
    tab.x_name = "Time [s]";
    tab.y_name = "Frequency [Hz]";
    tab.z_name = psd_unit(session, {k}, "dB");
    tab.view_id = scaling_id(session, {k}).text();
    return tab;
}

std::string spectrogram_status(const std::string& name, const dsp::SpectrogramResult& result) {
    const dsp::Index blocks = result.t.size();
    std::string step;
    if (blocks > 1) step = ", time step " + common::format_g(result.t[1] - result.t[0], 4) + " s";
    return name + ": " + std::to_string(blocks) + " blocks" + step + ", Δf = " +
           common::format_g(result.f[1], 4) + " Hz";
}

gui::RangeTable spectrogram_table(const files::Session& session, bool image_shown, double t1,
                                  double t2) {
    if (!image_shown) return time_table(session, t1, t2, {});
    return time_table(session, t1, t2, {files::setting(session.settings, files::SPECTROGRAM_CHANNEL)});
}

}  // namespace pages
