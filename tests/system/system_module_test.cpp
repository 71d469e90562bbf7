/*
 * Exercises the system object's services against real surroundings: a copied program with
 * translation folders beside it, the process environment, a redirected standard error, a pipe and
 * a stand-alone log socket. The fixture holds the system object and a helper that reads a variable
 * back along with a sign of its encoding. String table parsing and language choice are tested by
 * themselves. The environment, the descriptors and the pointer and pen globals belong to the whole
 * process, so the tests that redirect standard error or change the pointer and pen put them back
 * themselves.
 */
#include "system/system_module.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include "platform/devices/input_source.h"
#include "platform/text/localized_strings.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

class SystemModule : public testing::Test {
 protected:
  std::string Variable(const char* name) { return Variable(Text(name)); }
  std::string Variable(const string& name) {
    string value = string::Adopt(SystemGetEnvVariable(system_.get(), name.get()));
    // The prefix makes the result's encoding part of the comparison: a plain or unset variable
    // must come back as ASCII, while "zoë" must not.
    return value.Encoding() == kEncodingASCII ? "ascii:" + UTF8Of(value) : UTF8Of(value);
  }

  Ref<RuntimeObject> system_ = Adopt(getSystemObject());
};

TEST_F(SystemModule, RunsAsACopiedProgramWithItsTranslations) {
  TemporaryFolder folder;
  // The program is copied so that the folder it runs from is the temporary one, where the
  // translations are placed next to it.
  fs::copy_file(Built("tests/system_facts"), folder / "facts");
  fs::create_directories(folder / "fr.lproj");
  // UTF-16 with a byte-order mark, as the usual tools write it.
  std::u16string table = u"\uFEFF/* a comment */ \"greeting\" = \"bonjour \\\"l\u00E0\\\"\";\n// more\n";
  // Each char16_t is written as two bytes in the machine's own order, and the mark at the front
  // tells the reader which order that is.
  WriteWholeFile(folder / "fr.lproj/Localizable.strings",
                 std::string_view(reinterpret_cast<const char*>(table.data()), table.size() * 2));

  // LC_ALL would override LANG, so it is emptied. There is no fr_CA folder, so the lookup has to
  // go on to fr; the German run below finds no table and prints the default "hello".
  auto result = RunProcess({"env", "LANG=fr_CA.UTF-8", "LC_ALL=", (folder / "facts").string(), "a", "b c", "zoë"});
  EXPECT_EQ(result.output, (folder / "facts").string() + " a b c zoë\nbonjour \"là\"\nfallback\n");
  result = RunProcess({"env", "LANG=de_DE.UTF-8", "LC_ALL=", (folder / "facts").string()});
  EXPECT_EQ(result.output, (folder / "facts").string() + "\nhello\nfallback\n");
}

TEST(StringTables, ReadTheUsualForms) {
  // An entry that breaks the grammar ends the reading, but the pairs before it stay: with no
  // semicolon after "2", both "b" and "c" are lost and "a" is kept. A key with no value stands for
  // itself. The last case gives its length, 18 bytes, because its zero bytes would otherwise end
  // the literal early.
  struct {
    std::string bytes;
    StringTable pairs;
  } cases[] = {
      {"\"a\" = \"1\";\n\"b\"=\"two words\" ; ", {{"a", "1"}, {"b", "two words"}}},
      {"\xEF\xBB\xBF\"k\" = \"caf\\u00e9\\n\\t\";", {{"k", "caf\xC3\xA9\n\t"}}},
      // A character beyond the first 65,536 is escaped as its UTF-16 pair; half of a pair alone is no character.
      {"\"k\" = \"\\UD83D\\UDE00!\";", {{"k", "\xF0\x9F\x98\x80!"}}},
      {"\"k\" = \"\\ud83d-\\UDE00\";", {{"k", "\xEF\xBF\xBD-\xEF\xBF\xBD"}}},
      {"bare.key = value_1; /* x */ \"alone\";", {{"bare.key", "value_1"}, {"alone", "alone"}}},
      {"\"a\" = \"1\"; \"b\" = \"2\" \"c\" = \"3\";", {{"a", "1"}}},
      {"\"a\" = \"unfinished", {}},
      {"\"a\" = \"1\"; /* open", {{"a", "1"}}},
      {std::string("\xFE\xFF\0\"\0k\0\"\0=\0\"\0v\0\"\0;", 18), {{"k", "v"}}},
  };
  for (auto& [bytes, pairs] : cases) EXPECT_EQ(ParseStringTable(bytes), pairs) << bytes;

  // The codeset and the modifier are dropped, then the full name comes before the bare language,
  // and the given fallback comes last. C and POSIX name no language, and an empty fallback adds
  // nothing.
  EXPECT_THAT(PreferredLanguages("pt_BR.UTF-8@euro", "en"), ElementsAre("pt_BR", "pt", "en"));
  EXPECT_THAT(PreferredLanguages("C.UTF-8", "en"), ElementsAre("en"));
  EXPECT_THAT(PreferredLanguages("POSIX", ""), ElementsAre());
}

