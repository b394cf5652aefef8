/*
 * Checks how a web address is handed to an external opener program. A small script stands in for
 * the opener and records its arguments in a file, which the test waits for and compares. Addresses
 * that are not web addresses must be refused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Files.h"
#include "platform/online/desktop/DesktopDevice.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

namespace fs = std::filesystem;

// The opener gets the address as its only argument, untouched by any shell.
TEST(DeviceTest, OpenUrlPassesTheAddressAsOneArgument) {
    const fs::path folder = test::FreshFolder("opener");
    const fs::path opener = folder / "opener.sh";
    const fs::path out = folder / "args.txt";
    {
        std::ofstream script(opener);
        // The script writes to a temporary name and renames it at the end, so the wait below
        // cannot find a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    DesktopDevice device("1.2.3", opener.string());
    const std::string address =
        "https://example.com/p?a=1&b=$(touch${IFS}" + (folder / "pwned").string() + ");c|d`true`'q\"";
    ASSERT_TRUE(device.OpenUrl(address));
    // The opener may still be running when OpenUrl returns, so wait up to 500 * 10 ms, five
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(out).value_or("(no output)"), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_EQ(device.AppVersion(), "1.2.3");
}

TEST(DeviceTest, OpenUrlRefusesAnythingButWebAddresses) {
    DesktopDevice device("1", "/bin/true");
    for (const char* address : {"file:///etc/passwd", "--help", "javascript:alert(1)", ""})
        EXPECT_FALSE(device.OpenUrl(address)) << address;
}

}  // namespace
}  // namespace stepstone
