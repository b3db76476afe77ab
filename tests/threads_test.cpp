// Threads for a count's work: each task once, errors on the calling thread,
// and the same outcome where no thread can be started.
#include "platform/threads.h"

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "count/textio.h"
#include "count/wordforms.h"
#include "files.h"

namespace {

// Starts at most `allowed` threads while it lives, then fails as starting
// fails where no more threads can be had (ulimit -u, or no address space
// left for another stack); counts the starts asked for.
class LimitedThreadStarts {
 public:
  explicit LimitedThreadStarts(int allowed) : before_(SetThreadStarter(&Start)) {
    allowed_ = allowed;
    asked_ = 0;
  }
  ~LimitedThreadStarts() { SetThreadStarter(before_); }
  LimitedThreadStarts(const LimitedThreadStarts&) = delete;
  LimitedThreadStarts& operator=(const LimitedThreadStarts&) = delete;

  static int Asked() { return asked_; }

 private:
  static std::jthread Start(std::function<void()> work) {
    ++asked_;
    if (allowed_-- <= 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::jthread(std::move(work));
  }

  static inline std::atomic<int> allowed_, asked_;
  ThreadStarter before_;
};

// Which thread ran each task, and how often each ran.
struct TasksRun {
  explicit TasksRun(unsigned count) : runs(count), threads(count) {}
  void Note(unsigned i) {
    ++runs[i];
    threads[i] = std::this_thread::get_id();
  }
  std::vector<std::atomic<int>> runs;
  std::vector<std::thread::id> threads;
};

}  // namespace

TEST(RunInParallel, RunsEveryTaskOnceAndTheFirstOnTheCallingThread) {
  // Threads allowed to start: any, none, or some and then no more.
  for (const int allowed : {1000, 0, 1}) {
    for (const unsigned count : {0u, 1u, 2u, 5u}) {
      const LimitedThreadStarts starts(allowed);
      TasksRun tasks(count);
      RunInParallel(count, [&](unsigned i) { tasks.Note(i); });
      for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(tasks.runs[i], 1) << allowed << " threads allowed, task " << i << " of " << count;
        const bool ownThread = i >= 1 && static_cast<int>(i) <= allowed;
        EXPECT_EQ(tasks.threads[i] == std::this_thread::get_id(), !ownThread)
            << allowed << " threads allowed, task " << i << " of " << count;
      }
      // Once a start fails, no other is tried.
      EXPECT_EQ(LimitedThreadStarts::Asked(), std::min<int>(count > 0 ? count - 1 : 0, allowed + 1));
    }
  }
}

TEST(RunInParallel, ThrowsOnTheCallingThreadOnceEveryTaskHasEnded) {
  // Every other task waits until the one that fails has thrown: the error
  // comes out only after they have all ended.
  std::latch thrown(1);
  std::vector<std::atomic<bool>> ended(4);
  const auto task = [&](unsigned i) {
    if (i == 2) {
      thrown.count_down();
      throw std::runtime_error("task 2 failed");
    }
    thrown.wait();
    ended[i] = true;
  };
  try {
    RunInParallel(4, task);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "task 2 failed");
  }
  for (unsigned i : {0u, 1u, 3u}) EXPECT_TRUE(ended[i]) << i;
}

TEST(RunInParallel, WithoutThreadsTheFirstErrorComesOutAndEveryTaskStillRuns) {
  const LimitedThreadStarts none(0);
  TasksRun tasks(4);
  const auto task = [&](unsigned i) {
    tasks.Note(i);
    if (i >= 1) throw std::runtime_error("task " + std::to_string(i));
  };
  try {
    RunInParallel(4, task);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "task 1");  // run in turn on this thread: 1 threw first
  }
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(tasks.runs[i], 1) << i;
}

