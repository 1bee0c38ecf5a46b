#include "tests/confsearch/vorn_job.h"

#include <deque>

namespace {

// Records the progress reports of a computation and answers its steps from
// a script, then with continue.
struct ProgressRecorder {
    ProgressRecorder()
        : before(set_progress_handler([this](const ProgressReport& r) {
              reports.push_back(r);
              if (r.stage != PROGRESS_STEP || answers.empty())
                  return static_cast<int>(PROGRESS_CONTINUE);
              const int a = answers.front();
              answers.pop_front();
              return a;
          }))
    {
    }
    ~ProgressRecorder() { set_progress_handler(before); }
    int count(ProgressStage stage) const
    {
        int n = 0;
        for (const ProgressReport& r : reports)
            n += r.stage == stage;
        return n;
    }
    std::vector<ProgressReport> reports;
    std::deque<int> answers;
    ProgressHandler before;
};

}  // namespace

// Stop Job and Process Job reach a search run without a window through its
// progress reports. Stop ends it at the step answered; Process ends the first
// cycle there and goes on to the second, which reminimises what was kept.
TEST(Windowless, ConformerSearchStopsWhereItsProgressIsAnswered)
{
    for (const int answer : {PROGRESS_STOP, PROGRESS_FINISH}) {
        VornJob j;
        j.butane_search(40);
        ProgressRecorder progress;
        progress.answers = {PROGRESS_CONTINUE, PROGRESS_CONTINUE, answer};
        {
            MessageRecorder messages;
            CoutCapture quiet;
            j.vorn.run_vorn();
        }
        ASSERT_FALSE(progress.reports.empty());
        EXPECT_EQ(progress.reports.front().stage, PROGRESS_START);
        EXPECT_EQ(progress.reports.front().title, Vorn::progress_title);
        EXPECT_EQ(progress.reports.front().values.size(), 13u);
        if (answer == PROGRESS_STOP) {
            EXPECT_EQ(progress.count(PROGRESS_STEP), 3);
        } else {
            EXPECT_GT(j.vorn.nminim, 0);
            EXPECT_EQ(progress.count(PROGRESS_STEP), 3 + j.vorn.nminim);
        }
        EXPECT_LT(j.vorn.nminim, 10) << answer;
        EXPECT_FALSE(j.vorn.is_running());
    }
}
