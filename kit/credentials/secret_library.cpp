#include "kit/credentials/secret_library.h"

#include "kit/system/loaded_library.h"

namespace quillmar {
namespace {

// GLib's own writer, set once while the library loads and before any message can arrive.
GLogWriterOutput (*defaultWriter)(GLogLevelFlags, const GLogField*, gsize, gpointer) = nullptr;

// Drops every GLib-based log message except fatal errors. GLib writes warnings to standard
// error and debug output to standard output, where the agent protocol runs.
GLogWriterOutput dropMessages(GLogLevelFlags level, const GLogField* fields, gsize count,
                              gpointer) {
  if (level & G_LOG_LEVEL_ERROR) return defaultWriter(level, fields, count, nullptr);
  return G_LOG_WRITER_HANDLED;
}

SecretLibrary load() {
  // GLib's functions are found through libsecret, which depends on them.
  const LoadedLibrary library("libsecret-1.so.0", "keyring");
  SecretLibrary secret{};
  library.resolve("secret_service_get_type", secret.service_get_type);
  library.resolve("secret_service_open_sync", secret.service_open_sync);
  library.resolve("secret_service_search_sync", secret.service_search_sync);
  library.resolve("secret_collection_for_alias_sync", secret.collection_for_alias_sync);
  library.resolve("secret_collection_get_locked", secret.collection_get_locked);
  library.resolve("secret_item_create_sync", secret.item_create_sync);
  library.resolve("secret_item_get_locked", secret.item_get_locked);
  library.resolve("secret_item_get_secret", secret.item_get_secret);
  library.resolve("secret_item_set_secret_sync", secret.item_set_secret_sync);
  library.resolve("secret_value_new", secret.value_new);
  library.resolve("secret_value_get", secret.value_get);
  library.resolve("secret_value_unref", secret.value_unref);
  library.resolve("g_cancellable_new", secret.cancellable_new);
  library.resolve("g_cancellable_cancel", secret.cancellable_cancel);
  library.resolve("g_dbus_error_strip_remote_error", secret.dbus_error_strip_remote_error);
  library.resolve("g_error_free", secret.error_free);
  library.resolve("g_hash_table_new_full", secret.hash_table_new_full);
  library.resolve("g_hash_table_insert", secret.hash_table_insert);
  library.resolve("g_hash_table_unref", secret.hash_table_unref);
  library.resolve("g_str_hash", secret.str_hash);
  library.resolve("g_str_equal", secret.str_equal);
  library.resolve("g_strdup", secret.str_dup);
  library.resolve("g_strndup", secret.strn_dup);
  library.resolve("g_free", secret.free);
  library.resolve("g_list_free_full", secret.list_free_full);
  library.resolve("g_object_unref", secret.object_unref);

  decltype(&::g_log_set_writer_func) setWriter = nullptr;
  library.resolve("g_log_set_writer_func", setWriter);
  library.resolve("g_log_writer_default", defaultWriter);
  setWriter(dropMessages, nullptr, nullptr);
  return secret;
}

}  // namespace

const SecretLibrary& secretLibrary() {
  static const SecretLibrary library = load();
  return library;
}

}  // namespace quillmar
