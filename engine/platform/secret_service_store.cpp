/*
 * Keeps named secrets in the desktop keyring through blocking libsecret calls that share one time
 * limit per operation. load(), store() and erase() each build a Session on the stack, whose
 * countdown starts at once, and pass it to open(), which fills in the schema, service and default
 * collection and sorts the outcome into a Probe. Unless that is Ready the operation ends there;
 * otherwise it uses the same Session for its own calls. The Session's destructor drops whatever
 * open() got as far as acquiring.
 */
#include "engine/platform/secret_service_store.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <libsecret/secret.h>

namespace engine {

namespace {

// Cancels every call under it once `ms` have passed on the wall clock.
class Deadline {
 public:
  // The countdown runs on its own thread because the libsecret calls block the caller. Cancelling
  // from there makes the blocked call return with a cancelled error, which is_silence()
  // recognises.
  explicit Deadline(int ms) : cancellable_(g_cancellable_new()) {
    thread_ = std::thread([this, ms] {
      std::unique_lock lock(mutex_);
      // With a predicate, wait_for returns done_ at the end, so a spurious wake-up goes back to
      // waiting and only a real time-out cancels.
      if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) {
        g_cancellable_cancel(cancellable_);
      }
    });
  }
  ~Deadline() {
    {
      // Set under the mutex, so the watcher cannot check done_, miss the notification and sleep
      // out the full time.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    // Joined before the unref below, since the thread may still be using cancellable_.
    thread_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  GCancellable* get() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// Tells errors that mean there is no service to talk to from errors of a service that exists. The
// error must not be null.
bool is_absent_error(const GError* error) {
  if (error->domain == G_DBUS_ERROR) {
    return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
           error->code == G_DBUS_ERROR_FILE_NOT_FOUND || error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED ||
           error->code == G_DBUS_ERROR_SPAWN_FAILED || error->code == G_DBUS_ERROR_SPAWN_CHILD_EXITED;
  }
  // The bus socket is gone or refuses us.
  return error->domain == G_IO_ERROR && (error->code == G_IO_ERROR_NOT_FOUND ||
                                         error->code == G_IO_ERROR_CONNECTION_REFUSED);
}

// Covers our own deadline (cancelled) as well as time-outs reported by GIO or D-Bus.
bool is_silence(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT);
}

}  // namespace

// What one operation holds. The pointers stay null until open() sets them, so an early return at
// any step cleans up correctly. The budget is shared: with 3000 ms, an open() that takes 2000
// leaves 1000 for all that follows.
struct SecretServiceStore::Session {
  explicit Session(int ms) : deadline(ms) {}
  ~Session() {
    if (collection) g_object_unref(collection);
    if (service) g_object_unref(service);
    if (schema) secret_schema_unref(schema);
  }
  Deadline deadline;
  SecretService* service = nullptr;
  SecretCollection* collection = nullptr;
  SecretSchema* schema = nullptr;
  GCancellable* cancel() const { return deadline.get(); }
  // Needs the schema that open() sets. The caller owns the returned table and must unref it.
  GHashTable* attributes(const std::string& name) const {
    return secret_attributes_build(schema, "name", name.c_str(), nullptr);
  }
};

SecretServiceStore::SecretServiceStore(std::string schema, int timeout_ms)
    : schema_name_(std::move(schema)), timeout_ms_(timeout_ms) {}

SecretServiceStore::~SecretServiceStore() = default;

bool SecretServiceStore::session_bus_present() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or unset runtime directory counts as no bus.
  if (!runtime || *runtime != '/') return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Must come back Ready before service or collection is used; on other results some of the
// session's pointers may still be null.
SecretServiceStore::Probe SecretServiceStore::open(Session& session) {
  // Without a bus GLib would try to start one (dbus-launch): never for this.
  if (!session_bus_present()) return Probe::Absent;
  session.schema = secret_schema_new(schema_name_.c_str(), SECRET_SCHEMA_NONE, "name", SECRET_SCHEMA_ATTRIBUTE_STRING,
                                     nullptr);
  GError* error = nullptr;
  // Frees the error as it classifies it, so it may be called once per error and only when one is
  // set.
  auto failed = [&error] {
    const Probe probe = is_absent_error(error) ? Probe::Absent : is_silence(error) ? Probe::Silent : Probe::Failed;
    g_error_free(error);
    return probe;
  };
  session.service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                             session.cancel(), &error);
  if (!session.service) return error ? failed() : Probe::Failed;
  // The shared session-bus connection would end the whole game when the bus goes away.
  g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(session.service)), FALSE);
  session.collection = secret_collection_for_alias_sync(session.service, SECRET_COLLECTION_DEFAULT,
                                                        SECRET_COLLECTION_NONE, session.cancel(), &error);
  // A null collection has two meanings, so the error is tested first: only without one is the
  // default alias simply unassigned.
  if (error) return failed();
  // A service without a default collection has nowhere to keep ours.
  if (!session.collection) return Probe::Absent;
  if (secret_collection_get_locked(session.collection)) return Probe::Locked;
  return Probe::Ready;
}

// All or nothing: an error on one name drops the values already read, so the caller never takes a
// partial set for the whole.
CredentialLoad SecretServiceStore::load(const std::vector<std::string>& names) {
  CredentialLoad out;
  Session session(timeout_ms_);
  const Probe probe = open(session);
  if (probe == Probe::Absent) {
    out.present = false;
    return out;
  }
  if (probe != Probe::Ready) {
    out.available = false;
    return out;
  }
  for (const std::string& name : names) {
    GError* error = nullptr;
    GHashTable* attributes = session.attributes(name);
    SecretValue* value = secret_service_lookup_sync(session.service, session.schema, attributes, session.cancel(), &error);
    g_hash_table_unref(attributes);
    if (error) {
      g_error_free(error);
      if (value) secret_value_unref(value);
      out.values.clear();
      out.available = false;
      return out;
    }
    // No value and no error means that no entry exists; the name is left out of the result.
    if (!value) continue;
    gsize size = 0;
    const gchar* text = secret_value_get(value, &size);
    // Built from the explicit size, so a value containing zero bytes is kept whole.
    out.values[name] = std::string(text, size);
    secret_value_unref(value);
  }
  return out;
}

bool SecretServiceStore::store(const std::string& name, const std::string& value) {
  Session session(timeout_ms_);
  if (open(session) != Probe::Ready) return false;
  GError* error = nullptr;
  GHashTable* attributes = session.attributes(name);
  SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
  const std::string label = schema_name_ + " " + name;
  const gboolean ok = secret_service_store_sync(session.service, session.schema, attributes, SECRET_COLLECTION_DEFAULT,
                                                label.c_str(), secret, session.cancel(), &error);
  secret_value_unref(secret);
  g_hash_table_unref(attributes);
  if (error) g_error_free(error);
  return ok && !error;
}

// True also when the entry did not exist; the return value of the clear call is therefore ignored
// and only the error decides.
bool SecretServiceStore::erase(const std::string& name) {
  Session session(timeout_ms_);
  if (open(session) != Probe::Ready) return false;
  GError* error = nullptr;
  GHashTable* attributes = session.attributes(name);
  // FALSE without an error: there was nothing to remove.
  secret_service_clear_sync(session.service, session.schema, attributes, session.cancel(), &error);
  g_hash_table_unref(attributes);
  if (!error) return true;
  g_error_free(error);
  return false;
}

}  // namespace engine
