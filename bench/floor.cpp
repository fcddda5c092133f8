// The floor of the machine for one key: a program that puts its terminal in raw mode, then
// only reads a key and writes one byte back, until the terminal goes away. The benchmark
// runs it on the same pseudo-terminal with the same keys as classbook; what it costs a key
// is what any terminal program costs at the least.
#include <termios.h>
#include <unistd.h>

#include <csignal>

int main() {
  std::signal(SIGHUP, SIG_IGN);  // the end of the terminal ends the loop below instead
  termios raw{};
  if (tcgetattr(STDIN_FILENO, &raw) != 0) return 1;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;
  char key[256];
  while (read(STDIN_FILENO, key, sizeof key) > 0) {
    if (write(STDOUT_FILENO, "x", 1) != 1) return 1;
  }
  return 0;
}
