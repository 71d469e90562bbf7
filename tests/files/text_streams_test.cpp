/*
 * Runs the text streams over files, pipes and a pseudo-terminal, and compares lines, positions and
 * written bytes. The fixture builds readers over a file or a pipe, and a second thread feeds the
 * pipes so that reader and writer can wait for each other. Line ends are tried in several
 * encodings, both when split on reading and when added on writing. Since the file readers share
 * one path, making another one replaces the file under the earlier.
 */
#include "files/streams/text_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "duzevu/console.h"
#include "platform/file_descriptor.h"
#include "streams/data_file.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

class TextStreams : public testing::Test {
 protected:
  Ref<TextInputStreamObject> Reading(std::string_view bytes) {
    WriteWholeFile(path, bytes);
    return NewTextInputStream(DataFile::OpenFromPath(Text(path), DataFile::kRead, nullptr));
  }

  // Gives the end to write to.
  static int ReadFromPipe(Ref<TextInputStreamObject>& stream) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    stream = NewInstance<TextInputStreamObject>(TextInputStreamClass());
    // The stream gets the read end; the write end is the caller's to close, and until then the
    // stream meets no end of data.
    TextInputStreamHandleCtor(stream.get(), ends[0], HandleTypeFileNumber);
    return ends[1];
  }

  // In pieces of an odd size, which split 16-bit units.
  static std::jthread Feed(int pipe, std::string_view bytes) {
    // The capture copies the view and not its bytes, so the bytes must outlive the thread. Callers
    // declare them before the jthread, which joins when it is destroyed.
    return std::jthread([=] {
      for (size_t at = 0; at < bytes.size();) at += write(pipe, &bytes[at], std::min<size_t>(bytes.size() - at, 333));
      // Without this the reader would wait forever for more.
      close(pipe);
    });
  }

  static std::vector<std::string> LinesOf(TextInputStreamObject* stream, TextEncoding encoding) {
    // The encoding has to be in place before the first read, since it decides which bytes end a
    // line.
    stream->encoding = Adopt(GetEncodingObjectFromCode(encoding));
    std::vector<std::string> lines;
    while (!TextInputStreamEOF(stream)) lines.push_back(TakeText(TextInputStreamReadLine(stream, nullptr)));
    EXPECT_EQ(TextInputStreamLastErrorGetter(stream), 0);
    return lines;
  }

  TemporaryFolder folder;
  std::string path = folder / "file";
};

