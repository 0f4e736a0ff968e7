#include "app/updates/update_check.h"

#include <chrono>

namespace quillmar {

std::optional<UpdateRelease> checkForUpdate(HttpSession& session, const UpdateSource& source,
                                            std::string_view currentVersion) {
  if (!source.feedURL.starts_with("https://") && !source.feedURL.starts_with("http://")) {
    throw UpdateError("The update feed address of this build is not an http or https address.");
  }
  HttpResponse response;
  try {
    response = session.send({.url = source.feedURL,
                             .timeout = std::chrono::seconds(30),
                             .kind = RequestKind::publicData});
  } catch (const HttpError& error) {
    throw UpdateError("The update feed could not be loaded: " + std::string(error.what()));
  }
  if (response.status != 200) {
    throw UpdateError("The update feed could not be loaded (HTTP " +
                      std::to_string(response.status) + ").");
  }
  UpdateRelease release = verifiedRelease(response.body, source.publicKey);
  if (compareVersions(release.version, currentVersion) <= 0) return std::nullopt;
  return release;
}

}  // namespace quillmar
