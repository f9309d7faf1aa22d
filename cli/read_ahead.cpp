#include "cli/read_ahead.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "text/threads.h"

namespace quillmark::cli {
namespace {

// Parts made ahead of the one being consumed: enough to keep both sides busy,
// few enough to hold a large file only a few parts at a time.
constexpr std::size_t kPartsAhead = 2;

// Thrown on the making side when the consuming side has failed.
struct Abandoned {};

class PartQueue {
public:
    void Put(std::string&& part) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return parts_.size() < kPartsAhead || abandoned_; });
        if (abandoned_) throw Abandoned{};
        parts_.push_back(std::move(part));
        changed_.notify_all();
    }
    void Close(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        failure_ = std::move(failure);
        changed_.notify_all();
    }
    void Abandon() {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
        changed_.notify_all();
    }
    // The next part, or false when there is none left.
    bool Take(std::string& part) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !parts_.empty() || closed_; });
        if (parts_.empty()) {
            if (failure_) std::rethrow_exception(failure_);
            return false;
        }
        part = std::move(parts_.front());
        parts_.pop_front();
        changed_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> parts_;
    bool closed_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void ReadAhead(const std::function<void(const std::function<void(std::string&&)>&)>& produce,
               const std::function<void(std::string_view)>& consume) {
    PartQueue queue;
    std::jthread maker = TryStartThread([&queue, &produce](std::stop_token) {
        std::exception_ptr failure;
        try {
            produce([&queue](std::string&& part) { queue.Put(std::move(part)); });
        } catch (const Abandoned&) {
        } catch (...) {
            failure = std::current_exception();
        }
        queue.Close(failure);
    });
    if (!maker.joinable()) {
        produce([&consume](std::string&& part) { consume(part); });
        return;
    }
    try {
        for (std::string part; queue.Take(part);) consume(part);
    } catch (...) {
        queue.Abandon();
        maker.join();
        throw;
    }
    maker.join();
}

}  // namespace quillmark::cli
