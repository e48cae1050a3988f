// Ports as the player types them and as the settings and the server list carry them.
#include <gtest/gtest.h>

#include "Shell/PortText.h"

namespace
{
struct PortCase
{
    const char* text;
    bool admitted;  // while typing
    int port;       // 0: names no port
};
}  // namespace

TEST(PortText, AdmitsOnlyTheEmptyTextAndThePortsOneTo65535)
{
    const PortCase cases[] = {
        {"", true, 0},        {"1", true, 1},          {"7896", true, 7896},   {"65535", true, 65535},
        {"65536", false, 0},  {"99999", false, 0},     {"0", false, 0},        {"00", false, 0},
        {"07896", false, 0},  {"-1", false, 0},        {"+80", false, 0},      {" 80", false, 0},
        {"80 ", false, 0},    {"8a", false, 0},        {"123456", false, 0},   {"4294967297", false, 0},
        {"6553\xd9\xa5", false, 0},  // an Arabic-Indic digit is no decimal digit here
    };
    for (const PortCase& c : cases)
    {
        EXPECT_EQ(isPortText(c.text), c.admitted) << '"' << c.text << '"';
        std::optional<uint16_t> port = parsePort(c.text);
        EXPECT_EQ(port.value_or(0), c.port) << '"' << c.text << '"';
    }
}

TEST(PortText, ListEntriesOutsideThePortRangeNameNoPort)
{
    const std::pair<long, int> cases[] = {{1, 1}, {65535, 65535}, {0, 0}, {-7896, 0}, {65536, 0}, {72432, 0}};
    for (const auto& [value, port] : cases)
        EXPECT_EQ(validPort(value).value_or(0), port) << value;
}
