// The session against the real Python peer over a Unix-domain socket: registration, the
// page it sends, an event that the peer answers with a patch.

#include <gtest/gtest.h>

#include "support/python_peer.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::PythonPeer;
using testing::SessionHarness;

TEST(SessionPeerTest, ClickRoundTripThroughThePythonPeer) {
  PythonPeer peer;
  ASSERT_TRUE(peer.waitListening()) << peer.error();
  SessionHarness::Setup setup;
  setup.pageUrl = peer.socketPath();
  setup.realChannels = true;
  SessionHarness h(setup);
  h.start();
  ASSERT_TRUE(h.runLoopUntil([&] { return !h.backend->isLoading(); }));
  EXPECT_EQ(h.backend->error(), "");

  auto page = h.backend->page();
  EXPECT_EQ(page->get<std::string>("title", ""), "Zorv peer");
  auto controls = page->children("controls");
  ASSERT_EQ(controls.size(), 2u);
  auto text = controls[0];
  auto button = controls[1];
  EXPECT_EQ(text->get<std::string>("value", ""), "Clicks: 0");

  int rebuilds = 0;
  auto listener = text->addListener([&] { ++rebuilds; });
  button->triggerEvent("click");
  button->triggerEvent("click");
  ASSERT_TRUE(h.runLoopUntil([&] { return text->get<std::string>("value", "") == "Clicks: 2"; }))
      << text->get<std::string>("value", "");
  EXPECT_EQ(rebuilds, 2);
  text->removeListener(listener);
}

}  // namespace
}  // namespace zorv