TEST_F(TextStreams, SplitMixedLineEndsAcrossBufferBorders) {
  // The pattern's length is odd in every encoding, so the borders fall on each of its places in turn. In UTF-16 and
  // UTF-32 the characters U+0A0D and U+0D0A hold the bytes of line ends, and in EBCDIC U+008E is the byte 0x0A.
  const TextEncoding encodings[] = {kEncodingUTF8,  kEncodingUTF16,   kEncodingUTF16BE, kEncodingUTF16LE,
                                    kEncodingUTF32, kEncodingUTF32BE, kEncodingUTF32LE, 3074};
  for (TextEncoding encoding : encodings) {
    std::string inside = encoding == 3074 ? "\u008E" : "\u0A0D\u0D0A";
    std::vector<std::string> lines = {std::string(100'000, 'x')};
    std::string text = lines[0] + "\n";
    for (int i = 0; i < 50'000; ++i) {
      // Each round gives five lines: "a" ends at \r\n, the inner text at \n, the empty line at the
      // next \n, "b" at the first \r, and another empty line at \r\n. A \r directly before \r\n is
      // thus an end of its own.
      text += "a\r\n" + inside + "\n\nb\r\r\n";
      lines.insert(lines.end(), {"a", inside, "", "b", ""});
    }
    string bytes = Text(text, encoding);
    // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print from lists of 250,001
    // lines.
    EXPECT_TRUE(LinesOf(Reading(bytes.Bytes()).get(), encoding) == lines) << encoding;
    Ref<TextInputStreamObject> piped;
    std::jthread writer = Feed(ReadFromPipe(piped), bytes.Bytes());
    EXPECT_TRUE(LinesOf(piped.get(), encoding) == lines) << encoding;
  }
}

TEST_F(TextStreams, WaitForNoMoreThanALineOfAPipe) {
  Ref<TextInputStreamObject> stream;
  int pipe = ReadFromPipe(stream);
  // The pipe stays open with nothing behind the line, so a reader that insisted on filling its
  // buffer would hang here.
  ASSERT_EQ(write(pipe, "ping\n", 5), 5);
  EXPECT_EQ(TakeText(TextInputStreamReadLine(stream.get(), nullptr)), "ping");
  std::string rest(1'000'000, 'r');
  std::jthread writer = Feed(pipe, rest);
  EXPECT_TRUE(TakeText(TextInputStreamReadAll(stream.get(), nullptr)) == rest);
}

// Reading standard input makes its terminal non-blocking, and with it every descriptor of that terminal; streams over
// them still wait for what they read and write, as over any other terminal.
TEST_F(TextStreams, WaitForATerminalThatStandardInputMadeNonBlocking) {
  int ends[2];
  ASSERT_EQ(openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
  FileDescriptor user(ends[0]), terminal(ends[1]);
  termios settings = {};
  tcgetattr(terminal.get(), &settings);
  // Raw mode stops echo, line editing and the translation of line ends, so bytes pass through
  // unchanged.
  cfmakeraw(&settings);
  tcsetattr(terminal.get(), TCSANOW, &settings);
  // dup2 shares the open file description, and O_NONBLOCK belongs to that, so the flag set through
  // standard input shows on terminal too.
  dup2(terminal.get(), STDIN_FILENO);
  // Called for its effect on the descriptor; the object itself is dropped at once.
  Adopt(RuntimeGetStdIn());
  ASSERT_TRUE(fcntl(terminal.get(), F_GETFL) & O_NONBLOCK);

  auto input = NewInstance<TextInputStreamObject>(TextInputStreamClass());
  TextInputStreamHandleCtor(input.get(), STDIN_FILENO, HandleTypeFileNumber);
  auto output = NewInstance<TextOutputStreamObject>(TextOutputStreamClass());
  TextOutputStreamHandleCtor(output.get(), terminal.get(), HandleTypeFileNumber);
  const std::string pasted(20'000, 'p'), screen(1'000'000, 's');
  std::string shown;
  std::jthread typist([&, at = user.get()] {
    // The pauses let the reader find the terminal empty first, which on a non-blocking descriptor
    // gives EAGAIN instead of a wait.
    usleep(50'000);
    ASSERT_EQ(write(at, "typed\n", 6), 6);
    usleep(50'000);
    ASSERT_EQ(write(at, pasted.data(), pasted.size()), std::ssize(pasted));
    char block[4096];
    // The output is far larger than a terminal's buffer, so this side must drain it while the
    // stream writes. Five seconds of silence end the loop, and a stuck writer then fails the
    // comparison below.
    for (pollfd ready = {at, POLLIN}; shown.size() < screen.size() && poll(&ready, 1, 5000) == 1;) {
      ssize_t count = read(at, block, sizeof block);
      if (count <= 0) break;
      shown.append(block, count);
    }
  });
  EXPECT_EQ(TakeText(TextInputStreamReadLine(input.get(), nullptr)), "typed");
  EXPECT_TRUE(TakeText(TextInputStreamRead(input.get(), pasted.size(), nullptr)) == pasted);
  TextOutputStreamWrite(output.get(), Text(screen).get());
  TextOutputStreamFlush(output.get());
  // The thread appends to shown, so it must have ended before shown is read.
  typist.join();
  EXPECT_TRUE(shown == screen) << shown.size();
  EXPECT_EQ(TextInputStreamLastErrorGetter(input.get()), 0);
  EXPECT_EQ(TextOutputStreamLastErrorGetter(output.get()), 0);
}

TEST_F(TextStreams, MixLinesRunsAndPositions) {
  std::string tail(400'000, 't');
  auto stream = Reading("a\r\nbcd" + tail);
  EXPECT_EQ(string::Adopt(TextInputStreamReadLine(stream.get(), nullptr)).Encoding(), kEncodingUTF8);
  // "a" and its two-byte line end take up offsets 0 to 2, although the stream has read further
  // ahead.
  EXPECT_EQ(TextInputStreamGetPosition(stream.get()), 3u);
  EXPECT_EQ(TakeText(TextInputStreamRead(stream.get(), 3, nullptr)), "bcd");
  EXPECT_TRUE(TakeText(TextInputStreamReadAll(stream.get(), nullptr)) == tail);
  EXPECT_TRUE(TextInputStreamEOF(stream.get()));
  // Going back works after the end was reached: offset 3 is "b", so 4 starts at "c".
  TextInputStreamSetPosition(stream.get(), 0, 4);
  EXPECT_EQ(TakeText(TextInputStreamRead(stream.get(), 2, nullptr)), "cd");

  int32_t references = stream->encoding->refCount;
  Reading("");
  // A stream that comes and goes must return whatever reference it took to the shared encoding.
  EXPECT_EQ(stream->encoding->refCount, references);
  TextInputStreamClose(stream.get());
  // A closed stream does not report its end, so a loop on EOF alone would not stop; the null line
  // is the sign.
  EXPECT_FALSE(TextInputStreamEOF(stream.get()));
  EXPECT_EQ(TextInputStreamReadLine(stream.get(), nullptr), nullptr);
}

TEST_F(TextStreams, EndLinesInTheEncodingOfTheText) {
  // An empty delimiter stands for \n. A delimiter is converted to the line's encoding, unless its
  // own is unknown: then its bytes go out as they are, so "|" stays one byte after UTF-16 text.
  const struct {
    string line, delimiter;
    std::string_view bytes;  // the line and an empty one
  } cases[] = {
      {"", "", "\n\n"},
      {Text("é"), "\r\n", "é\r\n\r\n"},
      {Text("a", kEncodingUTF16), "", "a\0\n\0\n\0"sv},
      {Text("a", kEncodingUTF16BE), "\r", "\0a\0\r\0\r"sv},
      {Text("a", kEncodingUTF16), string("|", kEncodingUnknown), "a\0||"sv},
      {string("\xFF", kEncodingUnknown), "", "\xFF\n\n"},
      // Mac Hebrew has no converter.
      {string("\xF9", 5), Text("\r\n"), "\xF9\r\n\r\n"},
      {string("\xF9", 5), Text("\r\n", kEncodingUTF16), "\xF9\r\n\r\n"},
  };
  for (const auto& [line, delimiter, bytes] : cases) {
    auto stream = NewTextOutputStream(DataFile::CreateFromPath(Text(path), nullptr));
    stream->delimiter = delimiter;
    TextOutputStreamWriteLine(stream.get(), line.get());
    // A null line has no encoding, so its end takes that of the line before: after UTF-16 "a" it
    // is again \n\0.
    TextOutputStreamWriteLine(stream.get(), nullptr);
    // Dropping the last reference closes the file, so that all bytes are there to be read.
    stream = nullptr;
    EXPECT_EQ(ReadWholeFile(path), bytes);
  }
}

}  // namespace
}  // namespace duzevu
