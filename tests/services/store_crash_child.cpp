// Writes and flushes the settings store in an endless loop, reporting each flush that returned on stdout
// as one line with its counter. The crash test kills it at random moments.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/services/settings_store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE_FILE\n", argv[0]);
        return 2;
    }
    vx::SettingsStore store(argv[1]);
    for (std::int64_t n = store.getInteger("counter") + 1;; ++n) {
        // One flush holds every value of round n, so a reader can check they belong together.
        store.setInteger("counter", n);
        store.setString("last", std::to_string(n));
        store.setBool("odd", n % 2 == 1);
        store.setFloat("half", float(n % 1000) * 0.5f);
        store.setString("slot_" + std::to_string(n % 8), "round " + std::to_string(n));
        if (!store.flush()) return 1;
        std::string line = std::to_string(n) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 1;
    }
}
