/*
 * Checks the parsers that pull memory size and processor name out of Linux /proc-style text, using
 * fixed strings, then one read of the real machine, which only passes on Linux.
 */
#include "engine/platform/device_facts.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Kilobytes divide by 1024 and round down: 16318412 kB is 15935.9 MiB, so 15935. A missing or
// non-numeric MemTotal gives 0.
TEST(DeviceFacts, MemoryIsWholeMibTruncated) {
  struct Case {
    const char* text;
    int64_t mib;
  } cases[] = {{"MemTotal:       16318412 kB\nMemFree: 1 kB\n", 15935},
               {"MemFree: 5 kB\nMemTotal: 2047 kB\n", 1},
               {"MemTotal: 1023 kB\n", 0},
               {"MemFree: 5 kB\n", 0},
               {"MemTotal: lots\n", 0},
               {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(meminfo_total_mib(c.text), c.mib) << c.text;
}

// The first "model name" wins over later ones, and "Hardware" serves when there is none.
TEST(DeviceFacts, ProcessorName) {
  EXPECT_EQ(cpuinfo_model("processor\t: 0\nmodel name\t: AMD Ryzen 7 5800X 8-Core Processor\nflags: x\n"
                          "model name\t: other\n"),
            "AMD Ryzen 7 5800X 8-Core Processor");
  EXPECT_EQ(cpuinfo_model("processor : 0\nHardware : BCM2835\n"), "BCM2835");
  EXPECT_EQ(cpuinfo_model("nothing here\n"), "");
}

TEST(DeviceFacts, ThisDesktop) {
  const DeviceFacts facts = read_device_facts();
  EXPECT_EQ(facts.platform, "Linux");
  EXPECT_FALSE(facts.os_version.empty());
  EXPECT_GT(facts.ram_mb, 0);
}

}  // namespace
}  // namespace engine
