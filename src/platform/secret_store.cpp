/*
 * Looks up, stores and clears passwords by account in the Secret Service through libsecret, with a
 * time limit on each call. A request passes ready(), runs as an asynchronous call on a private
 * GLib context until the answer or the deadline, and is then finished for its result or error. A
 * missing bus, a timeout or a service error sets a flag that makes later requests return at once,
 * so an absent service costs one wait and one message. Built without libsecret, the first request
 * gives up straight away.
 */
#include "platform/secret_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#if __has_include(<libsecret/secret.h>)
#define OZ_HAVE_LIBSECRET 1
#include <libsecret/secret.h>
#endif

namespace oz::platform {

#ifdef OZ_HAVE_LIBSECRET
namespace {

// Entries are matched by the schema's name and the "pseudo" attribute; changing either would leave
// passwords already stored unfound. The null name ends the attribute list.
const SecretSchema* passwordSchema() {
  static const SecretSchema schema = {
      "org.ozzelfiesta.Password",
      SECRET_SCHEMA_NONE,
      {{"pseudo", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// One asynchronous call. Its state lives on the heap, shared with the completion, so a call
// given up on can still complete later without touching freed memory.
struct Call {
  bool done = false;
  bool timedOut = false;  // cancelled by us: the service did not answer in time
  GAsyncResult* result = nullptr;
  ~Call() {
    if (result) g_object_unref(result);
  }
};

// Takes over the heap-held shared pointer made in runBounded() and drops it on return. The result
// is only lent for the length of the callback, so it needs a reference of its own.
void onReady(GObject*, GAsyncResult* res, gpointer data) {
  std::unique_ptr<std::shared_ptr<Call>> holder(static_cast<std::shared_ptr<Call>*>(data));
  (*holder)->result = G_ASYNC_RESULT(g_object_ref(res));
  (*holder)->done = true;
}

// Does nothing but end a blocking iteration, so that the loop looks at the clock again.
gboolean wake(gpointer) {
  return G_SOURCE_REMOVE;
}

// Starts a call on the private context and runs that context until the call completes or the
// time is up (then the call is cancelled, and given half a second more to say so).
template <class Start>
std::shared_ptr<Call> runBounded(GMainContext* ctx, int timeoutMs, Start start) {
  // GLib delivers a call's completion on the context that was the thread's default when it
  // started, so this comes before start(). A private context also keeps the wait from running
  // unrelated callbacks.
  g_main_context_push_thread_default(ctx);
  GCancellable* cancel = g_cancellable_new();
  auto call = std::make_shared<Call>();
  start(cancel, new std::shared_ptr<Call>(call));
  gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  bool cancelled = false;
  while (!call->done) {
    gint64 now = g_get_monotonic_time();
    // The first expiry cancels, the second leaves the loop. With a limit of 3000 ms, the cancel
    // comes at about 3 s and the return by about 3.5 s.
    if (now >= deadline) {
      if (cancelled) break;
      g_cancellable_cancel(cancel);
      cancelled = true;
      // Stays set even if the call still completes in the extra time: callers then treat it as
      // unanswered.
      call->timedOut = true;
      deadline = now + 500 * 1000;
      continue;
    }
    // The division drops the fraction, so 400 µs left would give 0 ms and a busy loop; the + 1
    // makes it 1 ms. Without a timer the blocking iteration could wait past the deadline.
    GSource* timer = g_timeout_source_new(guint((deadline - now) / 1000 + 1));
    g_source_set_callback(timer, wake, nullptr, nullptr);
    g_source_attach(timer, ctx);
    g_main_context_iteration(ctx, TRUE);
    // Detaches the timer from the context; dropping the reference alone would leave it attached.
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  g_object_unref(cancel);
  g_main_context_pop_thread_default(ctx);
  if (!call->done) return nullptr;
  return call;
}

// Takes ownership of the error and frees it, so the caller must not use it afterwards.
std::string errorText(GError* error) {
  std::string text = error && error->message ? error->message : "no answer";
  if (error) g_error_free(error);
  return text;
}

}  // namespace
#endif

LibsecretStore::LibsecretStore(int timeoutMs) : timeoutMs_(timeoutMs) {
#ifdef OZ_HAVE_LIBSECRET
  context_ = g_main_context_new();
#endif
}

LibsecretStore::~LibsecretStore() {
#ifdef OZ_HAVE_LIBSECRET
  if (context_) g_main_context_unref(static_cast<GMainContext*>(context_));
#endif
}

// Only the first reason is printed; the flag is not cleared again here.
void LibsecretStore::giveUp(const std::string& why) {
  if (gaveUp_) return;
  gaveUp_ = true;
  std::fprintf(stderr, "ozzel-fiesta: the password will not be remembered (%s)\n", why.c_str());
}

bool LibsecretStore::ready() {
  if (gaveUp_) return false;
#ifndef OZ_HAVE_LIBSECRET
  giveUp("built without libsecret");
  return false;
#else
  if (!checkedBus_) {
    checkedBus_ = true;
    // Without a session bus address GLib would try to launch a bus of its own.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // Either an address in the environment or a socket named "bus" in the runtime directory will
    // do. The error code keeps an unreadable path from throwing: it counts as no bus.
    bool haveBus = (address && *address) ||
                   (runtime && *runtime &&
                    std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec));
    if (!haveBus) {
      giveUp("no D-Bus session bus");
      return false;
    }
  }
  return true;
#endif
}

// An empty result means no password stored or no service; the caller cannot tell which.
std::string LibsecretStore::lookup(const std::string& account) {
  if (!ready()) return {};
#ifdef OZ_HAVE_LIBSECRET
  auto call = runBounded(static_cast<GMainContext*>(context_), timeoutMs_,
                         [&](GCancellable* cancel, gpointer data) {
                           secret_password_lookup(passwordSchema(), cancel, onReady, data, "pseudo",
                                                  account.c_str(), nullptr);
                         });
  if (!call || call->timedOut) {
    giveUp("no Secret Service answers");
    return {};
  }
  GError* error = nullptr;
  gchar* found = secret_password_lookup_finish(call->result, &error);
  if (error) {
    giveUp("no Secret Service: " + errorText(error));
    return {};
  }
  std::string password = found ? found : "";
  if (found) secret_password_free(found);
  return password;
#else
  return {};
#endif
}

// An empty password clears the account's entry instead of storing an empty one.
bool LibsecretStore::store(const std::string& account, const std::string& password) {
  if (!ready()) return false;
#ifdef OZ_HAVE_LIBSECRET
  auto* ctx = static_cast<GMainContext*>(context_);
  std::shared_ptr<Call> call;
  if (password.empty()) {
    call = runBounded(ctx, timeoutMs_, [&](GCancellable* cancel, gpointer data) {
      secret_password_clear(passwordSchema(), cancel, onReady, data, "pseudo", account.c_str(),
                            nullptr);
    });
  } else {
    const std::string label = "Ozzel Fiesta password of " + account;
    call = runBounded(ctx, timeoutMs_, [&](GCancellable* cancel, gpointer data) {
      secret_password_store(passwordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                            password.c_str(), cancel, onReady, data, "pseudo", account.c_str(),
                            nullptr);
    });
  }
  if (!call || call->timedOut) {
    giveUp("no Secret Service answers");
    return false;
  }
  GError* error = nullptr;
  // The finish function must belong to the call that was started, hence the same test on password
  // as above.
  gboolean ok = password.empty() ? secret_password_clear_finish(call->result, &error)
                                 : secret_password_store_finish(call->result, &error);
  if (error) {
    giveUp("no Secret Service: " + errorText(error));
    return false;
  }
  // Clearing a password that was never stored reports false without an error.
  return password.empty() || ok;
#else
  (void)account;
  (void)password;
  return false;
#endif
}

}  // namespace oz::platform
