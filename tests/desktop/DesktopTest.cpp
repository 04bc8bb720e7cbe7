// The menu entry, the AppStream file, the info options and the install tree.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
        "share/metainfo/com.pellucane.Velmora.metainfo.xml", "share/mime/packages/com.pellucane.Velmora.xml"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  // The house advert, where the installed app looks for its extensions.
  EXPECT_TRUE(fs::exists(prefix / INSTALL_LIBDIR / "velmora/extensions/pellucane.ane.ZucksExtension.so"));
  // The sound module, beside the extensions folder.
  EXPECT_TRUE(fs::exists(prefix / INSTALL_LIBDIR / "velmora/velmora-sound.so"));
  // The installed program is the built one and starts.
  const Output version = run("env QT_QPA_PLATFORM=none " + (prefix / "bin/velmora").string() + " --version");
  EXPECT_EQ(version.status, 0) << version.out;
  // The menu entry names an icon and a program that the install provides, and opens the problem
  // files whose types the install declares.
  const std::string entry = (prefix / "share/applications/com.pellucane.Velmora.desktop").string();
  EXPECT_EQ(run("grep -x 'Exec=velmora %F' " + entry).status, 0);
  const std::string mime = (prefix / "share/mime/packages/com.pellucane.Velmora.xml").string();
  for (const char* type : {"application/x-shogi-kif", "application/x-shogi-kifu", "application/x-shogi-csa"}) {
    EXPECT_EQ(run(std::string("grep -q 'MimeType=.*") + type + ";' " + entry).status, 0) << type;
    EXPECT_EQ(run(std::string("grep -q 'type=\"") + type + "\"' " + mime).status, 0) << type;
  }
  // The database tool reads the package file (it refuses a malformed one).
  if (run("command -v update-mime-database").status == 0) {
    EXPECT_EQ(run("update-mime-database " + (prefix / "share/mime").string()).status, 0);
  }
  fs::remove_all(prefix);
}

// Under any umask the install makes its folders 0755 and gives no one but
// the owner the right to change what it puts in place: the app loads code
// from its extensions folder.
TEST(Desktop, InstallModesDoNotFollowTheUmask) {
  for (const char* mask : {"000", "077"}) {
    SCOPED_TRACE(std::string("umask ") + mask);
    const fs::path prefix =
        fs::temp_directory_path() / ("velmora-install-umask-" + std::string(mask) + "-" + std::to_string(getpid()));
    fs::remove_all(prefix);
    // Part of the prefix made by the install too.
    const Output install = run(std::string("umask ") + mask + " && " + CMAKE_EXE +
                               " --install " BUILD_DIR " --prefix " + (prefix / "usr").string());
    ASSERT_EQ(install.status, 0) << install.out;
    const fs::path extensions = prefix / "usr" / INSTALL_LIBDIR / "velmora/extensions";
    ASSERT_TRUE(fs::is_directory(extensions));
    int folders = 0, files = 0;
    std::vector<fs::path> entries = {prefix / "usr"};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix / "usr")) entries.push_back(e.path());
    for (const fs::path& path : entries) {
      struct stat st;
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
      const unsigned mode = st.st_mode & 07777;
      if (S_ISDIR(st.st_mode)) {
        ++folders;
        EXPECT_EQ(mode, 0755u) << path << " is " << std::oct << mode;
      } else {
        ++files;
        ASSERT_TRUE(S_ISREG(st.st_mode)) << path;
        const bool program = path.parent_path().filename() == "bin";
        EXPECT_EQ(mode, program ? 0755u : 0644u) << path << " is " << std::oct << mode;
      }
    }
    EXPECT_GE(folders, 8);
    EXPECT_GE(files, 8);
    fs::remove_all(prefix);
  }
}

}  // namespace
