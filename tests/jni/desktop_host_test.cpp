// The desktop host: the exit question and the network check from the machine's interfaces.

#include "platform/desktop/desktop_host.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/message_box.h"
#include "platform/host/drawn_dialogs.h"

namespace {

// Stands in for the player: every question gets the answer fixed at construction, without waiting,
// and is counted.
class AnsweringBox final : public vx::MessageBox {
  public:
    explicit AnsweringBox(bool yes) : yes_(yes) {}
    int questions = 0;

  protected:
    void display(std::string_view, std::string_view) override {}
    // The comma operator counts the question first and then returns the fixed answer.
    bool ask(std::string_view, std::string_view) override { return ++questions, yes_; }

  private:
    bool yes_;
};

TEST(DesktopHost, TheExitQuestionQuitsOnlyOnYes) {
    for (bool yes : {true, false}) {
        AnsweringBox box(yes);
        int quits = 0;
        // Quitting is a function handed to the host, so the test can count it instead of ending
        // the process.
        vx::DesktopHost host(box, [&] { ++quits; });
        host.showExitPop();
        EXPECT_EQ(box.questions, 1);
        EXPECT_EQ(quits, yes ? 1 : 0);
    }
}

// With the game's drawn question installed the host asks that one, not a message box, and quits when the
// player leaves there.
TEST(DesktopHost, TheGamesDrawnExitQuestionTakesThePlaceOfTheBox) {
    // Holds the host's own "leave" function, so the test can decide when the player answers.
    std::function<void()> leave;
    int asked = 0;
    game::setDrawnExitQuestion([&](std::function<void()> onLeave) {
        ++asked;
        leave = std::move(onLeave);
    });
    // This box would say yes, so a host that wrongly asked it would quit at once and fail both the
    // `questions` and the `quits` check below.
    AnsweringBox box(true);
    int quits = 0;
    vx::DesktopHost host(box, [&] { ++quits; });
    host.showExitPop();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box.questions, 0);
    EXPECT_EQ(quits, 0) << "nothing ends before the player answers";
    ASSERT_TRUE(leave);
    leave();
    EXPECT_EQ(quits, 1);
    // The installed question refers to this test's local variables and outlives the host, so it
    // has to be removed before they go out of scope.
    game::setDrawnExitQuestion({});
}

struct Interface {
    unsigned flags;
    int family;  // AF_UNSPEC: no address
};

// Builds a getifaddrs-like list.
class InterfaceList {
  public:
    // Both vectors get their full size here and never grow, because the nodes point into them:
    // growing would move the elements and leave ifa_next and ifa_addr dangling. A copy of the list
    // would still point into the original.
    explicit InterfaceList(const std::vector<Interface>& interfaces)
        : nodes_(interfaces.size()), addrs_(interfaces.size()) {
        for (size_t i = 0; i < interfaces.size(); ++i) {
            nodes_[i].ifa_flags = interfaces[i].flags;
            addrs_[i].ss_family = sa_family_t(interfaces[i].family);
            nodes_[i].ifa_addr =
                interfaces[i].family == AF_UNSPEC ? nullptr : reinterpret_cast<sockaddr*>(&addrs_[i]);
            // The last node ends the list with null. With two interfaces, node 0 points to node 1
            // and node 1 to nothing.
            nodes_[i].ifa_next = i + 1 < interfaces.size() ? &nodes_[i + 1] : nullptr;
        }
    }
    // An empty list has a null head, which is what the "no interfaces" row passes on.
    const ifaddrs* head() const { return nodes_.empty() ? nullptr : &nodes_[0]; }

  private:
    std::vector<ifaddrs> nodes_;
    std::vector<sockaddr_storage> addrs_;
};

TEST(DesktopHost, ConnectedMeansAnInterfaceBeyondLoopbackThatIsUpRunningAndAddressed) {
    constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        std::vector<Interface> interfaces;
        bool connected;
    };
    // Each false row with an interface breaks one condition. IFF_UP alone fails for want of
    // IFF_RUNNING, and AF_PACKET has an address, but not an IP one.
    const Case cases[] = {
        {"no interfaces", {}, false},
        {"loopback only", {{kLive | IFF_LOOPBACK, AF_INET}, {kLive | IFF_LOOPBACK, AF_INET6}}, false},
        {"ethernet with IPv4", {{kLive | IFF_LOOPBACK, AF_INET}, {kLive, AF_INET}}, true},
        {"ethernet with IPv6 only", {{kLive, AF_INET6}}, true},
        {"up but not running (no cable)", {{IFF_UP, AF_INET}}, false},
        {"running but down", {{IFF_RUNNING, AF_INET}}, false},
        {"link layer entry only", {{kLive, AF_PACKET}}, false},
        {"no address", {{kLive, AF_UNSPEC}}, false},
    };
    for (const Case& c : cases) {
        InterfaceList list(c.interfaces);
        EXPECT_EQ(vx::hasNetworkInterface(list.head()), c.connected) << c.what;
    }
}

}  // namespace
