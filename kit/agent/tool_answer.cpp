#include "kit/agent/tool_answer.h"

#include <algorithm>
#include <array>

namespace quillmar {

void ToolAnswer::clear() {
  draft_.clear();
  page_.clear();
  writer_.restart();
  writer_.beginObject();
  closed_ = false;
  anyMember_ = false;
  listBegin_.reset();
  listEnd_ = 0;
  entryEnds_.clear();
  cursorPlace_.at.reset();
  remainingPlace_.at.reset();
}

AnswerJSONWriter& ToolAnswer::member(std::string_view key) {
  placeFieldsBefore(key);
  anyMember_ = true;
  return writer_.key(key);
}

AnswerJSONWriter& ToolAnswer::beginList(std::string_view key) {
  member(key).beginArray();
  listBegin_ = draft_.size();
  return writer_;
}

void ToolAnswer::endList() {
  listEnd_ = draft_.size();
  writer_.endArray();
}

std::string_view ToolAnswer::whole() {
  if (!closed_) {
    placeFieldsBefore({});  // those that come after every member: before the closing brace
    writer_.endObject();
    closed_ = true;
  }
  return draft_;
}

std::string_view ToolAnswer::page(const std::optional<std::string>& cursor, std::size_t limit) {
  const std::string_view all = whole();
  if (!listBegin_ || (!cursor && all.size() <= limit)) return all;

  const std::size_t count = entryEnds_.size();
  entrySizes_.clear();
  for (std::size_t i = 0; i < count; ++i) entrySizes_.push_back(entryEnds_[i] - entryBegin(i));
  const PageSpan span = pageSpan(all.size() - (listEnd_ - *listBegin_), entrySizes_, cursor, limit);

  // The whole answer with the page fields put in and the list cut to the page's entries.
  enum class Splice { cursor, remaining, list };
  std::array<std::pair<std::size_t, Splice>, 3> splices = {
      {{*cursorPlace_.at, Splice::cursor},
       {*remainingPlace_.at, Splice::remaining},
       {*listBegin_, Splice::list}}};
  std::sort(splices.begin(), splices.end());
  page_.clear();
  AnswerJSONWriter out(page_);
  std::size_t copied = 0;
  for (const auto& [at, splice] : splices) {
    page_.append(all.substr(copied, at - copied));
    copied = at;
    if (splice == Splice::list) {
      if (span.begin < span.end) {
        const std::size_t from = entryBegin(span.begin);
        page_.append(all.substr(from, entryEnds_[span.end - 1] - from));
      }
      copied = listEnd_;
      continue;
    }
    if (splice == Splice::cursor && span.end == count) continue;  // the last page has none
    const FieldPlace& place = splice == Splice::cursor ? cursorPlace_ : remainingPlace_;
    if (!place.first) page_.push_back(',');
    out.restart();
    out.key(place.key);
    if (splice == Splice::cursor) {
      out.string(cursorAt(span.end));
    } else {
      out.unsignedInteger(count - span.end);
    }
    if (place.first) page_.push_back(',');
  }
  page_.append(all.substr(copied));
  return page_;
}

// An empty `key` stands for the end of the object.
void ToolAnswer::placeFieldsBefore(std::string_view key) {
  for (FieldPlace* place : {&cursorPlace_, &remainingPlace_}) {
    if (place->at || (!key.empty() && key < place->key)) continue;
    place->at = draft_.size();
    place->first = !anyMember_;
  }
}

std::size_t ToolAnswer::entryBegin(std::size_t entry) const {
  return entry == 0 ? *listBegin_ : entryEnds_[entry - 1] + 1;  // after the comma
}

}  // namespace quillmar
