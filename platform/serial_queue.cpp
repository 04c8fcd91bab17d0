/*
 * A worker thread runs blocks taken in order from a mutex-guarded deque. async appends a block and
 * wakes the worker. sync wraps a block with a promise and waits on its future. The destructor sets
 * stopping_ and joins the worker, which returns only once the deque is empty.
 */
#include "platform/serial_queue.h"

#include <future>

namespace vd {

// worker_ is declared last, so the mutex, condition and deque exist before run() starts.
SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), worker_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialQueue::async(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& block) {
    std::promise<void> done;
    async([&] {
        block();
        done.set_value();
    });
    done.get_future().wait();
}

void SerialQueue::drain() {
    sync([] {});
}

void SerialQueue::run() {
    while (true) {
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
            if (blocks_.empty())
                return;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        block();
    }
}

} // namespace vd
