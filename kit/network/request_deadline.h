#pragma once

// The latest moment by which the requests of one piece of work must be done, whatever their
// retries. A refresh asks many services, each request may take up to its own time-out and be
// retried several times; a deadline bounds the whole. While a RequestDeadline lives, every
// request the same thread sends is cut to the time left (CurlSession), no retry waits past it
// (fetchJSON), and once it has passed each further request fails at once with the deadline's
// text instead of being sent.
//
// The deadline belongs to the thread that made it; a thread started for the same work takes
// it over by making its own RequestDeadline from `current()`. Deadlines nest: the earlier one
// applies.

#include <chrono>
#include <string>

namespace quillmar {

class RequestDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `failure` is the text of the requests it stops, e.g. "The refresh took longer than 10
  // minutes and was stopped."
  RequestDeadline(Clock::time_point end, std::string failure);
  ~RequestDeadline();
  RequestDeadline(const RequestDeadline&) = delete;
  RequestDeadline& operator=(const RequestDeadline&) = delete;

  Clock::time_point end() const { return end_; }
  const std::string& failure() const { return failure_; }

  // The calling thread's deadline, or null without one.
  static const RequestDeadline* current();

  // `timeout` cut to the time left before the calling thread's deadline. Throws HttpError
  // (not timed out, so never retried) with the deadline's text when no time is left.
  static std::chrono::milliseconds timeLeft(std::chrono::milliseconds timeout);

  // Throws the calling thread's deadline failure; for a request that ran out of the time
  // timeLeft gave it. Requires a deadline.
  [[noreturn]] static void stop();

  // Throws like timeLeft when a wait of `duration` would end after the deadline: waiting
  // could only lead to a request that may not be sent.
  static void checkWait(std::chrono::seconds duration);

 private:
  Clock::time_point end_;
  std::string failure_;
  const RequestDeadline* outer_;
};

}  // namespace quillmar