TEST(ThreadBeside, RunsBesideTheCallerUntilToldToStop) {
  std::latch started(1);
  std::thread::id ranOn;
  ThreadBeside beside([&](std::stop_token stop) {
    ranOn = std::this_thread::get_id();
    started.count_down();
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait(lock, stop, [] { return false; });
  });
  started.wait();  // it runs before it is told anything
  beside.Stop();
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(ThreadBeside, WithoutAThreadRunsWhenJoinedOnTheCallingThread) {
  const LimitedThreadStarts none(0);
  // Joined without being told to stop, the work runs to its end; stopped,
  // it is told so from the start.
  for (const bool stopped : {false, true}) {
    int runs = 0;
    bool toldToStop = false;
    std::thread::id ranOn;
    ThreadBeside beside([&](std::stop_token stop) {
      ++runs;
      toldToStop = stop.stop_requested();
      ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(runs, 0);
    stopped ? beside.Stop() : beside.Join();
    beside.Join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(toldToStop, stopped);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
  }
  // Never joined, it still runs, told to stop, when it goes.
  bool ran = false;
  { const ThreadBeside beside([&](std::stop_token stop) { ran = stop.stop_requested(); }); }
  EXPECT_TRUE(ran);
}

TEST(ThreadBeside, JoiningThrowsWhatTheWorkThrew) {
  for (const int allowed : {1, 0}) {
    const LimitedThreadStarts starts(allowed);
    ThreadBeside beside([](std::stop_token) { throw std::runtime_error("failed beside"); });
    EXPECT_THROW(beside.Join(), std::runtime_error) << allowed;
  }
}

namespace {

// `count` distinct words of Latin letters, each written twice.
std::string ManyWords(std::size_t count) {
  std::string text;
  for (std::size_t n = 0; n < count; ++n) {
    std::string word;
    for (std::size_t rest = n; word.size() < 4 || rest > 0; rest /= 26) word += static_cast<char>('a' + rest % 26);
    text += word + ' ' + word + (n % 3 == 0 ? "\n" : " ");
  }
  return text;
}

// The counter's output for a file of `text`, counted on two threads in
// small chunks, its word forms grouped when `lemmas`.
std::string CountedOnTwoThreads(const std::string& text, const CountOptions& options, bool lemmas) {
  TempDir dir;
  WriteBytes(dir / "text.txt", text);
  const CountReading reading{.jobs = 2, .encoding = {}, .progress = nullptr, .partSizes = {.leastBytes = 1 << 14}};
  WordForms dictionaries(std::vector<std::string>{"/usr/share/hunspell"});  // no cache: each run asks them
  if (lemmas) dictionaries.Prepare(options.Lang);
  CountOptions counting = options;
  if (lemmas) counting.Min = counting.Max = 0;
  const std::optional<CountedText> counted = Tally(CountSource::Files({dir / "text.txt"}), counting, reading);
  const std::optional<CountReport> report =
      lemmas ? LemmaReport(counted->tally, options, dictionaries, nullptr, 2) : ReportOf(counted, options);
  return report->Words.FileBytes();
}

}  // namespace

// Enough words for the list to be ordered and listed in two halves, on two threads.
TEST(ThreadsNotStarted, TheCountIsTheSameOnTheCallingThread) {
  const std::string text = ManyWords(300000);
  for (const int sort : {soAlphabet, soCount, soNone}) {
    const CountOptions options{.Lang = lnBoth, .Sort = sort};
    const std::string onTwo = CountedOnTwoThreads(text, options, false);
    const LimitedThreadStarts none(0);
    EXPECT_EQ(CountedOnTwoThreads(text, options, false), onTwo) << sort;
    // The count asks for a thread; on two processors so do the listing and,
    // for an order to make, the ordering.
    const int halves = ProcessorCount() > 1 ? (sort == soNone ? 1 : 2) : 0;
    EXPECT_EQ(LimitedThreadStarts::Asked(), 1 + halves) << sort;
  }
}

// Enough words for two threads to look them up in the dictionaries.
TEST(ThreadsNotStarted, WordFormsAreGroupedTheSameOnTheCallingThread) {
  if (WordForms().Missing(lnEnglish)) GTEST_SKIP() << "wordnet-base is not installed";
  const std::string text = "Books, a book, cities and a city; he went.\n" + ManyWords(WordForms::kWordsPerThread + 1000);
  const CountOptions options{.Lang = lnEnglish, .Sort = soCount};
  const std::string onTwo = CountedOnTwoThreads(text, options, true);
  EXPECT_NE(onTwo.find("book "), std::string::npos);
  const LimitedThreadStarts none(0);
  EXPECT_EQ(CountedOnTwoThreads(text, options, true), onTwo);
  // The dictionaries' loading, the count and the look-up each asked for one.
  EXPECT_EQ(LimitedThreadStarts::Asked(), 3);
}