TEST_F(SystemModule, ReadsAndSetsTheEnvironment) {
  SystemSetEnvVariable(system_.get(), Text("DUZEVU_PLAIN").get(), Text("value").get());
  SystemSetEnvVariable(system_.get(), Text("DUZEVU_WIDE", kEncodingUTF16).get(), Text("zoë").get());
  EXPECT_EQ(Variable("DUZEVU_PLAIN"), "ascii:value");
  EXPECT_EQ(Variable("DUZEVU_WIDE"), "zoë");
  EXPECT_EQ(Variable("DUZEVU_NEVER_SET"), "ascii:");
  EXPECT_EQ(Variable(""), "ascii:");

  // A nil value leaves the variable set but empty; it does not remove it.
  SystemSetEnvVariable(system_.get(), Text("DUZEVU_PLAIN").get(), nullptr);
  ASSERT_NE(getenv("DUZEVU_PLAIN"), nullptr);
  EXPECT_STREQ(getenv("DUZEVU_PLAIN"), "");
  SystemSetEnvVariable(system_.get(), nullptr, Text("ignored").get());
  // The C library would end this name at its NUL and set "A" instead, so the name must be refused
  // whole.
  SystemSetEnvVariable(system_.get(), string(std::string_view("A\0B", 3), kEncodingASCII).get(), Text("x").get());
  EXPECT_EQ(getenv("A"), nullptr);
}

// The environment is shared with every program this one starts, which read it as UTF-8.
TEST_F(SystemModule, SetsValuesOfEveryEncodingAsUTF8AndTakesNoNameWithAnEqualsSign) {
  // Text in a known encoding is converted before it is stored. Bytes of unknown encoding go
  // through as they are, even when they are not valid UTF-8.
  struct {
    string value;
    const char* bytes;
  } cases[] = {
      {Text("zoë", kEncodingUTF16), "zo\xC3\xAB"},        {Text("wide", kEncodingUTF32), "wide"},
      {Text("café", kEncodingMacRoman), "caf\xC3\xA9"},   {Text("日本", 2080), "\xE6\x97\xA5\xE6\x9C\xAC"},
      {string("\xFF\xFE", kEncodingUnknown), "\xFF\xFE"},
  };
  for (const auto& [value, bytes] : cases) {
    SystemSetEnvVariable(system_.get(), Text("DUZEVU_VALUE").get(), value.get());
    EXPECT_STREQ(getenv("DUZEVU_VALUE"), bytes) << bytes;
  }

  // No variable has such a name, though the C library would read the tail of one that begins so.
  setenv("DUZEVU_KEY", "name=value", true);
  EXPECT_EQ(Variable("DUZEVU_KEY=name"), "ascii:");
  SystemSetEnvVariable(system_.get(), Text("DUZEVU_KEY=name").get(), Text("other").get());
  EXPECT_STREQ(getenv("DUZEVU_KEY"), "name=value");
  // Nor one that its encoding cannot read, which would become the name with a "?".
  string unreadable(std::string_view("DUZEVU_KEY\x81", 11), 0x0A01);
  setenv("DUZEVU_KEY?", "another's", true);
  EXPECT_EQ(Variable(unreadable), "ascii:");
  SystemSetEnvVariable(system_.get(), unreadable.get(), Text("other").get());
  EXPECT_STREQ(getenv("DUZEVU_KEY?"), "another's");
}

