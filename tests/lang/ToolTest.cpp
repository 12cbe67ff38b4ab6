// zv-tokenize prints one token per line (position, length, class, flags, text) and a blank line
// between input lines.

#include "support/TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

#ifdef ZV_TOKENIZE_TOOL

namespace {

// A helper runs the tokenizer program as a child process, and the tests compare its standard
// output or exit code with literal values. The whole input is written at once, the helper waits
// for the end, and only then is the output read and decoded as UTF-8. The code compiles only when
// ZV_TOKENIZE_TOOL is defined, because that macro supplies the program to start.
QString RunTool(const QStringList& args, const QByteArray& input, int* exitCode = nullptr) {
  QProcess p;
  p.start(QStringLiteral(ZV_TOKENIZE_TOOL), args);
  p.write(input);
  // Closing the channel is what gives the child its end of input; one that reads until the end
  // would otherwise wait until the 30-second limit.
  p.closeWriteChannel();
  p.waitForFinished(30000);
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ZvTokenize, PrintsTheTokensOfEachLine) {
  const QString out = RunTool({}, "Hello, world!\nkost 3.\n");
  EXPECT_EQ(out.toStdString(),
            "0\t5\tWord\tCapitalized+Lower\tHello\n"
            "5\t1\tPunctuation\tUnknown\t,\n"
            "6\t1\tWhiteSpace\tSpace\t \n"
            "7\t5\tWord\tLower\tworld\n"
            "12\t1\tPunctuation\tUnknown\t!\n"
            "\n"
            "0\t4\tWord\tLower\tkost\n"
            "4\t1\tWhiteSpace\tSpace\t \n"
            "5\t1\tNumber\tUnknown\t3\n"
            "6\t1\tPunctuation\tParagraphEnd\t.\n");
}

TEST(ZvTokenize, TakesOptionsSpecialWordsAndAddenda) {
  // The C++ literal holds a backslash and the letter n, not a line break, so the backslash is a
  // token of its own at position 1 and nb starts at 2.
  EXPECT_EQ(RunTool({QStringLiteral("--options"), QStringLiteral("clean-detected")}, "a\\nb\n").toStdString(),
            "0\t1\tWord\tLower+XDigit+Hexa\ta\n"
            "1\t1\tPunctuation\tUnknown\t\\\n"
            "2\t2\tWord\tLower\tnb\n");
  EXPECT_EQ(RunTool({QStringLiteral("--options"), QStringLiteral("clean-all,apostrophes")}, "l'EUROPE\n").toStdString(),
            "0\t8\tWord\tUpper+Lower+Punctuation+UpperApostrophed\tl'EUROPE\n");

  const QString dir = testenv::FreshDir(QStringLiteral("tool"));
  testenv::WriteFile(dir + "/w.zvsw", "\xEF\xBB\xBFNew York\tCity\n");
  testenv::WriteFile(dir + "/a.txt", "Gouda\n");
  // The file lists only New York; NEW YORK matches through the upper-case form added on loading.
  EXPECT_EQ(RunTool({QStringLiteral("--special-words"), dir + "/w.zvsw", QStringLiteral("--addendum"), dir + "/a.txt"},
                    "In NEW YORK Gouda\n")
                .toStdString(),
            "0\t2\tWord\tCapitalized+Lower\tIn\n"
            "2\t1\tWhiteSpace\tSpace\t \n"
            "3\t8\tOther\tCity\tNEW YORK\n"
            "11\t1\tWhiteSpace\tSpace\t \n"
            "12\t5\tOther\tUnknown\tGouda\n");
}

TEST(ZvTokenize, RejectsBadArguments) {
  int code = 0;
  RunTool({QStringLiteral("--options"), QStringLiteral("nonsense")}, "", &code);
  EXPECT_EQ(code, 2);
  RunTool({QStringLiteral("--special-words"), QStringLiteral("/nonexistent/file.zvsw")}, "", &code);
  EXPECT_EQ(code, 2);
  RunTool({QStringLiteral("--addendum")}, "", &code);
  EXPECT_EQ(code, 2);
}

}  // namespace

#endif
