// The remembered password when no Secret Service answers: nothing is remembered, the player
// is told once, and the game never waits on the bus.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/secret_store.h"
#include "platform/store_fixture.h"

#if __has_include(<gio/gio.h>)
#include <gio/gio.h>
#define OZ_TEST_GIO 1
#endif

using oz::platform::LibsecretStore;
using oz::test::inChild;
using oz::test::TempFolder;
using oz::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Looks up, stores, looks up again: nothing remembered, one stderr line naming `why`.
void expectNothingRemembered(const std::string& why) {
  testing::internal::CaptureStderr();
  LibsecretStore store(500);
  EXPECT_EQ(store.lookup("ana"), "");
  EXPECT_FALSE(store.store("ana", "s3cret"));
  EXPECT_EQ(store.lookup("ana"), "");
  EXPECT_FALSE(store.available());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(why), std::string::npos) << err;
  EXPECT_EQ(err.find("s3cret"), std::string::npos) << err;
}

// A private session bus with nothing on it; stopped and reaped by the destructor.
struct PrivateBus {
  pid_t pid = -1;
  std::string address;
  explicit PrivateBus(const fs::path& dir) {
    fs::path socket = dir / "bus";
    fs::path config = dir / "bus.conf";
    writeFile(config,
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:path=" +
                  socket.string() +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>\n");
    pid = fork();
    if (pid == 0) {
      std::string arg = "--config-file=" + config.string();
      freopen("/dev/null", "w", stderr);  // its notes about resource limits
      execlp("dbus-daemon", "dbus-daemon", arg.c_str(), "--nofork", "--nopidfile",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fs::exists(socket)) address = "unix:path=" + socket.string();
  }
  ~PrivateBus() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace

TEST(SecretStore, NoSessionBusRemembersNothingAndSaysSoOnce) {
  TempFolder runtime;
  inChild([&] {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
    expectNothingRemembered("no D-Bus session bus");
  });
}

TEST(SecretStore, BusWithoutASecretServiceRemembersNothing) {
  TempFolder tmp;
  PrivateBus bus(tmp.path);
  if (bus.address.empty()) GTEST_SKIP() << "dbus-daemon cannot be started here";
  inChild([&] {
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    expectNothingRemembered("no Secret Service");
  });
}

#ifdef OZ_TEST_GIO
// A service that holds the name but never answers: the store gives up after its own time-out
// instead of the bus's much longer one.
TEST(SecretStore, ServiceThatNeverAnswersIsGivenUpOn) {
  TempFolder tmp;
  PrivateBus bus(tmp.path);
  if (bus.address.empty()) GTEST_SKIP() << "dbus-daemon cannot be started here";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(
        bus.address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GVariant* r =
        c ? g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", "RequestName",
                                        g_variant_new("(su)", "org.freedesktop.secrets", 0u),
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr)
          : nullptr;
    char ok = r ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    raise(SIGSTOP);  // holds the name, answers nothing
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ASSERT_EQ(ok, 1);
  inChild([&] {
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    expectNothingRemembered("no Secret Service answers");
  });
  kill(owner, SIGKILL);
  waitpid(owner, nullptr, 0);
}
#endif