TEST_F(SystemModule, LogsAtTheLevelsPriority) {
  // Levels 1000 to 1007 give priorities 0 to 7 by subtracting 1000. Anything outside that range
  // gives 6, including a bare 5.
  struct {
    int32_t level;
    int priority;
  } cases[] = {{1000, 0}, {1003, 3}, {1007, 7}, {1008, 6}, {5, 6}, {-1, 6}};
  for (auto [level, priority] : cases) EXPECT_EQ(SystemLogPriority(level), priority) << level;

  TemporaryFolder folder;
  // Text still buffered has to leave before the descriptor is switched, or it would end up in the
  // file.
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int file = open((folder / "errors").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  dup2(file, STDERR_FILENO);
  // The Mac Roman byte is expected back unconverted, followed by a newline. The nil message after
  // it must add nothing, not even an empty line.
  SystemDebugLogger(system_.get(), string("caf\x8E", kEncodingMacRoman).get());
  SystemDebugLogger(system_.get(), nullptr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(file);
  EXPECT_EQ(ReadWholeFile(folder / "errors"), "caf\x8E\n");
}

// Standard input shares its non-blocking flag with the other two streams when they are one terminal.
TEST_F(SystemModule, DebugLogOutlastsAFullNonBlockingStandardError) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  // This is far more than a pipe normally holds, so a non-blocking write is bound to find it full
  // before the message ends.
  const std::string message(1'000'000, 'x');
  // The child writes while the parent drains the pipe. One thread doing both could not read while
  // it waited for room to write.
  pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDERR_FILENO);
    fcntl(STDERR_FILENO, F_SETFL, O_NONBLOCK);
    SystemDebugLogger(system_.get(), string(message, kEncodingASCII).get());
    // Leaves at once, without running the exit handlers or flushing the buffers that the child
    // copied from the test program.
    _exit(0);
  }
  // The parent's copy of the writing end must go, since read reports the end only when no writer
  // is left.
  close(ends[1]);
  size_t received = 0;
  char block[4096];
  for (ssize_t count; (count = read(ends[0], block, sizeof block)) > 0;) received += count;
  close(ends[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(received, message.size() + 1);
}

TEST_F(SystemModule, WritesOneSyslogRecordForEachMessage) {
  // The records go to a socket of the test's own, put where the system log listens, in a mount namespace of its own.
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) GTEST_SKIP() << "no namespaces here";
  TemporaryFolder devices;
  // Mount changes are made private first, so that covering /dev below does not spread to the
  // namespace this one was copied from.
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  ASSERT_EQ(mount(devices.Path().c_str(), "/dev", nullptr, MS_BIND, nullptr), 0);
  int listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {.sun_family = AF_UNIX, .sun_path = "/dev/log"};
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  auto record = [&] {
    char buffer[512];
    // A message that was never sent shows as "none" instead of blocking the test.
    ssize_t length = recv(listener, buffer, sizeof buffer, MSG_DONTWAIT);
    return length < 0 ? std::string("none") : std::string(buffer, length);
  };
  std::string process = "[" + std::to_string(getpid()) + "]: ";
  SystemLogger(system_.get(), 1003, string("caf\x8E", kEncodingMacRoman).get());
  std::string error = record();
  EXPECT_TRUE(error.starts_with("<11>")) << error;  // the user's facility, at the error priority
  EXPECT_TRUE(error.ends_with(process + "caf\x8E")) << error;
  // Level 1008 is out of range and falls to priority 6, and with the user facility's 8 that makes
  // 14.
  SystemLogger(system_.get(), 1008, Text("done").get());
  EXPECT_TRUE(record().starts_with("<14>"));
  SystemLogger(system_.get(), 1000, nullptr);
  EXPECT_EQ(record(), "none");
  close(listener);
}

TEST_F(SystemModule, GivesTheConsolesFallbacks) {
  // Gestalt, KeyScript and the other fallbacks of what this system lacks are in the table of unsupported services.
  EXPECT_EQ(getMouseX(system_.get()), 0);
  EXPECT_FALSE(getMouseDown(system_.get()));
  gMouse.isDown = true;
  EXPECT_TRUE(getMouseDown(system_.get()));
  gMouse.isDown = false;

  // Only bits 3 and 31 are set. Indexes 32 and -1 lie outside the word and must answer false
  // instead of wrapping round to one of its bits.
  gTablet.buttons = 0x80000008;
  for (auto [index, pushed] : {std::pair{3, true}, {31, true}, {2, false}, {32, false}, {-1, false}}) {
    EXPECT_EQ(SystemGetPenButton(system_.get(), index), pushed) << index;
  }
  gTablet = {};
  EXPECT_EQ(SystemGetPenType(system_.get()), 0);

  auto quicktime = Adopt(systemGetQTInstallStatus(system_.get()));
  EXPECT_EQ(host::ClassNameOf(AsObject(quicktime.get())), "_QuicktimeInstallStatus");
  EXPECT_EQ(host::ClassNameOf(Adopt(SystemGetNetwork(system_.get())).get()), "Network");
  EXPECT_EQ(host::ClassNameOf(system_.get()), "_SystemClass");
}

}  // namespace
}  // namespace duzevu
