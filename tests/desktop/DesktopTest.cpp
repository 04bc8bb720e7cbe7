// The menu entry, the AppStream file, the info options and the install tree.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Output {
  int status = -1;
  std::string out;
};

// Runs a shell command and keeps its standard output and exit status.
Output run(const std::string& cmd) {
  Output r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool haveTool(const std::string& name) { return run("command -v " + name).status == 0; }

TEST(Desktop, TheMenuEntryAndTheAppStreamFileValidate) {
  if (!haveTool("desktop-file-validate") || !haveTool("appstreamcli"))
    GTEST_SKIP() << "desktop-file-utils or appstream not installed";
  const Output entry = run(std::string("desktop-file-validate ") + DATA_DIR "/com.pellucane.Velmora.desktop");
  EXPECT_EQ(entry.status, 0) << entry.out;
  EXPECT_EQ(entry.out, "") << "warnings count too";
  const Output meta = run(std::string("appstreamcli validate --no-net ") + METAINFO);
  EXPECT_EQ(meta.status, 0) << meta.out;
}

TEST(Desktop, VersionAndHelpAnswerWithoutAWindow) {
  // No display at all: the info options must not need one.
  const std::string exe = std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none ") + APP_EXE;
  const Output version = run(exe + " --version");
  EXPECT_EQ(version.status, 0) << version.out;
  EXPECT_EQ(version.out, std::string("velmora ") + PROJECT_VERSION_TEXT + "\n");
  const Output help = run(exe + " --help");
  EXPECT_EQ(help.status, 0) << help.out;
  EXPECT_NE(help.out.find("Usage: velmora"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

TEST(Desktop, InstallPutsTheAppItsEntryIconAndMetadataInPlace) {
  const fs::path prefix = fs::temp_directory_path() / ("velmora-install-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  const Output install = run(std::string(CMAKE_EXE) + " --install " BUILD_DIR " --prefix " + prefix.string());
  ASSERT_EQ(install.status, 0) << install.out;
  for (const char* f :
       {"bin/velmora", "bin/velmora-render", "bin/velmora-services", "share/applications/com.pellucane.Velmora.desktop",
        "share/icons/hicolor/scalable/apps/com.pellucane.Velmora.svg",
        "share/metainfo/com.pellucane.Velmora.metainfo.xml"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  // The house advert, where the installed app looks for its extensions.
  EXPECT_TRUE(fs::exists(prefix / INSTALL_LIBDIR / "velmora/extensions/pellucane.ane.ZucksExtension.so"));
  // The sound module, beside the extensions folder.
  EXPECT_TRUE(fs::exists(prefix / INSTALL_LIBDIR / "velmora/velmora-sound.so"));
  // The installed program is the built one and starts.
  const Output version = run("env QT_QPA_PLATFORM=none " + (prefix / "bin/velmora").string() + " --version");
  EXPECT_EQ(version.status, 0) << version.out;
  // The menu entry names an icon and a program that the install provides.
  const Output exec =
      run("grep -x 'Exec=velmora' " + (prefix / "share/applications/com.pellucane.Velmora.desktop").string());
  EXPECT_EQ(exec.status, 0);
  fs::remove_all(prefix);
}

}  // namespace
