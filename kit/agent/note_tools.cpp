#include "kit/agent/note_tools.h"

#include "kit/agent/mcp_server.h"
#include "kit/agent/period_arguments.h"
#include "kit/agent/tool_arguments.h"
#include "kit/changes/note_changes.h"
#include "kit/network/analytics_error.h"
#include "kit/workspace/period.h"

namespace quillmar {

using nlohmann::json;

json noteJSON(const Note& note) {
  return {{"note_id", note.id.string()},
          {"day", note.day},
          {"last_day", note.endDay()},
          {"text", note.text},
          {"site_ids", note.subjects},
          {"author", note.author},
          {"written_at", formatTimestamp(note.at)},
          {"automatic", note.automatic()}};
}

json addNote(MCPServer& server, const Workspace&, const json& arguments, int) {
  // Braced initialisers run in order, so the first missing argument is the one named.
  const NoteDraft draft{.text = requiredArgument(arguments, "text"),
                        .day = requiredArgument(arguments, "day"),
                        .lastDay = stringArgument(arguments, "last_day"),
                        .subjects = subjectArgument(arguments)};
  return {{"note_id", addNote(server.changes(), draft)}};
}

json listNotes(MCPServer& server, const Workspace& workspace, const json& arguments, int days) {
  const std::optional<DayKey> start = dayArgument(arguments, "start");
  const std::optional<DayKey> end = dayArgument(arguments, "end");
  // The last `days` days, or those ending with "end"; without "end", notes of today and of days
  // ahead (a planned launch) are listed too. "end" may lie ahead as well.
  std::string first = Period::lastDays(days, server.store().clock()).firstKey();
  std::string last = "9999-12-31";
  if (end) {
    last = end->text();
    first = DayKey(end->day() - std::chrono::days{days - 1}).text();
  }
  if (start) first = start->text();
  if (first > last) throw AnalyticsError::missing("start must not be after end.");
  json notes = json::array();
  for (const Note& note : notesWithin(workspace.notes, subjectArgument(arguments), first, last)) {
    notes.push_back(noteJSON(note));
  }
  return {{"notes", std::move(notes)}};
}

json removeNote(MCPServer& server, const Workspace&, const json& arguments, int) {
  removeNote(server.changes(), requiredArgument(arguments, "note_id"));
  return {{"ok", true}};
}

}  // namespace quillmar
