#include "kit/credentials/secret_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace quillmar {
namespace {

constexpr const char* kLibrary = "libsecret-1.so.0";

[[noreturn]] void unavailable(const char* what) {
  const char* reason = dlerror();
  throw std::runtime_error(std::string("The keyring library ") + kLibrary + " could not be " +
                           what + (reason ? std::string(": ") + reason : std::string(".")));
}

// GLib's functions are found through libsecret, which depends on them.
template <typename Function>
void resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) unavailable("used");
}

// Drops every GLib-based log message except fatal errors. GLib writes warnings to standard
// error and debug output to standard output, where the agent protocol runs.
GLogWriterOutput (*defaultWriter)(GLogLevelFlags, const GLogField*, gsize, gpointer) = nullptr;

GLogWriterOutput dropMessages(GLogLevelFlags level, const GLogField* fields, gsize count,
                              gpointer) {
  if (level & G_LOG_LEVEL_ERROR) return defaultWriter(level, fields, count, nullptr);
  return G_LOG_WRITER_HANDLED;
}

SecretLibrary load() {
  // Never closed: GLib's types and threads live until the process ends.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) unavailable("loaded");
  SecretLibrary secret{};
  resolve(library, "secret_service_get_type", secret.service_get_type);
  resolve(library, "secret_service_open_sync", secret.service_open_sync);
  resolve(library, "secret_service_search_sync", secret.service_search_sync);
  resolve(library, "secret_collection_for_alias_sync", secret.collection_for_alias_sync);
  resolve(library, "secret_collection_get_locked", secret.collection_get_locked);
  resolve(library, "secret_item_create_sync", secret.item_create_sync);
  resolve(library, "secret_item_get_locked", secret.item_get_locked);
  resolve(library, "secret_item_get_secret", secret.item_get_secret);
  resolve(library, "secret_item_set_secret_sync", secret.item_set_secret_sync);
  resolve(library, "secret_value_new", secret.value_new);
  resolve(library, "secret_value_get", secret.value_get);
  resolve(library, "secret_value_unref", secret.value_unref);
  resolve(library, "g_cancellable_new", secret.cancellable_new);
  resolve(library, "g_cancellable_cancel", secret.cancellable_cancel);
  resolve(library, "g_dbus_error_strip_remote_error", secret.dbus_error_strip_remote_error);
  resolve(library, "g_error_free", secret.error_free);
  resolve(library, "g_hash_table_new_full", secret.hash_table_new_full);
  resolve(library, "g_hash_table_insert", secret.hash_table_insert);
  resolve(library, "g_hash_table_unref", secret.hash_table_unref);
  resolve(library, "g_str_hash", secret.str_hash);
  resolve(library, "g_str_equal", secret.str_equal);
  resolve(library, "g_strdup", secret.str_dup);
  resolve(library, "g_strndup", secret.strn_dup);
  resolve(library, "g_free", secret.free);
  resolve(library, "g_list_free_full", secret.list_free_full);
  resolve(library, "g_object_unref", secret.object_unref);

  decltype(&::g_log_set_writer_func) setWriter = nullptr;
  resolve(library, "g_log_set_writer_func", setWriter);
  resolve(library, "g_log_writer_default", defaultWriter);
  setWriter(dropMessages, nullptr, nullptr);
  return secret;
}

}  // namespace

const SecretLibrary& secretLibrary() {
  static const SecretLibrary library = load();
  return library;
}

}  // namespace quillmar
