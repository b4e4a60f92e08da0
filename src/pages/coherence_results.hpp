#pragma once
// The coherences of the coherence tab through the page's result cache: one entry per pair of
// reference (input) and response (output) channel and set of block settings, computed on the
// channels' uncalibrated signals (raw_signal), so that calibration, unit, reference, show
// flags and plot formats are no part of a key and editing them recomputes nothing. Entries
// accumulate; only removing a file empties the cache.
//
// Failures of a computation are common::UserError with dsp's messages; nothing is stored then.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/coherence.hpp"
#include "dsp/signal.hpp"
#include "files/session.hpp"
#include "pages/result_cache.hpp"

namespace pages {

// The computation run on a miss: dsp's coherence unless a caller (a test counting calls)
// hands in another.
struct Coherence {
    std::function<dsp::CoherenceResult(const dsp::ColumnSet& x, const dsp::ColumnSet& y,
                                       double fs, dsp::Index nfft, double overlap,
                                       std::string_view window)>
        compute = dsp::coherence;
};

// ("coherence", reference, response, nfft, overlap, window, remove_mean).
CacheKey coherence_key(const files::Session& session, int ref, int k);

// The coherence of channel `k` against the reference `ref` (f, C with one column, navg), from
// the cache, or computed on raw_signal(ref) and raw_signal(k) with the fs of the reference's
// file and the block settings and stored.
std::shared_ptr<const dsp::CoherenceResult> pair_result(const files::Session& session,
                                                        ResultCache& cache, int ref, int k,
                                                        const Coherence& function = {});

// One pair asked for: reference and response channel.
struct CoherenceRequest {
    int ref = 0;
    int k = 0;
};

// One pair's coherence, or the message of the user error that computing it raised.
struct CoherenceOutcome {
    std::shared_ptr<const dsp::CoherenceResult> result;  // null when the computation failed
    std::string error;                                    // then the error's message
};

// The coherences of `requests`, in that order, as pair_result gives them one by one, with the
// missing responses of one reference computed together in one call over their columns and
// stored per pair (each value, bit for bit, what one call per pair gives). A user error of
// such a call is the outcome of each of its pairs; the other calls go on.
std::vector<CoherenceOutcome> coherence_results(const files::Session& session,
                                                ResultCache& cache,
                                                const std::vector<CoherenceRequest>& requests,
                                                const Coherence& function = {});

}  // namespace pages
