/*
 * Checks that a library is mapped into the process at its first use and not before, both when
 * several threads ask at once and in a forked child. The memory map in /proc tells whether it is
 * there. Both tests need a process in which nothing has used their library yet.
 */
#include "platform/processes/needed_library.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <thread>

#include "platform/processes/fiber.h"
#include "platform/secrets/sodium.h"
#include "support/testing.h"

namespace duzevu {
namespace {

bool Mapped(std::string_view library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(library) != line.npos) return true;
  }
  return false;
}

TEST(NeededLibrary, LoadsOnceOnFirstUseWhicheverThreadsAskAtOnce) {
  EXPECT_FALSE(Mapped("libsodium"));
  constexpr int kThreads = 8;
  std::atomic<bool> go = false;
  std::array<const Libsodium*, kThreads> tables;
  std::array<std::array<unsigned char, 32>, kThreads> sums;
  std::vector<std::thread> threads;
  // The threads spin until all have been created, so their first calls to Sodium fall close
  // together.
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      tables[i] = &Sodium();
      tables[i]->crypto_generichash(sums[i].data(), sums[i].size(), reinterpret_cast<const unsigned char*>("abc"), 3,
                                    nullptr, 0);
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(Mapped("libsodium"));
  const std::string kBlake2b256OfABC = "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319";
  for (int i = 0; i < kThreads; ++i) {
    // One address for all threads shows that they share a single table, and the right sums show
    // that none used it half filled.
    EXPECT_EQ(tables[i], tables[0]);
    std::string hex;
    for (unsigned char byte : sums[i])
      hex += "0123456789abcdef"[byte >> 4] + std::string(1, "0123456789abcdef"[byte & 15]);
    EXPECT_EQ(hex, kBlake2b256OfABC) << "thread " << i;
  }
}

Fiber sStart, sSecond;
int sVisits = 0;

TEST(NeededLibrary, LoadsInAChildMadeByFork) {
  EXPECT_FALSE(Mapped("libboost_context"));
  pid_t child = fork();
  if (child == 0) {
    // The fiber cannot return to a caller, so it ends by leaving for sStart, which resumes just
    // after SwitchTo.
    bool made = sSecond.Create(64 * 1024, [] {
      ++sVisits;
      sSecond.LeaveForGood(sStart);
    });
    if (made) sStart.SwitchTo(sSecond);
    // _exit ends the child without running the exit handlers it inherited from the test program.
    _exit(made && sVisits == 1 && Mapped("libboost_context") ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The child loaded the library into its own memory, so the parent's map is unchanged.
  EXPECT_FALSE(Mapped("libboost_context"));
}

}  // namespace
}  // namespace duzevu
