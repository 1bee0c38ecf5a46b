/*
 * Builds a snapshot of the search counters and energies as name and value pairs, hands it to the
 * progress_report callback and turns the answer into the abort code of the search. The helpers
 * format the values as text beforehand. Most of this reads shared Vorn state; the exceptions are
 * max_ndup, raised before the snapshot is built, and vorn_abort, set from the answer.
 */
#include "confsearch/vorn.h"

#include <QString>

const char* const Vorn::progress_title = "Conformational Search Progress";

namespace {

std::string result_text(int code)
{
    static const char* const texts[] = {"Kept",
                                        "Ident",
                                        "Rej Energy",
                                        "R; Epimer",
                                        "R; Constrained Dist",
                                        "R; Constrained Tor",
                                        "R; Double Bond Isomer",
                                        "R; Numerical Isomer",
                                        "R; Enantiomer",
                                        "R; Hybridization",
                                        "R; Energy too High"};
    // A code outside 0 to 10 gives an empty text instead of an index past the table.
    return code >= 0 && code <= 10 ? texts[code] : std::string();
}

std::string number(double x)
{
    return QString::number(x, 'g', 6).toStdString();
}

}  // namespace

void Vorn::report_progress(ProgressStage stage)
{
    // Raised before the values are collected, so the maximum shown is not below the current count;
    // the end report leaves it as it stands.
    if (stage != PROGRESS_END && nduplicate > max_ndup)
        max_ndup = nduplicate;
    // nsf_low counts from 1, the table from 0. With nsf_low at 0 the index is -1, and the report
    // shows 0.
    const int low = nsf_low - 1;
    const double rate = nminim <= 0 ? 0.0 : static_cast<double>(nfound) / nminim;
    ProgressReport report{stage, progress_title, {}};
    report.values = {{"Jobname", job_name},
                     {"Num Minim", std::to_string(nminim)},
                     {"Num Found", std::to_string(nfound)},
                     {"Energy Current", number(ecurrent)},
                     {"Result", result_text(conf_status)},
                     {"Energy Minim", number(emin)},
                     {"Nsf Low", std::to_string(nsf_low)},
                     {"Nsf Found", std::to_string(low >= 0 && low < MAX_CONF ? conf_nfound[low] : 0)},
                     {"Method", move_type == 1 ? "Bonds" : "Cart"},
                     {"Num Duplicates", std::to_string(nduplicate)},
                     {"Max Num Duplicates", std::to_string(max_ndup) + "/" + std::to_string(dup_found)},
                     {"Last Found", std::to_string(last_found)},
                     {"Rate", number(rate * 100.0)}};
    // The answer counts for step reports alone: stop sets 99 and finish sets 97, while other
    // answers leave vorn_abort untouched.
    const int answer = progress_report(report);
    if (stage != PROGRESS_STEP)
        return;
    if (answer == PROGRESS_STOP)
        vorn_abort = 99;
    else if (answer == PROGRESS_FINISH)
        vorn_abort = 97;
}
