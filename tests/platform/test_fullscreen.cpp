// F11 on a display with no window manager (Xvfb): a request for fullscreen changes
// nothing there, so the toggle must see that and cover the display itself, and every
// press must go the way the window really is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/fullscreen.h"

using namespace oz::platform;

namespace {

// Child exit codes.
enum Result { Ok = 0, NoVideo = 10, FirstPressNotFull, SecondPressNotBack, ThirdPressNotFull };

double seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Lets the X server and SDL settle for `span` seconds, polling the toggle as the loop does.
void settle(FullscreenToggle& t, double span) {
  double end = seconds() + span;
  while (seconds() < end) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    t.poll(seconds());
    SDL_Delay(10);
  }
}

int pressThreeTimes() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoVideo;
  SDL_Window* w = SDL_CreateWindow("t", 40, 30, 320, 200, SDL_WINDOW_RESIZABLE);
  if (!w) return NoVideo;
  FullscreenToggle t(w);
  settle(t, 0.3);
  if (t.coversDisplay()) return FirstPressNotFull;
  t.toggle(seconds());
  settle(t, 1.0);
  if (!t.coversDisplay()) return FirstPressNotFull;
  t.toggle(seconds());
  settle(t, 1.0);
  int ww, wh;
  SDL_GetWindowSize(w, &ww, &wh);
  if (t.coversDisplay() || ww != 320 || wh != 200) {
    int x, y;
    SDL_GetWindowPosition(w, &x, &y);
    std::fprintf(stderr, "after the second press: %d,%d %dx%d flags %x\n", x, y, ww, wh,
                 SDL_GetWindowFlags(w));
    return SecondPressNotBack;
  }
  t.toggle(seconds());
  settle(t, 1.0);
  if (!t.coversDisplay()) return ThirdPressNotFull;
  return Ok;
}

int freeDisplay() {
  struct stat st;
  for (int n = 150; n < 250; ++n) {
    std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (stat(sock.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) return n;
  }
  return -1;
}

}  // namespace

TEST(Fullscreen, F11FollowsTheWindowWithoutAWindowManager) {
  if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  int n = freeDisplay();
  ASSERT_GE(n, 0);
  std::string display = ":" + std::to_string(n);
  pid_t server = fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
  struct stat st;
  for (int i = 0; i < 200 && stat(sock.c_str(), &st) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));

  // SDL and the X libraries run in a child that ends with _exit: their own allocations are
  // not ours to leak-check.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    _exit(pressThreeTimes());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_TRUE(WIFEXITED(status));
  int code = WEXITSTATUS(status);
  if (code == NoVideo) GTEST_SKIP() << "no X display";
  EXPECT_NE(code, FirstPressNotFull) << "the first F11 did not cover the display";
  EXPECT_NE(code, SecondPressNotBack) << "the second F11 did not bring the window back";
  EXPECT_NE(code, ThirdPressNotFull) << "the third F11 did not cover the display again";
  EXPECT_EQ(code, Ok);
}
