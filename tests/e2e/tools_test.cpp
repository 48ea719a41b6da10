// End to end: the script a newcomer runs first. On a fresh machine
// tools/demo says what it does while it installs and builds, with the
// build's own progress, and Zelto starts on a clean terminal: no key
// pressed while waiting reaches it. The machine is stood in for: apt-get,
// dpkg-query, sudo and cmake are stubs in a folder of the test's own, and so
// is the program.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/e2e/harness.h"

namespace {

using e2e::Session;
using e2e::TempDir;

void script(const TempDir& dir, const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body);
    ::chmod(dir.file(name).c_str(), 0755);
}

// A copy of the scripts under test beside the stand-ins for what they call.
void fresh_machine(const TempDir& dir) {
    for (const char* folder : {"root", "root/tools", "root/examples", "root/build", "bin", "demo"})
        ::mkdir(dir.file(folder).c_str(), 0755);
    for (const std::string tool : {"tools/setup", "tools/demo"}) {
        dir.copy_in(e2e::source_path(tool), "root/" + tool);
        ::chmod(dir.file("root/" + tool).c_str(), 0755);
    }
    dir.write("root/examples/ZELTO.ZLT", "A\r\n");
    script(dir, "bin/dpkg-query", "exit 1\n");  // nothing is installed yet
    script(dir, "bin/sudo", "exec \"$@\"\n");
    // What apt-get and dpkg print for each package.
    script(dir, "bin/apt-get", R"sh([ "$1" = update ] && exit 0
for p in "$@"; do
  case "$p" in -* | install) continue ;; esac
  echo "Selecting previously unselected package $p."
  echo "Preparing to unpack .../$p.deb ..."
  echo "Unpacking $p (1.0) ..."
  echo "Setting up $p (1.0) ..."
done
)sh");
    // The build goes on until the test lets it end.
    script(dir, "bin/cmake", R"sh(case " $* " in
  *" --build "*)
    echo "[ 50%] Building CXX object app/main.cpp.o"
    while [ ! -e "$BUILT" ]; do sleep 0.05; done
    echo "[100%] Built target zelto" ;;
  *) echo "-- Configuring done" ;;
esac
)sh");
    // Zelto's stand-in tells the keys waiting for it when it starts.
    script(dir, "root/build/zelto", R"sh(stty -icanon -echo min 0 time 0
printf 'zelto: keys waiting [%s]\n' "$(dd bs=64 count=1 2>/dev/null | od -An -c | tr -d ' \n')"
)sh");
}

TEST(DemoE2e, ItSaysWhatItDoesAndZeltoStartsWithNoKeysWaiting) {
    TempDir dir;
    fresh_machine(dir);
    const char* path = std::getenv("PATH");
    e2e::Options o = e2e::shell("exec bash '" + dir.file("root/tools/demo") + "'");
    o.cwd = dir.path();
    o.env = {{"PATH", dir.file("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
             {"ZELTO_DEMO_DIR", dir.file("demo")},
             {"BUILT", dir.file("built")}};
    Session s(o);
    ASSERT_TRUE(s.wait_output("[ 50%] Building CXX object", 0, 10000));  // the build's own progress, as it runs
    const std::string before = s.output();
    for (std::string_view said : {"demo: setting up and building", "setup: installing g++ cmake", "setup:   g++\r\n",
                                  "setup:   libvterm-dev\r\n", "setup: configuring the build in build",
                                  "-- Configuring done", "setup: building with"})
        EXPECT_NE(before.find(said), std::string::npos) << said << "\n" << e2e::escaped(before);
    EXPECT_EQ(before.find("Preparing to unpack"), std::string::npos) << "one line a package";

    // Enter, and an Esc at the start of a line, pressed while the build runs.
    s.type("\r\x1bx");
    ASSERT_TRUE(s.wait_output("^[x", before.size()));  // echoed: the terminal has them
    dir.write("built", "");
    EXPECT_EQ(s.wait_exit(10000), 0);
    const std::string after = s.output_since(before.size());
    EXPECT_NE(after.find("setup: built build/zelto"), std::string::npos) << e2e::escaped(after);
    EXPECT_NE(after.find("demo: starting Zelto in " + dir.file("demo")), std::string::npos) << e2e::escaped(after);
    EXPECT_NE(after.find("zelto: keys waiting []"), std::string::npos) << e2e::escaped(after);
    EXPECT_NE(after.find("The demo's folder: " + dir.file("demo")), std::string::npos);
}

}  // namespace
