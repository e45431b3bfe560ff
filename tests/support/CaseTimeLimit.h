// A time limit for one case of a table run in-process: a case that runs
// past it cannot be stopped from the outside, so the watch names the case
// on standard error and ends the test program with a failure status, which
// fails its test; a case that ends in time leaves no trace.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace omrc::test {

class CaseTimeLimit {
public:
    /// Watches the case named `name` for `limit` from now until the end of
    /// this object's life.
    CaseTimeLimit(std::string name, std::chrono::seconds limit)
        : watch([this, name = std::move(name), limit] {
              std::unique_lock lock(mutex);
              if (condition.wait_for(lock, limit, [this] { return isDone; }))
                  return;
              std::fprintf(stderr, "case ran past its time limit of %lld s: %s\n",
                           static_cast<long long>(limit.count()), name.c_str());
              std::fflush(stderr);
              std::_Exit(EXIT_FAILURE);
          }) {}
    ~CaseTimeLimit() {
        {
            const std::lock_guard lock(mutex);
            isDone = true;
        }
        condition.notify_one();
        watch.join();
    }
    CaseTimeLimit(const CaseTimeLimit&) = delete;
    CaseTimeLimit& operator=(const CaseTimeLimit&) = delete;

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool isDone = false;
    std::thread watch;
};

} // namespace omrc::test
