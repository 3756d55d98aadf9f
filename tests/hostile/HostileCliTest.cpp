// What the tool does with hostile arguments and files: a refusal with its
// exit code and a short, clean message, nothing sent, no password shown.
#include <sys/stat.h>

#include <QFile>

#include "../cli/CliFixture.h"

namespace tessra::testing {
namespace {

struct Hostile {
    QStringList arguments;  // "@/" stands for the test's folder
    int exitCode;
    std::string message;  // part of what stderr says
};

class HostileInput : public CliFixture, public ::testing::WithParamInterface<Hostile> {
protected:
    void writeFile(const char* name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
};

TEST_P(HostileInput, RefusedShortCleanAndSecret) {
    writeFile("big", QByteArray(1024 * 1024 + 1, '#'));
    writeFile("escapes", "tessra-settings 1\n\x1B]0;title\x07" + QByteArray(50000, 'A') + "=1\n");
    ASSERT_EQ(::mkfifo(file("fifo").toLocal8Bit().constData(), 0600), 0);
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings("@/", dir.path() + "/");
    EXPECT_EQ(run(arguments), GetParam().exitCode);
    EXPECT_TRUE(said(GetParam().message));
    const std::string all = err.str() + out.str();
    EXPECT_LT(all.size(), 1500u) << all.substr(0, 200);
    EXPECT_EQ(all.find_first_of(std::string("\x1B\x07\0", 3)), std::string::npos) << all;
    EXPECT_EQ(all.find("PASSWORD"), std::string::npos) << all;
    EXPECT_TRUE(port.openings.empty());
}

const char* const kBadPort = "postgresql://line7:PASSWORD@host:54x2/tessra";

INSTANTIATE_TEST_SUITE_P(
    Tool, HostileInput,
    ::testing::Values(
        Hostile{{"--line", "9600,", "detect"}, 2, "--line 9600,: expected SPEED,PARITY"},
        Hostile{{"--json", "--line", ",", "detect"}, 2, "--line ,: expected"},
        Hostile{{"run", "\x1B[2J" + QString(500, 'x')}, 2, "unknown name \"\\x1B[2Jxxx"},
        Hostile{{"settings", "load", "/dev/zero"}, 2, "is not a regular file"},
        Hostile{{"settings", "load", "@/fifo"}, 2, "is not a regular file"},
        Hostile{{"settings", "load", "@/big"}, 2, "is larger than 1 MiB"},
        Hostile{{"settings", "load", "@/escapes"}, 2, "unknown group \"\\x1B]0;title\\x07AAA"},
        Hostile{{"--ledger", kBadPort, "ledger", "list"}, 2, "line7:***@host:54x2/tessra"},
        Hostile{{"--json", "--ledger", kBadPort, "mac", "next"}, 2, "not a number from 1"},
        Hostile{{"--ledger", "postgresql://u:PASSWORD@[::1/db", "ledger", "list"}, 2, "unclosed ["},
        Hostile{{"--ledger", "postgres://u:PASSWORD@h/d?x", "ledger", "list"}, 2, "not key=value"},
        Hostile{{"--ledger", "postgresql:///d?password=PASSWORD&sslpassword=PASSWORD", "ledger",
                 "list"},
                2,
                "\"sslpassword\" is not accepted"},
        Hostile{{"--ledger", "postgresql://h/d?sslmode%3Drequire%20host=evil", "ledger", "list"},
                2,
                "\"sslmode=require host\" is not accepted"},
        Hostile{{"--ledger", "postgresql://h/d?sslmode=require%09host%3Devil", "ledger", "list"},
                2,
                "the value of sslmode holds a control character"},
        Hostile{{"settings", "load", QString("@/big") + QChar(0) + "x"}, 2, "holds a NUL"},
        Hostile{{"provision", QString("@/big") + QChar(0) + ".recipe"}, 2, "holds a NUL"}));

TEST_F(CliFixture, TheTraceLeavesThePasswordOut) {
    password = "Kovak";
    EXPECT_EQ(run({"--trace", "--line", "9600,n", "mac", "write", "0A:5C:3E:00:00:05"}), 0);
    // One byte per write, the last one included.
    const QString trace = QString::fromStdString(err.str());
    EXPECT_EQ(trace.count("> 1 bytes, 1 of the password: not shown"), 5) << err.str();
    // A device given by its path is named as itself, not as the COM entry it went through.
    EXPECT_EQ(run({"--trace", "--port", "/dev/fake1", "--line", "9600,n", "code", "show"}), 0);
    EXPECT_TRUE(said("# /dev/fake1 9600,n,8,1"));
    EXPECT_EQ(err.str().find("COM1"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace tessra::testing
