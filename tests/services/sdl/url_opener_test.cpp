// The desktop link opener answers what really happened: with no opener on the PATH, or one that fails,
// the link counts as not opened, so the game keeps the popup up and stores nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/sdl_url_opener.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

class PathFor {
  public:
    explicit PathFor(const std::filesystem::path& folder) : saved_(getenv("PATH") ? getenv("PATH") : "") {
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathFor() { setenv("PATH", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

class Opener : public SdlUrlOpener {
  public:
    using SdlUrlOpener::launch;
};

void writeOpener(const std::filesystem::path& folder, const std::string& body) {
    const auto file = folder / "xdg-open";
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

TEST(DesktopUrlOpener, ReportsWhetherTheDesktopOpenerTookTheLink) {
    struct Case {
        const char* what;
        const char* opener;  // nullptr: none on the PATH
        bool opened;
    };
    const Case cases[] = {
        {"no opener", nullptr, false},
        {"opener fails", "exit 3", false},
        {"opener takes it", "[ \"$1\" = 'mailto:a@b.example?cc=&subject=x y' ] && exit 0; exit 9", true},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        if (c.opener) writeOpener(folder.path(), c.opener);
        PathFor path(folder.path());
        test::Captured captured;
        Opener opener;
        EXPECT_EQ(opener.launch("mailto:a@b.example?cc=&subject=x y"), c.opened) << c.what;
        EXPECT_EQ(captured.logs.size(), c.opened ? 0u : 1u) << c.what;
    }
}

}  // namespace
}  // namespace vx
