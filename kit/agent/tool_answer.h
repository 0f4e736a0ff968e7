#pragma once

// The answer of a read tool written as compact JSON straight into buffers that outlive the call,
// so that a warm answer costs no heap growth and no JSON tree: the server keeps one and hands it
// to every call of a tool that writes its answer (tool.h). The text is byte for byte what
// nlohmann::json's dump() makes of the same answer built as a tree.
//
// The tool writes the members of the answer object in ascending key order; one of them may be
// the list that a long answer is cut into pages of (answer_pages.h), whose page fields
// ("next_cursor", "remaining") take their places among the members when a page is given.
// A value; not shared between threads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/agent/answer_json_writer.h"
#include "kit/agent/answer_pages.h"

namespace quillmar {

class ToolAnswer {
 public:
  ToolAnswer() { clear(); }
  // The writer points into the buffers: a copy would write into the original's.
  ToolAnswer(const ToolAnswer&) = delete;
  ToolAnswer& operator=(const ToolAnswer&) = delete;

  // Starts a new answer, keeping the room the last one took.
  void clear();
  // The writer, ready for the value of the member `key`.
  AnswerJSONWriter& member(std::string_view key);
  // Starts the member `key`, the list that pages: write each entry to the returned writer and
  // call endEntry after it, then endList.
  AnswerJSONWriter& beginList(std::string_view key);
  void endEntry() { entryEnds_.push_back(draft_.size()); }
  void endList();

  // The whole answer, closed.
  std::string_view whole();
  // What the call gets: the whole answer when it fits within `limit` bytes and no cursor was
  // asked for, else the page of the list that starts at `cursor`. Valid until the next clear.
  // Throws AnalyticsError::missing for a cursor that no answer gave.
  std::string_view page(const std::optional<std::string>& cursor,
                        std::size_t limit = answerTextLimit);

 private:
  // Where a page field goes in the whole answer: before the member written at `at`, or before
  // the closing brace.
  struct FieldPlace {
    std::string_view key;
    std::optional<std::size_t> at;
    bool first = false;  // no member comes before it
  };
  void placeFieldsBefore(std::string_view key);
  std::size_t entryBegin(std::size_t entry) const;

  std::string draft_;  // the whole answer as written
  std::string page_;
  AnswerJSONWriter writer_{draft_};
  bool closed_ = false;
  bool anyMember_ = false;
  std::optional<std::size_t> listBegin_;  // just after the list's '['
  std::size_t listEnd_ = 0;               // at its ']'
  std::vector<std::size_t> entryEnds_;
  std::vector<std::size_t> entrySizes_;
  FieldPlace cursorPlace_{.key = "next_cursor"};
  FieldPlace remainingPlace_{.key = "remaining"};
};

}  // namespace quillmar
