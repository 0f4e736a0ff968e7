#include "kit/network/request_deadline.h"

#include <curl/curl.h>

#include <algorithm>

#include "kit/network/http_session.h"

namespace quillmar {
namespace {

thread_local const RequestDeadline* innermost = nullptr;

[[noreturn]] void stopBy(const RequestDeadline& deadline) {
  throw HttpError(int(CURLE_OPERATION_TIMEDOUT), deadline.failure(), false);
}

}  // namespace

RequestDeadline::RequestDeadline(Clock::time_point end, std::string failure)
    : end_(end), failure_(std::move(failure)), outer_(innermost) {
  // The earlier of two deadlines applies, with the text of the one that ends first.
  if (outer_ && outer_->end_ < end_) {
    end_ = outer_->end_;
    failure_ = outer_->failure_;
  }
  innermost = this;
}

RequestDeadline::~RequestDeadline() {
  innermost = outer_;
}

const RequestDeadline* RequestDeadline::current() {
  return innermost;
}

std::chrono::milliseconds RequestDeadline::timeLeft(std::chrono::milliseconds timeout) {
  if (!innermost) return timeout;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(innermost->end_ - Clock::now());
  if (left <= std::chrono::milliseconds(0)) stopBy(*innermost);
  return std::min(timeout, left);
}

void RequestDeadline::stop() {
  stopBy(*innermost);
}

void RequestDeadline::checkWait(std::chrono::seconds duration) {
  if (innermost && Clock::now() + duration >= innermost->end_) stopBy(*innermost);
}

}  // namespace quillmar
