// The capture application's default port. ctest serialises this with every other user of port 7690.
#include "KivamotTestProcess.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kivamot::test
{
TEST(CaptureAppDefaultPort, ListensOn7690OnLoopback)
{
    const auto App = FTestProcess::Start(CaptureAppPath(), {"--status-every", "0"});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->WaitForPort(), 7690) << App->Output();
    App->Signal(SIGTERM);
    EXPECT_EQ(App->Wait(), 0) << App->Output();
}
} // namespace kivamot::test
