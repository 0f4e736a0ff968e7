#include "app/screens/agent_connection.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace quillmar {

QString agentExecutable() {
  const QString path = QCoreApplication::applicationFilePath();
  return path.isEmpty() ? QStringLiteral("Quillmar") : path;
}

QString agentCommand(const QString& executable) {
  return executable + QStringLiteral(" --mcp");
}

QString mcpSettingsSnippet(const QString& executable) {
  // Written by hand to keep "command" before "args", as clients document it; the path goes
  // through the JSON writer for its escapes.
  const QString array =
      QString::fromUtf8(QJsonDocument(QJsonArray{executable}).toJson(QJsonDocument::Compact));
  const QString path = array.mid(1, array.size() - 2);
  return QStringLiteral(
             "{\n"
             "  \"mcpServers\": {\n"
             "    \"quillmar\": {\n"
             "      \"command\": %1,\n"
             "      \"args\": [\"--mcp\"]\n"
             "    }\n"
             "  }\n"
             "}")
      .arg(path);
}

}  // namespace quillmar
