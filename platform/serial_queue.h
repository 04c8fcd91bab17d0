#pragma once
// A private serial queue: one worker thread runs submitted blocks in submission order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vd {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue(); // finishes every block already submitted, then stops
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    void async(std::function<void()> block);
    // Runs `block` on the queue and waits for it. Must not be called from the queue itself.
    void sync(const std::function<void()>& block);
    // Waits until every block submitted so far has run.
    void drain();

private:
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> blocks_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace vd
