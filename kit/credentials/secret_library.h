#pragma once

// libsecret and the GLib functions the keyring needs, loaded the first time the keyring is used
// rather than when the program starts: with GLib, GIO and libgcrypt they are a dozen libraries
// that most agent sessions never touch, and mapping them costs the agent server a quarter of
// its start.
//
// `secretLibrary()` loads them once (thread-safe), silences GLib's log output for the process
// (in agent-server mode nothing but the program's own line may reach standard error) and
// returns the functions; it throws std::runtime_error naming the library when it cannot be
// loaded.

#include <libsecret/secret.h>

namespace quillmar {

struct SecretLibrary {
  decltype(&::secret_service_get_type) service_get_type;
  decltype(&::secret_service_open_sync) service_open_sync;
  decltype(&::secret_service_search_sync) service_search_sync;
  decltype(&::secret_collection_for_alias_sync) collection_for_alias_sync;
  decltype(&::secret_collection_get_locked) collection_get_locked;
  decltype(&::secret_item_create_sync) item_create_sync;
  decltype(&::secret_item_get_locked) item_get_locked;
  decltype(&::secret_item_get_secret) item_get_secret;
  decltype(&::secret_item_set_secret_sync) item_set_secret_sync;
  decltype(&::secret_value_new) value_new;
  decltype(&::secret_value_get) value_get;
  decltype(&::secret_value_unref) value_unref;

  decltype(&::g_cancellable_new) cancellable_new;
  decltype(&::g_cancellable_cancel) cancellable_cancel;
  decltype(&::g_dbus_error_strip_remote_error) dbus_error_strip_remote_error;
  decltype(&::g_error_free) error_free;
  decltype(&::g_hash_table_new_full) hash_table_new_full;
  decltype(&::g_hash_table_insert) hash_table_insert;
  decltype(&::g_hash_table_unref) hash_table_unref;
  decltype(&::g_str_hash) str_hash;
  decltype(&::g_str_equal) str_equal;
  decltype(&::g_strdup) str_dup;
  decltype(&::g_strndup) strn_dup;
  decltype(&::g_free) free;
  decltype(&::g_list_free_full) list_free_full;
  decltype(&::g_object_unref) object_unref;
};

const SecretLibrary& secretLibrary();

}  // namespace quillmar
