#pragma once

// Work that must not hold up the main thread (a refresh, decoding a large data file, an update
// check) runs on a thread of its own; its result comes back to the receiver's thread as a
// queued call. When the receiver goes away first, the results still on their way are dropped,
// so the work itself must not touch the receiver.
//
// Owned by the receiver (a member of it); `run` and `running` on the receiver's thread only.

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace quillmar {

class BackgroundWork {
 public:
  explicit BackgroundWork(QObject* receiver) : shared_(std::make_shared<Shared>(receiver)) {}
  ~BackgroundWork() {
    std::lock_guard guard(shared_->lock);
    shared_->receiver = nullptr;
  }
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Calls `work()` on a new thread, then `done(result)` on the receiver's thread.
  template <typename Work, typename Done>
  void run(Work work, Done done) {
    ++running_;
    std::thread([shared = shared_, work = std::move(work), done = std::move(done),
                 running = &running_]() mutable {
      auto result = work();
      std::lock_guard guard(shared->lock);
      // Holding the lock keeps the receiver alive until the call is queued; a receiver being
      // destroyed drops queued calls itself.
      if (!shared->receiver) return;
      QMetaObject::invokeMethod(
          shared->receiver,
          [done = std::move(done), result = std::move(result), running]() mutable {
            --*running;
            done(std::move(result));
          },
          Qt::QueuedConnection);
    }).detach();
  }

  // Work started and not yet handed back: nonzero while a thread may still be running.
  int running() const { return running_; }

 private:
  struct Shared {
    explicit Shared(QObject* receiver) : receiver(receiver) {}
    std::mutex lock;
    QObject* receiver;
  };
  std::shared_ptr<Shared> shared_;
  int running_ = 0;
};

}  // namespace quillmar
